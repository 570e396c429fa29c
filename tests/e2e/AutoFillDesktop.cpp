/*
 * Helpers for the auto-fill end-to-end tests. TargetProgram starts the target program with an
 * output file, waits for its window and reads back what its field took from that file. HeldHotkey
 * keeps Ctrl plus a key grabbed on the root window for its lifetime. AutoFillDesktop prepares the
 * home, starts and drives the program, and talks to the X server through xdotool, setxkbmap, xclip
 * and Xlib. Only one target lives at a time, because its window is found by title; TearDown drops
 * it before the base teardown runs.
 */
#include "tests/e2e/AutoFillDesktop.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "platform/base/AnsiCodePage.h"
#include "tests/support/WaitUntil.h"

// Xlib's macros come after every other header.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace tessavo::test {
namespace {

// The constructor finds the target's window by waiting for a shown window with this title.
const QString kTargetTitle = QStringLiteral("autofill-target");

// Every failure in these helpers surfaces as std::runtime_error, the exception the constructor's
// contract names.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

// The system environment, pointed at the test's X server with Qt forced onto xcb; the xclip
// helpers run in it.
QProcessEnvironment environmentFor(const std::string& display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

}  // namespace

TargetProgram::TargetProgram(X11Desktop& desktop, const QProcessEnvironment& environment, const QString& outputPath,
                             TargetForm form)
    : desktop_(desktop), outputPath_(outputPath) {
    process_.setProcessEnvironment(environment);
    // The target's standard error shows in the test's own output; its standard output is not
    // forwarded.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{outputPath_};
    // Without the "login" argument the target shows its one text field.
    if (form == TargetForm::Login) arguments << QStringLiteral("login");
    process_.start(QString::fromUtf8(TESSAVO_AUTOFILL_TARGET), arguments);
    if (!process_.waitForStarted()) fail("cannot start the target program");
    const auto window = desktop_.waitForShownWindow(kTargetTitle);
    if (!window) fail("the target program's window did not come up");
    window_ = *window;
}

// Killing and then waiting reaps the process, so its titled window is gone before another target
// is started.
TargetProgram::~TargetProgram() {
    process_.kill();
    process_.waitForFinished();
}

bool TargetProgram::focus() { return desktop_.focus(window_); }

// A missing or unreadable file reads as empty, so a target that has written nothing yet counts as
// having an empty field.
QString TargetProgram::received() const {
    QFile file(outputPath_);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The result of waitUntil is ignored on purpose: after a timeout the caller's EXPECT_EQ shows the
// text that actually arrived.
QString TargetProgram::waitFor(const QString& expected) const {
    waitUntil([&] { return received() == expected; });
    return received();
}

// Escape goes to whichever window has the focus, so the target must still hold it.
void TargetProgram::clear() {
    desktop_.keys({QStringLiteral("Escape")});
    if (!waitUntil([&] { return received().isEmpty(); })) fail("the target's field did not empty");
}

// The grab is for ControlMask alone, so Ctrl with a further modifier (Shift, or Caps Lock's lock
// bit) is not held. XSync makes the server take the grab before the constructor returns, so a
// program started afterwards finds the key already taken.
HeldHotkey::HeldHotkey(const std::string& display, const char* keyName) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) fail("cannot open the display");
    const KeyCode key = XKeysymToKeycode(display_, XStringToKeysym(keyName));
    XGrabKey(display_, key, ControlMask, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
}

// Closing the connection releases the grab.
HeldHotkey::~HeldHotkey() { XCloseDisplay(display_); }

void AutoFillDesktop::TearDown() {
    target_.reset();
    EndToEnd::TearDown();
}

// install() comes first, because the copies are written into the installed home.
void AutoFillDesktop::storeRecord(const QString& account, const QString& password) {
    install();
    home().storeRecordCopies(account, password);
}

void AutoFillDesktop::savePasteMode() {
    QFile config(home().appDir() + QStringLiteral("Config.ini"));
    if (!config.open(QIODevice::WriteOnly)) fail("cannot write Config.ini");
    // The text goes through platform::toAnsi before writing, so the file holds that code page's
    // bytes rather than UTF-8, with CRLF line ends.
    const std::string text = platform::toAnsi(QStringLiteral("[软件配置]\r\n粘贴式=1\r\n非粘贴式=0\r\n"));
    config.write(text.data(), static_cast<qint64>(text.size()));
}

XWindowId AutoFillDesktop::startAndChooseRecord() {
    start();
    const XWindowId main = logIn();
    chooseRecord(main);
    return main;
}

bool AutoFillDesktop::recordChosen() { return home().recordChosen(); }

void AutoFillDesktop::chooseRecord(XWindowId main) {
    clickInWindow(main, fillPlace::kGridRows);
    // A chosen record shows as its use counter going up, which can lag behind the click.
    if (!waitUntil([this] { return recordChosen(); })) fail("the click on the grid chose no record");
}

TargetProgram& AutoFillDesktop::startTarget(TargetForm form) {
    return startTarget(home().environment(xvfb().display()), form);
}

TargetProgram& AutoFillDesktop::startTarget(const QProcessEnvironment& environment, TargetForm form) {
    target_.reset();  // one window of that title at a time
    target_ = std::make_unique<TargetProgram>(desktop(), environment,
                                              QDir(home().homeDir()).filePath(QStringLiteral("target.txt")), form);
    if (!target_->focus()) fail("the target program does not take the keyboard focus");
    return *target_;
}

void AutoFillDesktop::expectBothFilled(const QString& account, const QString& password) {
    press("ctrl+Left");
    EXPECT_EQ(target_->waitFor(account), account) << "by Ctrl+Left";
    // Emptying the field between the two fills keeps the password check from seeing the account in
    // front of it.
    target_->clear();
    press("ctrl+Right");
    EXPECT_EQ(target_->waitFor(password), password) << "by Ctrl+Right";
}

void AutoFillDesktop::useLayout(const char* layout) {
    if (xvfb().run({"setxkbmap", layout}) != 0) fail(std::string("setxkbmap ") + layout + " failed");
}

void AutoFillDesktop::press(const char* keys) { desktop().keys({QString::fromLatin1(keys)}); }

QString AutoFillDesktop::clipboardText(const char* selection) {
    QProcess xclip;
    xclip.setProcessEnvironment(environmentFor(xvfb().display()));
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QString::fromLatin1(selection)});
    if (!xclip.waitForFinished(int(kPatience.count()))) fail("xclip -o did not end");
    // A nonzero exit, such as when no program owns the selection, reads as an empty text.
    return xclip.exitCode() == 0 ? QString::fromUtf8(xclip.readAllStandardOutput()) : QString();
}

