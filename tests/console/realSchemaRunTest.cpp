// fw run on schemas as users bring them, in the emulated Oracle server: a unique key made of two
// parent fields, a SQL file made against a database that already holds a run's rows, and SQL files
// of tables keyed by two columns loaded into the schema they were made for.
#include "console/fwProgramSupport.h"

#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "platform/rtl/rtlStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace fw;

namespace {

class RealSchemaRun : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(ExtractFilePath(FW_PROGRAM) + "definitions/");
        dir_ = fwtest::MakeTempDir("realschema");
    }
    void TearDown() override { SetDefinitionsFolder(std::string()); }

    // The first value of the query's first row, read as SAMPLE from the database the settings name.
    static std::string Value(const std::string& sql) {
        auto connection = CreateDBConnection("oracle");
        connection->SetDBID("oracle9");
        fwtest::ToolDatabase::Params(connection->Params);
        connection->Connect();
        auto query = connection->CreateQuery();
        query->SetSQLText(sql);
        query->Open();
        const std::string value = query->GetFieldText(&query->GetFields()->Fields(0));
        query.reset();
        connection->Disconnect();
        return value;
    }

    std::string dir_;
};

} // namespace

// C's rows repeat a parent key on up to three rows (the defaults of a foreign key that is not the
// primary key), so pairs of C's unique key come again; a row refused for its pair must not be
// tried with that pair for ever: C and then D get all their rows.
TEST_F(RealSchemaRun, AUniqueKeyOfTwoParentFieldsGetsItsRowsWithTheDefaults) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE A (ID NUMBER(10) PRIMARY KEY);\n"
                 "CREATE TABLE B (ID NUMBER(10) PRIMARY KEY);\n"
                 "CREATE TABLE C (ID NUMBER(10) PRIMARY KEY,\n"
                 "  A_ID NUMBER(10) NOT NULL REFERENCES A (ID),\n"
                 "  B_ID NUMBER(10) NOT NULL REFERENCES B (ID),\n"
                 "  CONSTRAINT UQ_C_A_B UNIQUE (A_ID, B_ID));\n"
                 "CREATE TABLE D (ID NUMBER(10) PRIMARY KEY);\n");
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(100);
    for (const char* column : {"A_ID", "B_ID"}) {
        const TFWAttributeGenerator& g = fwtest::GeneratorOf(*project, "C", column);
        EXPECT_EQ(fillParentField, g.FillType) << column;
        EXPECT_EQ(3, g.UseSameValueTo) << column;
    }
    // A table that stalls ends the run soon rather than after the default time-out.
    project->Settings->SetValue("TIMEOUTSECONDS", "5");
    const std::string file = fwtest::SaveProject(*project, dir_ + "abcd.fwp");

    const fwtest::ProgramResult r = fwtest::RunFw({"-file", file});
    EXPECT_EQ(0, r.status) << r.output;
    for (const char* table : {"A", "B", "C", "D"})
        EXPECT_EQ("100", Value(std::string("SELECT COUNT(*) FROM ") + table)) << table << "\n" << r.output;
}

