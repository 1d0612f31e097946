// The definition files shipped in the repository's definitions/ folder: each loads, and holds the
// keys the rest of the system relies on.
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zSLDatatypes.h"
#include "core/text/zStringUtils.h"

#include "platform/registry/regIniFile.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace fw;
using fwtest::Lines;

namespace {

// The path starts from FW_FIXTURES_DIR, which is fixed at build time, so these tests read the
// repository's own files wherever they run. Callers append a file name directly, so the closing
// slash has to stay.
std::string ShippedFolder() {
    return std::string(FW_FIXTURES_DIR) + "/../../definitions/";
}

// The definitions folder is a setting outside the test object, so it outlives a single test.
// TearDown resets it so that a test without this fixture, such as
// TheBuildCopiesThemBesideTheTests, does not inherit the repository folder.
class ShippedDefinitions : public ::testing::Test {
protected:
    void SetUp() override { SetDefinitionsFolder(ShippedFolder()); }
    void TearDown() override { SetDefinitionsFolder(std::string()); }
};

// One row of expected values. The delimiter pair is compared with both the DDL and the DML
// delimiters, and the terminator is the text as the settings hold it after loading, still in its #
// notation for Oracle.
struct Shipped {
    std::string id, name, driver, kind, delimBegin, delimEnd, terminator;
};

// The ids are used to load the .def and .typ files, and the row count must equal the number of
// entries in the target list, so a newly shipped DBMS needs a row here. Driver and kind are
// separate: msaccess2007 has its own driver but shares the kind "MS Access 2003" with
// msaccess2003.
const Shipped kShipped[] = {
    {"oracle9", "Oracle 9i", "oracle", "SQL", "\"", "\"", "#13#10/"},
    {"msaccess97", "MS Access 97", "msaccess97", "MS Access 97", "[", "]", ";"},
    {"msaccess2000", "MS Access 2000", "msaccess2000", "MS Access 2000", "[", "]", ";"},
    {"msaccess2003", "MS Access 2003", "msaccess2003", "MS Access 2003", "[", "]", ";"},
    {"msaccess2007", "MS Access 2007", "msaccess2007", "MS Access 2003", "[", "]", ";"},
    {"dbisam4", "DBISAM 4", "dbisam4", "DBISAM4", "\"", "\"", ";"},
};

// Puts a bar after each name, the last one included, so that a single string comparison checks the
// names, their order and their number. A list with one parameter gives "DATABASEDIRECTORY|".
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
        // A new settings object for each definition keeps a key that is missing from one file from
        // being hidden by the value loaded from the file before.
        TVORDatabaseSettings d;
        d.DBID = s.id;
        d.LoadDefinition();
        EXPECT_EQ(d.DBMSName, s.name);
        EXPECT_EQ(d.DriverName, s.driver);
        // GetDriverName works from the id alone, without the loaded object, and both ways must
        // lead to the same driver.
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
        // EndsStr takes the ending first and the text second. Nothing may follow the macro, not
        // even a blank.
        EXPECT_TRUE(EndsStr("%terminator%", d.SQLStartTransAction));
        EXPECT_TRUE(EndsStr("%terminator%", d.SQLEndTransAction));

        // The DDL that creates tables (the preview's path) is there and carries no terminator.
        for (const char* key : {"SQLCreateTable", "SQLCreateColumn", "SQLCreatePKConstraint",
                                "SQLCreateIndex", "SQLIndexColumn", "SQLDropTable"}) {
            EXPECT_NE(d.SQLCommand(key), "") << key;
            // Pos counts from 1 and gives 0 when the text is not found, so 0 means absent here and
            // the checks below ask for more than 0.
            EXPECT_EQ(Pos("%terminator%", d.SQLCommand(key)), 0) << key;
        }
        EXPECT_GT(Pos("%tablecolumns%", d.SQLCreateTable), 0);
        EXPECT_GT(Pos("%pkconstraint%", d.SQLCreateTable), 0);
        EXPECT_GT(Pos("%datatype%", d.SQLCreateColumn), 0);
        EXPECT_GT(Pos("%indexcolumns%", d.SQLCreateIndex), 0);

