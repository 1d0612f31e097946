// The built program fw, started as a user starts it.
#include "console/fwProgramSupport.h"

#include "core/text/zStringUtils.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "generator/run/zFWRunLock.h"
#include "generator/run/zFWUniqueKeys.h"
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"
#include "platform/rtl/rtlStrings.h"
#include "support/smallFileSystem.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace fw;
using fwtest::Lines;
using fwtest::RunFw;

namespace {

const std::string kHead = " \nVorlent Fillwright for Oracle 6.1.0\n";

class FwProgram : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(ExtractFilePath(FW_PROGRAM) + "definitions/");
        dir_ = fwtest::MakeTempDir("fw");
    }
    void TearDown() override { SetDefinitionsFolder(std::string()); }

    // A project of "dbisam4" with one table T (ID 1, 2, 3 ...; NAME from a list) of the rows given,
    // its database folder "db" in the test's folder, saved as the file of that name in the test's
    // folder once adjust has changed it.
    std::string DbisamProject(const std::string& name, const std::string& rows,
                              const std::function<void(TFWProject&)>& adjust = nullptr) {
        TFWProject project;
        project.DataDictionary->SetDBID("dbisam4");
        project.DBParams->SetValue("DBID", "dbisam4");
        project.DBParams->SetValue("DATABASEDIRECTORY", dir_ + "db");
        auto* table = static_cast<TVOREntity*>(project.DataDictionary->AddObject(ClassOf<TVOREntity>(), true));
        table->SetName("T");
        auto column = [&](const std::string& n, const std::string& type, const std::string& length) {
            auto* c = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
            c->SetName(n);
            c->DataType->SetListName(type);
            c->DataType->SetLength(length);
            return c;
        };
        column("ID", "INTEGER", "0");
        column("NAME", "VARCHAR", "20");
        project.LinkGenerators();
        TVORNamedObjectsList tables;
        tables.Add(table);
        project.IncludeTables(tables);
        table->ExtendedProperties.SetValue("ep_RowsToGenerate", rows);
        TFWAttributeGenerator& id = fwtest::GeneratorOf(project, "T", "ID");
        id.FillType = fillSequentialInteger;
        id.IntSeed = 1;
        id.IntIncrementBy = 1;
        id.NullFillFactor = 0;
        TFWAttributeGenerator& nameColumn = fwtest::GeneratorOf(project, "T", "NAME");
        nameColumn.FillType = fillValueFromList;
        nameColumn.PickListItems = "alpha\r\nbeta";
        nameColumn.ListSelectMode = "Sequential";
        nameColumn.NullFillFactor = 0;
        if (adjust) adjust(project);
        return fwtest::SaveProject(project, dir_ + name);
    }

    // Makes the database of DbisamProject in the folder with its table T.
    static void CreateDbisamTable(const std::string& folder) {
        ASSERT_TRUE(ForceDirectories(folder));
        DbisamQuery(folder, "CREATE TABLE T (ID INTEGER, NAME VARCHAR(20))", false);
    }
    // Runs the statement on the database in the folder; the first value of a query's first row.
    static std::string DbisamQuery(const std::string& folder, const std::string& sql, bool open = true) {
        auto connection = CreateDBConnection(GetDriverName("dbisam4"));
        connection->SetDBID("dbisam4");
        connection->Params.SetValue("DATABASEDIRECTORY", folder);
        connection->Connect();
        auto query = connection->CreateQuery();
        query->SetSQLText(sql);
        std::string value;
        if (open) {
            query->Open();
            value = query->GetFieldTextByName("V");
        } else {
            query->ExecSQL();
        }
        query.reset();
        connection->Disconnect();
        return value;
    }

    // A new project on the Access 2003 database in the file, as the program makes one: its tables
    // read from the database, every table included with the rows given, the table's ID numbered 1, 2, 3 ...
    static void NewAccessProject(TFWProject& project, const std::string& database, const std::string& table,
                                 const std::string& rows) {
        project.DataDictionary->SetDBID("msaccess2003");
        project.DBParams->SetValue("DatabaseFile", database);
        LoadDataDictionary(project.DataDictionary.get(), *project.DBParams, nullptr, nullptr, "", "");
        project.LinkGenerators();
        project.Settings->SetValue("ROWSTOGENERATE", rows);
        TVORNamedObjectsList tables;
        project.DataDictionary->GetEntities(tables);
        project.IncludeTables(tables);
        TFWAttributeGenerator& id = fwtest::GeneratorOf(project, table, "ID");
        id.FillType = fillSequentialInteger;
        id.IntSeed = 1;
        id.IntIncrementBy = 1;
    }

    // An emulated Access 2003 database made in the file, with the tables of the script.
    static void MakeAccessDatabase(const std::string& path, const std::string& script) {
        TADOXCatalog catalog;
        catalog.Create(AccessEmuConnectionString(path, "2003", "", true));
        TADOConnection connection;
        connection.SetConnectionString(AccessEmuConnectionString(path, "2003", "", false));
        RunAccessScript(connection, script);
    }
    // Opens the connection on the emulated Access 2003 database in the file.
    static void OpenAccess(TADOConnection& connection, const std::string& path) {
        connection.SetConnectionString(AccessEmuConnectionString(path, "2003", "", false));
        connection.Open();
    }

    std::string dir_;
};

// The connection description fw shows for the project file.
std::string ConnectionDescription(const std::string& file) {
    TFWProject project;
    project.LoadFromFile(file);
    return project.GetConnectionDescription();
}

// The number of INSERT statements in the text.
int CountInserts(const std::string& text) {
    int count = 0;
    for (size_t at = text.find("INSERT INTO"); at != std::string::npos; at = text.find("INSERT INTO", at + 1))
        ++count;
    return count;
}

// The first value of the query's first row, read through the Oracle driver as SAMPLE.
std::string QueryValue(const std::string& sql) {
    auto connection = CreateDBConnection("oracle");
    connection->SetDBID("oracle9");
    fwtest::ToolDatabase::Params(connection->Params);
    connection->Connect();
    auto query = connection->CreateQuery();
    query->GetSQL()->SetText(sql);
    query->Open();
    std::string value = query->GetFieldTextByName("V");
    query->Close();
    query.reset();
    connection->Disconnect();
    return value;
}

// The state of the trigger ITEMS_STAMP that StampedItemsScript makes.
const std::string kStampTriggerStatus =
    "SELECT STATUS AS V FROM ALL_TRIGGERS WHERE OWNER = 'SAMPLE' AND TRIGGER_NAME = 'ITEMS_STAMP'";

// A table ITEMS of the columns, with a trigger ITEMS_STAMP that stamps every row it gets.
std::string StampedItemsScript(const std::string& columns) {
    const std::string trigger = "CREATE OR REPLACE TRIGGER ITEMS_STAMP\n"
                                "BEFORE INSERT ON ITEMS FOR EACH ROW\n"
                                "BEGIN\n"
                                "  :NEW.STAMP := 1;\n"
                                "END;\n"
                                "/\n";
    return "CREATE TABLE ITEMS (" + columns + ");\n" + trigger;
}

// The table's ID numbered from the seed up.
void NumberIds(TFWProject& project, const char* table, int32_t seed) {
    TFWAttributeGenerator& id = fwtest::GeneratorOf(project, table, "ID");
    id.FillType = fillSequentialInteger;
    id.IntSeed = seed;
    id.IntIncrementBy = 1;
}

// A project of that many rows a table whose run numbers ITEMS from 1, disables the triggers while it
// fills and commits every 50 rows: a run long enough to stop part way.
std::unique_ptr<TFWProject> StampedItemsProject(int rows) {
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(rows);
    NumberIds(*project, "ITEMS", 1);
    project->Settings->SetValue("DISABLETRIGGERS", "1");
    project->Settings->SetValue("RECORDSPERTRANSACTION", "50");
    return project;
}

// The run after one that was killed with the stamp trigger disabled: it enables the trigger first,
// says so, and adds its three rows.
void ExpectTheNextRunEnablesTheStampTrigger(TFWProject& project, const std::string& dir) {
    fwtest::TableOf(project, "ITEMS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "3");
    fwtest::GeneratorOf(project, "ITEMS", "ID").IntSeed = 1000000;
    const std::string next = fwtest::SaveProject(project, dir + "next.fwp");
    const fwtest::ProgramResult r = RunFw({"-file", next});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_NE(std::string::npos,
              Lines(r.output).find("Data will be inserted in the database directly.\n"
                                   "Enabling the triggers that an earlier run left disabled: ITEMS_STAMP.\n"))
        << r.output;
    EXPECT_EQ("ENABLED", QueryValue(kStampTriggerStatus));
    EXPECT_EQ("3", QueryValue("SELECT COUNT(*) AS V FROM ITEMS WHERE ID >= 1000000"));
}

// Whether the run has disabled ITEMS_STAMP and committed rows into ITEMS (a stop condition for RunFw).
bool StampTriggerOffWithRows(const std::string&) {
    try {
        return QueryValue(kStampTriggerStatus) == "DISABLED" &&
               QueryValue("SELECT COUNT(*) AS V FROM ITEMS") != "0";
    } catch (const std::exception&) {
        return false; // the run holds the database for a moment
    }
}

// Runs fw started in the folder, as a user starts it from there.
fwtest::ProgramResult RunFwIn(const std::string& folder, const std::vector<std::string>& args) {
    const std::string before = GetCurrentDir();
    if (::chdir(folder.c_str()) != 0) return {};
    fwtest::ProgramResult r = RunFw(args);
    EXPECT_EQ(0, ::chdir(before.c_str()));
    return r;
}

} // namespace

