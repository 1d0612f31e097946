// The cost of a row trigger's body in the emulated Oracle server against its length: a BEFORE
// INSERT trigger of one IF with n ELSIF branches (n = 400, 800, 1,600), the last branch the one
// taken. For each n, in a child process of its own: the first INSERT (which translates the
// statement and makes the body ready) and then the rows of that INSERT run again with bound values
// (the body run alone), with the child's peak memory; the best of three rounds counts. Prints the
// times and the ratio of each to the one of half the branches: a cost that grows with the body's
// length keeps the ratios near 2 (one that grows with its square, near 4).
//
// Usage: fw_bench_oracle_trigger [rows]   (2000 by default)
#include "bench/benchSupport.h"
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraClient.h"
#include "platform/oracle/oraServer.h"
#include "platform/sqlite/sqliteConnection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace fwbench;

std::unique_ptr<fw::TUniConnection> Prepare(const std::string& folder, int branches) {
    fw::OraSettings().Folder = folder;
    fw::OraSettings().DatabaseFile = folder + "emulated.db";
    fw::OraSettings().HashIterations = 100;
    fw::OraCreateDatabase(fw::OraSettings().DatabaseFile, "EMU", true);
    {
        fw::TSQLiteConnection db;
        db.Open(fw::OraSettings().DatabaseFile, false);
        fw::OraAddUser(db, "BENCH", "bench", false);
    }
    auto c = std::make_unique<fw::TUniConnection>();
    c->ProviderName = "Oracle";
    c->LoginPrompt = false;
    c->SpecificOptions.SetValue("Direct", "TRUE");
    c->Server = "localhost:1521:sn=EMU";
    c->Username = "bench";
    c->Password = "bench";
    c->SetConnected(true);
    std::string body = "IF :NEW.N = 0 THEN :NEW.V := 'b0';\n";
    for (int k = 1; k <= branches; ++k)
        body += "ELSIF :NEW.N = " + std::to_string(k) + " THEN :NEW.V := 'b" + std::to_string(k) + "';\n";
    body += "END IF;\n";
    for (const std::string& sql : {std::string("CREATE TABLE T (ID NUMBER, N NUMBER, V VARCHAR2(10))"),
                                   "CREATE TRIGGER T_BI BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n" + body + "END;"}) {
        fw::TUniQuery q(c.get());
        q.SetSQLText(sql);
        q.ExecSQL();
    }
    return c;
}

void Insert(fw::TUniQuery& q, int id, int n) {
    q.ParamByName("ID").SetValue(fw::TVariant(int64_t(id)));
    q.ParamByName("N").SetValue(fw::TVariant(int64_t(n)));
    q.ExecSQL();
}

const char* const kInsert = "INSERT INTO T (ID, N) VALUES (:ID, :N)";

struct Result {
    int branches = 0;
    double first = 0, perRow = 0;
    long peakKb = 0;
};

Result Measure(const std::string& dir, int branches, int rows, int round) {
    Result r;
    r.branches = branches;
    const std::string folder = dir + "/n" + std::to_string(branches) + "-" + std::to_string(round) + "/";
    r.first = InChild([&] {
                  std::filesystem::create_directories(folder);
                  auto c = Prepare(folder, branches);
                  fw::TUniQuery q(c.get());
                  q.SetSQLText(kInsert);
                  const auto start = std::chrono::steady_clock::now();
                  Insert(q, 0, branches);
                  return Seconds(start);
              }).first;
    const auto [seconds, peak] = InChild([&] {
        std::filesystem::create_directories(folder);
        auto c = Prepare(folder, branches);
        fw::TUniQuery q(c.get());
        q.SetSQLText(kInsert);
        Insert(q, 0, branches);
        const auto start = std::chrono::steady_clock::now();
        c->StartTransaction();
        for (int i = 1; i <= rows; ++i)
            Insert(q, i, branches);
        c->Commit();
        return Seconds(start);
    });
    r.perRow = seconds / rows;
    r.peakKb = peak;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const int rows = argc > 1 ? std::atoi(argv[1]) : 2000;
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "fwbench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return 1;
    std::vector<Result> results;
    for (int branches : {400, 800, 1600}) {
        Result best;
        for (int round = 0; round < 3; ++round) {
            const Result r = Measure(tmpl, branches, rows, round);
            if (round == 0) best = r;
            best.first = std::min(best.first, r.first);
            best.perRow = std::min(best.perRow, r.perRow);
            best.peakKb = std::max(best.peakKb, r.peakKb);
        }
        results.push_back(best);
    }
    fs::remove_all(tmpl);
    std::printf("rows after the first: %d\n", rows);
    std::printf("%8s  %12s  %12s  %10s  %12s  %12s\n", "ELSIFs", "first (s)", "a row (ms)", "peak (KiB)",
                "first ratio", "row ratio");
    for (size_t k = 0; k < results.size(); ++k) {
        const Result& r = results[k];
        std::printf("%8d  %12.4f  %12.4f  %10ld", r.branches, r.first, r.perRow * 1000, r.peakKb);
        if (k) std::printf("  %12.2f  %12.2f", r.first / results[k - 1].first, r.perRow / results[k - 1].perRow);
        std::printf("\n");
    }
    std::printf("(a ratio near 2 for twice the branches: the cost grows with the body's length)\n");
    return 0;
}
