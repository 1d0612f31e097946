#include "platform/sqlite/sqliteQuery.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteConnection.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace fw;

namespace {

class SqliteQuery : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fwtest::MakeTempDir("sqlite");
        file = dir + "db.sqlite";
        conn.Open(file);
    }

    // The first column of the first row of a query, as text.
    std::string Scalar(const std::string& sql) {
        TSQLiteQuery q(&conn);
        q.SetSQLText(sql);
        q.Open();
        return q.Fields(0).AsString();
    }

    std::string dir;
    std::string file;
    TSQLiteConnection conn;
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

} // namespace

TEST_F(SqliteQuery, BindsEveryKindAndReadsItBackInTheColumnsType) {
    conn.ExecuteDirect("CREATE TABLE t (i INTEGER, f DOUBLE, s VARCHAR(20), m TEXT, b BLOB, d DATE, tm TIME, "
                       "dt TIMESTAMP, bo BOOLEAN, n NUMERIC(10,2), c CHAR(3), e)");
    TSQLiteQuery ins(&conn);
    ins.SetSQLText("INSERT INTO t VALUES (:i, :f, :s, :m, :b, :d, :tm, :dt, :bo, :n, :c, :e)");
    ASSERT_EQ(ins.ParamCount(), 12);
    const TDateTime when = EncodeDateTime(2024, 2, 29, 13, 45, 30, 250);
    ins.ParamByName("i").SetValue(TVariant(int64_t(1) << 40));
    ins.ParamByName("F").SetValue(TVariant(2.5));
    ins.ParamByName("s").SetValue(TVariant("caf\xE9"));
    ins.ParamByName("m").SetValue(TVariant("\x80 5"));
    ins.ParamByName("b").SetValue(TVariant::FromBytes(std::string("\x00\x01\xE9", 3)));
    ins.ParamByName("d").SetDataType(ftDate);
    ins.ParamByName("d").SetValue(TVariant::FromDateTime(when));
    ins.ParamByName("tm").SetDataType(ftTime);
    ins.ParamByName("tm").SetValue(TVariant::FromDateTime(when));
    ins.ParamByName("dt").SetValue(TVariant::FromDateTime(when));
    ins.ParamByName("bo").SetValue(TVariant(true));
    ins.ParamByName("n").SetValue(TVariant(12.25));
    ins.ParamByName("c").SetValue(TVariant("abc"));
    ins.ParamByName("e").SetValue(TVariant(7));
    ins.ExecSQL();
    EXPECT_EQ(ins.RowsAffected(), 1);

    // As stored: UTF-8 texts, untouched bytes, ISO dates, 1 for true.
    EXPECT_EQ(Scalar("SELECT hex(s) || '|' || hex(m) || '|' || hex(b) FROM t"),
              "636166C3A9|E282AC2035|0001E9");
    EXPECT_EQ(Scalar("SELECT d || '|' || tm || '|' || dt || '|' || bo FROM t"),
              "2024-02-29|13:45:30.250|2024-02-29 13:45:30.250|1");

    TSQLiteQuery q(&conn);
    q.SetSQLText("SELECT * FROM t");
    q.Open();
    struct Expect {
        const char* name;
        TFieldType type;
        TVarType kind;
        const char* text;
        bool blob;
    };
    const Expect expected[] = {
        {"i", ftInteger, TVarType::Integer, "1099511627776", false},
        {"f", ftFloat, TVarType::Float, "2.5", false},
        {"s", ftString, TVarType::String, "caf\xE9", false},
        {"m", ftMemo, TVarType::String, "\x80 5", true},
        {"b", ftBlob, TVarType::Bytes, nullptr, true},
        {"d", ftDate, TVarType::DateTime, "2024-02-29", false},
        {"tm", ftTime, TVarType::DateTime, "13:45:30.250", false},
        {"dt", ftDateTime, TVarType::DateTime, "2024-02-29 13:45:30.250", false},
        {"bo", ftBoolean, TVarType::Boolean, "True", false},
        {"n", ftBCD, TVarType::Float, "12.25", false},
        {"c", ftFixedChar, TVarType::String, "abc", false},
        {"e", ftLargeint, TVarType::Integer, "7", false},
    };
    ASSERT_EQ(q.FieldCount(), 12);
    for (int k = 0; k < 12; ++k) {
        const Expect& x = expected[k];
        SCOPED_TRACE(x.name);
        TSQLiteField& f = q.Fields(k);
        EXPECT_EQ(f.FieldName(), x.name);
        EXPECT_EQ(&q.FieldByName(UpperCase(x.name)), &f);
        EXPECT_EQ(f.DataType(), x.type);
        EXPECT_EQ(f.Value().Type(), x.kind);
        EXPECT_EQ(f.IsBlob(), x.blob);
        EXPECT_FALSE(f.IsNull());
        EXPECT_EQ(f.AsString(), x.text ? std::string(x.text) : std::string("\x00\x01\xE9", 3));
    }
    EXPECT_DOUBLE_EQ(q.FieldByName("dt").Value().AsDateTime(), when);
    EXPECT_EQ(q.FieldByName("b").DeclaredType(), "BLOB");

    // Expressions have no declared type: the storage class of the first row decides.
    TSQLiteQuery x(&conn);
    x.SetSQLText("SELECT COUNT(*), 1.5, 'a', x'00', NULL");
    x.Open();
    EXPECT_EQ(x.Fields(0).DataType(), ftLargeint);
    EXPECT_EQ(x.Fields(1).DataType(), ftFloat);
    EXPECT_EQ(x.Fields(2).DataType(), ftString);
    EXPECT_EQ(x.Fields(3).DataType(), ftBlob);
    EXPECT_EQ(x.Fields(4).DataType(), ftString);
}

