#include "platform/dbisam/dbisamEngine.h"
#include "platform/dbisam/dbisamQuery.h"
#include "platform/dbisam/dbisamSQL.h"
#include "platform/dbisam/dbisamTable.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

using namespace fw;

namespace {

// The statements the definition's templates make for a table with a primary key and two indexes.
const char* const kCreateOrders = "CREATE TABLE \"Orders\" (\r\n"
                                  "  \"ID\" VARCHAR(60) NOT NULL,\r\n"
                                  "  Amount FLOAT,\r\n"
                                  "  Notes MEMO,\r\n"
                                  "  Created TIMESTAMP,\r\n"
                                  "  Picture BLOB,\r\n"
                                  "  Paid BOOLEAN NOT NULL,\r\n"
                                  "  \"Code\" CHAR(3),\r\n"
                                  "  Price DECIMAL(20,2) DEFAULT 0,\r\n"
                                  "  PRIMARY KEY (ID)\r\n"
                                  ")";
const char* const kIndexCode = "CREATE UNIQUE NOCASE INDEX \"IdxCode\" ON \"Orders\" (\"Code\" DESC)";
const char* const kIndexAmount = "CREATE INDEX \"IdxAmount\" ON \"Orders\" (Amount, Created DESC)";

class DBISAM : public ::testing::Test {
protected:
    void SetUp() override { dir = fwtest::MakeTempDir("dbisam"); }

    void Exec(const std::string& sql) {
        TDBISAMQuery q;
        q.SetDatabaseName(dir);
        q.SetSQLText(sql);
        q.ExecSQL();
    }

    void CreateOrders() {
        Exec(kCreateOrders);
        Exec(kIndexCode);
        Exec(kIndexAmount);
    }

    // The rows of a query: the fields' texts separated by ",", each row followed by "|".
    std::string Rows(const std::string& sql) {
        TDBISAMQuery q;
        q.SetDatabaseName(dir);
        q.SetSQLText(sql);
        std::string out;
        for (q.Open(); !q.Eof(); q.Next()) {
            for (int i = 0; i < q.FieldCount(); ++i)
                out += (i ? "," : "") + q.Fields(i).AsString();
            out += "|";
        }
        return out;
    }

    std::string Tables() {
        TStringList list;
        Session().GetTableNames(dir, list);
        return fwtest::Lines(list);
    }

    std::string dir;
};

template <typename F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

std::string IndexText(const TDBISAMIndexDef& d) {
    std::string s = d.Name + "(" + d.Fields + ")";
    if (!d.DescFields.empty()) s += " desc:" + d.DescFields;
    if (d.HasOption(ixPrimary)) s += " primary";
    if (d.HasOption(ixUnique)) s += " unique";
    if (d.HasOption(ixDescending)) s += " descending";
    if (d.HasOption(ixCaseInsensitive)) s += " nocase";
    return s;
}

std::string IndexesOf(TDBISAMTable& t) {
    std::string out;
    for (const TDBISAMIndexDef& d : t.IndexDefs())
        out += IndexText(d) + "|";
    return out;
}

} // namespace

TEST_F(DBISAM, TablesMadeFromTheTemplatesReadBackTheirFieldAndIndexDefinitions) {
    CreateOrders();
    EXPECT_TRUE(FileExists(dir + "Orders.dat"));

    TDBISAMTable t;
    t.SetDatabaseName(dir);
    t.SetTableName("orders"); // the name is found ignoring its case
    t.Open();
    struct Field {
        const char* name;
        const char* typeName;
        TFieldType type;
        int size;
        bool required;
    };
    const Field expected[] = {
        {"ID", "VARCHAR", ftString, 60, true},   {"Amount", "FLOAT", ftFloat, 0, false},
        {"Notes", "MEMO", ftMemo, 0, false},     {"Created", "TIMESTAMP", ftDateTime, 0, false},
        {"Picture", "BLOB", ftBlob, 0, false},   {"Paid", "BOOLEAN", ftBoolean, 0, true},
        {"Code", "CHAR", ftFixedChar, 3, false}, {"Price", "DECIMAL", ftBCD, 20, false},
    };
    ASSERT_EQ(t.FieldDefs().Count(), 8);
    for (int i = 0; i < 8; ++i) {
        const TDBISAMFieldDef& f = t.FieldDefs().Items(i);
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(f.Name, expected[i].name);
        EXPECT_EQ(f.TypeName, expected[i].typeName);
        EXPECT_EQ(f.DataType, expected[i].type);
        EXPECT_EQ(f.Size, expected[i].size);
        EXPECT_EQ(f.Required, expected[i].required);
    }
    EXPECT_EQ(t.FieldDefs().Items(7).Scale, 2);
    EXPECT_EQ(t.FieldDefs().Items(7).DefaultValue, "0");
    EXPECT_EQ(IndexesOf(t), "(ID) primary unique|IdxCode(Code) unique descending nocase|"
                            "IdxAmount(Amount;Created) desc:Created|");
    EXPECT_EQ(t.Description(), "");
}

