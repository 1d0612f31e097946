// The restructure against the recording driver: the statements, log lines and script of a database
// creation, failed and unsupported statements, dropping unnamed constraints, recreating a table and
// collecting the constraints that change between two schema versions.
#include "db/zDBRestructure.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zRelationship.h"
#include "core/model/zSequence.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "db/support/recordingDriver.h"
#include "platform/rtl/rtlDateTime.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace fw;
using fwtest::RecordingConnection;

namespace {

using Lines = std::vector<std::string>;

// Copies the log into a vector, so that one EXPECT_EQ compares the whole list, order included, and
// prints both sides when it fails.
Lines MessagesOf(const TVORLogger& logger) {
    Lines lines;
    for (int i = 0; i < logger.Messages.Count(); ++i)
        lines.push_back(logger.Messages[i]);
    return lines;
}

Lines LinesOf(const TStringList& list) {
    Lines lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

TVORAttribute* AddColumn(TVOREntity* table, const std::string& name, const std::string& type,
                         const std::string& length = "") {
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
    column->SetName(name);
    column->DataType->SetListName(type);
    // A type without a length keeps its bare name, so INTEGER is written with no parentheses while
    // VARCHAR with "40" becomes VARCHAR(40).
    if (!length.empty()) column->DataType->SetLength(length);
    return column;
}

template <class T>
T* AddObject(TVORDataDictionary& dict, const std::string& name) {
    auto* obj = static_cast<T*>(dict.AddObject(ClassOf<T>(), true));
    obj->SetName(name);
    return obj;
}

// ORDERS (a child, made first so that it comes first by ID) and CUSTOMERS (its parent), a sequence
// and a view.
struct Shop {
    TVOREntity* Orders = nullptr;
    TVOREntity* Customers = nullptr;
    TVORRelationship* Placed = nullptr;

    // The expected statements depend on what is set here and on what is left out. CUSTOMERS has a
    // comment and ORDERS has none, so one COMMENT ON statement appears; ORDERS alone has an index.
    explicit Shop(TVORDataDictionary& dict) {
        AddObject<TVORSequence>(dict, "SEQ_ORDERS");

        Orders = AddObject<TVOREntity>(dict, "ORDERS");
        TVORAttribute* orderID = AddColumn(Orders, "ID", "INTEGER");
        orderID->SetNotNull(true);
        orderID->SetPrimaryKey(true);
        Orders->PrimaryKey->SetNameTemplate("PK_ORDERS");
        TVORAttribute* customerID = AddColumn(Orders, "CUSTOMER_ID", "INTEGER");
        auto* index = static_cast<TVORIndex*>(Orders->AddChild(ClassOf<TVORIndex>(), false));
        index->SetNameTemplate("IX_ORDERS_CUSTOMER");
        index->AddColumn(customerID, "");

        Customers = AddObject<TVOREntity>(dict, "CUSTOMERS");
        Customers->Comment = "People who buy";
        TVORAttribute* id = AddColumn(Customers, "ID", "INTEGER");
        id->SetNotNull(true);
        id->SetPrimaryKey(true);
        Customers->PrimaryKey->SetNameTemplate("PK_CUSTOMERS");
        AddColumn(Customers, "NAME", "VARCHAR", "40");

        Placed = AddObject<TVORRelationship>(dict, "");
        Placed->ParentID = Customers->ID;
        Placed->ChildID = Orders->ID;
        // The parent's column comes first, then the child's. This gives FOREIGN KEY
        // ("CUSTOMER_ID") REFERENCES "CUSTOMERS" ("ID").
        Placed->AddPair(id->ID, customerID->ID);
        // This name does not reach the SQL; the constraint's own template on the next line does.
        Placed->NameTemplate = "R_PLACED";
        Placed->FKConstraint->SetNameTemplate("FK_ORDERS_CUSTOMERS");

        auto* view = AddObject<TVORView>(dict, "V_ORDERS");
        view->Code = "SELECT * FROM ORDERS";
    }
};

class Restructure : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is switched before either SetDBID call, so it is already in place when rtest
        // is named.
        SetDefinitionsFolder(fwtest::Fixture("restructure/"));
        // The log and the script header show the current time to the minute. A fixed clock lets
        // the tests compare them as whole lists.
        SetClock([] { return EncodeDateTime(2024, 3, 5, 14, 7, 30, 0); });
        conn.SetDBID("rtest");
        dict.SetDBID("rtest");
    }
    void TearDown() override {
        // The clock and the folder are set through free functions and outlive the fixture, so both
        // are put back for the tests that follow.
        SetClock({});
        SetDefinitionsFolder(std::string());
    }

    // Statement templates and the terminator are read from this connection's DatabaseSettings.
    // Tests that need other SQL change them there before they create the TDBRestructure.
    RecordingConnection conn;
    TVORDataDictionary dict;
};

// The box of a caption in the script.
std::string Box(const std::string& caption) {
    // The three lines of the box form one entry, led by a line break that sets it off from the
    // text above. A caption may have at most 70 characters, because the padding is an unsigned
    // difference: "Add tables" has 10 and gets 60 spaces.
    const std::string dashes = "/* " + std::string(70, '-') + " */";
    return "\r\n" + dashes + "\r\n/* " + caption + std::string(70 - caption.size(), ' ') + " */\r\n" + dashes;
}

// What a full creation of the Shop runs, in order. Other tests pick entries by position: 0 is the
// sequence, 1 to 3 belong to CUSTOMERS, 4 to 6 to ORDERS, 7 is the foreign key and 8 the view. A
// new statement in the middle shifts those indexes. Line breaks are \n here, while the log and the
// script have \r\n.
const Lines kShopStatements = {
    "CREATE SEQUENCE \"SEQ_ORDERS\";",
    "CREATE TABLE \"CUSTOMERS\" (\n  \"ID\" INTEGER NOT NULL,\n  \"NAME\" VARCHAR(40)\n);",
    "ALTER TABLE \"CUSTOMERS\" ADD CONSTRAINT \"PK_CUSTOMERS\" PRIMARY KEY (\"ID\");",
    "COMMENT ON TABLE \"CUSTOMERS\" IS 'People who buy';",
    "CREATE TABLE \"ORDERS\" (\n  \"ID\" INTEGER NOT NULL,\n  \"CUSTOMER_ID\" INTEGER\n);",
    "CREATE INDEX \"IX_ORDERS_CUSTOMER\" ON \"ORDERS\" (\"CUSTOMER_ID\");",
    "ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"PK_ORDERS\" PRIMARY KEY (\"ID\");",
    "ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"FK_ORDERS_CUSTOMERS\" FOREIGN KEY (\"CUSTOMER_ID\") REFERENCES "
    "\"CUSTOMERS\" (\"ID\");",
    "CREATE VIEW \"V_ORDERS\" AS SELECT * FROM ORDERS;",
};

} // namespace

