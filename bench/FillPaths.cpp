#include "bench/FillPaths.h"

#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>

#include "tests/support/FakePortal.h"
#include "tests/support/KeyReceiver.h"
#include "tests/support/KeyTrail.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/SwaySession.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/X11Desktop.h"
#include "tests/support/XvfbServer.h"

namespace tessavo::bench {
namespace {

using Clock = std::chrono::steady_clock;
using test::kPatience;
using test::ProgramHome;
using test::ProgramProcess;
using test::StartOptions;
using test::waitUntil;
using test::XWindowId;

const QString kReceiverTitle = QStringLiteral("fill-receiver");
const QStringList kFillPassword{QStringLiteral("--fill"), QStringLiteral("password")};

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what); }

QString binDir() { return QCoreApplication::applicationDirPath(); }

double seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The processor time of the children this process has waited for.
double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto of = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return of(usage.ru_utime) + of(usage.ru_stime);
}

// The processor time of a running process, every thread of it, to the nanosecond.
double processCpuSeconds(qint64 pid) {
    double total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks + u'/' + task + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly)) total += schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return total;
}

// Times one fill or baseline: `run` starts what types and returns when the last key event has
// arrived; the processor time is that of the children waited for meanwhile and of the program.
FillRun measured(qint64 programPid, const std::function<Clock::time_point()>& run) {
    const double childrenBefore = childrenCpuSeconds();
    const double programBefore = programPid > 0 ? processCpuSeconds(programPid) : 0;
    const auto start = Clock::now();
    const Clock::time_point lastKey = run();
    const double programAfter = programPid > 0 ? processCpuSeconds(programPid) : 0;
    return {seconds(lastKey - start), childrenCpuSeconds() - childrenBefore + programAfter - programBefore};
}

void expectExit(ProgramProcess& process, int code, const char* what) {
    const std::optional<int> exitCode = process.waitForExit();
    if (exitCode != code)
        fail(std::string(what) + " ended with " + (exitCode ? std::to_string(*exitCode) : std::string("no exit")) +
             ": " + process.output().toStdString());
}

// Runs a plain typing tool to its end.
void runTool(const QStringList& command, const QProcessEnvironment& environment) {
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(command.front(), command.mid(1));
    if (!tool.waitForFinished(int(kPatience.count())) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        fail(command.front().toStdString() + " failed");
}

// The name of the user the bench runs as.
QString userName() {
    const passwd* entry = getpwuid(geteuid());
    return entry != nullptr ? QString::fromLocal8Bit(entry->pw_name) : QString::number(geteuid());
}

std::unique_ptr<ProgramHome> homeWithRecord(FillPassword password) {
    auto home = std::make_unique<ProgramHome>(binDir(), ProgramHome::Database::Initial);
    home->storeRecordCopies(QStringLiteral("alice"), passwordText(password));
    return home;
}

// ---- on an X server (Xvfb): XTest, and the portal path whose windows are there too

// The program on a private Xvfb, logged in, the record chosen; the receiver has the focus.
class XvfbDesktop {
public:
    XvfbDesktop(FillPassword password, const StartOptions& options)
        : home_(homeWithRecord(password)),
          program_(*home_, xvfb_.display(), home_->executable(), home_->appDir(), options) {
        const auto login = desktop_.waitForShownWindow(test::programWindow::loginTitle());
        if (!login) fail("the login window did not come up: " + program_.output().toStdString());
        if (!desktop_.focus(*login)) fail("the login window does not take the focus");
        desktop_.type(QStringLiteral("vorel"));
        desktop_.keys({QStringLiteral("Return")});
        const auto main = desktop_.waitForShownWindow(test::programWindow::mainCaption());
        if (!main) fail("the main window did not come up");
        desktop_.click(desktop_.geometry(*main).topLeft() + test::fillPlace::kGridRows);
        if (!waitUntil([&] { return home_->recordChosen(); })) fail("the click on the grid chose no record");
        receiver_ = std::make_unique<test::KeyReceiver>(xvfb_.display(), kReceiverTitle);
    }

    // The receiver, with the focus (no window manager gives it) and nothing received yet.
    test::KeyReceiver& receiver() {
        if (!desktop_.focus(receiver_->window())) fail("the receiver does not take the focus");
        receiver_->clear();
        return *receiver_;
    }
    const std::string& display() const { return xvfb_.display(); }
    qint64 pid() const { return program_.pid(); }

    // `tessavo --fill password` beside the running program, started now.
    std::unique_ptr<ProgramProcess> startFill(const StartOptions& options) {
        return std::make_unique<ProgramProcess>(*home_, xvfb_.display(), home_->executable(), home_->appDir(), options);
    }

private:
    test::XvfbServer xvfb_;
    test::X11Desktop desktop_{xvfb_.display()};
    std::unique_ptr<ProgramHome> home_;
    ProgramProcess program_;
    std::unique_ptr<test::KeyReceiver> receiver_;
};

// XTest on an X server, into an X window; the baseline is xdotool typing the same text, which
// arrives when as many keys as it has characters have been pressed and let go: xdotool takes a
// key lent for a character back at once, and the receiver may read it after that.
class X11Path final : public FillPath {
public:
    explicit X11Path(FillPassword password) : text_(passwordText(password)), desktop_(password, {}) {}

    FillRun fill() override {
        test::KeyReceiver& receiver = desktop_.receiver();
        return measured(desktop_.pid(), [&] {
            const auto command = desktop_.startFill({kFillPassword, {}});
            const auto last = receiver.waitForText(text_, kPatience);
            expectExit(*command, 0, "tessavo --fill password");
            return last;
        });
    }

    FillRun baseline() override {
        test::KeyReceiver& receiver = desktop_.receiver();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(desktop_.display()));
        return measured(0, [&] {
            runTool({QStringLiteral("xdotool"), QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("0"),
                     QStringLiteral("--"), text_},
                    environment);
            return receiver.waitForStrokes(int(text_.toUcs4().size()), kPatience);
        });
    }

private:
    QString text_;
    XvfbDesktop desktop_;
};