// Texts are bound without a copy, as NUL-terminated when they hold no NUL byte: a NUL inside a
// text must still reach the database with every byte after it, for a run as for a single row.
TEST_F(SqliteQuery, TextsKeepEveryByteWhateverNulBytesTheyHold) {
    conn.ExecuteDirect("CREATE TABLE t (k INTEGER, s TEXT)");
    TSQLiteQuery ins(&conn);
    ins.SetSQLText("INSERT INTO t VALUES (:k, :s)");
    const std::string texts[] = {std::string("a\0b", 3), "", "abc", std::string("\0", 1), "caf\xE9"};
    for (int k = 0; k < 5; ++k) {
        ins.ParamByName("k").SetValue(TVariant(k));
        ins.ParamByName("s").SetValue(TVariant(texts[k]));
        ins.ExecSQL();
    }
    EXPECT_EQ(Scalar("SELECT group_concat(typeof(s) || ':' || hex(s) || ':' || length(CAST(s AS BLOB)), '|') FROM "
                     "(SELECT s FROM t ORDER BY k)"),
              "text:610062:3|text::0|text:616263:3|text:00:1|text:636166C3A9:5");
}

// Texts are read eight bytes at a time to tell whether they go as they stand: a byte of 0x80 or
// more (converted to UTF-8) or a NUL byte (sent with its length) anywhere, in a whole word or in
// the bytes after the last one, must still reach the database as it does alone.
TEST_F(SqliteQuery, EveryByteOfATextIsSeenWhereverItStands) {
    conn.ExecuteDirect("CREATE TABLE t (k INTEGER, s TEXT)");
    TSQLiteQuery ins(&conn);
    ins.SetSQLText("INSERT INTO t VALUES (:k, :s)");
    struct Mark {
        char byte;
        const char* hex; // as stored
    };
    const Mark marks[] = {{'\x00', "00"}, {'\x7F', "7F"}, {'\x80', "E282AC"}, {'\xFF', "C3BF"}, {'\x01', "01"}};
    std::string expected;
    int k = 0;
    for (const Mark& mark : marks) {
        for (size_t length = 1; length <= 17; ++length) {
            for (size_t at = 0; at < length; ++at) {
                std::string text(length, 'a');
                text[at] = mark.byte;
                ins.ParamByName("k").SetValue(TVariant(k++));
                ins.ParamByName("s").SetValue(TVariant(text));
                ins.ExecSQL();
                expected += (expected.empty() ? "" : "|");
                for (size_t i = 0; i < length; ++i)
                    expected += i == at ? mark.hex : "61";
            }
        }
    }
    EXPECT_EQ(Scalar("SELECT group_concat(hex(s), '|') FROM (SELECT s FROM t ORDER BY k)"), expected);
    EXPECT_EQ(Scalar("SELECT count(*) FROM t WHERE typeof(s) <> 'text'"), "0");
}

