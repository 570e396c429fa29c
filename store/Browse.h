#pragma once

#include <QString>
#include <QStringList>

namespace tessavo::store {

class Query;

// How the account page runs its statements on a query object.

// A browse statement: close the query, clear its text, add the statement, open the result.
// Rows the query has just kept of this very statement serve when nothing changed since, and the
// listing by use kept before an insert when that insert's record is the only change.
void openBrowse(Query& query, const QString& statement);
// A change statement: clear the text, add the lines, execute them as one statement.
// Returns the number of rows changed.
int executeChange(Query& query, const QStringList& lines);
// An insert statement, run as executeChange() runs it; the rows the query showed are kept aside,
// so that the listing by use opened right after shows the new record among them without reading
// every record again. Returns the number of rows added.
int executeInsert(Query& query, const QString& insert);

// The count texts of status panel 0 after a load.
// "共" count "条信息"
QString allRecordsCountText(int count);
// category "分类下共有" count "条"
QString categoryCountText(const QString& category, int count);
// "关于" keyword "的信息,共搜索到" count "条"
QString searchCountText(const QString& keyword, int count);

}  // namespace tessavo::store