TEST_F(DBISAM, PrimaryIndexReadsFirstWhateverTheOrderItWasMadeIn) {
    Exec("CREATE TABLE t (a INTEGER, b VARCHAR(5))");
    Exec("CREATE INDEX ib ON t (b)");
    Exec("ALTER TABLE t ADD PRIMARY KEY (a)");
    TDBISAMTable t;
    t.SetDatabaseName(dir);
    t.SetTableName("t");
    t.IndexDefs().Update();
    EXPECT_EQ(IndexesOf(t), "(a) primary unique|ib(b)|");

    // Without a primary index every index is a secondary one.
    Exec("ALTER TABLE t DROP PRIMARY KEY");
    t.IndexDefs().Update();
    EXPECT_EQ(IndexesOf(t), "ib(b)|");
}

TEST_F(DBISAM, TableComponentCreatesRenamesAndDeletesTables) {
    TDBISAMTable t;
    t.SetDatabaseName(dir);
    t.SetTableName("People");
    EXPECT_FALSE(t.Exists());
    t.FieldDefs().Add("Id", "INTEGER", 0, true);
    t.FieldDefs().Add("Name", "varchar", 30);
    t.FieldDefs().Add("Photo", "GRAPHIC");
    t.IndexDefs().Add("", "Id", ixPrimary);
    t.IndexDefs().Add("ByName", "Name", ixCaseInsensitive | ixDescending);
    t.SetDescription("People we know");
    t.CreateTable();
    EXPECT_TRUE(t.Exists());

    t.FieldDefs().Clear();
    t.SetDescription("");
    t.Open();
    EXPECT_EQ(t.Description(), "People we know");
    ASSERT_EQ(t.FieldDefs().Count(), 3);
    EXPECT_EQ(t.FieldDefs().Items(1).TypeName, "VARCHAR");
    EXPECT_EQ(t.FieldDefs().Items(2).DataType, ftGraphic);
    EXPECT_EQ(IndexesOf(t), "(Id) primary unique|ByName(Name) descending nocase|");

    t.RenameTable("Friends");
    EXPECT_EQ(t.TableName(), "Friends");
    EXPECT_FALSE(FileExists(dir + "People.dat"));
    EXPECT_TRUE(FileExists(dir + "Friends.dat"));
    Exec("INSERT INTO Friends (Id, Name) VALUES (1, 'Ann')");
    EXPECT_EQ(Rows("SELECT Id, Name FROM \"Friends\""), "1,Ann|");

    // A new name that differs in case only.
    t.RenameTable("FRIENDS");
    EXPECT_EQ(Tables(), "FRIENDS|");
    EXPECT_EQ(Rows("SELECT Name FROM \"FRIENDS\""), "Ann|");

    t.DeleteTable();
    EXPECT_FALSE(t.Exists());
    EXPECT_EQ(Tables(), "");
}

TEST_F(DBISAM, NamesKeepTheirWindows1252Letters) {
    Exec("CREATE TABLE \"B\xFC"
         "cher\" (\"Pr\xE9is\" FLOAT)");
    EXPECT_EQ(Tables(), "B\xFC"
                        "cher|");
    Exec("INSERT INTO \"B\xFC"
         "cher\" VALUES (1.25)");
    TDBISAMQuery q;
    q.SetDatabaseName(dir);
    q.SetSQLText("SELECT * FROM \"B\xFC"
                 "cher\"");
    q.Open();
    EXPECT_EQ(q.Fields(0).FieldName(), "Pr\xE9is");
    EXPECT_EQ(q.Fields(0).AsString(), "1.25");
    TDBISAMTable t;
    t.SetDatabaseName(dir);
    t.SetTableName("B\xFC"
                   "cher");
    t.Open();
    EXPECT_EQ(t.FieldDefs().Items(0).Name, "Pr\xE9is");
}

