// Filling on a real KDE desktop (KWin with Xwayland, xdg-desktop-portal with KDE's backend): the
// keeper runs through Xwayland, asks the portal for the keyboard and for its fills' shortcuts at
// start, and Ctrl+← and Ctrl+→ pressed in KWin type the account and the password into a native
// Wayland program (a GTK entry) exactly as stored, on a US and a German layout, the very first
// fill included, with no key left held. A text with a character the layout lacks is pasted whole
// or refused, never typed in part. When the user ends the remote control from the portal's item in
// Plasma's panel (played by the harness), the keeper learns it and every later fill types nothing
// and says so.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <memory>
#include <optional>

#include "tests/e2e/AutoFillDesktop.h"
#include "tests/support/KdeSession.h"
#include "tests/support/KeyLanguageText.h"
#include "tests/support/WaitUntil.h"

namespace tessavo::test {
namespace {

// A layout and every printable ASCII character it has a key for: the German one has ^ and ` only
// as dead keys, which the keeper does not press (a Qt program composes a dead key's character
// ahead of keys that reached it before it: "aliceé" arrived as "aliéce"); a text with them is
// refused whole, as the second test shows for 中.
struct LayoutCase {
    const char* layout;
    const char* lacks;
};

QString printableAsciiOf(const LayoutCase& layout) {
    QString text;
    for (char16_t ch = 0x20; ch < 0x7F; ++ch) {
        if (!QString::fromLatin1(layout.lacks).contains(QChar(ch))) text += QChar(ch);
    }
    return text;
}

class KdeDesktop : public AutoFillDesktop {
protected:
    void SetUp() override {
        if (!KdeSession::available()) GTEST_SKIP() << "KWin or KDE's desktop portal is not installed";
        AutoFillDesktop::SetUp();
    }

    void TearDown() override {
        session_.reset();
        AutoFillDesktop::TearDown();
    }

    void startSession(const char* layout, bool withPanel = false) {
        session_ = std::make_unique<KdeSession>(KdeSession::Options{QString::fromLatin1(layout), withPanel});
    }

    // Waits until the portal holds the keeper's shortcut for this field.
    bool waitForShortcut(const QString& shortcut) {
        return waitUntil([&] { return session_->globalShortcuts(QStringLiteral("tessavo")).contains(shortcut); });
    }

    // The keeper, started by the session's user in the session, logged in, a record chosen.
    void startKeeperAndChooseRecord() {
        // The application folder and the home lie side by side in one folder.
        session_->handOver(QFileInfo(QDir(home().appDir()).absolutePath()).absolutePath());
        const QStringList command = session_->asSessionUser({home().executable()});
        const QProcessEnvironment desktop = session_->clientEnvironment();
        StartOptions options{command.mid(1), {}};
        for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY", "XDG_SESSION_TYPE",
                                 "DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP"}) {
            options.environment.emplace_back(QString::fromLatin1(name), desktop.value(QString::fromLatin1(name)));
        }
        options.environment.emplace_back(QStringLiteral("WAYLAND_DISPLAY"), session_->waylandSocket());
        // The trace tells when a fill is over.
        options.environment.emplace_back(QStringLiteral("QT_LOGGING_RULES"),
                                         QStringLiteral("tessavo.autofill.debug=true"));
        ProgramProcess& keeper = startFrom(QStandardPaths::findExecutable(command.front()), home().appDir(), options);
        keeper_ = &keeper;
        ASSERT_TRUE(session_->waitForActive(loginTitle()))
            << keeper.output().toStdString() << session_->log(QStringLiteral("kwin")).toStdString();
        session_->type(QStringLiteral("vorel~"));
        ASSERT_TRUE(session_->waitForActive(mainCaption())) << keeper.output().toStdString();
        const std::optional<QRect> main = session_->activeContentRect(mainCaption());
        ASSERT_TRUE(main);
        // A click that comes while Xwayland is still giving the new window the pointer is lost:
        // the click is repeated until the record is chosen.
        bool chosen = false;
        for (int click = 0; click < 6 && !chosen; ++click) {
            session_->click(main->topLeft() + fillPlace::kGridRows);
            chosen = waitUntil([this] { return recordChosen(); }, std::chrono::seconds(10));
        }
        ASSERT_TRUE(chosen) << "clicks on the grid at " << main->x() << "," << main->y() << " chose no record";
        EXPECT_TRUE(home().shownBoxes().isEmpty()) << home().shownBoxes().join(u'|').toStdString();
    }