TEST_F(FwProgram, CommandLinesWithTheirOutputAndExitStatus) {
    const std::string project = DbisamProject("p.fwp", "3");
    const std::string zeroRows = DbisamProject("zero.fwp", "0");
    CreateDbisamTable(dir_ + "db");
    const std::string neverFits = DbisamProject("fits.fwp", "3", [](TFWProject& p) {
        TVOREntity* table = fwtest::TableOf(p, "T");
        static_cast<TVORAttribute*>(table->Attributes.FindByName("NAME"))->DataType->SetLength("3");
        TFWAttributeGenerator& name = fwtest::GeneratorOf(p, "T", "NAME");
        name.FillType = fillExpression;
        name.Expression = "A(5)";
    });
    // Saved by another account: its password was protected under a key that this user lacks.
    const std::string theirs = DbisamProject("theirs.fwp", "3", [this](TFWProject& p) {
        p.PasswordProtection = TDataProtection(dir_ + "their.key");
        p.DBParams->SetValue("PASSWORD", "theirs");
    });
    const std::string bogus = DbisamProject("bogus.fwp", "3", [](TFWProject& p) {
        static_cast<TVORAttribute*>(fwtest::TableOf(p, "T")->Attributes.FindByName("NAME"))->SetNotNull(true);
        TFWAttributeGenerator& name = fwtest::GeneratorOf(p, "T", "NAME");
        name.FillType = fillNone;
        name.UnknownFillTypeName = "Bogus fill type";
    });
    const std::string huge = DbisamProject("huge.fwp", "9223372036854775807");
    const std::string words = DbisamProject("words.fwp", "fifty");
    const std::string cut = dir_ + "cut.fwp";
    const std::string whole = fwtest::ReadFile(project);
    fwtest::WriteFile(cut, whole.substr(0, whole.find("</ENTITIES>")));
    const std::string deep = dir_ + "deep.fwp";
    {
        std::string nested;
        for (int i = 0; i < 4000; ++i)
            nested += "<A>";
        for (int i = 0; i < 4000; ++i)
            nested += "</A>";
        const size_t settingsEnd = whole.find("</SETTINGS>");
        fwtest::WriteFile(deep, whole.substr(0, settingsEnd) + nested + whole.substr(settingsEnd));
    }
    const std::string pipe = dir_ + "pipe.fwp";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    const std::string other = dir_ + "other.fwp";
    fwtest::WriteFile(other, "<fillwright>\r\n<APPVERSION>5.2.0</APPVERSION>\r\n</fillwright>\r\n");
    const std::string junk = dir_ + "junk.fwp";
    fwtest::WriteFile(junk, std::string("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01", 13));
    const std::string folder = dir_ + "folder.fwp";
    ASSERT_TRUE(CreateDir(folder));
    const std::string usage =
        "\n\nUsage example:\n"
        "eg. fw -file \"c:\\test\\myproject.fwp\" \n\n"
        "Parameters:\n\n"
        "-file \"value\"\nVorlent Fillwright project file name.\n\n"
        "-of\nOutput file name or directory. Output file name is required if the output type is \"SQL\". If no "
        "file extension is used then this parameter is treated as a directory and mulitiple files will be "
        "generated.\n\n"
        "-ot \"value\"\nOutput type. Generate a SQL file or insert data in database directly. Valid arguments are "
        "\"SQL\" or \"DB\". Default is \"DB\"\n\n\n"
        "Return codes:\n\n"
        "0 : Everything OK.\n"
        "-1 : Error found in settings.\n"
        "-2 : Time-out while generating data.\n"
        "-13 : Error opening project file. You are opening a file that has been saved in an application with an "
        "older/newer version number.\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string output;
        int status;
    } cases[] = {
        {"usage", {}, usage, 0},
        {"usage asked for", {"/HELP"}, usage, 0},
        {"unknown parameter", {"-file", project, "-x"}, "Unknown parameter \"x\".\n", 255},
        {"missing file",
         {"-file", dir_ + "none.fwp"},
         "Parameter \"file\". File \"" + dir_ + "none.fwp\" does not exist.\n",
         255},
        {"file of another version",
         {"-file", other},
         "Error opening project file. You are opening a file that has been saved in an application with an "
         "older/newer version number.\n",
         243},
        {"a folder given as the project",
         {"-file", folder},
         "The project file \"" + folder + "\" cannot be read: Is a directory.\n",
         255},
        {"a file that holds no project",
         {"-file", junk},
         "The file \"" + junk + "\" cannot be read: it is not a project file.\n",
         255},
        {"settings error",
         {"-file", zeroRows, "-ot", "SQL", "-of", dir_ + "z.sql"},
         "Error found in settings. Number of rows to generate may not be zero or less than zero.\n",
         255},
        {"a fill type that names none",
         {"-file", bogus},
         "Error found in settings. Unknown fill type \"Bogus fill type\" for column \"T.NAME\".\n",
         255},
        {"more rows than a run makes",
         {"-file", huge, "-ot", "SQL", "-of", dir_ + "huge.sql"},
         "Error found in settings. Number of rows to generate (9223372036854775807) exceeds max. number of rows "
         "to generate (2147483647).\n",
         255},
        {"rows in words",
         {"-file", words},
         "Error found in settings. Number of rows to generate (\"fifty\") is not a whole number.\n",
         255},
        {"a device as the project",
         {"-file", "/dev/zero"},
         "The project file \"/dev/zero\" cannot be read: it is not a regular file.\n",
         255},
        {"a pipe as the project",
         {"-file", pipe},
         "The project file \"" + pipe + "\" cannot be read: it is not a regular file.\n",
         255},
        {"elements nested too deep",
         {"-file", deep},
         "The project file \"" + deep + "\" is damaged: its elements are nested more than 256 levels deep.\n",
         1},
        {"SQL without an output file",
         {"-file", project, "-ot", "sql"},
         "Output specified is \"SQL\", but no valid output file was given.\n",
         255},
        {"output folder missing",
         {"-file", project, "-of", "/no/such/folder/out.sql"},
         "Parameter \"of\". Directory \"/no/such/folder/\" does not exist.\n",
         255},
        {"an expression that never fits",
         {"-file", neverFits},
         "Error found in settings. When testing expression \"A(5)\" 100 times none of the values generated "
         "fit in the field.\n",
         255},
        {"a password of another account",
         {"-file", theirs},
         std::string(PasswordUnreadableMessage) + "\nStart data generation for database:\n" +
             ConnectionDescription(theirs) +
             "\nData will be inserted in the database directly.\n \n"
             "Filling \"T\" (1 of 1)  100%. Finished.    \n"
             "Summary: 3 rows generated, 0 failed tries, 0 tables stopped short.\n",
         0},
        {"a project cut short",
         {"-file", cut},
         "The project file \"" + cut + "\" is damaged: it ends before its closing tag \"</fillwright>\".\n",
         1},
        {"value not allowed",
         {"-file", project, "-ot", "XML"},
         "Value \"XML\" not allowed for parameter \"ot\". The following values are allowed: DB,SQL.\n",
         255},
        {"a run",
         {"-file", project},
         "Start data generation for database:\n" + ConnectionDescription(project) +
             "\nData will be inserted in the database directly.\n \n"
             "Filling \"T\" (1 of 1)  100%. Finished.    \n" // over "100% (Failures: 0)"
             "Summary: 3 rows generated, 0 failed tries, 0 tables stopped short.\n",
         0},
    };
    // Every line whole (a script greps the output), and a line break at the end.
    for (const Case& c : cases) {
        const fwtest::ProgramResult r = RunFw(c.args);
        EXPECT_EQ(kHead + c.output, Lines(r.output)) << c.what;
        EXPECT_EQ(c.status, r.status) << c.what;
    }
}

// An output file that is the project itself, or one given for a run into the database, is refused
// before anything is read or written: the project and the database's rows stay as they were.
TEST_F(FwProgram, OutputFileThatCannotBeMeantIsRefused) {
    const std::string project = DbisamProject("p.fwp", "3");
    CreateDbisamTable(dir_ + "db");
    DbisamQuery(dir_ + "db", "INSERT INTO T (ID, NAME) VALUES (7, 'kept')", false);
    const std::string bytes = fwtest::ReadFile(project);
    ASSERT_TRUE(CreateDir(dir_ + "sub"));
    const std::string again = dir_ + "sub/../p.fwp";
    const std::string linked = dir_ + "link.fwp";
    ASSERT_EQ(0, ::symlink(project.c_str(), linked.c_str()));
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {"the project as the SQL file", {"-file", project, "-ot", "SQL", "-of", project},
         "Parameter \"of\". File \"" + project + "\" is the project file.\n"},
        {"the project by another path", {"-file", project, "-ot", "SQL", "-of", again},
         "Parameter \"of\". File \"" + again + "\" is the project file.\n"},
        {"the project through a link", {"-file", linked, "-ot", "SQL", "-of", project},
         "Parameter \"of\". File \"" + project + "\" is the project file.\n"},
        {"the project as the output of a run into the database", {"-file", project, "-of", project},
         "Parameter \"of\". File \"" + project + "\" is the project file.\n"},
        {"an output file for a run into the database", {"-file", project, "-of", dir_ + "x.sql"},
         "Output file \"" + dir_ + "x.sql\" given, but the output specified is \"DB\": parameter \"ot\" with "
         "the value \"SQL\" is missing.\n"},
        {"an output file with output type DB", {"-file", project, "-ot", "DB", "-of", dir_ + "x.sql"},
         "Output file \"" + dir_ + "x.sql\" given, but the output specified is \"DB\": parameter \"ot\" with "
         "the value \"SQL\" is missing.\n"},
        {"an output folder for a run into the database", {"-file", project, "-of", dir_ + "sub"},
         "Output directory \"" + dir_ + "sub\" given, but the output specified is \"DB\": parameter \"ot\" "
         "with the value \"SQL\" is missing.\n"},
    };
    for (const Case& c : cases) {
        const fwtest::ProgramResult r = RunFw(c.args);
        EXPECT_EQ(kHead + c.output, Lines(r.output)) << c.what;
        EXPECT_EQ(255, r.status) << c.what;
        EXPECT_EQ(bytes, fwtest::ReadFile(project)) << c.what;
        EXPECT_EQ("1", DbisamQuery(dir_ + "db", "SELECT COUNT(*) AS V FROM T")) << c.what;
        EXPECT_FALSE(FileExists(dir_ + "x.sql")) << c.what;
    }
}

// An output file that is the project's database, or a file of it, is refused like the project
// file, before anything is written: the emulated Oracle database by another name (a hard link), its
// write-ahead log and its run lock; an Access database; a DBISAM folder's table file and run lock.
TEST_F(FwProgram, OutputFileThatIsAFileOfTheDatabaseIsRefused) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY);\n");
    const std::string oracle = fwtest::SaveProject(*fwtest::ProjectFromDatabase(3), dir_ + "oracle.fwp");
    const std::string emulated = db.Folder() + "emulated.db";
    const std::string linked = dir_ + "linked.db";
    ASSERT_EQ(0, ::link(emulated.c_str(), linked.c_str()));

    const std::string mdb = dir_ + "shop.mdb";
    MakeAccessDatabase(mdb, "CREATE TABLE T (ID INTEGER);\n");
    TFWProject accessProject;
    NewAccessProject(accessProject, mdb, "T", "3");
    const std::string access = fwtest::SaveProject(accessProject, dir_ + "access.fwp");

    const std::string dbisam = DbisamProject("dbisam.fwp", "3");
    CreateDbisamTable(dir_ + "db");

    const struct {
        const char* what;
        std::string project, output;
    } cases[] = {
        {"the emulated Oracle database", oracle, emulated},
        {"the emulated Oracle database by another name", oracle, linked},
        {"the emulated Oracle database's write-ahead log", oracle, emulated + "-wal"},
        {"the emulated Oracle database's run lock", oracle, emulated + ".fwlock"},
        {"the Access database", access, mdb},
        {"a table of the DBISAM folder", dbisam, dir_ + "db/T.dat"},
        {"the DBISAM folder's run lock", dbisam, dir_ + "db/fillwright.fwlock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool existed = FileExists(c.output);
        const std::string bytes = existed ? fwtest::ReadFile(c.output) : std::string();
        const fwtest::ProgramResult r = RunFw({"-file", c.project, "-ot", "SQL", "-of", c.output});
        EXPECT_EQ(kHead + "Parameter \"of\". File \"" + c.output + "\" is a file of the project's database.\n",
                  Lines(r.output));
        EXPECT_EQ(255, r.status);
        ASSERT_EQ(existed, FileExists(c.output));
        if (existed) {
            EXPECT_EQ(bytes, fwtest::ReadFile(c.output));
        }
    }
    EXPECT_EQ("0", QueryValue("SELECT COUNT(*) AS V FROM ITEMS"));
    // beside the database, under a name of its own, a SQL file is written
    const fwtest::ProgramResult r = RunFw({"-file", oracle, "-ot", "SQL", "-of", db.Folder() + "items.sql"});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(3, CountInserts(fwtest::ReadFile(db.Folder() + "items.sql")));
}

