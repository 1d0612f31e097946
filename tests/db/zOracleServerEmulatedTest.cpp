// The Oracle driver against the emulated Oracle server: log-on with both connection types and the
// advice on a failed one, large objects from files, a BFILE column, a script with a PL/SQL block,
// trigger status, commits, the order of the relationships of keys with several foreign keys, and the
// reverse engineering of a schema of two owners.
#include "db/drivers/oracle/zOracleServerDriver.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zRelationship.h"
#include "core/model/zSequence.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "db/support/oracleEmulation.h"
#include "platform/oracle/oraEmuTool.h"
#include "db/zDBScript.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace fwtest {
namespace {

using namespace fw;
using Names = std::vector<std::string>;
using Users = std::vector<std::pair<std::string, std::string>>;

// Gives the advice as a std::string, so that the checks below can use its size and compare it with
// the tail of an error text.
std::string Advice() {
    return OracleLogOnAdvice;
}

// The texts of the first column of every row of the query.
Names Column(TDBConnection& conn, const std::string& sql) {
    // The rows come in the order of the query, so a caller that compares the result with a list
    // needs an ORDER BY as soon as there can be more than one row.
    auto query = conn.CreateQuery();
    query->SetSQLText(sql);
    query->Open();
    Names values;
    for (; !query->Eof(); query->Next())
        values.push_back(query->GetFieldText(&query->GetFields()->Fields(0)));
    return values;
}

} // namespace

TEST(OracleEmulated, LogOnWithBothConnectionTypes) {
    // Prepare and Connect are called on the class and get no reference to db, so db has to exist
    // before the first of them. The fixture structs further down reach their database the same
    // way, through OraSettings.
    EmulatedOracle db(Users{{"SCOTT", "tiger"}});
    for (bool tns : {false, true}) {
        SCOPED_TRACE(tns ? "TNS" : "direct");
        auto conn = EmulatedOracle::Prepare("scott", "tiger", tns);
        EXPECT_FALSE(conn->IsConnected());
        conn->Connect();
        EXPECT_TRUE(conn->IsConnected());
        // The user logs on as "scott" and the server answers SCOTT, while the caption below keeps
        // the spelling that was typed.
        EXPECT_EQ(Column(*conn, "SELECT USER FROM DUAL"), (Names{"SCOTT"}));
        conn->Disconnect();
        EXPECT_FALSE(conn->IsConnected());
        std::string caption;
        // The caption is asked for after Disconnect, so it has to come from the connection's
        // parameters and not from an open session.
        conn->GetConnectionCaption(caption);
        EXPECT_EQ(caption, tns ? "scott@SALES_TNS" : "scott@EMU on dbhost:1521:EMU");
    }

    // Failed log-ons: the server's message, then the advice.
    const std::vector<std::tuple<std::string, std::string, bool, std::string>> failures = {
        {"scott", "wrong", false, "ORA-01017: invalid username/password; logon denied"},
        {"nobody", "tiger", true, "ORA-01017: invalid username/password; logon denied"},
        {"scott", "tiger", false, "ORA-12514"},
    };
    // The message does two jobs: it is the expected start of the error, and the value ORA-12514
    // also selects the case in which the log-on data are right but the database name is replaced
    // by one the server does not know.
    for (const auto& [user, password, tns, message] : failures) {
        auto conn = EmulatedOracle::Prepare(user, password, tns);
        if (message == "ORA-12514") conn->Params.SetValue("DATABASENAME", "OTHER");
        const std::string error = ErrorOf([&] { conn->Connect(); });
        // Calling rfind with position 0 can match only at the start, so this is a prefix test: 0
        // when the error begins with the message, npos otherwise.
        EXPECT_EQ(error.rfind(message, 0), 0u) << error;
        // The sizes are unsigned. Were the error shorter than the advice, the subtraction below
        // would wrap round and substr would throw, so the test has to stop here in that case.
        ASSERT_GT(error.size(), Advice().size());
        EXPECT_EQ(error.substr(error.size() - Advice().size()), Advice());
        EXPECT_FALSE(conn->IsConnected());
    }
    // User and password are valid here, which leaves the alias as the only cause of failure. Just
    // the start of the message is compared, not the advice after it.
    auto unknownAlias = EmulatedOracle::Prepare("scott", "tiger", true);
    unknownAlias->Params.SetValue("TNSNAME", "NO_SUCH_ALIAS");
    EXPECT_EQ(ErrorOf([&] { unknownAlias->Connect(); }).rfind("ORA-12154", 0), 0u);
}