// --- creating a database ------------------------------------------------------------------------

TEST_F(Restructure, CreateDatabaseRunsParentsFirstThenKeysThenTheRest) {
    // The Shop makes ORDERS before CUSTOMERS, so going by creation order would put the child
    // first. Just a sort by relationship gives the expected order.
    Shop shop(dict);
    TDBRestructure restructure(&conn);
    Lines order;
    // The two callbacks write to one list, so it also shows that a table is finished before the
    // next one begins.
    restructure.OnBeforeAddTable = [&](TDBRestructure*, TVOREntity* t) {
        order.push_back("before " + t->Name);
    };
    restructure.OnAfterAddTable = [&](TDBRestructure*, TVOREntity* t) {
        order.push_back("after " + t->Name);
    };

    EXPECT_TRUE(restructure.CreateDatabase(&dict, false));

    EXPECT_EQ(conn.RecordedSQL(), kShopStatements);
    // Statements are recorded apart from these calls. The connection is dropped, opened again for
    // the run and closed at its end.
    EXPECT_EQ(conn.Calls, (Lines{"Disconnect", "Connect", "Disconnect"}));
    EXPECT_EQ(order, (Lines{"before CUSTOMERS", "after CUSTOMERS", "before ORDERS", "after ORDERS"}));
    const std::string executed = "SQL executed: \r\n";
    // Each statement is logged before the message that reports its success, and a section caption
    // comes before both. The foreign key waits for its own section after all tables, when both
    // ends exist.
    EXPECT_EQ(
        MessagesOf(restructure),
        (Lines{
            "Generate a Restructure Test database.",
            "Date/time: 2024-03-05 14:07",
            "Database created.",
            "Add sequences",
            executed + "CREATE SEQUENCE \"SEQ_ORDERS\";\r\n?",
            "Sequence/generator \"SEQ_ORDERS\" added.",
            "Add tables",
            "Add table \"CUSTOMERS\"",
            executed + "CREATE TABLE \"CUSTOMERS\" (\r\n  \"ID\" INTEGER NOT NULL,\r\n  \"NAME\" "
                       "VARCHAR(40)\r\n);\r\n?",
            "Table \"CUSTOMERS\" added.",
            executed + "ALTER TABLE \"CUSTOMERS\" ADD CONSTRAINT \"PK_CUSTOMERS\" PRIMARY KEY (\"ID\");\r\n?",
            "Constraint \"CUSTOMERS.PK_CUSTOMERS\" added.",
            executed + "COMMENT ON TABLE \"CUSTOMERS\" IS 'People who buy';\r\n?",
            "Added/modified comment for object \"CUSTOMERS\".",
            "Add table \"ORDERS\"",
            executed + "CREATE TABLE \"ORDERS\" (\r\n  \"ID\" INTEGER NOT NULL,\r\n  \"CUSTOMER_ID\" "
                       "INTEGER\r\n);\r\n?",
            "Table \"ORDERS\" added.",
            executed + "CREATE INDEX \"IX_ORDERS_CUSTOMER\" ON \"ORDERS\" (\"CUSTOMER_ID\");\r\n?",
            "Index \"ORDERS.IX_ORDERS_CUSTOMER\" added.",
            executed + "ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"PK_ORDERS\" PRIMARY KEY (\"ID\");\r\n?",
            "Constraint \"ORDERS.PK_ORDERS\" added.",
            "Add foreign key constraints",
            executed +
                "ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"FK_ORDERS_CUSTOMERS\" FOREIGN KEY (\"CUSTOMER_ID\") "
                "REFERENCES \"CUSTOMERS\" (\"ID\");\r\n?",
            "Constraint \"ORDERS.FK_ORDERS_CUSTOMERS\" added.",
            "Add views",
            executed + "CREATE VIEW \"V_ORDERS\" AS SELECT * FROM ORDERS;\r\n?",
            "View \"V_ORDERS\" added.",
        }));
    // State 2 marks an object as added. The foreign key is marked as well as the table, although
    // it was written in a later section.
    EXPECT_EQ(shop.Customers->RestructureState, 2);
    EXPECT_EQ(shop.Placed->FKConstraint->RestructureState, 2);
}

