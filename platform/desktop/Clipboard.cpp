#include "platform/desktop/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/base/Error.h"
#include "platform/base/ServiceSlot.h"
#include "platform/desktop/SessionKind.h"
#include "platform/wayland/WaylandClipboard.h"
#include "platform/x11/X11ClipboardRequests.h"
#include "platform/x11/X11Display.h"

namespace tessavo::platform {
namespace {

void setQtText(const QString& text, bool secret, QClipboard::Mode mode) {
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    if (secret) data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data.release(), mode);
}

// The program's windows are on X11 (Xwayland in a Wayland session), whose programs read the
// primary selection from there.
void setX11PrimaryText(const QString& text, bool secret) {
    if (QGuiApplication::clipboard()->supportsSelection()) setQtText(text, secret, QClipboard::Selection);
}

// The clipboard of the program's windows: the X server's (Xwayland's in a Wayland session), set
// through Qt.
class SystemClipboard final : public Clipboard {
public:
    // waylandSession: the desktop is a Wayland one, which hands the copy of a program on Xwayland
    // on to its own clipboard. (Qt on another platform there is not watched.)
    explicit SystemClipboard(bool waylandSession) {
        if (waylandSession && x11Display()) requests_ = std::make_unique<X11ClipboardRequests>();
    }

    // X11 has no clipboard lock to take: opening always succeeds.
    bool open() override { return true; }
    void close() override {}

    void empty() override {
        QClipboard* system = QGuiApplication::clipboard();
        system->clear(QClipboard::Clipboard);
        if (system->supportsSelection()) system->clear(QClipboard::Selection);
        clearX11Selections();
    }

    void setText(const QString& text, bool secret) override {
        if (requests_) requestsBefore_ = requests_->seen();
        setQtText(text, secret, QClipboard::Clipboard);
    }
    void setPrimaryText(const QString& text, bool secret) override { setX11PrimaryText(text, secret); }

    QString lastError() const override { return {}; }

    bool waitUntilTheDesktopHasIt(std::chrono::milliseconds limit) override {
        if (!requests_) return true;
        if (!requests_->waitForRequestAfter(requestsBefore_, limit)) return false;
        // Its formats first; the desktop may read the text for a copy of its own right after.
        requests_->serveUntilQuiet(kQuietAfterTaking, limit);
        requestsBefore_ = requests_->seen();
        return true;
    }

    bool waitUntilPasted(std::chrono::milliseconds limit) override {
        if (!requests_) return true;
        const bool read = requests_->waitForRequestAfter(requestsBefore_, limit);
        requestsBefore_ = requests_->seen();
        return read;
    }

private:
    // How long no request must come before the desktop is taken to have all it reads at once.
    static constexpr std::chrono::milliseconds kQuietAfterTaking{300};

    std::unique_ptr<X11ClipboardRequests> requests_;  // none in an X11 session and off X11
    std::uint64_t requestsBefore_ = 0;                // seen when the text was set or last read
};

// In a Wayland session the copy goes to the compositor's clipboard, which every program pastes
// from; the X selections of Xwayland's programs are emptied as well.
class WaylandSessionClipboard final : public Clipboard {
public:
    bool open() override { return true; }
    void close() override {}
    void empty() override {
        wayland_.empty();
        clearX11Selections();
    }
    void setText(const QString& text, bool secret) override { wayland_.setText(text, secret); }
    // Only an X11 window is told to paste from the primary selection (the focus of a native one
    // is unknown), and Xwayland's programs read it from the X server.
    void setPrimaryText(const QString& text, bool secret) override { setX11PrimaryText(text, secret); }
    QString lastError() const override { return {}; }
    // Data control sets the compositor's own clipboard, which serves the pasting window itself.
    bool waitUntilTheDesktopHasIt(std::chrono::milliseconds /*limit*/) override { return true; }
    bool waitUntilPasted(std::chrono::milliseconds /*limit*/) override { return true; }

private:
    WaylandClipboard wayland_{nullptr};
};

// A desktop whose compositor offers data control (wlroots, KWin) takes the copy there: KWin lets an
// Xwayland program set the desktop's clipboard only while one of its windows has the focus, which
// the program's has not when a fill pastes into another window.
std::unique_ptr<Clipboard> systemClipboard() {
    const FillPath path = chosenFillPath();
    if (path == FillPath::WaylandWlroots || path == FillPath::WaylandPortal) {
        try {
            return std::make_unique<WaylandSessionClipboard>();
        } catch (const Error&) {
            // warned: without data control the copy goes where Qt puts it
        }
    }
    return std::make_unique<SystemClipboard>(sessionKindOf(SessionEnvironment::current()) == SessionKind::Wayland);
}

ServiceSlot<Clipboard>& slot() {
    static ServiceSlot<Clipboard> instance(systemClipboard);
    return instance;
}

}  // namespace

Clipboard& clipboard() { return slot().get(); }

std::unique_ptr<Clipboard> installClipboard(std::unique_ptr<Clipboard> replacement) {
    return slot().install(std::move(replacement));
}

}  // namespace tessavo::platform
