#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/process/InstanceMessages.h"

namespace tessavo::app {

// What a start of the program is asked to do by its command line.
struct Launch {
    enum class Kind {
        Program,   // the program itself (it reads no other arguments)
        Fill,      // `--fill NAME`: the running instance runs the fill of that name
        BadUsage,  // `--fill` with anything but exactly one name of a fill
    };
    Kind kind = Kind::Program;
    QString fillName;  // for Kind::Fill

    bool operator==(const Launch&) const = default;
};

// The arguments after the program's name. `--fill` takes its word as the next argument or after
// "=" and must stand alone with it; the word names one of the fills (autofill/Fills.h). Arguments
// without `--fill` are ignored, as they always were.
Launch launchOf(const QStringList& arguments);
// The request a fill start hands the running instance; nothing for the other launches.
std::optional<platform::InstanceCommand> fillCommandOf(const Launch& launch);
// What a bad command line is answered with on standard error: every fill by its name.
QString usageText();
// The answer of a fill start when no instance runs.
QString noRunningInstanceText();

}  // namespace tessavo::app
