// Open, IsEmpty and Close of the result path on a statement of 100,000 rows of
// five columns, beside a bare master-interface fetch loop of the same
// statement, and both again on the classic API (TALVORA_CLIENT_API=classic,
// beside a bare isc_dsql_fetch loop). Prints the time ratios and the path's
// peak heap against the raw bytes of the rows.
//
//   cmake -B build/bench -DCMAKE_BUILD_TYPE=Release -DTALVORA_BUILD_BENCHMARKS=ON
//   build/bench/bin/resultpath_benchmark --benchmark_repetitions=5
//       --benchmark_enable_random_interleaving=true
// Most of the wall time is the server's; on a busy machine compare the CPU
// ratio (the client's own work) as well, and interleave the runs.
#include "db/components/TClientDataSet.h"
#include "db/components/TDataSetProvider.h"
#include "db/components/TSQLConnection.h"
#include "db/components/TSQLQuery.h"
#include "db/posting/PostingStatement.h"
#include "tests/support/FbApi.h"
#include "tests/support/FirebirdTestSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include <ibase.h>

// Every heap byte of the process through operator new, the driver module's too.
namespace {
// liveBytes counts the bytes callers asked for, not the header or malloc's own overhead. peakBytes
// is the highest total reached since it was last reset; the result-path benchmark resets it to the
// live count before each Open.
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

// A header of sizeof(std::max_align_t) bytes sits ahead of the returned pointer, so the pointer
// keeps malloc's alignment while the header holds the size. A request of 40 bytes mallocs 40 plus
// the header, and the caller gets the address just past the header.
void* Allocate(std::size_t size) {
    // The size travels in front of the block so that delete can count it.
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    // Throwing bad_alloc is what a replaced operator new must do on failure. A zero-byte request
    // still mallocs the header, so it returns a distinct non-null pointer.
    if (!block)
        throw std::bad_alloc();
    *block = size;
    const std::size_t live = liveBytes += size;
    std::size_t peak = peakBytes.load();
    // The max is raised lock-free. When compare_exchange_weak fails, it reloads peak with the
    // current value, so the loop stops once either this store succeeds or another thread has
    // already stored a value at least as high. Spurious failures only retry.
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void Release(void* pointer) noexcept {
    if (!pointer)
        return;
    // The pointer must come from Allocate: stepping back by the header size recovers both the
    // stored size and the address that malloc returned.
    auto* block =
        reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
    liveBytes -= *block;
    std::free(block);
}
} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* pointer) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer) noexcept {
    Release(pointer);
}
// The sized forms ignore the size argument and read the header instead, so sized and unsized
// deletes subtract the same amount.
void operator delete(void* pointer, std::size_t) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    Release(pointer);
}

