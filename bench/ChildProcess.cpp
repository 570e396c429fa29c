/*
 * Starts a helper program with posix_spawn, reads the first line of its standard output through a
 * pipe, and times that line from just before the spawn. It then reaps the child with wait4 to add
 * its user and system processor time, and checks that it exited with status 0. runChildNotingPeak
 * puts /usr/bin/time in front of the command; time writes the peak resident kilobytes (%M) into a
 * temporary file, which is read once run has returned. The helper paths are built from the running
 * application's directory.
 */
#include "bench/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace tessavo::bench {
namespace {

// Both ends of a pipe, closed with the object.
class Pipe {
public:
    Pipe() {
        // O_CLOEXEC keeps both ends out of spawned programs. The only exception is the copy that
        // dup2 places on the child's standard output, since a dup2 target does not inherit the
        // flag.
        if (pipe2(ends_, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    }
    ~Pipe() {
        closeEnd(0);
        closeEnd(1);
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }
    // Setting the slot to -1 lets the destructor skip an end that was already closed, so no
    // descriptor is closed twice.
    void closeEnd(int end) {
        if (ends_[end] >= 0) close(ends_[end]);
        ends_[end] = -1;
    }

private:
    int ends_[2] = {-1, -1};
};

// Reads one byte at a time, so nothing past the newline is consumed. End of file or a read error
// returns what was gathered so far, and a child that wrote nothing gives an empty string. EINTR is
// retried.
std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (true) {
        const ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\n') return line;
        line.push_back(c);
    }
}

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// The child's exit status; its processor time goes into the report. Its peak memory (ru_maxrss)
// does not: a process spawned from the bench shares the bench's memory until its exec, and the
// kernel carries that memory's high-water mark into the new program's peak.
int waitFor(pid_t child, ChildReport& report) {
    int status = 0;
    rusage usage{};
    // An interrupted wait is retried; any other failure throws. On success, usage holds the
    // child's rusage.
    while (wait4(child, &status, 0, &usage) < 0)
        if (errno != EINTR) throw std::runtime_error(std::string("wait4: ") + std::strerror(errno));
    report.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return status;
}

// Runs `command` (the program, then its arguments); `name` tells it in the errors.
ChildReport run(const std::vector<std::string>& command, const std::string& name) {
    Pipe output;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected; standard input and standard error stay the bench's own.
    posix_spawn_file_actions_adddup2(&actions, output.writeEnd(), STDOUT_FILENO);

    std::vector<char*> argv;
    // argv points into the strings of command, which outlive the spawn; posix_spawn needs the
    // trailing null.
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    // posix_spawn reports failure through its return value rather than errno, hence
    // strerror(spawned). The program is taken as a path, without a PATH search.
    const int spawned = posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + command.front() + ": " + std::strerror(spawned));
    // The parent must drop its write end. Otherwise readLine would never see end of file from a
    // child that exits without a newline.
    output.closeEnd(1);

    ChildReport report;
    report.firstLine = readLine(output.readEnd());
    report.secondsToFirstLine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int status = waitFor(child, report);
    // A signal death or a nonzero exit throws, with the raw wait status in the message.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(name + " failed (status " + std::to_string(status) + ")");
    if (report.firstLine.empty()) throw std::runtime_error(name + " wrote nothing");
    return report;
}

std::string nameOf(const std::string& program, const std::vector<std::string>& arguments) {
    // The error name is the program plus its first argument only, e.g. "tessavo-db import".
    return arguments.empty() ? program : program + " " + arguments.front();
}

// The kilobytes GNU time noted into `noted`, as megabytes.
double peakMegabytesNotedIn(const QString& noted) {
    QFile file(noted);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("GNU time noted no peak");
    // The text is trimmed before the split, so a trailing newline cannot make an empty last line.
    // For example, "52340\n" gives 52340 kilobytes, which is 51.11 MB.
    const QByteArray last = file.readAll().trimmed().split('\n').last().trimmed();
    bool number = false;
    const double kilobytes = last.toDouble(&number);
    if (!number) throw std::runtime_error("GNU time noted no peak: " + last.toStdString());
    return kilobytes / 1024.0;
}

}  // namespace

ChildReport runChild(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return run(command, nameOf(program, arguments));
}

ChildReport runChildNotingPeak(const std::string& program, const std::vector<std::string>& arguments) {
    QTemporaryFile noted;
    if (!noted.open()) throw std::runtime_error("no file for GNU time's note");
    // The errors still name the program, not time. noted lives until the peak is read, and the
    // temporary file goes with it.
    std::vector<std::string> command{"/usr/bin/time", "-f", "%M", "-o", noted.fileName().toStdString(), program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildReport report = run(command, nameOf(program, arguments));
    report.peakResidentMegabytes = peakMegabytesNotedIn(noted.fileName());
    return report;
}

std::string transferTool() {
    return (QCoreApplication::applicationDirPath() + QStringLiteral("/tessavo-db")).toStdString();
}

std::string helperProgram() {
    return (QCoreApplication::applicationDirPath() + QStringLiteral("/tessavo_bench_process")).toStdString();
}

}  // namespace tessavo::bench