TEST_F(Restructure, ScriptModeCollectsHeaderCaptionsAndStatementsWithoutRunningThem) {
    Shop shop(dict);
    TDBRestructure restructure(&conn);
    restructure.HeaderProgram = "Fillwright";
    restructure.HeaderVersion = "1.0";
    restructure.HeaderProjectName = "Shop";
    restructure.HeaderAuthor = "Kim";
    restructure.HeaderTargetNote = "test server";
    restructure.HeaderModelVersion = "3";
    // Braces of the frame stay as written; the terminator and the line breaks are put in.
    restructure.ScriptTemplates.SetValue("BEGINDATABASESCRIPT", "BEGIN {WORK}%terminator%");
    // Placeholders are found in any case, and #13#10 stands for a line break, so with the
    // terminator ";" this ends the script as "COMMIT;\r\n-- done".
    restructure.ScriptTemplates.SetValue("ENDDATABASESCRIPT", "COMMIT%TERMINATOR%#13#10-- done");

    EXPECT_TRUE(restructure.CreateDatabase(&dict, true));

    // The second argument of CreateDatabase decides this: with true the statements go to
    // ScriptLines and the connection is not even opened.
    EXPECT_TRUE(conn.Statements.empty());
    EXPECT_TRUE(conn.Calls.empty());
    // Pads the label to 23 and the value to 48 characters, which makes a header line as wide as
    // the dashes: 3 + 23 + 48 + 2 = 76 and 3 + 70 + 3 = 76.
    auto header = [](const std::string& label, const std::string& value) {
        return "/* " + label + std::string(23 - label.size(), ' ') + value +
               std::string(48 - value.size(), ' ') + "*/";
    };
    const std::string dashes = "/* " + std::string(70, '-') + " */";
    // The project file has a line although it is empty, because its flag is on. The model version
    // to start from was not set and has no line at all. An empty entry precedes each statement,
    // and the frame texts enclose everything after the header.
    Lines expected = {
        dashes,
        header("Script generated with:", "Fillwright 1.0"),
        header("Target DBMS:", "Restructure Test (test server)"),
        header("Project file:", ""),
        header("Project name:", "Shop"),
        header("Author:", "Kim"),
        header("Script type:", "Database creation script"),
        header("Created on:", "2024-03-05 14:07"),
        header("Model version:", "3"),
        dashes,
        "",
        "",
        "BEGIN {WORK};",
        Box("Add sequences"),
        "",
        "CREATE SEQUENCE \"SEQ_ORDERS\";",
        Box("Add tables"),
        Box("Add table \"CUSTOMERS\""),
        "",
        "CREATE TABLE \"CUSTOMERS\" (\r\n  \"ID\" INTEGER NOT NULL,\r\n  \"NAME\" VARCHAR(40)\r\n);",
        "",
        "ALTER TABLE \"CUSTOMERS\" ADD CONSTRAINT \"PK_CUSTOMERS\" PRIMARY KEY (\"ID\");",
        "",
        "COMMENT ON TABLE \"CUSTOMERS\" IS 'People who buy';",
        Box("Add table \"ORDERS\""),
        "",
        "CREATE TABLE \"ORDERS\" (\r\n  \"ID\" INTEGER NOT NULL,\r\n  \"CUSTOMER_ID\" INTEGER\r\n);",
        "",
        "CREATE INDEX \"IX_ORDERS_CUSTOMER\" ON \"ORDERS\" (\"CUSTOMER_ID\");",
        "",
        "ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"PK_ORDERS\" PRIMARY KEY (\"ID\");",
        Box("Add foreign key constraints"),
        "",
        "ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"FK_ORDERS_CUSTOMERS\" FOREIGN KEY (\"CUSTOMER_ID\") "
        "REFERENCES "
        "\"CUSTOMERS\" (\"ID\");",
        Box("Add views"),
        "",
        "CREATE VIEW \"V_ORDERS\" AS SELECT * FROM ORDERS;",
        "",
        "COMMIT;\r\n-- done",
    };
    EXPECT_EQ(LinesOf(restructure.ScriptLines), expected);
}

TEST_F(Restructure, HeaderLinesFollowTheirFlagsAndCaptionsMayCarryATerminator) {
    // With this setting a terminator follows a caption as an entry of its own, since some tools
    // treat the comment as part of a batch. The header block gets none. The terminator "#13#10GO"
    // comes out as a line break and GO.
    conn.DatabaseSettings.AddTerminatorAfterBlockComment = true;
    conn.DatabaseSettings.Terminator = "#13#10GO";
    TDBRestructure restructure(&conn);
    restructure.ShowGeneratedWith = false;
    restructure.ShowProjectFile = false;
    restructure.ShowProjectName = false;
    restructure.ShowAuthor = false;
    // Has 53 characters where the column holds 48. A value that is too long is written in full and
    // pushes the closing mark to the right; it is not cut.
    restructure.HeaderFromModelVersion = "a version text longer than the forty-eight characters";

    EXPECT_TRUE(restructure.CreateDatabase(&dict, true));

    const std::string dashes = "/* " + std::string(70, '-') + " */";
    EXPECT_EQ(LinesOf(restructure.ScriptLines),
              (Lines{
                  dashes,
                  "/* Target DBMS:           Restructure Test                                */",
                  "/* Script type:           Database creation script                        */",
                  "/* Created on:            2024-03-05 14:07                                */",
                  "/* From model version:    a version text longer than the forty-eight characters*/",
                  dashes,
                  "",
                  Box("Add tables"),
                  "\r\nGO",
              }));

    // With header and captions off, an empty dictionary leaves nothing to write, so the script has
    // no lines at all, not even empty ones.
    TDBRestructure quiet(&conn);
    quiet.WriteHeader = false;
    quiet.WriteCaptions = false;
    EXPECT_TRUE(quiet.CreateDatabase(&dict, true));
    EXPECT_EQ(quiet.ScriptLines.Count(), 0);
    EXPECT_EQ(MessagesOf(quiet).back(), "Add tables"); // captions are logged all the same
}

TEST_F(Restructure, EmptyDictionaryStillWritesTheTablesCaption) {
    TDBRestructure restructure(&conn);
    EXPECT_TRUE(restructure.CreateDatabase(&dict, false));
    // Captions are collected in ScriptLines even when statements are run directly, but the header
    // is not.
    EXPECT_EQ(LinesOf(restructure.ScriptLines), (Lines{Box("Add tables")}));
    EXPECT_EQ(MessagesOf(restructure),
              (Lines{"Generate a Restructure Test database.", "Date/time: 2024-03-05 14:07",
                     "Database created.", "Add tables"}));
    EXPECT_TRUE(conn.Statements.empty());
    // The database is created and connected to even though no statement follows.
    EXPECT_EQ(conn.Calls, (Lines{"Disconnect", "Connect", "Disconnect"}));
}

TEST_F(Restructure, UnsupportedStatementsAreSkippedSilently) {
    Shop shop(dict);
    // A leading asterisk marks a template as unsupported, and an empty template, as for the view
    // below, has the same effect. Neither counts as an error, so the run still answers true.
    conn.DatabaseSettings.SQLCreateSequence = "*CREATE SEQUENCE %quotedqualifiedseqname%";
    conn.DatabaseSettings.SQLCreateView.clear();
    TDBRestructure restructure(&conn);

    EXPECT_TRUE(restructure.CreateDatabase(&dict, false));

    // Cuts off the first entry, the sequence, and the last, the view; these are the two kinds
    // switched off above.
    Lines expected(kShopStatements.begin() + 1, kShopStatements.end() - 1);
    EXPECT_EQ(conn.RecordedSQL(), expected);
    const Lines messages = MessagesOf(restructure);
    EXPECT_EQ(messages[3], "Add sequences"); // the section is there, its statement is not
    EXPECT_EQ(messages[4], "Add tables");
    EXPECT_EQ(messages.back(), "Add views");
    EXPECT_EQ(restructure.ErrorCount, 0);
}

