/*
 * A googletest fixture that gives each test its own Xvfb server, desktop driver, optional tray
 * host and installed home. It also keeps the program processes it starts. Helpers act as a user
 * would, through the desktop driver, and poll with waitUntil, throwing std::runtime_error when a
 * wait runs out. TearDown prints the processes' output when the test failed, then frees everything
 * in order: processes before the home whose temporary directory holds their files, and the tray
 * host and desktop before the server they use.
 */
#include "tests/support/ProgramOnXvfb.h"

#include <QDir>
#include <iostream>
#include <stdexcept>

#include "tests/support/WaitUntil.h"

namespace tessavo::test {
namespace {

// Throws rather than asserting, so it works inside functions that return values and inside
// waitUntil lambdas; googletest records an escaping exception as a failure.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

}  // namespace

void ProgramOnXvfb::SetUp() {
    xvfb_ = std::make_unique<XvfbServer>();
    desktop_ = std::make_unique<X11Desktop>(xvfb_->display());
}

void ProgramOnXvfb::TearDown() {
    // The output is read before `home_` is reset, since the log files live in its temporary
    // directory.
    if (HasFailure()) {
        for (const auto& process : programs_) std::cerr << "program output:\n" << process->output().toStdString();
    }
    programs_.clear();
    home_.reset();
    tray_.reset();
    desktop_.reset();
    xvfb_.reset();
}

ProgramHome& ProgramOnXvfb::install(ProgramHome::Database database, const QString& appFolder) {
    home_ = std::make_unique<ProgramHome>(paths_.binDir, database, appFolder);
    return *home_;
}

void ProgramOnXvfb::startTrayHost() { tray_ = std::make_unique<TrayHost>(*desktop_); }

ProgramProcess& ProgramOnXvfb::start() {
    // Installs the default home on demand; startFrom relies on `home_` being set.
    if (!home_) install();
    return startFrom(home_->executable(), home_->appDir());
}

ProgramProcess& ProgramOnXvfb::startWith(const StartOptions& options) {
    if (!home_) install();
    return startFrom(home_->executable(), home_->appDir(), options);
}

ProgramProcess& ProgramOnXvfb::startFrom(const QString& program, const QString& workingDirectory,
                                         const StartOptions& options) {
    programs_.push_back(std::make_unique<ProgramProcess>(*home_, xvfb_->display(), program, workingDirectory, options));
    // The process stays in `programs_` even when it has no pid.
    if (!programs_.back()->started()) fail("cannot start " + program.toStdString());
    return *programs_.back();
}

XWindowId ProgramOnXvfb::waitForLoginWindow() {
    const auto window = desktop_->waitForShownWindow(loginTitle());
    if (!window) fail("the login window did not come up");
    return *window;
}

void ProgramOnXvfb::typeAndEnter(XWindowId window, const QString& text) {
    if (!desktop_->focus(window)) fail("the window does not take the keyboard focus");
    if (!text.isEmpty()) desktop_->type(text);
    desktop_->keys({QStringLiteral("Return")});
}

XWindowId ProgramOnXvfb::logIn(const QString& password) {
    typeAndEnter(waitForLoginWindow(), password);
    std::optional<XWindowId> window;
    // The assignment inside the lambda keeps the window found on the successful try.
    if (!waitUntil([&] { return (window = mainWindow()).has_value(); })) fail("the main window did not come up");
    return *window;
}

std::optional<XWindowId> ProgramOnXvfb::mainWindow() const {
    for (const XWindowId window : desktop_->shownWindows()) {
        // The title is matched as a prefix, since the caption can carry more after it.
        if (desktop_->title(window).startsWith(QStringLiteral("Tessavo个人版 - 账号密码管理"))) return window;
    }
    return std::nullopt;
}

XWindowId ProgramOnXvfb::waitForBox() {
    std::optional<XWindowId> box;
    const auto boxShown = [&] {
        for (const XWindowId window : desktop_->shownWindows()) {
            // A box is told apart from other windows with the same title by its dialog window
            // type.
            if (desktop_->title(window) == applicationTitle() &&
                desktop_->windowTypes(window).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG"))) {
                box = window;
                return true;
            }
        }
        return false;
    };
    if (!waitUntil(boxShown)) fail("no message box came up");
    return *box;
}

void ProgramOnXvfb::answerBox(XWindowId box) {
    typeAndEnter(box, {});
    if (!waitUntil([&] { return !desktop_->isViewable(box); })) fail("the message box stayed after Enter");
}

void ProgramOnXvfb::clickInWindow(XWindowId window, const QPoint& at) {
    // `at` is relative to the window's top-left corner on the screen.
    desktop_->click(desktop_->geometry(window).topLeft() + at);
}

QPoint ProgramOnXvfb::offCentre(XWindowId window) const {
    // Example: a window centred at (739, 399) on a 1280x800 screen, whose centre QRect puts at
    // (639, 399), gives (100, 0).
    return desktop_->geometry(window).center() - QRect({}, desktop_->screenSize()).center();
}

std::optional<XWindowId> ProgramOnXvfb::trayIcon() const {
    if (!tray_) fail("the test started no tray host");
    return tray_->icon(applicationTitle());
}

XWindowId ProgramOnXvfb::waitForTrayIcon() {
    std::optional<XWindowId> icon;
    if (!waitUntil([&] { return (icon = trayIcon()).has_value(); })) fail("the tray icon did not come up");
    return *icon;
}

void ProgramOnXvfb::clickTrayIcon() {
    const XWindowId icon = waitForTrayIcon();
    desktop_->click(desktop_->geometry(icon).center());
}

// Any popup owned by the first started process counts as the tray menu.
bool ProgramOnXvfb::trayMenuShown() { return !desktop_->shownPopups(program().pid()).empty(); }

XWindowId ProgramOnXvfb::openTrayMenu() {
    // A right click that opened no menu within a few seconds is given again, as a user would:
    // once in many runs of a loaded machine the first opened none. Each try finds the icon anew,
    // and a menu that came up late is not clicked shut by the next try.
    constexpr std::chrono::seconds kOneTry{5};
    XWindowId icon{};
    const bool opened = waitUntil([&] {
        icon = waitForTrayIcon();
        if (trayMenuShown()) return true;
        // Button 3 is the right button; the outer waitUntil's own limit bounds how many
        // five-second tries are made.
        desktop_->click(desktop_->geometry(icon).center(), 3);
        return waitUntil([&] { return trayMenuShown(); }, kOneTry);
    });
    if (!opened) fail("the tray menu did not open");
    return icon;
}

void ProgramOnXvfb::chooseFromTrayMenu(TrayEntry entry) {
    const XWindowId icon = openTrayMenu();
    // The pointer leaves the menu, so only the keyboard picks the entry: from no entry, Down
    // goes to the first one. The keys go to a window of the program (its icon), which hands
    // them to the open menu, wherever the focus was when the menu opened.
    desktop_->moveMouse({0, 0});
    if (!desktop_->focus(icon)) fail("the tray icon does not take the keyboard focus");
    // One more Down than the entry's value. Example: ShowWindow is 1, so Down, Down reaches the
    // second entry, then Return.
    QStringList keys(static_cast<int>(entry) + 1, QStringLiteral("Down"));
    desktop_->keys(keys << QStringLiteral("Return"));
    // The menu closing is taken as the sign that the entry was chosen.
    if (!waitUntil([&] { return !trayMenuShown(); })) fail("the tray menu stayed open");
}

QImage ProgramOnXvfb::screenshot(XWindowId window, const QString& name) {
    QImage previous = desktop_->grab(window);
    QImage current;
    // The picture counts as settled once two grabs in a row are equal and not null; `previous`
    // starts as a first grab, so one matching grab can end the wait.
    const bool settled = waitUntil([&] {
        current = desktop_->grab(window);
        const bool same = !current.isNull() && current == previous;
        previous = current;
        return same;
    });
    if (!settled) fail("the picture of " + name.toStdString() + " did not settle");
    QDir().mkpath(paths_.screenshotDir);
    const QString file = QDir(paths_.screenshotDir).filePath(name + QStringLiteral(".png"));
    if (!current.save(file)) fail("cannot save " + file.toStdString());
    return current;
}

}  // namespace tessavo::test