// The desktop portal (the fake one on a private bus, which notes when each key event came) of
// a Wayland desktop; the program's windows are on an Xvfb. The baseline is the fill command's
// round trip alone: `tessavo --fill password` where no program runs, to its end.
class PortalPath final : public FillPath {
public:
    PortalPath(FillPassword password, QString expected)
        : expected_(std::move(expected)), desktop_(password, {{}, portalSession()}) {
        if (!waitUntil([&] { return !portal_.logOf(QStringLiteral("RemoteDesktop.Start")).isEmpty(); }))
            fail("the program did not start its remote-desktop session");
    }

    FillRun fill() override {
        const qsizetype before = portal_.logOf(QStringLiteral("keysym")).size();
        return measured(desktop_.pid(), [&] {
            const auto command = desktop_.startFill({kFillPassword, portalSession()});
            test::KeyTrail trail;
            const auto arrived = [&] {
                trail.clear();
                for (const QString& line : portal_.logOf(QStringLiteral("keysym")).mid(before)) {
                    const QStringList parts = line.split(u' ');  // "keysym 0x61 down"
                    const std::uint32_t keysym = parts.value(1).toUInt(nullptr, 16);
                    if (parts.value(2) == QLatin1String("down"))
                        trail.press(keysym, keysym);
                    else
                        trail.release(keysym);
                }
                return trail.text() == expected_ && trail.allUp();
            };
            if (!waitUntil(arrived, kPatience, std::chrono::milliseconds(5)))
                fail("the portal got \"" + trail.text().toStdString() + "\" instead of \"" + expected_.toStdString() +
                     "\"");
            expectExit(*command, 0, "tessavo --fill password");
            return portal_.lastKeyTime();
        });
    }