TEST_F(Restructure, KeysAlreadyWrittenByTheCreateTableStatementAreNotAddedAgain) {
    Shop shop(dict);
    // The braces hold an optional part: the comma and the line break are written together with the
    // key. Since the key is now inside CREATE TABLE, a separate ALTER TABLE for it would add it
    // twice.
    conn.DatabaseSettings.SQLCreateTable = "CREATE TABLE %quotedqualifiedtablename% (%tablecolumns%{,#13#10  "
                                           "%pkconstraint%}#13#10)%terminator%";
    // Has no ALTER TABLE in front, because the text is placed inside the table statement.
    conn.DatabaseSettings.SQLCreatePKConstraint = "PRIMARY KEY (%constraintcolumns%)";

    // A driver whose table statement also makes the table's indexes marks them added.
    class IndexesWithTable : public TDBRestructure {
    public:
        using TDBRestructure::TDBRestructure;
        bool CreateTable(TVOREntity* table) override {
            // State 2 tells the rest of the run that the index exists, so no CREATE INDEX for
            // ORDERS is expected below. The base method still writes the table itself.
            for (TVORNamedObject* index : table->Indexes)
                static_cast<TVORIndex*>(index)->RestructureState = 2;
            return TDBRestructure::CreateTable(table);
        }
    } restructure(&conn);

    EXPECT_TRUE(restructure.CreateDatabase(&dict, false));
    EXPECT_EQ(conn.RecordedSQL(),
              (Lines{
                  "CREATE SEQUENCE \"SEQ_ORDERS\";",
                  "CREATE TABLE \"CUSTOMERS\" (\n  \"ID\" INTEGER NOT NULL,\n  \"NAME\" "
                  "VARCHAR(40),\n  PRIMARY KEY (\"ID\")\n);",
                  "COMMENT ON TABLE \"CUSTOMERS\" IS 'People who buy';",
                  "CREATE TABLE \"ORDERS\" (\n  \"ID\" INTEGER NOT NULL,\n  \"CUSTOMER_ID\" "
                  "INTEGER,\n  PRIMARY KEY (\"ID\")\n);",
                  kShopStatements[7],
                  kShopStatements[8],
              }));
}

TEST_F(Restructure, SelectedOnlyCreatesTheSelectedObjects) {
    Shop shop(dict);
    // CUSTOMERS comes with its own key and comment. The foreign key belongs to ORDERS, which is
    // not selected, so it stays out together with the sequence and the view.
    shop.Customers->Selected = true;
    TDBRestructure restructure(&conn);
    restructure.SelectedOnly = true;

    EXPECT_TRUE(restructure.CreateDatabase(&dict, false));
    EXPECT_EQ(conn.RecordedSQL(), (Lines{kShopStatements[1], kShopStatements[2], kShopStatements[3]}));
}

// --- failures -----------------------------------------------------------------------------------

TEST_F(Restructure, AFailedStatementIsLoggedAndTheRunGoesOn) {
    Shop shop(dict);
    // The driver records a statement before it fails, so the recorded list below stays complete.
    conn.FailOn("CREATE TABLE \"ORDERS\"", "table ORDERS exists");
    TDBRestructure restructure(&conn);

    EXPECT_FALSE(restructure.CreateDatabase(&dict, false));

    EXPECT_EQ(conn.RecordedSQL(), kShopStatements); // every statement was tried
    EXPECT_EQ(conn.Calls, (Lines{"Disconnect", "Connect", "Disconnect"}));
    EXPECT_EQ(restructure.ErrorCount, 1);
    const Lines messages = MessagesOf(restructure);
    // Entry 15 is where "SQL executed" would stand after the caption of ORDERS. The error replaces
    // it, no "added" message follows, and entry 16 is already the index of the same table.
    EXPECT_EQ(messages[15],
              "Error : ORDERS : table ORDERS exists\r\nCREATE TABLE \"ORDERS\" (\r\n  \"ID\" INTEGER NOT "
              "NULL,\r\n  \"CUSTOMER_ID\" INTEGER\r\n);\r\n?");
    EXPECT_EQ(messages[16],
              "SQL executed: \r\nCREATE INDEX \"IX_ORDERS_CUSTOMER\" ON \"ORDERS\" (\"CUSTOMER_ID\");\r\n?");
    // The table that failed is not marked as added, although the statements after it were run.
    EXPECT_EQ(shop.Orders->RestructureState, 0);
}

TEST_F(Restructure, WithoutContinueOnErrorTheFirstFailureLeavesWithTheObjectsMessage) {
    Shop shop(dict);
    conn.FailOn("CREATE TABLE \"ORDERS\"", "table ORDERS exists");
    TDBRestructure restructure(&conn);
    // Turns a failed statement from a log entry into an exception that leaves CreateDatabase.
    restructure.ContinueOnError = false;

    try {
        restructure.CreateDatabase(&dict, false);
        // Reached if nothing was thrown. FAIL records the failure and returns from the test, so
        // the handler below does not hide it.
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        // The message goes from general to specific: the object concerned, the driver's own text,
        // then the statement.
        EXPECT_EQ(std::string(e.what()),
                  "Problem adding table \"ORDERS\". \r\ntable ORDERS exists\r\nCREATE TABLE "
                  "\"ORDERS\" (\r\n  \"ID\" INTEGER NOT NULL,\r\n  \"CUSTOMER_ID\" INTEGER\r\n);");
    }
    EXPECT_EQ(conn.RecordedSQL().back(),
              "CREATE TABLE \"ORDERS\" (\n  \"ID\" INTEGER NOT NULL,\n  \"CUSTOMER_ID\" INTEGER\n);");
    // The exception leaves before the closing Disconnect that a normal run makes.
    EXPECT_EQ(conn.Calls, (Lines{"Disconnect", "Connect"})); // left as it was
}

namespace {

// A restructure whose database file step answers false or raises.
class FileStep : public TDBRestructure {
public:
    using TDBRestructure::TDBRestructure;
    // Counts the call first, so a step that raises is counted too. A text in Error takes
    // precedence over Answer.
    bool CreateDatabaseFile() override {
        ++Calls;
        if (!Error.empty()) throw std::runtime_error(Error);
        return Answer;
    }
    int Calls = 0;
    bool Answer = true;
    std::string Error;
};

} // namespace

