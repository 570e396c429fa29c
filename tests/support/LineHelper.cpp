/*
 * Runs a helper process with its standard error going to a log file and trades single lines with
 * it. `ask` writes a command, records it for error messages and reads one answer line. The
 * destructor closes the helper's input, waits up to 10 seconds, then kills it.
 */
#include "tests/support/LineHelper.h"

#include <stdexcept>
#include <utility>

namespace tessavo::test {

LineHelper::LineHelper(const QStringList& command, const QProcessEnvironment& environment, const QString& logFile,
                       std::string name)
    : name_(std::move(name)) {
    process_.setProcessEnvironment(environment);
    process_.setStandardErrorFile(logFile);
    process_.start(command.front(), command.mid(1));
    if (!process_.waitForStarted()) throw std::runtime_error(name_ + " does not start");
}

LineHelper::~LineHelper() {
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) process_.kill();
    // After a kill this waits with QProcess's default limit.
    process_.waitForFinished();
}

QByteArray LineHelper::readLine(std::chrono::milliseconds patience) {
    while (!process_.canReadLine()) {
        // `patience` limits each wait for more output, not the whole line, so output that arrives
        // in pieces can take longer in all.
        if (!process_.waitForReadyRead(static_cast<int>(patience.count())))
            throw std::runtime_error(name_ + " does not answer " + waitingFor_);
    }
    return process_.readLine().trimmed();
}

QByteArray LineHelper::ask(const QString& command, std::chrono::milliseconds patience) {
    process_.write(command.toUtf8() + '\n');
    process_.waitForBytesWritten();
    waitingFor_ = command.toStdString();
    return readLine(patience);
}

}  // namespace tessavo::test