        // The word lists are there; the DEFAULT words come from the reserved-word file.
        EXPECT_GT(d.ReservedWords.Count(), 50);
        EXPECT_GT(d.Keywords.Count(), 10);
        EXPECT_GT(d.DefaultWords.Count(), 3);
        // A negative index means not found. An empty entry would come from a blank line in a word
        // list.
        EXPECT_LT(d.ReservedWords.IndexOf(""), 0);
        EXPECT_TRUE(IsReservedWord("SELECT", d.ReservedWords));
        EXPECT_FALSE(IsReservedWord("CUSTOMER NAME", d.ReservedWords));

        // The types file loads, has a default type and only known type groups.
        TSLDatatypes types;
        const std::string typ = DatabaseDefinitionFile(s.id, ".typ");
        // An ASSERT leaves the whole test function, so a missing types file also ends the checks
        // for the definitions later in kShipped. Loading from an empty path would make the checks
        // below meaningless.
        ASSERT_NE(typ, "");
        types.LoadFromFile(typ);
        EXPECT_GT(types.Count(), 10);
        TDefRec def;
        EXPECT_TRUE(types.GetDefaultDefinition(def));
        for (int i = 0; i < types.Count(); ++i) {
            const TDefRec t = types.GetDefinition(i);
            // The group name is a text in the file, and TypeGroupIndex reports an unknown one by
            // throwing. Catching that here lets the loop go on and name each bad type.
            EXPECT_NO_THROW(TypeGroupIndex(t.TypeGroup)) << t.ListName;
            // Looking up a name must lead back to its own index. If entries 2 and 5 shared a name,
            // the lookup could return just one of the two indexes, and the other entry would fail.
            EXPECT_EQ(types.IndexOfListName(t.ListName), i) << t.ListName;        // list names are unique
            // A round trip: the parsed record, formatted again, must equal the line in the list. A
            // line that leaves out a part or spells it differently from FormatDefinition fails
            // even when it parses.
            EXPECT_EQ(TSLDatatypes::FormatDefinition(t), types[i]) << t.ListName; // written in full
        }
        // Every synonym names one type only.
        for (int i = 0; i < types.NamesAndSynonyms.Count(); ++i)
            EXPECT_EQ(types.NamesAndSynonyms.IndexOf(types.NamesAndSynonyms[i]), i)
                << types.NamesAndSynonyms[i];
    }
}

// Compares names, not values. A key that is added to a shipped definition must be added to
// allkeys.def as well, or this test fails.
TEST_F(ShippedDefinitions, OnlyKnownSectionsAndKeys) {
    // The fixture that sets every key serves as the list of known keys.
    TMemIniFile known(fwtest::Fixture("definitions/allkeys.def"));
    // Goes through the files on disk instead of kShipped, so a .def file without a row in that
    // table is checked too.
    for (const DirEntry& e : ListDirectory(ShippedFolder(), "*.def")) {
        SCOPED_TRACE(e.name);
        TMemIniFile ini(ShippedFolder() + e.name);
        TStringList sections, keys;
        ini.ReadSections(sections);
        // The loop below finds sections that are unknown, but it cannot notice one that is absent.
        // The exact count covers that side, and it has to change together with the set of
        // sections.
        EXPECT_EQ(sections.Count(), 17);
        for (const std::string& section : sections) {
            EXPECT_TRUE(known.SectionExists(section)) << section;
            ini.ReadSection(section, keys);
            for (const std::string& key : keys)
                EXPECT_TRUE(known.ValueExists(section, key)) << section << "/" << key;
        }
    }
}