// How a value goes depends on the parameter's data type, which may change between two runs of the
// same prepared statement: texts as a BLOB for a binary type, bytes as a text for a text type,
// date-times as the date or the time alone; NULL or an unassigned value after a value sends NULL.
TEST_F(SqliteQuery, TheDataTypeDecidesHowEachRunSendsItsValue) {
    conn.ExecuteDirect("CREATE TABLE t (k INTEGER, v)");
    TSQLiteQuery ins(&conn);
    ins.SetSQLText("INSERT INTO t VALUES (:k, :v)");
    const TDateTime when = EncodeDateTime(2024, 2, 29, 13, 45, 30, 250);
    const TDateTime noon = EncodeDateTime(1999, 12, 31, 12, 0, 0, 0);
    struct Case {
        TFieldType type;
        TVariant value;
        const char* kind;   // typeof(v)
        std::string stored; // its bytes
    };
    const Case cases[] = {
        {ftUnknown, TVariant("caf\xE9"), "text", "caf\xC3\xA9"},
        {ftBlob, TVariant("caf\xE9"), "blob", "caf\xE9"},
        {ftOraBlob, TVariant("ab"), "blob", "ab"},
        {ftMemo, TVariant::FromBytes("caf\xE9"), "text", "caf\xC3\xA9"},
        {ftString, TVariant::FromBytes(std::string("a\0b", 3)), "text", std::string("a\0b", 3)},
        {ftUnknown, TVariant::FromBytes("ab"), "blob", "ab"},
        {ftBlob, TVariant::FromBytes("ab"), "blob", "ab"},
        {ftBlob, TVariant::Null(), "null", ""},
        {ftString, TVariant("x"), "text", "x"},
        {ftString, TVariant(), "null", ""},
        {ftDate, TVariant::FromDateTime(when), "text", "2024-02-29"},
        {ftTime, TVariant::FromDateTime(when), "text", "13:45:30.250"},
        {ftDateTime, TVariant::FromDateTime(when), "text", "2024-02-29 13:45:30.250"},
        {ftUnknown, TVariant::FromDateTime(noon), "text", "1999-12-31 12:00:00"},
        {ftTime, TVariant::FromDateTime(noon), "text", "12:00:00"},
        {ftDate, TVariant::FromDateTime(EncodeDate(1, 1, 1)), "text", "0001-01-01"},
        {ftDate, TVariant::FromDateTime(EncodeDate(9999, 12, 31)), "text", "9999-12-31"},
        {ftUnknown, TVariant(int64_t(-7)), "integer", "-7"},
        {ftUnknown, TVariant::Null(), "null", ""},
    };
    std::string expected;
    int k = 0;
    for (const Case& c : cases) {
        ins.ParamByName("k").SetValue(TVariant(k++));
        ins.ParamByName("v").SetDataType(c.type);
        ins.ParamByName("v").SetValue(c.value);
        ins.ExecSQL();
        expected += (expected.empty() ? "" : "|") + std::string(c.kind) + ":";
        for (unsigned char b : c.stored) {
            expected += "0123456789ABCDEF"[b >> 4];
            expected += "0123456789ABCDEF"[b & 15];
        }
    }
    EXPECT_EQ(ins.PrepareCount(), 1);
    EXPECT_EQ(Scalar("SELECT group_concat(typeof(v) || ':' || hex(v), '|') FROM (SELECT v FROM t ORDER BY k)"),
              expected);
}

