#include "tests/support/ProgramProcess.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "cipher/Unit_Orvel_DESCrypt.h"
#include "platform/base/AnsiCodePage.h"
#include "store/ConnectionString.h"
#include "tests/support/RunProgram.h"

namespace tessavo::test {
namespace {

// The database password, as the sqlcipher shell takes it.
const QString kDatabaseKey = QString::fromUtf16(store::kDatabasePassword);
constexpr int kRecordCopies = 8;

// With no permissions given, the directory keeps those mkpath made; mkpath also succeeds when the
// directory already exists.
void makeDirectory(const QString& path, QFileDevice::Permissions permissions = {}) {
    if (!QDir().mkpath(path)) throw std::runtime_error("cannot make " + path.toStdString());
    if (permissions && !QFile::setPermissions(path, permissions))
        throw std::runtime_error("cannot set the permissions of " + path.toStdString());
}

void copyProgram(const QString& binDir, const QString& target) {
    const QString source = QDir(binDir).filePath(QStringLiteral("tessavo"));
    // QFile::copy does not overwrite, so this succeeds only while the target is absent.
    if (!QFile::copy(source, target)) throw std::runtime_error("cannot copy " + source.toStdString());
}

void makeInitialDatabase(const QString& binDir, const QString& appDir) {
    const ProgramRun init = runProgram(QDir(binDir).filePath(QStringLiteral("tessavo-db")), {"init", appDir});
    if (!init.finished || init.exitCode != 0)
        throw std::runtime_error("tessavo-db init failed: " + init.standardError.toStdString());
}

// Doubles single quotes for an SQL string literal: O'Brien becomes O''Brien.
QString sqlText(const QString& text) {
    QString quoted = text;
    return quoted.replace(u'\'', QStringLiteral("''"));
}

QString readText(const QString& path) {
    QFile file(path);
    // A missing file reads as empty, so shownBoxes is empty before any box is logged.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace

ProgramHome::ProgramHome(const QString& binDir, Database database, const QString& appFolder) {
    if (!root_.isValid()) throw std::runtime_error("no temporary directory");
    // The trailing '/' lets executable() and databasePath() append a file name directly.
    appDir_ = root_.filePath(appFolder) + u'/';
    homeDir_ = root_.filePath(QStringLiteral("home"));
    makeDirectory(appDir_);
    copyProgram(binDir, executable());
    if (database == Database::Initial) makeInitialDatabase(binDir, appDir_);
    makeDirectory(homeDir_ + QStringLiteral("/.config"));
    // Owner-only access (0700), as the XDG base directory rules require of XDG_RUNTIME_DIR.
    makeDirectory(homeDir_ + QStringLiteral("/.run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A user's home has a desktop folder; the program writes into it, it does not make it.
    desktopDir_ = homeDir_ + QStringLiteral("/Desktop");
    makeDirectory(desktopDir_);
}

void ProgramHome::useDesktopFolder(const QString& relativeToHome) {
    desktopDir_ = homeDir_ + u'/' + relativeToHome;
    makeDirectory(desktopDir_);
    QFile userDirs(homeDir_ + QStringLiteral("/.config/user-dirs.dirs"));
    if (!userDirs.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + userDirs.fileName().toStdString());
    // WriteOnly truncates, so this one line replaces any earlier setting; `$HOME` stays literal
    // for the user-dirs format to expand.
    userDirs.write(QStringLiteral("XDG_DESKTOP_DIR=\"$HOME/%1\"\n").arg(relativeToHome).toUtf8());
}

void ProgramHome::runSql(const QString& statements) const {
    const QString script = QStringLiteral("PRAGMA key='%1';\n%2\n").arg(kDatabaseKey, statements);
    const ProgramRun shell = runProgram(QStringLiteral("sqlcipher"), {"-batch", databasePath()}, script.toUtf8());
    // Text on standard error counts as failure even when the exit code is 0.
    if (!shell.finished || shell.exitCode != 0 || !shell.standardError.isEmpty())
        throw std::runtime_error("the sqlcipher shell failed: " + shell.standardError.toStdString());
}

void ProgramHome::storeRecordCopies(const QString& account, const QString& password) const {
    // The password is encrypted once; every copy stores the same text.
    const QString cipher =
        QString::fromStdString(cipher::DesEncryptToHex(platform::toAnsi(password), cipher::kAccountKeyText));
    QString statements;
    // Each copy gets its own title, "site 0" to "site 7".
    for (int copy = 0; copy < kRecordCopies; ++copy) {
        statements += QStringLiteral(
                          "Insert into data (分类,标题,网址,帐号,密码,备注) values "
                          "('test','site %1','https://example.org','%2','%3','');\n")
                          .arg(QString::number(copy), sqlText(account), cipher);
    }
    runSql(statements);
}

bool ProgramHome::recordChosen() const {
    // A click on the grid raises the record's use counter: once it shows, the editor holds it.
    // The shell reads a copy: its read lock on the file itself would make the program's update
    // fail with "database is locked" when the two meet.
    const QString copy = QDir(homeDir_).filePath(QStringLiteral("chosen-check.udb"));
    // The old copy is removed first because QFile::copy will not overwrite it.
    QFile::remove(copy);
    if (!QFile::copy(databasePath(), copy)) return false;
    const QString script = QStringLiteral("PRAGMA key='%1';\nselect sum(统计) from data;\n").arg(kDatabaseKey);
    const ProgramRun shell = runProgram(QStringLiteral("sqlcipher"), {"-batch", copy}, script.toUtf8());
    const QList<QByteArray> lines = shell.standardOutput.trimmed().split('\n');
    // The sum is taken from the last output line. A sum of 0, or a line that does not parse as a
    // number, gives false; any use raises it to at least 1.
    return shell.exitCode == 0 && !lines.isEmpty() && lines.last().trimmed().toLongLong() > 0;
}

QStringList ProgramHome::shownBoxes() const {
    // SkipEmptyParts drops the empty piece after the final newline.
    return readText(root_.filePath(QStringLiteral("boxes.log"))).split(u'\n', Qt::SkipEmptyParts);
}

QProcessEnvironment ProgramHome::environment(const std::string& display) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing of the desktop the tests run in: no session bus (so the tray icon goes to the X11
    // tray host), no session manager, no platform theme, no Wayland session around the X server.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) {
        environment.remove(QString::fromLatin1(name));
    }
    // The bus address names a socket path in the temporary directory that this code never creates.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + root_.filePath(QStringLiteral("no-bus")));
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), homeDir_);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), homeDir_ + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), homeDir_ + QStringLiteral("/.run"));
    // The program writes the boxes it shows to this file, and shownBoxes reads it.
    environment.insert(QStringLiteral("TESSAVO_DIALOG_LOG"), root_.filePath(QStringLiteral("boxes.log")));
    return environment;
}