// Pins exact texts of the Oracle definition, so a change of wording in its templates or parameters
// has to be repeated here.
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
    // The connection type starts as the first choice of its group, a rule that
    // ParameterListsGiveTheConnectionWindowsKnownKeys checks for all definitions.
    EXPECT_EQ(d.REParams.GetValue("CONNECTIONTYPE"), "Direct");
    EXPECT_EQ(d.REParams.GetValue("PORT"), "1521");
    // Choices and parameter sets are paired by position: Direct goes with HOST, PORT and
    // DATABASENAME, Tns name with TNSNAME. The port 1521 stands both here and as the value of PORT
    // itself, so a change has to be made in both places.
    EXPECT_EQ(d.REParams.GetValue("GRPCONNECTIONTYPE"),
              "((Direct|Tns name)(HOST=;PORT=1521;DATABASENAME=|TNSNAME=))");
    // The allowed rules are bits of one number: 1, 4 and 8 give 13, and the bit 2 is not set.
    EXPECT_EQ(d.RefIntOnDelete, 1 | 4 | 8);
    EXPECT_EQ(d.RefIntOnUpdate, 1);
    EXPECT_TRUE(IsReservedWord("SYSDATE", d.DefaultWords));
    // A default word such as SYSDATE must stay bare, because in quotes it would be a plain string.
    // Ordinary text is wrapped in quotes and a quote inside it is doubled, so O'Neil comes out
    // with four quotes in all.
    EXPECT_EQ(d.QuoteDefaultValue("SYSDATE", tgDateAndTime), "SYSDATE");
    EXPECT_EQ(d.QuoteDefaultValue("O'Neil", tgString), "'O''Neil'");
    // Each part of a qualified name gets its own delimiters. One pair around the whole would name
    // a single object with a dot in its name.
    EXPECT_EQ(d.QuoteDMLName("SCOTT.EMP"), "\"SCOTT\".\"EMP\"");

    // The same two sets of values go through several types: none leaves length and precision
    // unset, v sets both. Each type takes what its template has room for, so VARCHAR2 uses the 10
    // and drops the 2, and NUMBER without values loses its parentheses too.
    TSLDatatypes types;
    types.LoadFromFile(DatabaseDefinitionFile("oracle9", ".typ"));
    const TPhysicalTypeValues none;
    TPhysicalTypeValues v;
    v.Length = "10";
    v.Precision = 2;
    EXPECT_EQ(types.GetPhysicalText("NUMBER", false, v), "NUMBER(10,2)");
    EXPECT_EQ(types.GetPhysicalText("NUMBER", false, none), "NUMBER");
    EXPECT_EQ(types.GetPhysicalText("VARCHAR2", false, v), "VARCHAR2(10)");
    EXPECT_EQ(types.GetPhysicalText("TIMESTAMP WITH TIME ZONE", false, none), "TIMESTAMP WITH TIME ZONE");
    // The values can also land inside the type name: the length follows DAY and the precision
    // follows SECOND, so the text cannot be built by appending parentheses to the name.
    EXPECT_EQ(types.GetPhysicalText("INTERVAL DAY TO SECOND", false, v), "INTERVAL DAY(10) TO SECOND(2)");
    EXPECT_TRUE(types.LengthRequired("VARCHAR2"));
    EXPECT_FALSE(types.LengthRequired("NUMBER"));
    EXPECT_FALSE(types.LengthRequired("TIMESTAMP"));
    // A synonym gives the record of the type it belongs to, and ListName shows which one that is:
    // integer leads to NUMBER, VARCHAR to VARCHAR2.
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
        // The joined text is empty only if each of the four templates is empty, so one comparison
        // covers them all.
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
        // Stricter than the loop above: these names must be entries of the list themselves, a
        // synonym is not enough.
        for (const char* name :
             {"BYTE", "LONG", "SINGLE", "DOUBLE", "CURRENCY", "YESNO", "OLEOBJECT", "GUID"})
            EXPECT_GE(types.IndexOfListName(name), 0) << name;
        EXPECT_EQ(types.GetAutoNumberTypeName(), "COUNTER");
        TPhysicalTypeValues v;
        v.Seed = 100;
        v.Increment = 5;
        // The second argument asks for the autonumber form, in which seed and increment take the
        // place of length and precision: 100 and 5 give COUNTER(100,5).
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
    // v still carries the length 60 from the VARCHAR check. These types have no place for it and
    // must come out as the bare name.
    for (const char* name : {"FLOAT", "MEMO", "TIMESTAMP", "BLOB", "BOOLEAN"})
        EXPECT_EQ(types.GetPhysicalText(name, false, v), name);
    for (const char* name :
         {"VARCHAR", "SMALLINT", "INTEGER", "WORD", "BOOLEAN", "FLOAT", "MONEY", "DECIMAL", "DATE", "TIME",
          "TIMESTAMP", "BYTES", "AUTOINC", "BLOB", "MEMO", "GRAPHIC", "CHAR", "LARGEINT", "GUID"})
        EXPECT_GE(types.IndexOfListName(name), 0) << name;
}