TEST_F(Restructure, TheDatabaseFileStepDecidesWhetherAnythingIsCreated) {
    Shop shop(dict);
    {
        FileStep restructure(&conn);
        restructure.Error = "disk full";
        // An exception from the file step is caught and logged, and the run stops before the
        // connection is touched.
        EXPECT_FALSE(restructure.CreateDatabase(&dict, false));
        EXPECT_EQ(MessagesOf(restructure).back(), "Error : Problem creating database.\r\ndisk full\r\n?");
        EXPECT_TRUE(conn.Statements.empty());
        EXPECT_TRUE(conn.Calls.empty());

        // The error count only grows: a second run answers false although nothing fails any more.
        restructure.Error.clear();
        EXPECT_FALSE(restructure.CreateDatabase(&dict, false));
        EXPECT_EQ(conn.RecordedSQL(), kShopStatements);
        // The connection is shared by the three blocks, so what the full run recorded is removed
        // before the next one checks for an empty list.
        conn.Statements.clear();
        conn.Calls.clear();
    }
    {
        FileStep restructure(&conn);
        restructure.Answer = false;
        // A file step that answers false fails the run, although nothing was logged as an error.
        EXPECT_FALSE(restructure.CreateDatabase(&dict, false));
        // The log ends at the date line: neither "Database created." nor an error follows, so the
        // return value alone tells the caller.
        EXPECT_EQ(MessagesOf(restructure).back(), "Date/time: 2024-03-05 14:07");
        EXPECT_TRUE(conn.Statements.empty());
    }
    {
        FileStep restructure(&conn);
        restructure.Error = "never asked";
        // With this option at "0" the file step is skipped, so its error is not raised and the run
        // goes on to the statements.
        restructure.RestructureOptions.SetValue("FrdCreateDB", "0");
        EXPECT_TRUE(restructure.CreateDatabase(&dict, false));
        EXPECT_EQ(restructure.Calls, 0);
        // The Shop's objects were already marked as added by the earlier full run. All statements
        // come out again, so old marks do not make a new run skip anything.
        EXPECT_EQ(conn.RecordedSQL(), kShopStatements);
    }
}

// --- statements ---------------------------------------------------------------------------------

TEST_F(Restructure, ExecuteStatementRunsOnlyWhatIsThere) {
    // Covers what counts as a statement. Stripping removes the terminator and the blanks around
    // it, so "DROP TABLE X ; \r\n" runs as "DROP TABLE X". A lone ";" is empty after stripping and
    // does not run, and neither does a text with a leading asterisk or one made of blanks.
    struct Case {
        std::string sql;
        bool strip;
        bool answer;
        std::string executed; // empty: nothing runs
    };
    const Case cases[] = {
        {"DROP TABLE X;", false, true, "DROP TABLE X;"},
        {"DROP TABLE X ; \r\n", true, true, "DROP TABLE X"},
        {"*DROP TABLE X;", false, false, ""},
        {" \r\n ", false, false, ""},
        {";", true, false, ""},
        {"", false, false, ""},
    };
    for (const Case& c : cases) {
        // A new connection for each case keeps the recorded statements apart. It needs its own
        // SetDBID, because the fixture sets that for conn alone.
        RecordingConnection connection;
        connection.SetDBID("rtest");
        TDBRestructure restructure(&connection);
        restructure.StripTerminator = c.strip;
        EXPECT_EQ(restructure.ExecuteStatement(c.sql, nullptr), c.answer) << c.sql;
        EXPECT_EQ(connection.RecordedSQL(), c.executed.empty() ? Lines{} : Lines{c.executed}) << c.sql;
        // A skipped text leaves no trace in the log, so false without a message means that nothing
        // was run.
        EXPECT_EQ(restructure.Messages.Count(), c.executed.empty() ? 0 : 1) << c.sql;
    }
}

TEST_F(Restructure, DroppingAnUnnamedConstraintNeedsAnOptionalNamePart) {
    Shop shop(dict);
    TDBRestructure restructure(&conn);
    TVORConstraint* fk = shop.Placed->FKConstraint;
    TVORConstraint* pk = shop.Orders->PrimaryKey;

    // Dropped while it still has its name, to show that the same template works with one. The
    // names are emptied after this.
    EXPECT_TRUE(restructure.DropPKConstraint(pk));
    fk->SetNameTemplate("");
    pk->SetNameTemplate("");
    EXPECT_TRUE(restructure.DropFKConstraint(fk));  // the name closes an optional part
    EXPECT_FALSE(restructure.DropPKConstraint(pk)); // the name stands outside any optional part
    // Without braces the statement would end in DROP with nothing after it, so it is refused and
    // not sent.
    EXPECT_FALSE(
        restructure.DropConstraint(pk, "ALTER TABLE %quotedqualifiedtablename% DROP %constraintname%"));
    // The braces let the blank and the name vanish together, leaving "ALTER TABLE "ORDERS" DROP".
    // The placeholder is recognised in upper case too.
    EXPECT_TRUE(
        restructure.DropConstraint(pk, "ALTER TABLE %quotedqualifiedtablename% DROP{ %CONSTRAINTNAME%}"));

    // Three of the five calls reach the driver; the two that answered false recorded nothing.
    EXPECT_EQ(conn.RecordedSQL(), (Lines{"ALTER TABLE \"ORDERS\" DROP CONSTRAINT \"PK_ORDERS\";",
                                         "ALTER TABLE \"ORDERS\" DROP;", "ALTER TABLE \"ORDERS\" DROP"}));
}

// --- recreating a table -------------------------------------------------------------------------

class RecreateTable : public Restructure {
protected:
    void SetUp() override {
        // The base SetUp comes first: it switches the definitions folder before oldDict gets its
        // database ID.
        Restructure::SetUp();
        oldDict.SetDBID("rtest");
        oldShop = std::make_unique<Shop>(oldDict);
        newShop = std::make_unique<Shop>(dict);
        // The two versions are built by the same steps and differ in this column alone. It must
        // appear in the new table but not in the copied columns, as the old table has no data for
        // it.
        AddColumn(newShop->Orders, "NOTE", "VARCHAR", "20");
    }

    TVORDataDictionary oldDict;
    std::unique_ptr<Shop> oldShop;
    std::unique_ptr<Shop> newShop;
};

