#include "store/Browse.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "store/EngineOrder.h"
#include "store/Query.h"
#include "store/ResultSet.h"
#include "store/SqlCipherFile.h"
#include "store/Statements.h"

namespace tessavo::store {

namespace {

// Puts a record just added into the listing by use read before it. Rows keep their order when
// one more joins them, so only the new one's place is sought: where the engine's order of the
// use counts, read alone in the table's order, puts it.
bool placeInListingByUse(ResultSet& rows, SqlCipherFile& database, std::int64_t rowId) {
    SqlStatement keys = database.prepare(sql::browseByUseKeys());
    EngineOrderKeys order;
    std::optional<std::uint32_t> added;
    std::uint32_t read = 0;
    for (; keys.step(); ++read) {
        if (keys.int64(0) == rowId) added = read;
        order.add(keys.handle(), 1);
    }
    // Anything but exactly one row more than the listing means it is not the table's any more.
    if (!added || read != static_cast<std::uint32_t>(rows.rowCount()) + 1) return false;
    const std::vector<std::uint32_t> descending = order.descendingOrder();
    const auto place = std::find(descending.begin(), descending.end(), *added) - descending.begin();
    SqlStatement row = database.prepare(sql::browseByUseRow());
    row.bindInt64(1, rowId);
    return rows.insertRow(row, static_cast<int>(place));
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