// A prepared statement keeps its bound values from run to run, and a number or NULL equal to the
// one bound before is not bound again: the same bits of another kind, a value after a text, and a
// placeholder the database has cleared in between must still be sent.
TEST_F(SqliteQuery, ANumberEqualToTheOneBeforeIsStillSentAsItsKind) {
    conn.ExecuteDirect("CREATE TABLE t (k INTEGER, v)");
    TSQLiteQuery ins(&conn);
    ins.SetSQLText("INSERT INTO t VALUES (:k, :v)");
    TSQLiteQuery first(&conn); // the same text with only its first parameter
    first.SetSQLText("INSERT INTO t VALUES (:k, :w)");
    first.Params().Clear();
    first.Params();
    double one = 1.0;
    int64_t oneBits = 0;
    std::memcpy(&oneBits, &one, sizeof one);
    struct Case {
        TVariant value;
        const char* stored; // typeof(v) ':' quote(v)
        bool onlyFirst = false; // run with a parameter source that sends NULL for v
    };
    const Case cases[] = {
        {TVariant(5), "integer:5"},
        {TVariant(5), "integer:5"},
        {TVariant(true), "integer:1"},
        {TVariant(1), "integer:1"},
        {TVariant(1.0), "real:1.0"},
        {TVariant(1.0), "real:1.0"},
        {TVariant(oneBits), "integer:4607182418800017408"},
        {TVariant(0), "integer:0"},
        {TVariant(0.0), "real:0.0"},
        {TVariant(0), "integer:0"},
        {TVariant::Null(), "null:NULL"},
        {TVariant(), "null:NULL"},
        {TVariant(false), "integer:0"},
        {TVariant("5"), "text:'5'"},
        {TVariant(5), "integer:5"},
        {TVariant(5), "null:NULL", true},
        {TVariant(5), "integer:5"},
    };
    std::string expected;
    int k = 0;
    for (const Case& c : cases) {
        ins.ParamByName("k").SetValue(TVariant(k++));
        ins.ParamByName("v").SetValue(c.value);
        ins.SetParamSource(c.onlyFirst ? &first : nullptr);
        ins.ExecSQL();
        expected += (expected.empty() ? "" : "|") + std::string(c.stored);
    }
    EXPECT_EQ(ins.PrepareCount(), 1);
    EXPECT_EQ(Scalar("SELECT group_concat(typeof(v) || ':' || quote(v), '|') FROM (SELECT v FROM t ORDER BY rowid)"),
              expected);
}

TEST_F(SqliteQuery, ValuesThatDoNotFitTheColumnTypeKeepTheirKind) {
    conn.ExecuteDirect("CREATE TABLE t (i INTEGER, d DATE, bo BOOLEAN, s VARCHAR(5));"
                       "INSERT INTO t VALUES ('x1', 'soon', 'maybe', 12)");
    TSQLiteQuery q(&conn);
    q.SetSQLText("SELECT * FROM t");
    q.Open();
    EXPECT_EQ(q.Fields(0).Value(), TVariant("x1"));
    EXPECT_EQ(q.Fields(1).Value(), TVariant("soon"));
    EXPECT_EQ(q.Fields(2).Value(), TVariant("maybe"));
    EXPECT_EQ(q.Fields(3).Value(), TVariant("12")); // the column stores its text
}

