// The definition files shipped in the repository's definitions/ folder: each loads, and holds the
// keys the rest of the system relies on.
#include "core/zDatabaseSettings.h"
#include "core/zSLDatatypes.h"

#include "platform/registry/regIniFile.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace fw;
using fwtest::Lines;

namespace {

// The path starts at the fixtures folder and climbs two levels. The closing slash is needed,
// because file names are appended to the result directly.
std::string ShippedFolder() {
    return std::string(FW_FIXTURES_DIR) + "/../../definitions/";
}

// Points the global definitions folder at the shipped files for the length of one test. Loading by
// DBID, DatabaseDefinitionFile and the target list all depend on that folder.
class ShippedDefinitions : public ::testing::Test {
protected:
    void SetUp() override { SetDefinitionsFolder(ShippedFolder()); }
    // The folder setting outlives the test object, so it is reset here; otherwise tests outside
    // this fixture would go on reading the shipped folder.
    void TearDown() override { SetDefinitionsFolder(std::string()); }
};

// Expected values for one definition. The id picks the file to load, and kind is the text that
// TargetKindIndex turns into a target kind.
struct Shipped {
    std::string id, name, driver, kind, delimBegin, delimEnd, terminator;
};

// Name, driver and kind are separate values and need not agree: msaccess2007 has its own driver
// but shares the kind MS Access 2003. Oracle's terminator is compared in its written form, so the
// loaded value still holds the characters #13#10 and not a line break. A new definition needs a
// row here, since the target list test compares its count with this table.
const Shipped kShipped[] = {
    {"oracle9", "Oracle 9i", "oracle", "SQL", "\"", "\"", "#13#10/"},
    {"msaccess97", "MS Access 97", "msaccess97", "MS Access 97", "[", "]", ";"},
    {"msaccess2000", "MS Access 2000", "msaccess2000", "MS Access 2000", "[", "]", ";"},
    {"msaccess2003", "MS Access 2003", "msaccess2003", "MS Access 2003", "[", "]", ";"},
    {"msaccess2007", "MS Access 2007", "msaccess2007", "MS Access 2003", "[", "]", ";"},
    {"dbisam4", "DBISAM 4", "dbisam4", "DBISAM4", "\"", "\"", ";"},
};

// Joins the parameter names in list order with a bar after each, so that a single comparison
// covers names, number and order. Two entries give USERNAME|PASSWORD|, with the closing bar.
std::string ParamNames(const TVORSettingsList& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i)
        out += list.GetName(i) + "|";
    return out;
}

} // namespace

