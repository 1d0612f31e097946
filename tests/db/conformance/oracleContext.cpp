// The Oracle context of the driver conformance suite: a fresh emulated database per test with the
// user SCOTT (with the rights to read the DBA views), reached by a direct log-on.
#include "db/conformance/driverConformance.h"

#include "db/support/oracleEmulation.h"

namespace fwtest::conformance {
namespace {

class TOracleContext : public TDriverContext {
public:
    TOracleContext() : database_({}) {
        fw::TSQLiteConnection db;
        db.Open(fw::OraSettings().DatabaseFile, false);
        fw::OraAddUser(db, "SCOTT", "tiger", true);
    }

    std::string DBID() const override { return "oracle9"; }

    std::unique_ptr<fw::TDBConnection> Connect() override { return EmulatedOracle::Connect("scott", "tiger"); }

    TColumnType TypeOf(TColumnKind kind) const override {
        switch (kind) {
        case TColumnKind::Integer:
            return {"NUMBER", "10", ""};
        case TColumnKind::Text:
            return {"VARCHAR2", "40", ""};
        case TColumnKind::Float:
            return {"BINARY_DOUBLE", "", ""};
        case TColumnKind::LongText:
            return {"CLOB", "", ""};
        case TColumnKind::DateTime:
            return {"DATE", "", ""};
        case TColumnKind::Blob:
            return {"BLOB", "", ""};
        }
        return {};
    }

    // Oracle keeps no empty texts: '' is NULL.
    bool HasTransactions() const override { return true; }
    bool KeepsEmptyTexts() const override { return false; }
    // A LOB column is written as an empty LOB whose value follows through RETURNING ... INTO.
    bool KeepsNullLargeObjects() const override { return false; }
    std::string SelectionName(const std::string& table) const override { return "SCOTT." + table; }

private:
    EmulatedOracle database_;
};

std::unique_ptr<TDriverContext> MakeOracleContext() {
    return std::make_unique<TOracleContext>();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Oracle, DriverConformance,
                         ::testing::Values(TDriverContextParam{"Oracle", &MakeOracleContext}), DriverContextName);

} // namespace fwtest::conformance
