#pragma once

#include <QPoint>
#include <QString>

// How the built program's windows are found and where a click lands on them, for the end-to-end
// tier and the bench alike.
namespace tessavo::test {

namespace programWindow {
inline QString applicationTitle() { return QStringLiteral("Tessavo个人版"); }
inline QString loginTitle() { return QStringLiteral("管理登录"); }
inline QString mainCaption() { return QStringLiteral("Tessavo个人版 - 账号密码管理 1.85.20171230"); }
}  // namespace programWindow

// Places in the main window's client area, from its fixed layout.
namespace fillPlace {
inline const QPoint kGridRows(380, 205);            // among the first rows of the grid
inline const QPoint kSettingsTab(108, 68);          // the page "软件设置"
inline const QPoint kPasteModeButton(60, 352);      // "帐号密码粘贴式"
inline const QPoint kSaveSettingsButton(359, 352);  // "保存配置"
}  // namespace fillPlace

}  // namespace tessavo::test
