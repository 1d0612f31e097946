// The sample project of samples/ run end to end with the built fw over an emulated Oracle database made
// from samples/sample-schema.sql with the emulation's tool.
//
// With FW_WRITE_SAMPLE_PROJECT set to a file name, the test first writes the sample project there
// (read from the database, its generators set below), with the sample user's password in clear.
#include "console/fwProgramSupport.h"

#include "core/text/zStringUtils.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "generator/project/zFillColumns.h"
#include "platform/rtl/rtlStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

using namespace fw;

namespace {

const char* const kTables[] = {"CUSTOMERS", "PRODUCTS", "ORDERS", "ORDER_LINES"};

int CountInserts(const std::string& text) {
    int count = 0;
    for (size_t at = text.find("INSERT INTO"); at != std::string::npos; at = text.find("INSERT INTO", at + 1))
        ++count;
    return count;
}

std::string Count(const std::string& table) {
    auto connection = CreateDBConnection("oracle");
    connection->SetDBID("oracle9");
    fwtest::ToolDatabase::Params(connection->Params);
    connection->Connect();
    auto query = connection->CreateQuery();
    query->SetSQLText("SELECT COUNT(*) AS V FROM " + table);
    query->Open();
    const std::string value = query->GetFieldTextByName("V");
    query.reset();
    connection->Disconnect();
    return value;
}

std::string Counts() {
    std::string text;
    for (const char* table : kTables)
        text += std::string(table) + " " + Count(table) + "\n";
    return text;
}

// The sample project: every kind of value source over the shop schema.
void WriteSampleProject(const std::string& fileName) {
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(10);
    project->Settings->SetValue("PROJECTNAME", "Sample shop");
    project->Settings->SetValue("RECORDSPERTRANSACTION", "100");
    project->Settings->SetValue("DISABLETRIGGERS", "0");
    project->Settings->SetValue("TIMEOUTSECONDS", "10");
    const std::pair<const char*, const char*> rows[] = {
        {"CUSTOMERS", "50"}, {"PRODUCTS", "20"}, {"ORDERS", "100"}, {"ORDER_LINES", "250"}};
    for (const auto& [table, count] : rows) {
        TVOREntity* t = fwtest::TableOf(*project, table);
        t->ExtendedProperties.SetValue("ep_RowsToGenerate", count);
        t->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
        project->CustomProcessingOrder.Add(t->GetNonQuotedQualifiedName());
    }
    auto g = [&](const char* table, const char* column) -> TFWAttributeGenerator& {
        TFWAttributeGenerator& generator = fwtest::GeneratorOf(*project, table, column);
        generator.NamedGeneratorName.clear();
        generator.NullFillFactor = 0;
        return generator;
    };
    auto sequence = [&](const char* table, const char* column) {
        TFWAttributeGenerator& x = g(table, column);
        x.FillType = fillSequentialInteger;
        x.IntSeed = 1;
        x.IntIncrementBy = 1;
    };
    auto named = [&](const char* table, const char* column, const char* name) {
        project->SetFillMethodByName(&g(table, column), name);
        g(table, column).NullFillFactor = 0;
    };
    // customers
    sequence("CUSTOMERS", "CUSTOMER_ID");
    named("CUSTOMERS", "FIRST_NAME", "First names");
    TFWAttributeGenerator& lastName = g("CUSTOMERS", "LAST_NAME");
    lastName.FillType = fillValueFromFile;
    lastName.ExternalFile = "lastnames.txt";
    lastName.ExternalFileField = "Field 1";
    TFWAttributeGenerator& email = g("CUSTOMERS", "EMAIL");
    email.FillType = fillExpression;
    email.Expression = "a(8)[@example.com]";
    TFWAttributeGenerator& city = g("CUSTOMERS", "CITY");
    city.FillType = fillValueFromList;
    city.PickListItems = "Amsterdam\r\nBerlin\r\nLisbon\r\nOslo\r\nPrague\r\nVienna";
    city.NullFillFactor = 10;
    named("CUSTOMERS", "COUNTRY", "Countries");
    TFWAttributeGenerator& code = g("CUSTOMERS", "CUSTOMER_CODE");
    code.FillType = fillExpression;
    code.Expression = "[CU-]N(8)";
    TFWAttributeGenerator& created = g("CUSTOMERS", "CREATED");
    created.FillType = fillRandomDate;
    created.DateRangeFrom = "2020-01-01";
    created.DateRangeTo = "2024-12-31";
    // products
    sequence("PRODUCTS", "PRODUCT_ID");
    named("PRODUCTS", "NAME", "Product names");
    TFWAttributeGenerator& category = g("PRODUCTS", "CATEGORY");
    category.FillType = fillValueFromList;
    category.PickListItems = "Books\r\nGames\r\nGarden\r\nKitchen\r\nTools";
    TFWAttributeGenerator& price = g("PRODUCTS", "PRICE");
    price.FillType = fillRandomNumber;
    price.FloatRangeFrom = 1;
    price.FloatRangeTo = 500;
    // orders
    sequence("ORDERS", "ORDER_ID");
    TFWAttributeGenerator& customer = g("ORDERS", "CUSTOMER_ID");
    customer.FillType = fillParentField;
    customer.ParentColumn = "SAMPLE.CUSTOMERS.CUSTOMER_ID";
    TFWAttributeGenerator& orderNo = g("ORDERS", "ORDER_NO");
    orderNo.FillType = fillExpression;
    orderNo.Expression = "[SO-]N(6)";
    TFWAttributeGenerator& ordered = g("ORDERS", "ORDERED_ON");
    ordered.FillType = fillRandomDate;
    ordered.DateRangeFrom = "2024-01-01";
    ordered.DateRangeTo = "2024-12-31";
    TFWAttributeGenerator& status = g("ORDERS", "STATUS");
    status.FillType = fillValueFromList;
    status.PickListItems = "NEW\r\nPAID\r\nSENT";
    // order lines
    TFWAttributeGenerator& order = g("ORDER_LINES", "ORDER_ID");
    order.FillType = fillParentField;
    order.ParentColumn = "SAMPLE.ORDERS.ORDER_ID";
    order.ListSelectMode = "Sequential";
    order.UseSameValueFrom = 2;
    order.UseSameValueTo = 3;
    sequence("ORDER_LINES", "LINE_NO");
    TFWAttributeGenerator& product = g("ORDER_LINES", "PRODUCT_ID");
    product.FillType = fillValueFromTable;
    product.DBTable = "SAMPLE.PRODUCTS";
    product.DBTableColumn = "PRODUCT_ID";
    TFWAttributeGenerator& quantity = g("ORDER_LINES", "QUANTITY");
    quantity.FillType = fillRandomInteger;
    quantity.IntRangeFrom = 1;
    quantity.IntRangeTo = 9;
    TFWAttributeGenerator& unitPrice = g("ORDER_LINES", "UNIT_PRICE");
    unitPrice.FillType = fillValueFromQuery;
    unitPrice.DBQuery = "SELECT PRICE FROM PRODUCTS";
    unitPrice.DBQueryColumn = "PRICE";
    TFWAttributeGenerator& total = g("ORDER_LINES", "LINE_TOTAL");
    total.FillType = fillFormula;
    total.Formula = "\"QUANTITY\" * \"UNIT_PRICE\"";

    // The generators' random-file folder is the program's own, wherever the program lies.
    for (TVORNamedObject* generator : project->AttributeGenerators)
        static_cast<TFWAttributeGenerator*>(generator)->RandomFileFolder = "%APPDIR%blobs/";
    fwtest::SaveProject(*project, fileName);
}

class SampleProject : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(ExtractFilePath(FW_PROGRAM) + "definitions/");
        dir_ = fwtest::MakeTempDir("sample");
    }
    void TearDown() override { SetDefinitionsFolder(std::string()); }
    std::string dir_;
};

} // namespace

