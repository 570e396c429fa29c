#pragma once

#include <QStringView>
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/keyboard/Keyboard.h"

// The fills: what each one types into the focused window, and how the user asks for it.
namespace tessavo::autofill {

// A text of the chosen record.
enum class RecordText : std::uint8_t { Account, Password };

// One step of a fill: a text of the chosen record (typed through the key language, or pasted,
// as the typing mode says), or one key pressed and let go.
struct FillStep {
    enum class Kind : std::uint8_t { End, Text, Key };
    Kind kind = Kind::End;
    RecordText text = RecordText::Account;
    std::uint8_t key = 0;  // virtual key
};
constexpr FillStep Text(RecordText text) { return {FillStep::Kind::Text, text, 0}; }
constexpr FillStep Key(std::uint8_t key) { return {FillStep::Kind::Key, RecordText::Account, key}; }

inline constexpr std::size_t kMaxFillSteps = 4;

// A key of the program's own, grabbed from the X server: the atom whose value identifies it and
// the key pressed with Ctrl. A fill without one has no atom name.
struct FillHotkey {
    const char* atomName = nullptr;
    std::uint8_t key = 0;
};

// A fill, one row of kFills. `tessavo --fill NAME` asks for it by its name; where the desktop
// catches keys itself (KDE's shortcut portal) it is also a shortcut of the desktop, "fill-NAME",
// described by its shown name, with the keys we would like (none: the user chooses). The shown
// name also tells of a hotkey another program holds.
struct Fill {
    const char* name;
    const char* shownName;
    FillHotkey hotkey;
    const char* shortcutTrigger;
    std::array<FillStep, kMaxFillSteps> steps;
};

// A further fill is one more row, with a test that types it.
inline constexpr std::array kFills = {
    Fill{"account", "Ctrl + ←（自动输入帐号）", {"8", platform::vk::Left}, "CTRL+Left", {Text(RecordText::Account)}},
    Fill{
        "password", "Ctrl + →（自动输入密码）", {"9", platform::vk::Right}, "CTRL+Right", {Text(RecordText::Password)}},
    Fill{"login",
         "自动输入帐号和密码并回车（登录）",
         {},
         "",
         {Text(RecordText::Account), Key(platform::vk::Tab), Text(RecordText::Password), Key(platform::vk::Return)}},
};

// The rows of kFills the two hotkeys fill.
inline constexpr std::size_t kAccountFill = 0;
inline constexpr std::size_t kPasswordFill = 1;

// The row of the fill with this name; kFills.size() for none.
std::size_t fillNamed(QStringView name);

}  // namespace tessavo::autofill