// The shop run once into the database with keys from 1001, then into a SQL file that empties every
// table and numbers the keys from 1: the file's rows refer to the rows it inserts, never to rows it
// deleted, so it loads into a copy of that database with every foreign key resolved.
TEST_F(RealSchemaRun, ASqlFileThatEmptiesTheParentsRefersToTheRowsItInserts) {
    fwtest::ToolDatabase db;
    db.Tool({"run", "SAMPLE", std::string(FW_SAMPLES_DIR) + "/sample-schema.sql"});
    const std::string sample = std::string(FW_SAMPLES_DIR) + "/sample-shop.fwp";
    const std::string shifted = dir_ + "shop-from-1001.fwp";
    fwtest::WriteFile(shifted, StringReplace(fwtest::ReadFile(sample), "<INTSEED>1</INTSEED>", "<INTSEED>1001</INTSEED>",
                                     rfReplaceAll));
    fwtest::ProgramResult r = fwtest::RunFw({"-file", shifted});
    ASSERT_EQ(0, r.status) << r.output;
    ASSERT_EQ("1001", Value("SELECT MIN(CUSTOMER_ID) FROM CUSTOMERS"));

    const std::string sql = dir_ + "shop.sql";
    r = fwtest::RunFw({"-file", sample, "-ot", "SQL", "-of", sql});
    ASSERT_EQ(0, r.status) << r.output;

    fwtest::ToolDatabase copy;
    for (const auto& entry : std::filesystem::directory_iterator(db.Folder()))
        if (entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), copy.Folder() + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing);
    copy.Tool({"run", "SAMPLE", sql});
    EXPECT_EQ("50", Value("SELECT COUNT(*) FROM CUSTOMERS"));
    EXPECT_EQ("20", Value("SELECT COUNT(*) FROM PRODUCTS"));
    EXPECT_EQ("100", Value("SELECT COUNT(*) FROM ORDERS"));
    EXPECT_EQ("250", Value("SELECT COUNT(*) FROM ORDER_LINES"));
    EXPECT_EQ("0", Value("SELECT COUNT(*) FROM ORDERS O WHERE NOT EXISTS "
                         "(SELECT 1 FROM CUSTOMERS C WHERE C.CUSTOMER_ID = O.CUSTOMER_ID)"));
    EXPECT_EQ("0", Value("SELECT COUNT(*) FROM ORDER_LINES L WHERE NOT EXISTS "
                         "(SELECT 1 FROM ORDERS O WHERE O.ORDER_ID = L.ORDER_ID)"));
    EXPECT_EQ("0", Value("SELECT COUNT(*) FROM ORDER_LINES L WHERE NOT EXISTS "
                         "(SELECT 1 FROM PRODUCTS P WHERE P.PRODUCT_ID = L.PRODUCT_ID)"));
}

// Keys of two columns in a SQL file: C's unique key of two parent fields (whose values repeat on up
// to three rows by default, so pairs come again) and a stock table keyed by its warehouse and its
// product. The run refuses a row that repeats a pair, as the database would, and makes it again:
// the file loads into the empty schema it was made for without a failure, every table at its
// target.
TEST_F(RealSchemaRun, ASqlFileKeepsTheKeysOfTwoColumnsUnique) {
    const std::string schema = "CREATE TABLE A (ID NUMBER(10) PRIMARY KEY);\n"
                               "CREATE TABLE B (ID NUMBER(10) PRIMARY KEY);\n"
                               "CREATE TABLE C (ID NUMBER(10) PRIMARY KEY,\n"
                               "  A_ID NUMBER(10) NOT NULL REFERENCES A (ID),\n"
                               "  B_ID NUMBER(10) NOT NULL REFERENCES B (ID),\n"
                               "  CONSTRAINT C_U UNIQUE (A_ID, B_ID));\n"
                               "CREATE TABLE STOCK (WAREHOUSE_ID NUMBER(10) NOT NULL REFERENCES A (ID),\n"
                               "  PRODUCT_ID NUMBER(10) NOT NULL REFERENCES B (ID),\n"
                               "  QUANTITY NUMBER(10),\n"
                               "  CONSTRAINT STOCK_PK PRIMARY KEY (WAREHOUSE_ID, PRODUCT_ID));\n";
    const std::string sql = dir_ + "p.sql";
    fwtest::ProgramResult r;
    {
        fwtest::ToolDatabase db;
        db.RunScript(schema);
        std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(100);
        for (const char* column : {"WAREHOUSE_ID", "PRODUCT_ID"})
            EXPECT_EQ(fillParentField, fwtest::GeneratorOf(*project, "STOCK", column).FillType) << column;
        const std::string file = fwtest::SaveProject(*project, dir_ + "p.fwp");
        r = fwtest::RunFw({"-file", file, "-ot", "SQL", "-of", sql});
        ASSERT_EQ(0, r.status) << r.output;
    }
    // The rows that repeated C's pair failed as the database fails them, naming the key.
    EXPECT_NE(std::string::npos, r.output.find("  Failure: ORA-00001: unique constraint (SAMPLE.C_U) violated SQL: "))
        << r.output;

    fwtest::ToolDatabase empty;
    empty.RunScript(schema);
    const fwtest::ProgramResult load = empty.Tool({"run", "SAMPLE", sql});
    EXPECT_EQ(0, load.status) << load.output;
    for (const char* table : {"A", "B", "C", "STOCK"})
        EXPECT_EQ("100", Value(std::string("SELECT COUNT(*) FROM ") + table)) << table << "\n" << r.output;
    EXPECT_EQ("100", Value("SELECT COUNT(*) FROM (SELECT DISTINCT A_ID, B_ID FROM C)"));
    EXPECT_EQ("100", Value("SELECT COUNT(*) FROM (SELECT DISTINCT WAREHOUSE_ID, PRODUCT_ID FROM STOCK)"));
}