    // A GTK entry of the session with the focus; it prints its text when Enter reaches it.
    QProcess& startEntry(const QString& title) {
        QProcessEnvironment gtk = session_->clientEnvironment();
        gtk.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
        QProcess& entry = session_->startClient({"zenity", "--entry", "--title=" + title, "--text=target"}, gtk, title);
        if (!session_->waitForActive(title)) ADD_FAILURE() << "the entry " << title.toStdString() << " has no focus";
        return entry;
    }

    // The test's target program, native on Wayland, with the focus; the file that holds its text.
    QString startTarget() {
        const QString output = QDir(home().homeDir()).filePath(QStringLiteral("target.txt"));
        QProcessEnvironment wayland = session_->clientEnvironment();
        wayland.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        session_->startClient({QString::fromUtf8(TESSAVO_AUTOFILL_TARGET), output}, wayland, QStringLiteral("target"));
        if (!session_->waitForActive(QStringLiteral("autofill-target")))
            ADD_FAILURE() << "the target program has no focus";
        return output;
    }

    QString waitForText(const QString& path, const QString& expected) {
        const auto text = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        waitUntil([&] { return text() == expected; });
        return text();
    }

    // What the entry of this title held when Enter reached it; empty when Enter never came.
    QString enteredText(QProcess& entry, const QString& title) {
        if (!entry.waitForFinished(static_cast<int>(kPatience.count()))) return {};
        QString text = session_->log(title);
        // zenity ends its answer with a newline; its warnings go before it.
        text.chop(1);
        return text.section(u'\n', -1);
    }

    // Waits until the keeper has ended this many fills since its start.
    bool waitForFillsOver(int count) {
        return waitUntil([&] { return keeper_->output().count(QStringLiteral("the fill is over")) >= count; });
    }

    std::unique_ptr<KdeSession> session_;
    ProgramProcess* keeper_ = nullptr;
};

class KdeFill : public KdeDesktop, public testing::WithParamInterface<LayoutCase> {};

TEST_P(KdeFill, TheShortcutsAreRegisteredAndTypeEveryCharacterExactlyFromTheFirstFillOn) {
    const QString password = printableAsciiOf(GetParam());
    const QString account = QStringLiteral("alice");
    // The key language's "~" is Enter: it makes the entry tell what it got.
    storeRecord(account, spelledInKeyLanguage(password) + QStringLiteral("~"));
    startSession(GetParam().layout);
    ASSERT_NO_FATAL_FAILURE(startKeeperAndChooseRecord());
    // The login fill has no key until the user gives it one.
    const QStringList registered{QStringLiteral("fill-account Ctrl+Left"), QStringLiteral("fill-login "),
                                 QStringLiteral("fill-password Ctrl+Right")};
    const auto held = [this] {
        QStringList shortcuts = session_->globalShortcuts(QStringLiteral("tessavo"));
        shortcuts.sort();
        return shortcuts;
    };
    ASSERT_TRUE(waitUntil([&] { return held() == registered; }))
        << session_->globalShortcuts(QStringLiteral("tessavo")).join(u'|').toStdString() << "\n"
        << session_->log(QStringLiteral("xdg-desktop-portal-kde")).toStdString();

    QProcess& passwordEntry = startEntry(QStringLiteral("password-target"));
    session_->type(QStringLiteral("^{RIGHT}"));
    EXPECT_EQ(enteredText(passwordEntry, QStringLiteral("password-target")), password);

    // Then the account into a Qt field on Wayland that shows what it holds at every change; a
    // key of the user's after it comes in lower case and adds itself: a Shift, AltGr or Ctrl of
    // the fills still held would show.
    const QString field = startTarget();
    session_->type(QStringLiteral("^{LEFT}"));
    EXPECT_EQ(waitForText(field, account), account);
    session_->type(QStringLiteral("a"));
    EXPECT_EQ(waitForText(field, account + u'a'), account + u'a');
    EXPECT_TRUE(home().shownBoxes().isEmpty()) << home().shownBoxes().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kde, KdeFill, testing::Values(LayoutCase{"us", ""}, LayoutCase{"de", "^`"}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.layout); });

