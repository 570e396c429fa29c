#include "platform/x11/X11Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/x11/X11ClipboardRequests.h"
#include "platform/x11/X11Display.h"

namespace tessavo::platform {
namespace {

// How long no request must come before the desktop is taken to have all it reads at once.
constexpr std::chrono::milliseconds kQuietAfterTaking{300};

void setQtText(const QString& text, bool secret, QClipboard::Mode mode) {
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    if (secret) data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data.release(), mode);
}

}  // namespace

void setX11PrimaryText(const QString& text, bool secret) {
    if (QGuiApplication::clipboard()->supportsSelection()) setQtText(text, secret, QClipboard::Selection);
}

X11Clipboard::X11Clipboard(bool waylandSession) {
    if (waylandSession && x11Display()) requests_ = std::make_unique<X11ClipboardRequests>();
}

X11Clipboard::~X11Clipboard() = default;

void X11Clipboard::empty() {
    QClipboard* system = QGuiApplication::clipboard();
    system->clear(QClipboard::Clipboard);
    if (system->supportsSelection()) system->clear(QClipboard::Selection);
    clearX11Selections();
}

void X11Clipboard::setText(const QString& text, bool secret) {
    if (requests_) requestsBefore_ = requests_->seen();
    setQtText(text, secret, QClipboard::Clipboard);
}

void X11Clipboard::setPrimaryText(const QString& text, bool secret) { setX11PrimaryText(text, secret); }

bool X11Clipboard::waitUntilTheDesktopHasIt(std::chrono::milliseconds limit) {
    if (!requests_) return true;
    if (!requests_->waitForRequestAfter(requestsBefore_, limit)) return false;
    // Its formats first; the desktop may read the text for a copy of its own right after.
    requests_->serveUntilQuiet(kQuietAfterTaking, limit);
    requestsBefore_ = requests_->seen();
    return true;
}

bool X11Clipboard::waitUntilPasted(std::chrono::milliseconds limit) {
    if (!requests_) return true;
    const bool read = requests_->waitForRequestAfter(requestsBefore_, limit);
    requestsBefore_ = requests_->seen();
    return read;
}

}  // namespace tessavo::platform