TEST_F(ShippedDefinitions, TheTargetListNamesEveryShippedDBMSWithItsKind) {
    TTargetDatabases targets;
    // Equal counts rule out extra entries, and the loop below finds each expected id, so together
    // they show that the list and kShipped match.
    EXPECT_EQ(targets.Entries.Count(), int(std::size(kShipped)));
    for (const Shipped& s : kShipped) {
        const TTargetDatabaseRec rec = targets.FindByID(s.id);
        EXPECT_EQ(rec.Name, s.name);
        // TargetKindIndex turns the expected kind text into the constant. The three checks after
        // the loop name constants directly, so a wrong mapping in TargetKindIndex cannot hide by
        // being wrong on both sides.
        EXPECT_EQ(rec.TargetType, TargetKindIndex(s.kind)) << s.id;
        EXPECT_EQ(targets.FindByName(s.name).ID, s.id);
    }
    EXPECT_EQ(targets.FindByID("dbisam4").TargetType, tkDBISAM4);
    EXPECT_EQ(targets.FindByID("msaccess97").TargetType, tkMSAccess97);
    EXPECT_EQ(targets.FindByID("oracle9").TargetType, tkSQL);
}

// Uses TEST without the fixture, so no folder is set and the default lookup has to find the files.
// The suite needs its own name because GoogleTest does not allow TEST and TEST_F to share one.
TEST(ShippedDefinitionsBesideTheProgram, TheBuildCopiesThemBesideTheTests) {
    // The test programs lie in the build's program folder, beside which the build puts definitions/.
    TVORDatabaseSettings d;
    d.DBID = "oracle9";
    d.LoadDefinition();
    EXPECT_EQ(d.DriverName, "oracle");
}

// --- what the rest of the system relies on --------------------------------------------------------

namespace {

using MacroSet = std::set<std::string>;

// The five name macros of an object kind ("tablename" gives %quotedqualifiedtablename% ... %tablename%),
// with a prefix such as "old" or "parent" in front of each.
MacroSet NameForms(const std::string& name, const std::string& prefix = std::string()) {
    // The prefix goes before the form: NameForms("tablename", "old") holds
    // oldquotedqualifiedtablename and, from the empty form, oldtablename.
    MacroSet forms;
    for (const char* form : {"quotedqualified", "nonquotedqualified", "quotedsimple", "nonquotedsimple", ""})
        forms.insert(prefix + form + name);
    return forms;
}

// The result is a set, so names that occur in several groups merge and overlapping lists do no
// harm.
MacroSet Join(std::initializer_list<MacroSet> sets) {
    MacroSet all;
    for (const MacroSet& s : sets)
        all.insert(s.begin(), s.end());
    return all;
}

// The macros the template filler replaces for each kind of object it fills, and the two lists that
// the restructure puts into the copy-data template.
struct FillerMacros {
    // script is left empty by the constructor, so the transaction templates may use no macro
    // except the terminator that For adds.
    MacroSet table, column, constraint, index, indexColumn, sequence, trigger, view, procedure, rule, domain,
        script;