TEST_F(ShippedDefinitions, EveryDefinitionLoadsWithTheKeysTheSystemUses) {
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.id);
        // A fresh object for each definition keeps values of the previous one from hiding a
        // missing key. DBID has to be set before LoadDefinition, which finds the file by it.
        TVORDatabaseSettings d;
        d.DBID = s.id;
        d.LoadDefinition();
        EXPECT_EQ(d.DBMSName, s.name);
        EXPECT_EQ(d.DriverName, s.driver);
        // The driver can also be looked up by id alone, without a loaded settings object, and both
        // ways must agree.
        EXPECT_EQ(GetDriverName(s.id), s.driver);
        EXPECT_EQ(d.TargetType, s.kind);
        EXPECT_EQ(d.Quote, "'");
        EXPECT_EQ(d.DelimiterDDLBegin, s.delimBegin);
        EXPECT_EQ(d.DelimiterDDLEnd, s.delimEnd);
        EXPECT_EQ(d.DelimiterDMLBegin, s.delimBegin);
        EXPECT_EQ(d.DelimiterDMLEnd, s.delimEnd);
        EXPECT_EQ(d.Terminator, s.terminator);
        EXPECT_EQ(d.DBDateFormat, "YYYY-MM-DD");
        EXPECT_EQ(d.DBTimeFormat, "HH:MM:SS");
        EXPECT_EQ(d.BlockCommentBegin + d.BlockCommentEnd, "/**/");
        EXPECT_EQ(d.SchemaLabel, "Schema");

        // Transactions written into SQL files end with the terminator.
        EXPECT_NE(d.SQLStartTransAction, "");
        EXPECT_NE(d.SQLEndTransAction, "");
        // EndsStr takes the ending first and the text second.
        EXPECT_TRUE(EndsStr("%terminator%", d.SQLStartTransAction));
        EXPECT_TRUE(EndsStr("%terminator%", d.SQLEndTransAction));

        // The DDL that creates tables (the preview's path) is there and carries no terminator.
        for (const char* key : {"SQLCreateTable", "SQLCreateColumn", "SQLCreatePKConstraint",
                                "SQLCreateIndex", "SQLIndexColumn", "SQLDropTable"}) {
            EXPECT_NE(d.SQLCommand(key), "") << key;
            // Pos counts from 1 and returns 0 when the text is absent, so 0 here means no
            // terminator macro anywhere in the command, not just none at its end.
            EXPECT_EQ(Pos("%terminator%", d.SQLCommand(key)), 0) << key;
        }
        // These macros are where the column list, key, data type and index columns get inserted. A
        // template without one would still load, but would leave that part out of the generated
        // DDL.
        EXPECT_GT(Pos("%tablecolumns%", d.SQLCreateTable), 0);
        EXPECT_GT(Pos("%pkconstraint%", d.SQLCreateTable), 0);
        EXPECT_GT(Pos("%datatype%", d.SQLCreateColumn), 0);
        EXPECT_GT(Pos("%indexcolumns%", d.SQLCreateIndex), 0);

        // The word lists are there; the DEFAULT words come from the reserved-word file.
        EXPECT_GT(d.ReservedWords.Count(), 50);
        EXPECT_GT(d.Keywords.Count(), 10);
        EXPECT_GT(d.DefaultWords.Count(), 3);
        // A negative index means not found: no empty entry, such as a blank line could leave, may
        // have got into the list.
        EXPECT_LT(d.ReservedWords.IndexOf(""), 0);
        EXPECT_TRUE(IsReservedWord("SELECT", d.ReservedWords));
        EXPECT_FALSE(IsReservedWord("CUSTOMER NAME", d.ReservedWords));

        // The types file loads, has a default type and only known type groups.
        TSLDatatypes types;
        const std::string typ = DatabaseDefinitionFile(s.id, ".typ");
        // A fatal check, because everything below needs the file. It ends the whole test, so
        // definitions later in the table are not looked at after this fails.
        ASSERT_NE(typ, "");
        types.LoadFromFile(typ);
        EXPECT_GT(types.Count(), 10);
        TDefRec def;
        EXPECT_TRUE(types.GetDefaultDefinition(def));
        for (int i = 0; i < types.Count(); ++i) {
            // Each entry is parsed into a record and formatted back, and the result must equal the
            // stored text exactly. An entry that is valid but written in a shorter form than
            // FormatDefinition produces therefore fails here.
            const TDefRec t = types.GetDefinition(i);
            EXPECT_NO_THROW(TypeGroupIndex(t.TypeGroup)) << t.ListName;
            EXPECT_EQ(types.IndexOfListName(t.ListName), i) << t.ListName;        // list names are unique
            EXPECT_EQ(TSLDatatypes::FormatDefinition(t), types[i]) << t.ListName; // written in full
        }
        // Every synonym names one type only.
        for (int i = 0; i < types.NamesAndSynonyms.Count(); ++i)
            EXPECT_EQ(types.NamesAndSynonyms.IndexOf(types.NamesAndSynonyms[i]), i)
                << types.NamesAndSynonyms[i];
    }
}

