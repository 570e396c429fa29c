/*
 * Test helpers that read and drive the main window of the program under test: its grid, its
 * category list and its pick list are read through their item models, and the user's gestures are
 * real mouse clicks and wheel events sent to their viewports. Records go into the store through
 * the program's own connection, either before the login or, in chooseRecord, behind its back
 * followed by a refresh. chooseRecord finds the new row by its stored number in column 0 and then
 * clicks it.
 */
#include "tests/support/AccountPage.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include "app/Unit1.h"
#include "platform/desktop/Guard.h"
#include "store/Connection.h"

namespace tessavo::test {

store::Connection& AccountPage::connection() { return *main().ADOConnection1; }

void AccountPage::logInWith(const std::vector<PlainRecord>& records) {
    // storeRecords returns the stored records' numbers, which are kept for the tests; the records
    // are stored before logIn so that the login's loading lists them.
    numbers = storeRecords(connection(), records);
    logIn();
}

int AccountPage::gridRows() { return main().DBGrid1->model()->rowCount(); }

QString AccountPage::gridText(int row, int column) {
    const QAbstractItemModel* model = main().DBGrid1->model();
    return model->data(model->index(row, column)).toString();
}

QStringList AccountPage::gridColumn(int column) {
    QStringList texts;
    // gridRows is asked again on every pass, so the loop follows the model's row count as it
    // stands.
    for (int row = 0; row < gridRows(); ++row) texts.append(gridText(row, column));
    return texts;
}

// Without a current index this is -1, since an invalid QModelIndex has row -1.
int AccountPage::gridCurrentRow() { return main().DBGrid1->currentIndex().row(); }

QStringList AccountPage::listedCategories() {
    QStringList names;
    for (int row = 0; row < main().ListBox_Class->count(); ++row) names.append(main().ListBox_Class->item(row)->text());
    return names;
}

QStringList AccountPage::pickListCategories() {
    QStringList names;
    for (int index = 0; index < main().Edit_FenLei->count(); ++index) names.append(main().Edit_FenLei->itemText(index));
    return names;
}

void AccountPage::clickRow(int row) {
    QTableView* grid = main().DBGrid1;
    const QModelIndex cell = grid->model()->index(row, 0);
    // A cell outside the viewport has a visual rectangle outside it too, so the grid is scrolled
    // first or the click would miss the row.
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

void AccountPage::chooseRecord(const QString& account, const QString& password) {
    PlainRecord record;
    record.分类 = QStringLiteral("常用");
    record.标题 = QStringLiteral("chosen");
    record.帐号 = account;
    record.密码 = password;
    const std::vector<qint64> stored = storeRecords(connection(), {record});
    platform::trigger(main().Button_Refresh);
    // Column 0 shows the stored number as text, so record 7 is looked for as "7"; indexOf gives -1
    // when no row shows it.
    const int row = static_cast<int>(gridColumn(0).indexOf(QString::number(stored.front())));
    ASSERT_GE(row, 0) << "the stored record is not listed";
    clickRow(row);
}

void AccountPage::clickCategory(const QString& name) {
    QListWidget* list = main().ListBox_Class;
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    // Exactly one match is required so the click has a single target; the ASSERT returns from this
    // helper only and marks the test failed.
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->scrollToItem(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

void AccountPage::turnWheel(int delta) { turnWheelOver(main().DBGrid1->viewport(), QPoint(0, delta)); }

void AccountPage::turnWheelOver(QWidget* part, QPoint angleDelta) {
    const QPointF at = part->rect().center();
    // The pixel delta is left null so only the angle delta counts; one notch of a common mouse
    // wheel is 120.
    QWheelEvent event(at, part->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    // sendEvent delivers the event synchronously, so its effect is visible when turnWheelOver
    // returns.
    QApplication::sendEvent(part, &event);
}

}  // namespace tessavo::test