TEST_F(SqliteQuery, NullDiffersFromEmptyText) {
    conn.ExecuteDirect("CREATE TABLE t (k INTEGER, s VARCHAR(10), b BLOB)");
    TSQLiteQuery ins(&conn);
    ins.SetSQLText("INSERT INTO t VALUES (:k, :s, :b)");
    auto row = [&](int k, const TVariant& s, const TVariant& b) {
        ins.ParamByName("k").SetValue(TVariant(k));
        ins.ParamByName("s").SetValue(s);
        ins.ParamByName("b").SetValue(b);
        ins.ExecSQL();
    };
    row(1, TVariant::Null(), TVariant::Null());
    row(2, TVariant(""), TVariant::FromBytes(""));
    row(3, TVariant(), TVariant());
    EXPECT_EQ(
        Scalar("SELECT group_concat(typeof(s) || '/' || typeof(b), ',') FROM (SELECT * FROM t ORDER BY k)"),
        "null/null,text/blob,null/null");

    TSQLiteQuery q(&conn);
    q.SetSQLText("SELECT s, b FROM t ORDER BY k");
    q.Open();
    EXPECT_TRUE(q.Fields(0).IsNull());
    EXPECT_TRUE(q.Fields(0).Value().IsNull());
    EXPECT_EQ(q.Fields(0).AsString(), "");
    q.Next();
    EXPECT_FALSE(q.Fields(0).IsNull());
    EXPECT_EQ(q.Fields(0).Value(), TVariant(""));
    EXPECT_FALSE(q.Fields(1).IsNull());
    EXPECT_EQ(q.Fields(1).Value(), TVariant::FromBytes(""));
    q.Next();
    EXPECT_TRUE(q.Fields(0).IsNull());
}

TEST_F(SqliteQuery, BlobsFromFilesAndFieldsToFiles) {
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += char(c);
    fwtest::WriteFile(dir + "in.bin", bytes);
    const std::string text = "Gr\xFC\xDF"
                             "e \x80\r\n";
    fwtest::WriteFile(dir + "in.txt", text);

    conn.ExecuteDirect("CREATE TABLE t (b BLOB, m CLOB, s VARCHAR(10), n INTEGER)");
    TSQLiteQuery ins(&conn);
    ins.SetSQLText("INSERT INTO t VALUES (:b, :m, :s, :n)");
    ins.ParamByName("b").LoadFromFile(dir + "in.bin", ftBlob);
    ins.ParamByName("m").LoadFromFile(dir + "in.txt", ftMemo);
    ins.ParamByName("s").SetValue(TVariant("abc"));
    ins.ParamByName("n").SetValue(TVariant(-5));
    ins.ExecSQL();
    EXPECT_EQ(Scalar("SELECT typeof(b) || typeof(m) || length(b) FROM t"), "blobtext256");

    TSQLiteQuery q(&conn);
    q.SetSQLText("SELECT * FROM t");
    q.Open();
    q.FieldByName("b").SaveToFile(dir + "out.bin");
    EXPECT_EQ(fwtest::ReadFile(dir + "out.bin"), bytes);
    q.FieldByName("m").SaveToFile(dir + "out.txt");
    EXPECT_EQ(fwtest::ReadFile(dir + "out.txt"), text);
    // A plain field writes its text, replacing what the file held.
    fwtest::WriteFile(dir + "out.s", "a much longer old content");
    q.FieldByName("s").SaveToFile(dir + "out.s");
    EXPECT_EQ(fwtest::ReadFile(dir + "out.s"), "abc");
    q.FieldByName("n").SaveToFile(dir + "out.n");
    EXPECT_EQ(fwtest::ReadFile(dir + "out.n"), "-5");
}

