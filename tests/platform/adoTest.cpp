// The ADO and ADOX stand-ins over the emulated Access database: connection strings, opening and
// log-on, the Jet data definitions the drivers send, the schema rowsets, catalogue properties, the
// provider's messages, and the fw-access-emu tool.
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/envGuard.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/wait.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace fw;
using fwtest::ErrorOf;

namespace {

// The folder text is joined to the file name with no separator, so MakeTempDir must return a path
// that ends in one. The same version and password go into both connection strings; a password used
// for creating but left out of the second string would make the script's Open fail. The last
// argument is true in the string for Create and false in the one for opening.
std::string NewDatabase(const std::string& script = "", const std::string& password = "",
                        const std::string& version = "2003") {
    const std::string path = fwtest::MakeTempDir("ado") + "db.mdb";
    TADOXCatalog catalog;
    catalog.Create(AccessEmuConnectionString(path, version, password, true));
    if (!script.empty()) {
        // The connection belongs to this block, so it is gone before the path is returned. Callers
        // that read the file's bytes, or block its journal, therefore start with no connection of
        // this helper on the file.
        TADOConnection connection;
        connection.SetConnectionString(AccessEmuConnectionString(path, version, password, false));
        connection.Open();
        RunAccessScript(connection, script);
    }
    return path;
}

// Opening happens in the constructor, so a refused database throws out of the declaration and
// leaves no object behind. Tests that expect that must put the declaration itself inside their try
// block. The version in the string is fixed at 2003.
struct Opened {
    explicit Opened(const std::string& path, const std::string& password = "") {
        connection.SetConnectionString(AccessEmuConnectionString(path, "2003", password, false));
        connection.Open();
    }
    // The rows of a rowset as "a|b|c" lines of the named columns.
    std::vector<std::string> Rowset(TSchemaEnum schema, const std::vector<std::string>& columns,
                                    const std::vector<std::string>& restrictions = {}) {
        TADODataSet rows;
        // Restrictions go by position and a blank one restricts nothing. For siColumns the third
        // is the table and the fourth the column, so {"", "", "T", "N"} asks for column N of table
        // T. For siIndexes the table is the fifth, and for siTables the fourth is the table type.
        rows.OpenSchema(connection, schema, restrictions);
        std::vector<std::string> out;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            std::string line;
            for (size_t i = 0; i < columns.size(); ++i) {
                TSQLiteField& f = rows.FieldByName(columns[i]);
                // A null is written as the word NULL, which keeps it apart from an empty text: a
                // row with a null and then an empty text gives "NULL|". The separator goes before
                // every column but the first, so a line never ends in a spare one.
                line += (i ? "|" : "") + (f.IsNull() ? std::string("NULL") : f.AsString());
            }
            out.push_back(line);
        }
        return out;
    }
    // Columns come in the order of the SELECT, and each value is shown as its field's AsString
    // gives it, so a Yes/No column reads "False" here and not 0. Rows keep the order of the query,
    // which is why tests that expect several rows use ORDER BY.
    std::vector<std::string> Select(const std::string& sql) {
        TADOQuery q(&connection);
        q.SetSQLText(sql);
        std::vector<std::string> out;
        for (q.Open(); !q.Eof(); q.Next()) {
            std::string line;
            for (int i = 0; i < q.FieldCount(); ++i)
                line += (i ? "|" : "") + (q.Fields(i).IsNull() ? std::string("NULL") : q.Fields(i).AsString());
            out.push_back(line);
        }
        return out;
    }
    // Being declared last does no harm to the constructor, since members are constructed before
    // its body runs. It is public because the tests also send statements, begin transactions and
    // reach the database object through it directly.
    TADOConnection connection;
};

using Lines = std::vector<std::string>;

} // namespace

// --- connection strings ---------------------------------------------------------------------------

TEST(AdoConnectionString, ParsesTheOleDbForms) {
    // Several rules are packed into one string. Blanks around a key or an unquoted value go; a
    // doubled quote inside quotes stands for one, so "C;x=""1""" gives C;x="1" with its semicolon
    // kept; the empty part between two semicolons is skipped; and a doubled equals sign belongs to
    // the key, so A==B=c is key A=B with value c.
    const TConnectionProperties p(
        " Provider = Microsoft.Jet.OLEDB.4.0 ;Data Source=\"C;x=\"\"1\"\"\";Password='it''s';;Extended "
        "Properties=\"\";A==B=c;provider=Again");
    EXPECT_EQ(p.Value("provider"), "Again"); // the last one counts
    EXPECT_EQ(p.Value("Data Source"), "C;x=\"1\"");
    EXPECT_EQ(p.Value("PASSWORD"), "it's");
    EXPECT_TRUE(p.Has("Extended Properties"));
    EXPECT_EQ(p.Value("Extended Properties"), "");
    EXPECT_EQ(p.Value("A=B"), "c");
    // A repeated key changes the value but not the list: Provider keeps its first place and its
    // first spelling, although the later lower-case one supplied the value.
    EXPECT_EQ(p.Keys(), (std::vector<std::string>{"Provider", "Data Source", "Password", "Extended Properties", "A=B"}));
    // The four broken forms are a key with no equals sign, a quote that is never closed, text
    // straight after a closing quote, and an empty key.
    for (const char* bad : {"Provider", "Data Source=\"open", "Data Source=\"a\"b", "=x"})
        EXPECT_EQ(ErrorOf([&] { TConnectionProperties{bad}; }),
                  "Format of the initialization string does not conform to the OLE DB standard.")
            << bad;
}

// The value with a NUL is built by count, because a literal passed as a C string would end at that
// byte. The literal "\x1f" "a" is split because a is a hexadecimal digit and would otherwise be
// read as part of the escape.
TEST(AdoConnectionString, QuotingKeepsEveryValueWhole) {
    // Blanks and control characters at either end, which an unquoted value loses, are kept too.
    for (const std::string& value : std::initializer_list<std::string>{"plain", "", "a;b", "x=1", "say \"hi\"", "it's", " padded ", "/p/a b.mdb", "a\x01",
                                    "\x1f" "a", "a\x7f", "\x0bpw\x0b", std::string(1, '\0'), "p\xa0"}) {
        // The Mode part after the value shows where the value ends. If a;b were written unquoted,
        // its semicolon would end the value early and the text after it would be read as another
        // part, so the two checks below look at the value and at the number of keys.
        const std::string text = "Password=" + QuoteConnectionValue(value) + ";Mode=Read";
        const TConnectionProperties p(text);
        EXPECT_EQ(p.Value("Password"), value) << text;
        EXPECT_EQ(p.Keys().size(), 2u) << text;
    }
    // Quotes are added where the value needs them. A quote inside is doubled and the whole
    // wrapped, so the three characters a"b become the six characters "a""b".
    EXPECT_EQ(QuoteConnectionValue("plain"), "plain");
    EXPECT_EQ(QuoteConnectionValue("a;b"), "\"a;b\"");
    EXPECT_EQ(QuoteConnectionValue("a\"b"), "\"a\"\"b\"");
}

TEST(AdoConnectionString, FindsTextOutsideQuotedValuesOnly) {
    // The searched text occurs three times: inside a double-quoted value, free, and inside a
    // single-quoted one. The free one is followed by y, which is how the next line works out its
    // position by a plain search.
    const std::string s = "A=\";User ID=x\";User ID=y;B='q;User ID='";
    EXPECT_EQ(FindOutsideQuotes(s, ";User ID="), s.find(";User ID=y"));
    EXPECT_EQ(FindOutsideQuotes("A=1;B=2", ";C="), std::string::npos);
}

// --- opening ----------------------------------------------------------------------------------------

// An absolute path of Windows names no file here, whatever the working folder holds: a database is
// neither made nor opened under it (a file of that very name in the working folder included), and
// the refusal names it.
TEST(AdoConnection, AnAbsoluteWindowsPathNamesNoDatabase) {
    const std::string folder = fwtest::MakeTempDir("adowindows");
    // With this folder as the working folder, a Windows path wrongly taken as a relative name
    // would produce a file here. An empty listing after the failed Create therefore shows that
    // nothing was made.
    fwtest::WorkingFolderGuard working(folder);
    const std::string database = NewDatabase();
    for (const std::string path : {"C:\\Data\\shop.mdb", "\\\\server\\share\\shop.mdb"}) {
        SCOPED_TRACE(path);
        TADOXCatalog catalog;
        EXPECT_EQ("Could not find file '" + path + "'.",
                  ErrorOf([&] { catalog.Create(AccessEmuConnectionString(path, "2003", "", true)); }));
        EXPECT_TRUE(ListDirectory(folder).empty());

        // A backslash and a colon are ordinary characters in a file name here, so this puts a
        // valid emulated database in the working folder under the very text of the Windows path.
        // The refusal that follows can then come from the form of the path and not from a file
        // that is absent or of the wrong format.
        ASSERT_TRUE(CopyFile(database, folder + path, false));
        TADOConnection connection;
        connection.SetConnectionString(AccessEmuConnectionString(path, "2003", "", false));
        EXPECT_EQ("Could not find file '" + path + "'.", ErrorOf([&] { connection.Open(); }));
        // The next path begins by expecting an empty folder, so the copy has to go first.
        ASSERT_TRUE(DeleteFile(folder + path));
    }
}

