/*
 * Builds, by joining text, every SQL statement the program sends to the account database. Text
 * values pass through quoted(), record numbers through recordNumber() and the search column
 * through dataColumn(), each before it is joined into the statement. Both checks throw Error, so
 * no statement text is returned for a refused number or column.
 */
#include "store/Statements.h"

#include <algorithm>

#include "platform/base/Error.h"

namespace tessavo::store::sql {

namespace {

// A value between single quotes.
QString quoted(const QString& value) { return u'\'' + quotedText(value) + u'\''; }

// Only the ASCII digits 0 to 9 pass. Empty text fails, so "编号=" never ends a statement with
// nothing after it. "12a" fails at 'a', and full-width digits fail too.
bool isDecimalDigits(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The search column stands in the statement as it is, so only a column of data is taken.
QString dataColumn(const QString& column) {
    // The list is built once, on the first call. contains() compares exactly, so a name with a
    // blank or any other extra character is refused.
    static const QStringList columns = {QStringLiteral("编号"), QStringLiteral("分类"), QStringLiteral("网址"),
                                        QStringLiteral("标题"), QStringLiteral("帐号"), QStringLiteral("密码"),
                                        QStringLiteral("备注"), QStringLiteral("统计")};
    if (!columns.contains(column)) throw Error(QStringLiteral("\"%1\" is not a column of table data.").arg(column));
    return column;
}

}  // namespace

QString quotedText(const QString& value) {
    // The local copy is the one changed, so the caller's value stays as it was. For example,
    // O'Brien becomes O''Brien.
    QString doubled = value;
    return doubled.replace(u'\'', QStringLiteral("''"));
}

QString recordNumber(const QString& number) {
    // Digits pass unchanged, leading zeros included: "007" stays "007".
    if (!isDecimalDigits(number)) throw Error(QStringLiteral("\"%1\" is not a record number.").arg(number));
    return number;
}

QString browseByUse() {
    return QStringLiteral("Select 编号,分类,网址,标题,帐号,密码,备注 from data  order by 统计 desc");
}

QString browseByUseReading() {
    // 统计 comes last so that the descending fetch can take it as the order key and leave it out of
    // the kept columns.
    return QStringLiteral("Select 编号,分类,网址,标题,帐号,密码,备注,统计 from data order by 编号");
}

QString browseByUseLaterZeroRow() {
    // The extra column is 1 only when both 编号 and 统计 are stored as integers, 统计 is 0, and no other
    // row has an 编号 at or above this one. rowid<>data.rowid keeps the row from counting against
    // itself. For example, 编号 5 with 统计 0, where the highest other 编号 is 4, gives 1.
    return QStringLiteral(
        "Select 编号,分类,网址,标题,帐号,密码,备注,"
        "typeof(编号)='integer' and typeof(统计)='integer' and 统计=0 and "
        "not exists (select 1 from data as later where later.编号>=data.编号 and later.rowid<>data.rowid) "
        "from data where rowid = ?1");
}

QString searchRecords(const QString& column, const QString& keyword) {
    // Only the keyword is quoted, and % on both sides finds it anywhere in the field. For example,
    // a'b gives like '%a''b%'.
    return QStringLiteral("Select  编号,分类,网址,标题,帐号,密码,备注  from data where ") + dataColumn(column) +
           QStringLiteral(" like '%") + quotedText(keyword) + QStringLiteral("%' ");
}

QString browseAllColumns() { return QStringLiteral("Select * from data"); }

QString browseCategory(const QString& category) {
    return QStringLiteral("Select  编号,分类,网址,标题,帐号,密码,备注  from data where 分类=") + quoted(category) +
           QStringLiteral("   order by 统计 desc");
}

QString browseUnsorted() { return QStringLiteral("Select  编号,分类,网址,标题,帐号,密码,备注  from data"); }

QString raiseUseCount(const QString& number) {
    return QStringLiteral("update data  set 统计=统计+1 where  编号=") + recordNumber(number);
}

QString setUseCount(const QString& number, qint64 count) {
    return QStringLiteral("update data  set 统计=") + QString::number(count) + QStringLiteral(" where  编号=") +
           recordNumber(number);
}

QString insertRecord(const AccountRecord& record) {
    // The values follow the order of the column list, where 标题 comes before 网址, unlike in
    // modifyRecord.
    return QStringLiteral("Insert into data (分类,标题,网址,帐号,密码,备注) values (") + quoted(record.分类) + u',' +
           quoted(record.标题) + u',' + quoted(record.网址) + u',' + quoted(record.帐号) + u',' + quoted(record.密码) +
           u',' + quoted(record.备注) + u')';
}

QStringList modifyRecord(const AccountRecord& record, const QString& number) {
    // Every piece but the last ends with a blank, so the pieces put end to end read as one
    // statement.
    return {
        QStringLiteral("update data  set 分类=") + quoted(record.分类) + u' ',
        QStringLiteral(", 网址=") + quoted(record.网址) + u' ',
        QStringLiteral(", 标题=") + quoted(record.标题) + u' ',
        QStringLiteral(", 帐号=") + quoted(record.帐号) + u' ',
        QStringLiteral(", 密码=") + quoted(record.密码) + u' ',
        QStringLiteral(", 备注=") + quoted(record.备注) + u' ',
        QStringLiteral("where  编号=") + recordNumber(number),
    };
}

QString insertCategoryPlaceholder(const QString& name, const QString& passwordCipher) {
    // Only the name and the cipher come from the caller. 标题, 网址 and 帐号 get fixed texts, and 备注 is
    // left out of the list.
    return QStringLiteral("Insert into data (分类,标题,网址,帐号,密码) values (") + quoted(name) +
           QStringLiteral(",'标题','http://','账号',") + quoted(passwordCipher) + u')';
}

QStringList renameCategory(const QString& newName, const QString& oldName) {
    return {
        QStringLiteral("update data  set 分类=") + quoted(newName) + u' ',
        QStringLiteral("where  分类=") + quoted(oldName) + u' ',
    };
}

QString deleteCategory(const QString& name) {
    return QStringLiteral("delete from data where 分类=") + quoted(name) + u' ';
}

QString deleteAllRecords() { return QStringLiteral("delete from data"); }

QString browseAfterClear() { return QStringLiteral("select * from data"); }

QString readManagementPassword() { return QStringLiteral("Select 密码 from Pass"); }

QString writeManagementPassword(const QString& cipher) {
    return QStringLiteral("update Pass  set 密码=") + quoted(cipher) + u' ';
}

}  // namespace tessavo::store::sql