    // The lists are kept by hand and must follow the template filler when it gains or loses a
    // macro. Names are in lower case because MacrosOf lowers what it finds. The order matters for
    // trigger, which is built from the finished column and sequence sets.
    FillerMacros() {
        const MacroSet tableForms = NameForms("tablename");
        // Shared by column and domain, since both spell out a physical data type.
        const MacroSet dataType = {"physicaldatatype", "length",       "precision", "items",
                                   "expression",       "characterset", "collation", "subtype",
                                   "segmentsize",      "arrayoptions", "unsigned",  "zerofill",
                                   "auto_increment",   "autoincrement"};
        const MacroSet domainForms = NameForms("domainname");
        table =
            Join({tableForms,
                  NameForms("tablename", "old"),
                  {"tablecomment", "tablename_nonfixed", "oldtablename_nonfixed", "tableschema",
                   "mssqltableschema", "tablecolumns", "temptablecolumns", "pkconstraint", "tableconstraints",
                   "tableabbreviation", "tableoptions", "begintablescript", "endtablescript"}});
        column = Join({tableForms,
                       dataType,
                       domainForms,
                       {"columncomment",
                        "columnname",
                        "columnname_nonfixed",
                        "oldcolumnname",
                        "oldcolumnname_nonfixed",
                        "mssqltableschema",
                        "tableschema",
                        "tablename_nonfixed",
                        "position",
                        "attributeoptions",
                        "collate",
                        "prevcolumnname",
                        "datatype",
                        "defaultvalue",
                        "check",
                        "notnull",
                        "sqliteautoincpk",
                        "db2autoinc",
                        "defaultconstraint",
                        "notnullconstraint",
                        "checkconstraint"}});
        constraint = Join({NameForms("constraintname"),
                           tableForms,
                           NameForms("tablename", "old"),
                           NameForms("tablename", "parent"),
                           NameForms("tablename", "child"),
                           {"oldconstraintname", "constraint", "parentcolumns", "deleterule", "updaterule",
                            "constraintcolumn", "constraintcolumns", "constraintoptions", "defaultvalue",
                            "pkclustering", "notnull", "columndatatype", "childcolumns"}});
        const MacroSet indexForms = NameForms("indexname");
        index = Join({indexForms,
                      tableForms,
                      {"indexcomment", "oldindexname", "indexsortoption", "indextype", "indexcompression",
                       "indexclustering", "indexcase", "ibfbidxprefix", "indexcolumns", "indexoptions",
                       "tableschema"}});
        indexColumn = Join({indexForms,
                            {"indexcolumnname", "indexcolumn", "indexcolumn_nonfixed",
                             "indexcolumnsortoption", "indexsortoption"}});
        sequence = Join({NameForms("seqname"),
                         {"seqcomment", "seqseed", "seqincrement", "seqmin", "seqmax", "seqintegertype",
                          "oraseqmax", "oraseqmin", "oraseqcache", "mssqlserverseqcache", "seqcycle",
                          "seqcache", "seqcachecode", "seqorder"}});
        // A trigger's text also gets the macros of its autonumber column and that column's sequence.
        trigger =
            Join({tableForms,
                  column,
                  sequence,
                  {"triggercode", "quotedqualifiedtriggername", "nonquotedqualifiedtriggername",
                   "quotedsimpletriggername", "nonquotedsimpletriggername", "triggername", "tableschema"}});
        view = Join({NameForms("viewname"), {"viewcomment", "viewcode"}});
        procedure = Join({NameForms("procname"), {"proccomment", "procparams", "proccode"}});
        rule = Join({NameForms("rulename"), {"rulecomment", "ruleparams", "rulecode", "ruletype"}});
        domain = Join(
            {domainForms,
             NameForms("domainname", "old"),
             dataType,
             {"domaincomment", "domainname_nonfixed", "datatype", "defaultvalue", "checkconstraint",
              "collate", "mssqlrule", "mssqldroprule", "mssqldefault", "mssqldropdefault", "mssqladdtype",
              "mssqldroptype", "mssqlbindrule", "mssqlunbindrule", "mssqlbindefault", "mssqlunbindefault"}});
    }

    // The macros of the object that the template of that key is filled for.
    MacroSet For(const std::string& key) const {
        // Cuts off the leading SQL, so SQLCreateTable is looked up as CreateTable. substr throws
        // for a key shorter than three characters.
        MacroSet set = Kind(key.substr(3));
        // Accepted for each kind here. Which templates may really carry the terminator is checked
        // separately in the test.
        set.insert("terminator");
        return set;
    }

private:
    // The first match wins, so the order is part of the rule. IndexColumn must be taken before the
    // Index and Column searches, and Constraints before Constraint, which it contains. A key that
    // matches nothing is held to the table macros, so a new kind of object needs its own line
    // here.
    MacroSet Kind(const std::string& k) const {
        auto has = [&k](const char* part) { return k.find(part) != std::string::npos; };
        if (k == "StartTransAction" || k == "EndTransAction") return script;
        if (k == "IndexColumn") return indexColumn;
        if (k == "CopyData") return Join({table, {"intofields", "selectfields"}});
        if (has("Constraints")) return table; // all constraints of a table at once
        if (has("Constraint")) return constraint;
        if (has("Index")) return index;
        if (has("Trigger")) return trigger;
        if (has("Sequence")) return sequence;
        if (has("Procedure")) return procedure;
        if (has("View")) return view;
        if (has("Rule")) return rule;
        // The two Type keys are compared as whole names, so another key that merely contains Type
        // is not taken for a domain.
        if (has("Domain") || k == "CreateType" || k == "DropType") return domain;
        if (has("Column") || k == "ModifyPosition") return column;
        return table; // tables, their comments, schemas and the insert-data frames
    }
};

// Every "%name%" of a template, in lower case.
std::vector<std::string> MacrosOf(const std::string& templ) {
    std::vector<std::string> macros;
    // Percent signs are read in pairs, and the search goes on behind the closing one: "DROP
    // %TableName%%terminator%" gives tablename and terminator. A last sign without a partner ends
    // the scan, while a single sign earlier would shift all the pairs after it.
    size_t p = templ.find('%');
    while (p != std::string::npos) {
        const size_t q = templ.find('%', p + 1);
        if (q == std::string::npos) break;
        macros.push_back(LowerCase(templ.substr(p + 1, q - p - 1)));
        p = templ.find('%', q + 1);
    }
    return macros;
}

// FW_SQLCOMMAND_KEYS applies the macro it is given to each key, and #name turns the key into a
// string. A key added to that list is therefore tested without a change here.
std::vector<std::string> SQLCommandKeys() {
    return {
#define FW_SQLCOMMAND_NAME(name) #name,
        FW_SQLCOMMAND_KEYS(FW_SQLCOMMAND_NAME)
#undef FW_SQLCOMMAND_NAME
    };
}

} // namespace