// LOBs loaded from files read back byte for byte; a BFILE column is sent as NULL and the row goes in.
TEST(OracleEmulated, LargeObjectsFromFilesAndBFileColumns) {
    EmulatedOracle db(Users{{"SCOTT", "tiger"}});
    auto conn = EmulatedOracle::Connect("scott", "tiger");
    // "Scan Image" has a space and small letters, so it works only if the generated INSERT quotes
    // it. CODE is left out of the dictionary table below, so the INSERT built from that table does
    // not name it.
    conn->ExecuteSQL("CREATE TABLE DOCS (ID NUMBER(10) PRIMARY KEY, \"Scan Image\" BLOB, BODY CLOB, "
                     "ORIGINAL BFILE, CODE RAW(8))");
    const std::string folder = MakeTempDir("files");
    std::string scan;
    // 31 has no factor in common with 256, so the bytes 7, 38, 69 and so on run through all 256
    // values before they repeat. Zero bytes, carriage returns and line feeds are therefore among
    // them, and a load that stops at a zero or translates line ends would show.
    for (int i = 0; i < 200000; ++i)
        scan += char((i * 31 + 7) % 256);
    // The bytes above 0x7F are single-byte characters and do not form valid UTF-8, so a conversion
    // on the way in or out would change them. A hex escape swallows every hex digit that follows
    // it: a letter from a to f directly after one of these would become part of the number.
    std::string body = "Text with \x93quotes\x94 and accents \xe9\xe8\r\nsecond line\r\n";
    // These lines add 53,890 bytes, which makes the text far longer than an ordinary character
    // column could hold.
    for (int i = 0; i < 5000; ++i)
        body += "line " + IntToStr(i) + "\r\n";
    WriteFile(folder + "scan.bin", scan);
    WriteFile(folder + "body.txt", body);

    TVORDataDictionary dict;
    dict.SetDBID("oracle9");
    auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    table->SetName("DOCS");
    // The order of this list fixes the positions used further down: Attributes[1] is "Scan Image"
    // and Attributes[2] is BODY. A column inserted before them would shift both.
    for (const auto& [name, type] : std::vector<std::pair<std::string, std::string>>{
             {"ID", "NUMBER"}, {"Scan Image", "BLOB"}, {"BODY", "CLOB"}, {"ORIGINAL", "BFILE"}}) {
        auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
        column->SetName(name);
        column->DataType->SetListName(type);
    }
    auto query = conn->CreateQuery();
    std::string sql;
    // The statement gets one parameter per attribute, named after its column, which is why the
    // values below can be set by column name, even for the name with a space.
    query->BuildInsertSQL(table, table->Attributes, sql);
    query->SetSQLText(sql);
    for (int id = 1; id <= 2; ++id) {
        // The same query object runs twice, so the values of the first row are dropped before the
        // second is filled in.
        query->ClearParamValues();
        query->SetParamValueByName("ID", TVariant(id));
        // A real text is given on purpose: the check for NULL after reading back would prove
        // nothing if the parameter had been empty from the start.
        query->SetParamValueByName("ORIGINAL", TVariant("some_file.pdf"));
        // The field type is derived from the attribute's data type, so the same call serves the
        // binary column here and the character column below.
        query->LoadParamFromFileByName("Scan Image", folder + "scan.bin",
                                       query->GetBlobFieldType(static_cast<TVORAttribute*>(table->Attributes[1])));
        query->LoadParamFromFileByName("BODY", folder + "body.txt",
                                       query->GetBlobFieldType(static_cast<TVORAttribute*>(table->Attributes[2])));
        query->ExecSQL();
        EXPECT_EQ(query->RowsAffected(), 1);
    }
    conn->Commit();

    auto read = conn->CreateQuery();
    read->SetSQLText("SELECT * FROM DOCS ORDER BY ID");
    read->Open();
    // All the checks on content sit inside the loop and would pass unnoticed if it never ran, so
    // the rows are counted and compared with 2 afterwards.
    int rows = 0;
    for (; !read->Eof(); read->Next(), ++rows) {
        TVariant value;
        read->GetFieldValue(read->FieldByName("Scan Image"), value);
        // The length is compared first because it prints as a short number. The contents are
        // compared inside EXPECT_TRUE, since EXPECT_EQ would print both values of 200,000 bytes on
        // a mismatch.
        EXPECT_EQ(value.StringRef().size(), scan.size());
        EXPECT_TRUE(value.StringRef() == scan);
        EXPECT_TRUE(read->FieldByName("BODY")->AsString() == body);
        EXPECT_TRUE(read->IsFieldNull(read->FieldByName("ORIGINAL")));
        // Writes the column straight to disk, a second way out of the database besides
        // GetFieldValue. The second row overwrites the file of the first, which has already been
        // compared by then.
        read->SaveFieldToFile(read->FieldByName("Scan Image"), folder + "back.bin");
        EXPECT_TRUE(ReadFile(folder + "back.bin") == scan);
    }
    EXPECT_EQ(rows, 2);
}