TEST_F(RecreateTable, CopiesTheDataBeforeTheOldTableGoes) {
    TDBRestructure restructure(&conn);
    // RecreateTable is called directly here, so the test itself gives the template filler the old
    // schema.
    restructure.TemplateFiller->OldObjects = &oldDict;

    EXPECT_TRUE(restructure.RecreateTable(newShop->Orders, oldShop->Orders));

    // The order protects the data: the old table is dropped after its rows were copied, and the
    // new one takes over the name after that. The key and the index are written last, when the
    // table is called ORDERS again. The foreign key is dropped at the start and not put back by
    // this call.
    EXPECT_EQ(
        conn.RecordedSQL(),
        (Lines{
            "ALTER TABLE \"ORDERS\" DROP CONSTRAINT \"PK_ORDERS\";",
            "ALTER TABLE \"ORDERS\" DROP CONSTRAINT \"FK_ORDERS_CUSTOMERS\";",
            "CREATE TABLE \"ORDERS_TMP\" (\"ID\" INTEGER,\"CUSTOMER_ID\" INTEGER,\"NOTE\" VARCHAR(20));",
            "INSERT INTO \"ORDERS_TMP\" (\"ID\",\"CUSTOMER_ID\") SELECT \"ID\",\"CUSTOMER_ID\" FROM "
            "\"ORDERS\";",
            "DROP INDEX \"IX_ORDERS_CUSTOMER\";",
            "DROP TABLE \"ORDERS\";",
            "ALTER TABLE \"ORDERS_TMP\" RENAME TO \"ORDERS\";",
            "ALTER TABLE \"ORDERS\" ADD CONSTRAINT \"PK_ORDERS\" PRIMARY KEY (\"ID\");",
            "CREATE INDEX \"IX_ORDERS_CUSTOMER\" ON \"ORDERS\" (\"CUSTOMER_ID\");",
        }));
    // The temporary name ORDERS_TMP may appear in the statements but must not stay on either
    // object.
    EXPECT_EQ(newShop->Orders->Name, "ORDERS");
    EXPECT_EQ(oldShop->Orders->Name, "ORDERS");
    // State 1 marks the old table as dropped, as 2 marks an added object.
    EXPECT_EQ(oldShop->Orders->RestructureState, 1);
    Lines steps;
    // Leaves out the logged statements, compared above, and keeps the step messages. Creating the
    // temporary table, copying and renaming report no step of their own.
    for (const std::string& line : MessagesOf(restructure))
        if (line.rfind("SQL executed: ", 0) != 0) steps.push_back(line);
    EXPECT_EQ(steps, (Lines{"Constraint \"ORDERS.PK_ORDERS\" dropped.",
                            "Constraint \"ORDERS.FK_ORDERS_CUSTOMERS\" dropped.",
                            "Index \"ORDERS.IX_ORDERS_CUSTOMER\" dropped.", "Table \"ORDERS\" dropped.",
                            "Constraint \"ORDERS.PK_ORDERS\" added.",
                            "Index \"ORDERS.IX_ORDERS_CUSTOMER\" added."}));
}

// Covers four ways to stop early: the new table or the copy either fails in the driver or is
// unsupported. In each one the old table must survive, because it still holds the rows.
TEST_F(RecreateTable, KeepsTheOldTableWhenTheNewOneOrTheCopyFails) {
    struct Case {
        std::string failOn;       // a statement that fails
        std::string tempTemplate; // SQLCreateTempTable, when it is to be replaced
        std::string copyTemplate; // SQLCopyData, when it is to be replaced
        // The last statement tried. A failing statement is recorded itself, while an unsupported
        // one is not, so there the one before it comes last: the dropped foreign key for the
        // table, the CREATE TABLE for the copy.
        std::string lastStatement;
    };
    const std::string create =
        "CREATE TABLE \"ORDERS_TMP\" (\"ID\" INTEGER,\"CUSTOMER_ID\" INTEGER,\"NOTE\" VARCHAR(20));";
    const std::string copy =
        "INSERT INTO \"ORDERS_TMP\" (\"ID\",\"CUSTOMER_ID\") SELECT \"ID\",\"CUSTOMER_ID\" FROM \"ORDERS\";";
    const Case cases[] = {
        {"CREATE TABLE", "", "", create},
        {"INSERT INTO", "", "", copy},
        {"", "*CREATE TEMPORARY TABLE %quotedqualifiedtablename%", "",
         "ALTER TABLE \"ORDERS\" DROP CONSTRAINT "
         "\"FK_ORDERS_CUSTOMERS\";"},
        {"", "", "*INSERT INTO %quotedqualifiedtablename%", create},
    };
    for (const Case& c : cases) {
        RecordingConnection connection;
        connection.SetDBID("rtest");
        if (!c.failOn.empty()) connection.FailOn(c.failOn, "failed");
        if (!c.tempTemplate.empty()) connection.DatabaseSettings.SQLCreateTempTable = c.tempTemplate;
        if (!c.copyTemplate.empty()) connection.DatabaseSettings.SQLCopyData = c.copyTemplate;
        // All cases share the two shops, and the constraints dropped in one case keep their marks,
        // so the marks are reset before the next.
        oldShop->Orders->RestructureState = 0;
        for (TVORNamedObject* obj : oldShop->Orders->GetConstraints())
            static_cast<TVORConstraint*>(obj)->RestructureState = 0;
        TDBRestructure restructure(&connection);
        restructure.TemplateFiller->OldObjects = &oldDict;

        EXPECT_FALSE(restructure.RecreateTable(newShop->Orders, oldShop->Orders))
            << c.failOn << c.tempTemplate;

        EXPECT_EQ(connection.RecordedSQL().back(), c.lastStatement) << c.failOn << c.tempTemplate;
        // Looks at the start of each statement, so DROP TABLE and DROP INDEX are caught while
        // ALTER TABLE with DROP CONSTRAINT is allowed. Those constraints go before the copy is
        // attempted.
        for (const std::string& sql : connection.RecordedSQL())
            EXPECT_NE(sql.rfind("DROP", 0), 0u) << sql;
        EXPECT_EQ(oldShop->Orders->RestructureState, 0);
        EXPECT_EQ(newShop->Orders->Name, "ORDERS");
    }
}