TEST(AdoConnection, OpeningChecksProviderFileAndProperties) {
    const std::string path = NewDatabase();
    // Each failing case spoils one thing in an otherwise good string: the provider, an unknown
    // property, an Extended Properties value, the file or the user. The last case is the
    // counterpart that opens: another provider name, the user name in small letters and an empty
    // password. ErrorOf yields "(no error)" when nothing is thrown, so success fits the same
    // table.
    struct Case {
        std::string text, error;
    } cases[] = {
        {"Provider=SQLOLEDB;Data Source=" + path, "Provider cannot be found. It may not be properly installed."},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Colour=red", "Could not find installable ISAM."},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";Extended Properties=Excel 8.0",
         "Could not find installable ISAM."},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/no/such.mdb", "Could not find file '/no/such.mdb'."},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path + ";User ID=Guest",
         "Not a valid account name or password."},
        {"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + path + ";User ID=admin;Password=", "(no error)"},
    };
    for (const Case& c : cases) {
        TADOConnection connection;
        connection.SetConnectionString(c.text);
        EXPECT_EQ(ErrorOf([&] { connection.Open(); }), c.error) << c.text;
    }
    // Any SQLite file that is not an emulated Access database is refused.
    const std::string plain = fwtest::MakeTempDir() + "plain.db";
    {
        // The inner block closes this connection before the ADO one tries the file. The table
        // makes sure that there is a real SQLite file with content, so the refusal concerns what
        // the file is and not whether it can be read.
        TSQLiteConnection sqlite;
        sqlite.Open(plain);
        sqlite.ExecuteDirect("CREATE TABLE t (a)");
    }
    TADOConnection connection;
    connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + plain);
    EXPECT_EQ(ErrorOf([&] { connection.Open(); }), "Unrecognized database format '" + plain + "'.");
}

TEST(AdoConnection, ARealAccessFileIsRefusedWithItsReason) {
    for (const char* fixture : {"access/signature.mdb", "access/signature.accdb"}) {
        const std::string path = fwtest::Fixture(fixture);
        EXPECT_TRUE(IsJetDatabaseFile(path));
        TADOConnection connection;
        connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path);
        // ErrorOf gives the text alone, while this test also needs the category, so the exception
        // is caught by hand. ADD_FAILURE then covers the case where Open returns, which would
        // otherwise pass unnoticed.
        try {
            connection.Open();
            ADD_FAILURE() << "opened " << path;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), "The file '" + path +
                                                 "' is a Microsoft Access database file. Such files cannot be opened "
                                                 "on this platform: only emulated Access databases can be used.");
            EXPECT_EQ(e.Category(), TDBErrorCategory::IO);
        }
    }
    // The new database is also named .mdb, so the answer cannot come from the extension.
    EXPECT_FALSE(IsJetDatabaseFile(NewDatabase()));
}

TEST(AdoConnection, TheDatabasePasswordIsCheckedAndNeverStoredInClear) {
    const std::string path = NewDatabase("", "Open Sesame");
    // The raw bytes of the whole file are searched, which would find the password in any table or
    // header that held it as written.
    EXPECT_EQ(fwtest::ReadFile(path).find("Open Sesame"), std::string::npos);
    const std::string base = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path;
    // The password is missing, then wrong in the case of its letters, then exact. The first two
    // get the same message, so a caller cannot tell from it whether a password was given at all.
    for (const auto& [suffix, error] : std::vector<std::pair<std::string, std::string>>{
             {"", "Not a valid password."},
             {";Jet OLEDB:Database Password=open sesame", "Not a valid password."},
             {";Jet OLEDB:Database Password=\"Open Sesame\"", "(no error)"}}) {
        TADOConnection connection;
        connection.SetConnectionString(base + suffix);
        EXPECT_EQ(ErrorOf([&] { connection.Open(); }), error) << suffix;
    }
    EXPECT_TRUE(CheckDatabasePassword("x", HashDatabasePassword("x")));
    EXPECT_FALSE(CheckDatabasePassword("y", HashDatabasePassword("x")));
    // Hashing the same password twice gives different texts. Two hashes must therefore never be
    // compared with each other; a password is tested by handing it to CheckDatabasePassword
    // together with the stored hash.
    EXPECT_NE(HashDatabasePassword("x"), HashDatabasePassword("x")); // salted
}

TEST(AdoConnection, ConnectedStringDropsThePasswordsUnlessPersisted) {
    const std::string path = NewDatabase("", "pw");
    TADOConnection hidden;
    // Both kinds of password are present: the user's, though empty, and the database's. After
    // opening, both parts are gone from the string while the others stay in the order they were
    // given, with Persist Security Info among them.
    hidden.SetConnectionString("Provider=Microsoft.ACE.OLEDB.12.0;User ID=Admin;Password=\"\";Data Source=" + path +
                               ";Persist Security Info=False;Jet OLEDB:Database Password=pw");
    hidden.Open();
    EXPECT_EQ(hidden.ConnectionString(),
              "Provider=Microsoft.ACE.OLEDB.12.0;User ID=Admin;Data Source=" + path + ";Persist Security Info=False");
    // Closed and opened again, it still knows the password it was given.
    hidden.Close();
    // The string that ConnectionString now returns no longer holds the password, so a second Open
    // that worked from that text would fail with "Not a valid password.".
    EXPECT_EQ(ErrorOf([&] { hidden.Open(); }), "(no error)");
    TADOConnection kept;
    const std::string text = "Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + path +
                             ";Persist Security Info=True;Jet OLEDB:Database Password=pw";
    kept.SetConnectionString(text);
    kept.Open();
    // With Persist Security Info=True the text comes back unchanged, password included, so here
    // the property and not the act of opening decides what is dropped.
    EXPECT_EQ(kept.ConnectionString(), text);
}

TEST(AdoConnection, TransactionsAndTheirMessages) {
    // A commit with nothing begun is refused first. After that, the rolled-back row holds 1 and
    // the committed one 2, so the final Select shows which of the two transactions reached the
    // table.
    Opened db(NewDatabase("CREATE TABLE [T] ([A] LONG)"));
    EXPECT_EQ(ErrorOf([&] { db.connection.CommitTrans(); }),
              "You tried to commit or rollback a transaction without first beginning a transaction.");
    db.connection.BeginTrans();
    EXPECT_TRUE(db.connection.InTransaction());
    db.connection.Execute("INSERT INTO [T] VALUES (1)");
    db.connection.RollbackTrans();
    EXPECT_EQ(db.Select("SELECT COUNT(*) FROM [T]"), Lines{"0"});
    db.connection.BeginTrans();
    db.connection.Execute("INSERT INTO [T] VALUES (2)");
    db.connection.CommitTrans();
    EXPECT_EQ(db.Select("SELECT [A] FROM [T]"), Lines{"2"});
}

// A database whose journal cannot be made beside its file (as in a read-only folder; a folder of the
// journal's name stands for that here, since permissions do not stop the tests' user) names the
// file and says that it cannot be written, whenever it is written.
TEST(AdoConnection, ADatabaseThatCannotBeWrittenSaysSo) {
    const std::string path = NewDatabase("CREATE TABLE [T] ([A] LONG)");
    // SQLite keeps its rollback journal beside the database under the name with "-journal" added.
    // The link leads into a folder that does not exist, so creating the journal through it fails
    // whatever rights the user has. It must be placed after NewDatabase, whose own writes need a
    // journal.
    ASSERT_EQ(0, ::symlink("/nonexistent/folder/journal", (path + "-journal").c_str()));
    const std::string message =
        "Cannot update. Database or object is read-only. The database file '" + path + "' cannot be written.";
    std::string error;
    // The refusal may come when the database is opened or at the first statement that writes.
    // Either way the text ends up in error, so the check after the block holds for both and does
    // not fix the moment at which the failure is noticed.
    try {
        Opened db(path);
        error = ErrorOf([&] { db.connection.Execute("INSERT INTO [T] VALUES (1)"); });
        // BeginTrans is inside the lambda too, because the message may come from beginning the
        // transaction or from the DELETE in it.
        EXPECT_EQ(ErrorOf([&] {
                      db.connection.BeginTrans();
                      db.connection.Execute("DELETE FROM [T]");
                  }),
                  message);
    } catch (const std::exception& e) {
        error = e.what();
    }
    EXPECT_EQ(error, message);
}