// A script with a PL/SQL block is split by the client's parser and run statement by statement; the
// trigger it creates fires, and its status follows ALTER TRIGGER.
TEST(OracleEmulated, ScriptWithPLSQLBlockAndTriggerStatus) {
    EmulatedOracle db(Users{{"SCOTT", "tiger"}});
    auto conn = EmulatedOracle::Connect("scott", "tiger");
    // Each part is a trap for a splitter that cuts at every semicolon. REM and PROMPT are client
    // commands that the server does not know, the trigger body has semicolons of its own and ends
    // at the line with the slash, one string holds a semicolon, another a doubled quote and two
    // dashes, and a comment holds a semicolon too.
    const std::string script = "REM the numbers\r\n"
                               "PROMPT creating\r\n"
                               "CREATE TABLE NUMS (ID NUMBER(10), LABEL VARCHAR2(20), \"A#B\" NUMBER);\r\n"
                               "CREATE SEQUENCE NUMS_SEQ START WITH 100;\r\n"
                               "-- the key comes from the sequence\r\n"
                               "CREATE OR REPLACE TRIGGER NUMS_ID\r\n"
                               "BEFORE INSERT ON NUMS FOR EACH ROW\r\n"
                               "BEGIN\r\n"
                               "  SELECT NUMS_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL;\r\n"
                               "END;\r\n"
                               "/\r\n"
                               "INSERT INTO NUMS (LABEL, \"A#B\") VALUES ('one; two', 1);\r\n"
                               "/* a comment; with a terminator */\r\n"
                               "INSERT INTO NUMS (LABEL, \"A#B\") VALUES ('it''s -- no comment', 2);\r\n"
                               "COMMIT;\r\n";
    RunSQLScript(conn.get(), script);
    // The INSERTs give no ID, so 100 and 101 can come only from the trigger, which takes them from
    // the sequence starting at 100. Sorting by "A#B" puts the rows in the order they were
    // inserted.
    EXPECT_EQ(Column(*conn, "SELECT ID || ':' || LABEL FROM NUMS ORDER BY \"A#B\""),
              (Names{"100:one; two", "101:it's -- no comment"}));

    // Nothing is read from the server into this dictionary. It only supplies the names by which
    // IsTriggerDisabled looks the trigger up: its own, its table's and, once set, the owner's.
    TVORDataDictionary dict;
    dict.SetDBID("oracle9");
    auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    table->SetName("NUMS");
    auto* trigger = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), true));
    trigger->SetName("NUMS_ID");
    // SchemaName has not been set yet, and the trigger still has to be found, as the check after
    // DISABLE shows.
    EXPECT_FALSE(conn->IsTriggerDisabled(trigger));
    conn->ExecuteSQL("ALTER TRIGGER NUMS_ID DISABLE");
    EXPECT_TRUE(conn->IsTriggerDisabled(trigger));
    // A table of another owner has no such trigger, disabled or not.
    table->SchemaName = "OTHER";
    EXPECT_FALSE(conn->IsTriggerDisabled(trigger));
    table->SchemaName = "SCOTT";
    EXPECT_TRUE(conn->IsTriggerDisabled(trigger));
    // The trigger is disabled at this point, so the row keeps the 7 it was given. Had it fired,
    // the ID would have been overwritten with the next number of the sequence; the last check of
    // the test relies on this.
    conn->ExecuteSQL("INSERT INTO NUMS (ID, LABEL, \"A#B\") VALUES (7, 'manual', 3)");
    conn->ExecuteSQL("ALTER TRIGGER NUMS_ID ENABLE");
    EXPECT_FALSE(conn->IsTriggerDisabled(trigger));
    EXPECT_EQ(Column(*conn, "SELECT ID FROM NUMS WHERE \"A#B\" = 3"), (Names{"7"}));
}

