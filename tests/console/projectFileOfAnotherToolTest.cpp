// The sample project as other tools write it (saved as UTF-8, with character references, CDATA
// sections or a "<" typed into a script), run end to end with the built fw over an emulated Oracle
// database made from samples/sample-schema.sql.
#include "console/fwProgramSupport.h"

#include "db/zCreateDBConnection.h"
#include "db/zDBQuery.h"
#include "platform/rtl/rtlStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fw;

namespace {

const std::string kCities = "<PICKLISTITEMS>Amsterdam\r\nBerlin\r\nLisbon\r\nOslo\r\nPrague\r\nVienna</PICKLISTITEMS>";
const std::string kPreScript = "<PREGENERATIONSCRIPT></PREGENERATIONSCRIPT>";

// The sample project with a part of its text replaced.
std::string SampleWith(const std::string& part, const std::string& replacement) {
    std::string text = fwtest::ReadFile(std::string(FW_SAMPLES_DIR) + "/sample-shop.fwp");
    const size_t at = text.find(part);
    EXPECT_NE(std::string::npos, at) << part;
    if (at != std::string::npos) text.replace(at, part.size(), replacement);
    return text;
}

// The value of the query's column V.
std::string Value(const std::string& sql) {
    auto connection = CreateDBConnection("oracle");
    connection->SetDBID("oracle9");
    fwtest::ToolDatabase::Params(connection->Params);
    connection->Connect();
    auto query = connection->CreateQuery();
    query->SetSQLText(sql);
    query->Open();
    const std::string value = query->GetFieldTextByName("V");
    query.reset();
    connection->Disconnect();
    return value;
}

// "'a', 'b'" of the texts.
std::string SqlList(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts)
        list += (list.empty() ? "'" : ", '") + StringReplace(text, "'", "''") + "'";
    return list;
}

class ProjectOfAnotherTool : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(ExtractFilePath(FW_PROGRAM) + "definitions/");
        dir_ = fwtest::MakeTempDir("other");
        db_.Tool({"run", "SAMPLE", std::string(FW_SAMPLES_DIR) + "/sample-schema.sql"});
    }
    void TearDown() override { SetDefinitionsFolder(std::string()); }
    std::string dir_;
    fwtest::ToolDatabase db_;
};

} // namespace

// The customers' cities come from the pick list as the file spells them: in UTF-8 (with and without
// a byte-order mark), as character references, in CDATA sections.
TEST_F(ProjectOfAnotherTool, PickListReachesTheDatabaseAsWritten) {
    const std::string utf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    const auto utf8 = [&](const std::string& items) {
        return StringReplace(Win1252ToUtf8(SampleWith(kCities, "<PICKLISTITEMS>" + items + "</PICKLISTITEMS>")),
                             "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>", utf8Declaration);
    };
    const auto plain = [&](const std::string& items) {
        return SampleWith(kCities, "<PICKLISTITEMS>" + items + "</PICKLISTITEMS>");
    };
    const struct {
        const char* what;
        std::string file;
        std::vector<std::string> cities;
    } cases[] = {
        {"UTF-8", utf8("Z\xFCrich"), {"Z\xFCrich"}},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8("Z\xFCrich"), {"Z\xFCrich"}},
        {"a decimal reference", plain("Z&#252;rich"), {"Z\xFCrich"}},
        {"a hexadecimal reference", plain("Z&#xFC;rich"), {"Z\xFCrich"}},
        {"a CDATA section", plain("<![CDATA[Amsterdam\r\nVienna]]>"), {"Amsterdam", "Vienna"}},
        {"sections and text mixed", plain("Oslo\r\n<![CDATA[R&D]]>\r\n<![CDATA[Vienna]]>"), {"Oslo", "R&D", "Vienna"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string project = dir_ + "cities.fwp";
        fwtest::WriteFile(project, c.file);
        const fwtest::ProgramResult r = fwtest::RunFw({"-file", project});
        ASSERT_EQ(0, r.status) << r.output;
        EXPECT_EQ("0", Value("SELECT COUNT(*) AS V FROM CUSTOMERS WHERE CITY IS NOT NULL AND CITY NOT IN (" +
                             SqlList(c.cities) + ")"))
            << Value("SELECT MIN(CITY) AS V FROM CUSTOMERS");
        EXPECT_NE("0", Value("SELECT COUNT(*) AS V FROM CUSTOMERS WHERE CITY IN (" + SqlList(c.cities) + ")"));
    }
}

// A pre-generation script in a CDATA section, or with a "<" typed into it, is run as its text, and
// written into a SQL file as its text.
TEST_F(ProjectOfAnotherTool, ScriptRunsAndIsWrittenAsItsText) {
    db_.RunScript("CREATE TABLE MARK (N NUMBER(5));\n");
    const struct {
        const char* what;
        std::string element; // the script's element text
        std::string script;  // as it is run
    } cases[] = {
        {"a CDATA section", "<![CDATA[INSERT INTO MARK VALUES (1);]]>", "INSERT INTO MARK VALUES (1);"},
        {"a CDATA section holding a <", "<![CDATA[INSERT INTO MARK SELECT 1 FROM DUAL WHERE 1 < 2;]]>",
         "INSERT INTO MARK SELECT 1 FROM DUAL WHERE 1 < 2;"},
        {"a < typed into the text", "INSERT INTO MARK SELECT 1 FROM DUAL WHERE 1 < 2;",
         "INSERT INTO MARK SELECT 1 FROM DUAL WHERE 1 < 2;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db_.RunScript("DELETE FROM MARK;\n");
        const std::string project = dir_ + "script.fwp";
        fwtest::WriteFile(project, SampleWith(kPreScript, "<PREGENERATIONSCRIPT>" + c.element + "</PREGENERATIONSCRIPT>"));
        fwtest::ProgramResult r = fwtest::RunFw({"-file", project});
        ASSERT_EQ(0, r.status) << r.output;
        EXPECT_EQ("1", Value("SELECT COUNT(*) AS V FROM MARK"));

        const std::string sql = dir_ + "script.sql";
        r = fwtest::RunFw({"-file", project, "-ot", "SQL", "-of", sql});
        ASSERT_EQ(0, r.status) << r.output;
        const std::string text = fwtest::ReadFile(sql);
        const size_t script = text.find(c.script);
        EXPECT_NE(std::string::npos, script) << text.substr(0, 400);
        EXPECT_EQ(std::string::npos, text.find("CDATA")) << text.substr(0, 400);
        // the file's first statement, before the rows
        EXPECT_EQ(script, text.find("INSERT INTO")) << text.substr(0, 400);
    }
}
