// The MS Access contexts of the driver conformance suite, one per file version: a fresh emulated
// Access database per test.
#include "db/conformance/driverConformance.h"

#include "core/definitions/zDatabaseSettings.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBRestructure.h"
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"
#include "support/testSupport.h"

namespace fwtest::conformance {
namespace {

class TMSAccessContext : public TDriverContext {
public:
    TMSAccessContext(const std::string& dbid, const std::string& version)
        : dbid_(dbid), file_(MakeTempDir("msaccess") + "test.mdb") {
        fw::TADOXCatalog catalog;
        catalog.Create(fw::AccessEmuConnectionString(file_, version, "", true));
    }

    std::string DBID() const override { return dbid_; }

    std::unique_ptr<fw::TDBConnection> Connect() override {
        auto conn = fw::CreateDBConnection(fw::GetDriverName(DBID()));
        conn->SetDBID(DBID());
        conn->Params.SetValue("DatabaseFile", file_);
        conn->Params.SetValue("UserName", "Admin");
        conn->Params.SetValue("PassWord", "");
        conn->Connect();
        // The database file is made by the context: the restructure only adds the tables.
        conn->Restructure->RestructureOptions.SetValue("FrdCreateDB", "0");
        return conn;
    }

    TColumnType TypeOf(TColumnKind kind) const override {
        switch (kind) {
        case TColumnKind::Integer:
            return {"INTEGER", "", ""};
        case TColumnKind::Text:
            return {"TEXT", "40", ""};
        case TColumnKind::Float:
            return {"DOUBLE", "", ""};
        case TColumnKind::LongText:
            return {"MEMO", "", ""};
        case TColumnKind::DateTime:
            return {"DATETIME", "", ""};
        case TColumnKind::Blob:
            return {"OLEOBJECT", "", ""};
        }
        return {};
    }

    bool HasTransactions() const override { return true; }
    bool KeepsEmptyTexts() const override { return true; }

private:
    std::string dbid_;
    std::string file_;
};

std::unique_ptr<TDriverContext> MakeAccess97() {
    return std::make_unique<TMSAccessContext>("msaccess97", "97");
}
std::unique_ptr<TDriverContext> MakeAccess2000() {
    return std::make_unique<TMSAccessContext>("msaccess2000", "2000");
}
std::unique_ptr<TDriverContext> MakeAccess2003() {
    return std::make_unique<TMSAccessContext>("msaccess2003", "2003");
}
std::unique_ptr<TDriverContext> MakeAccess2007() {
    return std::make_unique<TMSAccessContext>("msaccess2007", "2007");
}

} // namespace

INSTANTIATE_TEST_SUITE_P(MSAccess, DriverConformance,
                         ::testing::Values(TDriverContextParam{"Access97", &MakeAccess97},
                                           TDriverContextParam{"Access2000", &MakeAccess2000},
                                           TDriverContextParam{"Access2003", &MakeAccess2003},
                                           TDriverContextParam{"Access2007", &MakeAccess2007}),
                         DriverContextName);

} // namespace fwtest::conformance
