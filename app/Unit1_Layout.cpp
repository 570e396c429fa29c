// The main window's controls: their names, texts, sizes and places.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <limits>

#include "access/PasswordEntry.h"
#include "app/Artwork.h"
#include "app/CategoryList.h"
#include "app/Unit1.h"
#include "app/UpdatePage.h"
#include "platform/base/AppInfo.h"
#include "platform/desktop/FormParts.h"
#include "platform/session/SessionKind.h"

namespace tessavo::app {
namespace {

using platform::named;

// The window never resizes; its 595-pixel height splits into the 56-pixel banner, 481 of tab pages
// ending at 537, a 35-pixel strip from 537 to 572 for the hint and bottom buttons, and the
// 23-pixel status bar from 572 to 595.
constexpr int kClientWidth = 581;
constexpr int kClientHeight = 595;
constexpr int kBannerHeight = 56;
constexpr int kPagesHeight = 481;
constexpr int kStatusHeight = 23;
// The area of one tab page; every group spans the full 573 width, and the visible settings groups
// stack exactly into the 451 height: 0–175, 175–231, 231–351 and 351–451.
constexpr int kPageWidth = 573;
constexpr int kPageHeight = 451;

// Every push button goes through here; autoDefault is off so no button takes Qt's auto-default
// role, in which Return pressed in a focused field could press it.
QPushButton* button(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* result = named(new QPushButton(text, parent), name);
    result->setGeometry(geometry);
    result->setAutoDefault(false);
    return result;
}

// adjustSize fits the label to its text and font as they are at this moment; a label whose font or
// text changes afterwards needs another adjustSize, as Label12 on the about page gets.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QPoint& at) {
    auto* result = named(new QLabel(text, parent), name);
    result->move(at);
    result->adjustSize();
    return result;
}

// The file sets no length to any field: an entry takes and gives back texts of any length,
// not only Qt's default of 32 767 characters.
template <class Entry = QLineEdit>
Entry* edit(QWidget* parent, const char* name, const QRect& geometry) {
    // named hands back the widget with its own type, so the result is an Entry*; any Entry given
    // must offer setGeometry and setMaxLength, as QLineEdit and access::PasswordEntry do here.
    auto* result = named(new Entry(parent), name);
    result->setGeometry(geometry);
    result->setMaxLength(std::numeric_limits<int>::max());
    return result;
}

// An empty title, as the account and about pages pass, draws the frame without a caption.
QGroupBox* group(QWidget* parent, const char* name, const QString& title, const QRect& geometry) {
    auto* result = named(new QGroupBox(title, parent), name);
    result->setGeometry(geometry);
    return result;
}

// The label's own palette is copied and only WindowText, the role its text is drawn in, changes;
// every other role stays as inherited.
void setColour(QLabel* target, const QColor& colour) {
    QPalette palette = target->palette();
    palette.setColor(QPalette::WindowText, colour);
    target->setPalette(palette);
}

// The label names its field for screen readers and for tests that drive the window by caption.
QLabel* caption(QWidget* parent, const char* name, const QString& text, const QPoint& at, QWidget* field) {
    // The buddy is set from a field pointer, so each caption call comes after its field has been
    // made.
    QLabel* result = label(parent, name, text, at);
    result->setBuddy(field);
    return result;
}

// Shown in the bottom strip in every session, and on the typing mode page outside a Wayland
// session.
QString hotkeyHint() { return QStringLiteral("小技巧:ctrl + ← 自动输入帐号 Ctrl + → 自动输入密码."); }

// In a Wayland session our key grabs reach the program only while an X11 window has the focus, or
// not at all: there the desktop's own shortcut running the fill command is the way to fill. Said
// here, on the typing mode's page, rather than in a box at every login.
QString typingModeHint() {
    // The session kind is read once, when the settings page is built; X11 and any other kind get
    // the hotkey text, only Wayland gets the text about desktop shortcuts.
    if (platform::sessionKindOf(platform::SessionEnvironment::current()) != platform::SessionKind::Wayland)
        return hotkeyHint();
    return QStringLiteral(
        "Wayland 会话中，请在桌面设置里添加两个快捷键，分别运行命令\n"
        "tessavo --fill account（输入帐号）和 tessavo --fill password（输入密码）.");
}

}  // namespace