namespace {

using namespace Firebird;
using testsupport::fb::Checked;

// CreateRows builds this many rows, and the result-path benchmark checks RecordCount against it.
constexpr int kRows = 100000;
// The bare loops and the result path all run this same text, so the ratios compare the same fetch.
const char* const kStatement = "select id, nombre, valor, dia, codigo from filas";

// main fills this before any benchmark runs. The global pointer below is read by every benchmark.
struct Setup {
    std::unique_ptr<testsupport::ThrowawayDatabase> database;
    // Filled once in main by FetchAll with countBytes set.
    std::size_t rawBytes =
        0; // the values as fetched: numbers at their width, texts at their length
};
Setup* setup = nullptr;

// A single execute block inserts every row in one statement. For n = 400, valor is 500.00 and
// codigo is FV12, since 400 mod 97 is 12.
void CreateRows(const std::string& database) {
    testsupport::ExecuteSql(
        database,
        {"create table filas (id integer not null, nombre varchar(40), valor numeric(15,2), "
         "dia date, codigo varchar(10))",
         "execute block as declare n integer = 0; begin while (n < " + std::to_string(kRows) +
             ") do begin insert into filas values (:n, 'Cliente de contado numero ' || :n, "
             ":n * 1.25, dateadd(mod(:n, 365) day to date '2026-01-01'), 'FV' || mod(:n, 97)); "
             "n = n + 1; end end"});
}

// The bare loop: prepare, open, fetch every row into one message buffer, close.
// Counts the raw bytes of the values when asked.
std::size_t FetchAll(IAttachment* att, bool countBytes) {
    // Checked hands the lambda a ThrowStatusWrapper, so any failing call throws; the lambda's
    // result is returned.
    return Checked("bare fetch", [&](ThrowStatusWrapper& status) {
        // These are the same four transaction tags as the classic tpb in FetchAllClassic, so both
        // bare loops run under the same kind of transaction.
        IXpbBuilder* tpb = testsupport::fb::Master()->getUtilInterface()->getXpbBuilder(
            &status, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&status, isc_tpb_read_committed);
        tpb->insertTag(&status, isc_tpb_rec_version);
        tpb->insertTag(&status, isc_tpb_wait);
        tpb->insertTag(&status, isc_tpb_write);
        ITransaction* tra =
            att->startTransaction(&status, tpb->getBufferLength(&status), tpb->getBuffer(&status));
        // The builder is disposed only after startTransaction has consumed its buffer.
        tpb->dispose();
        // The 3 is the SQL dialect. Prefetching metadata brings the output description back with
        // the prepare.
        IStatement* stmt =
            att->prepare(&status, tra, 0, kStatement, 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getOutputMetadata(&status);
        // A single buffer the size of the whole output message is reused, and each fetchNext
        // overwrites it.
        std::vector<unsigned char> buffer(meta->getMessageLength(&status));
        // Passing meta as the output format makes each row land at the offsets that getOffset and
        // getNullOffset report.
        IResultSet* curs = stmt->openCursor(&status, tra, nullptr, nullptr, meta, 0);
        std::size_t bytes = 0;
        const unsigned columns = meta->getCount(&status);
        // The loop ends on any result other than RESULT_OK, that is, at the end of the data;
        // errors throw through the wrapper.
        while (curs->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK) {
            // Timed runs skip the counting, so the bare loop measures only the fetching.
            if (!countBytes)
                continue;
            for (unsigned c = 0; c < columns; ++c) {
                // The null indicator is a short; a nonzero value means NULL, which adds no bytes.
                if (*reinterpret_cast<short*>(&buffer[meta->getNullOffset(&status, c)]))
                    continue;
                const unsigned offset = meta->getOffset(&status, c);
                // For VARYING columns the leading two bytes hold the actual length, so the nombre
                // value for n = 7 ("Cliente de contado numero 7") counts 27 bytes rather than the
                // declared 40. Fixed types count their full length, e.g. 4 for an integer.
                bytes += meta->getType(&status, c) == SQL_VARYING
                             ? *reinterpret_cast<unsigned short*>(&buffer[offset])
                             : meta->getLength(&status, c);
            }
        }
        // Teardown runs in order: the cursor is closed, then the metadata, statement and
        // transaction are released.
        curs->close(&status);
        meta->release();
        stmt->free(&status);
        tra->commit(&status);
        return bytes;
    });
}

// The bare classic loop: the same on isc_dsql_fetch into an XSQLDA.
void FetchAllClassic(const std::string& database) {
    // check throws only when a call returns nonzero and status[1] holds an error code.
    ISC_STATUS_ARRAY status{};
    const auto check = [&](ISC_STATUS result) {
        if (result != 0 && status[1] != 0)
            throw std::runtime_error("bare classic fetch: error " + std::to_string(status[1]));
    };
    const testsupport::Credentials dba = testsupport::DbaCredentials();
    // The DPB is a version byte, then for each of user and password a tag, a single length byte
    // and the text.
    std::string dpb{isc_dpb_version1};
    for (const auto& [tag, text] : {std::pair{isc_dpb_user_name, dba.user},
                                    std::pair{isc_dpb_password, dba.password}}) {
        dpb += static_cast<char>(tag);
        dpb += static_cast<char>(text.size());
        dpb += text;
    }
    isc_db_handle db = 0;
    check(isc_attach_database(status, 0, database.c_str(), &db, static_cast<short>(dpb.size()),
                              dpb.data()));
    const char tpb[] = {isc_tpb_version3, isc_tpb_read_committed, isc_tpb_rec_version,
                        isc_tpb_wait, isc_tpb_write};
    isc_tr_handle tra = 0;
    check(isc_start_transaction(status, &tra, 1, &db, static_cast<unsigned short>(sizeof tpb),
                                tpb));
    isc_stmt_handle stmt = 0;
    check(isc_dsql_allocate_statement(status, &db, &stmt));
    // Room for five XSQLVARs, one per selected column. sqln tells prepare how many it may
    // describe.
    std::vector<char> area(XSQLDA_LENGTH(5));
    auto* sqlda = reinterpret_cast<XSQLDA*>(area.data());
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = 5;
    // The prepare fills sqld and each sqlvar's type and length.
    check(isc_dsql_prepare(status, &tra, &stmt, 0, kStatement, 3, sqlda));
    // Each column gets sqllen plus sizeof(short) bytes, so a VARYING value's two-byte length
    // prefix fits ahead of its text: varchar(40) gets 42.
    std::vector<std::vector<char>> data(static_cast<std::size_t>(sqlda->sqld));
    std::vector<short> nulls(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        XSQLVAR& var = sqlda->sqlvar[i];
        data[i].resize(static_cast<std::size_t>(var.sqllen) + sizeof(short));
        var.sqldata = data[i].data();
        // The client writes each column's null indicator through sqlind.
        var.sqlind = &nulls[i];
    }
    check(isc_dsql_execute(status, &tra, &stmt, 1, nullptr));
    ISC_STATUS fetched = 0;
    // isc_dsql_fetch returns 0 for each row and 100 at the end; any other value goes to check.
    while ((fetched = isc_dsql_fetch(status, &stmt, 1, sqlda)) == 0) {
    }
    if (fetched != 100) check(fetched);
    // DSQL_drop releases the statement handle itself, not only its cursor.
    check(isc_dsql_free_statement(status, &stmt, DSQL_drop));
    check(isc_commit_transaction(status, &tra));
    check(isc_detach_database(status, &db));
}

// The attachment is opened once outside the timed loop, so each iteration times the transaction,
// prepare, fetch and close.
void BM_BareFetchLoop(benchmark::State& state) {
    testsupport::fb::Attachment att(setup->database->ConnectionString(),
                                    testsupport::DbaCredentials());
    for (auto _ : state)
        benchmark::DoNotOptimize(FetchAll(att.get(), false));
}

// FetchAllClassic attaches and detaches inside each iteration, so these timings include the
// attach, which BM_BareFetchLoop's do not.
void BM_BareClassicFetchLoop(benchmark::State& state) {
    const std::string database = setup->database->ConnectionString();
    for (auto _ : state)
        FetchAllClassic(database);
}

void BM_ResultPathOpenIsEmptyClose(benchmark::State& state) {
    // the driver reads it when it loads the client, at the connect below
    if (state.range(0) == 1)
        setenv("TALVORA_CLIENT_API", "classic", 1);
    else
        unsetenv("TALVORA_CLIENT_API");
    // client.ProviderName is set to the same name the provider is created with. Query, provider
    // and client are all registered with owner.
    db::ComponentOwner owner;
    db::TSQLConnection talvora("Talvora");
    db::ConfigureCompanyConnection(talvora);
    talvora.Params.SetValue("Database", setup->database->ConnectionString());
    talvora.Params.SetValue("User_Name", testsupport::DbaCredentials().user);
    talvora.Params.SetValue("password", testsupport::DbaCredentials().password);
    db::TSQLQuery query("SQLQuery1", &talvora);
    db::TDataSetProvider provider(db::kPostingProviderName, &query);
    db::TClientDataSet client("CRepArticulos", &owner);
    owner.Add(&query);
    owner.Add(&provider);
    owner.Add(&client);
    client.ProviderName = db::kPostingProviderName;
    client.SetCommandText(kStatement);
    // Connecting happens once, so the timed loop covers only Open, IsEmpty and Close.
    talvora.Open();

    std::size_t peak = 0;
    for (auto _ : state) {
        // Resetting the peak to the live count before each Open makes peakBytes minus before the
        // most the heap grew during that one cycle. The largest growth over all iterations is
        // reported.
        const std::size_t before = liveBytes.load();
        peakBytes = before;
        client.Open();
        benchmark::DoNotOptimize(client.IsEmpty());
        // Checking RecordCount confirms that Open fetched every row, not just the first one
        // IsEmpty needs.
        if (client.Rows()->RecordCount() != kRows)
            state.SkipWithError("rows missing");
        client.Close();
        peak = std::max(peak, peakBytes.load() - before);
    }
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
    state.counters["raw_row_bytes"] = static_cast<double>(setup->rawBytes);
    // For example, a peak of 12,000,000 bytes over 4,000,000 raw bytes gives 3.0.
    state.counters["peak_per_raw"] =
        static_cast<double>(peak) / static_cast<double>(setup->rawBytes);
}

// Each benchmark runs for at least 3 seconds and reports in milliseconds.
BENCHMARK(BM_BareFetchLoop)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BareClassicFetchLoop)->Unit(benchmark::kMillisecond)->MinTime(3.0);
// 0: the master interface; 1: the classic API
BENCHMARK(BM_ResultPathOpenIsEmptyClose)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Keeps each benchmark's mean wall and CPU time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double wall = 0;
        double cpu = 0;
        int runs = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Only per-repetition iteration runs are summed. The aggregate rows (mean, median,
            // stddev) are skipped so that nothing counts twice.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0)
                continue;
            const std::string& args = run.run_name.args;
            // The key is the function name plus "/args", e.g. "BM_ResultPathOpenIsEmptyClose/0",
            // matching the strings in main. The bare benchmarks take no args, so their key is the
            // name alone.
            Times& times = times_[run.run_name.function_name + (args.empty() ? "" : "/" + args)];
            times.wall += run.GetAdjustedRealTime();
            times.cpu += run.GetAdjustedCPUTime();
            ++times.runs;
        }
        // Forwarding keeps the console output unchanged.
        ConsoleReporter::ReportRuns(runs);
    }
    // Mean over the repetitions.
    Times Mean(const std::string& name) const {
        // An unknown name gives Times with zero runs, which main's ratio skips.
        const auto found = times_.find(name);
        if (found == times_.end() || found->second.runs == 0)
            return {};
        const Times& sum = found->second;
        // Five repetitions of 500, 505, 495, 500 and 500 ms sum to 2500, giving a mean of 500.
        return {sum.wall / sum.runs, sum.cpu / sum.runs, sum.runs};
    }

