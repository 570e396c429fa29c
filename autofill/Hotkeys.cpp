#include "autofill/Hotkeys.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLatin1StringView>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "autofill/ChosenRecord.h"
#include "autofill/PasteKeys.h"
#include "autofill/Unit_Clipbrd.h"
#include "autofill/Unit_SendKey.h"
#include "platform/base/Error.h"
#include "platform/base/Logging.h"
#include "platform/base/Wipe.h"
#include "platform/desktop/Clipboard.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/Guard.h"
#include "platform/keyboard/DesktopShortcuts.h"
#include "platform/keyboard/FocusedWindow.h"
#include "platform/keyboard/GlobalAtoms.h"
#include "platform/keyboard/GlobalHotkeys.h"
#include "platform/keyboard/InputMethod.h"
#include "platform/keyboard/Keyboard.h"
#include "platform/session/SessionKind.h"

namespace tessavo::autofill {
namespace {

constexpr std::size_t kFillCount = kFills.size();

// Per fill, in table order: its hotkey's identifier (0 for a fill without a hotkey, until the
// first successful login and again after the release), and whether a refused grab of it was
// told of already.
std::array<int, kFillCount> hotkeyIds{};
std::array<bool, kFillCount> refusalTold{};
// What the last registration's fills read and copy through; none before the first login and after the release.
std::optional<AutoFillTargets> registeredTargets;

bool hasHotkey(const Fill& fill) { return fill.hotkey.atomName != nullptr; }

// Where a fill request came from. A hotkey press reaches us only while an X11 window has the
// focus (a Wayland compositor passes the grabbed key to Xwayland only then), so our X11 keys
// reach that window; a command may come while any window has it.
enum class FillOrigin { HotkeyPress, Command };

// How long a user may still hold the hotkey's Ctrl before the keys go out all the same.
constexpr int kModifierReleaseWait = 2000;
// How long the program serves its clipboard to the X11 window it pasted into before the fill's
// next step: the window asks for the text only once it reads the paste key, and the next text put
// on the clipboard must not reach it in the place of this one.
constexpr int kPasteServeTime = 800;

// How long a Wayland desktop may take to take a copy of ours onto its own clipboard before a
// paste into a native window is given up. It asks at once; a loaded machine may be slow.
constexpr std::chrono::milliseconds kDesktopClipboardWait{5000};

// A paste serves the event loop while the desktop takes the copy and while the window reads it: a
// fill asked for meanwhile (another shortcut, another fill command) waits until the paste is over,
// and the waiting ones then run one by one in the order they came.
std::deque<std::function<void()>> fillsAfterThePaste;
int pastesUnderWay = 0;

void runWaitingFill();

// The next waiting fill from the event loop, under a guard of its own.
void postWaitingFill() {
    if (pastesUnderWay == 0 && !fillsAfterThePaste.empty())
        QTimer::singleShot(0, qApp, [] { platform::runGuarded(runWaitingFill); });
}

void runWaitingFill() {
    if (pastesUnderWay > 0 || fillsAfterThePaste.empty()) return;
    const std::function<void()> fill = std::move(fillsAfterThePaste.front());
    fillsAfterThePaste.pop_front();
    struct ThenTheNext {
        ~ThenTheNext() { postWaitingFill(); }
    } thenTheNext;
    fill();
}

struct PasteUnderWay {
    PasteUnderWay() { ++pastesUnderWay; }
    ~PasteUnderWay() {
        --pastesUnderWay;
        postWaitingFill();
    }
    PasteUnderWay(const PasteUnderWay&) = delete;
    PasteUnderWay& operator=(const PasteUnderWay&) = delete;
};

void fillInTurn(std::function<void()> fill) {
    if (pastesUnderWay > 0 || !fillsAfterThePaste.empty()) {
        qCDebug(lcAutofill, "a paste is under way: this fill follows it");
        fillsAfterThePaste.push_back(std::move(fill));
        return;
    }
    fill();
}

QString chooseRecordFirst() { return QStringLiteral("请先选择一组帐号,才能自动输入账户密码.!"); }

// What keeps a fill from typing into the focused window, and whether starting the program again
// would ask the desktop again.
struct MissingKeyboard {
    QString what;
    bool askAgainOnStart = false;
};

// Whether the keyboard may type. A keyboard that cannot be made at all (an X server without
// XTest) fails where the keys go out, after the copy in paste mode, as it always did.
platform::TypingAccess accessOfTheKeyboard() {
    try {
        return platform::keyboard().typingAccess();
    } catch (const Error&) {
        return platform::TypingAccess::Granted;
    }
}

// Nothing when keys can go out. A press of our own hotkey reaches us only while an X11 window has
// the focus, which our X11 keys reach; the keyboard's permission counts for every fill.
std::optional<MissingKeyboard> missingKeyboard(FillOrigin origin) {
    const platform::FillPath path = platform::chosenFillPath();
    if (!platform::canType(path)) {
        if (origin == FillOrigin::HotkeyPress) return std::nullopt;
        return MissingKeyboard{
            QStringLiteral("无法自动输入：当前是 Wayland 会话，没有可用的 Wayland 键盘接口"
                           "（虚拟键盘协议），按键送不到当前窗口。")};
    }
    switch (accessOfTheKeyboard()) {
        case platform::TypingAccess::Granted:
            return std::nullopt;
        case platform::TypingAccess::Asking:
            return MissingKeyboard{
                QStringLiteral("无法自动输入：桌面还在询问是否允许本程序控制键盘（远程桌面门户），"
                               "请先在桌面弹出的对话框中允许，再自动输入。")};
        case platform::TypingAccess::Refused:
            return MissingKeyboard{
                QStringLiteral("无法自动输入：桌面没有允许本程序控制键盘（远程桌面门户的请求被拒绝），"
                               "按键送不到当前窗口。"),
                true};
        case platform::TypingAccess::Ended:
            return MissingKeyboard{
                QStringLiteral("无法自动输入：桌面已收回本程序控制键盘的权限（远程桌面门户的会话已结束），"
                               "按键送不到当前窗口。"),
                true};
    }
    return std::nullopt;
}

QString nothingCanType(const MissingKeyboard& missing, bool pasting, RecordText text) {
    const QString askAgain =
        missing.askAgainOnStart ? QStringLiteral("或退出后重新启动本程序，在桌面询问时允许它控制键盘；") : QString();
    const QString otherSession = askAgain + QStringLiteral("或注销后登录 X11 会话。");
    if (!pasting) {
        return missing.what + QStringLiteral("请在“软件设置”中改用“帐号密码粘贴式”，再在目标窗口中按 Ctrl+V 粘贴；") +
               otherSession;
    }
    return missing.what +
           QStringLiteral("%1已复制到剪贴板，请在目标窗口中按 Ctrl+V 粘贴；")
               .arg(text == RecordText::Account ? QStringLiteral("帐号") : QStringLiteral("密码")) +
           otherSession;
}

bool pasteMode(const AutoFillTargets& targets) { return targets.typingMode() == TypingMode::Paste; }

bool keystrokeMode(const AutoFillTargets& targets) { return targets.typingMode() == TypingMode::Keystroke; }

// A text of the chosen record put on the clipboard, which arms the wipe.
void copyOfRecord(RecordText text, const AutoFillTargets& targets) {
    targets.clipboard->copy(targets.record->text(text), true);
}

// The text of the fill's first text step: the one a user pastes by hand when nothing can type.
RecordText firstTextOf(const Fill& fill) {
    for (const FillStep& step : fill.steps)
        if (step.kind == FillStep::Kind::Text) return step.text;
    return RecordText::Account;
}

// With no way to type, paste mode still copies the fill's first text (the copy arms the
// clipboard wipe) and the user pastes.
void tellNothingCanType(const MissingKeyboard& missing, const Fill& fill, const AutoFillTargets& targets) {
    qCDebug(lcAutofill, "nothing can type on the fill path %s: the fill is told, not sent",
            platform::fillPathName(platform::chosenFillPath()));
    const bool pasting = pasteMode(targets);
    const RecordText text = firstTextOf(fill);
    if (pasting) copyOfRecord(text, targets);
    platform::inform(nothingCanType(missing, pasting, text));
}

// A hotkey another program holds is told of once, at the first login that cannot take it; a key
// taken again is told of again when it is lost again. A key refused for want of a key on the
// keyboard (Xwayland's keymap before a keyboard with it came) is no other program's doing: it is
// only logged.
void tellOfRefusedHotkeys(const std::array<platform::HotkeyRegistration, kFillCount>& registrations) {
    QStringList names;
    for (std::size_t i = 0; i < kFillCount; ++i) {
        const bool held = registrations[i] == platform::HotkeyRegistration::HeldElsewhere;
        if (held && !refusalTold[i]) names << QString::fromUtf8(kFills[i].shownName);
        refusalTold[i] = held;
    }
    if (names.isEmpty()) return;
    platform::inform(QStringLiteral("热键 %1 已被其他程序占用，无法注册，按下时不会自动输入。"
                                    "请关闭占用的程序，然后重新登录。")
                         .arg(names.join(QStringLiteral("、"))));
}

const char* refusalReason(platform::HotkeyRegistration registration) {
    switch (registration) {
        case platform::HotkeyRegistration::HeldElsewhere:
            return "another program holds it";
        case platform::HotkeyRegistration::NoSuchKey:
            return "the keyboard has no key for it";
        case platform::HotkeyRegistration::NoHotkeys:
            return "no system-wide hotkeys here";
        case platform::HotkeyRegistration::Registered:
            break;
    }
    return "registered";
}

std::vector<platform::DesktopShortcuts::Shortcut> desktopShortcutsOfTable() {
    std::vector<platform::DesktopShortcuts::Shortcut> shortcuts;
    for (const Fill& fill : kFills) {
        shortcuts.push_back({QStringLiteral("fill-") + QLatin1StringView(fill.name), QString::fromUtf8(fill.shownName),
                             QString::fromLatin1(fill.shortcutTrigger)});
    }
    return shortcuts;
}

void sendKey(platform::Keyboard& keyboard, std::uint8_t code, std::uint32_t flags) {
    keyboard.keybdEvent(code, static_cast<std::uint8_t>(keyboard.mapVirtualKey(code) & 0xFF), flags);
}

// The keys about to be sent must reach the focused window alone: not come back to us through
// the hotkey's keyboard grab, and not combine with the Ctrl the user may still hold.
void letGoOfTheHotkey() {
    platform::globalHotkeys().endHotkeyGrab();
    platform::keyboard().waitForModifiersReleased(kModifierReleaseWait);
}

// The paste key (Ctrl+V, or a terminal's own) with its key held for 300 ms; nothing runs between
// the steps.
void pasteKeys(PasteKey pasteKey) {
    const PasteChord chord = chordOf(pasteKey);
    platform::Keyboard& keyboard = platform::keyboard();
    const platform::TypingScope burst(keyboard);
    for (const std::uint8_t modifier : chord.modifiers) sendKey(keyboard, modifier, 0);
    sendKey(keyboard, chord.key, chord.flags);
    keyboard.sleep(300);
    sendKey(keyboard, chord.key, chord.flags | platform::KeyEventKeyUp);
    for (auto modifier = chord.modifiers.rbegin(); modifier != chord.modifiers.rend(); ++modifier)
        sendKey(keyboard, *modifier, platform::KeyEventKeyUp);
}

// One key pressed and let go, as itself (Tab, Enter), never as text.
void pressKey(std::uint8_t key) {
    platform::Keyboard& keyboard = platform::keyboard();
    const platform::TypingScope burst(keyboard);
    sendKey(keyboard, key, 0);
    sendKey(keyboard, key, platform::KeyEventKeyUp);
}

// The event loop runs meanwhile: an X11 window pasted into asks the program's clipboard for the
// text (a Wayland window's paste was waited for already).
void serveThePaste() {
    QEventLoop loop;
    QTimer::singleShot(kPasteServeTime, &loop, &QEventLoop::quit);
    loop.exec();
}

// Copies the text through the timed clipboard (which arms the wipe) and sends the paste key of the
// program that has the focus; one that pastes the primary selection finds the text there too (the
// clipboard wipe empties both). False, with no key sent, when the copy cannot reach the focused window.
bool pasteThroughTheClipboard(TimedClipboard& clipboard, const QString& text) {
    const PasteUnderWay underWay;
    clipboard.copy(text, true);
    const std::optional<platform::WindowClass> focused = platform::focusedWindow().focusedWindowClass();
    const PasteKey pasteKey = pasteKeyFor(focused);
    if (pastesPrimarySelection(pasteKey)) platform::clipboard().setPrimaryText(text, true);
    platform::keyboard().sleep(800);
    // An X11 window reads our X11 clipboard itself; any other pastes the desktop's, which a
    // Wayland desktop takes from ours only when it asks for it: a Ctrl+V before gets the old one.
    // Asked after the wait, so that the desktop's own reads of the copy, which may come while we
    // waited, are served before the key and none of them is taken for the window's read after it.
    if (!focused && !platform::clipboard().waitUntilTheDesktopHasIt(kDesktopClipboardWait)) {
        qCDebug(lcAutofill, "the desktop did not take the copy onto its clipboard: no paste key is sent");
        return false;
    }
    letGoOfTheHotkey();
    pasteKeys(pasteKey);
    // The window reads the text after the key: a fill that follows must not copy over it first.
    if (!focused && !platform::clipboard().waitUntilPasted(kDesktopClipboardWait))
        qCDebug(lcAutofill, "no window read the copy after the paste key");
    return true;
}

// Why a copy does not reach a native window of the desktop.
QString theDesktopTookNoCopy() {
    return QStringLiteral(
        "桌面没有接过本程序复制的文本（本程序的窗口经 Xwayland 运行，复制的文本要由桌面转到它自己的剪贴板，"
        "当前窗口才粘贴得到）");
}

QString pasteCannotArrive(RecordText text) {
    return QStringLiteral(
               "无法自动输入：%1，%2粘贴不到当前窗口，所以没有粘贴。"
               "请在“软件设置”中改用“帐号密码非粘贴式”，再自动输入；或注销后登录 X11 会话。")
        .arg(theDesktopTookNoCopy(), text == RecordText::Account ? QStringLiteral("帐号") : QStringLiteral("密码"));
}

// The characters of the text, read as the key language, that the keyboard cannot type.
std::u16string charactersTheKeyboardLacks(const QString& text) {
    std::u16string typed = CharactersTyped(text);
    std::u16string lacking = platform::keyboard().charactersItLacks(typed);
    platform::wipe(typed);
    return lacking;
}

QString lacksCharacters(const std::u16string& lacking) {
    QString shown = QString::fromStdU16String(lacking);
    QString message = QStringLiteral(
                          "无法自动输入：桌面的键盘布局中没有字符“%1”，按键打不出它；为免只输入一部分，"
                          "什么也没有输入。请在“软件设置”中改用“帐号密码粘贴式”，再自动输入。")
                          .arg(shown);
    platform::wipe(shown);
    return message;
}

// The text was to be pasted instead of typed, and the paste cannot arrive either.
QString lacksCharactersAndCannotPaste(const std::u16string& lacking) {
    QString shown = QString::fromStdU16String(lacking);
    QString message = QStringLiteral(
                          "无法自动输入：桌面的键盘布局中没有字符“%1”，按键打不出它；改用剪贴板粘贴也不行：%2。"
                          "为免只输入一部分，什么也没有输入。请注销后登录 X11 会话再自动输入。")
                          .arg(shown, theDesktopTookNoCopy());
    platform::wipe(shown);
    return message;
}

const char* modeName(const AutoFillTargets& targets) {
    return pasteMode(targets) ? "paste" : keystrokeMode(targets) ? "keystrokes" : "nothing";
}

std::size_t stepCount(const Fill& fill) {
    std::size_t count = 0;
    while (count < fill.steps.size() && fill.steps[count].kind != FillStep::Kind::End) ++count;
    return count;
}

// Pastes one text of the fill (or `instead` of it: what typing it would give); a later step waits
// until the window has had it. False when the paste cannot arrive: the fill stops there.
bool pasteStep(const Fill& fill, std::size_t step, const AutoFillTargets& targets, const QString* instead = nullptr) {
    const QString text = instead ? *instead : targets.record->text(fill.steps[step].text);
    if (!pasteThroughTheClipboard(*targets.clipboard, text)) return false;
    if (step + 1 < stepCount(fill)) serveThePaste();
    return true;
}

// Paste mode: each text through the clipboard, each key as itself.
void pasteSteps(const Fill& fill, const AutoFillTargets& targets) {
    for (std::size_t i = 0; i < stepCount(fill); ++i) {
        const FillStep& step = fill.steps[i];
        if (step.kind == FillStep::Kind::Key) {
            letGoOfTheHotkey();
            pressKey(step.key);
        } else if (!pasteStep(fill, i, targets)) {
            platform::inform(pasteCannotArrive(step.text));
            return;
        }
    }
}

// Keystroke mode: each text through the key language, each key as itself. A text with a character
// the desktop's layout lacks would arrive without it: where the key language reads it as characters
// only ("{^}" as "^"), what its typing would give is pasted instead; otherwise not one key of the
// whole fill goes out.
void typeSteps(const Fill& fill, const AutoFillTargets& targets) {
    platform::keyboard().sleep(300);
    const std::size_t count = stepCount(fill);
    std::array<std::u16string, kMaxFillSteps> lacking{};
    std::array<QString, kMaxFillSteps> pasted{};
    const struct WipeAtEnd {
        std::array<std::u16string, kMaxFillSteps>& lacking;
        std::array<QString, kMaxFillSteps>& pasted;
        ~WipeAtEnd() {
            for (std::u16string& text : lacking) platform::wipe(text);
            for (QString& text : pasted) platform::wipe(text);
        }
    } wipeAtEnd{lacking, pasted};
    for (std::size_t i = 0; i < count; ++i) {
        if (fill.steps[i].kind != FillStep::Kind::Text) continue;
        const QString text = targets.record->text(fill.steps[i].text);
        lacking[i] = charactersTheKeyboardLacks(text);
        if (lacking[i].empty()) continue;
        std::optional<std::u16string> characters = TextTypedAsCharacters(text);
        qCDebug(lcAutofill, "the desktop's layout lacks characters of a text: %s",
                characters ? "pasted instead" : "nothing is typed");
        if (characters) {
            pasted[i] = QString::fromStdU16String(*characters);
            platform::wipe(*characters);
        } else {
            platform::inform(lacksCharacters(lacking[i]));
            return;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const FillStep& step = fill.steps[i];
        if (step.kind == FillStep::Kind::Key) {
            letGoOfTheHotkey();
            pressKey(step.key);
        } else if (!lacking[i].empty()) {
            if (!pasteStep(fill, i, targets, &pasted[i])) {
                platform::inform(lacksCharactersAndCannotPaste(lacking[i]));
                return;
            }
        } else {
            letGoOfTheHotkey();
            const QString text = targets.record->text(step.text);
            // A Chinese input method would turn the letters into candidates: direct input for the burst.
            const platform::DirectInputScope directInput(platform::inputMethod(), platform::keyboard(),
                                                         static_cast<std::size_t>(text.size()));
            SendKeyString(text, true);  // the text is read as the key language
        }
    }
}

void runFill(const Fill& fill, const AutoFillTargets& targets) {
    // Which fill and which path, never what the fields hold.
    qCDebug(lcAutofill, "filling %s by %s", fill.name, modeName(targets));
    // The wait after a paste between steps serves the event loop: a fill asked for meanwhile
    // follows this one whole, not in the middle of its steps.
    std::optional<PasteUnderWay> underWay;
    if (stepCount(fill) > 1) underWay.emplace();
    if (pasteMode(targets)) pasteSteps(fill, targets);
    if (keystrokeMode(targets)) typeSteps(fill, targets);
    qCDebug(lcAutofill, "the fill is over");
}

// A record without a password cannot have its account name filled either.
bool recordChosen(const AutoFillTargets& targets) {
    if (targets.record->chosen()) return true;
    platform::inform(chooseRecordFirst());
    return false;
}

void fillRow(std::size_t row, const AutoFillTargets& targets, FillOrigin origin) {
    if (const auto missing = missingKeyboard(origin)) {
        tellNothingCanType(*missing, kFills[row], targets);
    } else {
        runFill(kFills[row], targets);
    }
}

void fillNow(int id, const AutoFillTargets& targets, FillOrigin origin) {
    if (!recordChosen(targets)) return;
    for (std::size_t row = 0; row < kFillCount; ++row)
        if (hasHotkey(kFills[row]) && id == hotkeyIds[row]) fillRow(row, targets, origin);
}

void fillFor(int id, const AutoFillTargets& targets, FillOrigin origin) {
    fillInTurn([id, targets, origin] { fillNow(id, targets, origin); });
}

}  // namespace

int HotkeyAccountId() { return hotkeyIds[kAccountFill]; }
int HotkeyPasswordId() { return hotkeyIds[kPasswordFill]; }

void RegisterAutoFillHotkeys(const AutoFillTargets& targets) {
    registeredTargets = targets;
    for (std::size_t i = 0; i < kFillCount; ++i) {
        if (hasHotkey(kFills[i]))
            hotkeyIds[i] = platform::GlobalAddAtom(QString::fromLatin1(kFills[i].hotkey.atomName));
    }
    // A press arrives from the event loop like any other event: its errors get the error box.
    const auto receiver = [targets](int id) { platform::runGuarded([&] { HotkeyMessage(id, targets); }); };
    platform::GlobalHotkeys& hotkeys = platform::globalHotkeys();
    std::array<platform::HotkeyRegistration, kFillCount> registrations{};
    registrations.fill(platform::HotkeyRegistration::Registered);
    for (std::size_t i = 0; i < kFillCount; ++i) {
        if (!hasHotkey(kFills[i])) continue;
        registrations[i] = hotkeys.registerHotKey(hotkeyIds[i], platform::ModControl, kFills[i].hotkey.key, receiver);
        if (registrations[i] != platform::HotkeyRegistration::Registered) {
            qCWarning(lcAutofill, "the hotkey %s was refused (%s): it fills nothing until a later login takes it",
                      kFills[i].shownName, refusalReason(registrations[i]));
        }
    }
    if (hotkeys.available()) tellOfRefusedHotkeys(registrations);
    platform::desktopShortcuts().bind(desktopShortcutsOfTable(),
                                      [](std::size_t row) { platform::runGuarded([row] { FillAsIfPressed(row); }); });
}

void HotkeyMessage(int id, const AutoFillTargets& targets) { fillFor(id, targets, FillOrigin::HotkeyPress); }

void FillAsIfPressed(std::size_t row) {
    // Before the first login the hotkeys are not registered and a press does nothing; so does this.
    if (row >= kFillCount || !registeredTargets) {
        qCDebug(lcAutofill, "a fill command before any login: nothing to fill");
        return;
    }
    qCDebug(lcAutofill, "a fill command asks for %s", kFills[row].name);
    fillInTurn([row, targets = *registeredTargets] {
        if (recordChosen(targets)) fillRow(row, targets, FillOrigin::Command);
    });
}

bool FillNamed(QStringView name) {
    const std::size_t row = fillNamed(name);
    if (row >= kFillCount) return false;
    FillAsIfPressed(row);
    return true;
}

void ReleaseAutoFillHotkeys() {
    // Nothing to drop when no login ever succeeded or the hotkeys were released already.
    if (!registeredTargets) return;
    platform::GlobalHotkeys& hotkeys = platform::globalHotkeys();
    for (std::size_t i = 0; i < kFillCount; ++i)
        if (hasHotkey(kFills[i])) hotkeys.unregisterHotKey(hotkeyIds[i]);
    for (std::size_t i = 0; i < kFillCount; ++i)
        if (hasHotkey(kFills[i])) platform::GlobalDeleteAtom(static_cast<std::uint16_t>(hotkeyIds[i]));
    hotkeyIds.fill(0);
    refusalTold.fill(false);
    fillsAfterThePaste.clear();  // their record may go with the window
    registeredTargets = {};
}

}  // namespace tessavo::autofill