// The German layout has no key for é or 中: the password, which the key language reads as
// written, is pasted whole into the GTK entry through the desktop's clipboard; the account holds
// keys of the key language and is refused with the message naming them, nothing of it typed.
TEST_F(KdeDesktop, ATextWithACharacterTheLayoutLacksIsPastedWholeOrRefused) {
    // The German layout has ^ and ` only as dead keys: the key language's "{^}" is the character
    // itself, and the whole text is pasted as its typing would give it.
    const QString password = QStringLiteral("P^é`中x");
    storeRecord(QStringLiteral("+bé{TAB}中"), QStringLiteral("P{^}é`中x"));
    startSession("de");
    ASSERT_NO_FATAL_FAILURE(startKeeperAndChooseRecord());
    ASSERT_TRUE(waitForShortcut(QStringLiteral("fill-password Ctrl+Right")))
        << session_->log(QStringLiteral("xdg-desktop-portal-kde")).toStdString();

    QProcess& pasted = startEntry(QStringLiteral("paste-target"));
    session_->type(QStringLiteral("^{RIGHT}"));
    ASSERT_TRUE(waitForFillsOver(1)) << keeper_->output().toStdString();
    session_->type(QStringLiteral("~"));
    EXPECT_EQ(enteredText(pasted, QStringLiteral("paste-target")), password);

    // The refusal's box comes instead of any key: the Qt field, which shows every change, is
    // still empty then.
    const QString refused = startTarget();
    session_->type(QStringLiteral("^{LEFT}"));
    EXPECT_TRUE(waitUntil([this] {
        return home().shownBoxes().join(u'|').contains(QStringLiteral("桌面的键盘布局中没有字符“é中”"));
    })) << home().shownBoxes().join(u'|').toStdString();
    QFile field(refused);
    EXPECT_TRUE(!field.open(QIODevice::ReadOnly) || field.readAll().isEmpty());
}

// KDE's portal shows the granted remote control as an item of Plasma's panel, whose menu ends it;
// the user's click there ends the session: the keeper learns it from the portal, and Ctrl+→ and
// Ctrl+← pressed afterwards type nothing into the Qt field, which shows every change, and say why.
TEST_F(KdeDesktop, ASessionTheUserEndsFromThePanelIsToldAndTypesNothing) {
    storeRecord(QStringLiteral("alice"), QStringLiteral("secret"));
    startSession("us", true);
    ASSERT_NO_FATAL_FAILURE(startKeeperAndChooseRecord());
    ASSERT_TRUE(waitForShortcut(QStringLiteral("fill-account Ctrl+Left")) &&
                waitForShortcut(QStringLiteral("fill-password Ctrl+Right")))
        << session_->log(QStringLiteral("xdg-desktop-portal-kde")).toStdString();
    const QString field = startTarget();
    session_->type(QStringLiteral("^{RIGHT}"));
    ASSERT_EQ(waitForText(field, QStringLiteral("secret")), QStringLiteral("secret"))
        << "the granted session does not type";

    session_->clickPanelMenu(QStringLiteral("Remote Desktop"), QStringLiteral("End"));
    ASSERT_TRUE(waitUntil([this] {
        return keeper_->output().contains(QStringLiteral("the desktop closed the session"));
    })) << keeper_->output().toStdString()
        << session_->log(QStringLiteral("xdg-desktop-portal-kde")).toStdString();
    const QString ended = QStringLiteral(
        "无法自动输入：桌面已收回本程序控制键盘的权限（远程桌面门户的会话已结束），按键送不到当前窗口。");
    for (const char* keys : {"^{LEFT}", "^{RIGHT}"}) {
        SCOPED_TRACE(keys);
        const qsizetype before = home().shownBoxes().size();
        session_->type(QString::fromLatin1(keys));
        EXPECT_TRUE(waitUntil([&] { return home().shownBoxes().size() > before; })) << keeper_->output().toStdString();
        EXPECT_TRUE(home().shownBoxes().value(before).contains(ended)) << home().shownBoxes().join(u'|').toStdString();
    }
    EXPECT_EQ(waitForText(field, QStringLiteral("secret")), QStringLiteral("secret"));
}

}  // namespace
}  // namespace tessavo::test