// Catches misspelt or outdated names in the shipped files, which a plain load need not report. A
// new key has to be added to the allkeys.def fixture as well, or this test fails for each
// definition that uses it.
TEST_F(ShippedDefinitions, OnlyKnownSectionsAndKeys) {
    // The fixture that sets every key serves as the list of known keys.
    TMemIniFile known(fwtest::Fixture("definitions/allkeys.def"));
    // The folder is listed rather than kShipped walked, so a newly added .def file is checked
    // without a change here.
    for (const DirEntry& e : ListDirectory(ShippedFolder(), "*.def")) {
        SCOPED_TRACE(e.name);
        TMemIniFile ini(ShippedFolder() + e.name);
        TStringList sections, keys;
        ini.ReadSections(sections);
        // The loop below only sees sections that are present; the count is what reveals one left
        // out. Adding a section to the format means changing this number and every shipped file.
        EXPECT_EQ(sections.Count(), 17);
        for (const std::string& section : sections) {
            EXPECT_TRUE(known.SectionExists(section)) << section;
            ini.ReadSection(section, keys);
            for (const std::string& key : keys)
                EXPECT_TRUE(known.ValueExists(section, key)) << section << "/" << key;
        }
    }
}

TEST_F(ShippedDefinitions, OracleSpecifics) {
    TVORDatabaseSettings d;
    d.DBID = "oracle9";
    d.LoadDefinition();
    EXPECT_TRUE(d.EnableSchemas);
    EXPECT_TRUE(d.EnableTriggers);
    EXPECT_TRUE(d.PrecisionIncludeScale);
    EXPECT_EQ(d.InternalTextFormat, 1);
    // Triggers are disabled and enabled in place, so the run never drops and recreates them.
    EXPECT_EQ(d.SQLDisableTrigger, "ALTER TRIGGER %triggername% DISABLE%terminator%");
    EXPECT_EQ(d.SQLEnableTrigger, "ALTER TRIGGER %triggername% ENABLE%terminator%");
    EXPECT_EQ(d.SQLStartTransAction, "SET TRANSACTION READ WRITE%terminator%");
    EXPECT_EQ(d.SQLEndTransAction, "COMMIT%terminator%");
    // The connection parameters with the choice between a direct and a TNS connection.
    EXPECT_EQ(
        ParamNames(d.REParams),
        "GRPCONNECTIONTYPE|CONNECTIONTYPE|HOST|PORT|DATABASENAME|TNSNAME|USERNAME|PASSWORD|SCHEMANAME|");
    // CONNECTIONTYPE holds the preselected choice, and its value must be one of the captions
    // listed in GRPCONNECTIONTYPE.
    EXPECT_EQ(d.REParams.GetValue("CONNECTIONTYPE"), "Direct");
    EXPECT_EQ(d.REParams.GetValue("PORT"), "1521");
    // The first bracket lists the choices and the second their parameters in the same order, both
    // split by bars: Direct goes with HOST, PORT and DATABASENAME, Tns name with TNSNAME.
    EXPECT_EQ(d.REParams.GetValue("GRPCONNECTIONTYPE"),
              "((Direct|Tns name)(HOST=;PORT=1521;DATABASENAME=|TNSNAME=))");
    // The permitted actions are a bit set: 1, 4 and 8 together make 13 for deletes, while updates
    // have bit 1 alone.
    EXPECT_EQ(d.RefIntOnDelete, 1 | 4 | 8);
    EXPECT_EQ(d.RefIntOnUpdate, 1);
    EXPECT_TRUE(IsReservedWord("SYSDATE", d.DefaultWords));
    // A default word stays bare so that the database evaluates it. Other text becomes a literal
    // with inner quotes doubled, so O'Neil turns into 'O''Neil'.
    EXPECT_EQ(d.QuoteDefaultValue("SYSDATE", tgDateAndTime), "SYSDATE");
    EXPECT_EQ(d.QuoteDefaultValue("O'Neil", tgString), "'O''Neil'");
    // The parts around the dot are quoted separately; one pair of quotes around the whole would
    // name a single object containing a dot.
    EXPECT_EQ(d.QuoteDMLName("SCOTT.EMP"), "\"SCOTT\".\"EMP\"");

    TSLDatatypes types;
    types.LoadFromFile(DatabaseDefinitionFile("oracle9", ".typ"));
    // Stands for a type with no length or precision given, against v with both set.
    const TPhysicalTypeValues none;
    TPhysicalTypeValues v;
    v.Length = "10";
    v.Precision = 2;
    // Each type takes only the values it has a place for. With length 10 and precision 2, NUMBER
    // uses both, VARCHAR2 just the length, and the interval puts 10 after DAY and 2 after SECOND.
    // With nothing given, the brackets disappear too.
    EXPECT_EQ(types.GetPhysicalText("NUMBER", false, v), "NUMBER(10,2)");
    EXPECT_EQ(types.GetPhysicalText("NUMBER", false, none), "NUMBER");
    EXPECT_EQ(types.GetPhysicalText("VARCHAR2", false, v), "VARCHAR2(10)");
    EXPECT_EQ(types.GetPhysicalText("TIMESTAMP WITH TIME ZONE", false, none), "TIMESTAMP WITH TIME ZONE");
    EXPECT_EQ(types.GetPhysicalText("INTERVAL DAY TO SECOND", false, v), "INTERVAL DAY(10) TO SECOND(2)");
    EXPECT_TRUE(types.LengthRequired("VARCHAR2"));
    // Not required does not mean not accepted: NUMBER takes a length above, yet is complete
    // without one.
    EXPECT_FALSE(types.LengthRequired("NUMBER"));
    EXPECT_FALSE(types.LengthRequired("TIMESTAMP"));
    // Synonyms lead to the entry of the type they stand for, so the ListName returned differs from
    // the name asked for.
    EXPECT_EQ(types.GetDefinitionByNameOrSynonym("integer").ListName, "NUMBER");
    EXPECT_EQ(types.GetDefinitionByNameOrSynonym("VARCHAR").ListName, "VARCHAR2");
    // The catalogue's type names resolve to types of the list.
    for (const char* name :
         {"CHAR",          "VARCHAR2",      "NCHAR",       "NVARCHAR2", "NUMBER", "FLOAT",
          "DATE",          "TIMESTAMP",     "CLOB",        "NCLOB",     "BLOB",   "BFILE",
          "RAW",           "LONG",          "LONG RAW",    "ROWID",     "UROWID", "BINARY_FLOAT",
          "BINARY_DOUBLE", "INTERVAL YEAR", "INTERVAL DAY"})
        EXPECT_GE(types.IndexOfNameOrSynonym(name), 0) << name;
}