TEST_F(SqliteQuery, WalksRowsAndGoesBackToTheFirstAfterTheEnd) {
    conn.ExecuteDirect("CREATE TABLE t (k INTEGER, name VARCHAR(10));"
                       "INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three')");
    TSQLiteQuery q(&conn);
    q.SetSQLText("SELECT k, name AS \"Gr\xF6\xDF"
                 "e\" FROM t WHERE k >= :low ORDER BY k");
    q.ParamByName("low").SetValue(TVariant(1));
    q.Open();
    EXPECT_TRUE(q.Active());
    auto walk = [&] {
        std::string s;
        for (; !q.Eof(); q.Next())
            s += q.Fields(0).AsString() + "=" +
                 q.FieldByName("GR\xD6\xDF"
                               "E")
                     .AsString() +
                 ",";
        return s;
    };
    EXPECT_EQ(walk(), "1=one,2=two,3=three,");
    EXPECT_TRUE(q.Eof());
    q.Next(); // stays at the end
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(q.Fields(0).IsNull());
    for (int round = 0; round < 2; ++round) {
        q.First();
        EXPECT_FALSE(q.Eof());
        EXPECT_EQ(walk(), "1=one,2=two,3=three,");
    }
    q.First();
    q.First(); // on the first row already
    EXPECT_EQ(q.Fields(0).AsString(), "1");

    // The parameters in force at Open stay in force for the open dataset.
    q.ParamByName("low").SetValue(TVariant(3));
    q.Next();
    q.First();
    EXPECT_EQ(q.Fields(0).AsString(), "1");
    q.Close();
    q.Open();
    EXPECT_EQ(walk(), "3=three,");

    EXPECT_EQ(q.FindField("nothing"), nullptr);
    EXPECT_EQ(ErrorOf([&] { q.FieldByName("nothing"); }), "Field 'nothing' not found");
    EXPECT_EQ(ErrorOf([&] { q.Fields(2); }), "List index out of bounds (2)");
    q.Close();
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(ErrorOf([&] { q.Next(); }), "Cannot perform this operation on a closed dataset");
    EXPECT_EQ(ErrorOf([&] { q.First(); }), "Cannot perform this operation on a closed dataset");
}

TEST_F(SqliteQuery, AnEmptyResultIsAtItsEnd) {
    conn.ExecuteDirect("CREATE TABLE t (k INTEGER)");
    TSQLiteQuery q(&conn);
    q.SetSQLText("SELECT k FROM t");
    q.Open();
    EXPECT_TRUE(q.Eof());
    EXPECT_EQ(q.FieldCount(), 1);
    EXPECT_EQ(q.Fields(0).DataType(), ftInteger);
    q.First();
    EXPECT_TRUE(q.Eof());
    TSQLiteQuery empty(&conn);
    empty.SetSQLText("  -- nothing\n");
    EXPECT_EQ(ErrorOf([&] { empty.Open(); }), "No SQL statement");
    empty.ExecSQL(); // does nothing
    EXPECT_EQ(empty.RowsAffected(), 0);
}

TEST_F(SqliteQuery, TransactionsAndRowsAffected) {
    conn.ExecuteDirect("CREATE TABLE t (k INTEGER)");
    TSQLiteQuery q(&conn);
    EXPECT_FALSE(conn.InTransaction());
    conn.StartTransaction();
    EXPECT_TRUE(conn.InTransaction());
    EXPECT_EQ(ErrorOf([&] { conn.StartTransaction(); }), "cannot start a transaction within a transaction");
    q.SetSQLText("INSERT INTO t VALUES (1), (2), (3)");
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 3);
    conn.Rollback();
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM t"), "0");

    conn.StartTransaction();
    q.ExecSQL();
    conn.Commit();
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(ErrorOf([&] { conn.Commit(); }), "cannot commit - no transaction is active");
    EXPECT_EQ(ErrorOf([&] { conn.Rollback(); }), "cannot rollback - no transaction is active");

    q.SetSQLText("UPDATE t SET k = k + 10 WHERE k > 1");
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 2);
    // Statements that change no rows report none, not the count of an earlier statement.
    q.SetSQLText("CREATE TABLE u (k INTEGER)");
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 0);
    q.SetSQLText("SELECT * FROM t");
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 0);
    EXPECT_EQ(conn.ExecuteDirect("DELETE FROM t WHERE k = 1; DELETE FROM t"), 3);

    // Closing the connection rolls back what is open; the data survives a reconnect otherwise.
    q.SetSQLText("INSERT INTO t VALUES (:k)");
    q.ParamByName("k").SetValue(TVariant(5));
    q.ExecSQL();
    conn.StartTransaction();
    q.ParamByName("k").SetValue(TVariant(6));
    q.ExecSQL();
    conn.Close();
    EXPECT_FALSE(conn.Connected());
    EXPECT_FALSE(conn.InTransaction());
    EXPECT_EQ(ErrorOf([&] { conn.StartTransaction(); }), "Not connected to a database");
    EXPECT_EQ(ErrorOf([&] { q.ExecSQL(); }), "Not connected to a database");
    conn.Open(file, false);
    EXPECT_EQ(Scalar("SELECT group_concat(k) FROM t"), "5");
    q.ExecSQL(); // prepared again on the new handle
    EXPECT_EQ(Scalar("SELECT group_concat(k) FROM t"), "5,6");
}

