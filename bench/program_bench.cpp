// The account page's figures: the real windows and handlers (ProgramSession), each beside the
// raw SQLCipher statement the handler sends, over a copy of the same generated file.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "bench/BenchData.h"
#include "bench/ProgramSession.h"
#include "bench/RawDatabase.h"
#include "cipher/Unit_Orvel_DESCrypt.h"
#include "platform/desktop/Guard.h"
#include "store/Query.h"
#include "store/RecordFields.h"
#include "store/Statements.h"

namespace tessavo::bench {
namespace {

using Clock = std::chrono::steady_clock;
using store::AccountRecord;

// The processor time of this thread, which the program's handlers all run on.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

const Dataset& datasetOf(const benchmark::State& state) { return datasetWith(static_cast<int>(state.range(0))); }

// The page faults this thread has taken that needed no read from disk: memory the process asked
// the system for again, page by page.
double threadMinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_minflt);
}

// The elapsed and processor time of one run of `work`, with the page faults it took.
struct Cost {
    double seconds = 0;
    double cpuSeconds = 0;
    double faults = 0;
};

// What one run took beyond another.
Cost operator-(const Cost& run, const Cost& other) {
    return Cost{run.seconds - other.seconds, run.cpuSeconds - other.cpuSeconds, run.faults - other.faults};
}

Cost costOf(const std::function<void()>& work) {
    const double faultsStart = threadMinorFaults();
    const double cpuStart = threadCpuSeconds();
    const auto start = Clock::now();
    work();
    return Cost{std::chrono::duration<double>(Clock::now() - start).count(), threadCpuSeconds() - cpuStart,
                threadMinorFaults() - faultsStart};
}

double median(std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 == 1) return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / 2;
}

store::RecordFields newRecord(int serial) {
    store::RecordFields fields;
    fields.分类 = QStringLiteral("分类0001");
    fields.网址 = QStringLiteral("https://new%1.example.com/").arg(serial);
    fields.标题 = QStringLiteral("新网站 %1").arg(serial);
    fields.帐号 = QStringLiteral("newuser%1@example.com").arg(serial);
    fields.密码 = QStringLiteral("Pa55word-%1").arg(serial);
    fields.备注 = QStringLiteral("备注 %1").arg(serial);
    return fields;
}

// A change statement of the editor made from a new record each time, then run. The program's
// change always follows a read of the whole table (the grid's last refresh), which leaves the
// engine's page cache and the processor's caches holding the end of that read, not the pages the
// change writes; the raw change meets the same state: the listing by use is read, untimed, before
// each. Back to back, each change would find the pages of the one before and take half the time.
class RawEditorChange {
public:
    using StatementOf = std::function<QString(const AccountRecord&)>;

    // `firstSerial` keeps its records apart from any other adder's over the same file.
    RawEditorChange(RawDatabase& database, StatementOf statementOf, int firstSerial = 0)
        : database_(database), statementOf_(std::move(statementOf)), serial_(firstSerial) {}

    void prepare() {
        database_.selectAll(listing_);
        statement_ = statementOf_(store::recordToStore(newRecord(++serial_)));
    }
    void run() { database_.execute(statement_); }

private:
    RawDatabase& database_;
    StatementOf statementOf_;
    const QString listing_ = store::sql::browseByUse();
    int serial_;
    QString statement_;
};

// What a figure is held to, measured in each of its iterations: the raw statement it sends
// (`statement`, timed after an untimed `prepareStatement`) and, for a change, the refresh it ends
// in (`refresh`, timed after `prepareRefresh`).
struct HeldTo {
    std::function<void()> prepareStatement;
    std::function<void()> statement;
    std::function<void()> refresh = {};
    std::function<void()> prepareRefresh = {};
};

// The per-iteration figures of a figure held to others, kept for their medians.
class Iterations {
public:
    void add(const std::string& name, double value) { values_[name].push_back(value); }
    // Into "<name>_ms" and "<name>_cpu_ms".
    void addTimes(const std::string& name, const Cost& cost) {
        add(name + "_ms", cost.seconds * 1e3);
        add(name + "_cpu_ms", cost.cpuSeconds * 1e3);
    }
    void report(benchmark::State& state) const {
        for (const auto& [name, values] : values_) state.counters[name] = median(values);
    }

private:
    std::map<std::string, std::vector<double>> values_;
};

