/*
 * Pure helpers for reaching ibus-daemon and choosing its plain keyboard engine: the address file's
 * name from machine id and display, the address read from that file, and the xkb engine matching a
 * layout. KeyboardEngines caches that choice per layout, calling the supplied reader of the engine
 * list only for a layout it has not cached.
 */
#include "platform/keyboard/IbusBus.h"

namespace tessavo::platform {
namespace {

const QString kKeyboardPrefix = QStringLiteral("xkb:");

// The first engine by name that starts with the prefix; empty when none does.
QString firstStartingWith(const QStringList& engines, const QString& prefix) {
    QString first;
    for (const QString& engine : engines) {
        // Compares with QString's operator<, so of xkb:de::ger and xkb:de::deu the latter wins
        // whatever the list's order.
        if (engine.startsWith(prefix) && (first.isEmpty() || engine < first)) first = engine;
    }
    return first;
}

}  // namespace

QString ibusAddressFileName(const QString& machineId, const QString& waylandDisplay, const QString& x11Display) {
    const QString prefix = machineId + QStringLiteral("-");
    if (!waylandDisplay.isEmpty()) return prefix + QStringLiteral("unix-") + waylandDisplay;
    const QString display = x11Display.isEmpty() ? QStringLiteral(":0") : x11Display;
    // For "host:1.0" the colon at 4 gives host "host"; for ":1.0" it is at 0 and the host is
    // "unix"; the number drops the screen after the dot, giving 1.
    const qsizetype colon = display.indexOf(QLatin1Char(':'));
    const QString host = colon > 0 ? display.left(colon) : QStringLiteral("unix");
    const QString number = display.mid(colon + 1).section(QLatin1Char('.'), 0, 0);
    return prefix + host + QStringLiteral("-") + number;
}

QString ibusAddressIn(const QByteArray& fileText) {
    static const QByteArray key = QByteArrayLiteral("IBUS_ADDRESS=");
    for (const QByteArray& line : fileText.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        // The first line that starts with the key wins; comment lines and other keys are passed
        // over.
        if (trimmed.startsWith(key)) return QString::fromUtf8(trimmed.mid(key.size()));
    }
    return {};
}

bool isKeyboardEngine(const QString& engine) { return engine.startsWith(kKeyboardPrefix); }

QString keyboardEngineFor(const KeyboardLayout& layout, const QStringList& engines) {
    if (!layout.layout.empty()) {
        const QString name = kKeyboardPrefix + QString::fromStdString(layout.layout) + QLatin1Char(':');
        // For layout de with variant nodeadkeys the prefix is "xkb:de:nodeadkeys:"; with an empty
        // variant it is "xkb:de::", the same as the plain try below.
        const QString withVariant =
            firstStartingWith(engines, name + QString::fromStdString(layout.variant) + QLatin1Char(':'));
        if (!withVariant.isEmpty()) return withVariant;
        const QString plain = firstStartingWith(engines, name + QLatin1Char(':'));
        if (!plain.isEmpty()) return plain;
    }
    return QStringLiteral("xkb:us::eng");
}

QString KeyboardEngines::engineFor(const KeyboardLayout& layout, const EngineList& readEngines) {
    // Linear search by the layout's equality; the list holds one entry per layout met.
    for (const auto& [met, engine] : chosen_) {
        if (met == layout) return engine;
    }
    const std::optional<QStringList> engines = readEngines();
    const QString engine = keyboardEngineFor(layout, engines.value_or(QStringList()));
    // A failed read leaves an empty list, so the choice falls to xkb:us::eng and is not kept; the
    // next call reads the list again.
    if (engines) chosen_.emplace_back(layout, engine);
    return engine;
}

}  // namespace tessavo::platform