// A file written before memos kept their texts and counters were numbered by AUTOINCREMENT (made by
// the tool then: a parent numbered by its key, a child whose counter is no key, a memo, a GUID, an
// OLE object, a unique index, a relationship and a description) opens and reads as it did. While it
// cannot be written it is read as it is; opened where it can be, its tables are brought up to
// date: its memo keeps a text that spells a number, and its counters go on from the highest number
// they hold, never giving one again.
TEST(AdoConnection, AFileOfTheFormerTableFormatOpensReadsAndIsBroughtUpToDate) {
    const std::string path = fwtest::MakeTempDir("former") + "former.mdb";
    // The test works on a copy, so the fixture stays in the former format for the next run. The
    // bytes are kept to be compared with the file after it was opened while it could not be
    // written.
    const std::string former = fwtest::ReadFile(fwtest::Fixture("access/before-text-affinity.mdb"));
    fwtest::WriteFile(path, former);
    // The same expectations are checked twice, once on the file as it is and once after it was
    // brought up to date. Sharing them shows that the update changes nothing a reader of the
    // schema or the rows can see.
    auto readsAsBefore = [](Opened& db) {
        EXPECT_EQ(db.Rowset(siColumns, {"TABLE_NAME", "COLUMN_NAME", "DATA_TYPE", "CHARACTER_MAXIMUM_LENGTH",
                                        "IS_NULLABLE", "DESCRIPTION"}),
                  (Lines{"Child|Seq|3|NULL|False|NULL", "Child|PID|3|NULL|True|NULL", "Child|Code|130|5|True|NULL",
                         "Child|Picture|128|0|True|NULL", "Parent|ID|3|NULL|False|NULL",
                         "Parent|Name|130|20|False|NULL", "Parent|Notes|130|0|True|Free text",
                         "Parent|Tag|72|NULL|True|NULL"}));
        EXPECT_EQ(db.Rowset(siIndexes, {"TABLE_NAME", "INDEX_NAME", "PRIMARY_KEY", "UNIQUE", "COLUMN_NAME"}),
                  (Lines{"Child|FK_ChildParent|False|False|PID", "Child|UX_Code|False|True|Code",
                         "Parent|PK_Parent|True|True|ID"}));
        EXPECT_EQ(db.Rowset(siForeignKeys, {"FK_NAME", "PK_TABLE_NAME", "FK_TABLE_NAME"}),
                  Lines{"FK_ChildParent|Parent|Child"});
        // The counter is the first column of both tables. In Child it is not a key, so the flag
        // has to come from the column's declaration and not from a primary key.
        for (const char* table : {"Parent", "Child"}) {
            TADOTable t(&db.connection);
            t.SetTableName(table);
            t.Open();
            EXPECT_TRUE(t.FieldDefs()[0].AutoIncrement) << table;
        }
        EXPECT_EQ(db.Select("SELECT [ID], [Name], [Notes], [Tag] FROM [Parent] ORDER BY [ID]"),
                  (Lines{"1|one|first note|{6F9619FF-8B86-D011-B42D-00C04FC964FF}", "2|two|second note|NULL"}));
        EXPECT_EQ(db.Select("SELECT [Seq], [PID], [Code] FROM [Child] ORDER BY [Seq]"), (Lines{"1|1|A1", "2|2|B2"}));
    };
    {
        // (A journal that cannot be made beside the file stands for a read-only folder.)
        ASSERT_EQ(0, ::symlink("/nonexistent/folder/journal", (path + "-journal").c_str()));
        Opened db(path);
        readsAsBefore(db);
        // The link goes while the first connection is still open, and that connection ends with
        // the block. The next Opened can then create its journal, and that is the opening that
        // brings the file up to date.
        ASSERT_EQ(0, ::unlink((path + "-journal").c_str()));
    }
    // Not one byte may differ after the opening that could not write. EXPECT_TRUE on the
    // comparison keeps a failure from printing two whole binary files.
    EXPECT_TRUE(fwtest::ReadFile(path) == former);
    Opened db(path);
    readsAsBefore(db);
    // The counters held 1 and 2, so both new rows get 3, and the child can refer to parent 3. The
    // texts 007 and 0123 would come back as 7 and 123 if their columns still turned such texts
    // into numbers.
    db.connection.Execute("INSERT INTO [Parent] ([Name], [Notes]) VALUES ('three', '007')");
    db.connection.Execute("INSERT INTO [Child] ([PID], [Code]) VALUES (3, '0123')");
    EXPECT_EQ(db.Select("SELECT [ID], [Notes] FROM [Parent] WHERE [Name] = 'three'"), Lines{"3|007"});
    EXPECT_EQ(db.Select("SELECT [Seq] FROM [Child] WHERE [Code] = '0123'"), Lines{"3"});
    db.connection.Execute("DELETE FROM [Child]");
    db.connection.Execute("DELETE FROM [Parent]");
    // Both tables are empty now, so a counter worked out from the highest number present would
    // begin again at 1. The expected 4 shows that the numbers given are remembered apart from the
    // rows.
    db.connection.Execute("INSERT INTO [Parent] ([Name]) VALUES ('four')");
    db.connection.Execute("INSERT INTO [Child] ([PID], [Code]) VALUES (4, 'D4')");
    EXPECT_EQ(db.Select("SELECT [ID] FROM [Parent]"), Lines{"4"});
    EXPECT_EQ(db.Select("SELECT [Seq] FROM [Child]"), Lines{"4"});
    // The Code D4 is already there and UX_Code is unique, so the second insert is refused. The
    // first 40 characters of the message are enough to recognise it and end at the w of "were".
    EXPECT_EQ(ErrorOf([&] { db.connection.Execute("INSERT INTO [Child] ([PID], [Code]) VALUES (4, 'D4')"); })
                  .substr(0, 40),
              "The changes you requested to the table w");
}

// --- data definition and rowsets ----------------------------------------------------------------------

TEST(AdoDefinition, ColumnsRowsetFollowsTheDeclaredJetTypes) {
    // Some results do not follow from the words of the declaration. VARCHAR without a size gets
    // length 255 but TEXT without one gets 0, as LONGBINARY does; the Yes/No column is not
    // nullable although nothing says so; the counter is not nullable either; and a default is
    // given back with the quotes it was written with.
    Opened db(NewDatabase("CREATE TABLE [T] ([C] COUNTER, [L] INTEGER NOT NULL, [S] SMALLINT, [B] BYTE, "
                          "[F] REAL, [D] FLOAT, [M] MONEY, [W] DATE, [Y] BIT, [V] VARCHAR, [X] TEXT(12), [N] TEXT, "
                          "[O] LONGBINARY, [G] UNIQUEIDENTIFIER, [E] NUMERIC(9,3), [Z] BINARY(16) DEFAULT 'q', "
                          "CONSTRAINT [PK] PRIMARY KEY ([C]))"));
    EXPECT_EQ(db.Rowset(siColumns,
                        {"COLUMN_NAME", "ORDINAL_POSITION", "DATA_TYPE", "CHARACTER_MAXIMUM_LENGTH", "NUMERIC_PRECISION",
                         "NUMERIC_SCALE", "IS_NULLABLE", "COLUMN_HASDEFAULT", "COLUMN_DEFAULT"},
                        {"", "", "T", ""}),
              (Lines{"C|1|3|NULL|10|NULL|False|False|NULL", "L|2|3|NULL|10|NULL|False|False|NULL",
                     "S|3|2|NULL|5|NULL|True|False|NULL",   "B|4|17|NULL|3|NULL|True|False|NULL",
                     "F|5|4|NULL|7|NULL|True|False|NULL",   "D|6|5|NULL|15|NULL|True|False|NULL",
                     "M|7|6|NULL|19|NULL|True|False|NULL",  "W|8|7|NULL|NULL|NULL|True|False|NULL",
                     "Y|9|11|NULL|NULL|NULL|False|False|NULL", "V|10|130|255|NULL|NULL|True|False|NULL",
                     "X|11|130|12|NULL|NULL|True|False|NULL", "N|12|130|0|NULL|NULL|True|False|NULL",
                     "O|13|128|0|NULL|NULL|True|False|NULL", "G|14|72|NULL|NULL|NULL|True|False|NULL",
                     "E|15|131|NULL|9|3|True|False|NULL",   "Z|16|128|16|NULL|NULL|True|True|'q'"}));
    // The name is given with brackets and in the other letter case, and must still find [T]. The
    // count of 16 field definitions matches the 16 lines of the rowset above.
    TADOTable table(&db.connection);
    table.SetTableName("[t]");
    table.Open();
    ASSERT_EQ(table.FieldDefs().size(), 16u);
    EXPECT_TRUE(table.FindFieldDef("c")->AutoIncrement);
    EXPECT_FALSE(table.FindFieldDef("L")->AutoIncrement);
    // A counter numbers the rows by itself.
    db.connection.Execute("INSERT INTO [T] ([L]) VALUES (5)");
    db.connection.Execute("INSERT INTO [T] ([L]) VALUES (6)");
    EXPECT_EQ(db.Select("SELECT [C], [L] FROM [T] ORDER BY [C]"), (Lines{"1|5", "2|6"}));
}

