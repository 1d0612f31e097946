// The DBISAM 4 context of the driver conformance suite: a fresh table folder per test.
#include "db/conformance/driverConformance.h"

#include "core/definitions/zDatabaseSettings.h"
#include "db/zCreateDBConnection.h"
#include "support/testSupport.h"

namespace fwtest::conformance {
namespace {

// Every connection of one context opens the same folder, so two of them see each other's rows,
// while a second context has a folder, and so a database, of its own.
class TDBISAM4Context : public TDriverContext {
public:
    TDBISAM4Context() : folder_(MakeTempDir("dbisam4")) {}

    std::string DBID() const override { return "dbisam4"; }

    // The id and the folder are set before the connection is opened; the caller owns the result.
    std::unique_ptr<fw::TDBConnection> Connect() override {
        auto conn = fw::CreateDBConnection(fw::GetDriverName(DBID()));
        conn->SetDBID(DBID());
        conn->Params.SetValue("DatabaseDirectory", folder_);
        conn->Connect();
        return conn;
    }

    // The third value stays empty, so the suite expects a column read back to show the physical
    // type it was made with.
    TColumnType TypeOf(TColumnKind kind) const override {
        switch (kind) {
        case TColumnKind::Integer:
            return {"INTEGER", "", ""};
        case TColumnKind::Text:
            return {"VARCHAR", "40", ""};
        case TColumnKind::Float:
            return {"FLOAT", "", ""};
        case TColumnKind::LongText:
            return {"MEMO", "", ""};
        case TColumnKind::DateTime:
            return {"TIMESTAMP", "", ""};
        case TColumnKind::Blob:
            return {"BLOB", "", ""};
        }
        // Reached only by a value outside the enumerators.
        return {};
    }

    // The engine has no transactions; its parameters keep empty texts apart from NULL.
    bool HasTransactions() const override { return false; }
    // With true, the empty ITEM NAME of the first inserted row must read back as "", not NULL.
    bool KeepsEmptyTexts() const override { return true; }

private:
    std::string folder_;
};

// A plain function, since TDriverContextParam holds a function pointer.
std::unique_ptr<TDriverContext> MakeDBISAM4Context() {
    return std::make_unique<TDBISAM4Context>();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(DBISAM4, DriverConformance,
                         ::testing::Values(TDriverContextParam{"DBISAM4", &MakeDBISAM4Context}),
                         DriverContextName);

} // namespace fwtest::conformance