// The font is set before any child exists, so each control starts with the form font; the tab
// widget and its three pages must exist before the page builders run, since those parent into
// TabSheet1 to TabSheet3.
void TForm1::buildWindow() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Tessavo个人版 - 账号密码管理"));
    // A fixed single border without any title-bar button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(platform::formFont());
    setWindowIcon(programIcon());

    // The banner picture is made at the label's exact size, 581 by 56, so it is shown unscaled.
    Image2 = named(new QLabel(this), "Image2");
    Image2->setGeometry(0, 0, kClientWidth, kBannerHeight);
    Image2->setPixmap(bannerPicture(kClientWidth, kBannerHeight));

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->setGeometry(0, kBannerHeight, kClientWidth, kPagesHeight);
    // The pages are made without a parent; addTab reparents each into the tab widget, which then
    // owns it, and the tabs follow the addTab order.
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet2 = named(new QWidget, "TabSheet2");
    TabSheet3 = named(new QWidget, "TabSheet3");
    PageControl1->addTab(TabSheet1, QStringLiteral("帐号管理"));
    PageControl1->addTab(TabSheet2, QStringLiteral("软件设置"));
    PageControl1->addTab(TabSheet3, QStringLiteral("关于我们"));
    PageControl1->setCurrentWidget(TabSheet1);

    buildAccountPage();
    buildSettingsPage();
    buildAboutPage();
    buildBottomStrip();
}

void TForm1::buildBottomStrip() {
    // The strip starts where the pages end, 56 + 481 = 537; buttons at top + 5 and 26 high end at
    // 568, above the status bar's 572.
    const int top = kBannerHeight + kPagesHeight;
    Label22 = label(this, "Label22", hotkeyHint(), {6, top + 11});
    setColour(Label22, Qt::red);
    Button8 = button(this, "Button8", QStringLiteral("关于"), {420, top + 5, 75, 26});
    Button_HIde = button(this, "Button_HIde", QStringLiteral("最小化"), {500, top + 5, 75, 26});
    // Hidden: a command that other handlers click, listed in Wiring.h; its slot at x 340 sits left
    // of the two visible buttons.
    Button_CheckLogin = button(this, "Button_CheckLogin", QStringLiteral("登录窗口"), {340, top + 5, 75, 26});
    Button_CheckLogin->hide();

    // Placed by geometry across the bottom 23 pixels; the size grip is off because the window's
    // size is fixed.
    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);
    StatusBar1->setSizeGripEnabled(false);
    // Widths follow StatusPanel: 300 for the record count, 50 for the current row, 150 for the
    // clock, 500 of the 581 pixels. Panel 1's text must stay one toInt can read, or the row lookup
    // after a modify throws an Error.
    const int widths[3] = {300, 50, 150};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(StatusBar1);
        // Object names run StatusBar1Panel0 to StatusBar1Panel2 by index.
        panels_[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        panels_[i]->setFixedWidth(widths[i]);
        StatusBar1->addWidget(panels_[i]);
    }
}

void TForm1::buildAccountPage() {
    buildSearchBar();
    buildGridArea();
    buildEditor();
}

void TForm1::buildSearchBar() {
    // The account page stacks three full-width groups: the search bar 0–43, the grid 43–305 and
    // the editor 305–446, inside the 451-pixel page.
    GroupBox11 = group(TabSheet1, "GroupBox11", {}, {0, 0, kPageWidth, 43});
    ComboBoxSeachClass = named(new QComboBox(GroupBox11), "ComboBoxSeachClass");
    ComboBoxSeachClass->setGeometry(6, 11, 65, 22);
    // The search field is picked from these four texts; index 0 is chosen at start.
    ComboBoxSeachClass->addItems(
        {QStringLiteral("标题"), QStringLiteral("网址"), QStringLiteral("帐号"), QStringLiteral("备注")});
    ComboBoxSeachClass->setCurrentIndex(0);
    searchkeyword = edit(GroupBox11, "searchkeyword", {76, 11, 154, 22});
    // The prompt is real text, not a placeholder: text() returns it until the user overwrites it.
    searchkeyword->setText(QStringLiteral("请输入搜索关键词"));
    Button_Search = button(GroupBox11, "Button_Search", QStringLiteral("搜索"), {236, 10, 56, 25});
    Button_Refresh = button(GroupBox11, "Button_Refresh", QStringLiteral("刷新数据"), {296, 10, 70, 25});
    Button_GeiClass = button(GroupBox11, "Button_GeiClass", QStringLiteral("刷新分类"), {370, 10, 70, 25});
    // Record navigation: four 20-pixel buttons side by side from x 469 to 555.
    Button_First = button(GroupBox11, "Button_First", QStringLiteral("<|"), {469, 12, 20, 20});
    Button_Prior = button(GroupBox11, "Button_Prior", QStringLiteral("<"), {491, 12, 20, 20});
    Button_Next = button(GroupBox11, "Button_Next", QStringLiteral(">"), {513, 12, 20, 20});
    Button_Last = button(GroupBox11, "Button_Last", QStringLiteral("|>"), {535, 12, 20, 20});
}