// Runs `prepare` untimed and `act` timed in every iteration; an exception ends the benchmark
// with its text in the table. Beside the elapsed time, the processor time of `act` goes into
// the counter "cpu_ms" (on a busy machine it tells the work done from the waiting) and its page
// faults into "faults".
//
// A figure `heldTo` others is measured together with them, in the same session and at the same
// moments; the counters hold medians over the iterations. After each iteration the raw statement
// is timed: "statement_ms" and "statement_cpu_ms"; for a figure without a refresh, what `act`
// took over it, "ratio" and "cpu_ratio". A change's refresh is timed from the same screen (`prepare`, then the refresh)
// right before and right after each iteration: the mean of the two goes into "paired_ms" and
// "paired_cpu_ms", what `act` took beyond that mean into "excess_ms" and "excess_cpu_ms", and
// beyond it and the raw statement together into "beyond_ms" and "beyond_cpu_ms". Two figures of
// separate sessions differ by several milliseconds from one session to the next, and this
// machine runs a third slower or faster for minutes at a time, more than the differences looked
// for; figures taken within one iteration do not.
// The first large change after the login takes back page by page the memory the login gave
// back: one untimed round goes first.
void measure(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& act,
             const HeldTo* heldTo = nullptr) {
    Cost total;
    Cost pairedTotal;
    Iterations medians;
    const auto refreshFromTheSameScreen = [&] {
        if (!heldTo->refresh) return Cost{};
        prepare();
        if (heldTo->prepareRefresh) heldTo->prepareRefresh();
        return costOf(heldTo->refresh);
    };
    const auto rawStatement = [&] {
        heldTo->prepareStatement();
        return costOf(heldTo->statement);
    };
    try {
        if (heldTo) {
            prepare();
            act();
            refreshFromTheSameScreen();
            rawStatement();
        }
        for (auto _ : state) {
            const Cost before = heldTo ? refreshFromTheSameScreen() : Cost{};
            prepare();
            const Cost cost = costOf(act);
            state.SetIterationTime(cost.seconds);
            total.cpuSeconds += cost.cpuSeconds;
            total.faults += cost.faults;
            if (!heldTo) continue;
            const Cost after = refreshFromTheSameScreen();
            const Cost raw = rawStatement();
            medians.addTimes("statement", raw);
            if (!heldTo->refresh) {
                medians.add("ratio", cost.seconds / raw.seconds);
                medians.add("cpu_ratio", cost.cpuSeconds / raw.cpuSeconds);
                continue;
            }
            const Cost around{(before.seconds + after.seconds) / 2, (before.cpuSeconds + after.cpuSeconds) / 2};
            pairedTotal.seconds += around.seconds;
            pairedTotal.cpuSeconds += around.cpuSeconds;
            medians.addTimes("excess", cost - around);
            medians.addTimes("beyond", cost - around - raw);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
    const auto perIteration = [](double value) {
        return benchmark::Counter(value, benchmark::Counter::kAvgIterations);
    };
    state.counters["cpu_ms"] = perIteration(total.cpuSeconds * 1e3);
    state.counters["faults"] = perIteration(total.faults);
    medians.report(state);
    if (heldTo && heldTo->refresh) {
        state.counters["paired_ms"] = perIteration(pairedTotal.seconds * 1e3);
        state.counters["paired_cpu_ms"] = perIteration(pairedTotal.cpuSeconds * 1e3);
    }
}

void nothing() {}

// A handler's run ends with the box it shows on success; anything else is no figure.
void expectBox(test::QuietDialogs& dialogs, const char16_t* text) {
    const QString shown = dialogs.take();
    if (shown != QString::fromUtf16(text))
        throw std::runtime_error("the handler showed \"" + shown.toStdString() + "\"");
}

void clickGridRow(app::TForm1& main, int row) {
    QTableView* grid = main.DBGrid1;
    const QModelIndex cell = grid->model()->index(row, 3);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

void fillEditor(app::TForm1& main, const store::RecordFields& fields) {
    main.Edit_FenLei->setCurrentIndex(0);
    main.Edit_BiaoTi->setText(fields.标题);
    main.Edit_WangZhi->setText(fields.网址);
    main.Edit_ZhangHao->setText(fields.帐号);
    main.Edit_MiMa->setText(fields.密码);
    main.Memo_BeiZhu->setPlainText(fields.备注);
}

void search(ProgramSession& session, const QString& column, const QString& keyword) {
    app::TForm1& main = session.main();
    main.ComboBoxSeachClass->setCurrentText(column);
    main.searchkeyword->setText(keyword);
    platform::trigger(main.Button_Search);
    session.settle();
    if (main.ADOQuery1->recordCount() == 0) throw std::runtime_error("the search found nothing");
}

// ---- the program

// A figure that reads the listing by use, held to the raw select of the same listing through a
// connection of its own over the session's file, in the same iterations.
void measureBesideRawListing(benchmark::State& state, ProgramSession& session, const std::function<void()>& prepare,
                             const std::function<void()>& act) {
    RawDatabase raw(session.files().databasePath());
    const QString listing = store::sql::browseByUse();
    const HeldTo heldTo{nothing, [&] { raw.selectAll(listing); }};
    measure(state, prepare, act, &heldTo);
}

void login_to_filled_grid(benchmark::State& state) {
    ProgramSession session(datasetOf(state));
    measureBesideRawListing(
        state, session, [&] { session.returnToLoginWindow(); },
        [&] {
            session.clickLogin();
            session.settle();
        });
    state.counters["rows"] = session.main().ADOQuery1->recordCount();
}

void clickRefresh(ProgramSession& session) {
    platform::trigger(session.main().Button_Refresh);
    session.settle();
}

void refresh(benchmark::State& state) {
    ProgramSession session(datasetOf(state));
    measureBesideRawListing(state, session, nothing, [&] { clickRefresh(session); });
}

void search(benchmark::State& state) {
    ProgramSession session(datasetOf(state));
    measure(state, nothing, [&] { search(session, QStringLiteral("标题"), rareTitleKeyword()); });
}

void search_broad(benchmark::State& state) {
    ProgramSession session(datasetOf(state));
    measure(state, nothing, [&] { search(session, QStringLiteral("网址"), commonAddressKeyword()); });
}

void cell_click(benchmark::State& state) {
    ProgramSession session(datasetOf(state));
    app::TForm1& main = session.main();
    measure(
        state, [&] { main.Edit_BianHao->clear(); },
        [&] {
            clickGridRow(main, 5);
            session.settle();
            if (main.Edit_BianHao->text().isEmpty()) throw std::runtime_error("the click chose no row");
        });
}

// The raw statements of the editor's two changes; a modify changes record 500.
QString rawInsert(const AccountRecord& record) { return store::sql::insertRecord(record); }

QString rawModify(const AccountRecord& record) {
    return store::sql::modifyRecord(record, QStringLiteral("500")).join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n");
}

// The raw statement beside a change goes through a connection of its own over the session's file,
// with records of its own.
constexpr int kRawSerials = 1'000'000;

// An add ends in a refresh that shows one record more, made here from the listing a refresh has
// just read, as after a login or a previous add: the new record joins those rows and is read
// alone. Its paired refresh follows a record added beside the program, through a connection of
// its own, so that it reads every record as any refresh does. The raw insert after each pair adds
// one more, which the refreshes before and after the add share alike.
void add(benchmark::State& state) {
    ProgramSession session(datasetOf(state));
    RawDatabase beside(session.files().databasePath());
    RawEditorChange insert(beside, rawInsert, kRawSerials);
    int serial = 0;
    const HeldTo heldTo{[&] { insert.prepare(); }, [&] { insert.run(); }, [&] { clickRefresh(session); },
                        [&] { beside.execute(store::sql::insertRecord(store::recordToStore(newRecord(++serial)))); }};
    measure(
        state, [&] { fillEditor(session.main(), newRecord(++serial)); },
        [&] {
            platform::trigger(session.main().Button1);
            session.settle();
            expectBox(session.dialogs(), u"添加成功.");
        },
        &heldTo);
}

void modify(benchmark::State& state) {
    ProgramSession session(datasetOf(state));
    app::TForm1& main = session.main();
    RawDatabase beside(session.files().databasePath());
    RawEditorChange update(beside, rawModify, kRawSerials);
    int serial = 0;
    const HeldTo heldTo{[&] { update.prepare(); }, [&] { update.run(); }, [&] { clickRefresh(session); }};
    measure(
        state,
        [&] {
            clickGridRow(main, 5);
            main.Edit_BiaoTi->setText(QStringLiteral("改过的网站 %1").arg(++serial));
        },
        [&] {
            platform::trigger(main.Button2);
            session.settle();
            expectBox(session.dialogs(), u"修改成功.");
        },
        &heldTo);
}

void compaction(benchmark::State& state) {
    ProgramSession session(datasetOf(state));
    measure(state, nothing, [&] {
        platform::trigger(session.main().Button11);
        session.settle();
        expectBox(session.dialogs(), u"数据库压缩完成.");
    });
}

// ---- the raw statements

void withRawDatabase(benchmark::State& state, const std::function<void(RawDatabase&, const WorkingCopy&)>& body) {
    try {
        const WorkingCopy copy(datasetOf(state));
        RawDatabase database(copy.databasePath());
        body(database, copy);
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
    }
}

void raw_select_all(benchmark::State& state) {
    withRawDatabase(state, [&](RawDatabase& database, const WorkingCopy&) {
        const QString statement = store::sql::browseByUse();
        measure(state, nothing, [&] { database.selectAll(statement); });
    });
}

void raw_like_select(benchmark::State& state) {
    withRawDatabase(state, [&](RawDatabase& database, const WorkingCopy&) {
        const QString statement = store::sql::searchRecords(QStringLiteral("标题"), rareTitleKeyword());
        measure(state, nothing, [&] { database.selectAll(statement); });
    });
}

void raw_like_select_broad(benchmark::State& state) {
    withRawDatabase(state, [&](RawDatabase& database, const WorkingCopy&) {
        const QString statement = store::sql::searchRecords(QStringLiteral("网址"), commonAddressKeyword());
        measure(state, nothing, [&] { database.selectAll(statement); });
    });
}

void raw_use_count_update(benchmark::State& state) {
    withRawDatabase(state, [&](RawDatabase& database, const WorkingCopy&) {
        const QString statement = store::sql::raiseUseCount(QStringLiteral("500"));
        measure(state, nothing, [&] { database.execute(statement); });
    });
}

void rawEditorChange(benchmark::State& state, const RawEditorChange::StatementOf& statementOf) {
    withRawDatabase(state, [&](RawDatabase& database, const WorkingCopy&) {
        cipher::setAccountKey("40618253");
        RawEditorChange change(database, statementOf);
        measure(
            state, [&] { change.prepare(); }, [&] { change.run(); });
    });
}

void raw_insert(benchmark::State& state) { rawEditorChange(state, rawInsert); }

void raw_modify(benchmark::State& state) { rawEditorChange(state, rawModify); }

void raw_sqlcipher_export(benchmark::State& state) {
    withRawDatabase(state, [&](RawDatabase& database, const WorkingCopy& copy) {
        const QString destination = copy.appDir() + QStringLiteral("exported.udb");
        measure(
            state, [&] { QFile::remove(destination); }, [&] { database.exportTo(destination); });
    });
}

// On a shared machine one run of a figure can differ from the next by 15 %, for seconds at a
// time. Each figure is therefore measured in several repetitions, which the bench interleaves at
// random with every other figure's (see bench_main.cpp), so a slow spell falls on a figure and
// its baseline alike; the table shows the median repetition.
constexpr int kRepetitions = 5;

void atEachSize(benchmark::internal::Benchmark* figure) {
    figure->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions);
}

void databaseFigures(benchmark::internal::Benchmark* figure) {
    atEachSize(figure);
    figure->MinTime(0.5);
}

// A change is judged by the median of what it took beyond its paired refresh and raw statement.
// A refresh varies by about one per cent from one to the next, several times the statement looked
// for, so each repetition takes a fixed number of iterations, enough for the median of 160 to
// stand within a few tenths of a millisecond: at 100 000 records the others' half second would
// give two, and a time long enough for more there would run thousands at 1 000 records. The raw
// changes alike: each follows an untimed whole read, and half a second of statements would take
// 250 of those.
void changeFigures(benchmark::internal::Benchmark* figure) {
    atEachSize(figure);
    figure->Iterations(32);
}

}  // namespace

BENCHMARK(login_to_filled_grid)->Apply(databaseFigures);
BENCHMARK(refresh)->Apply(databaseFigures);
BENCHMARK(raw_select_all)->Apply(databaseFigures);
BENCHMARK(search)->Apply(databaseFigures);
BENCHMARK(raw_like_select)->Apply(databaseFigures);
BENCHMARK(search_broad)->Apply(databaseFigures);
BENCHMARK(raw_like_select_broad)->Apply(databaseFigures);
BENCHMARK(cell_click)->Apply(databaseFigures);
BENCHMARK(raw_use_count_update)->Apply(databaseFigures);
BENCHMARK(add)->Apply(changeFigures);
BENCHMARK(raw_insert)->Apply(changeFigures);
BENCHMARK(modify)->Apply(changeFigures);
BENCHMARK(raw_modify)->Apply(changeFigures);
BENCHMARK(compaction)->Apply(databaseFigures);
BENCHMARK(raw_sqlcipher_export)->Apply(databaseFigures);

}  // namespace tessavo::bench