// A counter never gives a number again, as in Jet, wherever it stands in its table: not after its
// highest row is deleted, nor after every row is, nor in a file opened again, nor after the emptied
// table is rebuilt (a new column), renamed or its key changed. A number given by hand moves it on.
TEST(AdoDefinition, CountersNeverGiveANumberTwice) {
    // The forms differ in where the key stands: on the counter itself, written in two ways,
    // nowhere, on the text column, and over both columns. SQLite numbers rows by itself only for a
    // single INTEGER PRIMARY KEY, so the later forms test counters that cannot lean on that.
    const std::string forms[] = {
        "[N] COUNTER CONSTRAINT [PK] PRIMARY KEY, [X] TEXT(3)",
        "[N] AUTOINCREMENT, [X] TEXT(3), CONSTRAINT [PK] PRIMARY KEY ([N])",
        "[N] COUNTER, [X] TEXT(3)",
        "[N] COUNTER, [X] TEXT(3) CONSTRAINT [PK] PRIMARY KEY",
        "[N] COUNTER, [X] TEXT(3), CONSTRAINT [PK] PRIMARY KEY ([N], [X])",
    };
    // Each step, then the counter of the row that the step's insert (if any) added.
    struct Step {
        // "reopen" and "rename" are not SQL; the loop below looks for them and acts on them
        // itself. The other steps are sent as they stand.
        std::string sql;
        // Empty for a step that adds no row. The numbers run on through the deletions: row 3 is
        // deleted and the next one is 4, and after 20 is given by hand and the table emptied the
        // next one is 21. A step added in the middle shifts the numbers of the later ones.
        std::string number;
    } steps[] = {
        {"INSERT INTO [T] ([X]) VALUES ('a')", "1"},
        {"INSERT INTO [T] ([X]) VALUES ('b')", "2"},
        {"INSERT INTO [T] ([X]) VALUES ('c')", "3"},
        {"DELETE FROM [T] WHERE [N] = 3", ""},
        {"INSERT INTO [T] ([X]) VALUES ('d')", "4"},
        {"DELETE FROM [T]", ""},
        {"INSERT INTO [T] ([X]) VALUES ('e')", "5"},
        {"reopen", ""},
        {"DELETE FROM [T]", ""},
        {"INSERT INTO [T] ([X]) VALUES ('f')", "6"},
        {"DELETE FROM [T]", ""},
        {"ALTER TABLE [T] ADD COLUMN [Y] LONG", ""},
        {"INSERT INTO [T] ([X]) VALUES ('g')", "7"},
        {"INSERT INTO [T] ([N], [X]) VALUES (20, 'h')", "20"},
        {"DELETE FROM [T]", ""},
        {"INSERT INTO [T] ([X]) VALUES ('i')", "21"},
        {"DELETE FROM [T]", ""},
        {"rename", ""},
        {"INSERT INTO [T] ([X]) VALUES ('j')", "22"},
        {"DELETE FROM [T]", ""},
        {"ALTER TABLE [T] DROP CONSTRAINT [PK]", ""},
        {"INSERT INTO [T] ([X]) VALUES ('k')", "23"},
        {"DELETE FROM [T]", ""},
        {"ALTER TABLE [T] ADD CONSTRAINT [PK] PRIMARY KEY ([N])", ""},
        {"INSERT INTO [T] ([X]) VALUES ('l')", "24"},
        {"reopen", ""},
        {"INSERT INTO [T] ([X]) VALUES ('m')", "25"},
    };
    for (const std::string& form : forms) {
        // Every form gets a database of its own, so that each begins at 1 and the one list of
        // expected numbers serves them all.
        const std::string path = NewDatabase("CREATE TABLE [T] (" + form + ")");
        auto db = std::make_unique<Opened>(path);
        for (const Step& step : steps) {
            if (step.sql == "reopen") {
                // The new object is built before the old one is released, so for a moment two
                // connections are open on the file. The numbers must come from the file, since the
                // new connection has seen none of the earlier inserts.
                db = std::make_unique<Opened>(path);
                continue;
            }
            if (step.sql == "rename") {
                // The table is renamed and then renamed back because the later steps go on naming
                // [T]. The counter has to be carried along twice.
                db->connection.Database().RenameTable("T", "Old");
                db->connection.Database().RenameTable("Old", "T");
                continue;
            }
            // The form without a key has no constraint to drop, and the matching ADD is skipped
            // too, so it stays without a key to the end. Neither step carries a number, so leaving
            // them out does not disturb the sequence.
            if (step.sql.find("DROP CONSTRAINT") != std::string::npos && form.find("[PK]") == std::string::npos)
                continue;
            if (step.sql.find("ADD CONSTRAINT") != std::string::npos && form.find("[PK]") == std::string::npos)
                continue;
            EXPECT_EQ(ErrorOf([&] { db->connection.Execute(step.sql); }), "(no error)") << form << ": " << step.sql;
            if (!step.number.empty()) {
                // The text of the new row is cut out of the statement itself. The last four
                // characters of ... VALUES ('a') are 'a') and the first three of those are the
                // quoted literal. An insert step must therefore end in a one-letter literal and a
                // single closing bracket, and its letter must not be used by another step.
                const std::string x = step.sql.substr(step.sql.size() - 4, 3);
                EXPECT_EQ(db->Select("SELECT [N] FROM [T] WHERE [X] = " + x), Lines{step.number})
                    << form << ": " << step.sql;
            }
        }
        // The counter still reads back as one (and the table's key as it was made).
        TADOTable table(&db->connection);
        table.SetTableName("[T]");
        table.Open();
        EXPECT_TRUE(table.FindFieldDef("N")->AutoIncrement) << form;
        // N is a plain long of type 3 that takes no null, also in the forms where it was never
        // part of a key.
        EXPECT_EQ(db->Rowset(siColumns, {"COLUMN_NAME", "DATA_TYPE", "IS_NULLABLE"}, {"", "", "T", "N"}),
                  Lines{"N|3|False"}) << form;
    }
}