// A foreign key of two columns in a SQL file: C's two parent fields each keep their value for one
// to three rows on their own (the defaults of a foreign key that is not the primary key), yet every
// row of C takes both from one row of P, so the file loads into the empty schema without ORA-02291.
TEST_F(RealSchemaRun, ASqlFileTakesTheColumnsOfAForeignKeyFromOneParentRow) {
    const std::string schema = "CREATE TABLE P (A NUMBER(6) NOT NULL, B NUMBER(6) NOT NULL, PRIMARY KEY (A, B));\n"
                               "CREATE TABLE C (ID NUMBER(6) PRIMARY KEY, A NUMBER(6) NOT NULL, B NUMBER(6) NOT NULL,\n"
                               "  FOREIGN KEY (A, B) REFERENCES P);\n";
    const std::string sql = dir_ + "pc.sql";
    {
        fwtest::ToolDatabase db;
        db.RunScript(schema);
        std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(100);
        for (const char* column : {"A", "B"}) {
            const TFWAttributeGenerator& g = fwtest::GeneratorOf(*project, "C", column);
            EXPECT_EQ(fillParentField, g.FillType) << column;
            EXPECT_EQ(3, g.UseSameValueTo) << column;
        }
        const std::string file = fwtest::SaveProject(*project, dir_ + "pc.fwp");
        const fwtest::ProgramResult r = fwtest::RunFw({"-file", file, "-ot", "SQL", "-of", sql});
        ASSERT_EQ(0, r.status) << r.output;
    }
    fwtest::ToolDatabase empty;
    empty.RunScript(schema);
    const fwtest::ProgramResult load = empty.Tool({"run", "SAMPLE", sql});
    EXPECT_EQ(std::string::npos, load.output.find("ORA-02291")) << load.output;
    EXPECT_EQ("100", Value("SELECT COUNT(*) FROM P"));
    EXPECT_EQ("100", Value("SELECT COUNT(*) FROM C"));
    EXPECT_EQ("0", Value("SELECT COUNT(*) FROM C WHERE NOT EXISTS (SELECT 1 FROM P WHERE P.A = C.A AND P.B = C.B)"));
}