TEST_F(RecreateTable, WritesOnlyTheCommentsThatDifferFromThePreviousSchema) {
    auto comment = [](TVOREntity* table, const std::string& column, const std::string& text) {
        for (TVORNamedObject* obj : table->Attributes)
            if (obj->Name == column) static_cast<TVORAttribute*>(obj)->Comment = text;
    };
    oldShop->Orders->Comment = "Orders";
    // Differs from the old comment by outer blanks alone, which does not count as a change, so no
    // COMMENT ON TABLE is expected.
    newShop->Orders->Comment = " Orders ";
    comment(oldShop->Orders, "ID", "key");
    comment(newShop->Orders, "ID", "key");
    comment(oldShop->Orders, "CUSTOMER_ID", "buyer");
    comment(newShop->Orders, "CUSTOMER_ID", "the buyer");
    comment(newShop->Orders, "NOTE", "free text");
    TDBRestructure restructure(&conn);
    restructure.TemplateFiller->OldObjects = &oldDict;
    restructure.OldDictionary = &oldDict;

    EXPECT_TRUE(restructure.RecreateTable(newShop->Orders, oldShop->Orders));

    const Lines statements = conn.RecordedSQL();
    // ID has the same comment in both versions and gets no statement. CUSTOMER_ID has a changed
    // one, and NOTE is new and has nothing to compare with. Both statements come last, after the
    // table has its final name.
    EXPECT_EQ(Lines(statements.end() - 2, statements.end()),
              (Lines{"COMMENT ON COLUMN \"ORDERS\".\"CUSTOMER_ID\" IS 'the buyer';",
                     "COMMENT ON COLUMN \"ORDERS\".\"NOTE\" IS 'free text';"}));
    EXPECT_EQ(MessagesOf(restructure).back(), "Added/modified comment for object \"ORDERS.NOTE\".");
}

// --- constraints that change between two schema versions -----------------------------------------

// Two versions of the shop. ORDERS keeps a unique key, changes its check and trades an old unique
// constraint for a new check; CUSTOMERS keeps its check; ARCHIVE exists only in the old version.
class CollectConstraints : public Restructure {
protected:
    void SetUp() override {
        Restructure::SetUp();
        oldDict.SetDBID("rtest");
        // Both versions get the same templates, so a difference between them can come from the
        // constraints alone.
        for (TVORDataDictionary* d : {&oldDict, &dict}) {
            d->DatabaseSettings.SQLAddCheckConstraint =
                "ALTER TABLE %quotedqualifiedtablename% ADD {CONSTRAINT %quotedsimpleconstraintname% }CHECK "
                "(%constraint%)%terminator%";
            d->DatabaseSettings.SQLAddUniqueConstraint =
                "ALTER TABLE %quotedqualifiedtablename% ADD {CONSTRAINT %quotedsimpleconstraintname% }UNIQUE "
                "(%constraintcolumns%)%terminator%";
        }
        oldShop = std::make_unique<Shop>(oldDict);
        newShop = std::make_unique<Shop>(dict);
        for (Shop* shop : {oldShop.get(), newShop.get()}) {
            const bool old = shop == oldShop.get();
            // The name is the same in both versions and the condition is not. This is the case of
            // a changed constraint, which has to be dropped in its old form and added in its new
            // one.
            Add(shop->Orders, ctCheck, "CK_ORDERS_ID", old ? "ID > 0" : "ID > 1");
            TVORConstraint* unique = Add(shop->Orders, ctUnique, "UQ_ORDERS_CUSTOMER", "");
            // The second column, CUSTOMER_ID. The key is equal in both versions, so it should be
            // listed just when the whole table is marked.
            unique->AttributeIDs.AddAttribute(static_cast<TVORAttribute*>(shop->Orders->Attributes[1]));
            if (old)
                Add(shop->Orders, ctUnique, "UQ_ORDERS_OLD", "");
            else
                Add(shop->Orders, ctCheck, "CK_ORDERS_NEW", "CUSTOMER_ID > 0");
            Add(shop->Customers, ctCheck, "CK_CUSTOMERS_NAME", "NAME <> ''");
        }
        archive = AddObject<TVOREntity>(oldDict, "ARCHIVE");
        AddColumn(archive, "ID", "INTEGER");
        Add(archive, ctCheck, "CK_ARCHIVE_ID", "ID > 0");
    }

    // The value is the condition of a check; unique constraints pass an empty one and name their
    // columns through AttributeIDs.
    static TVORConstraint* Add(TVOREntity* table, uint8_t type, const std::string& name,
                               const std::string& value) {
        TVORConstraint* constraint = table->AddConstraint(type, clTable);
        constraint->SetNameTemplate(name);
        constraint->Value = value;
        return constraint;
    }

    // The collected constraints, each with the version it belongs to.
    Lines Collected(const TVORNamedObjectsList& list) const {
        Lines names;
        // Both versions use the same display names, so the root owner is what tells whether a
        // constraint came from the old or the new dictionary.
        for (TVORNamedObject* obj : list)
            names.push_back((GetRootOwner(obj) == &oldDict ? "old " : "new ") + obj->GetDisplayName());
        return names;
    }

    TVORDataDictionary oldDict;
    std::unique_ptr<Shop> oldShop;
    std::unique_ptr<Shop> newShop;
    TVOREntity* archive = nullptr;
};

TEST_F(CollectConstraints, TablesTakePartByTheirSelectedChangedEntries) {
    struct Case {
        uint8_t ordersState;
        bool ordersSelected;
        Lines toDrop;
        Lines toAdd;
    };
    // A selected table takes part when its state is cmpChanged or cmpNone. An unselected or
    // unchanged one gives nothing, even though its constraints do differ.
    const Case cases[] = {
        {cmpChanged,
         true,
         {"old ORDERS.CK_ORDERS_ID", "old ORDERS.UQ_ORDERS_OLD"},
         {"new ORDERS.CK_ORDERS_ID", "new ORDERS.CK_ORDERS_NEW"}},
        {cmpNone,
         true,
         {"old ORDERS.CK_ORDERS_ID", "old ORDERS.UQ_ORDERS_OLD"},
         {"new ORDERS.CK_ORDERS_ID", "new ORDERS.CK_ORDERS_NEW"}},
        {cmpChanged, false, {}, {}},
        {cmpUnchanged, true, {}, {}},
    };
    for (const Case& c : cases) {
        TCompareList compare;
        // One entry, made with the ID of the new table, governs both lists: the old constraints to
        // drop and the new ones to add.
        compare.Add(newShop->Orders->ID, c.ordersState, c.ordersSelected);
        compare.Add(newShop->Customers->ID, cmpChanged, true); // its check is the same in both
        compare.Add(archive->ID, cmpLeftOnly, true);           // no counterpart, no marks
        TDBRestructure restructure(&conn);
        // The collecting methods are called directly, so both dictionaries are set by hand. Those
        // to drop come from the old one and those to add from the new one.
        restructure.Dictionary = &dict;
        restructure.OldDictionary = &oldDict;

        TVORNamedObjectsList toDrop, toAdd;
        restructure.CollectConstraintsToDrop(toDrop, compare);
        restructure.CollectConstraintsToAdd(toAdd, compare);

        EXPECT_EQ(Collected(toDrop), c.toDrop) << int(c.ordersState) << c.ordersSelected;
        EXPECT_EQ(Collected(toAdd), c.toAdd) << int(c.ordersState) << c.ordersSelected;
    }
}