TEST_F(SqliteQuery, OpeningAMissingFileWithoutCreateFails) {
    TSQLiteConnection other;
    EXPECT_EQ(ErrorOf([&] { other.Open(dir + "none.db", false); }),
              "Cannot open database \"" + dir + "none.db\": unable to open database file");
    EXPECT_FALSE(other.Connected());
}

TEST_F(SqliteQuery, RunsEveryStatementOfATextInOrder) {
    TSQLiteQuery q(&conn);
    q.SetSQLText("CREATE TABLE a (x INTEGER);\r\n"
                 "CREATE TRIGGER a_ins AFTER INSERT ON a BEGIN SELECT 1; SELECT 2; END;\r\n"
                 "INSERT INTO a VALUES (:v);\r\n"
                 "INSERT INTO a VALUES (:v + 1); -- done\r\n");
    ASSERT_EQ(q.ParamCount(), 1);
    q.ParamByName("v").SetValue(TVariant(10));
    q.Prepare(); // the table does not exist yet: only the first statement can be prepared
    EXPECT_EQ(q.PrepareCount(), 1);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 2);
    EXPECT_EQ(q.PrepareCount(), 4);
    EXPECT_EQ(Scalar("SELECT group_concat(x) FROM a"), "10,11");

    // Opening runs the statements before the last and shows the rows of the last.
    TSQLiteQuery o(&conn);
    o.SetSQLText("CREATE TEMP TABLE v (x VARCHAR(5)); INSERT INTO v VALUES ('a'), ('b'); SELECT x FROM v;");
    o.Open();
    EXPECT_EQ(o.Fields(0).AsString(), "a");
    o.Next();
    o.Next();
    EXPECT_TRUE(o.Eof());
    o.First();
    EXPECT_EQ(o.Fields(0).AsString(), "a");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM v"), "2"); // the INSERT ran once
}

TEST_F(SqliteQuery, AFailureNamesTheStatementThatFailed) {
    conn.ExecuteDirect("CREATE TABLE a (x INTEGER UNIQUE)");
    TSQLiteQuery q(&conn);
    // Preparing fails in the second statement: the first has run, the third has not.
    q.SetSQLText(
        "INSERT INTO a VALUES (1);\r\nINSERT INTO nope VALUES ('caf\xE9', :v);\r\nINSERT INTO a VALUES (3)");
    EXPECT_EQ(ErrorOf([&] { q.ExecSQL(); }),
              "no such table: nope (statement 2: INSERT INTO nope VALUES ('caf\xE9', :v);)");
    EXPECT_EQ(Scalar("SELECT group_concat(x) FROM a"), "1");

    // Running fails in the third.
    q.SetSQLText("INSERT INTO a VALUES (2); INSERT INTO a VALUES (3) ; INSERT INTO a VALUES (:x)");
    q.ParamByName("x").SetValue(TVariant(1));
    try {
        q.ExecSQL();
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "UNIQUE constraint failed: a.x (statement 3: INSERT INTO a VALUES (:x))");
        EXPECT_EQ(e.Code(), 19); // SQLITE_CONSTRAINT
    }
    EXPECT_EQ(Scalar("SELECT group_concat(x) FROM a"), "1,2,3");

    // A single statement gives the database's message alone.
    q.SetSQLText("INSERT INTO nope VALUES (1);");
    EXPECT_EQ(ErrorOf([&] { q.ExecSQL(); }), "no such table: nope");
    q.SetSQLText("INSERT INTO a VALUES (1)");
    EXPECT_EQ(ErrorOf([&] { q.ExecSQL(); }), "UNIQUE constraint failed: a.x");
    q.SetSQLText("SELEC 1; SELECT 2");
    EXPECT_EQ(ErrorOf([&] { q.ExecSQL(); }), "near \"SELEC\": syntax error (statement 1: SELEC 1;)");
    // The query stays usable.
    q.SetSQLText("INSERT INTO a VALUES (4)");
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
}