void AutoFillDesktop::copyElsewhere(const QString& text, const char* selection) {
    QProcess xclip;
    xclip.setProcessEnvironment(environmentFor(xvfb().display()));
    // xclip reads the text, then leaves a process of its own behind to hand it out.
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-i"), QStringLiteral("-selection"), QString::fromLatin1(selection)});
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    if (!xclip.waitForFinished(int(kPatience.count()))) fail("xclip -i did not end");
    // Reading the copy back through another xclip confirms the selection is owned before the test
    // goes on.
    if (!waitUntil([&] { return clipboardText(selection) == text; })) fail("the other program's copy did not arrive");
}

bool AutoFillDesktop::capsLockOn() {
    // Each call opens its own connection. The LockMask bit of the locked modifiers is Caps Lock's
    // state.
    Display* display = XOpenDisplay(xvfb().display().c_str());
    if (!display) fail("cannot open the display");
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    XCloseDisplay(display);
    return state.locked_mods & LockMask;
}

void AutoFillDesktop::switchOffAutoRepeat() {
    Display* display = XOpenDisplay(xvfb().display().c_str());
    if (!display) fail("cannot open the display");
    XKeyboardControl control{};
    control.auto_repeat_mode = AutoRepeatModeOff;
    // The change is made on the server, so it holds for every client of this display, the program
    // included.
    XChangeKeyboardControl(display, KBAutoRepeatMode, &control);
    XCloseDisplay(display);
}

void AutoFillDesktop::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"xdotool"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (xvfb().run(command) != 0) fail("xdotool failed");
}

void AutoFillDesktop::answerBoxTitled(const QString& title) {
    const auto box = desktop().waitForShownWindow(title);
    if (!box) fail("no box titled " + title.toStdString() + " came up");
    answerBox(*box);
}

}  // namespace tessavo::test