TEST_F(ShippedDefinitions, TemplatesUseOnlyTheMacrosTheirObjectIsFilledWith) {
    const FillerMacros filler;
    for (const Shipped& s : kShipped) {
        TVORDatabaseSettings d;
        d.DBID = s.id;
        d.LoadDefinition();
        for (const std::string& key : SQLCommandKeys()) {
            SCOPED_TRACE(s.id + " " + key);
            const std::string templ = d.SQLCommand(key);
            const MacroSet known = filler.For(key);
            for (const std::string& macro : MacrosOf(templ))
                EXPECT_TRUE(known.count(macro)) << "%" << macro << "%";
            // Optional sections are balanced and never nested.
            int depth = 0;
            // The depth is checked after each character, not just at the end: "{a{b}}" reaches 2
            // and fails, and "}{" drops to -1 and fails although it ends at 0.
            for (char c : templ) {
                if (c == '{') depth++;
                if (c == '}') depth--;
                EXPECT_TRUE(depth == 0 || depth == 1);
            }
            // Catches a section that is opened and not closed, which the loop accepts because the
            // depth stays at 1.
            EXPECT_EQ(depth, 0);
            // The restructure hands DDL to the engine as it is: only what the generation run writes
            // into SQL files or runs as a script (transactions, triggers) ends with the terminator.
            const bool script = key == "SQLStartTransAction" || key == "SQLEndTransAction" ||
                                key.find("Trigger") != std::string::npos;
            // Works in one direction: script templates may contain the terminator, the others must
            // not. The text is lowered first so that a macro written in capitals is found as well.
            EXPECT_TRUE(script || Pos("%terminator%", LowerCase(templ)) == 0);
        }
    }
}

TEST_F(ShippedDefinitions, ParameterListsGiveTheConnectionWindowsKnownKeys) {
    for (const Shipped& s : kShipped) {
        TVORDatabaseSettings d;
        d.DBID = s.id;
        d.LoadDefinition();
        // Pointers let the loop visit the three lists in place. Each list must hold at least one
        // parameter.
        for (const TVORSettingsList* list : {&d.REParams, &d.FEParams, &d.ModParams}) {
            ASSERT_GT(list->Count(), 0) << s.id;
            for (int i = 0; i < list->Count(); ++i) {
                const std::string key = list->GetName(i);
                SCOPED_TRACE(s.id + " " + key);
                // The prefix GRP marks an entry that describes a choice instead of a value. Such
                // an entry is not looked up with ParamKeyToLabel but has its form checked below.
                if (!StartsStr("GRP", key)) {
                    EXPECT_NE(ParamKeyToLabel(key), ""); // every parameter gets a labelled control
                    continue;
                }
                // A group: the parameter that follows is the group's own; one parameter set a choice.
                ASSERT_LT(i + 1, list->Count());
                // GRPCONNECTIONTYPE, for example, must be followed directly by CONNECTIONTYPE.
                EXPECT_EQ("GRP" + list->GetName(i + 1), key);
                const std::string group = list->GetValue(key);
                std::string choices, sets;
                // For the Oracle group this cuts out "Direct|Tns name" as the choices, and the
                // next line "HOST=;PORT=1521;DATABASENAME=|TNSNAME=" as the sets. Split at the
                // bar, each gives two items; the semicolons separate parameters within one set.
                ASSERT_TRUE(TextBetween(group, "((", ")", choices));
                ASSERT_TRUE(TextBetween(group, ")(", "))", sets));
                TStringList choiceList, setList;
                SplitToStrings(choiceList, choices, "|");
                SplitToStrings(setList, sets, "|");
                EXPECT_EQ(choiceList.Count(), setList.Count());
                EXPECT_EQ(list->GetValue(list->GetName(i + 1)), choiceList[0]);
            }
        }
    }
}