TEST_F(SqliteQuery, KeepsThePreparedStatementWhileTheTextStaysTheSame) {
    conn.ExecuteDirect("CREATE TABLE t (k INTEGER, s VARCHAR(10))");
    TSQLiteQuery q(&conn);
    const std::string sql = "INSERT INTO t (k, s) VALUES (:k, :s)";
    q.SetSQLText(sql);
    q.Prepare();
    EXPECT_EQ(q.PrepareCount(), 1);
    for (int k = 0; k < 100; ++k) {
        q.Params().ClearValues();
        q.ParamByName("k").SetValue(TVariant(k));
        q.ParamByName("s").SetValue(TVariant("r\xE9" + std::to_string(k)));
        q.ExecSQL();
        q.SetSQLText(sql); // the same text again
    }
    EXPECT_EQ(q.PrepareCount(), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) || '|' || SUM(k) || '|' || MAX(s) FROM t"), "100|4950|r\xE9"
                                                                                  "99");

    // A change made through the lines is seen; parameters of the same name keep their value.
    q.SQL().SetStrings(0, "INSERT INTO t (s, k) VALUES (:S, :k)");
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_EQ(q.Params().Items(0).Name(), "S");
    EXPECT_EQ(q.ParamByName("s").Value(), TVariant("r\xE9"
                                                   "99"));
    q.ParamByName("k").SetValue(TVariant(100));
    q.ExecSQL();
    q.ExecSQL();
    EXPECT_EQ(q.PrepareCount(), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM t WHERE k = 100"), "2");
    EXPECT_EQ(q.SQLText(), "INSERT INTO t (s, k) VALUES (:S, :k)\r\n");
}

TEST_F(SqliteQuery, ParameterCollection) {
    conn.ExecuteDirect("CREATE TABLE t (a, b)");
    TSQLiteQuery q(&conn);
    q.SetSQLText("INSERT INTO t VALUES (:\"Unit Price\", :\"unit price\" || :Other)");
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_EQ(q.FindParam("UNIT PRICE"), &q.Params().Items(0));
    EXPECT_EQ(q.FindParam("other")->Number(), 2);
    EXPECT_EQ(q.FindParam("Unit"), nullptr);
    EXPECT_EQ(ErrorOf([&] { q.ParamByName("x"); }), "Parameter 'x' not found");
    EXPECT_EQ(ErrorOf([&] { q.Params().Items(2); }), "List index out of bounds (2)");
    q.ParamByName("unit price").SetValue(TVariant("p"));
    q.ParamByName("other").SetValue(TVariant("q"));
    q.ExecSQL();
    q.Params().ClearValues();
    EXPECT_TRUE(q.ParamByName("other").Value().IsNull());
    q.ParamByName("unit price").SetValue(TVariant("r"));
    q.ExecSQL();
    // A changed text keeps a NULL set before as NULL.
    q.SetSQLText("INSERT INTO t VALUES (:Other, :\"Unit Price\")");
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_TRUE(q.ParamByName("other").Value().IsNull());
    EXPECT_EQ(q.ParamByName("unit price").Value(), TVariant("r"));
    q.ExecSQL();
    q.ParamByName("other").SetValue(TVariant("s"));
    q.Params().Clear(); // no parameters: every placeholder receives NULL
    EXPECT_EQ(q.ParamCount(), 0);
    q.ExecSQL();
    EXPECT_EQ(Scalar("SELECT group_concat(quote(a) || quote(b), ',') FROM t"), "'p''pq',"
                                                                               "'r'NULL,NULL'r',NULLNULL");
}