// A project file that is not well-formed is refused as damaged, naming the file and the line, before
// anything is run: its pre-generation script, which would empty the table, is not lost on the way
// to a run without it, and the table keeps its row.
TEST_F(FwProgram, DamagedProjectFileIsRefusedWithNothingRun) {
    const std::string project =
        DbisamProject("p.fwp", "3", [](TFWProject& p) { p.Settings->SetValue("PREGENERATIONSCRIPT", "DELETE FROM T"); });
    CreateDbisamTable(dir_ + "db");
    DbisamQuery(dir_ + "db", "INSERT INTO T (ID, NAME) VALUES (7, 'kept')", false);
    const std::string whole = fwtest::ReadFile(project);
    const std::string script = "<PREGENERATIONSCRIPT>DELETE FROM T</PREGENERATIONSCRIPT>";
    ASSERT_NE(std::string::npos, whole.find(script));
    // The line of the first occurrence of the text in the project.
    auto lineOf = [&](const std::string& text) {
        return std::to_string(1 + std::count(whole.begin(), whole.begin() + whole.find(text), '\n'));
    };
    const std::string scriptLine = lineOf(script);
    const struct {
        const char* what;
        std::string text;
        std::string fault;
    } cases[] = {
        {"an unclosed CDATA section in the pre-generation script",
         StringReplace(whole, script, "<PREGENERATIONSCRIPT><![CDATA[DELETE FROM T"),
         "the CDATA section begun on line " + scriptLine + " is never closed"},
        {"a misspelt end tag", StringReplace(whole, script, "<PREGENERATIONSCRIPT>DELETE FROM T</PREGENERATIONSCRPT>"),
         "the end tag \"</PREGENERATIONSCRPT>\" on line " + scriptLine +
             " does not close the element \"PREGENERATIONSCRIPT\" begun on line " + scriptLine},
        {"an unclosed element", StringReplace(whole, script, "<PREGENERATIONSCRIPT>DELETE FROM T"),
         "the end tag \"</SETTINGS>\" on line " + lineOf("</SETTINGS>") +
             " does not close the element \"PREGENERATIONSCRIPT\" begun on line " + scriptLine},
        {"a file cut short", whole.substr(0, whole.find("</ENTITIES>") + 5),
         "it ends before its closing tag \"</fillwright>\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir_ + "damaged.fwp";
        fwtest::WriteFile(file, c.text);
        const fwtest::ProgramResult r = RunFw({"-file", file});
        EXPECT_EQ(kHead + "The project file \"" + file + "\" is damaged: " + c.fault + ".\n", Lines(r.output));
        EXPECT_EQ(1, r.status);
        EXPECT_EQ("1", DbisamQuery(dir_ + "db", "SELECT COUNT(*) AS V FROM T"));
        EXPECT_EQ(c.text, fwtest::ReadFile(file));
    }
}

// A project whose database file (MS Access) or folder (DBISAM) is written relative to the project
// names the database beside the project wherever fw is started: a run from another folder fills it,
// and an output file naming it (absolute, or relative to the folder fw was started in) is refused
// there as it is in the project's own folder, the database left as it was.
TEST_F(FwProgram, RelativeDatabaseOfAProjectIsTheOneBesideTheProject) {
    const std::string folder = dir_ + "shop/";
    const std::string elsewhere = dir_ + "elsewhere/";
    ASSERT_TRUE(ForceDirectories(folder));
    ASSERT_TRUE(ForceDirectories(elsewhere));

    const std::string mdb = folder + "shop.mdb";
    MakeAccessDatabase(mdb, "CREATE TABLE T (ID INTEGER);\n");
    TFWProject accessProject;
    NewAccessProject(accessProject, mdb, "T", "3");
    accessProject.DBParams->SetValue("DatabaseFile", "shop.mdb");
    const std::string access = fwtest::SaveProject(accessProject, folder + "access.fwp");
    auto accessRows = [&] {
        TADOConnection connection;
        OpenAccess(connection, mdb);
        TADOQuery q(&connection);
        q.SetSQLText("SELECT COUNT(*) FROM [T]");
        q.Open();
        return q.Fields(0).AsString();
    };

    const std::string dbisam =
        DbisamProject("shop/dbisam.fwp", "3", [](TFWProject& p) { p.DBParams->SetValue("DATABASEDIRECTORY", "db/"); });
    CreateDbisamTable(folder + "db");
    auto dbisamRows = [&] { return DbisamQuery(folder + "db", "SELECT COUNT(*) AS V FROM T"); };

    const struct {
        const char* what;
        std::string project;
        std::string databaseFile; // relative to the project's folder
        std::function<std::string()> rows;
    } databases[] = {
        {"an Access database file", access, "shop.mdb", accessRows},
        {"a DBISAM folder", dbisam, "db/T.dat", dbisamRows},
    };
    const struct {
        const char* what;
        std::string folder;   // where fw starts
        std::string toFolder; // the project's folder from there
    } starts[] = {
        {"started in the project's folder", folder, ""},
        {"started in another folder", elsewhere, "../shop/"},
    };
    for (const auto& d : databases) {
        int rows = 0;
        for (const auto& s : starts) {
            SCOPED_TRACE(std::string(d.what) + ", " + s.what);
            fwtest::ProgramResult r = RunFwIn(s.folder, {"-file", d.project});
            EXPECT_EQ(0, r.status) << r.output;
            rows += 3;
            EXPECT_EQ(std::to_string(rows), d.rows()) << r.output;

            const std::string file = folder + d.databaseFile;
            const std::string bytes = fwtest::ReadFile(file);
            for (const std::string& output : {file, s.toFolder + d.databaseFile}) {
                r = RunFwIn(s.folder, {"-file", d.project, "-ot", "SQL", "-of", output});
                EXPECT_EQ(kHead + "Parameter \"of\". File \"" + output + "\" is a file of the project's database.\n",
                          Lines(r.output));
                EXPECT_EQ(255, r.status);
                EXPECT_TRUE(bytes == fwtest::ReadFile(file)) << output; // (a database's bytes are not shown)
            }
            EXPECT_EQ(std::to_string(rows), d.rows());
        }
    }
}

// A project made on Windows names its Access database with "\" between folders: the run fills the
// database beside the project wherever fw starts, and an output file naming that database (relative
// to the folder fw starts in, or absolute) is refused, the database left as it was. An absolute path
// of Windows names no file here: the run is refused with a message that names it, and nothing of
// that name is made.
TEST_F(FwProgram, AccessDatabaseOfAProjectWrittenOnWindowsIsTheOneBesideTheProject) {
    const std::string folder = dir_ + "shop/";
    const std::string elsewhere = dir_ + "elsewhere/";
    ASSERT_TRUE(ForceDirectories(folder + "data"));
    ASSERT_TRUE(ForceDirectories(elsewhere));
    const struct {
        std::string written;  // the project's DATABASEFILE
        std::string relative; // the database file, relative to the project's folder
    } cases[] = {
        {".\\shop.mdb", "shop.mdb"},
        {"data\\shop.mdb", "data/shop.mdb"},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string mdb = folder + c.relative;
        MakeAccessDatabase(mdb, "CREATE TABLE T (ID INTEGER);\n");
        TFWProject project;
        NewAccessProject(project, mdb, "T", "3");
        project.DBParams->SetValue("DatabaseFile", c.written);
        const std::string file = fwtest::SaveProject(project, folder + "p" + std::to_string(++number) + ".fwp");

        fwtest::ProgramResult r = RunFwIn(elsewhere, {"-file", file});
        EXPECT_EQ(0, r.status) << r.output;
        TADOConnection connection;
        OpenAccess(connection, mdb);
        TADOQuery q(&connection);
        q.SetSQLText("SELECT COUNT(*) FROM [T]");
        q.Open();
        EXPECT_EQ("3", q.Fields(0).AsString());
        q.Close();
        connection.Close();

        const std::string bytes = fwtest::ReadFile(mdb);
        for (const auto& [start, output] : {std::pair{folder, c.relative}, std::pair{elsewhere, mdb}}) {
            r = RunFwIn(start, {"-file", file, "-ot", "SQL", "-of", output});
            EXPECT_EQ(kHead + "Parameter \"of\". File \"" + output + "\" is a file of the project's database.\n",
                      Lines(r.output));
            EXPECT_EQ(255, r.status);
            EXPECT_TRUE(bytes == fwtest::ReadFile(mdb)) << output; // (a database's bytes are not shown)
        }
    }

    const std::string windows = "C:\\Data\\shop.mdb";
    TFWProject project;
    NewAccessProject(project, folder + "shop.mdb", "T", "3");
    project.DBParams->SetValue("DatabaseFile", windows);
    const std::string file = fwtest::SaveProject(project, folder + "windows.fwp");
    for (const std::string& start : {folder, elsewhere}) {
        SCOPED_TRACE(start);
        fwtest::ProgramResult r = RunFwIn(start, {"-file", file});
        EXPECT_NE(0, r.status) << r.output;
        EXPECT_NE(std::string::npos, r.output.find("Could not find file '" + windows + "'.")) << r.output;
        r = RunFwIn(start, {"-file", file, "-ot", "SQL", "-of", windows});
        EXPECT_NE(0, r.status) << r.output;
        EXPECT_NE(std::string::npos, r.output.find(windows)) << r.output;
        for (const DirEntry& entry : ListDirectory(start, "*"))
            EXPECT_EQ(std::string::npos, entry.name.find(':')) << entry.name;
    }
}

// A project in a folder reached through a link names its database relative to the folder that the
// system reaches: "link/p.fwp" with "../shop.mdb", where link leads to "real/proj", names
// "real/shop.mdb", also when there is nothing beside the link. The run fills that database, its lock
// is that database's (a run holding it refuses fw), and an output file naming it by any path is
// refused. The same for a DBISAM folder.
TEST_F(FwProgram, ProjectInALinkedFolderNamesTheDatabaseThatTheRunOpens) {
    const std::string root = dir_ + "linked/";
    const std::string real = root + "real/";
    ASSERT_TRUE(ForceDirectories(real + "proj"));
    ASSERT_EQ(0, ::symlink((real + "proj").c_str(), (root + "link").c_str()));

    MakeAccessDatabase(real + "shop.mdb", "CREATE TABLE T (ID INTEGER);\n");
    TFWProject accessProject;
    NewAccessProject(accessProject, real + "shop.mdb", "T", "3");
    accessProject.DBParams->SetValue("DatabaseFile", "../shop.mdb");
    fwtest::SaveProject(accessProject, real + "proj/access.fwp");
    auto accessRows = [&] {
        TADOConnection connection;
        OpenAccess(connection, real + "shop.mdb");
        TADOQuery q(&connection);
        q.SetSQLText("SELECT COUNT(*) FROM [T]");
        q.Open();
        return q.Fields(0).AsString();
    };

    DbisamProject("linked/real/proj/dbisam.fwp", "3", [](TFWProject& p) { p.DBParams->SetValue("DATABASEDIRECTORY", "../db/"); });
    CreateDbisamTable(real + "db");
    auto dbisamRows = [&] { return DbisamQuery(real + "db", "SELECT COUNT(*) AS V FROM T"); };

    const struct {
        const char* project; // in the linked folder
        std::string location; // the database's file or folder, as the run lock takes it
        std::string file;     // a file of the database, relative to root
        std::function<std::string()> rows;
    } databases[] = {
        {"access.fwp", real + "shop.mdb", "real/shop.mdb", accessRows},
        {"dbisam.fwp", real + "db/", "real/db/T.dat", dbisamRows},
    };
    for (const auto& d : databases) {
        SCOPED_TRACE(d.project);
        const std::string project = std::string("link/") + d.project;
        fwtest::ProgramResult r = RunFwIn(root, {"-file", project});
        EXPECT_EQ(0, r.status) << r.output;
        EXPECT_EQ("3", d.rows()) << r.output;

        const std::string bytes = fwtest::ReadFile(root + d.file);
        const std::string throughLink = "link/../" + d.file.substr(std::string("real/").size());
        for (const std::string& output : {d.file, root + d.file, throughLink}) {
            r = RunFwIn(root, {"-file", project, "-ot", "SQL", "-of", output});
            EXPECT_EQ(kHead + "Parameter \"of\". File \"" + output + "\" is a file of the project's database.\n",
                      Lines(r.output));
            EXPECT_EQ(255, r.status);
            EXPECT_TRUE(bytes == fwtest::ReadFile(root + d.file)) << output;
        }
        {
            TFWRunLock held("another run", d.location);
            r = RunFwIn(root, {"-file", project});
            EXPECT_EQ(1, r.status) << r.output;
            EXPECT_NE(std::string::npos, r.output.find("is using this database. Try again when it has ended."))
                << r.output;
        }
        EXPECT_EQ("3", d.rows());
        // nothing of the run beside the link
        std::vector<std::string> names;
        for (const DirEntry& entry : ListDirectory(root, "*"))
            names.push_back(entry.name);
        EXPECT_EQ((std::vector<std::string>{"link", "real"}), names);
    }
}

// The emulated Oracle server's folder named through a link ("link/../oracle") is the one the system
// reaches: the run fills the database there, its lock is that database's, and an output file naming
// the database's file by any path is refused.
TEST_F(FwProgram, OracleFolderThroughALinkIsTheOneThatTheRunOpens) {
    fwtest::ToolDatabase db("real/oracle");
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY);\nCOMMIT;\n");
    const std::string real = ExtractFilePath(ExcludeTrailingPathDelimiter(db.Folder()));
    const std::string root = ExtractFilePath(ExcludeTrailingPathDelimiter(real));
    ASSERT_TRUE(ForceDirectories(real + "proj"));
    ASSERT_EQ(0, ::symlink((real + "proj").c_str(), (root + "link").c_str()));
    fwtest::EnvGuard folder("FW_ORACLE_FOLDER", root + "link/../oracle");

    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(3);
    NumberIds(*project, "ITEMS", 1);
    const std::string file = fwtest::SaveProject(*project, dir_ + "linked.fwp");
    fwtest::ProgramResult r = RunFwIn(root, {"-file", file});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ("3", QueryValue("SELECT COUNT(*) AS V FROM ITEMS"));

    const std::string database = db.Folder() + "emulated.db";
    const std::string bytes = fwtest::ReadFile(database);
    for (const std::string& output : {database, std::string("real/oracle/emulated.db"), std::string("link/../oracle/emulated.db")}) {
        r = RunFwIn(root, {"-file", file, "-ot", "SQL", "-of", output});
        EXPECT_EQ(kHead + "Parameter \"of\". File \"" + output + "\" is a file of the project's database.\n",
                  Lines(r.output));
        EXPECT_EQ(255, r.status);
        EXPECT_TRUE(bytes == fwtest::ReadFile(database)) << output;
    }
    {
        TFWRunLock held("another run", database);
        r = RunFwIn(root, {"-file", file});
        EXPECT_EQ(1, r.status) << r.output;
        EXPECT_NE(std::string::npos, r.output.find("is using this database. Try again when it has ended.")) << r.output;
    }
    EXPECT_EQ("3", QueryValue("SELECT COUNT(*) AS V FROM ITEMS"));
    EXPECT_FALSE(EntryExists(root + "oracle"));
}