void TForm1::buildGridArea() {
    GroupBox9 = group(TabSheet1, "GroupBox9", {}, {0, 43, kPageWidth, 262});
    ListBox_Class = named(new CategoryList(GroupBox9), "ListBox_Class");
    ListBox_Class->setGeometry(2, 2, 127, 258);
    // CustomContextMenu makes a right-click emit customContextMenuRequested instead of showing a
    // built-in menu; the menu comes from whatever slot is connected to that signal.
    ListBox_Class->setContextMenuPolicy(Qt::CustomContextMenu);
    // The splitter shares the grid's area and does nothing.
    Splitter1 = named(new QFrame(GroupBox9), "Splitter1");
    Splitter1->setGeometry(129, 2, kPageWidth - 131, 258);
    // The grid takes the same rectangle as the splitter frame and is made after it, so it lies on
    // top.
    DBGrid1 = named(new QTableView(GroupBox9), "DBGrid1");
    DBGrid1->setGeometry(129, 2, kPageWidth - 131, 258);
    // No cell editing and one whole row at a time: records change through the editor fields and
    // the add and modify buttons, not in the grid.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setFont(font());
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    // Made and hidden before the window is first shown, so it stays out of view while code can
    // still read and write it.
    Edit_MoveBy = edit(GroupBox9, "Edit_MoveBy", {0, 0, 40, 21});
    Edit_MoveBy->hide();
}

void TForm1::buildEditor() {
    // Fields sit at x 40, 164 wide, one every 26 pixels from y 8 to 112; each caption is placed 4
    // pixels below its field's top at x 8.
    GroupBox8 = group(TabSheet1, "GroupBox8", {}, {0, 305, kPageWidth, 141});
    const QColor green(0, 128, 0);

    // A plain QComboBox is not editable, so the category is always one of its items; editorFields
    // reads its currentText.
    Edit_FenLei = named(new QComboBox(GroupBox8), "Edit_FenLei");
    Edit_FenLei->setGeometry(40, 8, 164, 22);
    Label6 = caption(GroupBox8, "Label6", QStringLiteral("分类"), {8, 12}, Edit_FenLei);
    Edit_BiaoTi = edit(GroupBox8, "Edit_BiaoTi", {40, 34, 164, 22});
    Label1 = caption(GroupBox8, "Label1", QStringLiteral("标题"), {8, 38}, Edit_BiaoTi);
    Edit_WangZhi = edit(GroupBox8, "Edit_WangZhi", {40, 60, 164, 22});
    Label4 = caption(GroupBox8, "Label4", QStringLiteral("网址"), {8, 64}, Edit_WangZhi);
    Button10 = button(GroupBox8, "Button10", QStringLiteral("预览"), {208, 59, 42, 24});
    Button4 = button(GroupBox8, "Button4", QStringLiteral("复制"), {252, 59, 42, 24});
    Edit_ZhangHao = edit(GroupBox8, "Edit_ZhangHao", {40, 86, 164, 22});
    Label2 = caption(GroupBox8, "Label2", QStringLiteral("帐号"), {8, 90}, Edit_ZhangHao);
    ButtonCopyZhangHao = button(GroupBox8, "ButtonCopyZhangHao", QStringLiteral("复制"), {208, 85, 42, 24});
    Edit_MiMa = edit(GroupBox8, "Edit_MiMa", {40, 112, 164, 22});
    // Bullets instead of characters for as long as the echo mode stays Password.
    Edit_MiMa->setEchoMode(QLineEdit::Password);
    Label3 = caption(GroupBox8, "Label3", QStringLiteral("密码"), {8, 116}, Edit_MiMa);
    Button_Pass_ShowOrHide = button(GroupBox8, "Button_Pass_ShowOrHide", QStringLiteral("显示"), {208, 111, 42, 24});
    ButtonCopyEdit_MiMa = button(GroupBox8, "ButtonCopyEdit_MiMa", QStringLiteral("复制"), {252, 111, 42, 24});
    // The five field captions take the same dark green as the notes caption below.
    for (QLabel* fieldCaption : {Label6, Label1, Label4, Label2, Label3}) setColour(fieldCaption, green);

    Memo_BeiZhu = named(new QPlainTextEdit(GroupBox8), "Memo_BeiZhu");
    Memo_BeiZhu->setGeometry(300, 20, 187, 116);
    // With the scroll bar always shown, the text width stays the same when the notes grow past the
    // visible lines.
    Memo_BeiZhu->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label5 = caption(GroupBox8, "Label5", QStringLiteral("备注"), {300, 4}, Memo_BeiZhu);
    setColour(Label5, green);
    Button1 = button(GroupBox8, "Button1", QStringLiteral("添加"), {496, 14, 70, 30});
    Button2 = button(GroupBox8, "Button2", QStringLiteral("修改"), {496, 55, 70, 30});
    Button3 = button(GroupBox8, "Button3", QStringLiteral("删除"), {496, 96, 70, 30});

    // Hidden state holders and commands.
    Edit_BianHao = edit(GroupBox8, "Edit_BianHao", {0, 0, 40, 21});
    // Read-only keeps the user from typing while setText from code still works; editorFields
    // passes its text as the 编号 that modify writes to.
    Edit_BianHao->setReadOnly(true);
    Label7 = caption(GroupBox8, "Label7", QStringLiteral("编号"), {0, 0}, Edit_BianHao);
    Edit_MiMa_Temp = edit(GroupBox8, "Edit_MiMa_Temp", {0, 0, 40, 21});
    Button_ClearAllEdit = button(GroupBox8, "Button_ClearAllEdit", QStringLiteral("清空表单"), {0, 0, 75, 25});
    // Placed right of the category box, but hidden with the others below.
    Button_Edit_FenLei_add = button(GroupBox8, "Button_Edit_FenLei_add", QStringLiteral("+"), {206, 9, 20, 20});
    Button_Edit_FenLei_Del = button(GroupBox8, "Button_Edit_FenLei_Del", QStringLiteral("-"), {228, 9, 20, 20});
    // Hiding before the first show keeps these out of view unless a handler shows them; they still
    // exist for other handlers to read, write or click.
    for (QWidget* hidden : std::initializer_list<QWidget*>{Label7, Edit_BianHao, Edit_MiMa_Temp, Button_ClearAllEdit,
                                                           Button_Edit_FenLei_add, Button_Edit_FenLei_Del}) {
        hidden->hide();
    }
}