TEST_F(ShippedDefinitions, AccessAndDBISAMSpecifics) {
    for (const char* id : {"msaccess97", "msaccess2000", "msaccess2003", "msaccess2007"}) {
        SCOPED_TRACE(id);
        TVORDatabaseSettings d;
        d.DBID = id;
        d.LoadDefinition();
        EXPECT_EQ(ParamNames(d.REParams), "DATABASEFILE|USERNAME|PASSWORD|");
        // Joining the four commands tests in one step that all are empty, which fits
        // EnableTriggers being off.
        EXPECT_EQ(d.SQLDisableTrigger + d.SQLEnableTrigger + d.SQLDropTrigger + d.SQLCreateTrigger, "");
        EXPECT_FALSE(d.EnableTriggers);
        EXPECT_EQ(d.QuoteDDLName("Order Details"), "[Order Details]");
        TSLDatatypes types;
        types.LoadFromFile(DatabaseDefinitionFile(id, ".typ"));
        // The names the driver reads from the schema rowsets resolve to types of the list.
        for (const char* name :
             {"SMALLINT", "INTEGER", "REAL", "FLOAT", "MONEY", "DATETIME", "BOOLEAN", "TEXT", "TINYINT",
              "UNIQUEIDENTIFIER", "BINARY", "VARCHAR", "MEMO", "COUNTER"})
            EXPECT_GE(types.IndexOfNameOrSynonym(name), 0) << name;
        // These must be entries of the list itself, so IndexOfListName is used; a synonym would
        // not be enough.
        for (const char* name :
             {"BYTE", "LONG", "SINGLE", "DOUBLE", "CURRENCY", "YESNO", "OLEOBJECT", "GUID"})
            EXPECT_GE(types.IndexOfListName(name), 0) << name;
        EXPECT_EQ(types.GetAutoNumberTypeName(), "COUNTER");
        TPhysicalTypeValues v;
        v.Seed = 100;
        v.Increment = 5;
        // For the autonumber type the brackets hold seed and increment, here 100 and 5, instead of
        // length and precision.
        EXPECT_EQ(types.GetPhysicalText("COUNTER", true, v), "COUNTER(100,5)");
    }

    TVORDatabaseSettings d;
    d.DBID = "dbisam4";
    d.LoadDefinition();
    EXPECT_EQ(ParamNames(d.REParams), "DATABASEDIRECTORY|");
    EXPECT_EQ(d.SQLStartTransAction, "START TRANSACTION%terminator%");
    TSLDatatypes types;
    types.LoadFromFile(DatabaseDefinitionFile("dbisam4", ".typ"));
    // The preview's types, and the names the driver reads from table files.
    TPhysicalTypeValues v;
    v.Length = "60";
    EXPECT_EQ(types.GetPhysicalText("VARCHAR", false, v), "VARCHAR(60)");
    // v still carries the length 60, which shows that these types ignore it.
    for (const char* name : {"FLOAT", "MEMO", "TIMESTAMP", "BLOB", "BOOLEAN"})
        EXPECT_EQ(types.GetPhysicalText(name, false, v), name);
    for (const char* name :
         {"VARCHAR", "SMALLINT", "INTEGER", "WORD", "BOOLEAN", "FLOAT", "MONEY", "DECIMAL", "DATE", "TIME",
          "TIMESTAMP", "BYTES", "AUTOINC", "BLOB", "MEMO", "GRAPHIC", "CHAR", "LARGEINT", "GUID"})
        EXPECT_GE(types.IndexOfListName(name), 0) << name;
}