// A project, its database, its value file and the output file in folders and under names in
// alphabets that Windows-1252 lacks.
TEST_F(FwProgram, PathsInAnyAlphabet) {
    const std::string names[] = {
        "\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82", // Cyrillic
        "\xce\xad\xcf\x81\xce\xb3\xce\xbf",                 // Greek
        "\xe9\xa1\xb9\xe7\x9b\xae",                         // CJK
    };
    for (const std::string& name : names) {
        // (the system's names, and the core's texts of them)
        const std::string folder = dir_ + name + "/";
        const std::string coreName = SystemToCoreText(name), coreFolder = SystemToCoreText(folder);
        CreateDbisamTable(coreFolder + "db");
        fwtest::WriteFile(folder + name + ".txt", "gamma\r\ngamma\r\n");
        const std::string project =
            CoreTextToSystem(DbisamProject(coreName + "/" + coreName + ".fwp", "3", [&](TFWProject& p) {
                p.DBParams->SetValue("DATABASEDIRECTORY", coreFolder + "db");
                TFWAttributeGenerator& values = fwtest::GeneratorOf(p, "T", "NAME");
                values.FillType = fillValueFromFile;
                values.ExternalFile = coreName + ".txt";
                values.ExternalFileField = "Field 1";
            }));

        // The file declares a single-byte encoding: the letters stand in it as character references.
        const std::string file = fwtest::ReadFile(project);
        EXPECT_EQ(std::string::npos, file.find(name));
        EXPECT_EQ(std::string::npos, file.find('\x81'));

        fwtest::ProgramResult r = RunFw({"-file", project});
        EXPECT_EQ(0, r.status) << r.output;
        EXPECT_EQ("3", DbisamQuery(coreFolder + "db", "SELECT COUNT(*) AS V FROM T WHERE NAME = 'gamma'"))
            << r.output;

        const std::string sql = folder + name + ".sql";
        r = RunFw({"-file", project, "-ot", "SQL", "-of", sql});
        EXPECT_EQ(0, r.status) << r.output;
        EXPECT_NE(std::string::npos, r.output.find("\n" + sql + "\n")) << r.output;
        ASSERT_TRUE(std::filesystem::exists(sql)) << r.output;
        EXPECT_EQ(3, CountInserts(fwtest::ReadFile(sql)));

        r = RunFw({"-file", folder + "x.fwp"});
        EXPECT_EQ(255, r.status);
        EXPECT_NE(std::string::npos, r.output.find("File \"" + folder + "x.fwp\" does not exist."))
            << r.output;
    }
}

// Names the system gives come back byte for byte: a project and an output file whose names are no
// UTF-8 (made under a Latin-1 locale), and names of Windows-1252 letters whose bytes together would
// spell another character in UTF-8, open as the command line names them.
TEST_F(FwProgram, FileNamesAsTheSystemGivesThem) {
    CreateDbisamTable(dir_ + "db");
    const struct {
        std::string name;
        std::string shown; // as the terminal shows it (a control character as "?")
    } names[] = {
        {"caf\xe9", "caf\xe9"},                                   // Latin-1, no UTF-8
        {"CAF\xc3\x89\xe2\x80\x99S", "CAF\xc3\x89\xe2\x80\x99S"}, // CAFÉ’S: É’ are the bytes of ɒ in UTF-8
        {"\xc3\x89\xe2\x82\xac", "\xc3\x89\xe2\x82\xac"},         // É€
        {"\xc3\x9c\xc2\x90", "\xc3\x9c?"},                        // Ü and U+0090
        {"\xc3\xad\xc2\xb2\xe2\x82\xac",
         "\xc3\xad\xc2\xb2\xe2\x82\xac"}, // í²€: the bytes ED B2 80 in the core
    };
    for (const auto& [name, shown] : names) {
        SCOPED_TRACE(shown);
        DbisamQuery(dir_ + "db", "DELETE FROM T", false);
        const std::string project = dir_ + name + ".fwp";
        DbisamProject(SystemToCoreText(name + ".fwp"), "3");
        ASSERT_EQ(0, ::access(project.c_str(), F_OK));

        fwtest::ProgramResult r = RunFw({"-file", project});
        EXPECT_EQ(0, r.status) << r.output;
        EXPECT_EQ("3", DbisamQuery(dir_ + "db", "SELECT COUNT(*) AS V FROM T"));

        const std::string sql = dir_ + name + ".sql";
        r = RunFw({"-file", project, "-ot", "SQL", "-of", sql});
        EXPECT_EQ(0, r.status) << r.output;
        EXPECT_NE(std::string::npos, Lines(r.output).find("\n" + dir_ + shown + ".sql\n")) << r.output;
        ASSERT_EQ(0, ::access(sql.c_str(), F_OK)) << r.output;
        EXPECT_EQ(3, CountInserts(fwtest::ReadFile(sql)));

        r = RunFw({"-file", dir_ + name + "x.fwp"});
        EXPECT_EQ(255, r.status);
        EXPECT_NE(std::string::npos, r.output.find("File \"" + dir_ + shown + "x.fwp\" does not exist."))
            << r.output;
    }
}

// An emulated Oracle database in a folder whose name the system gives in UTF-8 (with a letter
// Windows-1252 has, and with one it lacks) is found through FW_ORACLE_FOLDER by the emulation's tool
// and by fw.
TEST_F(FwProgram, TheOracleFolderOfTheEnvironmentAsTheSystemGivesIt) {
    for (const std::string& name : {std::string("Jos\xc3\xa9-ora"), std::string("\xce\xa9-ora")}) {
        SCOPED_TRACE(name);
        fwtest::ToolDatabase db(name);
        // (the tool without --folder: the variable alone names the folder)
        const std::string script = db.SystemFolder() + "items.sql";
        fwtest::WriteFile(script, "CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30));\n");
        const fwtest::ProgramResult made = fwtest::RunProgram(FW_ORACLE_TOOL, {"run", "SAMPLE", script});
        ASSERT_EQ(0, made.status) << made.output;
        std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(5);
        const std::string file = fwtest::SaveProject(*project, dir_ + "items.fwp");
        const fwtest::ProgramResult r = RunFw({"-file", file});
        EXPECT_EQ(0, r.status) << r.output;
        EXPECT_EQ("5", QueryValue("SELECT COUNT(*) AS V FROM ITEMS"));
    }
}

TEST_F(FwProgram, ConnectionThatFails) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30));\n");
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(5);
    project->DBParams->SetValue("PASSWORD", "wrong");
    const std::string file = fwtest::SaveProject(*project, dir_ + "wrong.fwp");
    const fwtest::ProgramResult r = RunFw({"-file", file});
    // The log-on failure and the driver's advice that comes with it.
    const std::string out = Lines(r.output);
    EXPECT_EQ(kHead + "Start data generation for database:\n" + project->GetConnectionDescription() +
                  "\nData will be inserted in the database directly.\n"
                  "ORA-01017: invalid username/password; logon denied\n\nCommon mistakes:\n",
              out.substr(0, out.find("Common mistakes:\n") + 17));
    EXPECT_EQ(1, r.status);
}

// A database that cannot be written (its log cannot be made beside it, as in a read-only folder; a
// folder of the log's name stands for that, since permissions do not stop the tests' user): the
// message names the file, and no log-on advice follows it.
TEST_F(FwProgram, DatabaseThatCannotBeWritten) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30));\n");
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(5);
    const std::string file = fwtest::SaveProject(*project, dir_ + "p.fwp");
    const std::string database = db.Folder() + "emulated.db";
    ASSERT_TRUE(CreateDir(database + "-wal"));
    const fwtest::ProgramResult r = RunFw({"-file", file});
    EXPECT_EQ(kHead + "Start data generation for database:\n" + project->GetConnectionDescription() +
                  "\nData will be inserted in the database directly.\n"
                  "ORA-01034: ORACLE not available (Cannot write database \"" + database +
                  "\": unable to open database file)\n",
              Lines(r.output));
    EXPECT_EQ(1, r.status);
    ASSERT_TRUE(RemoveDir(database + "-wal"));
}

// A log-on that fails for the emulated database's files, not for the log-on: its folder is missing,
// or its disk is full. The message names the folder or the file with the system's reason, and no
// log-on advice follows it. (The full disk is a small file system of the test's own, where the
// tests may mount one.)
TEST_F(FwProgram, DatabaseFolderMissingOrDiskFullAtTheLogOn) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30));\n");
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(5);
    const std::string file = fwtest::SaveProject(*project, dir_ + "p.fwp");
    const std::string head = kHead + "Start data generation for database:\n" + project->GetConnectionDescription() +
                             "\nData will be inserted in the database directly.\n";

    const std::string missing = dir_ + "no-such-folder/";
    {
        fwtest::EnvGuard folder("FW_ORACLE_FOLDER", missing);
        const fwtest::ProgramResult r = RunFw({"-file", file});
        EXPECT_EQ(head + "ORA-01034: ORACLE not available (the folder \"" + missing +
                      "\" of the emulated database does not exist)\n",
                  Lines(r.output));
        EXPECT_EQ(1, r.status);
    }

    const std::string full = dir_ + "full/";
    ASSERT_TRUE(CreateDir(full));
    fwtest::TSmallFileSystem disk(full, "1m");
    if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
    for (const char* name : {"emulated.db", "tnsnames.ora"})
        fwtest::WriteFile(full + name, fwtest::ReadFile(db.Folder() + name));
    {
        const std::string filler = full + "filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string page(4096, 'x');
        while (::write(fd, page.data(), page.size()) > 0) {
        }
        ::close(fd);
    }
    fwtest::EnvGuard folder("FW_ORACLE_FOLDER", full);
    const fwtest::ProgramResult r = RunFw({"-file", file});
    EXPECT_EQ(head + "ORA-01034: ORACLE not available (Cannot write database \"" + full +
                  "emulated.db\": No space left on device)\n",
              Lines(r.output));
    EXPECT_EQ(1, r.status);
}

TEST_F(FwProgram, RunIntoASqlFileTwiceKeepsOneRun) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30));\n");
    std::unique_ptr<TFWProject> built = fwtest::ProjectFromDatabase(3);
    fwtest::GeneratorOf(*built, "ITEMS", "ID").FillType = fillSequentialInteger;
    const std::string project = fwtest::SaveProject(*built, dir_ + "sql.fwp");
    const std::string sql = dir_ + "out.sql";
    for (int run = 1; run <= 2; ++run) {
        const fwtest::ProgramResult r = RunFw({"-file", project, "-ot", "SQL", "-of", sql});
        EXPECT_EQ(0, r.status) << r.output;
        EXPECT_NE(std::string::npos, Lines(r.output).find("Filling \"SAMPLE.ITEMS\" (1 of 1)  100%. Finished.")) << r.output;
        EXPECT_EQ(3, CountInserts(fwtest::ReadFile(sql))) << "run " << run;
    }
}