TEST(AdoDefinition, AlterTableAndIndexesKeepRowsAndCatalogue) {
    // The order of the script matters. The rows and the description are in place before the table
    // is altered, so the changes have something to lose. The foreign key names no column of [P],
    // and the rowset below shows that it was tied to the key column ID.
    Opened db(NewDatabase("CREATE TABLE [P] ([ID] LONG CONSTRAINT [PK_P] PRIMARY KEY, [Name] TEXT(20));"
                          "CREATE TABLE [C] ([ID] LONG, [PID] LONG, [Old] TEXT(5));"
                          "INSERT INTO [P] VALUES (1, 'one');"
                          "INSERT INTO [C] VALUES (10, 1, 'x');"
                          "PROPERTY [C].[PID] 'Description' = 'Parent';"
                          "CREATE INDEX [IX_Old] ON [C] ([Old]);"
                          "ALTER TABLE [C] ADD CONSTRAINT [PK_C] PRIMARY KEY ([ID]);"
                          "ALTER TABLE [C] ADD CONSTRAINT [PC] FOREIGN KEY ([PID]) REFERENCES [P] ON DELETE CASCADE;"
                          "ALTER TABLE [C] ADD COLUMN [Added] YESNO;"
                          "ALTER TABLE [C] ALTER COLUMN [Old] TEXT(50) NOT NULL;"
                          "ALTER TABLE [C] ADD CONSTRAINT [CK_ID] CHECK ([ID] > 0)"));
    EXPECT_EQ(db.Select("SELECT * FROM [C]"), Lines{"10|1|x|False"}); // a new Yes/No column is No
    // The relationship PC brings an index of its own name on PID, which is not unique. The index
    // made before the alterations and the key added by ALTER TABLE are both still listed.
    EXPECT_EQ(db.Rowset(siIndexes, {"TABLE_NAME", "INDEX_NAME", "PRIMARY_KEY", "UNIQUE", "COLUMN_NAME"}),
              (Lines{"C|PK_C|True|True|ID", "C|IX_Old|False|False|Old", "C|PC|False|False|PID", "P|PK_P|True|True|ID"}));
    // The statement gave a rule for deleting and none for updating, which is reported as NO
    // ACTION. PK_NAME is the constraint name of the parent's key.
    EXPECT_EQ(db.Rowset(siForeignKeys, {"FK_NAME", "PK_TABLE_NAME", "PK_COLUMN_NAME", "FK_TABLE_NAME", "FK_COLUMN_NAME",
                                        "ORDINAL", "UPDATE_RULE", "DELETE_RULE", "PK_NAME"}),
              Lines{"PC|P|ID|C|PID|1|NO ACTION|CASCADE|PK_P"});
    EXPECT_EQ(db.Rowset(siCheckConstraints, {"CONSTRAINT_NAME", "CHECK_CLAUSE"}), Lines{"CK_ID|[ID] > 0"});
    EXPECT_EQ(db.connection.Database().Property("C", "PID", "Description"), "Parent");
    // The ID of 0 breaks [ID] > 0, while parent 1 exists and the other values fit, so the check is
    // the one rule that can refuse the row. The message names the constraint.
    EXPECT_EQ(ErrorOf([&] { db.connection.Execute("INSERT INTO [C] VALUES (0, 1, 'y', 0)"); }),
              "One or more values are prohibited by the validation rule 'CK_ID'. Enter a value that the expression "
              "for this field can accept.");

    // Dropping undoes each part.
    db.connection.Execute("ALTER TABLE [C] DROP CONSTRAINT [PC]");
    db.connection.Execute("ALTER TABLE [C] DROP CONSTRAINT [CK_ID]");
    db.connection.Execute("DROP INDEX [IX_Old] ON [C]");
    db.connection.Execute("ALTER TABLE [C] DROP COLUMN [PID]");
    EXPECT_EQ(db.Rowset(siIndexes, {"INDEX_NAME"}, {"", "", "", "", "C"}), Lines{"PK_C"});
    EXPECT_EQ(db.Rowset(siForeignKeys, {"FK_NAME"}), Lines{});
    EXPECT_EQ(db.Rowset(siCheckConstraints, {"CONSTRAINT_NAME"}), Lines{});
    EXPECT_EQ(db.Select("SELECT * FROM [C]"), Lines{"10|x|False"});
    // The description was stored for the column, so it has to go when the column does. Asking for
    // it gives the error for an unknown item and not an empty text.
    EXPECT_EQ(ErrorOf([&] { db.connection.Database().Property("C", "PID", "Description"); }),
              "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    db.connection.Execute("DROP TABLE [C]");
    EXPECT_EQ(db.Rowset(siTables, {"TABLE_NAME", "TABLE_TYPE"}, {"", "", "", "TABLE"}), Lines{"P|TABLE"});
}

TEST(AdoDefinition, RenamingATableTakesItsIndexesRelationshipsAndProperties) {
    // The reference has no name, so it gets one made of the two tables, P and Old. That name stays
    // POld after the rename, although the table it belongs to is then called New.
    const std::string path = NewDatabase("CREATE TABLE [P] ([ID] LONG CONSTRAINT [PK_P] PRIMARY KEY);"
                                         "CREATE TABLE [Old] ([ID] COUNTER, [PID] LONG REFERENCES [P] ([ID]), "
                                         "CONSTRAINT [U] UNIQUE ([PID]));"
                                         "PROPERTY [Old] 'Description' = 'Kept'");
    TADOXCatalog catalog;
    catalog.SetActiveConnection(AccessEmuConnectionString(path, "2003", "", false));
    catalog.RenameTable("old", "New");
    EXPECT_EQ(catalog.Property("NEW", "", "Description"), "Kept");
    // A second connection reads the file while the catalogue still holds its own, so the checks
    // show what was stored and not what the catalogue remembers.
    Opened db(path);
    EXPECT_EQ(db.Rowset(siIndexes, {"TABLE_NAME", "INDEX_NAME", "UNIQUE"}, {"", "", "", "", "New"}),
              (Lines{"New|POld|False", "New|U|True"}));
    EXPECT_EQ(db.Rowset(siForeignKeys, {"FK_NAME", "FK_TABLE_NAME"}), Lines{"POld|New"});
    // No row was ever put into [P], yet a PID of 3 is expected to be taken. What the next
    // statements test is the counter, which still numbers by itself, and the unique rule U, both
    // under the new table name.
    db.connection.Execute("INSERT INTO [New] ([PID]) VALUES (3)");
    EXPECT_EQ(db.Select("SELECT [ID], [PID] FROM [New]"), Lines{"1|3"});
    // The position of "duplicate values" in the message is compared with the length of the words
    // expected before it. That checks that the phrase begins exactly where it should without
    // spelling out the rest of the message; a missing phrase gives npos and fails.
    EXPECT_EQ(ErrorOf([&] { db.connection.Execute("INSERT INTO [New] ([PID]) VALUES (3)"); }).find("duplicate values"),
              std::string("The changes you requested to the table were not successful because they would create ")
                  .size());
}

TEST(AdoDefinition, JetOnlySyntaxIsRefusedByName) {
    Opened db(NewDatabase("CREATE TABLE [T] ([A] LONG, [D] DATETIME)"));
    // The word is what the message shows, not a piece of the statement: Format( is reported as
    // FORMAT, and a SELECT with INTO further on as "SELECT ... INTO". WITH PRIMARY is refused for
    // its WITH although the rest of CREATE INDEX is supported.
    for (const auto& [sql, word] : std::vector<std::pair<std::string, std::string>>{
             {"SELECT TOP 5 * FROM [T]", "TOP"},
             {"SELECT DISTINCTROW [A] FROM [T]", "DISTINCTROW"},
             {"SELECT Format([D], 'yyyy') FROM [T]", "FORMAT"},
             {"SELECT [A] INTO [Copy] FROM [T]", "SELECT ... INTO"},
             {"PARAMETERS x LONG; SELECT * FROM [T]", "PARAMETERS"},
             {"CREATE PROCEDURE [P] AS SELECT * FROM [T]", "CREATE PROCEDURE"},
             {"CREATE INDEX [I] ON [T] ([A]) WITH PRIMARY", "WITH"},
             {"ALTER DATABASE PASSWORD [new] [old]", "ALTER DATABASE"},
         }) {
        try {
            db.connection.Execute(sql);
            ADD_FAILURE() << sql;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + word + "' is not supported by the emulated database.") << sql;
            EXPECT_EQ(e.Category(), TDBErrorCategory::Syntax);
        }
    }
    // The forms the drivers send run unchanged: bracketed names, parameters, transactions in SQL.
    TADOQuery q(&db.connection);
    q.SetSQLText("INSERT INTO [T] ([A], [D]) VALUES (:A, :D)");
    // Parameters are looked up by name without the colon that marks them in the text.
    q.Parameters().ParamByName("A").SetValue(TVariant(4));
    q.Parameters().ParamByName("D").SetValue(TVariant("2020-01-02 03:04:05"));
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
    // The transaction is begun and ended by statements sent through Execute, not by BeginTrans and
    // RollbackTrans. The DELETE is undone, so the row inserted above is still there for the
    // Select.
    db.connection.Execute("BEGIN TRANSACTION");
    db.connection.Execute("DELETE FROM [T]");
    db.connection.Execute("ROLLBACK TRANSACTION");
    EXPECT_EQ(db.Select("SELECT [A], [D] FROM [T]"), Lines{"4|2020-01-02 03:04:05"});
    EXPECT_EQ(ErrorOf([&] { db.connection.Execute("CREATE TABLE [T] ([B] LONG)"); }), "Table 'T' already exists.");
    // An unknown type is a fault in the field definition, while the missing brackets in the next
    // statement are a fault of CREATE TABLE as a whole. Neither may leave a table [U] behind, or
    // the second would report that it already exists.
    EXPECT_EQ(ErrorOf([&] { db.connection.Execute("CREATE TABLE [U] ([B] WIDGET)"); }),
              "Syntax error in field definition.");
    EXPECT_EQ(ErrorOf([&] { db.connection.Execute("CREATE TABLE [U] [B] LONG"); }),
              "Syntax error in CREATE TABLE statement.");
}

TEST(AdoDefinition, ScriptPropertiesAndTheirErrors) {
    const std::string path = NewDatabase("CREATE TABLE [T] ([A] LONG)");
    TADOConnection connection;
    connection.SetConnectionString(AccessEmuConnectionString(path, "2003", "", false));
    connection.Open();
    // The result is the number of statements run. The script uses short property names, and the
    // two checks below read them back under the provider's full names, which differ for a table
    // ("Table Validation Rule") and a column ("Column Validation Text").
    EXPECT_EQ(RunAccessScript(connection, "PROPERTY [T] 'ValidationRule' = '[A] > 0';\n"
                                          "PROPERTY [T].[A] 'ValidationText' = 'positive'"),
              2);
    EXPECT_EQ(connection.Database().Property("T", "", "Jet OLEDB:Table Validation Rule"), "[A] > 0");
    EXPECT_EQ(connection.Database().Property("T", "A", "Jet OLEDB:Column Validation Text"), "positive");
    // The INSERT is there so that the failing statement is the second. The message then has to
    // give its number and its own text without the semicolon and line break that separate it from
    // the first.
    EXPECT_EQ(ErrorOf([&] { RunAccessScript(connection, "INSERT INTO [T] VALUES (1);\nPROPERTY [T].[Z] 'Description' = 'x'"); }),
              "Item cannot be found in the collection corresponding to the requested name or ordinal. (statement 2: "
              "PROPERTY [T].[Z] 'Description' = 'x')");
    // A property that does not exist is reported with the same words as a column that does not
    // exist. A statement that names no property at all, as in the next check, is a syntax error
    // instead.
    EXPECT_EQ(ErrorOf([&] { RunAccessScript(connection, "PROPERTY [T] 'Colour' = 'red'"); }),
              "Item cannot be found in the collection corresponding to the requested name or ordinal. (statement 1: "
              "PROPERTY [T] 'Colour' = 'red')");
    EXPECT_EQ(ErrorOf([&] { RunAccessScript(connection, "PROPERTY [T] = 'x'"); }),
              "Syntax error in PROPERTY statement. (statement 1: PROPERTY [T] = 'x')");
}

// --- the values the columns keep ---------------------------------------------------------------------