    FillRun baseline() override {
        return measured(0, [&] {
            ProgramProcess command(noProgramHome_, desktop_.display(), noProgramHome_.executable(),
                                   noProgramHome_.appDir(), {kFillPassword, portalSession()});
            expectExit(command, 1, "tessavo --fill password without a program");
            return Clock::now();
        });
    }

private:
    std::vector<std::pair<QString, std::optional<QString>>> portalSession() const {
        return {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-tessavo-bench")},
                {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")},
                {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(portal_.address())}};
    }

    QString expected_;
    test::FakePortal portal_;
    XvfbDesktop desktop_;
    ProgramHome noProgramHome_{binDir(), ProgramHome::Database::Missing};
};

// ---- a wlroots compositor (a private, headless sway)

// The program runs through Xwayland as the user of the session; its virtual keyboard types into
// an X window of the same Xwayland, which sees the keys as any X program of the session does.
// The baseline is wtype, a virtual keyboard of its own, typing the same text (counted in keys,
// as xdotool's).
class WlrootsPath final : public FillPath {
public:
    explicit WlrootsPath(FillPassword password) : text_(passwordText(password)) {
        if (!test::SwaySession::available()) fail("sway is not installed");
        // The session's user reaches the bench's temporary files.
        QFile::setPermissions(QDir::tempPath(), QFile::permissions(QDir::tempPath()) | QFile::ExeOther);
        session_ = std::make_unique<test::SwaySession>(test::SwaySession::Options{});
        home_ = homeWithRecord(password);
        session_->handOver(QFileInfo(QDir(home_->appDir()).absolutePath()).absolutePath());
        program_ = start({});
        if (!session_->waitForFocus(test::programWindow::loginTitle()))
            fail("the login window has no focus: " + output());
        session_->type(QStringLiteral("vorel~"));
        if (!session_->waitForFocus(test::programWindow::mainCaption()))
            fail("the main window has no focus: " + output());
        const std::optional<QRect> main = session_->contentRect(test::programWindow::mainCaption());
        if (!main) fail("the main window is not on the output");
        session_->click(main->topLeft() + test::fillPlace::kGridRows);
        if (!waitUntil([&] { return home_->recordChosen(); })) fail("the click on the grid chose no record");
        // The receiver is the bench's own window, and the bench runs as another user than the session.
        if (session_->run({QStringLiteral("xhost"), QStringLiteral("+si:localuser:") + userName()}).exitCode != 0)
            fail("xhost cannot let the bench's receiver into the session's Xwayland");
        receiver_ = std::make_unique<test::KeyReceiver>(session_->xDisplay().toStdString(), kReceiverTitle);
        if (!session_->waitForFocus(kReceiverTitle)) fail("the receiver has no focus");
    }

    FillRun fill() override {
        receiver_->clear();
        return measured(program_->pid(), [&] {
            const auto command = start(kFillPassword);
            const auto last = receiver_->waitForText(text_, kPatience);
            expectExit(*command, 0, "tessavo --fill password");
            return last;
        });
    }

    FillRun baseline() override {
        receiver_->clear();
        return measured(0, [&] {
            runTool(session_->asSessionUser({QStringLiteral("wtype"), QStringLiteral("--"), text_}),
                    session_->clientEnvironment());
            return receiver_->waitForStrokes(int(text_.toUcs4().size()), kPatience);
        });
    }

private:
    // The program (or its fill command) as the session's user starts it.
    std::unique_ptr<ProgramProcess> start(const QStringList& arguments) {
        const QStringList command = session_->asSessionUser(QStringList{home_->executable()} + arguments);
        const StartOptions options{command.mid(1),
                                   {{QStringLiteral("WAYLAND_DISPLAY"), session_->waylandSocket()},
                                    {QStringLiteral("DISPLAY"), session_->xDisplay()},
                                    {QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland")}}};
        return std::make_unique<ProgramProcess>(*home_, "", QStandardPaths::findExecutable(command.front()),
                                                home_->appDir(), options);
    }
    std::string output() const { return program_->output().toStdString(); }

    QString text_;
    std::unique_ptr<test::SwaySession> session_;
    std::unique_ptr<ProgramHome> home_;
    std::unique_ptr<ProgramProcess> program_;
    std::unique_ptr<test::KeyReceiver> receiver_;
};

std::unique_ptr<FillPath> makePath(const std::string& name, FillPassword password) {
    if (name == "x11") return std::make_unique<X11Path>(password);
    if (name == "wlroots") return std::make_unique<WlrootsPath>(password);
    if (name == "portal") return std::make_unique<PortalPath>(password, passwordText(password));
    fail("no fill path " + name);
}

}  // namespace

QString passwordText(FillPassword password) {
    return password == FillPassword::Ascii ? QStringLiteral("Kq7#vR2!mZ9@xL4$") : QStringLiteral("Kq7#vR2!mZé@xL中$");
}

namespace {

// Each path once per run; one that cannot be made says why at every ask.
using MadePath = std::variant<std::unique_ptr<FillPath>, std::string>;
std::map<std::pair<std::string, FillPassword>, MadePath>& madePaths() {
    static std::map<std::pair<std::string, FillPassword>, MadePath> made;
    return made;
}

}  // namespace

FillPath& fillPath(const std::string& name, FillPassword password) {
    auto& made = madePaths();
    const auto key = std::make_pair(name, password);
    auto found = made.find(key);
    if (found == made.end()) {
        try {
            found = made.emplace(key, makePath(name, password)).first;
        } catch (const std::exception& error) {
            found = made.emplace(key, std::string(error.what())).first;
        }
    }
    if (const auto* why = std::get_if<std::string>(&found->second)) fail(*why);
    return *std::get<std::unique_ptr<FillPath>>(found->second);
}

void endFillPaths() { madePaths().clear(); }

}  // namespace tessavo::bench