// A SQL file that would grow beyond the file size limit of the process: the run ends at once with
// the message and exit status 1, and the file stays as it was.
TEST_F(FwProgram, SqlFileBeyondTheFileSizeLimitEndsTheRunAndKeepsTheFile) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30));\n");
    std::unique_ptr<TFWProject> built = fwtest::ProjectFromDatabase(20000);
    fwtest::GeneratorOf(*built, "ITEMS", "ID").FillType = fillSequentialInteger;
    const std::string project = fwtest::SaveProject(*built, dir_ + "big.fwp");
    const std::string sql = dir_ + "out.sql";
    fwtest::WriteFile(sql, "-- kept\r\n");
    const fwtest::ProgramResult r =
        fwtest::RunProgram("/bin/sh", {"-c", "ulimit -f 200 && exec \"$0\" \"$@\"", FW_PROGRAM, "-file",
                                       project, "-ot", "SQL", "-of", sql});
    EXPECT_EQ(1, r.status) << r.output;
    std::string out; // the output without its line breaks, wherever the lines were wrapped
    for (char c : r.output)
        if (c != '\r' && c != '\n') out += c;
    EXPECT_NE(std::string::npos, out.find("Cannot write to file \"" + sql + "\". File too large"))
        << r.output;
    EXPECT_EQ(std::string::npos, out.find("Finished.")) << r.output;
    EXPECT_EQ("-- kept\r\n", fwtest::ReadFile(sql));
}

TEST_F(FwProgram, OnlyTheTablesToGenerateAreValidated) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30));\n"
                 "CREATE TABLE SPARE (ID NUMBER(10) PRIMARY KEY);\n");
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(4);
    fwtest::GeneratorOf(*project, "ITEMS", "ID").FillType = fillSequentialInteger;
    // A table that stays in the project but is not filled: its settings do not matter.
    TVOREntity* spare = fwtest::TableOf(*project, "SPARE");
    spare->ExtendedProperties.SetValue("ep_GenerateTestData", "No");
    spare->ExtendedProperties.SetValue("ep_RowsToGenerate", "0");
    const std::string file = fwtest::SaveProject(*project, dir_ + "spare.fwp");
    fwtest::ProgramResult r = RunFw({"-file", file});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ("4", QueryValue("SELECT COUNT(*) AS V FROM ITEMS"));

    fwtest::TableOf(*project, "ITEMS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "-1");
    fwtest::SaveProject(*project, file);
    r = RunFw({"-file", file});
    EXPECT_EQ(255, r.status) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("Error found in settings. Number of rows to generate may not be zero"));
}

// A SQL file for a table that keeps its rows 1..5 and whose key is numbered from 1 would write keys
// 1..5 again: fw prints the validation's warning, naming the largest key, before the run, and runs.
// Numbered from 6, it warns of nothing.
TEST_F(FwProgram, ValidationWarningsArePrintedBeforeTheRun) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30));\n"
                 "INSERT INTO ITEMS (ID) VALUES (1);\nINSERT INTO ITEMS (ID) VALUES (2);\n"
                 "INSERT INTO ITEMS (ID) VALUES (3);\nINSERT INTO ITEMS (ID) VALUES (4);\n"
                 "INSERT INTO ITEMS (ID) VALUES (5);\n");
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(3);
    TFWAttributeGenerator& id = fwtest::GeneratorOf(*project, "ITEMS", "ID");
    id.FillType = fillSequentialInteger;
    id.IntSeed = 1;
    const std::string file = fwtest::SaveProject(*project, dir_ + "items.fwp");
    const std::string sql = dir_ + "items.sql";
    fwtest::ProgramResult r = RunFw({"-file", file, "-ot", "SQL", "-of", sql});
    EXPECT_EQ(0, r.status) << r.output;
    const std::string warning = "\nWarning: ITEMS.ID: Seed value (1) is not larger than the largest value (5) already "
                                "in table \"ITEMS\": rows whose key is already taken will fail. Set a larger seed or "
                                "empty the table.\nStart data generation for database:\n";
    EXPECT_NE(std::string::npos, fwtest::Lines(r.output).find(warning)) << r.output;
    EXPECT_EQ(3, CountInserts(fwtest::ReadFile(sql)));

    id.IntSeed = 6;
    fwtest::SaveProject(*project, file);
    r = RunFw({"-file", file, "-ot", "SQL", "-of", sql});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(std::string::npos, r.output.find("Warning: ")) << r.output;
}

// A child whose parent key the database numbers (an Access counter) and whose parent table is
// empty: into the database the run takes the keys the rows get; a SQL file would have none for a
// field that may not be NULL, so that run is refused before it starts.
TEST_F(FwProgram, SqlFileWithoutParentKeysToTakeIsRefused) {
    const std::string database = dir_ + "shop.mdb";
    MakeAccessDatabase(database, "CREATE TABLE [P] ([ID] COUNTER CONSTRAINT [PK_P] PRIMARY KEY, [NAME] TEXT(20));"
                                 "CREATE TABLE [K] ([ID] COUNTER, [PID] LONG NOT NULL, "
                                 "CONSTRAINT [KP] FOREIGN KEY ([PID]) REFERENCES [P] ([ID]))");
    TFWProject project;
    project.DataDictionary->SetDBID("msaccess2003");
    project.DBParams->SetValue("DatabaseFile", database);
    LoadDataDictionary(project.DataDictionary.get(), *project.DBParams, nullptr, nullptr, "", "");
    project.LinkGenerators();
    project.Settings->SetValue("ROWSTOGENERATE", "2");
    TVORNamedObjectsList tables;
    project.DataDictionary->GetEntities(tables);
    project.IncludeTables(tables);
    TFWAttributeGenerator& pid = fwtest::GeneratorOf(project, "K", "PID");
    pid.FillType = fillParentField;
    pid.ParentColumn = "P.ID";
    const std::string file = fwtest::SaveProject(project, dir_ + "shop.fwp");

    const std::string sql = dir_ + "shop.sql";
    fwtest::ProgramResult r = RunFw({"-file", file, "-ot", "SQL", "-of", sql});
    EXPECT_EQ(255, r.status) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("Error found in settings. Parent field \"P.ID\" is numbered by the "
                                               "database"))
        << r.output;
    EXPECT_FALSE(FileExists(sql));
    r = RunFw({"-file", file});
    EXPECT_EQ(0, r.status) << r.output;
}

// A new project on an Access table with a Yes/No column: the column holds no NULL, so the project
// gives it none, and neither the run into the database nor the SQL file's load fails a row.
TEST_F(FwProgram, YesNoColumnsOfANewAccessProjectGetNoNulls) {
    auto makeDatabase = [](const std::string& path) {
        MakeAccessDatabase(path, "CREATE TABLE [F] ([ID] LONG CONSTRAINT [PK_F] PRIMARY KEY, [PAID] YESNO)");
    };
    auto count = [](const std::string& path) {
        TADOConnection connection;
        OpenAccess(connection, path);
        TADOQuery q(&connection);
        q.SetSQLText("SELECT COUNT(*) FROM [F]");
        q.Open();
        return q.Fields(0).AsString();
    };
    const std::string database = dir_ + "flags.mdb";
    makeDatabase(database);
    TFWProject project;
    NewAccessProject(project, database, "F", "60");
    const std::string file = fwtest::SaveProject(project, dir_ + "flags.fwp");

    fwtest::ProgramResult r = RunFw({"-file", file});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ("60", count(database)) << r.output;

    const std::string sql = dir_ + "flags.sql";
    r = RunFw({"-file", file, "-ot", "SQL", "-of", sql});
    EXPECT_EQ(0, r.status) << r.output;
    const std::string fresh = dir_ + "fresh.mdb";
    makeDatabase(fresh);
    TADOConnection connection;
    OpenAccess(connection, fresh);
    EXPECT_NO_THROW(RunAccessScript(connection, fwtest::ReadFile(sql)));
    connection.Close();
    EXPECT_EQ("60", count(fresh));
}

// Texts that spell numbers, filled from a list into memo columns of an Access table, arrive as they
// were written: none turns into a number, and a unique memo tells "4" from "04".
TEST_F(FwProgram, TextsThatSpellNumbersArriveInAccessMemosAsWritten) {
    const std::string database = dir_ + "texts.mdb";
    MakeAccessDatabase(database, "CREATE TABLE [M] ([ID] LONG CONSTRAINT [PK_M] PRIMARY KEY, [NOTE] MEMO, "
                                 "[CODE] MEMO);"
                                 "CREATE UNIQUE INDEX [UX_CODE] ON [M] ([CODE])");
    TFWProject project;
    NewAccessProject(project, database, "M", "4");
    for (const auto& [column, list] : {std::pair<const char*, const char*>{"NOTE", "007\r\n0123\r\n1e3\r\n4.50"},
                                       {"CODE", "4\r\n04\r\n004\r\n4.0"}}) {
        TFWAttributeGenerator& g = fwtest::GeneratorOf(project, "M", column);
        g.FillType = fillValueFromList;
        g.PickListItems = list;
        g.ListSelectMode = "Sequential";
        g.NullFillFactor = 0;
    }
    project.Settings->SetValue("TIMEOUTSECONDS", "5"); // (for rows the database refused)
    const std::string file = fwtest::SaveProject(project, dir_ + "texts.fwp");
    const fwtest::ProgramResult r = RunFw({"-file", file});
    EXPECT_EQ(0, r.status) << r.output;
    TADOConnection connection;
    OpenAccess(connection, database);
    TADOQuery q(&connection);
    q.SetSQLText("SELECT [NOTE], [CODE] FROM [M] ORDER BY [ID]");
    std::vector<std::string> rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows.push_back(q.Fields(0).AsString() + "|" + q.Fields(1).AsString());
    EXPECT_EQ(rows, (std::vector<std::string>{"007|4", "0123|04", "1e3|004", "4.50|4.0"})) << r.output;
}

