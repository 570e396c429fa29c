// The listing by use puts its rows in order in the program, not in the engine: the order must be
// the one the engine's own sort of the same statement gives, for every kind of use count a file
// may hold, with rows of equal counts in the order the user sees them, and read without a sort.
// A record added while the listing is open joins its rows in that same place, without a read of
// every row, and only when the record is the only change since they were read.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "store/AccountRecord.h"
#include "store/Browse.h"
#include "store/Connection.h"
#include "store/Query.h"
#include "store/SqlCipherFile.h"
#include "store/Statements.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/StatementLog.h"
#include "tests/support/TempAppDir.h"

namespace tessavo::store {
namespace {

// Use counts of every kind a file may hold, one record each, in the order they are stored.
std::vector<QStringList> useCountCases() {
    return {
        {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")},
        // Texts of digits become numbers in the column; others stay texts and come above numbers.
        {QStringLiteral("'12'"), QStringLiteral("'abc'"), QStringLiteral("9"), QStringLiteral("'Abc'"),
         QStringLiteral("'ab'")},
        // No value comes last; blobs come above texts, by their bytes.
        {QStringLiteral("NULL"), QStringLiteral("x'00ff'"), QStringLiteral("0"), QStringLiteral("x'00'"),
         QStringLiteral("'z'"), QStringLiteral("NULL")},
        // Reals and integers by value, the extremes of both included.
        {QStringLiteral("2.5"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("-1e300"),
         QStringLiteral("9223372036854775807"), QStringLiteral("-9223372036854775808"), QStringLiteral("1e300"),
         QStringLiteral("-0.5")},
        // Equal values of every kind, spread among others.
        {QStringLiteral("5"), QStringLiteral("'x'"), QStringLiteral("5.0"), QStringLiteral("NULL"),
         QStringLiteral("'x'"), QStringLiteral("5"), QStringLiteral("NULL"), QStringLiteral("x'01'"),
         QStringLiteral("x'01'")},
        // Counts below the default of a new record only, and none at all.
        {QStringLiteral("NULL"), QStringLiteral("-1"), QStringLiteral("NULL")},
        {},
    };
}

AccountRecord newRecord(int serial) {
    AccountRecord record;
    record.分类 = QStringLiteral("游戏");
    record.标题 = QStringLiteral("新的 %1").arg(serial);
    record.网址 = QStringLiteral("http://new/%1").arg(serial);
    record.帐号 = QStringLiteral("player'%1").arg(serial);
    record.密码 = QStringLiteral("0123456789ABCDEF");
    record.备注 = QString();
    return record;
}

class ListingOrderTest : public testing::Test {
protected:
    ListingOrderTest() : connection_(app_.connectionString()), query_(connection_) {}

    // One record per value, in this order; each value is an SQL literal stored as the use count
    // (another tool may have written any value there).
    void storeUseCounts(const QStringList& literals) {
        for (const QString& literal : literals)
            connection_.database().execute(
                QStringLiteral("Insert into data (分类,标题,网址,帐号,密码,备注,统计) values "
                               "('网站','t','u','a','p','n',%1)")
                    .arg(literal));
    }

    QStringList numbersOfOpenResult() {
        QStringList numbers;
        for (query_.first(); !query_.eof(); query_.next()) numbers.append(query_.field(0));
        query_.close();
        return numbers;
    }

    // Every field of every row of a query's open result, a row to a line; the result stays open.
    static QStringList rowsOf(Query& query) {
        QStringList rows;
        for (query.first(); !query.eof(); query.next()) {
            QStringList fields;
            for (int field = 0; field < query.fieldCount(); ++field) fields.append(query.field(field));
            rows.append(fields.join(u'|'));
        }
        return rows;
    }

    // The listing by use sorted by the engine itself, through a query object of its own: the
    // listing open on query_ stays as it is.
    QStringList rowsSortedByTheEngine() {
        Query engine(connection_);
        engine.setSql(sql::browseByUse());
        engine.open();
        return rowsOf(engine);
    }

    // Adds a record with the listing by use open, as the editor does, and opens the listing
    // again; true when that read every row.
    bool addToListing(
        int serial, const std::function<void()>& afterAdd = [] {}) {
        test::StatementLog log(connection_.database());
        executeInsert(query_, sql::insertRecord(newRecord(serial)));
        EXPECT_FALSE(query_.isOpen()) << "the grid empties at the insert as at any change";
        afterAdd();
        openBrowse(query_, sql::browseByUse());
        EXPECT_EQ(query_.recNo(), 1);
        return log.count(sql::browseByUseReading()) > 0;
    }

    // The record numbers in the order the listing by use shows them.
    QStringList listedNumbers() {
        openBrowse(query_, sql::browseByUse());
        return numbersOfOpenResult();
    }

    // The same statement sorted by the engine itself.
    QStringList numbersSortedByTheEngine() {
        query_.setSql(sql::browseByUse());
        query_.open();
        return numbersOfOpenResult();
    }

    QStringList queryPlan(const QString& statement) {
        query_.setSql(QStringLiteral("EXPLAIN QUERY PLAN ") + statement);
        query_.open();
        QStringList details;
        for (query_.first(); !query_.eof(); query_.next()) details.append(query_.field(3));
        query_.close();
        return details;
    }

    test::TempAppDir app_;
    Connection connection_;
    Query query_;
};

TEST_F(ListingOrderTest, EveryKindOfUseCountComesInTheOrderOfTheEnginesOwnSort) {
    const std::vector<QStringList> cases = useCountCases();
    for (const QStringList& counts : cases) {
        SCOPED_TRACE(counts.join(u' ').toStdString());
        connection_.database().execute(QStringLiteral("DELETE FROM data"));
        storeUseCounts(counts);
        const QStringList listed = listedNumbers();
        EXPECT_EQ(listed.size(), counts.size());
        EXPECT_EQ(listed, numbersSortedByTheEngine());
    }
}

TEST_F(ListingOrderTest, RowsOfEqualUseKeepTheOrderInWhichTheyWereAdded) {
    storeUseCounts({QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("2"), QStringLiteral("0"),
                    QStringLiteral("5"), QStringLiteral("2")});
    EXPECT_EQ(listedNumbers(), QStringList({QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("1"),
                                            QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("4")}));
    // A click that brings a row level with others puts it among them by its number, not last.
    connection_.database().execute(sql::raiseUseCount(QStringLiteral("4")));
    connection_.database().execute(sql::raiseUseCount(QStringLiteral("4")));
    EXPECT_EQ(listedNumbers(), QStringList({QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("1"),
                                            QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("6")}));
    connection_.database().execute(sql::raiseUseCount(QStringLiteral("6")));
    connection_.database().execute(sql::raiseUseCount(QStringLiteral("6")));
    connection_.database().execute(sql::raiseUseCount(QStringLiteral("6")));
    EXPECT_EQ(listedNumbers(), QStringList({QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("6"),
                                            QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(listedNumbers(), numbersSortedByTheEngine());
}

TEST_F(ListingOrderTest, ARecordAddedToTheOpenListingJoinsItWhereTheEnginesSortPutsIt) {
    int serial = 0;
    for (const QStringList& counts : useCountCases()) {
        SCOPED_TRACE(counts.join(u' ').toStdString());
        connection_.database().execute(QStringLiteral("DELETE FROM data"));
        storeUseCounts(counts);
        openBrowse(query_, sql::browseByUse());
        // Each add after the one before: the listing is never read whole again.
        for (int added = 1; added <= 3; ++added) {
            EXPECT_FALSE(addToListing(++serial)) << "only the new record is read";
            const QStringList listed = rowsOf(query_);
            EXPECT_EQ(listed.size(), counts.size() + added);
            EXPECT_EQ(listed, rowsSortedByTheEngine());
        }
    }
}

TEST_F(ListingOrderTest, AnAddedRecordJoinsTheRowsReadBeforeOnlyWhenItIsTheOnlyChange) {
    struct Case {
        const char* what;
        std::function<void()> beforeAdd;
        std::function<void()> afterAdd;
        bool placed;
    };
    // The use count of the first record stored, raised as a click on its row raises it.
    const auto raiseFirst = [this] {
        SqlStatement first = connection_.database().prepare(QStringLiteral("Select min(编号) from data"));
        first.step();
        return sql::raiseUseCount(first.text(0));
    };
    const std::vector<Case> cases = {
        {"nothing else", [] {}, [] {}, true},
        {"a use count raised through another query object before the add",
         [this, &raiseFirst] {
             Query other(connection_);
             EXPECT_EQ(executeChange(other, QStringList{raiseFirst()}), 1);
         },
         [] {}, false},
        {"a use count raised on the connection itself after the add", [] {},
         [this, &raiseFirst] { connection_.database().execute(raiseFirst()); }, false},
        {"a record added by another connection after the add", [] {},
         [this] {
             SqlCipherFile other = app_.openDatabase();
             other.execute(sql::insertRecord(newRecord(99)));
         },
         false},
        {"the listing of one category open at the add",
         [this] { openBrowse(query_, sql::browseCategory(QStringLiteral("网站"))); }, [] {}, false},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        connection_.database().execute(QStringLiteral("DELETE FROM data"));
        storeUseCounts({QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1")});
        openBrowse(query_, sql::browseByUse());
        c.beforeAdd();
        EXPECT_EQ(addToListing(++serial, c.afterAdd), !c.placed);
        const QStringList listed = rowsOf(query_);
        EXPECT_EQ(listed, rowsSortedByTheEngine());
    }
}

TEST_F(ListingOrderTest, AnInsertTheEngineRefusesLeavesNoRowsToJoin) {
    storeUseCounts({QStringLiteral("1"), QStringLiteral("0")});
    openBrowse(query_, sql::browseByUse());
    EXPECT_THROW(executeInsert(query_, QStringLiteral("Insert into nosuch (a) values (1)")), std::exception);
    EXPECT_FALSE(query_.isOpen());
    connection_.database().execute(sql::insertRecord(newRecord(1)));
    openBrowse(query_, sql::browseByUse());
    const QStringList listed = rowsOf(query_);
    EXPECT_EQ(listed, rowsSortedByTheEngine());
}

TEST_F(ListingOrderTest, ARecordNotAddedAsTheProgramAddsItIsPlacedByAReadOfEveryRecord) {
    const QString columns = QStringLiteral(
        "编号 INTEGER PRIMARY KEY AUTOINCREMENT, 分类 TEXT, 网址 TEXT, 标题 TEXT, 帐号 TEXT, 密码 TEXT, 备注 TEXT, ");
    const std::vector<std::pair<const char*, QString>> files = {
        {"a file whose use counts start at 5",
         QStringLiteral("CREATE TABLE data (") + columns + QStringLiteral("统计 INTEGER DEFAULT 5);")},
        {"a file whose insert raises the first record's count",
         QStringLiteral("CREATE TABLE data (") + columns +
             QStringLiteral("统计 INTEGER DEFAULT 0);"
                            "CREATE TRIGGER raise AFTER INSERT ON data BEGIN "
                            "UPDATE data SET 统计=统计+9 WHERE 编号=(SELECT min(编号) FROM data); END;")},
    };
    int serial = 0;
    for (const auto& [what, schema] : files) {
        SCOPED_TRACE(what);
        connection_.database().execute(QStringLiteral("DROP TABLE data;") + schema);
        storeUseCounts({QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("0"), QStringLiteral("5")});
        openBrowse(query_, sql::browseByUse());
        EXPECT_TRUE(addToListing(++serial));
        const QStringList listed = rowsOf(query_);
        EXPECT_EQ(listed.size(), 5);
        EXPECT_EQ(listed, rowsSortedByTheEngine());
    }
}

TEST_F(ListingOrderTest, TheListingIsReadWithoutASortWhereTheStatementItselfWouldSort) {
    const auto sorts = [](const QStringList& plan) {
        return plan.filter(QStringLiteral("TEMP B-TREE"), Qt::CaseInsensitive).size() > 0;
    };
    EXPECT_TRUE(sorts(queryPlan(sql::browseByUse()))) << queryPlan(sql::browseByUse()).join(u'\n').toStdString();
    EXPECT_FALSE(sorts(queryPlan(sql::browseByUseReading())))
        << queryPlan(sql::browseByUseReading()).join(u'\n').toStdString();
}

}  // namespace
}  // namespace tessavo::store