// The samples are shipped to every machine: a folder or file they name lies in the program's folder
// (%APPDIR%) or relative to it, never at a place of the machine they were made on.
TEST(SampleFiles, NameNoAbsolutePath) {
    const std::regex absolute(R"(>\s*(/|~|[A-Za-z]:[\\/]|\\\\)[^<]*<)");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FW_SAMPLES_DIR)) {
        if (!entry.is_regular_file()) continue;
        const std::string text = fwtest::ReadFile(entry.path().string());
        if (text.compare(0, 5, "<?xml") != 0) continue; // the settings files, not the scripts and notes
        ++files;
        std::smatch found;
        EXPECT_FALSE(std::regex_search(text, found, absolute))
            << entry.path().filename() << " names " << found.str();
    }
    EXPECT_GT(files, 0);
}

// Every column's stored fill type is one its column may use (the desktop program shows no other),
// the price with digits after its point included.
TEST_F(SampleProject, EveryStoredFillTypeIsAllowedForItsColumn) {
    TFWProject project;
    project.LoadFromFile(std::string(FW_SAMPLES_DIR) + "/sample-shop.fwp");
    EXPECT_EQ(fillRandomNumber, fwtest::GeneratorOf(project, "PRODUCTS", "PRICE").FillType);
    TVORNamedObjectsList columns;
    project.DataDictionary->GetAttributes(columns);
    ASSERT_GT(columns.Count(), 0);
    for (TVORNamedObject* obj : columns) {
        auto* column = static_cast<TVORAttribute*>(obj);
        const auto* g = dynamic_cast<TFWAttributeGenerator*>(column->Data);
        ASSERT_NE(nullptr, g) << column->GetName();
        EXPECT_TRUE(InFillTypes(GetAllowedFillTypes(column), g->FillType))
            << column->GetTable()->GetName() << "." << column->GetName() << ": " << FillTypeName(g->FillType);
    }
}