// Currency and decimal values at their limits, made by a project: into the database and through a
// SQL file loaded into a fresh copy they arrive exactly; a decimal beyond its precision and a
// currency beyond its range fail in the SQL-file run as Jet fails them.
TEST_F(FwProgram, CurrencyAndDecimalLimitsArriveExactlyOrAreRefused) {
    const char* const script = "CREATE TABLE [A] ([ID] LONG CONSTRAINT [PK_A] PRIMARY KEY, [M] CURRENCY, "
                               "[Q] DECIMAL(18,4), [P] DECIMAL(28,0))";
    auto makeDatabase = [&](const std::string& path) { MakeAccessDatabase(path, script); };
    auto rows = [](const std::string& path) {
        TADOConnection connection;
        OpenAccess(connection, path);
        TADOQuery q(&connection);
        q.SetSQLText("SELECT [ID], [M], [Q], [P] FROM [A] ORDER BY [ID]");
        std::vector<std::string> out;
        for (q.Open(); !q.Eof(); q.Next())
            out.push_back(q.Fields(0).AsString() + "|" + q.Fields(1).AsString() + "|" + q.Fields(2).AsString() + "|" +
                          q.Fields(3).AsString());
        return out;
    };
    struct Values {
        const char *m, *q, *p;
    };
    const Values kept[] = {
        {"922337203685477.5807", "99999999999999.9999", "9999999999999999999999999999"},
        {"-922337203685477.5808", "-99999999999999.9999", "-9999999999999999999999999999"},
        {"0.0001", "9999999999999.9999", "12345678901234567891"},
    };
    const std::vector<std::string> expected = {
        "1|922337203685477.5807|99999999999999.9999|9999999999999999999999999999",
        "2|-922337203685477.5808|-99999999999999.9999|-9999999999999999999999999999",
        "3|0.0001|9999999999999.9999|12345678901234567891"};
    const Values refused[] = {
        {"922337203685477.5808", "1", "1"},
        {"1", "100000000000000", "1"},
        {"1", "1", "10000000000000000000000000000"},
    };
    const std::string database = dir_ + "limits.mdb";
    makeDatabase(database);
    TFWProject project;
    NewAccessProject(project, database, "A", "3");
    auto list = [&](const std::string& column, const Values* values, const char* Values::*member) {
        TFWAttributeGenerator& g = fwtest::GeneratorOf(project, "A", column);
        g.FillType = fillValueFromList;
        g.PickListItems.clear();
        for (int i = 0; i < 3; ++i)
            g.PickListItems += std::string(i ? "\r\n" : "") + values[i].*member;
        g.ListSelectMode = "Sequential";
        g.NullFillFactor = 0;
    };
    list("M", kept, &Values::m);
    list("Q", kept, &Values::q);
    list("P", kept, &Values::p);
    const std::string file = fwtest::SaveProject(project, dir_ + "limits.fwp");

    fwtest::ProgramResult r = RunFw({"-file", file});
    EXPECT_EQ(0, r.status) << r.output;
    EXPECT_EQ(expected, rows(database)) << r.output;
    const std::string sql = dir_ + "limits.sql";
    r = RunFw({"-file", file, "-ot", "SQL", "-of", sql});
    EXPECT_EQ(0, r.status) << r.output;
    const std::string fresh = dir_ + "fresh.mdb";
    makeDatabase(fresh);
    {
        TADOConnection connection;
        OpenAccess(connection, fresh);
        EXPECT_NO_THROW(RunAccessScript(connection, fwtest::ReadFile(sql)));
    }
    // (the file was made against the database that holds the keys 1 to 3: its keys go on from 4)
    std::vector<std::string> inFile = expected;
    for (size_t i = 0; i < inFile.size(); ++i) inFile[i][0] = static_cast<char>('4' + i);
    EXPECT_EQ(inFile, rows(fresh)) << r.output;

    // Each value beyond a limit fails the run's every try, as the database fails it, until the
    // time-out.
    project.Settings->SetValue("TIMEOUTSECONDS", "1");
    const std::string messages[] = {
        "Numeric field overflow.",
        "The decimal field's precision is too small to accept the numeric you attempted to add.",
        "The decimal field's precision is too small to accept the numeric you attempted to add."};
    for (int i = 0; i < 3; ++i) {
        project.Settings->SetValue("ROWSTOGENERATE", "1");
        Values one[3] = {refused[i], refused[i], refused[i]};
        list("M", one, &Values::m);
        list("Q", one, &Values::q);
        list("P", one, &Values::p);
        fwtest::GeneratorOf(project, "A", "ID").IntSeed = 10 + i;
        fwtest::SaveProject(project, file);
        r = RunFw({"-file", file, "-ot", "SQL", "-of", sql});
        EXPECT_EQ(254, r.status) << r.output;
        EXPECT_NE(std::string::npos, r.output.find("  Failure: " + messages[i] + " SQL: ")) << r.output;
    }
}

// A hand-made project on a DBISAM folder, whose child table comes first by name and takes its parent
// keys from a parent keyed by AUTOINC: the parent is filled first and numbered 1..N, and every
// child row finds its parent.
TEST_F(FwProgram, DbisamParentsAreFilledBeforeTheirChildren) {
    const std::string folder = dir_ + "db";
    ASSERT_TRUE(ForceDirectories(folder));
    DbisamQuery(folder, "CREATE TABLE B_PARENT (ID AUTOINC NOT NULL, NAME VARCHAR(20), PRIMARY KEY (ID))", false);
    DbisamQuery(folder, "CREATE TABLE A_CHILD (NO INTEGER, PID INTEGER NOT NULL)", false);
    TFWProject project;
    project.DataDictionary->SetDBID("dbisam4");
    project.DBParams->SetValue("DBID", "dbisam4");
    project.DBParams->SetValue("DATABASEDIRECTORY", folder);
    LoadDataDictionary(project.DataDictionary.get(), *project.DBParams, nullptr, nullptr, "", "");
    project.LinkGenerators();
    project.Settings->SetValue("ROWSTOGENERATE", "5");
    TVORNamedObjectsList tables;
    project.DataDictionary->GetEntities(tables);
    project.IncludeTables(tables);
    TFWAttributeGenerator& no = fwtest::GeneratorOf(project, "A_CHILD", "NO");
    no.FillType = fillSequentialInteger;
    no.IntSeed = 1;
    no.IntIncrementBy = 1;
    no.NullFillFactor = 0;
    TFWAttributeGenerator& pid = fwtest::GeneratorOf(project, "A_CHILD", "PID");
    pid.FillType = fillParentField;
    pid.ParentColumn = "B_PARENT.ID";
    pid.NullFillFactor = 0;
    const std::string file = fwtest::SaveProject(project, dir_ + "family.fwp");
    const fwtest::ProgramResult r = RunFw({"-file", file});
    EXPECT_EQ(0, r.status) << r.output;
    const std::string out = Lines(r.output);
    EXPECT_LT(out.find("B_PARENT"), out.find("A_CHILD")) << r.output;
    EXPECT_EQ("5|1|5", DbisamQuery(folder, "SELECT CAST(COUNT(DISTINCT ID) AS VARCHAR(9)) || '|' || "
                                           "CAST(MIN(ID) AS VARCHAR(9)) || '|' || CAST(MAX(ID) AS VARCHAR(9)) AS V "
                                           "FROM B_PARENT"));
    EXPECT_EQ("5", DbisamQuery(folder, "SELECT COUNT(*) AS V FROM A_CHILD WHERE PID IN (SELECT ID FROM B_PARENT)"));
}

// A table that cannot be emptied ends the run before any row is made, with its own message and 1.
TEST_F(FwProgram, TablesThatCannotBeEmptiedFailTheRun) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30));\n"
                 "CREATE TABLE NOTES (ID NUMBER(10) PRIMARY KEY, ITEM_ID NUMBER(10) REFERENCES ITEMS (ID));\n"
                 "INSERT INTO ITEMS (ID, NAME) VALUES (1, 'kept');\n"
                 "INSERT INTO NOTES (ID, ITEM_ID) VALUES (1, 1);\n"
                 "COMMIT;\n");
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(3);
    TFWAttributeGenerator& id = fwtest::GeneratorOf(*project, "ITEMS", "ID");
    id.FillType = fillSequentialInteger;
    id.IntSeed = 100;
    // ITEMS is emptied, NOTES (whose row still refers to an item) is not filled: the delete fails.
    TVOREntity* items = fwtest::TableOf(*project, "ITEMS");
    items->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
    fwtest::TableOf(*project, "NOTES")->ExtendedProperties.SetValue("ep_GenerateTestData", "No");
    const std::string file = fwtest::SaveProject(*project, dir_ + "empty.fwp");
    const fwtest::ProgramResult r = RunFw({"-file", file});
    EXPECT_EQ(1, r.status) << r.output;
    const std::string out = Lines(r.output);
    EXPECT_NE(std::string::npos, out.find("\nError while deleting all records from table \"SAMPLE.ITEMS\". ORA-"))
        << r.output;
    EXPECT_TRUE(EndsStr(". The run stopped before making any row.\n", out)) << r.output;
    EXPECT_EQ(std::string::npos, out.find("Filling")) << r.output;
    EXPECT_EQ("1", QueryValue("SELECT COUNT(*) AS V FROM ITEMS"));
}

// Rows that fail: piped, each table's last line keeps its count of failed rows, the first row of
// a table failing with a message prints that message once (the rows failing alike after it are only
// counted), and the run ends with its summary.
TEST_F(FwProgram, FailedRowsArePrintedOncePerMessageWithTheirCountAndASummary) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY, CODE VARCHAR2(3) NOT NULL UNIQUE);\n"
                 "CREATE TABLE NOTES (ID NUMBER(10) PRIMARY KEY, QTY NUMBER(5) NOT NULL CHECK (QTY < 100));\n");
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(3);
    for (const char* table : {"ITEMS", "NOTES"})
        NumberIds(*project, table, 1);
    // the database refuses every second value: rows 1, 3 and 5 go in, 2 and 4 fail, and a failed
    // row's retry takes the next value
    const struct {
        const char* table;
        const char* column;
        const char* values;
    } lists[] = {{"ITEMS", "CODE", "a\r\na\r\nb\r\nb\r\nc"}, {"NOTES", "QTY", "5\r\n500"}};
    for (const auto& l : lists) {
        TFWAttributeGenerator& g = fwtest::GeneratorOf(*project, l.table, l.column);
        g.FillType = fillValueFromList;
        g.PickListItems = l.values;
        g.ListSelectMode = "Sequential";
        g.NullFillFactor = 0;
        g.SingleUnique = false;
        g.UniqueValuesOnly = false;
    }
    const std::string file = fwtest::SaveProject(*project, dir_ + "failing.fwp");
    const fwtest::ProgramResult r = RunFw({"-file", file});
    EXPECT_EQ(0, r.status) << r.output;
    const std::string out = Lines(r.output);
    auto count = [&](const std::string& part) {
        int n = 0;
        for (size_t at = out.find(part); at != std::string::npos; at = out.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(2, count("\n  Failure: ")) << r.output;
    EXPECT_EQ(1, count("\n  Failure: ORA-00001: ")) << r.output;
    EXPECT_EQ(1, count("\n  Failure: ORA-02290: ")) << r.output;
    EXPECT_EQ(1, count(" SQL: INSERT INTO \"SAMPLE\".\"ITEMS\" (\"ID\",\"CODE\") VALUES (2,'a')\n")) << r.output;
    EXPECT_EQ(1, count("\nFilling \"SAMPLE.ITEMS\" (1 of 2)  100% (Failures: 2). Finished.")) << r.output;
    EXPECT_EQ(1, count("\nFilling \"SAMPLE.NOTES\" (2 of 2)  100% (Failures: 2). Finished.")) << r.output;
    EXPECT_TRUE(EndsStr("\nSummary: 6 rows generated, 4 failed tries, 0 tables stopped short.\n", out)) << r.output;
    EXPECT_EQ("3", QueryValue("SELECT COUNT(DISTINCT CODE) AS V FROM ITEMS"));
}

// Two runs against one database at once: the second is refused at once, naming the process of the
// first, and changes nothing. The first, interrupted, names the tables it emptied and did not fill
// again.
TEST_F(FwProgram, ASecondRunIsRefusedAndAStoppedRunNamesTheTablesLeftEmpty) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30));\n"
                 "CREATE TABLE NOTES (ID NUMBER(10) PRIMARY KEY);\n"
                 "INSERT INTO NOTES (ID) VALUES (1);\n"
                 "COMMIT;\n");
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(300000);
    for (const char* table : {"ITEMS", "NOTES"}) {
        NumberIds(*project, table, 10);
        fwtest::TableOf(*project, table)->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
    }
    fwtest::TableOf(*project, "NOTES")->ExtendedProperties.SetValue("ep_RowsToGenerate", "3");
    project->Settings->SetValue("RECORDSPERTRANSACTION", "50");
    const std::string first = fwtest::SaveProject(*project, dir_ + "first.fwp");
    fwtest::TableOf(*project, "ITEMS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "3");
    const std::string second = fwtest::SaveProject(*project, dir_ + "second.fwp");

    fwtest::ProgramResult refused;
    std::string holder; // the program of the process that the refusal names, while the first run goes on
    const std::string prefix = "Another data generation run (process ";
    const fwtest::ProgramResult r = RunFw({"-file", first}, [&](const std::string&) {
        try {
            if (QueryValue("SELECT COUNT(*) AS V FROM ITEMS") == "0") return false;
        } catch (const std::exception&) {
            return false; // the run holds the database for a moment
        }
        refused = RunFw({"-file", second});
        const size_t at = refused.output.find(prefix);
        if (at != std::string::npos) {
            const std::string pid = refused.output.substr(at + prefix.size(), refused.output.find(',', at) - at - prefix.size());
            char exe[4096] = {};
            if (::readlink(("/proc/" + pid + "/exe").c_str(), exe, sizeof exe - 1) > 0) holder = exe;
        }
        return true;
    });
    EXPECT_EQ(1, refused.status) << refused.output;
    EXPECT_NE(std::string::npos, refused.output.find(", fw) is using this database. Try again when it has ended."))
        << refused.output;
    EXPECT_EQ(std::string::npos, refused.output.find("Filling")) << refused.output;
    EXPECT_EQ(FW_PROGRAM, holder);
    EXPECT_EQ(130, r.status) << r.output;
    const std::string out = Lines(r.output);
    EXPECT_NE(std::string::npos, out.find("\nTables emptied and not refilled: SAMPLE.ITEMS (")) << r.output;
    EXPECT_NE(std::string::npos, out.find(" of 300000 rows), SAMPLE.NOTES (0 of 3 rows).\n")) << r.output;
    EXPECT_EQ("0", QueryValue("SELECT COUNT(*) AS V FROM NOTES"));
    // the first run is over: the database takes a run again
    const fwtest::ProgramResult next = RunFw({"-file", second});
    EXPECT_EQ(0, next.status) << next.output;
    EXPECT_EQ("3", QueryValue("SELECT COUNT(*) AS V FROM NOTES"));
}