// Kept tables with keys of one column: T's primary key and U's unique CODE hold 1 to 50, and the
// run adds 40 rows of "Random integer" from 1 to 100 to each, into a SQL file. A row that repeats a
// value the table holds fails as the database fails it and is counted, and the row is made again:
// the file loads into that database without a failure.
TEST_F(RealSchemaRun, ASqlFileRepeatsNoValueOfAKeyOfOneColumnThatAKeptTableHolds) {
    fwtest::ToolDatabase db;
    std::string script = "CREATE TABLE T (ID NUMBER(6) PRIMARY KEY);\n"
                         "CREATE TABLE U (CODE NUMBER(6) CONSTRAINT U_CODE UNIQUE);\n";
    for (int i = 1; i <= 50; ++i)
        script += "INSERT INTO T (ID) VALUES (" + std::to_string(i) + ");\nINSERT INTO U (CODE) VALUES (" +
                  std::to_string(i) + ");\n";
    db.RunScript(script + "COMMIT;\n");
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(40);
    for (const auto& [table, column] : {std::pair<const char*, const char*>{"T", "ID"}, {"U", "CODE"}}) {
        TFWAttributeGenerator& g = fwtest::GeneratorOf(*project, table, column);
        g.FillType = fillRandomInteger;
        g.IntRangeFrom = 1;
        g.IntRangeTo = 100;
        g.NullFillFactor = 0;
    }
    const std::string file = fwtest::SaveProject(*project, dir_ + "tu.fwp");
    const std::string sql = dir_ + "tu.sql";
    const fwtest::ProgramResult r = fwtest::RunFw({"-file", file, "-ot", "SQL", "-of", sql});
    ASSERT_EQ(0, r.status) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("  Failure: ORA-00001: unique constraint (SAMPLE.U_CODE) violated SQL: "))
        << r.output;
    const std::string summary = "Summary: 80 rows generated, ";
    const size_t at = r.output.find(summary);
    ASSERT_NE(std::string::npos, at) << r.output;
    EXPECT_GT(std::stoi(r.output.substr(at + summary.size())), 0) << r.output;

    const fwtest::ProgramResult load = db.Tool({"run", "SAMPLE", sql});
    EXPECT_EQ(std::string::npos, load.output.find("ORA-00001")) << load.output;
    EXPECT_EQ("90", Value("SELECT COUNT(DISTINCT ID) FROM T"));
    EXPECT_EQ("90", Value("SELECT COUNT(DISTINCT CODE) FROM U"));
}

// A RAW(16) column: a new project fills it with unique identifiers, which fit, into the database
// and into a SQL file that loads. Files longer than the column fail every row of a SQL file as they
// fail in the database, with the database's message, until the time-out.
TEST_F(RealSchemaRun, ARawColumnGetsValuesThatFitAndASqlFileFailsThoseThatDoNot) {
    const std::string schema = "CREATE TABLE R (ID NUMBER(6) PRIMARY KEY, V RAW(16) NOT NULL);\n";
    fwtest::ToolDatabase db;
    db.RunScript(schema);
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(20);
    EXPECT_EQ(fillRandomUniqueIdentifier, fwtest::GeneratorOf(*project, "R", "V").FillType);
    const std::string file = fwtest::SaveProject(*project, dir_ + "r.fwp");
    const std::string sql = dir_ + "r.sql";
    fwtest::ProgramResult r = fwtest::RunFw({"-file", file, "-ot", "SQL", "-of", sql});
    ASSERT_EQ(0, r.status) << r.output;

    const std::string folder = fwtest::MakeTempDir("rawfiles");
    fwtest::WriteFile(folder + "a.bin", std::string(17, 'a'));
    fwtest::WriteFile(folder + "b.bin", std::string(58, 'b'));
    TFWAttributeGenerator& g = fwtest::GeneratorOf(*project, "R", "V");
    g.FillType = fillFileFromDirectory;
    g.RandomFileFolder = folder;
    project->Settings->SetValue("TIMEOUTSECONDS", "1");
    const fwtest::ProgramResult files =
        fwtest::RunFw({"-file", fwtest::SaveProject(*project, dir_ + "files.fwp"), "-ot", "SQL", "-of", dir_ + "files.sql"});
    EXPECT_EQ(254, files.status) << files.output;
    EXPECT_NE(std::string::npos,
              files.output.find("ORA-12899: value too large for column \"SAMPLE\".\"R\".\"V\" (actual: "))
        << files.output;

    r = fwtest::RunFw({"-file", file});
    ASSERT_EQ(0, r.status) << r.output;
    EXPECT_EQ("20", Value("SELECT COUNT(DISTINCT V) FROM R"));
    fwtest::ToolDatabase empty;
    empty.RunScript(schema);
    empty.Tool({"run", "SAMPLE", sql});
    EXPECT_EQ("20", Value("SELECT COUNT(DISTINCT V) FROM R"));
}
