#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <string>

namespace tessavo::test {

// A helper process of a desktop session spoken to a line at a time: a command on its standard
// input, one line of answer on its standard output. It ends at the end of its input, which its
// destructor closes (killed when it has not ended 10 seconds later).
class LineHelper {
public:
    // Starts the command; `name` says which helper it is in errors ("the panel"). Throws
    // std::runtime_error when it does not start.
    LineHelper(const QStringList& command, const QProcessEnvironment& environment, const QString& logFile,
               std::string name);
    ~LineHelper();
    LineHelper(const LineHelper&) = delete;
    LineHelper& operator=(const LineHelper&) = delete;

    // The next line it writes, trimmed; throws std::runtime_error when none comes within `patience`.
    QByteArray readLine(std::chrono::milliseconds patience);
    // Sends the command and reads its answer line.
    QByteArray ask(const QString& command, std::chrono::milliseconds patience);

private:
    QProcess process_;
    std::string name_;
    std::string waitingFor_ = "its first line";
};

}  // namespace tessavo::test
