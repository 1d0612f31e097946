#include "db/zSQLUtils.h"

#include "db/dbQueryTestSupport.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"

#include <gtest/gtest.h>

using namespace fw;
using namespace fwtest;

namespace {

// Table T with one column of every type, the query holding its INSERT statement.
struct RowSchema : QueryFixture {
    TVOREntity* table;
    RowSchema() {
        table = dict.AddTable("T", 2);
        for (const char* type : {"VARCHAR", "CLOB", "INTEGER", "DECIMAL", "FLOAT", "DATE", "TIME",
                                 "TIMESTAMP", "BLOB", "COUNTER", "ENUM", "BOOLEAN", "XMLTYPE"})
            AddColumn(table, std::string("C ") + type, type);
        AddColumn(table, "S", "VARCHAR");
        AddColumn(table, "D", "TIMESTAMP");
        AddColumn(table, "N", "INTEGER");
    }
    // The query's statement over the columns, every parameter NULL.
    void Prepare(std::initializer_list<const char*> columns) {
        TVORNamedObjectsList list;
        for (const char* name : columns)
            list.Add(table->Attributes.FindByName(name));
        std::string sql;
        query->BuildInsertSQL(table, list, sql);
        query->SetSQLText(sql);
        query->ClearParamValues();
    }
    std::string Literal(const char* column, const TVariant& value, bool quote = true,
                        const std::string& dateFormat = "YYYY-MM-DD",
                        const std::string& timeFormat = "HH:MM:SS") {
        Prepare({column});
        query->SetParamValueByName(column, value);
        return ParamToSQLLiteral(*query, table, 0, quote, dateFormat, timeFormat);
    }
};

const TDateTime kLeapDay = EncodeDateTime(2024, 2, 29, 13, 5, 9, 0);

} // namespace

