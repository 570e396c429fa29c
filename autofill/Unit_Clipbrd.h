#pragma once

#include <QString>
#include <chrono>

class QTimer;

namespace tessavo::autofill {

// The program's clipboard object: opened and closed around each operation, nested opens only
// count; the system clipboard is open while the count is above zero.
class TClipboard {
public:
    TClipboard() = default;
    ~TClipboard();
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    // The first open takes the system clipboard and raises tessavo::Error
    // "Cannot open clipboard: <the system's reason>" when it cannot (the count stays as it was).
    void Open();
    // Nothing when nothing is open; the last close gives the system clipboard back.
    void Close();
    // Empties the system clipboard of everything it holds, whoever put it there: Open, empty,
    // Close, and Close also when emptying fails.
    void Clear();

    int openCount() const { return FOpenRefCount; }
    // The clipboard was emptied during the current open; each first open resets it.
    bool emptied() const { return FEmptied; }

private:
    int FOpenRefCount = 0;
    bool FEmptied = false;
};

// The process-wide instance, made on first use and destroyed when the program ends; a call
// after that makes a new one.
TClipboard& ClipboardInstance();

// How long a copy stays on the clipboard before the timed wipe empties it.
inline constexpr std::chrono::milliseconds kClipboardWipeDelay{60000};

// Copies to the system clipboard with the one timed wipe behind them: a copy that finds no wipe
// pending arms it, and it comes that long after that copy; a later copy does not postpone it. The
// copy buttons and the paste of a fill both copy through it, so one wipe covers them all. The
// owner of the timer runs wipeWhenDue when it fires (the main window's Timer_ClearClipbrd).
class TimedClipboard {
public:
    // The timer is the wipe's: its interval becomes `wipeAfter`, and running means a wipe is pending.
    explicit TimedClipboard(QTimer& wipeTimer, std::chrono::milliseconds wipeAfter = kClipboardWipeDelay);
    TimedClipboard(const TimedClipboard&) = delete;
    TimedClipboard& operator=(const TimedClipboard&) = delete;

    // Puts the text on the clipboard and arms the wipe unless one is pending; a secret carries the
    // hint that keeps clipboard managers from storing it.
    void copy(const QString& text, bool secret);
    // Empties the clipboard through ClipboardInstance and disarms the wipe. When the clipboard
    // cannot be opened the error goes up and the wipe stays armed: it tries again one interval later.
    void wipeWhenDue();
    bool wipePending() const;

private:
    QTimer& wipeTimer_;
};

}  // namespace tessavo::autofill