TEST_F(ShippedDefinitions, TheTargetListNamesEveryShippedDBMSWithItsKind) {
    TTargetDatabases targets;
    // Equal counts catch a shipped definition that has no row in kShipped; the loop alone would
    // only find the opposite case.
    EXPECT_EQ(targets.Entries.Count(), int(std::size(kShipped)));
    for (const Shipped& s : kShipped) {
        const TTargetDatabaseRec rec = targets.FindByID(s.id);
        EXPECT_EQ(rec.Name, s.name);
        EXPECT_EQ(rec.TargetType, TargetKindIndex(s.kind)) << s.id;
        EXPECT_EQ(targets.FindByName(s.name).ID, s.id);
    }
    // The loop compares through TargetKindIndex on the expected side; these lines tie three ids to
    // the constants themselves.
    EXPECT_EQ(targets.FindByID("dbisam4").TargetType, tkDBISAM4);
    EXPECT_EQ(targets.FindByID("msaccess97").TargetType, tkMSAccess97);
    EXPECT_EQ(targets.FindByID("oracle9").TargetType, tkSQL);
}

// Runs without the fixture, so no folder is set and the load has to find the default one. The
// separate suite name is needed because GoogleTest does not allow TEST and TEST_F in the same
// suite.
TEST(ShippedDefinitionsBesideTheProgram, TheBuildCopiesThemBesideTheTests) {
    // The test programs lie in the build's program folder, beside which the build puts definitions/.
    TVORDatabaseSettings d;
    d.DBID = "oracle9";
    d.LoadDefinition();
    EXPECT_EQ(d.DriverName, "oracle");
}