TEST(SQLLiteral, ValuesByColumnType) {
    RowSchema s;
    struct Case {
        const char* column;
        TVariant value;
        const char* literal;
    };
    const Case cases[] = {
        // Texts: quoted, inner quotes doubled, quotes held as data kept, empty text and NULL text are data.
        {"C VARCHAR", "abc", "'abc'"},
        {"C VARCHAR", "it's", "'it''s'"},
        {"C VARCHAR", "'x'", "'''x'''"},
        {"C VARCHAR", "\"x\"", "'\"x\"'"},
        {"C VARCHAR", "", "''"},
        {"C VARCHAR", "NULL", "'NULL'"},
        {"C VARCHAR", ":N, :S)", "':N, :S)'"},
        {"C CLOB", "line1\r\nline2", "'line1\r\nline2'"},
        {"C VARCHAR", TVariant::Null(), "NULL"},
        {"C VARCHAR", TVariant(), "NULL"},
        {"C VARCHAR", 12, "'12'"},
        // Numbers: number literals as they are (decimal comma made "."), anything else quoted.
        {"C INTEGER", 42, "42"},
        {"C INTEGER", "-42", "-42"},
        {"C INTEGER", TVariant::Null(), "NULL"},
        {"C DECIMAL", "3,5", "3.5"},
        {"C DECIMAL", "-1.25e3", "-1.25e3"},
        {"C DECIMAL", ".5", ".5"},
        {"C DECIMAL", "12abc", "'12abc'"},
        {"C DECIMAL", "1; DELETE FROM T", "'1; DELETE FROM T'"},
        {"C DECIMAL", "1,000.5", "'1,000.5'"},
        {"C DECIMAL", "NULL", "'NULL'"},
        {"C DECIMAL", "", "''"},
        {"C DECIMAL", "1e", "'1e'"},
        {"C FLOAT", 3.5, "3.5"},
        {"C FLOAT", "3,5", "3.5"},
        {"C FLOAT", "NaN", "'NaN'"},
        {"C COUNTER", 7, "7"},
        // Booleans: numbers and TRUE/FALSE as they are.
        {"C BOOLEAN", true, "True"},
        {"C BOOLEAN", "1", "1"},
        {"C BOOLEAN", "yes", "'yes'"},
        {"C XMLTYPE", "<a x='1'/>", "'<a x=''1''/>'"},
        // Binary and set values are quoted.
        {"C BLOB", TVariant::FromBytes("a'b"), "'a''b'"},
        {"C ENUM", "red", "'red'"},
        // Dates and times in the formats; a date-time value or its text.
        {"C TIMESTAMP", TVariant::FromDateTime(kLeapDay), "'2024-02-29 13:05:09'"},
        {"C TIMESTAMP", "2024-02-29 13:05", "'2024-02-29 13:05:00'"},
        {"C TIMESTAMP", "2024-02-29", "'2024-02-29 00:00:00'"},
        {"C DATE", "2024-02-29 13:05:09.250", "'2024-02-29 13:05:09'"},
        {"C TIME", "7:05:09", "'1899-12-30 07:05:09'"},
        // Before 1899-12-30, whether a text or a date-time.
        {"C TIMESTAMP", "1899-12-29 12:00:00", "'1899-12-29 12:00:00'"},
        {"C TIMESTAMP", "1899-12-28 18:00:00", "'1899-12-28 18:00:00'"},
        {"C TIMESTAMP", "1800-06-15 12:00:00", "'1800-06-15 12:00:00'"},
        {"C TIMESTAMP", "0100-01-01 23:59:59.500", "'0100-01-01 23:59:59'"},
        {"C TIMESTAMP", TVariant::FromDateTime(EncodeDateTime(1850, 3, 1, 6, 30, 0, 0)),
         "'1850-03-01 06:30:00'"},
        {"C DATE", "", "NULL"},
        {"C DATE", TVariant::Null(), "NULL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " <" + c.value.AsString() + ">");
        EXPECT_EQ(s.Literal(c.column, c.value), c.literal);
    }
}

TEST(SQLLiteral, WithoutQuotes) {
    RowSchema s;
    EXPECT_EQ(s.Literal("C VARCHAR", "it's", false), "it's");
    EXPECT_EQ(s.Literal("C VARCHAR", "", false), "");
    EXPECT_EQ(s.Literal("C DECIMAL", "12abc", false), "12abc");
    EXPECT_EQ(s.Literal("C FLOAT", "3,5", false), "3.5");
    EXPECT_EQ(s.Literal("C TIMESTAMP", TVariant::FromDateTime(kLeapDay), false), "2024-02-29 13:05:09");
    EXPECT_EQ(s.Literal("C VARCHAR", TVariant::Null(), false), "NULL");
}

TEST(SQLLiteral, DateAndTimeFormats) {
    RowSchema s;
    const TVariant value = TVariant::FromDateTime(EncodeDateTime(2024, 2, 9, 13, 5, 9, 120));
    struct {
        const char* date;
        const char* time;
        const char* literal;
    } const cases[] = {
        {"DD.MM.YYYY", "HH:MM", "'09.02.2024 13:05'"},
        {"MM/DD/YY", "HH:MM PM", "'02/09/24 01:05 PM'"},
        {"DD-MMM-YYYY", "HH:MM:SS.000", "'09-Feb-2024 13:05:09.120'"},
        {"DD MMM YYYY", "HH:MM:SS PM", "'09 Feb 2024 01:05:09 PM'"},
        {"YYYY.MM.DD", "HH:MM:SS", "'2024.02.09 13:05:09'"},
        // a quote character that the format writes is doubled like any other
        {"YYYY\"'\"MM", "HH:MM", "'2024''02 13:05'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.Literal("C TIMESTAMP", value, true, c.date, c.time), c.literal)
            << c.date << " " << c.time;
    // Without a date format the value's own text is quoted.
    EXPECT_EQ(s.Literal("C TIMESTAMP", "29/02/2024", true, "", ""), "'29/02/2024'");
    EXPECT_EQ(s.Literal("C TIMESTAMP", "", true, "", ""), "NULL");
}

TEST(SQLLiteral, PostgresDatesAndTimesTakeOneFormat) {
    RowSchema s;
    const TVariant value = TVariant::FromDateTime(kLeapDay);
    s.dict.Settings.DBID = "postgresql8";
    EXPECT_EQ(s.Literal("C DATE", value), "'2024-02-29'");
    EXPECT_EQ(s.Literal("C TIME", value), "'13:05:09'");
    EXPECT_EQ(s.Literal("C TIMESTAMP", value), "'2024-02-29 13:05:09'");
    for (const char* other : {"oracle9", "PostgreSQL8", "postgres"}) {
        s.dict.Settings.DBID = other;
        EXPECT_EQ(s.Literal("C DATE", value), "'2024-02-29 13:05:09'") << other;
        EXPECT_EQ(s.Literal("C TIME", value), "'2024-02-29 13:05:09'") << other;
    }
}

TEST(SQLLiteral, ValuesThatAreNoDatesAreReported) {
    RowSchema s;
    for (const char* bad : {"not a date", "2024-02-30", "2024-02-29 25:00", "13:61", "2024-2-9"})
        EXPECT_EQ(ErrorOf([&] { s.Literal("C DATE", bad); }),
                  std::string("'") + bad + "' is not a valid date and time value for column \"C DATE\"");
    EXPECT_EQ(ErrorOf([&] { s.Literal("C DATE", true); }),
              "'True' is not a valid date and time value for column \"C DATE\"");
}

TEST(SQLLiteral, ColumnNotFoundOrNoTableIsQuoted) {
    RowSchema s;
    s.query->SetSQLText("INSERT INTO T (X) VALUES (:NOPE)");
    s.query->SetParamValueByName("NOPE", 5);
    EXPECT_EQ(ParamToSQLLiteral(*s.query, s.table, 0, true, "YYYY-MM-DD", "HH:MM:SS"), "'5'");
    EXPECT_EQ(ParamToSQLLiteral(*s.query, nullptr, 0, true, "YYYY-MM-DD", "HH:MM:SS"), "'5'");
    EXPECT_EQ(ParamToSQLLiteral(*s.query, nullptr, 0, false, "YYYY-MM-DD", "HH:MM:SS"), "5");
    // A parameter named like the column with quotes around it finds the column.
    s.query->SetSQLText("INSERT INTO T (X) VALUES (:\"_DX5B_N_DX5D_\")");
    s.query->SetParamValueByName("[[N]]", 5);
    EXPECT_EQ(ParamToSQLLiteral(*s.query, s.table, 0, true, "YYYY-MM-DD", "HH:MM:SS"), "5");
}

// Short texts are quoted on the stack, long ones piece by piece: both quote alike.
TEST(SQLLiteral, ShortAndLongTextsAreQuotedAlike) {
    RowSchema s;
    for (size_t size : {0, 1, 61, 62, 63, 64, 200}) {
        for (size_t quoteAt : {size_t(0), size / 2, size - 1, std::string::npos}) {
            std::string text(size, 'a');
            if (quoteAt < size) text[quoteAt] = '\'';
            std::string want = "'";
            for (char c : text)
                want += c == '\'' ? std::string("''") : std::string(1, c);
            want += "'";
            EXPECT_EQ(s.Literal("C VARCHAR", text), want) << size << " " << quoteAt;
        }
    }
    // A date format long enough to be written piece by piece, with and without the quote character.
    const std::string pad(150, 'x');
    const TVariant value = TVariant::FromDateTime(kLeapDay);
    EXPECT_EQ(s.Literal("C TIMESTAMP", value, true, "YYYY-MM-DD '" + pad + "'", "HH:MM"),
              "'2024-02-29 " + pad + " 13:05'");
    EXPECT_EQ(s.Literal("C TIMESTAMP", value, true, "YYYY\"'\"MM '" + pad + "'", "HH:MM"),
              "'2024''02 " + pad + " 13:05'");
}

TEST(SQLLiteral, TheDefinitionsQuoteCharacter) {
    RowSchema s;
    s.dict.Settings.Quote = "\"";
    EXPECT_EQ(s.Literal("C VARCHAR", "say \"hi\" it's"), "\"say \"\"hi\"\" it's\"");
}

// A NUL character inside a quoted literal ends the statement for the database that loads the
// file: Oracle gets it as CHR(0) between the quoted pieces; other databases get no such value.
TEST(SQLLiteral, TextsWithNulCharacters) {
    RowSchema s;
    s.dict.Settings.DBID = "oracle9";
    const std::string nul(1, '\0');
    const std::string longText(100, 'a');
    const struct {
        const char* column;
        std::string value;
        std::string literal;
    } cases[] = {
        {"C VARCHAR", "a" + nul + "b", "'a' || CHR(0) || 'b'"},
        {"C VARCHAR", nul, "CHR(0)"},
        {"C VARCHAR", nul + nul, "CHR(0) || CHR(0)"},
        {"C VARCHAR", nul + "it's" + nul, "CHR(0) || 'it''s' || CHR(0)"},
        {"C CLOB", longText + nul + "x", "'" + longText + "' || CHR(0) || 'x'"},
        {"C DECIMAL", "1" + nul, "'1' || CHR(0)"},
        {"C VARCHAR", "no nul", "'no nul'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.literal, s.Literal(c.column, c.value)) << c.literal;
    // unquoted, the value stays as it is
    EXPECT_EQ("a" + nul + "b", s.Literal("C VARCHAR", "a" + nul + "b", false));

    for (const char* dbid : {"msaccess2000", "dbisam4", ""}) {
        s.dict.Settings.DBID = dbid;
        EXPECT_EQ(Format(NulRefusedMessage, {std::string("C VARCHAR")}),
                  ErrorOf([&] { s.Literal("C VARCHAR", "a" + nul + "b"); }))
            << dbid;
        EXPECT_EQ("'ab'", s.Literal("C VARCHAR", "ab")) << dbid;
    }
}

TEST(ExpandQueryParams, InsertStatementsOfASQLFile) {
    RowSchema s;
    s.Prepare({"S", "D", "N"});
    s.query->SetParamValueByName("S", "O'Brien");
    s.query->SetParamValueByName("D", TVariant::FromDateTime(kLeapDay));
    EXPECT_EQ(ExpandQueryParams(*s.query, s.table, "YYYY-MM-DD", "HH:MM:SS"),
              "INSERT INTO [T] ([S],[D],[N]) VALUES ('O''Brien','2024-02-29 13:05:09',NULL)");
    s.Prepare({"C VARCHAR", "C DECIMAL", "C FLOAT", "C BOOLEAN", "C BLOB"});
    s.query->SetParamValueByName("C VARCHAR", "'quoted'");
    s.query->SetParamValueByName("C DECIMAL", "3,5");
    s.query->SetParamValueByName("C FLOAT", "oops");
    s.query->SetParamValueByName("C BOOLEAN", false);
    s.query->SetParamValueByName("C BLOB", "");
    EXPECT_EQ(ExpandQueryParams(*s.query, s.table, "YYYY-MM-DD", "HH:MM:SS"),
              "INSERT INTO [T] ([C VARCHAR],[C DECIMAL],[C FLOAT],[C BOOLEAN],[C BLOB]) VALUES "
              "('''quoted''',3.5,'oops',False,'')");
}

TEST(ExpandQueryParams, ValuesPutInAreNeverReplacedAgain) {
    RowSchema s;
    AddColumn(s.table, "A", "VARCHAR");
    AddColumn(s.table, "AB", "VARCHAR");
    AddColumn(s.table, "B", "VARCHAR");
    s.Prepare({"A", "AB", "B"});
    s.query->SetParamValueByName("A", ":B :AB, :B) :B");
    s.query->SetParamValueByName("AB", ":A");
    s.query->SetParamValueByName("B", "x");
    EXPECT_EQ(ExpandQueryParams(*s.query, s.table, "YYYY-MM-DD", "HH:MM:SS"),
              "INSERT INTO [T] ([A],[AB],[B]) VALUES (':B :AB, :B) :B',':A','x')");
}

TEST(ExpandQueryParams, ParametersWhereverTheDatabaseFindsThem) {
    RowSchema s;
    struct {
        const char* sql;
        const char* expanded;
    } const cases[] = {
        // The last thing in the text, with no "," or ")" after it.
        {"DELETE FROM T WHERE N = :N", "DELETE FROM T WHERE N = 7"},
        {"  UPDATE T SET S = :S WHERE N = :n\r\n", "UPDATE T SET S = 'v' WHERE N = 7"},
        {"UPDATE T SET S = ':N' /* :N */ WHERE \"x:N\" = [:N] AND N = :N -- :N",
         "UPDATE T SET S = ':N' /* :N */ WHERE \"x:N\" = [:N] AND N = 7 -- :N"},
        {"SELECT :\"S\"||:S, CAST(:N AS INT)::TEXT, :NN, :", "SELECT 'v'||'v', CAST(7 AS INT):TEXT, NULL, :"},
        {"SELECT :N;SELECT :N", "SELECT 7;SELECT 7"},
    };
    for (const auto& c : cases) {
        s.query->SetSQLText(c.sql);
        if (TSQLiteParam* param = s.query->FindParam("S")) s.query->SetParamValue(param, "v");
        if (TSQLiteParam* param = s.query->FindParam("N")) s.query->SetParamValue(param, 7);
        EXPECT_EQ(ExpandQueryParams(*s.query, s.table, "YYYY-MM-DD", "HH:MM:SS"), c.expanded) << c.sql;
    }
}

TEST(ExpandQueryParams, DefaultFormatsFromTheDefinition) {
    RowSchema s;
    s.Prepare({"D"});
    s.query->SetParamValueByName("D", TVariant::FromDateTime(kLeapDay));
    EXPECT_EQ(ExpandQueryParams(*s.query, s.table, "", ""),
              "INSERT INTO [T] ([D]) VALUES ('2024-02-29 13:05:09')");
    s.dict.Settings.DBDateFormat = "DD.MM.YYYY";
    s.dict.Settings.DBTimeFormat = "HH:MM";
    EXPECT_EQ(ExpandQueryParams(*s.query, s.table, "", ""),
              "INSERT INTO [T] ([D]) VALUES ('29.02.2024 13:05')");
    EXPECT_EQ(ExpandQueryParams(*s.query, s.table, "YYYY-MM-DD", ""),
              "INSERT INTO [T] ([D]) VALUES ('2024-02-29 13:05')");
}

TEST(ExpandQueryParams, AValueThatCannotBeWrittenIsReported) {
    RowSchema s;
    s.Prepare({"S", "D"});
    s.query->SetParamValueByName("S", "fine");
    s.query->SetParamValueByName("D", "yesterday");
    EXPECT_EQ(ErrorOf([&] { ExpandQueryParams(*s.query, s.table, "YYYY-MM-DD", "HH:MM:SS"); }),
              "'yesterday' is not a valid date and time value for column \"D\"");
}

TEST(SQLText, InsertTargetTable) {
    struct {
        const char* sql;
        const char* table;
    } const cases[] = {
        {"INSERT INTO T1 SELECT * FROM T2", "T1"},
        {"INSERT INTO  T1 (A) VALUES (1)", "T1"},
        {"insert into [My T](A) values (1)", "[My T]"},
        {"INSERT INTO S.T", "S.T"},
        {"SELECT 1", ""},
        {"INSERT INTO", ""},
        // A delimited name is one token: a bracket or SELECT inside it ends nothing.
        {"INSERT INTO \"T (1)\" (A) VALUES (1)", "\"T (1)\""},
        {"INSERT INTO [T (1)](A) VALUES (1)", "[T (1)]"},
        {"INSERT INTO `T (1)` (A) VALUES (1)", "`T (1)`"},
        {"INSERT INTO \"S\".\"T (1)\" (A) VALUES (1)", "\"S\".\"T (1)\""},
        {"INSERT INTO \"a\"\"(b\" (A) VALUES (1)", "\"a\"\"(b\""},
        {"INSERT INTO \"x select\" SELECT * FROM Y", "\"x select\""},
        {"INSERT INTO \"open (", "\"open ("},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetInsertTargetTable(c.sql), c.table) << c.sql;
}

TEST(SQLText, StripTrailingTerminator) {
    struct {
        const char* text;
        const char* terminator;
        const char* stripped;
    } const cases[] = {
        {"CREATE TABLE A (X INT);\r\n  ", ";", "CREATE TABLE A (X INT)"},
        {"A;;", ";", "A;"},
        {"BEGIN\r\n  X;\r\nEND;\r\n/\r\n", "#13#10/", "BEGIN\r\n  X;\r\nEND;\r\n"},
        {"BEGIN END;", "#13#10/", "BEGIN END;"},
        {"SELECT 1\r\ngo", "GO", "SELECT 1\r\n"},
        {"  X  ", "", "X"},
        {"", ";", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripTrailingTerminator(c.text, c.terminator), c.stripped) << c.text;
}

TEST(SQLText, CommentLinesAndBoxes) {
    EXPECT_EQ(CommentLine("", "/*", "*/"), "");
    EXPECT_EQ(CommentLine(" \t", "/*", "*/"), "");
    EXPECT_EQ(CommentLine("Tables", "/*", "*/"), "\r\n/* Tables */");
    EXPECT_EQ(BoxedComment("  ", "/*", "*/"), "");
    const std::string rule = "/* " + std::string(70, '-') + " */";
    const std::string longLine(75, 'x');
    EXPECT_EQ(BoxedComment("First\r\n" + longLine, "/*", "*/"), "\r\n" + rule + "\r\n/* First" +
                                                                    std::string(65, ' ') + " */\r\n/* " +
                                                                    longLine + " */\r\n" + rule);
}
