#include "store/Browse.h"

#include <cstdint>

#include "store/Query.h"
#include "store/ResultSet.h"
#include "store/SqlCipherFile.h"
#include "store/Statements.h"

namespace tessavo::store {

namespace {

// Puts a record just added into the listing by use read before it. Rows keep their order when
// one more joins them; a record the program adds is read after every other one and starts with
// the use count 0, so its place is known from when the listing was read. A record that is not
// so (another default, numbers not given by the engine) is not placed here.
bool placeInListingByUse(ResultSet& rows, SqlCipherFile& database, std::int64_t rowId) {
    SqlStatement row = database.prepare(sql::browseByUseLaterZeroRow());
    row.bindInt64(1, rowId);
    return row.step() && row.int64(rows.columnCount()) == 1 && rows.insertLaterZeroKeyRow(row);
}

}  // namespace

void openBrowse(Query& query, const QString& statement) {
    const bool byUse = statement == sql::browseByUse();
    if (query.reopenKeptRows({statement}, byUse ? Query::PlaceInsertedRow(placeInListingByUse) : nullptr)) return;
    query.close();
    query.clearSql();
    query.addSql(statement);
    // The listing by use holds every record: its order is put in here, sparing the engine a
    // sort whose memory each refresh would take from the system and give back page by page.
    if (byUse)
        query.openInDescendingOrderOfLastColumn(sql::browseByUseReading());
    else
        query.open();
}

int executeChange(Query& query, const QStringList& lines) {
    query.clearSql();
    for (const QString& line : lines) query.addSql(line);
    return query.execute();
}

int executeInsert(Query& query, const QString& insert) { return query.insertKeepingRows({insert}); }

QString allRecordsCountText(int count) { return QStringLiteral("共%1条信息").arg(count); }

QString categoryCountText(const QString& category, int count) {
    return category + QStringLiteral("分类下共有") + QString::number(count) + QStringLiteral("条");
}

QString searchCountText(const QString& keyword, int count) {
    return QStringLiteral("关于") + keyword + QStringLiteral("的信息,共搜索到") + QString::number(count) +
           QStringLiteral("条");
}

}  // namespace tessavo::store