// While the project loads nothing has changed yet: an interrupt or a termination request ends fw
// at once, without waiting for the load to end and a run to begin.
TEST_F(FwProgram, SignalDuringTheLoadEndsTheProgram) {
    CreateDbisamTable(dir_ + "db");
    // Settings enough to take the load a good while.
    const std::string project = DbisamProject("large.fwp", "3", [](TFWProject& p) {
        for (int i = 0; i < 150000; ++i)
            p.Settings->SetValue("S" + std::to_string(i), "value " + std::to_string(i));
    });
    const fwtest::ProgramResult whole = RunFw({"-file", project});
    ASSERT_EQ(0, whole.status) << whole.output;
    ASSERT_EQ("3", DbisamQuery(dir_ + "db", "SELECT COUNT(*) AS V FROM T"));
    // The signals come while fw shows its header line alone: it is loading the project then, long
    // before the run.
    for (const int signal : {SIGINT, SIGTERM}) {
        const fwtest::ProgramResult r = RunFw(
            {"-file", project}, [&](const std::string& output) { return Lines(output) == kHead; }, signal);
        EXPECT_EQ(128 + signal, r.status) << r.output;
        EXPECT_EQ(kHead, Lines(r.output));
        EXPECT_EQ("3", DbisamQuery(dir_ + "db", "SELECT COUNT(*) AS V FROM T"));
    }
}

TEST_F(FwProgram, InterruptStopsTheRunAfterItsClosingSteps) {
    fwtest::ToolDatabase db;
    db.RunScript(StampedItemsScript("ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30), STAMP NUMBER(10)"));
    const std::string file = fwtest::SaveProject(*StampedItemsProject(300000), dir_ + "long.fwp");
    // A hangup (the terminal or the session closed) is a termination request.
    const struct {
        int signal;
        int status;
    } cases[] = {{SIGINT, 128 + SIGINT}, {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGTERM}};
    for (const auto& [signal, status] : cases) {
        SCOPED_TRACE(signal);
        // The signal comes once the run has disabled the trigger and committed rows.
        const fwtest::ProgramResult r = RunFw({"-file", file}, StampTriggerOffWithRows, signal);
        EXPECT_EQ(status, r.status) << r.output;
        EXPECT_NE(std::string::npos, r.output.find("Data generation stopped.")) << r.output;
        EXPECT_EQ("ENABLED", QueryValue(kStampTriggerStatus));
        // Every row made is committed, and nothing holds the database: another session writes.
        EXPECT_NE("0", QueryValue("SELECT COUNT(*) AS V FROM ITEMS"));
        db.RunScript("DELETE FROM ITEMS;\nCOMMIT;\n");
    }
}

// A stop asked for before the emptying has committed, by an interrupt, a termination request or a
// hangup, while a long pre-generation script runs or while the tables are emptied: every table
// keeps its rows, the closing steps run (the post-generation script marks it), and fw says that no
// table was emptied and ends with the code of the stop.
TEST_F(FwProgram, StopBeforeTheEmptyingCommitsLeavesEveryTableAsItWas) {
    fwtest::ToolDatabase db;
    // a million items (whose emptying takes a while: a note refers to one of them), and a table of a
    // thousand rows for a long pre-generation script
    db.RunScript("CREATE TABLE TEN (N NUMBER(10));\n"
                 "INSERT INTO TEN (N) VALUES (0);\nINSERT INTO TEN (N) VALUES (1);\nINSERT INTO TEN (N) VALUES (2);\n"
                 "INSERT INTO TEN (N) VALUES (3);\nINSERT INTO TEN (N) VALUES (4);\nINSERT INTO TEN (N) VALUES (5);\n"
                 "INSERT INTO TEN (N) VALUES (6);\nINSERT INTO TEN (N) VALUES (7);\nINSERT INTO TEN (N) VALUES (8);\n"
                 "INSERT INTO TEN (N) VALUES (9);\n"
                 "CREATE TABLE BIG (N NUMBER(10));\n"
                 "INSERT INTO BIG (N) SELECT A.N + 10 * B.N + 100 * C.N FROM TEN A, TEN B, TEN C;\n"
                 "CREATE TABLE MARKS (N NUMBER(10));\n"
                 "CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY);\n"
                 "INSERT INTO ITEMS (ID) SELECT A.N + 1000 * B.N FROM BIG A, BIG B;\n"
                 "CREATE TABLE NOTES (ID NUMBER(10) PRIMARY KEY, ITEM_ID NUMBER(10) REFERENCES ITEMS (ID));\n"
                 "INSERT INTO NOTES (ID, ITEM_ID) VALUES (1, 7);\n"
                 "COMMIT;\n");
    const std::string items = "1000000";
    std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(3);
    for (const char* table : {"ITEMS", "NOTES"}) {
        NumberIds(*project, table, 5000000);
        fwtest::TableOf(*project, table)->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
    }
    // (the pre-generation script commits statement by statement: its first statement shows when it runs)
    project->Settings->SetValue("RECORDSPERTRANSACTION", "0");
    project->Settings->SetValue("POSTGENERATIONSCRIPT", "INSERT INTO MARKS (N) VALUES (99);");
    project->Settings->SetValue("PREGENERATIONSCRIPT",
                                "INSERT INTO MARKS (N) VALUES (1);#13#10"
                                "INSERT INTO MARKS (N) SELECT COUNT(*) FROM BIG A, BIG B, BIG C WHERE C.N < 250;");
    const std::string longScript = fwtest::SaveProject(*project, dir_ + "long-script.fwp");
    project->Settings->SetValue("PREGENERATIONSCRIPT", "INSERT INTO MARKS (N) VALUES (1);");
    const std::string longEmptying = fwtest::SaveProject(*project, dir_ + "long-emptying.fwp");

    const struct {
        const char* moment;
        std::string project;
    } moments[] = {{"during the pre-generation script", longScript}, {"during the emptying", longEmptying}};
    // A hangup (the terminal or the session closed) is a termination request.
    const struct {
        int signal;
        int status;
    } signals[] = {{SIGINT, 128 + SIGINT}, {SIGTERM, 128 + SIGTERM}, {SIGHUP, 128 + SIGTERM}};
    for (const auto& m : moments) {
        for (const auto& [signal, status] : signals) {
            SCOPED_TRACE(std::string(m.moment) + ", signal " + std::to_string(signal));
            // the pre-generation script has begun (its first statement is in), its second has not
            // ended, and the emptying has not committed
            bool sent = false;
            const fwtest::ProgramResult r = RunFw(
                {"-file", m.project},
                [&](const std::string&) {
                    try {
                        sent = QueryValue("SELECT COUNT(*) AS V FROM MARKS") == "1" &&
                               QueryValue("SELECT COUNT(*) AS V FROM ITEMS") == items;
                    } catch (const std::exception&) {
                        sent = false; // the run holds the database for a moment
                    }
                    return sent;
                },
                signal);
            ASSERT_TRUE(sent) << r.output;
            EXPECT_EQ(status, r.status) << r.output;
            const std::string out = Lines(r.output);
            EXPECT_NE(std::string::npos,
                      out.find("\nThe run stopped before emptying the tables: every table keeps its rows.\n"))
                << r.output;
            EXPECT_EQ(std::string::npos, out.find("Tables emptied")) << r.output;
            EXPECT_EQ(std::string::npos, out.find("Filling")) << r.output;
            EXPECT_NE(std::string::npos, out.find("Data generation stopped.")) << r.output;
            EXPECT_EQ(items, QueryValue("SELECT COUNT(*) AS V FROM ITEMS"));
            EXPECT_EQ("1", QueryValue("SELECT COUNT(*) AS V FROM NOTES"));
            EXPECT_EQ("1", QueryValue("SELECT COUNT(*) AS V FROM MARKS WHERE N = 99"));
            db.RunScript("DELETE FROM MARKS;\nCOMMIT;\n");
        }
    }
}

// A standard output that no one reads any more (fw | head, a pager that quits) stops the run as a
// stop request does: fw is not ended by the signal of the closed pipe, its closing steps run (the
// trigger is on again, the post-generation script ran) and it ends with the code of that stop.
TEST_F(FwProgram, ClosedOutputStopsTheRunAfterItsClosingSteps) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE MARKS (N NUMBER(10));\n");
    db.RunScript(StampedItemsScript("ID NUMBER(10) PRIMARY KEY, STAMP NUMBER(10)"));
    std::unique_ptr<TFWProject> project = StampedItemsProject(3);
    fwtest::TableOf(*project, "ITEMS")->ExtendedProperties.SetValue("ep_RowsToGenerate", "300000");
    project->Settings->SetValue("POSTGENERATIONSCRIPT", "INSERT INTO MARKS (N) VALUES (99);");
    const std::string file = fwtest::SaveProject(*project, dir_ + "piped.fwp");
    // The output is closed once the run has disabled the trigger and committed rows.
    const fwtest::ProgramResult r = RunFw({"-file", file}, StampTriggerOffWithRows, 0);
    EXPECT_EQ(0, r.signal);
    EXPECT_EQ(128 + SIGPIPE, r.status);
    EXPECT_EQ("ENABLED", QueryValue(kStampTriggerStatus));
    EXPECT_EQ("1", QueryValue("SELECT COUNT(*) AS V FROM MARKS WHERE N = 99"));
    const std::string rows = QueryValue("SELECT COUNT(*) AS V FROM ITEMS");
    EXPECT_NE("0", rows);
    EXPECT_NE("300000", rows);
    // every row made is committed, and nothing holds the database: another session writes
    db.RunScript("DELETE FROM ITEMS;\nCOMMIT;\n");
    EXPECT_EQ("0", QueryValue("SELECT COUNT(*) AS V FROM ITEMS"));
}