// The counter rises before use, so the first file is output-1.log; `mutable` lets a const home
// hand out new names.
QString ProgramHome::newOutputPath() const { return root_.filePath(QStringLiteral("output-%1.log").arg(++outputs_)); }

ProgramProcess::ProgramProcess(const ProgramHome& home, const std::string& display)
    : ProgramProcess(home, display, home.executable(), home.appDir()) {}

ProgramProcess::ProgramProcess(const ProgramHome& home, const std::string& display, const QString& program,
                               const QString& workingDirectory, const StartOptions& options)
    : outputPath_(home.newOutputPath()) {
    QProcessEnvironment environment = home.environment(display);
    // Overrides are applied after the home's environment, so they win; a std::nullopt value
    // removes the variable.
    for (const auto& [name, value] : options.environment) {
        if (value)
            environment.insert(name, *value);
        else
            environment.remove(name);
    }
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(workingDirectory);
    // Both channels go to one file, so output() shows errors and normal output in the order
    // written.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(outputPath_);
    process_.start(program, options.arguments);
    // If the start does not complete within kPatience, `pid_` stays 0 and started() reports false.
    if (process_.waitForStarted(int(kPatience.count()))) pid_ = process_.processId();
}

ProgramProcess::~ProgramProcess() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(int(kPatience.count()));
}

bool ProgramProcess::running() {
    if (process_.state() == QProcess::NotRunning) return false;
    // Without an event loop, a 1 ms waitForFinished lets QProcess notice an exit that already
    // happened; it returns true once finished.
    return !process_.waitForFinished(1);
}

std::optional<int> ProgramProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (process_.state() != QProcess::NotRunning) process_.waitForFinished(int(timeout.count()));
    // A crash or a process still running gives std::nullopt, whatever the exit code.
    if (process_.state() != QProcess::NotRunning || process_.exitStatus() != QProcess::NormalExit) return std::nullopt;
    return process_.exitCode();
}

QString ProgramProcess::output() const { return readText(outputPath_); }

}  // namespace tessavo::test