// A value is kept as Jet keeps it in the column's type, or refused with the provider's message as a
// broken rule of the row; whether it comes as a literal, a parameter or an UPDATE.
TEST(AdoValues, ColumnsKeepWhatJetKeepsAndRefuseTheRest) {
    // Rounding comes before the range check, with halves going to the even digit. For the byte,
    // 254.5 becomes 254 and is kept, while 255.5 becomes 256 and is refused; -32768.5 becomes
    // -32768 and still fits a SHORT. DECIMAL(18,4) leaves 14 digits before the point, so
    // 99999999999999.99995 fits until it is rounded to a fifteenth digit.
    Opened db(NewDatabase("CREATE TABLE [V] ([ID] COUNTER, [M] CURRENCY, [N] DECIMAL(10,2), [D] DATETIME, "
                          "[Y] YESNO, [L] LONG, [Q] DECIMAL(18,4), [P] DECIMAL(28,0), [B] BYTE, [S] SHORT, "
                          "[I] INTEGER, [T] TEXT(3))"));
    // Which message is expected depends on the column's type as well as on the value. A number too
    // large for a currency or a whole number is an overflow, while the same fault in a decimal is
    // reported as too small a precision. Text that cannot be read as the type is a mismatch.
    const std::string overflow = "Numeric field overflow.";
    const std::string tooLong =
        "The field is too small to accept the amount of data you attempted to add. Try inserting or pasting less data.";
    const std::string precision =
        "The decimal field's precision is too small to accept the numeric you attempted to add.";
    const std::string mismatch = "Data type mismatch in criteria expression.";
    const std::string null = "You tried to assign the Null value to a variable that is not a Variant data type.";
    // One field holds the expected outcome of either kind, since a case ends in a stored value or
    // in a message and the loop puts whichever came into the same variable. The parameter is used
    // when value is ":P" and is left empty otherwise.
    struct Case {
        std::string column, value; // value: a literal, or ":P" with the parameter below
        TVariant parameter;
        std::string kept; // the stored value as a text, or the error
    } cases[] = {
        {"M", "1.234567", {}, "1.2346"},
        {"M", "0.00015", {}, "0.0002"}, // halves go to the even digit
        {"M", "0.00025", {}, "0.0002"},
        {"M", "-7.00004", {}, "-7"},
        {"M", "922337203685477", {}, "922337203685477"},
        {"M", "922337203685478", {}, overflow},
        {"M", "'abc'", {}, mismatch},
        {"M", ":P", TVariant(1.234567), "1.2346"},
        // A currency is a 64-bit count of ten-thousandths, kept exactly to its limits.
        {"M", "922337203685477.5807", {}, "922337203685477.5807"},
        {"M", "-922337203685477.5808", {}, "-922337203685477.5808"},
        {"M", "922337203685477.5808", {}, overflow},
        {"M", "-922337203685477.5809", {}, overflow},
        {"M", "922337203685477.58074", {}, "922337203685477.5807"},
        {"M", "922337203685477.58075", {}, overflow}, // rounds up to ...5808
        {"M", "'922337203685477.5807'", {}, "922337203685477.5807"},
        {"M", ":P", TVariant("-922337203685477.5808"), "-922337203685477.5808"},
        {"M", ":P", TVariant(int64_t{922337203685478}), overflow},
        {"M", "1e3", {}, "1000"},
        // A decimal keeps as many digits as its precision, exactly, up to 28.
        {"Q", "99999999999999.9999", {}, "99999999999999.9999"},
        {"Q", "-99999999999999.9999", {}, "-99999999999999.9999"},
        {"Q", "9999999999999.9999", {}, "9999999999999.9999"},
        {"Q", "99999999999999.99995", {}, precision},
        {"Q", "999999999999999", {}, precision},
        {"P", "12345678901234567891", {}, "12345678901234567891"},
        {"P", "9999999999999999999999999999", {}, "9999999999999999999999999999"},
        {"P", "-9999999999999999999999999999", {}, "-9999999999999999999999999999"},
        {"P", "10000000000000000000000000000", {}, precision},
        {"P", ":P", TVariant("1E28"), precision},
        {"P", "2.5", {}, "2"},
        {"P", "3.5", {}, "4"},
        {"N", "1.23456", {}, "1.23"},
        {"N", "1.235", {}, "1.24"},
        {"N", "1.225", {}, "1.22"},
        {"N", "12345678.994", {}, "12345678.99"},
        {"N", "123456789.5", {}, precision},
        {"N", "99999999.995", {}, precision}, // rounds to nine whole digits
        {"N", "123456789", {}, precision},
        {"N", "-12345678", {}, "-12345678"},
        {"N", "NULL", {}, "NULL"},
        {"D", "'2011-11-05 02:23:00'", {}, "2011-11-05 02:23:00"},
        {"D", "'2011-11-05'", {}, "2011-11-05 00:00:00"},
        {"D", "'not a date'", {}, mismatch},
        {"D", "'11/5/2011'", {}, "2011-11-05 00:00:00"},
        {"D", "#2011-11-05 02:23:00#", {}, "2011-11-05 02:23:00"},
        {"D", "#11/5/2011 2:23 PM#", {}, "2011-11-05 14:23:00"},
        {"D", "#1/1/2020#", {}, "2020-01-01 00:00:00"},
        {"D", ":P", TVariant("2011-02-30"), mismatch},
        {"Y", "1", {}, "-1"},
        {"Y", "TRUE", {}, "-1"},
        {"Y", "0", {}, "0"},
        {"Y", "'maybe'", {}, mismatch},
        {"Y", "NULL", {}, null},
        {"Y", ":P", TVariant(true), "-1"},
        {"Y", ":P", TVariant(false), "0"},
        {"L", "NULL", {}, "NULL"},
        // A whole number is kept within its size's range, a fraction rounded as a currency is.
        {"B", "255", {}, "255"},
        {"B", "256", {}, overflow},
        {"B", "0", {}, "0"},
        {"B", "-1", {}, overflow},
        {"B", "255.4", {}, "255"},
        {"B", "255.5", {}, overflow}, // rounds to 256
        {"B", "254.5", {}, "254"},
        {"B", "-0.5", {}, "0"},
        {"B", "'256'", {}, overflow},
        {"B", ":P", TVariant(int64_t{256}), overflow},
        {"S", "32767", {}, "32767"},
        {"S", "32768", {}, overflow},
        {"S", "-32768", {}, "-32768"},
        {"S", "-32769", {}, overflow},
        {"S", "-32768.5", {}, "-32768"},
        {"S", "32767.5", {}, overflow},
        {"L", "2147483647", {}, "2147483647"},
        {"L", "2147483648", {}, overflow},
        {"L", "-2147483648", {}, "-2147483648"},
        {"L", "-2147483649", {}, overflow},
        {"L", "2147483646.5", {}, "2147483646"},
        {"L", "'2147483647.5'", {}, overflow},
        {"L", "1e19", {}, overflow},
        {"L", ":P", TVariant(2147483647.4), "2147483647"},
        {"L", ":P", TVariant(int64_t{-2147483649}), overflow},
        {"I", "2147483648", {}, overflow},
        {"I", "-2147483648", {}, "-2147483648"},
        // A text holds as many characters as its size.
        {"T", "'abc'", {}, "abc"},
        {"T", "'abcd'", {}, tooLong},
        {"T", "'\xC9\x92\xE9'", {}, "\xC9\x92\xE9"}, // one byte a character in the core text
        {"T", ":P", TVariant("abcd"), tooLong},
        {"T", "1234", {}, tooLong},
        {"T", "123", {}, "123"},
    };
    for (const Case& c : cases) {
        // The table is emptied first so that a successful case leaves exactly one row and a
        // refused one leaves none. The counter ID goes on rising from case to case, which does no
        // harm because it is not read.
        db.connection.Execute("DELETE FROM [V]");
        TADOQuery insert(&db.connection);
        insert.SetSQLText("INSERT INTO [V] ([" + c.column + "]) VALUES (" + c.value + ")");
        if (c.value == ":P") insert.Parameters().ParamByName("P").SetValue(c.parameter);
        std::string kept;
        try {
            insert.ExecSQL();
            // A Yes/No value as its number, the others as the column keeps them.
            const Lines rows = db.Select(c.column == "Y" ? std::string("SELECT [Y] & '' FROM [V]")
                                                         : "SELECT [" + c.column + "] FROM [V]");
            // If there is not exactly one row, the count is put in the result, as in "rows: 0".
            // The comparison then fails with a readable text, and no element is read from an empty
            // list.
            kept = rows.size() == 1 ? rows[0] : "rows: " + IntToStr(static_cast<int>(rows.size()));
        } catch (const EDatabaseError& e) {
            kept = e.what();
            // A refusal has to count as a broken rule of the row, and it must not leave a
            // half-made row in the table.
            EXPECT_EQ(e.Category(), TDBErrorCategory::Constraint) << c.column << " " << c.value;
            EXPECT_EQ(db.Select("SELECT COUNT(*) FROM [V]"), Lines{"0"}) << c.column << " " << c.value;
        }
        EXPECT_EQ(kept, c.kept) << c.column << " " << c.value;
    }

    // Currencies and decimals compare and sort by their exact values, in indexes too.
    db.connection.Execute("DELETE FROM [V]");
    db.connection.Execute("CREATE UNIQUE INDEX [UM] ON [V] ([M])");
    // The large values are neighbours that a double could not tell apart: near 922337203685477
    // doubles lie 0.125 apart, so .5806 and .5807 would be one number.
    // 12345678901234567890123456789e-1 is ...5678.9 and is rounded to ...5679, one more than the
    // value after it in the last of 28 digits.
    const std::pair<const char*, const char*> values[] = {{"922337203685477.5807", "12345678901234567890123456789e-1"},
                                                          {"922337203685477.5806", "1234567890123456789012345678"},
                                                          {"-922337203685477.5808", "-1234567890123456789012345678"},
                                                          {"10", "101"},
                                                          {"9.5", "95"}};
    for (const auto& [m, p] : values)
        db.connection.Execute(std::string("INSERT INTO [V] ([M], [P]) VALUES (") + m + ", " + p + ")");
    // 9.5 stands before 10, which an order by text would turn round, and the two largest
    // currencies stand in their right order although they differ in the last digit alone.
    EXPECT_EQ(db.Select("SELECT [M] FROM [V] ORDER BY [M]"),
              (Lines{"-922337203685477.5808", "9.5", "10", "922337203685477.5806", "922337203685477.5807"}));
    EXPECT_EQ(db.Select("SELECT [P] FROM [V] WHERE [P] > 100 ORDER BY [P] DESC"),
              (Lines{"1234567890123456789012345679", "1234567890123456789012345678", "101"}));
    EXPECT_EQ(db.Select("SELECT COUNT(*) FROM [V] WHERE [M] = 922337203685477.5806"), Lines{"1"});
    // 9.50 and the stored 9.5 are the same number, so the comparison goes by value and not by how
    // the number was written. The insert that follows relies on the same rule: ...58060 equals the
    // ...5806 already there, and the unique index refuses it.
    EXPECT_EQ(db.Select("SELECT COUNT(*) FROM [V] WHERE [M] = 9.50"), Lines{"1"});
    EXPECT_EQ(ErrorOf([&] { db.connection.Execute("INSERT INTO [V] ([M]) VALUES (922337203685477.58060)"); })
                  .substr(0, 40),
              "The changes you requested to the table w");
    db.connection.Execute("DROP INDEX [UM] ON [V]");

    // A row that leaves out a Yes/No column has No in it; a change is kept like a new value.
    db.connection.Execute("DELETE FROM [V]");
    db.connection.Execute("INSERT INTO [V] ([L]) VALUES (1)");
    // The values go through the same rounding as in an INSERT: 3.333333 becomes 3.3333 with four
    // digits after the point, and 2.499 becomes 2.50, which reads back as 2.5.
    db.connection.Execute("UPDATE [V] SET [M] = 3.333333, [N] = 2.499");
    EXPECT_EQ(db.Select("SELECT [Y] & '|' & [M] & '|' & [N] FROM [V]"), Lines{"0|3.3333|2.5"});
    EXPECT_EQ(ErrorOf([&] { db.connection.Execute("UPDATE [V] SET [Y] = NULL"); }), null);
    EXPECT_EQ(ErrorOf([&] { db.connection.Execute("UPDATE [V] SET [D] = 'soon'"); }), mismatch);
    // L holds 1, so the sum is 2147483648, one past the largest long. The check is made on the
    // computed result, not on the numbers written in the statement.
    EXPECT_EQ(ErrorOf([&] { db.connection.Execute("UPDATE [V] SET [L] = [L] + 2147483647"); }), overflow);
    EXPECT_EQ(ErrorOf([&] { db.connection.Execute("UPDATE [V] SET [T] = 'abcd'"); }), tooLong);
    // Four refused updates lie between this and the last accepted one, and the row must be as it
    // was before them: Y still 0, L still 1, D and T still null. IIf gives the nulls a word, so
    // that each of the four shows in the joined text.
    EXPECT_EQ(db.Select("SELECT [Y] & '|' & IIf([D] IS NULL, 'none', [D]) & '|' & [L] & '|' & "
                        "IIf([T] IS NULL, 'none', [T]) FROM [V]"),
              Lines{"0|none|1|none"});
    // The Yes/No column reads back as a boolean; its default stays Jet's own, not the table's.
    EXPECT_EQ(db.Select("SELECT [Y] FROM [V]"), Lines{"False"});
    EXPECT_EQ(db.Rowset(siColumns, {"COLUMN_NAME", "COLUMN_HASDEFAULT"}, {"", "", "V", "Y"}), Lines{"Y|False"});
}