TEST_F(SampleProject, IntoTheDatabaseAndIntoASqlFile) {
    fwtest::ToolDatabase db;
    db.Tool({"run", "SAMPLE", std::string(FW_SAMPLES_DIR) + "/sample-schema.sql"});
    std::string project = std::string(FW_SAMPLES_DIR) + "/sample-shop.fwp";
    if (const char* target = std::getenv("FW_WRITE_SAMPLE_PROJECT")) {
        WriteSampleProject(target);
        project = target;
    }

    fwtest::ProgramResult r = fwtest::RunFw({"-file", project});
    ASSERT_EQ(0, r.status) << r.output;
    const std::string expected = "CUSTOMERS 50\nPRODUCTS 20\nORDERS 100\nORDER_LINES 250\n";
    EXPECT_EQ(expected, Counts());
    // The products' pictures (a BLOB column on its defaults) come from the folder beside the program.
    EXPECT_NE("0", Count("PRODUCTS WHERE PICTURE IS NOT NULL"));

    const std::string sql = dir_ + "sample.sql";
    r = fwtest::RunFw({"-file", project, "-ot", "SQL", "-of", sql});
    ASSERT_EQ(0, r.status) << r.output;
    const std::string first = fwtest::ReadFile(sql);
    r = fwtest::RunFw({"-file", project, "-ot", "SQL", "-of", sql});
    ASSERT_EQ(0, r.status) << r.output;
    const std::string second = fwtest::ReadFile(sql);
    // A second run replaces the file: one run's statements, not two.
    EXPECT_EQ(420, CountInserts(first));
    EXPECT_EQ(420, CountInserts(second));

    // The file loaded into a fresh database fills it alike.
    fwtest::ToolDatabase fresh;
    fresh.Tool({"run", "SAMPLE", std::string(FW_SAMPLES_DIR) + "/sample-schema.sql"});
    fresh.Tool({"run", "SAMPLE", sql});
    EXPECT_EQ(expected, Counts());
    EXPECT_NE("0", Count("PRODUCTS WHERE PICTURE IS NOT NULL"));
}

// "-of" without an extension names a folder: one file per table, after the opening statements and
// before the closing ones; its files run in name order fill a fresh database as the single file does.
TEST_F(SampleProject, IntoOneSqlFilePerTable) {
    fwtest::ToolDatabase db;
    db.Tool({"run", "SAMPLE", std::string(FW_SAMPLES_DIR) + "/sample-schema.sql"});
    const std::string project = std::string(FW_SAMPLES_DIR) + "/sample-shop.fwp";
    // The lines' unit prices come from a query over the products in the database.
    fwtest::ProgramResult r = fwtest::RunFw({"-file", project});
    ASSERT_EQ(0, r.status) << r.output;
    const std::string folder = dir_ + "tables";
    r = fwtest::RunFw({"-file", project, "-ot", "SQL", "-of", folder});
    ASSERT_EQ(0, r.status) << r.output;
    EXPECT_NE(std::string::npos,
              fwtest::Lines(r.output).find("Insert statements will be added to one file per table in the following "
                                           "directory:\n" + folder + "\n"))
        << r.output;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expectedNames = {"00000_begin.sql", "00001_SAMPLE.CUSTOMERS.sql",
                                                    "00002_SAMPLE.PRODUCTS.sql", "00003_SAMPLE.ORDERS.sql",
                                                    "00004_SAMPLE.ORDER_LINES.sql", "99999_end.sql"};
    ASSERT_EQ(expectedNames, names);
    const int inserts[] = {0, 50, 20, 100, 250, 0};
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(inserts[i], CountInserts(fwtest::ReadFile(folder + "/" + names[i]))) << names[i];
    // no file of the name given
    EXPECT_FALSE(std::filesystem::is_regular_file(folder));

    const std::string single = dir_ + "single.sql";
    r = fwtest::RunFw({"-file", project, "-ot", "SQL", "-of", single});
    ASSERT_EQ(0, r.status) << r.output;
    std::string counts[2];
    for (int run = 0; run < 2; ++run) {
        fwtest::ToolDatabase fresh;
        fresh.Tool({"run", "SAMPLE", std::string(FW_SAMPLES_DIR) + "/sample-schema.sql"});
        if (run == 0) {
            fresh.Tool({"run", "SAMPLE", single});
        } else {
            for (const std::string& name : names)
                fresh.Tool({"run", "SAMPLE", folder + "/" + name});
        }
        counts[run] = Counts();
    }
    EXPECT_EQ("CUSTOMERS 50\nPRODUCTS 20\nORDERS 100\nORDER_LINES 250\n", counts[0]);
    EXPECT_EQ(counts[0], counts[1]);
}