// An interrupt or a termination request while fw waits for another session's lock stops the wait at
// once: the run ends with that failure and the code of the stop, and every row stays. A run that
// was to empty its tables says, as after any stop before the emptying, that every table keeps its
// rows; one with nothing to empty does not. (fw waits for the lock when it starts its first
// transaction, before anything else.)
TEST_F(FwProgram, InterruptWhileWaitingForALockStopsAtOnce) {
    fwtest::ToolDatabase db;
    db.RunScript("CREATE TABLE ITEMS (ID NUMBER(10) PRIMARY KEY);\n"
                 "INSERT INTO ITEMS (ID) VALUES (1001);\nINSERT INTO ITEMS (ID) VALUES (1002);\nCOMMIT;\n");
    const struct {
        bool empty;
        int signal;
    } cases[] = {{false, SIGINT}, {true, SIGINT}, {true, SIGTERM}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.empty ? "emptied" : "not emptied") + ", signal " + std::to_string(c.signal));
        std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(10);
        fwtest::GeneratorOf(*project, "ITEMS", "ID").FillType = fillSequentialInteger;
        fwtest::TableOf(*project, "ITEMS")->ExtendedProperties.SetValue("ep_EmptyTable", c.empty ? "Yes" : "No");
        project->Settings->SetValue("RECORDSPERTRANSACTION", "5");
        const std::string file = fwtest::SaveProject(*project, dir_ + "locked.fwp");
        // Another session holds the write lock for as long as fw runs, and the stop comes while fw
        // waits for it.
        TSQLiteConnection holder;
        holder.Open(db.Folder() + "emulated.db", false);
        holder.ExecuteDirect("BEGIN IMMEDIATE");
        const fwtest::ProgramResult r = RunFw(
            {"-file", file},
            [](const std::string& output) {
                return output.find("Data will be inserted in the database directly.") != std::string::npos;
            },
            c.signal);
        holder.Rollback();
        EXPECT_EQ(128 + c.signal, r.status) << r.output;
        const std::string out = Lines(r.output);
        EXPECT_NE(std::string::npos, out.find("ORA-01013: user requested cancel of current operation")) << r.output;
        EXPECT_EQ(c.empty, out.find("\nThe run stopped before emptying the tables: every table keeps its rows.\n") !=
                               std::string::npos)
            << r.output;
        EXPECT_EQ(std::string::npos, out.find("Tables emptied")) << r.output;
        EXPECT_NE(std::string::npos, out.find("Data generation stopped.")) << r.output;
        EXPECT_EQ("2", QueryValue("SELECT COUNT(*) AS V FROM ITEMS"));
    }
}

namespace {

// Whether a process other than this one has the file open.
bool OpenElsewhere(const std::string& file) {
    struct stat target;
    if (::stat(file.c_str(), &target) != 0) return false;
    const std::string self = std::to_string(::getpid());
    for (const auto& process : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = process.path().filename().string();
        if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", ec)) {
            struct stat st;
            if (::stat(fd.path().c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino)
                return true;
        }
    }
    return false;
}

} // namespace

// So it is while fw waits for an Access database that another process holds: the stop, by an
// interrupt or a termination request, cuts the wait short and fw ends with the line that every table
// keeps its rows, also when it was started with interrupts ignored (a script's background job),
// whether it waits to empty the tables (the other process writes the file), to open the file for
// the run, or to check the tables against it (the other process holds the file whole). Nothing is
// emptied or refilled.
TEST_F(FwProgram, InterruptWhileWaitingForTheAccessFileStopsAtOnce) {
    const std::string mdb = dir_ + "shop.mdb";
    MakeAccessDatabase(mdb, "CREATE TABLE [P] ([ID] LONG CONSTRAINT [PK_P] PRIMARY KEY);\n"
                            "INSERT INTO [P] ([ID]) VALUES (1001);\n"
                            "CREATE TABLE [C] ([ID] LONG CONSTRAINT [PK_C] PRIMARY KEY, [P_ID] LONG "
                            "CONSTRAINT [FK_C_P] REFERENCES [P] ([ID]));\n"
                            "INSERT INTO [C] ([ID], [P_ID]) VALUES (2001, 1001);\n"
                            "INSERT INTO [C] ([ID], [P_ID]) VALUES (2002, 1001);\n");
    TFWProject project;
    NewAccessProject(project, mdb, "P", "3");
    fwtest::GeneratorOf(project, "C", "ID").FillType = fillSequentialInteger;
    for (const char* table : {"P", "C"})
        fwtest::TableOf(project, table)->ExtendedProperties.SetValue("ep_EmptyTable", "Yes");
    // the child's parent keys come from the database: the check reads it
    ASSERT_EQ(fillParentField, fwtest::GeneratorOf(project, "C", "P_ID").FillType);
    const std::string checked = fwtest::SaveProject(project, dir_ + "checked.fwp");
    fwtest::GeneratorOf(project, "C", "P_ID").FillType = fillSequentialInteger;
    const std::string unchecked = fwtest::SaveProject(project, dir_ + "unchecked.fwp");
    auto rows = [&](const char* table) {
        TADOConnection connection;
        OpenAccess(connection, mdb);
        TADOQuery q(&connection);
        q.SetSQLText(std::string("SELECT COUNT(*) FROM [") + table + "]");
        q.Open();
        return q.Fields(0).AsString();
    };
    const auto running = [](const std::string& output) {
        return output.find("Data will be inserted in the database directly.") != std::string::npos;
    };
    const auto waiting = [&](const std::string&) { return OpenElsewhere(mdb); };
    const struct {
        const char* what;
        const char* lock;
        std::string project;
        std::function<bool(const std::string&)> stopWhen;
        int signal;
        std::vector<int> ignored;
    } cases[] = {
        {"waiting to empty", "BEGIN IMMEDIATE", unchecked, running, SIGINT, {}},
        {"waiting to empty, interrupts ignored", "BEGIN IMMEDIATE", unchecked, running, SIGINT, {SIGINT, SIGQUIT}},
        {"waiting to open for the run", "BEGIN EXCLUSIVE", unchecked, running, SIGINT, {}},
        {"waiting to check, interrupts ignored", "BEGIN EXCLUSIVE", checked, waiting, SIGINT, {SIGINT, SIGQUIT}},
        {"waiting to check", "BEGIN EXCLUSIVE", checked, waiting, SIGTERM, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(c.signal));
        TSQLiteConnection holder;
        holder.Open(mdb, false);
        holder.ExecuteDirect(c.lock);
        const fwtest::ProgramResult r = RunFw({"-file", c.project}, c.stopWhen, c.signal, c.ignored);
        holder.Rollback();
        holder.Close();
        EXPECT_EQ(128 + c.signal, r.status) << r.output;
        const std::string out = Lines(r.output);
        EXPECT_NE(std::string::npos, out.find("\nThe run stopped before emptying the tables: every table keeps its rows.\n"))
            << r.output;
        EXPECT_EQ(std::string::npos, out.find("Filling")) << r.output;
        EXPECT_TRUE(EndsStr("\nData generation stopped.\n", out)) << r.output;
        EXPECT_EQ("1", rows("P"));
        EXPECT_EQ("2", rows("C"));
    }
}

// A run killed while it has a trigger disabled leaves it disabled; the next run against the database
// enables it first and says so. (That run disables it again for its own rows, which the emulated
// server refuses while the trigger is on, and enables it at its end: a trigger that it found
// disabled it would leave alone.)
TEST_F(FwProgram, TriggersOfAKilledRunAreEnabledByTheNextRun) {
    fwtest::ToolDatabase db;
    db.RunScript(StampedItemsScript("ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30), STAMP NUMBER(10)"));
    std::unique_ptr<TFWProject> project = StampedItemsProject(300000);
    const std::string killed = fwtest::SaveProject(*project, dir_ + "killed.fwp");
    fwtest::ProgramResult r = RunFw({"-file", killed}, StampTriggerOffWithRows, SIGKILL);
    EXPECT_EQ(128 + SIGKILL, r.status) << r.output;
    EXPECT_EQ("DISABLED", QueryValue(kStampTriggerStatus));

    ExpectTheNextRunEnablesTheStampTrigger(*project, dir_);
}

// A run killed while it reached the emulated database through another mount of the database's
// folder leaves its trigger disabled; the next run, through the folder's own path, enables it first
// and says so. (The killed run gets a mount namespace of its own: skipped where none can be made.)
TEST_F(FwProgram, TriggersOfARunKilledThroughAnotherMountAreEnabledByTheNextRun) {
    fwtest::ToolDatabase db;
    db.RunScript(StampedItemsScript("ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30), STAMP NUMBER(10)"));
    const std::string mount = dir_ + "mount/";
    ASSERT_TRUE(ForceDirectories(mount));
    const std::string unshare = "/usr/bin/unshare";
    const std::string bind = "mount --bind \"$0\" \"$1\"";
    if (!FileExists(unshare)) GTEST_SKIP() << "no " << unshare;
    const fwtest::ProgramResult probe = fwtest::RunProgram(unshare, {"-m", "sh", "-c", bind, db.SystemFolder(), mount});
    if (probe.status != 0) GTEST_SKIP() << "no mount namespace here: " << probe.output;

    std::unique_ptr<TFWProject> project = StampedItemsProject(300000);
    const std::string killed = fwtest::SaveProject(*project, dir_ + "killed.fwp");
    fwtest::ProgramResult r = fwtest::RunProgram(
        unshare,
        {"-m", "sh", "-c", bind + " && FW_ORACLE_FOLDER=\"$1\" exec \"$2\" -file \"$3\"", db.SystemFolder(), mount,
         FW_PROGRAM, killed},
        StampTriggerOffWithRows, SIGKILL);
    EXPECT_EQ(128 + SIGKILL, r.status) << r.output;
    ASSERT_EQ("DISABLED", QueryValue(kStampTriggerStatus));

    ExpectTheNextRunEnablesTheStampTrigger(*project, dir_);
}

// What goes wrong in a run without ending it is printed as the desktop program shows it, each on a
// line of its own: a SQL file whose kept table's keys cannot be read (the password is wrong) may
// repeat them, and a run into the database that stops tables whose keys have no row to take (two
// tables whose NOT NULL keys point at each other, both empty) stops them at once, ends their lines
// as stopped short and fails.
TEST_F(FwProgram, TheRunsWarningsArePrinted) {
    const struct {
        const char* name;
        bool sqlFile;
        int status;
        std::vector<std::string> lines; // the beginnings of lines of the output, in this order
    } cases[] = {
        {"keys of a kept table that cannot be read", true, 0,
         {Format(UnreadKeysMessage, {std::string("SAMPLE.A")}) + "ORA-01017: invalid username/password; logon denied",
          "Filling \"SAMPLE.A\" (1 of 2)  100%. Finished.",
          "Summary: 6 rows generated, 0 failed tries, 0 tables stopped short."}},
        {"NOT NULL keys without a row to take", false, 1,
         {"No values to take from \"SAMPLE.B.ID\" for field \"B_ID\", which may not be NULL.",
          "Filling \"SAMPLE.A\" (1 of 2)  0%. Stopped short.",
          "No values to take from \"SAMPLE.A.ID\" for field \"A_ID\", which may not be NULL.",
          "Filling \"SAMPLE.B\" (2 of 2)  0%. Stopped short.",
          "Summary: 0 rows generated, 0 failed tries, 2 tables stopped short (SAMPLE.A, SAMPLE.B)."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fwtest::ToolDatabase db;
        db.RunScript("CREATE TABLE A (ID NUMBER(10) PRIMARY KEY, B_ID NUMBER(10) NOT NULL);\n"
                     "CREATE TABLE B (ID NUMBER(10) PRIMARY KEY, A_ID NUMBER(10) NOT NULL);\n");
        std::unique_ptr<TFWProject> project = fwtest::ProjectFromDatabase(3);
        project->CustomProcessingOrder.Add("SAMPLE.A");
        project->CustomProcessingOrder.Add("SAMPLE.B");
        for (const char* table : {"A", "B"}) {
            NumberIds(*project, table, 1);
            TFWAttributeGenerator& key = fwtest::GeneratorOf(*project, table, table == std::string("A") ? "B_ID" : "A_ID");
            if (c.sqlFile) {
                key.FillType = fillSequentialInteger;
                key.IntSeed = 1;
                key.IntIncrementBy = 1;
            } else {
                key.FillType = fillParentField;
                key.ParentColumn = table == std::string("A") ? "SAMPLE.B.ID" : "SAMPLE.A.ID";
                key.UseSameValueFrom = key.UseSameValueTo = 1;
            }
        }
        if (c.sqlFile) project->DBParams->SetValue("PASSWORD", "wrong");
        const std::string file = fwtest::SaveProject(*project, dir_ + "warnings.fwp");
        const fwtest::ProgramResult r =
            c.sqlFile ? RunFw({"-file", file, "-ot", "SQL", "-of", dir_ + "warnings.sql"}) : RunFw({"-file", file});
        EXPECT_EQ(c.status, r.status) << r.output;
        const std::string out = Lines(r.output);
        size_t at = 0;
        for (const std::string& line : c.lines) {
            at = out.find("\n" + line, at);
            EXPECT_NE(std::string::npos, at) << line << "\n" << r.output;
            if (at == std::string::npos) break;
            ++at;
        }
    }
}