TEST_F(CollectConstraints, MarkedTablesGiveAllTheirConstraintsAndTheForeignKeysOfGoingChildren) {
    // The lists follow the order in which SetUp adds the constraints. The first two hold every
    // check and unique key of ORDERS, the other two just those that differ between the versions,
    // so UQ_ORDERS_CUSTOMER is missing there.
    const Lines oldOrders = {"old ORDERS.CK_ORDERS_ID", "old ORDERS.UQ_ORDERS_CUSTOMER",
                             "old ORDERS.UQ_ORDERS_OLD"};
    const Lines newOrders = {"new ORDERS.CK_ORDERS_ID", "new ORDERS.UQ_ORDERS_CUSTOMER",
                             "new ORDERS.CK_ORDERS_NEW"};
    const Lines oldChanged = {"old ORDERS.CK_ORDERS_ID", "old ORDERS.UQ_ORDERS_OLD"};
    const Lines newChanged = {"new ORDERS.CK_ORDERS_ID", "new ORDERS.CK_ORDERS_NEW"};
    // Takes the list by value, so the shared constants stay unchanged. The foreign key is appended
    // because it is collected after the table's own constraints.
    auto with = [](Lines lines, const std::string& more) {
        lines.push_back(more);
        return lines;
    };
    struct Case {
        int flag; // 1..3: the mark set on ORDERS in both versions
        Lines toDrop;
        Lines toAdd;
    };
    // Mark 1 drops and adds everything, with the foreign key on both sides. Mark 2 drops
    // everything but adds just the changed constraints and the foreign key. Mark 3 is the reverse
    // for the table's own constraints and leaves the foreign key alone.
    const Case cases[] = {
        {1, with(oldOrders, "old ORDERS.FK_ORDERS_CUSTOMERS"),
         with(newOrders, "new ORDERS.FK_ORDERS_CUSTOMERS")},
        {2, with(oldOrders, "old ORDERS.FK_ORDERS_CUSTOMERS"),
         with(newChanged, "new ORDERS.FK_ORDERS_CUSTOMERS")},
        {3, oldChanged, newOrders},
    };
    for (const Case& c : cases) {
        // All three marks are assigned in every case, which also removes the one set by the case
        // before.
        for (TVOREntity* orders : {oldShop->Orders, newShop->Orders}) {
            orders->CompareFlag1 = c.flag == 1;
            orders->CompareFlag2 = c.flag == 2;
            orders->CompareFlag3 = c.flag == 3;
        }
        TCompareList compare;
        compare.Add(newShop->Orders->ID, cmpChanged, true);
        TDBRestructure restructure(&conn);
        restructure.Dictionary = &dict;
        restructure.OldDictionary = &oldDict;

        TVORNamedObjectsList toDrop, toAdd;
        restructure.CollectConstraintsToDrop(toDrop, compare);
        restructure.CollectConstraintsToAdd(toAdd, compare);

        EXPECT_EQ(Collected(toDrop), c.toDrop) << c.flag;
        EXPECT_EQ(Collected(toAdd), c.toAdd) << c.flag;
    }
}

TEST_F(CollectConstraints, AForeignKeyAlreadyListedIsNotAddedAgain) {
    oldShop->Orders->CompareFlag1 = 1;
    // The mark still brings in the table's own check, although that is the same in both versions.
    oldShop->Customers->CompareFlag2 = 1; // a parent: its mark brings no foreign key
    TCompareList compare;
    compare.Add(newShop->Orders->ID, cmpChanged, true);
    compare.Add(newShop->Customers->ID, cmpChanged, true);
    TDBRestructure restructure(&conn);
    // The new dictionary is left unset, as collecting the constraints to drop needs just the old
    // one.
    restructure.OldDictionary = &oldDict;
    TVORNamedObjectsList list;
    // The list is not emptied by the call: the foreign key keeps its place at the front, and the
    // mark on ORDERS does not add it a second time.
    list.Add(oldShop->Placed->FKConstraint);

    restructure.CollectConstraintsToDrop(list, compare);

    EXPECT_EQ(Collected(list), (Lines{"old ORDERS.FK_ORDERS_CUSTOMERS", "old ORDERS.CK_ORDERS_ID",
                                      "old ORDERS.UQ_ORDERS_CUSTOMER", "old ORDERS.UQ_ORDERS_OLD",
                                      "old CUSTOMERS.CK_CUSTOMERS_NAME"}));

    // Without the dictionaries there is nothing to walk.
    TDBRestructure bare(&conn);
    TVORNamedObjectsList none;
    bare.CollectConstraintsToDrop(none, compare);
    bare.CollectConstraintsToAdd(none, compare);
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(CollectConstraints, ATriggerIsLookedUpByItsTable) {
    auto* trigger = static_cast<TVORTrigger*>(newShop->Orders->AddChild(ClassOf<TVORTrigger>(), false));
    // The trigger gets an entry under its own ID as well, with another state. The lookup has to
    // pass over it and answer with the entry of the table, cmpRightOnly.
    trigger->ID = 77;
    TCompareList compare;
    compare.Add(77, cmpChanged, true);
    compare.Add(newShop->Orders->ID, cmpRightOnly, true);

    ASSERT_NE(compare.FindEntry(trigger), nullptr);
    EXPECT_EQ(compare.FindEntry(trigger)->CompareState, cmpRightOnly);
    // CUSTOMERS was not entered, so there is no entry to return, and TakesPart below treats that
    // as not taking part.
    EXPECT_EQ(compare.FindEntry(newShop->Customers), nullptr);
    EXPECT_TRUE(compare.TakesPart(trigger));
    EXPECT_FALSE(compare.TakesPart(newShop->Customers));
}