// Every text type of Jet keeps a text as it was written, also one that spells a number (which a
// column of SQLite's numeric affinity would turn into that number), whether it comes as a literal or
// as a parameter; a unique index tells "04" from "4". Binary columns keep a text's bytes too.
TEST(AdoValues, EveryTextTypeKeepsItsTextByteForByte) {
    const std::vector<std::string> types = {"MEMO",        "LONGTEXT", "LONGCHAR",  "NOTE",         "NTEXT",
                                            "TEXT",        "TEXT(30)", "CHAR",      "CHAR(30)",     "VARCHAR",
                                            "VARCHAR(30)", "STRING",   "CHARACTER", "ALPHANUMERIC", "NCHAR(30)",
                                            "NVARCHAR",    "NATIONAL CHARACTER VARYING(30)",
                                            "LONGBINARY",  "OLEOBJECT", "BINARY(30)", "VARBINARY"};
    // Each text would be altered or merged with another if it were read as a number: 007 would
    // lose its zeros, 1e3 become 1000, and 04 and 4 be the same. The longest has 20 characters, so
    // all fit the types declared with a size of 30, and none holds a quote, so the literals below
    // need no doubling.
    const std::vector<std::string> texts = {"007", "0123", "1e3", "4.50", "12345678901234567890", " 42", "-0",
                                            "04",  "4",    "0x1A", "\xC4 3.0"};
    std::string columns, indexes;
    // Every type gets a column and a unique index with the same number, C0 with U0 and so on. One
    // table thus covers all types, and each index would refuse a row if two of the texts became
    // equal in its column.
    for (size_t i = 0; i < types.size(); ++i) {
        columns += ", [C" + IntToStr(static_cast<int>(i)) + "] " + types[i];
        indexes += "CREATE UNIQUE INDEX [U" + IntToStr(static_cast<int>(i)) + "] ON [T] ([C" +
                   IntToStr(static_cast<int>(i)) + "]);";
    }
    Opened db(NewDatabase("CREATE TABLE [T] ([ID] LONG CONSTRAINT [PK] PRIMARY KEY" + columns + ");" + indexes));
    for (const bool parameters : {false, true}) {
        // The second round puts in the same texts, which the unique indexes would refuse if the
        // rows of the first were still there.
        db.connection.Execute("DELETE FROM [T]");
        for (size_t k = 0; k < texts.size(); ++k) {
            TADOQuery insert(&db.connection);
            // The ID is the text's position in the list. Reading back in the order of ID then
            // gives the texts in their original order, so the whole list can be compared at once.
            std::string names = "[ID]", values = IntToStr(static_cast<int>(k));
            for (size_t i = 0; i < types.size(); ++i) {
                names += ", [C" + IntToStr(static_cast<int>(i)) + "]";
                values += parameters ? ", :P" + IntToStr(static_cast<int>(i))
                                     : ", '" + texts[k] + "'";
            }
            insert.SetSQLText("INSERT INTO [T] (" + names + ") VALUES (" + values + ")");
            if (parameters)
                for (size_t i = 0; i < types.size(); ++i)
                    insert.Parameters().ParamByName("P" + IntToStr(static_cast<int>(i))).SetValue(TVariant(texts[k]));
            EXPECT_EQ(ErrorOf([&] { insert.ExecSQL(); }), "(no error)") << texts[k];
        }
        for (size_t i = 0; i < types.size(); ++i) {
            const std::string column = "[C" + IntToStr(static_cast<int>(i)) + "]";
            const Lines kept = db.Select("SELECT " + column + " FROM [T] ORDER BY [ID]");
            EXPECT_EQ(kept, texts) << types[i] << (parameters ? " (parameters)" : " (literals)");
            // Both 04 and 4 are stored, so a comparison by number would count two rows here.
            EXPECT_EQ(db.Select("SELECT COUNT(*) FROM [T] WHERE " + column + " = '04'"), Lines{"1"}) << types[i];
        }
    }
}

// Jet's own date literal is taken anywhere a data statement holds a value; a literal that is no
// date is a syntax error of the statement.
TEST(AdoValues, DateLiteralsOfJet) {
    Opened db(NewDatabase("CREATE TABLE [T] ([A] LONG, [D] DATETIME, [S] TEXT(40))"));
    // The # signs inside the quoted text are part of that text and must be left alone, while the
    // date beside it in the same statement is turned into a value.
    db.connection.Execute("INSERT INTO [T] VALUES (1, #2011-11-05 02:23:00#, '#not a literal#')");
    db.connection.Execute("INSERT INTO [T] VALUES (2, #2011-11-06#, 'x')");
    // The literal is noon on 5 November, with the month first. Row 1 at 02:23 that day lies before
    // it and row 2 on the following day does not. Read with the day first, it would be 11 May and
    // match neither.
    EXPECT_EQ(db.Select("SELECT [A], [S] FROM [T] WHERE [D] < #11/5/2011 12:00:00 PM# ORDER BY [A]"),
              Lines{"1|#not a literal#"});
    TADOQuery q(&db.connection);
    q.SetSQLText("SELECT COUNT(*) FROM [T] WHERE [D] >= #2011-11-05# AND [A] > :A");
    // Both rows lie on or after midnight of 5 November, so the parameter alone decides the count:
    // above 1 leaves row 2, above 0 leaves both. The query is closed, given its new value and
    // opened again without setting its text anew.
    q.Parameters().ParamByName("A").SetValue(TVariant(1));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), "1");
    q.Close();
    q.Parameters().ParamByName("A").SetValue(TVariant(0));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), "2");
    // These are a day that November does not have, a thirteenth month (so the parts are not
    // swapped to make a date), a word, and a literal with no closing sign. The last is quoted in
    // the message as far as the statement goes.
    for (const std::string literal : {"#2011-11-31#", "#13/1/2011#", "#soon#", "#2011-11-05"}) {
        try {
            db.connection.Execute("SELECT * FROM [T] WHERE [D] = " + literal);
            ADD_FAILURE() << literal;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), "Syntax error in date in query expression '" + literal + "'.");
            EXPECT_EQ(e.Category(), TDBErrorCategory::Syntax);
        }
    }
}

// --- the tool -------------------------------------------------------------------------------------------

