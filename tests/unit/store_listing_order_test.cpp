// The listing by use puts its rows in order in the program, not in the engine: the order must be
// the one the engine's own sort of the same statement gives, for every kind of use count a file
// may hold, with rows of equal counts in the order the user sees them, and read without a sort.
#include <gtest/gtest.h>

#include <QStringList>
#include <vector>

#include "store/Browse.h"
#include "store/Connection.h"
#include "store/Query.h"
#include "store/SqlCipherFile.h"
#include "store/Statements.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempAppDir.h"

namespace tessavo::store {
namespace {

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
    const std::vector<QStringList> cases = {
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
    };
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