// In build order: password 0–175, common actions 175–231, then the hidden clear-all group and the
// typing mode group both starting at 231, and the safety notes 351–451.
void TForm1::buildSettingsPage() {
    buildPasswordGroup();

    GroupBox6 = group(TabSheet2, "GroupBox6", QStringLiteral("常用操作"), {0, 175, kPageWidth, 56});
    Button11 = button(GroupBox6, "Button11", QStringLiteral("压缩修复"), {16, 20, 75, 25});
    Label21 = label(GroupBox6, "Label21", QStringLiteral("压缩数据库"), {100, 26});
    CheckBox_JiaMi = named(new QCheckBox(QStringLiteral("用管理密码加密数据库文件"), GroupBox6), "CheckBox_JiaMi");
    CheckBox_JiaMi->setGeometry(240, 24, 220, 20);

    // Never made visible: clearing all records is not offered to the user.
    GroupBox5 = group(TabSheet2, "GroupBox5", QStringLiteral("特殊操作"), {0, 231, kPageWidth, 60});
    // Its children need no hide of their own: hiding GroupBox5 below hides them with it.
    Button9 = button(GroupBox5, "Button9", QStringLiteral("清空数据"), {16, 22, 75, 25});
    Label18 = label(GroupBox5, "Label18", QStringLiteral("该操作将清空数据库中所有数据,请慎用."), {100, 28});
    setColour(Label18, Qt::red);
    GroupBox5->hide();

    buildTypingModeGroup();
    buildSafetyGroup();
}

void TForm1::buildPasswordGroup() {
    GroupBox3 = group(TabSheet2, "GroupBox3", QStringLiteral("设置密码"), {0, 0, kPageWidth, 175});
    Edit_OldPass = edit(GroupBox3, "Edit_OldPass", {78, 35, 121, 21});
    Label13 = caption(GroupBox3, "Label13", QStringLiteral("原始密码"), {20, 39}, Edit_OldPass);
    // The two new-password fields are access::PasswordEntry, built by the same template as the
    // plain edits.
    Edit_Pass_A = edit<access::PasswordEntry>(GroupBox3, "Edit_Pass_A", {78, 67, 121, 21});
    Label8 = caption(GroupBox3, "Label8", QStringLiteral("请输入密码"), {8, 71}, Edit_Pass_A);
    Edit_Pass_B = edit<access::PasswordEntry>(GroupBox3, "Edit_Pass_B", {78, 94, 121, 21});
    Label9 = caption(GroupBox3, "Label9", QStringLiteral("确认密码"), {20, 103}, Edit_Pass_B);
    Button7 = button(GroupBox3, "Button7", QStringLiteral("确定"), {240, 35, 75, 25});
    Button_PassCleal = button(GroupBox3, "Button_PassCleal", QStringLiteral("重置"), {242, 67, 75, 25});
    Button5 = button(GroupBox3, "Button5", QStringLiteral("防偷窥"), {240, 98, 75, 25});
    Label17 =
        label(GroupBox3, "Label17", QStringLiteral("密码可以是全数字/全字母/数字+字母组合(不推荐使用汉字)"), {16, 148});
    // Tab moves from the old password through the new one to its confirmation.
    setTabOrder(Edit_OldPass, Edit_Pass_A);
    setTabOrder(Edit_Pass_A, Edit_Pass_B);
}

