#pragma once

#include <QString>
#include <string>

namespace tessavo::bench {

// The passwords of the fill figures, 16 characters each: printable ASCII, and the same with two
// characters a US layout lacks ("é" and "中").
enum class FillPassword { Ascii, Lacking };
QString passwordText(FillPassword password);

// The time and processor time of one fill or of its baseline.
struct FillRun {
    double seconds = 0;
    double cpuSeconds = 0;
};

// One way the program's keys reach the focused program: its own desktop, the program running
// there with the record of the password chosen (logged in, the row clicked, as a user would), and
// a receiver that notes when each key event arrives. Made on first use and kept for the rest of
// the run, since a desktop and a login take seconds.
class FillPath {
public:
    virtual ~FillPath() = default;
    // `tessavo --fill password`: from its start to the last key event of the password at the
    // receiver. Throws std::runtime_error when the password does not arrive as expected.
    virtual FillRun fill() = 0;
    // The baseline of the same path (see the table's header).
    virtual FillRun baseline() = 0;
};

// "x11", "wlroots" or "portal". Throws std::runtime_error, every time it is asked again, when
// the path's desktop cannot be made.
FillPath& fillPath(const std::string& name, FillPassword password);
// Ends every path made: the programs, the desktops, their servers.
void endFillPaths();

}  // namespace tessavo::bench