TEST_F(DBISAM, TablesAreListedFromTheDatFilesIgnoringTheCaseOfTheExtension) {
    Exec("CREATE TABLE A (x INTEGER)");
    Exec("CREATE TABLE b (x INTEGER)");
    ASSERT_TRUE(RenameFile(dir + "b.dat", dir + "B.DAT"));
    fwtest::WriteFile(dir + "notes.txt", "not a table");
    ASSERT_TRUE(CreateDir(dir + "folder.dat"));
    EXPECT_EQ(Tables(), "A|B|");

    // The renamed file is still the table b, by any case of its name.
    Exec("INSERT INTO B VALUES (7)");
    EXPECT_EQ(Rows("select * from \"b\""), "7|");

    TStringList list;
    list.Add("stale");
    Session().GetTableNames(dir + "missing/", list);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(DBISAM, ParameterisedInsertAndSelectStarGiveTheFieldTypesOfTheTable) {
    CreateOrders();
    const std::string blobFile = dir + "picture.bin";
    const std::string bytes("\x00\x01\xFF\x80", 4);
    fwtest::WriteFile(blobFile, bytes);
    const TDateTime when = EncodeDateTime(2024, 2, 29, 13, 45, 30, 0);

    TDBISAMQuery ins;
    ins.SetDatabaseName(dir);
    ins.SQL().Add(
        "INSERT INTO \"Orders\" (\"ID\",\"Amount\",\"Notes\",\"Created\",\"Picture\",\"Paid\",\"Code\")");
    ins.SQL().Add("VALUES (:ID,:Amount,:Notes,:Created,:Picture,:Paid,:Code)");
    ASSERT_EQ(ins.ParamCount(), 7);
    for (int row = 1; row <= 3; ++row) {
        ins.Params().ClearValues();
        ins.ParamByName("ID").SetValue(TVariant("K" + IntToStr(row)));
        ins.ParamByName("Amount").SetValue(TVariant(row * 1.5));
        ins.ParamByName("Notes").SetValue(TVariant("0123 caf\xE9"));
        ins.ParamByName("Created").SetValue(TVariant::FromDateTime(when + row));
        ins.ParamByName("Picture").LoadFromFile(blobFile, ftBlob);
        ins.ParamByName("Paid").SetValue(TVariant(row == 2));
        ins.ParamByName("Code").SetValue(TVariant("c" + IntToStr(row)));
        ins.ExecSQL();
        EXPECT_EQ(ins.RowsAffected(), 1);
    }

    TDBISAMQuery q;
    q.SetDatabaseName(dir);
    q.SetSQLText("select * from \"Orders\" order by \"ID\"");
    q.Open();
    const TFieldType types[] = {ftString, ftFloat, ftMemo, ftDateTime, ftBlob, ftBoolean, ftFixedChar, ftBCD};
    ASSERT_EQ(q.FieldCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(q.Fields(i).DataType(), types[i]) << q.Fields(i).FieldName();
    EXPECT_EQ(q.FieldByName("ID").AsString(), "K1");
    EXPECT_EQ(q.FieldByName("Amount").Value(), TVariant(1.5));
    // A memo keeps its text exactly, leading zero and Windows-1252 letters included.
    EXPECT_EQ(q.FieldByName("Notes").Value(), TVariant("0123 caf\xE9"));
    EXPECT_EQ(q.FieldByName("Created").Value().AsDateTime(), when + 1);
    EXPECT_EQ(q.FieldByName("Picture").Value(), TVariant::FromBytes(bytes));
    EXPECT_EQ(q.FieldByName("Paid").Value(), TVariant(false));
    EXPECT_EQ(q.FieldByName("Price").AsString(), "0");
    q.Next();
    EXPECT_EQ(q.FieldByName("Paid").Value(), TVariant(true));
    q.Next();
    q.Next();
    EXPECT_TRUE(q.Eof());
    q.Close();

    // The field definitions of a query are read without running it.
    TDBISAMQuery defs;
    defs.SetDatabaseName(dir);
    defs.SetSQLText("SELECT * FROM \"Orders\"");
    defs.FieldDefs().Update();
    EXPECT_FALSE(defs.Active());
    ASSERT_EQ(defs.FieldDefs().Count(), 8);
    EXPECT_EQ(defs.FieldDefs().Items(2).Name, "Notes");
    EXPECT_EQ(defs.FieldDefs().Items(2).DataType, ftMemo);
    EXPECT_EQ(defs.FieldDefs().Items(0).Size, 60);
}

TEST_F(DBISAM, IndexesAreEnforcedAsDefined) {
    CreateOrders();
    Exec("INSERT INTO Orders (ID, Paid, Code) VALUES ('a', TRUE, 'abc')");
    // The primary index is unique, and the case-insensitive unique index ignores the case.
    EXPECT_NE(ErrorOf([&] { Exec("INSERT INTO Orders (ID, Paid) VALUES ('a', FALSE)"); }), "no error");
    EXPECT_NE(ErrorOf([&] { Exec("INSERT INTO Orders (ID, Paid, Code) VALUES ('b', FALSE, 'ABC')"); }),
              "no error");
    // A required field needs a value.
    EXPECT_NE(ErrorOf([&] { Exec("INSERT INTO Orders (ID) VALUES ('c')"); }), "no error");
    Exec("INSERT INTO Orders (ID, Paid, Code) VALUES ('b', FALSE, 'abd')");
    EXPECT_EQ(Rows("SELECT ID FROM Orders ORDER BY ID"), "a|b|");
}

TEST_F(DBISAM, DropTableDeletesItsFileAndDropIndexRemovesTheIndex) {
    CreateOrders();
    Exec("DROP INDEX \"Orders\".\"IdxCode\"");
    TDBISAMTable t;
    t.SetDatabaseName(dir);
    t.SetTableName("Orders");
    t.Open();
    EXPECT_EQ(IndexesOf(t), "(ID) primary unique|IdxAmount(Amount;Created) desc:Created|");
    // Without the index, codes that differ in case only are allowed again.
    Exec("INSERT INTO Orders (ID, Paid, Code) VALUES ('a', TRUE, 'abc')");
    Exec("INSERT INTO Orders (ID, Paid, Code) VALUES ('b', TRUE, 'ABC')");

    Exec("DROP TABLE \"Orders\"");
    EXPECT_FALSE(FileExists(dir + "Orders.dat"));
    EXPECT_EQ(Tables(), "");
    EXPECT_FALSE(t.Exists());
    Exec("DROP TABLE IF EXISTS \"Orders\"");
}

TEST_F(DBISAM, FailuresNameTheirCause) {
    CreateOrders();
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {kCreateOrders, "Table \"Orders\" already exists"},
        {"CREATE TABLE \"ORDERS\" (x INTEGER)", "Table \"ORDERS\" already exists"},
        {"DROP TABLE Missing", "Table \"Missing\" does not exist"},
        {"SELECT * FROM Missing", "no such table: Missing"},
        {"CREATE TABLE t (a NUMBERX)", "Invalid data type \"NUMBERX\""},
        {"CREATE TABLE t (a VARCHAR)", "Size required for field \"a\""},
        {"CREATE TABLE t (a INTEGER, A FLOAT)", "Field \"A\" is defined twice in table \"t\""},
        {"CREATE TABLE t (a INTEGER, PRIMARY KEY (b))", "Field \"b\" does not exist in table \"t\""},
        {"CREATE TABLE t (a INTEGER", "Syntax error: unexpected end of statement"},
        {"CREATE TABLE t (a INTEGER) LOCALE 'x'", "Syntax error near \"LOCALE\""},
        {"CREATE VIEW v AS SELECT 1", "Syntax error near \"VIEW\""},
        {kIndexCode, "Index \"IdxCode\" already exists in table \"Orders\""},
        {"CREATE INDEX i ON Orders (Nope)", "Field \"Nope\" does not exist in table \"Orders\""},
        {"CREATE INDEX i ON Missing (a)", "Table \"Missing\" does not exist"},
        {"DROP INDEX Orders.Nope", "Index \"Nope\" does not exist in table \"Orders\""},
        {"ALTER TABLE Orders ADD PRIMARY KEY (Amount)", "Table \"Orders\" already has a primary index"},
        {"ALTER TABLE Orders ADD Amount FLOAT", "Field \"Amount\" already exists in table \"Orders\""},
        {"ALTER TABLE Orders DROP COLUMN Nope", "Field \"Nope\" does not exist in table \"Orders\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { Exec(c.sql); }), c.message) << c.sql;
    // A failed CREATE TABLE leaves no file behind.
    EXPECT_EQ(Tables(), "Orders|");

    TDBISAMTable t;
    t.SetDatabaseName(dir);
    t.SetTableName("Missing");
    EXPECT_EQ(ErrorOf([&] { t.Open(); }), "Table \"Missing\" does not exist");

    TDBISAMQuery q;
    q.SetDatabaseName(dir);
    EXPECT_EQ(ErrorOf([&] { q.Open(); }), "No SQL statement");

    TDBISAMQuery elsewhere;
    elsewhere.SetDatabaseName(dir + "none");
    elsewhere.SetSQLText("CREATE TABLE t (a INTEGER)");
    EXPECT_EQ(ErrorOf([&] { elsewhere.ExecSQL(); }), "The folder \"" + dir + "none/\" does not exist");
}

TEST_F(DBISAM, AlterTableAddsAndDropsFieldsAndThePrimaryKey) {
    CreateOrders();
    Exec("INSERT INTO Orders (ID, Paid) VALUES ('a', TRUE)");
    Exec("ALTER TABLE \"Orders\" ADD COLUMN Extra VARCHAR(12), DROP COLUMN Amount, DROP PRIMARY KEY");
    TDBISAMTable t;
    t.SetDatabaseName(dir);
    t.SetTableName("Orders");
    t.Open();
    ASSERT_EQ(t.FieldDefs().Count(), 8);
    EXPECT_EQ(t.FieldDefs().IndexOf("Amount"), -1);
    EXPECT_EQ(t.FieldDefs().Items(7).Name, "Extra");
    EXPECT_EQ(t.FieldDefs().Items(7).Size, 12);
    // The index over the dropped field went with it.
    EXPECT_EQ(IndexesOf(t), "IdxCode(Code) unique descending nocase|");
    Exec("ALTER TABLE Orders ADD PRIMARY KEY (ID, Extra)");
    t.IndexDefs().Update();
    EXPECT_EQ(IndexText(t.IndexDefs().Items(0)), "(ID;Extra) primary unique");
    EXPECT_EQ(Rows("SELECT ID, Extra FROM Orders"), "a,|");
    Exec("ALTER TABLE Orders DROP COLUMN IF EXISTS Nope, ADD IF NOT EXISTS Extra INTEGER");
}

TEST_F(DBISAM, TransactionsDoNothing) {
    Exec("CREATE TABLE t (a INTEGER)");
    TDBISAMDatabase db;
    db.SetDirectory(dir);
    db.StartTransaction();
    EXPECT_FALSE(db.InTransaction());
    Exec("INSERT INTO t VALUES (1)");
    db.Rollback();
    db.Commit();
    EXPECT_EQ(Rows("SELECT a FROM t"), "1|");
}

TEST_F(DBISAM, TableNamesNeverLeaveTheFolder) {
    const std::string inner = dir + "inner/";
    ASSERT_TRUE(CreateDir(inner));
    TDBISAMQuery q;
    q.SetDatabaseName(inner);
    const char* names[] = {"../evil", "..", "a/b", "/abs", "..\\win", ".hidden"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string quoted = QuoteSQLName(name);
        q.SetSQLText("CREATE TABLE " + quoted + " (v INTEGER)");
        q.ExecSQL();
        q.SetSQLText("INSERT INTO " + quoted + " VALUES (:v)");
        q.ParamByName("v").SetValue(TVariant(5));
        q.ExecSQL();
        q.SetSQLText("SELECT v FROM " + quoted);
        q.Open();
        EXPECT_EQ(q.Fields(0).AsString(), "5");
        q.Close();
        EXPECT_TRUE(FileExists(inner + SafeFileName(name) + ".dat"));
    }
    EXPECT_EQ(fwtest::Lines([&] {
                  TStringList l;
                  Session().GetTableNames(inner, l);
                  return l;
              }()),
              "__|___evil|___win|_abs|_hidden|a_b|");
    // Nothing was written beside or above the folder.
    for (const DirEntry& e : ListDirectory(dir))
        EXPECT_EQ(e.name, "inner");
    EXPECT_FALSE(FileExists(dir + "evil.dat"));

    TDBISAMTable t;
    t.SetDatabaseName(inner);
    t.SetTableName("a/b");
    t.RenameTable("../up");
    EXPECT_TRUE(FileExists(inner + "___up.dat"));
    EXPECT_FALSE(FileExists(dir + "up.dat"));
    q.SetSQLText("DROP TABLE \"../up\"");
    q.ExecSQL();
    EXPECT_FALSE(FileExists(inner + "___up.dat"));
}

// A name whose file name is another table's ("../x" and "___x", "a/b" and "a_b") never reaches
// that table: the table inside the file must have the name asked for.
TEST_F(DBISAM, AHostileNameNeverReachesAnotherTablesFile) {
    Exec("CREATE TABLE a_b (v INTEGER)");
    Exec("CREATE TABLE ___x (v INTEGER)");
    Exec("CREATE INDEX keep ON ___x (v)");
    const std::string before = Tables();
    ASSERT_EQ(before, "___x|a_b|");
    struct Case {
        const char* sql;
        const char* message;
    };
    const Case cases[] = {
        {"DROP TABLE \"../x\"", "Table \"../x\" does not exist"},
        {"DROP TABLE \"a/b\"", "Table \"a/b\" does not exist"},
        {"CREATE INDEX i ON \"../x\" (v)", "Table \"../x\" does not exist"},
        {"DROP INDEX \"../x\".keep", "Table \"../x\" does not exist"},
        {"ALTER TABLE \"a/b\" ADD w INTEGER", "Table \"a/b\" does not exist"},
        {"ALTER TABLE \"../x\" DROP COLUMN v", "Table \"../x\" does not exist"},
        {"CREATE TABLE \"a/b\" (w INTEGER)", "Table \"a/b\" already exists"}, // its file is taken
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf([&] { Exec(c.sql); }), c.message) << c.sql;
    Exec("DROP TABLE IF EXISTS \"../x\"");
    Exec("DROP INDEX IF EXISTS \"../x\".keep");

    TDBISAMTable t;
    t.SetDatabaseName(dir);
    t.SetTableName("a/b");
    EXPECT_EQ(ErrorOf([&] { t.DeleteTable(); }), "Table \"a/b\" does not exist");
    EXPECT_EQ(ErrorOf([&] { t.RenameTable("c"); }), "Table \"a/b\" does not exist");
    EXPECT_EQ(ErrorOf([&] { t.Open(); }), "Table \"a/b\" does not exist");

    // Both tables are as they were, and reachable by their own names.
    EXPECT_EQ(Tables(), before);
    t.SetTableName("___X");
    t.Open();
    EXPECT_EQ(t.FieldDefs().Count(), 1);
    EXPECT_EQ(IndexesOf(t), "keep(v)|");
    t.SetTableName("a_b");
    t.Open();
    EXPECT_EQ(t.FieldDefs().Count(), 1);
    Exec("DROP TABLE \"A_B\"");
    EXPECT_EQ(Tables(), "___x|");
}

TEST_F(DBISAM, AQueryFollowsATableFileThatWasDeletedAndMadeAgain) {
    Exec("CREATE TABLE p (a INTEGER)");
    Exec("INSERT INTO p VALUES (1)");
    // A long-lived query that keeps its folder open, as the preview grid does.
    TDBISAMQuery view;
    view.SetDatabaseName(dir);
    view.SetSQLText("select * from \"p\"");
    view.Open();
    EXPECT_EQ(view.Fields(0).AsString(), "1");
    view.Close();

    ASSERT_TRUE(DeleteFile(dir + "p.dat"));
    Exec("CREATE TABLE p (b VARCHAR(5), c FLOAT)");
    Exec("INSERT INTO p VALUES ('x', 2.5)");
    view.Open();
    ASSERT_EQ(view.FieldCount(), 2);
    EXPECT_EQ(view.Fields(0).FieldName(), "b");
    EXPECT_EQ(view.Fields(0).AsString(), "x");
    view.Close();

    ASSERT_TRUE(DeleteFile(dir + "p.dat"));
    EXPECT_EQ(ErrorOf([&] { view.Open(); }), "no such table: p");
}

// An AUTOINC field is numbered as the engine numbers it: a row without a value gets the next
// number above the largest, a given number is kept, and the field never holds NULL.
TEST_F(DBISAM, AutoIncFieldsNumberTheRowsWithoutAValue) {
    Exec("CREATE TABLE k (ID AUTOINC NOT NULL, NAME VARCHAR(10), PRIMARY KEY (ID))");
    struct Case {
        std::string insert;
        std::string rows; // the table afterwards, by ID
    } cases[] = {
        {"INSERT INTO k (NAME) VALUES ('a')", "1,a|"},
        {"INSERT INTO k (NAME) VALUES ('b')", "1,a|2,b|"},
        {"INSERT INTO k (ID, NAME) VALUES (NULL, 'c')", "1,a|2,b|3,c|"},
        {"INSERT INTO k (ID, NAME) VALUES (10, 'd')", "1,a|2,b|3,c|10,d|"},
        {"INSERT INTO k (NAME) VALUES ('e')", "1,a|2,b|3,c|10,d|11,e|"},
        {"DELETE FROM k WHERE ID > 3", "1,a|2,b|3,c|"},
        {"INSERT INTO k VALUES (NULL, 'f')", "1,a|2,b|3,c|4,f|"},
    };
    for (const Case& c : cases) {
        Exec(c.insert);
        EXPECT_EQ(Rows("SELECT ID, NAME FROM k ORDER BY ID"), c.rows) << c.insert;
    }
    // Through parameters, as a run inserts.
    TDBISAMQuery q;
    q.SetDatabaseName(dir);
    q.SetSQLText("INSERT INTO k (ID, NAME) VALUES (:ID, :NAME)");
    q.ParamByName("ID").Clear();
    q.ParamByName("NAME").SetValue(TVariant("g"));
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
    EXPECT_EQ(Rows("SELECT ID FROM k WHERE NAME = 'g'"), "5|");
    // A field added to a table with rows numbers them; the definition reads back as required.
    Exec("CREATE TABLE n (NAME VARCHAR(10))");
    Exec("INSERT INTO n VALUES ('x')");
    Exec("INSERT INTO n VALUES ('y')");
    Exec("ALTER TABLE n ADD COLUMN NO AUTOINC");
    Exec("INSERT INTO n (NAME) VALUES ('z')");
    EXPECT_EQ(Rows("SELECT NO, NAME FROM n ORDER BY NO"), "1,x|2,y|3,z|");
    TDBISAMTable t;
    t.SetDatabaseName(dir);
    t.SetTableName("n");
    t.Open();
    EXPECT_TRUE(t.FieldDefs().Items(1).Required);
    t.Close();
    Exec("ALTER TABLE n DROP COLUMN NO");
    Exec("INSERT INTO n (NAME) VALUES ('w')");
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM n"), "4|");
}

TEST_F(DBISAM, ScriptsMixDefinitionsAndDataStatements) {
    TDBISAMQuery q;
    q.SetDatabaseName(dir);
    q.SetSQLText("CREATE TABLE s (a INTEGER, b VARCHAR(10));\r\n"
                 "INSERT INTO s VALUES (:a, :b);\r\n"
                 "INSERT INTO s VALUES (:a + 1, 'two');\r\n"
                 "SELECT a, b FROM s ORDER BY a");
    q.ParamByName("a").SetValue(TVariant(1));
    q.ParamByName("b").SetValue(TVariant("one"));
    q.Open();
    EXPECT_EQ(q.RowsAffected(), 2);
    ASSERT_TRUE(q.Active());
    EXPECT_EQ(q.FieldByName("b").AsString(), "one");
    q.Next();
    EXPECT_EQ(q.FieldByName("a").AsString(), "2");
    // An open query runs again when its text has changed.
    q.SetSQLText("SELECT count(*) FROM s");
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), "2");
    q.Close();
    EXPECT_FALSE(q.Active());
}

TEST(DBISAMSQL, TableReferencesAreTheNamesInTablePositions) {
    struct Case {
        const char* sql;
        const char* tables;
    };
    const Case cases[] = {
        {"select * from \"Orders\"", "Orders|"},
        {"INSERT INTO [My Table] (a, b) VALUES (:a, :b)", "My Table|"},
        {"UPDATE t SET a = 1 WHERE b IN (SELECT b FROM u)", "t|u|"},
        {"DELETE FROM t WHERE a = 1", "t|"},
        {"SELECT x.a FROM t x, u y LEFT JOIN v ON v.a = y.a, w WHERE a = 'FROM z'", "t|u|v|"},
        {"INSERT INTO t (a) SELECT a FROM T", "t|"},
        {"SELECT 1", ""},
    };
    for (const Case& c : cases) {
        const std::vector<TDBISAMStatement> st = SplitDBISAMStatements(c.sql);
        ASSERT_EQ(st.size(), 1u) << c.sql;
        std::string got;
        for (const std::string& t : FindTableReferences(st[0]))
            got += t + "|";
        EXPECT_EQ(got, c.tables) << c.sql;
    }
}

TEST(DBISAMSQL, StatementsSplitAtSemicolonsOutsideQuotesAndComments) {
    const std::vector<TDBISAMStatement> st =
        SplitDBISAMStatements("INSERT INTO t VALUES ('a;b'); -- c;d\n ; /* e; */ SELECT \"x;\" FROM t;");
    ASSERT_EQ(st.size(), 2u);
    EXPECT_EQ(st[0].text, "INSERT INTO t VALUES ('a;b')");
    EXPECT_EQ(st[1].text, "SELECT \"x;\" FROM t");
    EXPECT_TRUE(SplitDBISAMStatements(" ; -- nothing\n").empty());
}

TEST(DBISAMTypes, TypeNamesAndFieldTypes) {
    struct Case {
        const char* name;
        const char* canonical;
        TFieldType type;
    };
    const Case cases[] = {
        {"varchar", "VARCHAR", ftString},
        {"Character Varying", "VARCHAR", ftString},
        {"MEMO", "MEMO", ftMemo},
        {"text", "MEMO", ftMemo},
        {"INT", "INTEGER", ftInteger},
        {"WORD", "WORD", ftWord},
        {"BIGINT", "LARGEINT", ftLargeint},
        {"NUMERIC", "DECIMAL", ftBCD},
        {"DOUBLE", "FLOAT", ftFloat},
        {"CURRENCY", "MONEY", ftCurrency},
        {"DATETIME", "TIMESTAMP", ftDateTime},
        {"DATE", "DATE", ftDate},
        {"TIME", "TIME", ftTime},
        {"BINARY", "BYTES", ftBytes},
        {"BLOB", "BLOB", ftBlob},
        {"GRAPHIC", "GRAPHIC", ftGraphic},
        {"AUTOINC", "AUTOINC", ftAutoInc},
        {"BIT", "BOOLEAN", ftBoolean},
        {"GUID", "GUID", ftGuid},
        {"CHAR", "CHAR", ftFixedChar},
        {"SMALLINT", "SMALLINT", ftSmallint},
        {"NVARCHAR", "", ftUnknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DBISAMCanonicalTypeName(c.name), c.canonical) << c.name;
        EXPECT_EQ(DBISAMFieldType(c.name), c.type) << c.name;
        if (*c.canonical) {
            EXPECT_EQ(DBISAMTypeNameOf(c.type), c.canonical) << c.name;
        }
    }
    EXPECT_EQ(DBISAMTypeNameOf(ftWideString), "");
}

TEST(DBISAMEngine, LargeFileSupportIsKept) {
    Engine().SetLargeFileSupport(true);
    EXPECT_TRUE(Engine().LargeFileSupport());
    TDBISAMQuery q;
    q.DBSession().SetPrivateDir("/tmp/");
    EXPECT_EQ(Session().PrivateDir(), "/tmp/");
}