private:
    std::map<std::string, Times> times_;
};

} // namespace

int main(int argc, char** argv) {
    // Initialize consumes the benchmark flags from argv before anything else reads it.
    benchmark::Initialize(&argc, argv);
    // A non-empty reason means no server is available; the program exits with 1 before creating
    // any database.
    const std::string why = testsupport::FirebirdUnavailableReason();
    if (!why.empty()) {
        std::fprintf(stderr, "resultpath_benchmark: %s\n", why.c_str());
        return 1;
    }
    // state lives on main's stack and outlives RunSpecifiedBenchmarks, which is the only time
    // setup points to it.
    Setup state;
    state.database = std::make_unique<testsupport::ThrowawayDatabase>();
    testsupport::LoadCompanyFixture(*state.database);
    CreateRows(state.database->ConnectionString());
    {
        testsupport::fb::Attachment att(state.database->ConnectionString(),
                                        testsupport::DbaCredentials());
        // The scope closes this attachment before the benchmarks start.
        state.rawBytes = FetchAll(att.get(), true);
    }
    // setup is published only once it is complete, since every benchmark dereferences it.
    setup = &state;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A ratio is printed only when both benchmarks ran, which a filter can prevent. A wall mean of
    // 600 over 400 prints 1.500.
    const auto ratio = [&](const char* what, const std::string& over, const std::string& under) {
        const auto a = reporter.Mean(over);
        const auto b = reporter.Mean(under);
        if (a.runs > 0 && b.runs > 0)
            std::printf("time ratio (%s): %.3f wall, %.3f CPU\n", what, a.wall / b.wall,
                        a.cpu / b.cpu);
    };
    ratio("result path / bare loop, master interface", "BM_ResultPathOpenIsEmptyClose/0",
          "BM_BareFetchLoop");
    ratio("result path / bare loop, classic API", "BM_ResultPathOpenIsEmptyClose/1",
          "BM_BareClassicFetchLoop");
    ratio("classic result path / bare master loop", "BM_ResultPathOpenIsEmptyClose/1",
          "BM_BareFetchLoop");
    // This compares the two client APIs with no result path involved.
    ratio("bare classic loop / bare master loop", "BM_BareClassicFetchLoop", "BM_BareFetchLoop");
    std::printf("raw row bytes: %zu for %d rows\n", state.rawBytes, kRows);
    benchmark::Shutdown();
    return 0;
}
