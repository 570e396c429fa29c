/*
 * An address in the environment settles it; else a socket named bus must exist in the runtime
 * folder.
 */
#include "platform/base/SessionBus.h"

#include <QFileInfo>
#include <QString>

namespace tessavo::platform {

bool sessionBusKnown() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

}  // namespace tessavo::platform