namespace {

// Runs the tool with the arguments (a shell command line) and standard input; its exit status.
int RunTool(const std::string& arguments, const std::string& input, std::string& output) {
    const std::string folder = fwtest::MakeTempDir("tool");
    fwtest::WriteFile(folder + "in", input);
    const std::string command = "'" + GetExeFolder() + "/fw-access-emu' " + arguments + " < '" + folder + "in' > '" +
                                folder + "out' 2>&1";
    const int status = std::system(command.c_str());
    output = fwtest::ReadFile(folder + "out");
    // If the command did not end by exiting, the result is -1, which equals none of the exit codes
    // the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(AccessEmuTool, CreatesWithAPasswordFromStandardInputAndRunsAScript) {
    if (!FileExists(GetExeFolder() + "/fw-access-emu")) GTEST_SKIP() << "fw-access-emu is not built";
    const std::string folder = fwtest::MakeTempDir("tooldb");
    const std::string db = folder + "a.mdb", script = folder + "s.sql";
    fwtest::WriteFile(script, "CREATE TABLE [T] ([A] LONG);\nINSERT INTO [T] VALUES (1);\n");
    std::string out;
    // The password is the first line of standard input, and its line end is not part of it: the
    // database is opened below with s3cret alone. The script has to come from a file here, since
    // standard input is taken.
    EXPECT_EQ(RunTool("--create --password-stdin '" + db + "' '" + script + "'", "s3cret\n", out), 0) << out;
    EXPECT_EQ(out, "Created \"" + db + "\".\n2 statement(s) run.\n");
    EXPECT_EQ(out.find("s3cret"), std::string::npos);
    Opened opened(db, "s3cret");
    EXPECT_EQ(opened.Select("SELECT [A] FROM [T]"), Lines{"1"});

    // The exit codes are told apart from here on: 1 when the work itself fails, as with a file
    // already there, a wrong password or a failing statement, and 2 when the call is wrong, as
    // with an unknown option or no database. Help that was asked for ends with 0.
    EXPECT_EQ(RunTool("--create '" + db + "'", "", out), 1);
    EXPECT_EQ(out, "fw-access-emu: \"" + db + "\" already exists; give --force to replace it\n");
    // A dash as the script means standard input. No password is given, so the refusal comes from
    // opening the database and the statement is not reached.
    EXPECT_EQ(RunTool("'" + db + "' -", "SELECT * FROM [T]", out), 1);
    EXPECT_EQ(out, "fw-access-emu: Not a valid password.\n");
    EXPECT_EQ(RunTool("-p s3cret '" + db + "' -", "INSERT INTO [Nope] VALUES (1)", out), 1);
    EXPECT_EQ(out, "fw-access-emu: The Microsoft Jet database engine cannot find the input table or query 'Nope'. "
                   "Make sure it exists and that its name is spelled correctly. (statement 1: INSERT INTO [Nope] "
                   "VALUES (1))\n");
    // With --force the database is replaced without its old password being asked for, and the
    // create succeeds although s3cret is not given.
    EXPECT_EQ(RunTool("--create --force --version 2007 '" + db + "'", "", out), 0) << out;
    EXPECT_EQ(RunTool("--bogus x", "", out), 2);
    EXPECT_NE(out.find("unknown option --bogus"), std::string::npos);
    EXPECT_NE(out.find("Usage: fw-access-emu"), std::string::npos);
    EXPECT_EQ(RunTool("", "", out), 2);
    EXPECT_EQ(RunTool("--help", "", out), 0);
    // rfind with position 0 can match at the very start alone, so this checks that the output
    // begins with the usage line.
    EXPECT_EQ(out.rfind("Usage: fw-access-emu [options] DATABASE [SCRIPT]\n", 0), 0u);
}

// A script in UTF-8 is read as UTF-8 (a byte-order mark before it left out), any other as
// Windows-1252: names and texts arrive as the core holds them, and a TEXT(3) takes three characters.
TEST(AccessEmuTool, AScriptIsReadAsUtf8WhenItIsUtf8) {
    if (!FileExists(GetExeFolder() + "/fw-access-emu")) GTEST_SKIP() << "fw-access-emu is not built";
    // All three scripts say the same thing in different bytes. In UTF-8 the three letters of the
    // value take six bytes, so they fit TEXT(3) only after being turned into one byte each, E4 F6
    // FC. A byte-order mark left in place would become part of the first statement and spoil it.
    struct Case {
        const char* what;
        std::string script;
    } cases[] = {
        {"UTF-8", "CREATE TABLE [T\xC3\xA4] ([A] TEXT(3));\nINSERT INTO [T\xC3\xA4] VALUES ('\xC3\xA4\xC3\xB6\xC3\xBC');\n"},
        {"UTF-8 after a byte-order mark",
         "\xEF\xBB\xBF" "CREATE TABLE [T\xC3\xA4] ([A] TEXT(3));\nINSERT INTO [T\xC3\xA4] VALUES ('\xC3\xA4\xC3\xB6\xC3\xBC');"},
        {"Windows-1252", "CREATE TABLE [T\xE4] ([A] TEXT(3));\nINSERT INTO [T\xE4] VALUES ('\xE4\xF6\xFC');\n"},
    };
    for (const Case& c : cases) {
        const std::string folder = fwtest::MakeTempDir("script");
        fwtest::WriteFile(folder + "s.sql", c.script);
        std::string out;
        EXPECT_EQ(RunTool("-c '" + folder + "a.mdb' '" + folder + "s.sql'", "", out), 0) << c.what << ": " << out;
        // The same script is run a second time on the finished database, so it must fail at CREATE
        // TABLE. The name in the message shows that standard input was decoded to the same table
        // name as the file was, and it is printed in UTF-8 whatever the script was written in.
        EXPECT_EQ(RunTool("'" + folder + "a.mdb' -", c.script, out), 1) << c.what; // from standard input alike
        EXPECT_NE(out.find("Table 'T\xC3\xA4' already exists."), std::string::npos) << c.what << ": " << out;
        Opened db(folder + "a.mdb");
        // Seen from inside the program, the name holds the single byte E4 in all three cases, not
        // the two bytes of UTF-8.
        EXPECT_EQ(db.connection.Database().TableNames(), std::vector<std::string>{"T\xE4"}) << c.what;
        EXPECT_EQ(db.Select("SELECT [A] FROM [T\xE4]"), Lines{"\xE4\xF6\xFC"}) << c.what;
    }
}

// A database's path reaches the file system as it was given, in any letters: the tool makes the
// file under exactly that name, says so, and opens it again.
TEST(AccessEmuTool, ADatabaseIsMadeUnderThePathAsGiven) {
    if (!FileExists(GetExeFolder() + "/fw-access-emu")) GTEST_SKIP() << "fw-access-emu is not built";
    // The names are UTF-8: one has accents and a blank in the file name, one an accented folder,
    // and one a folder in Greek letters, which Windows-1252 does not have.
    for (const std::string name : {"\xC3\x84 caf\xC3\xA9.mdb", "\xC3\xA9-dir/a.mdb", "\xCE\x95\xCE\xBB/a.mdb"}) {
        const std::string top = fwtest::MakeTempDir("paths");
        const std::string path = top + name; // as the system spells it
        // Everything up to and including the last slash. For the first name this is the temporary
        // folder itself; for the others it is a folder that has to be made before the tool can put
        // a file in it.
        const std::string folder = path.substr(0, path.rfind('/') + 1);
        std::filesystem::create_directories(folder);
        // Two spellings of a path are in play. The shell and std::filesystem take the system's,
        // while the file functions used here and the Opened below get the form that FromOsPath
        // makes from it.
        fwtest::WriteFile(FromOsPath(top) + "s.sql", "CREATE TABLE [T] ([A] LONG)");
        std::string out;
        EXPECT_EQ(RunTool("-c -v 2003 '" + path + "' '" + top + "s.sql'", "", out), 0) << name << ": " << out;
        EXPECT_EQ(out, "Created \"" + path + "\".\n1 statement(s) run.\n") << name;
        std::vector<std::string> names;
        for (const DirEntry& e : ListDirectory(FromOsPath(folder), "*.mdb"))
            names.push_back(CoreTextToSystem(e.name));
        // Names from the listing are turned back to the system's spelling before they are
        // compared. Exactly one .mdb with the given name must be there, so a file made under an
        // altered name would show up.
        EXPECT_EQ(names, std::vector<std::string>{path.substr(folder.size())}) << name;
        EXPECT_EQ(RunTool("'" + path + "' -", "INSERT INTO [T] VALUES (7)", out), 0) << name << ": " << out;
        Opened db(FromOsPath(path));
        EXPECT_EQ(db.Select("SELECT [A] FROM [T]"), Lines{"7"}) << name;
    }
}

// A create killed half-way (here by the file size limit, at its first write to the database)
// leaves no database in the way of the next create, which also removes what the killed one left.
TEST(AccessEmuTool, ACreateKilledHalfWayLeavesNothingInTheWay) {
    if (!FileExists(GetExeFolder() + "/fw-access-emu")) GTEST_SKIP() << "fw-access-emu is not built";
    const std::string folder = fwtest::MakeTempDir("killed");
    const std::string db = folder + "a.mdb";
    // A file size limit of 0 makes the system send SIGXFSZ at the first write that would make a
    // file grow. The exec puts the tool in the shell's place, so its signal shows directly in the
    // status of system(). Output goes to /dev/null because a regular file would fall under the
    // same limit, and core files are turned off.
    const std::string command = "ulimit -c 0; ulimit -f 0; exec '" + GetExeFolder() + "/fw-access-emu' --create '" +
                                db + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // This must stop the test if it fails: had the tool ended in some other way, nothing would
    // have been left half-made and the checks below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_FALSE(EntryExists(db));
    std::string out;
    // There is no --force here, so the create would be refused if the killed run had left anything
    // under the database's name.
    EXPECT_EQ(RunTool("--create '" + db + "'", "", out), 0) << out;
    std::vector<std::string> names;
    for (const DirEntry& e : ListDirectory(folder))
        names.push_back(e.name);
    // The whole folder is listed, so a working file left by either run would appear beside a.mdb.
    EXPECT_EQ(names, std::vector<std::string>{"a.mdb"});
}