TEST_F(ShippedDefinitions, EveryTypeExpandsToPlainDDL) {
    for (const Shipped& s : kShipped) {
        TSLDatatypes types;
        types.LoadFromFile(DatabaseDefinitionFile(s.id, ".typ"));
        for (int i = 0; i < types.Count(); ++i) {
            const TDefRec t = types.GetDefinition(i);
            SCOPED_TRACE(s.id + " " + t.ListName);
            TPhysicalTypeValues defaults;
            // Length is a text in the values while the definition holds a number, hence the
            // conversion. Precision is taken over as it is.
            defaults.Length = IntToStr(t.DefLength);
            defaults.Precision = t.DefPrecision;
            defaults.Seed = 1;
            defaults.Increment = 1;
            // Each type is expanded twice, once with nothing set and once with its own defaults,
            // so that a template's optional parts are tried both left out and filled in.
            for (const TPhysicalTypeValues& v : {TPhysicalTypeValues(), defaults}) {
                const std::string text = types.GetPhysicalText(t.ListName, t.EnableAutoNumber, v);
                EXPECT_NE(text, "");
                // These characters belong to the template notation, so one that is left in the
                // result means that a part was not expanded.
                EXPECT_EQ(text.find_first_of("%[]~"), std::string::npos) << text;
            }
            // A type that needs a length offers a usable default one.
            if (types.LengthRequired(t.ListName)) {
                // Together the two checks keep the default length between 1 and the maximum, so a
                // type that demands a length can be used without the user entering one.
                EXPECT_GT(t.DefLength, 0);
                EXPECT_GE(t.MaxLength, t.DefLength);
            }
        }
    }
}

TEST_F(ShippedDefinitions, DateAndTimeLiteralsDoNotDependOnTheLocale) {
    // SQL files write date-time values with the date format, a blank and the time format, in lower
    // case.
    const TDateTime moment = EncodeDateTime(2024, 3, 5, 7, 8, 9, 0);
    for (const Shipped& s : kShipped) {
        TVORDatabaseSettings d;
        d.DBID = s.id;
        d.LoadDefinition();
        // The month, day, hour, minute and second all differ and have one digit, so a swapped
        // field or a missing leading zero shows up. In the lowered format mm appears twice: after
        // yyyy it must give the month 03, after hh the minutes 08.
        EXPECT_EQ(FormatDateTime(LowerCase(d.DBDateFormat + " " + d.DBTimeFormat), moment),
                  "2024-03-05 07:08:09")
            << s.id;
    }
}

TEST_F(ShippedDefinitions, ValuesAndWordsCarryNoStrayBlanks) {
    // The definition reader keeps every byte after "=", so a blank at the end of a value would be
    // part of it (and turn a flag or a number into its default).
    for (const DirEntry& e : ListDirectory(ShippedFolder(), "*")) {
        SCOPED_TRACE(e.name);
        TStringList lines;
        lines.LoadFromFile(ShippedFolder() + e.name);
        for (const std::string& line : lines) {
            // back() must not be called on an empty string. Empty lines are allowed in general;
            // the second pass rejects them for word files.
            if (line.empty()) continue;
            EXPECT_NE(line.back(), ' ') << line;
            EXPECT_NE(line.back(), '\t') << line;
        }
        // Word files hold one word a line and no empty lines.
        if (EndsStr(".txt", e.name))
            for (const std::string& line : lines) {
                EXPECT_NE(line, "");
                // Trim also finds blanks at the start of a line, which the pass above does not
                // look for.
                EXPECT_EQ(Trim(line), line);
            }
    }
}