// Committing twice commits once; rows written outside a transaction are committed by themselves.
TEST(OracleEmulated, CommitTwiceAndAutoCommit) {
    EmulatedOracle db(Users{{"SCOTT", "tiger"}});
    auto conn = EmulatedOracle::Connect("scott", "tiger");
    // A second session sees only what the first has committed, so its record count shows whether a
    // commit took place.
    auto other = EmulatedOracle::Connect("scott", "tiger");
    conn->ExecuteSQL("CREATE TABLE T (N NUMBER(10))");
    conn->ExecuteSQL("INSERT INTO T (N) VALUES (1)");
    // No transaction was started, so the row is visible to the other session at once, without a
    // call to Commit.
    EXPECT_EQ(other->GetRecordCount("T"), 1);
    conn->StartTransaction();
    conn->ExecuteSQL("INSERT INTO T (N) VALUES (2)");
    // The second row is written but not committed: the count stays at 1 here and becomes 2 after
    // Commit.
    EXPECT_EQ(other->GetRecordCount("T"), 1);
    conn->Commit();
    EXPECT_EQ(other->GetRecordCount("T"), 2);
    // With no transaction open, Commit does nothing and raises no error, and the same holds after
    // Disconnect. StartTransaction is stricter and fails without a connection.
    EXPECT_NO_THROW(conn->Commit());
    conn->Disconnect();
    EXPECT_NO_THROW(conn->Commit());
    EXPECT_EQ(ErrorOf([&] { conn->StartTransaction(); }).rfind("ORA-03114", 0), 0u);
}

