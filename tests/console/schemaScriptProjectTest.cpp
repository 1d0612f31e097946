// A user's own Oracle schema script (tests/fixtures/oracle/harbour_install.sql, written like the
// install scripts of vendors' sample schemas) loaded into the emulated server with its tool, a
// project made on it with the default generators, and fw run into the server: every row goes in,
// and every number stays within its column's precision and scale, as Oracle would have it.
#include "console/fwProgramSupport.h"

#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "platform/rtl/rtlStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fw;

namespace {

struct NumberColumn {
    std::string table, column;
    int precision = 0, scale = 0;
};

class SchemaScriptProject : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(ExtractFilePath(FW_PROGRAM) + "definitions/");
        dir_ = fwtest::MakeTempDir("harbour");
    }
    void TearDown() override { SetDefinitionsFolder(std::string()); }

    std::unique_ptr<TDBConnection> Connect() {
        auto connection = CreateDBConnection("oracle");
        connection->SetDBID("oracle9");
        fwtest::ToolDatabase::Params(connection->Params);
        connection->Connect();
        return connection;
    }

    // The texts of the first field of the query's rows.
    static std::vector<std::string> Values(TDBConnection& connection, const std::string& sql) {
        auto query = connection.CreateQuery();
        query->SetSQLText(sql);
        query->Open();
        std::vector<std::string> out;
        for (; !query->Eof(); query->Next())
            out.push_back(query->GetFieldText(&query->GetFields()->Fields(0)));
        return out;
    }

    std::string dir_;
};

// Whether the text of a number has at most digits - scale digits before its point and scale after it.
bool WithinPrecisionAndScale(const std::string& text, int precision, int scale) {
    std::string t = text;
    if (!t.empty() && t[0] == '-') t.erase(0, 1);
    const size_t point = t.find('.');
    std::string whole = t.substr(0, point), fraction = point == std::string::npos ? "" : t.substr(point + 1);
    while (!whole.empty() && whole[0] == '0')
        whole.erase(0, 1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    return t.find_first_of("eE") == std::string::npos && static_cast<int>(whole.size()) <= precision - scale &&
           static_cast<int>(fraction.size()) <= scale;
}

} // namespace

TEST_F(SchemaScriptProject, DefaultGeneratorsFillEveryTableWithRowsOracleTakes) {
    fwtest::ToolDatabase db;
    const fwtest::ProgramResult loaded = db.Tool({"run", "SAMPLE", fwtest::Fixture("oracle/harbour_install.sql")});
    EXPECT_TRUE(loaded.output.starts_with("38 statements run.\n11 rows written in ")) << loaded.output;

    const int rows = 40;
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(rows);
    project->Settings->SetValue("RECORDSPERTRANSACTION", "10");
    const char* const tables[] = {"PORTS", "BERTHS", "VESSELS", "CREW_MEMBERS", "VOYAGES", "TARIFFS"};
    for (const char* table : tables) {
        TVOREntity* t = fwtest::TableOf(*project, table);
        ASSERT_NE(nullptr, t) << table;
        t->ExtendedProperties.SetValue("ep_RowsToGenerate", std::to_string(rows));
        t->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
    }
    // The identity columns are the server's to fill.
    EXPECT_EQ(fillNone, fwtest::GeneratorOf(*project, "VESSELS", "VESSEL_ID").FillType);
    EXPECT_EQ(fillNone, fwtest::GeneratorOf(*project, "CREW_MEMBERS", "MEMBER_ID").FillType);
    const std::string file = fwtest::SaveProject(*project, dir_ + "harbour.fwp");

    const fwtest::ProgramResult r = fwtest::RunFw({"-file", file});
    ASSERT_EQ(0, r.status) << r.output;

    auto connection = Connect();
    for (const char* table : tables)
        EXPECT_EQ(std::vector<std::string>{std::to_string(rows)},
                  Values(*connection, std::string("SELECT COUNT(*) FROM ") + table))
            << table << "\n" << r.output;

    // Every value of every NUMBER(p,s) column, INTEGER included (38 digits, scale 0).
    std::vector<NumberColumn> columns;
    {
        auto query = connection->CreateQuery();
        query->SetSQLText("SELECT table_name, column_name, data_precision, data_scale FROM all_tab_columns "
                          "WHERE owner = 'SAMPLE' AND data_type = 'NUMBER' ORDER BY table_name, column_id");
        query->Open();
        for (; !query->Eof(); query->Next()) {
            NumberColumn c;
            c.table = query->GetFieldTextByName("TABLE_NAME");
            c.column = query->GetFieldTextByName("COLUMN_NAME");
            c.precision = StrToIntDef(query->GetFieldTextByName("DATA_PRECISION"), 38);
            c.scale = StrToIntDef(query->GetFieldTextByName("DATA_SCALE"), 0);
            columns.push_back(c);
        }
    }
    ASSERT_EQ(19u, columns.size());
    // A run retries a refused row until the table has its rows: a column whose every generated
    // value is refused ends with NULL in every row (a fifth of them are NULL by default).
    for (const NumberColumn& c : columns) {
        const std::vector<std::string> values =
            Values(*connection, "SELECT " + c.column + " FROM " + c.table + " WHERE " + c.column + " IS NOT NULL");
        EXPECT_FALSE(values.empty()) << c.table << "." << c.column;
        for (const std::string& value : values)
            EXPECT_TRUE(WithinPrecisionAndScale(value, c.precision, c.scale))
                << c.table << "." << c.column << " NUMBER(" << c.precision << "," << c.scale << "): " << value;
    }
}