void TForm1::buildTypingModeGroup() {
    // Fills the height that the hidden group leaves free.
    GroupBox1 = group(TabSheet2, "GroupBox1", QStringLiteral("帐号密码自动输入方式"), {0, 231, kPageWidth, 120});
    // Both radio buttons have GroupBox1 as parent, so Qt makes them exclusive; paste is checked at
    // build, and autoFillTargetsOf reads which one is checked at each fill.
    RadioButton_IntoPass1 =
        named(new QRadioButton(QStringLiteral("帐号密码粘贴式"), GroupBox1), "RadioButton_IntoPass1");
    RadioButton_IntoPass1->setGeometry(16, 28, 130, 20);
    RadioButton_IntoPass1->setChecked(true);
    RadioButton_IntoPass2 =
        named(new QRadioButton(QStringLiteral("帐号密码非粘贴式"), GroupBox1), "RadioButton_IntoPass2");
    RadioButton_IntoPass2->setGeometry(160, 28, 140, 20);
    Button6 = button(GroupBox1, "Button6", QStringLiteral("保存配置"), {320, 25, 75, 25});
    // The hint's text is fixed when the page is built.
    Label16 = label(GroupBox1, "Label16", typingModeHint(), {16, 70});
}

void TForm1::buildSafetyGroup() {
    // Pinned to the page bottom: 451 − 100 = 351, directly under the typing mode group's 231 +
    // 120.
    GroupBox4 = group(TabSheet2, "GroupBox4", QStringLiteral("安全说明"), {0, kPageHeight - 100, kPageWidth, 100});
    Label19 = label(GroupBox4, "Label19", QStringLiteral("1.程序退出时会自动清空系统剪切板."), {16, 22});
    Label20 = label(GroupBox4, "Label20", QStringLiteral("2.当复制帐号或密码后1分钟程序会自动清空剪切板."), {16, 46});
    Label28 = label(GroupBox4, "Label28", QStringLiteral("3.如果暂时离开电脑请进入托盘状态或退出Tessavo."), {16, 70});
}

void TForm1::buildAboutPage() {
    GroupBox2 = group(TabSheet3, "GroupBox2", {}, {0, 0, kPageWidth, kPageHeight});
    // The font is raised to 16 pixels after label() sized the label, so adjustSize runs again to
    // fit the bigger text; the pointing hand cursor marks it as something to click.
    Label12 = label(GroupBox2, "Label12", makerAddress(), {16, 18});
    QFont bigger = Label12->font();
    bigger.setPixelSize(16);
    Label12->setFont(bigger);
    Label12->adjustSize();
    Label12->setCursor(Qt::PointingHandCursor);
    // A hidden, read-only holder of versionText() that other code reads, as Wiring.h lists.
    EditVer = edit(GroupBox2, "EditVer", {0, 0, 100, 21});
    EditVer->setText(versionText());
    EditVer->setReadOnly(true);
    EditVer->hide();
    Memo1 = named(new QPlainTextEdit(GroupBox2), "Memo1");
    Memo1->setGeometry(16, 50, kPageWidth - 32, 330);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setPlainText(
        QStringLiteral("1.85更新说明:\n"
                       "1.Win10操作系统重新编译\n"
                       "\n"
                       "特别说明:\n"
                       "1.该程序不能直接覆盖升级旧版的Tessavo，不同版本加密算法不同。\n"
                       "2.注意事项：程序不支持（中文、全角等非ASCII码字符的密码）自动输入."));
    // A 2-pixel sunken horizontal line at y 392, twelve pixels below the memo's bottom at 50 + 330
    // = 380.
    Bevel1 = named(new QFrame(GroupBox2), "Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(16, 392, kPageWidth - 32, 2);
}

}  // namespace tessavo::app