namespace {

std::string OneLine(const std::string& text) {
    // Pairs of carriage return and line feed are replaced before lone line feeds. The other way
    // round, every pair would leave a stray carriage return in the line.
    return StringReplace(StringReplace(Trim(text), "\r\n", "\\n"), "\n", "\\n");
}

// The dictionary as lines of text: per table its comment, columns, keys, checks, indexes and
// triggers; then sequences, views, procedures and relationships, each sorted by qualified name.
Names Describe(TVORDataDictionary& dict) {
    // The text does not depend on the order in which the server returned tables, constraints or
    // indexes, since these are sorted. Columns and triggers keep the order of the dictionary, so a
    // change in that order shows up as a difference.
    Names lines;
    TVORNamedObjectsList tables;
    dict.GetEntities(tables);
    std::vector<TVOREntity*> sorted;
    for (TVORNamedObject* o : tables)
        sorted.push_back(static_cast<TVOREntity*>(o));
    std::sort(sorted.begin(), sorted.end(),
              [](TVOREntity* a, TVOREntity* b) { return a->GetQualifiedName() < b->GetQualifiedName(); });
    for (TVOREntity* t : sorted) {
        lines.push_back("TABLE " + t->GetQualifiedName() + (t->Comment.empty() ? "" : " -- " + t->Comment));
        // Written even when there are no options. ExpectedLines does not trim the lines it
        // returns, so the expected file has to hold this line too, with its trailing blank.
        lines.push_back("  OPTIONS " + OneLine(t->TableOptions));
        for (int i = 0; i < t->Attributes.Count(); ++i) {
            const TVORAttribute* c = t->GetAttribute(i);
            std::string line = "  " + c->Name + " " + c->GetPhysicalTypeName();
            if (c->DataType->AutoNumber)
                line += " IDENTITY(" + IntToStr(c->DataType->Seed) + "," + IntToStr(c->DataType->Increment) + ")";
            // A constraint name is added only when there is one: a named constraint gives NOT
            // NULL(name), an unnamed one plain NOT NULL.
            if (c->IsNotNull())
                line += c->NotNullConstraint->NameTemplate.empty() ? " NOT NULL"
                                                                    : " NOT NULL(" + c->NotNullConstraint->NameTemplate + ")";
            if (!c->GetDefaultValue().empty()) line += " DEFAULT " + c->GetDefaultValue();
            if (!c->Comment.empty()) line += " -- " + c->Comment;
            lines.push_back(line);
        }
        // A table without a primary key is recognised by an empty list of attributes, not by a
        // null pointer.
        if (t->PrimaryKey->GetAttributeIDs().Count() > 0)
            lines.push_back("  PRIMARY KEY " + t->PrimaryKey->NameTemplate + " (" +
                            t->PrimaryKey->GetAttributeIDs().GetAttributeNamesText() + ")");
        // Constraints of kinds other than unique and check are passed over here.
        Names constraints;
        for (TVORNamedObject* o : t->Constraints) {
            auto* c = static_cast<TVORConstraint*>(o);
            if (c->ConstraintType == ctUnique)
                constraints.push_back("  UNIQUE " + c->NameTemplate + " (" + c->GetAttributeIDs().GetAttributeNamesText() +
                                      ")");
            else if (c->ConstraintType == ctCheck)
                constraints.push_back("  CHECK " + c->NameTemplate + ": " + c->Value);
        }
        // Whole lines are sorted, so CHECK lines come before UNIQUE lines, and within a kind the
        // constraint name decides.
        std::sort(constraints.begin(), constraints.end());
        lines.insert(lines.end(), constraints.begin(), constraints.end());
        Names indexes;
        for (int i = 0; i < t->Indexes.Count(); ++i) {
            const TVORIndex* x = t->GetIndex(i);
            indexes.push_back("  INDEX " + x->GetName() + (x->IndexType.empty() ? "" : " " + x->IndexType) + " (" +
                              x->GetColumnsText("", "") + ")");
        }
        std::sort(indexes.begin(), indexes.end());
        lines.insert(lines.end(), indexes.begin(), indexes.end());
        for (TVORNamedObject* o : t->Triggers)
            lines.push_back("  TRIGGER " + o->Name + ": " + OneLine(static_cast<TVORTrigger*>(o)->Code));
    }
    Names rest;
    TVORNamedObjectsList list;
    dict.GetSequences(list);
    for (TVORNamedObject* o : list) {
        auto* s = static_cast<TVORSequence*>(o);
        rest.push_back("SEQUENCE " + s->GetQualifiedName() + " INCREMENT " + IntToStr(s->Increment) + " SEED " +
                       IntToStr(s->Seed) + " MIN " + s->Min + " MAX " + s->Max + " " + s->Cycle + " " + s->Order +
                       " CACHE " + s->Cache);
    }
    // The list is emptied before each further kind, because the casts in the loops are unchecked:
    // an object left over from the previous kind would be treated as the wrong class.
    list.Clear();
    dict.GetViews(list);
    for (TVORNamedObject* o : list)
        rest.push_back("VIEW " + static_cast<TVORView*>(o)->GetQualifiedName() + ": " +
                       OneLine(static_cast<TVORView*>(o)->Code));
    list.Clear();
    dict.GetProcedures(list);
    for (TVORNamedObject* o : list)
        rest.push_back("PROCEDURE " + static_cast<TVORProcedure*>(o)->GetQualifiedName() + ": " +
                       OneLine(static_cast<TVORProcedure*>(o)->Code));
    list.Clear();
    dict.GetObjectsOfClass(ClassOf<TVORRelationship>(), list);
    for (TVORNamedObject* o : list) {
        auto* r = static_cast<TVORRelationship*>(o);
        // The casts are checked here, so an end that is missing or is not a table gives null and
        // is printed as "?" instead of ending the test.
        auto* parent = dynamic_cast<TVOREntity*>(r->GetParentObject());
        auto* child = dynamic_cast<TVOREntity*>(r->GetChildObject());
        std::string pairs;
        // A pair holds only the IDs of its two columns. The key column is looked up in the parent
        // and the foreign one in the child, and they are written child first, as in "X -> A, Y ->
        // B".
        for (TVORNamedObject* p : r->Pairs) {
            auto* pair = static_cast<TVORPair*>(p);
            const TVORNamedObject* key = parent ? parent->Attributes.FindByID(pair->KeyID) : nullptr;
            const TVORNamedObject* foreign = child ? child->Attributes.FindByID(pair->ForeignKeyID) : nullptr;
            pairs += std::string(pairs.empty() ? "" : ", ") + (foreign ? foreign->Name : "?") + " -> " +
                     (key ? key->Name : "?");
        }
        rest.push_back("FOREIGN KEY " + r->NameTemplate + " " + (child ? child->GetQualifiedName() : "?") + " -> " +
                       (parent ? parent->GetQualifiedName() : "?") + " (" + pairs + ") ON DELETE " +
                       IntToStr(r->DeleteRule));
    }
    // Sorting the whole lines also groups them by their first word: foreign keys, procedures,
    // sequences, views. Foreign keys are then ordered by constraint name, which stands before the
    // table names.
    std::sort(rest.begin(), rest.end());
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

Names ExpectedLines(const std::string& fixture, const std::string& owner) {
    TStringList list;
    list.SetText(ReadFile(Fixture("oracle/" + fixture)));
    Names lines;
    // Indented lines share the fate of the top-level line above them. For owner SALES, a line
    // "TABLE SALES.ORDERS" switches keep on for its columns and keys, and the next table of HR
    // switches it off again. The owner is searched for in the whole line, so a foreign key is kept
    // when either of its tables belongs to that owner. An empty owner keeps everything.
    bool keep = false;
    for (int i = 0; i < list.Count(); ++i) {
        // Blank lines are skipped before the first character is looked at, so line[0] always
        // exists there. Lines that start with # are remarks in the fixture file.
        const std::string line = list[i];
        if (StartsStr("#", line) || Trim(line).empty()) continue;
        // Every top-level line names its owner after its first word.
        if (line[0] != ' ') keep = owner.empty() || line.find(" " + owner + ".") != std::string::npos;
        if (keep) lines.push_back(line);
    }
    return lines;
}

// The fixture database, made by the emulation's own tool: the owners SALES and HR, each with the
// objects of its script run as that owner, and READER, who may read the DBA views.
struct TwoOwners {
    TwoOwners() {
        const std::string folder = MakeTempDir("twoowners");
        // These settings are shared by the whole process. The tool gets its folder as an argument
        // as well, but connections opened later find the database through the settings.
        OraSettings().Folder = folder;
        OraSettings().DatabaseFile = folder + "emulated.db";
        // The order matters: the database has to exist before users are added, and each user
        // before a script is run under its name.
        const std::vector<std::vector<std::string>> commands = {
            {"create", "--folder", folder},
            {"add-user", "SALES", "--password", "sales", "--folder", folder},
            {"add-user", "HR", "--password", "hr", "--folder", folder},
            {"add-user", "READER", "--password", "reader", "--dba", "--folder", folder},
            {"run", "SALES", Fixture("oracle/sales.sql"), "--folder", folder},
            {"run", "HR", Fixture("oracle/hr.sql"), "--folder", folder},
        };
        // Every command gets fresh streams, so the error text shown belongs to the command that
        // failed. A constructor cannot use the ASSERT macros, so a failure is recorded and the
        // remaining commands still run.
        for (const auto& args : commands) {
            std::istringstream in;
            std::ostringstream out, err;
            EXPECT_EQ(OraEmuTool(args, in, out, err), 0) << args[0] << ": " << err.str();
        }
    }

    // Reads the tables of the owner (every owner but the system ones when empty) as READER.
    Names Read(const std::string& schema, TVORDataDictionary& dict, TStringList& errors) {
        auto conn = EmulatedOracle::Connect("READER", "reader");
        // The parameter is set on a connection that is already open, so it has to be in place
        // before the table names are read.
        conn->Params.SetValue("SCHEMANAME", schema);
        TStringList names;
        // ReverseEngineer works from SelectedObjects, so the names found are copied there first.
        conn->GetTableNames(names, false);
        for (int i = 0; i < names.Count(); ++i)
            conn->SelectedObjects.Add(names[i]);
        dict.SetDBID("oracle9");
        EXPECT_TRUE(conn->ReverseEngineer(&dict));
        // The connection ends with this method, so its errors are copied to the caller's list.
        for (int i = 0; i < conn->REErrors.Count(); ++i)
            errors.Add(conn->REErrors[i]);
        return Describe(dict);
    }
};

// A schema install script in the manner of the sample schemas that come with Oracle (client
// commands, remarks, physical clauses, keys added by ALTER TABLE ... ADD lists, identity
// columns, comments on a view), loaded by the emulation's tool as the owner HARBOUR.
struct HarbourSchema {
    HarbourSchema() {
        const std::string folder = MakeTempDir("harbour");
        OraSettings().Folder = folder;
        OraSettings().DatabaseFile = folder + "emulated.db";
        const std::vector<std::vector<std::string>> commands = {
            {"create", "--folder", folder},
            {"add-user", "HARBOUR", "--password", "harbour", "--dba", "--folder", folder},
            {"run", "HARBOUR", Fixture("oracle/harbour_install.sql"), "--folder", folder},
        };
        for (const auto& args : commands) {
            std::istringstream in;
            std::ostringstream out, err;
            EXPECT_EQ(OraEmuTool(args, in, out, err), 0) << args[0] << ": " << err.str();
            // Overwritten on each pass, so after the loop it holds what the run of the install
            // script printed.
            output = out.str();
        }
    }
    std::string output; // of the last command
};

} // namespace

// Every statement of the script runs, and reverse engineering reads back the schema it describes.
TEST(OracleEmulated, AVendorStyleInstallScriptLoadsAndReadsBack) {
    HarbourSchema fixture;
    // The counts belong to the install script: a statement or row added there changes them.
    // Whatever follows "in " is not compared.
    EXPECT_TRUE(fixture.output.starts_with("38 statements run.\n11 rows written in ")) << fixture.output;
    auto conn = EmulatedOracle::Connect("HARBOUR", "harbour");
    conn->Params.SetValue("SCHEMANAME", "HARBOUR");
    TStringList names;
    conn->GetTableNames(names, false);
    for (int i = 0; i < names.Count(); ++i)
        conn->SelectedObjects.Add(names[i]);
    TVORDataDictionary dict;
    dict.SetDBID("oracle9");
    // Without a dictionary that was read successfully the comparisons below would mean little, so
    // the test stops here on failure.
    ASSERT_TRUE(conn->ReverseEngineer(&dict));
    EXPECT_EQ(conn->REErrors.Count(), 0) << Lines(conn->REErrors);
    const Names described = Describe(dict);
    const Names expected = ExpectedLines("harbour.expected", "");
    EXPECT_EQ(described, expected);
    // Prints the text as it was read, one line each, in the layout of the expected file, which is
    // easier to compare than two printed vectors.
    if (described != expected) {
        std::string text;
        for (const std::string& line : described)
            text += line + "\n";
        ADD_FAILURE() << "read:\n" << text;
    }
    // The rows of the script, the identity columns filled by their sequences.
    EXPECT_EQ(Column(*conn, "SELECT VESSEL_ID || ':' || VESSEL_NAME FROM VESSELS ORDER BY VESSEL_ID"),
              (Names{"1:Nordlys", "100:Tagus Star"}));
    // ORDER BY 1 sorts by the first selected expression, the joined text, not by the number. With
    // single-digit IDs the two agree; a tenth member would come before the second.
    EXPECT_EQ(Column(*conn, "SELECT MEMBER_ID || ':' || LAST_NAME FROM CREW_MEMBERS ORDER BY 1"),
              (Names{"1:Solberg", "2:Matos"}));
    EXPECT_EQ(Column(*conn, "SELECT BONUS_RATE FROM CREW_MEMBERS ORDER BY MEMBER_ID"), (Names{"0.12", "0.05"}));
}

// Foreign keys made in another order than their names', several of them on one key: the query of
// the relationships gives its rows of equal position in the order it always has, with a schema name
// (by the key's columns as written, then by the foreign keys' names) and without one (in the order
// the foreign keys' columns were written), whatever indexes the server finds them through.
TEST(OracleEmulated, RelationshipsOfEqualPositionKeepTheirOrder) {
    EmulatedOracle db(Users{{"SCOTT", "tiger"}});
    // The names are chosen so that no two orders coincide. The foreign keys are made as ZZ, AA,
    // BB, MM, CC, AB, which is not alphabetical, and the parents' keys ZPK and AAPK sort the
    // opposite way to their tables. MM lists its columns as Y, X, against their order in the
    // table.
    WriteFile(db.Folder + "keys.sql",
              "CREATE TABLE P (A NUMBER(10), B NUMBER(10), CONSTRAINT ZPK PRIMARY KEY (A, B));\n"
              "CREATE TABLE Q (ID NUMBER(10) CONSTRAINT AAPK PRIMARY KEY, U NUMBER(10), CONSTRAINT MU UNIQUE (U));\n"
              "CREATE TABLE C3 (X NUMBER(10), Y NUMBER(10), CONSTRAINT ZZ FOREIGN KEY (X, Y) REFERENCES P (A, B));\n"
              "CREATE TABLE C1 (X NUMBER(10), Y NUMBER(10), CONSTRAINT AA FOREIGN KEY (X, Y) REFERENCES P (A, B),"
              " CONSTRAINT BB FOREIGN KEY (X) REFERENCES Q (ID));\n"
              "CREATE TABLE C2 (X NUMBER(10), Y NUMBER(10), CONSTRAINT MM FOREIGN KEY (Y, X) REFERENCES P (A, B),"
              " CONSTRAINT CC FOREIGN KEY (Y) REFERENCES Q (U));\n"
              "ALTER TABLE C3 ADD CONSTRAINT AB FOREIGN KEY (Y) REFERENCES Q (ID);\n");
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(OraEmuTool({"run", "SCOTT", db.Folder + "keys.sql", "--folder", db.Folder}, in, out, err), 0)
        << err.str();
    // Six foreign keys, three of them with two columns, give nine rows: six of position 1, then
    // three of position 2. With SCOTT, position 1 goes through the key columns P.A, Q.ID and Q.U,
    // and by name within each: AA, MM, ZZ, then AB, BB, then CC. Without a schema name it follows
    // creation, ZZ to AB.
    for (const auto& [schema, expected] : std::vector<std::pair<std::string, Names>>{
             {"SCOTT", {"AA A", "MM A", "ZZ A", "AB ID", "BB ID", "CC U", "AA B", "MM B", "ZZ B"}},
             {"", {"ZZ A", "AA A", "BB ID", "MM A", "CC U", "AB ID", "ZZ B", "AA B", "MM B"}}}) {
        SCOPED_TRACE("schema name '" + schema + "'");
        auto conn = EmulatedOracle::Connect("SCOTT", "tiger");
        conn->Params.SetValue("SCHEMANAME", schema);
        std::string sql;
        conn->GetCatalogSQL(CatalogRelationships, sql);
        auto query = conn->CreateQuery();
        query->SetSQLText(sql);
        query->Open();
        Names rows;
        // Without a schema name the query is not limited to one owner, so foreign keys of other
        // owners' tables are left out here.
        for (; !query->Eof(); query->Next())
            if (query->FieldByName("RE_CHILDSCHEMA")->AsString() == "SCOTT")
                rows.push_back(query->FieldByName("RE_CONNAME")->AsString() + " " +
                               query->FieldByName("RE_PARENTCOLUMN")->AsString());
        EXPECT_EQ(rows, expected);
    }
}

TEST(OracleEmulated, ReverseEngineeringOfTwoOwners) {
    TwoOwners fixture;
    // Each pass has its own dictionary and error list, so nothing from the first read can turn up
    // in the second. The empty name reads both owners and is compared with the whole expected
    // file.
    for (const std::string schema : {"SALES", ""}) {
        SCOPED_TRACE("schema name '" + schema + "'");
        TVORDataDictionary dict;
        TStringList errors;
        const Names described = fixture.Read(schema, dict, errors);
        EXPECT_EQ(errors.Count(), 0) << Lines(errors);
        const Names expected = ExpectedLines("twoOwners.expected", schema);
        EXPECT_EQ(described, expected);
        if (described != expected) {
            std::string text;
            for (const std::string& line : described)
                text += line + "\n";
            ADD_FAILURE() << "read:\n" << text;
        }
    }

    // The disabled trigger reads as disabled, the other one not.
    auto conn = EmulatedOracle::Connect("SALES", "sales");
    // Describe prints a trigger's name and code but not its status, so the status is asked for
    // separately. As in the script test, the dictionary is built by hand and only supplies names,
    // this time with the owner set.
    TVORDataDictionary dict;
    dict.SetDBID("oracle9");
    for (const auto& [tableName, triggerName, disabled] :
         std::vector<std::tuple<std::string, std::string, bool>>{{"ORDERS", "TRG_ORDERS_ID", false},
                                                                 {"CUSTOMERS", "TRG_CUSTOMERS_STAMP", true}}) {
        auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
        table->SetName(tableName);
        table->SchemaName = "SALES";
        auto* trigger = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), true));
        trigger->SetName(triggerName);
        EXPECT_EQ(conn->IsTriggerDisabled(trigger), disabled) << triggerName;
    }
}

} // namespace fwtest
