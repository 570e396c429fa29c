/*
 * Builds the two hook bundles through which the login window and the fills reach the main window;
 * every pointer and lambda here refers to main, so a bundle is usable only while that TForm1
 * lives.
 */
#include "app/Wiring.h"

#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "access/Unit_Login.h"
#include "app/Unit1.h"
#include "autofill/Hotkeys.h"

namespace tessavo::app {

autofill::AutoFillTargets autoFillTargetsOf(TForm1& main) {
    // The settings page's radio buttons are the typing mode; neither may be checked.
    const auto typingMode = [&main]() -> std::optional<autofill::TypingMode> {
        // Read at each call rather than once, so a change of the radio buttons counts from the
        // next fill on.
        if (main.RadioButton_IntoPass1->isChecked()) return autofill::TypingMode::Paste;
        if (main.RadioButton_IntoPass2->isChecked()) return autofill::TypingMode::Keystroke;
        return std::nullopt;
    };
    return {&main.chosenRecord, main.timedClipboard.get(), typingMode};
}

access::MainWindowHooks loginHooksOf(TForm1& main) {
    access::MainWindowHooks hooks;
    hooks.window = &main;
    hooks.categoryLoad = main.Button_GeiClass;
    hooks.refresh = main.Button_Refresh;
    hooks.close = [&main] { main.requestClose(); };
    hooks.unlockDatabase = [&main](const QString& password) { return main.unlockDatabase(password); };
    hooks.autoFill = autoFillTargetsOf(main);
    return hooks;
}

}  // namespace tessavo::app
