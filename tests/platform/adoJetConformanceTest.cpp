// Statements of Jet SQL answer in the emulated Access database as Jet answers them: its operators,
// Yes/No values, dates, number and text columns, case, currencies, and the functions users' queries
// hold. Each table lists statements with Jet's answer (or its error); a few rows fill the table
// first.
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace fw;

namespace {

// Four rows: the first two with values in every column, the others mostly empty.
const char* const kSchema =
    "CREATE TABLE [J] ([ID] COUNTER CONSTRAINT [PK_J] PRIMARY KEY, [N] LONG, [YN] YESNO, [DT] DATETIME, "
    "[CUR] CURRENCY, [TX] TEXT(20), [DB] DOUBLE);"
    "INSERT INTO [J] ([N], [YN], [DT], [CUR], [TX], [DB]) VALUES (7, True, #2024-01-07#, 0.1, 'abc', 0.1);"
    "INSERT INTO [J] ([N], [YN], [DT], [CUR], [TX], [DB]) VALUES (-7, False, #1850-06-15 12:00#, 0.2, 'Xyz', 0.2);"
    "INSERT INTO [J] ([TX]) VALUES ('ABC');"
    "INSERT INTO [J] ([TX]) VALUES (NULL)";

// Each test gets a database file of its own, so updates, added tables and rolled-back transactions
// in one test do not reach another. The rows of kSchema name no ID, so the counter numbers them 1
// to 4 in the order of the INSERTs, and the tests pick rows by those numbers; a new row has to go
// at the end.
class JetConformance : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = fwtest::MakeTempDir("jet") + "db.mdb";
        TADOXCatalog catalog;
        // The catalog makes the file before the connection below opens it. The two connection
        // strings differ in the last argument alone: true here, false for opening the file that
        // now exists.
        catalog.Create(AccessEmuConnectionString(path_, "2003", "", true));
        connection_.SetConnectionString(AccessEmuConnectionString(path_, "2003", "", false));
        connection_.Open();
        // The script needs an open connection. Row 3 holds 'ABC' against the 'abc' of row 1 so
        // that case can be tested, and row 2 holds a date before 1900 with a time of day.
        RunAccessScript(connection_, kSchema);
    }

    // The one value a query answers ("NULL" for Null; rows joined by "/"), or its error.
    std::string Answer(const std::string& sql) {
        try {
            // The query is made inside the try, so an error from setting the text, opening or
            // reading a field becomes the answer alike.
            TADOQuery q(&connection_);
            q.SetSQLText(sql);
            std::string out;
            // A query without rows never enters the loop and answers "", which the last row of the
            // Currency test relies on.
            for (q.Open(); !q.Eof(); q.Next()) {
                if (!out.empty()) out += "/";
                // The fields of a row are joined by "|", so two rows of two fields read "1|2/3|4".
                // An empty text leaves nothing between its marks: MID('abc', 5, 1) as the last
                // field gives the trailing "|" of "bcd|def|".
                for (int i = 0; i < q.FieldCount(); ++i)
                    out += (i ? "|" : "") + (q.Fields(i).IsNull() ? std::string("NULL") : q.Fields(i).AsString());
            }
            return out;
        } catch (const EDatabaseError& e) {
            // The message replaces rows already collected. Any exception of another type passes
            // through and fails the test.
            return e.what();
        }
    }

    // The error of a statement, or "" when it runs.
    std::string Refusal(const std::string& sql) {
        try {
            // Runs on the same connection as Answer, so a query sees what the statement before it
            // wrote, and BEGIN TRANSACTION stays in force for the calls that follow.
            connection_.Execute(sql);
            return "";
        } catch (const EDatabaseError& e) {
            return e.what();
        }
    }

    // The pointers are borrowed. Literals live long enough; a message built at run time has to be
    // held in a string that outlives the case.
    struct Case {
        const char* sql;
        const char* answer;
    };

    void ExpectAnswers(const std::vector<Case>& cases) {
        // EXPECT rather than ASSERT lets the rest of the table run after a wrong answer, and the
        // statement is printed to tell which row failed. Answer gives a std::string, so the
        // characters are compared and not the pointers.
        for (const Case& c : cases)
            EXPECT_EQ(Answer(c.sql), c.answer) << c.sql;
    }

    std::string path_;
    // Shared by Answer and Refusal; SetUp opens it and no test closes it.
    TADOConnection connection_;
};

// Expected wherever a text cannot be read as the type needed, and also where a text is compared
// with a number or a date, even if it spells one: '5' = 5 answers this too.
const char* const kMismatch = "Data type mismatch in criteria expression.";
// The message names the column at fault, so there is one constant for TX and one for N.
const char* const kNotAggregatedTX = "You tried to execute a query that does not include the specified "
                                     "expression 'TX' as part of an aggregate function.";
const char* const kNotAggregatedN = "You tried to execute a query that does not include the specified "
                                    "expression 'N' as part of an aggregate function.";
// One text serves the unique constraint, the index created later and the index of the former file.
const char* const kDuplicate =
    "The changes you requested to the table were not successful because they would create duplicate values in the "
    "index, primary key, or relationship. Change the data in the field or fields that contain duplicate data, remove "
    "the index, or redefine the index to permit duplicate entries and try again.";

// "\" rounds its operands and then cuts the quotient toward zero: 7.5\2 becomes 8\2 = 4, and -7\2
// is -3. MOD keeps the sign of the left operand, so -7 MOD 2 is -1. "^" binds tighter than the
// minus sign, hence -2^2 = -4. Null passes through the operators, while an empty text is no number
// and is refused.
TEST_F(JetConformance, Arithmetic) {
    // INT goes down to the next whole number (-2.5 gives -3) and FIX cuts toward zero (-2).
    // CINT(-32768.5) rounds to the even -32768 and so still fits, where 32768 overflows. CCUR
    // rounds at the fourth decimal by the same rule: 1.00005 gives 1 and 1.00015 gives 1.0002. VAL
    // reads the number a text starts with and skips blanks, so ' 1 2 3' is 123 and 'abc' is 0. A
    // "\\" in these literals is a single backslash in the SQL.
    ExpectAnswers({
        {"SELECT 7/2", "3.5"},
        {"SELECT [N]/2 FROM [J] WHERE [ID] = 1", "3.5"},
        {"SELECT 1/0", "Division by zero"},
        {"SELECT [N]/0 FROM [J] WHERE [ID] = 1", "Division by zero"},
        {"SELECT 7\\2", "3"},
        {"SELECT -7\\2", "-3"},
        {"SELECT 7.5\\2", "4"}, // the operands are rounded first, a half to the even number
        {"SELECT 5\\0", "Division by zero"},
        {"SELECT 7 MOD 2", "1"},
        {"SELECT [N] MOD 2 FROM [J] WHERE [ID] = 2", "-1"},
        {"SELECT 7 MOD 0", "Division by zero"},
        {"SELECT 2^10", "1024"},
        {"SELECT -2^2", "-4"},
        {"SELECT 2 + 3 * 4", "14"},
        {"SELECT 10 - 2 - 3", "5"},
        {"SELECT '3' * 2", "6"},
        {"SELECT 'abc' * 2", kMismatch},
        {"SELECT NULL + 1", "NULL"},
        {"SELECT [N] * 1 FROM [J] WHERE [ID] = 3", "NULL"},
        {"SELECT '' + 1", kMismatch},
        {"SELECT 1E300 * 1E300", "Overflow"},
        {"SELECT 2^1024", "Overflow"},
        {"SELECT 12345678901234567890 \\ 1", "Overflow"},
        {"SELECT INT(-2.5), FIX(-2.5), INT('3.7'), ABS(-1.5), SGN(-7), SGN(0), SQR(16), INT(NULL)",
         "-3|-2|3|1.5|-1|0|4|NULL"},
        {"SELECT INT([CUR] * 10), ABS(0 - [CUR]) FROM [J] WHERE [ID] = 2", "2|0.2"},
        {"SELECT SQR(-1)", "Invalid procedure call or argument"},
        // Conversions round a half to the even number, refuse Null and overflow beyond their type.
        {"SELECT CINT(2.5), CINT(3.5), CINT(-2.5), CLNG(1.5), CINT('12'), CBYTE(255), CINT(-32768.5)",
         "2|4|-2|2|12|255|-32768"},
        {"SELECT CINT(32768)", "Overflow"},
        {"SELECT CLNG(2147483648)", "Overflow"},
        {"SELECT CBYTE(-1)", "Overflow"},
        {"SELECT CINT(NULL)", "Invalid use of Null"},
        {"SELECT CLNG('abc')", kMismatch},
        {"SELECT CDBL('1.5') * 2, CCUR(1.23456), CCUR(1.00005), CCUR(1.00015), CCUR('0.1') + CCUR(0.2)",
         "3|1.2346|1|1.0002|0.3"},
        {"SELECT CCUR(1E20)", "Overflow"},
        {"SELECT CSTR(1.5) & CSTR(12), CBOOL(5), CBOOL(0), CBOOL('True')", "1.512|-1|0|-1"},
        {"SELECT VAL('12abc'), VAL(' 1 2 3'), VAL('abc'), VAL('-1.5e2x'), VAL(''), VAL('&H10')",
         "12|123|0|-150|0|16"},
        {"SELECT VAL(NULL)", "Invalid use of Null"},
        // "\\", MOD and the logical operators take long integers.
        {"SELECT 2147483648 \\ 1", "Overflow"},
        {"SELECT 3000000000 MOD 7", "Overflow"},
        {"SELECT 4294967295 OR 0", "Overflow"},
    });
}

// True is the number -1, with all bits set, so the logical operators work on bits: 5 AND 3 is 101
// and 011 in binary, which gives 1. Arithmetic on a truth follows from the same value: (1 = 1) + 1
// is 0 and 2 * (1 < 2) is -2.
TEST_F(JetConformance, Booleans) {
    // Rows 3 and 4 were inserted without [YN] and still count as False, so [YN] = False finds 3
    // rows. Null decides nothing unless the other operand does: NULL AND False is 0, NULL OR True
    // is -1. In the EQV row, [N] > 0 is Null for rows 3 and 4, which drops them and leaves "1/2".
    ExpectAnswers({
        {"SELECT [ID] FROM [J] WHERE [YN] = True", "1"},
        {"SELECT [ID] FROM [J] WHERE [YN] = -1", "1"},
        {"SELECT COUNT(*) FROM [J] WHERE [YN] = False", "3"},
        {"SELECT COUNT(*) FROM [J] WHERE [YN] = 0", "3"},
        {"SELECT [ID] FROM [J] WHERE [YN]", "1"},
        {"SELECT COUNT(*) FROM [J] WHERE NOT [YN]", "3"},
        {"SELECT [ID] FROM [J] WHERE [YN] = True AND [N] > 0", "1"},
        {"SELECT True", "-1"},
        {"SELECT False", "0"},
        {"SELECT 1 = 1", "-1"},
        {"SELECT 1 > 2", "0"},
        {"SELECT NOT (1 = 2)", "-1"},
        {"SELECT True AND False", "0"},
        {"SELECT True OR False", "-1"},
        {"SELECT 5 AND 3", "1"},
        {"SELECT True XOR True", "0"},
        {"SELECT False IMP False", "-1"},
        {"SELECT NULL AND False", "0"},
        {"SELECT NULL OR True", "-1"},
        {"SELECT NULL = NULL", "NULL"},
        {"SELECT [YN] + 1 FROM [J] WHERE [ID] = 1", "0"},
        {"SELECT [ID] FROM [J] WHERE ([YN] = True OR [N] < 0) AND [ID] < 3 ORDER BY [ID]", "1/2"},
        {"SELECT [ID] FROM [J] WHERE [YN] XOR True ORDER BY [ID]", "2/3/4"},
        {"SELECT [ID] FROM [J] WHERE [YN] EQV ([N] > 0) ORDER BY [ID]", "1/2"},
        {"SELECT EXISTS (SELECT * FROM [J] WHERE [YN])", "-1"},
        {"SELECT (1 = 1) + 1, -(1 = 1), 2 * (1 < 2)", "0|1|-2"},
        // A text as a condition is the truth it spells, or a type mismatch.
        {"SELECT COUNT(*) FROM [J] WHERE 'True'", "4"},
        {"SELECT IIF('True', 1, 2), IIF('-1', 1, 2)", "1|1"},
        {"SELECT COUNT(*) FROM [J] WHERE [TX]", kMismatch},
    });
}

// A date counts days from 1899-12-30, with the time of day as the fraction: 2024-01-07 is 45298,
// its noon 45298.5 and 1900-01-01 is 2. Dates before day 0 are negative, which is why [DT] < 0
// finds the row of 1850. The steps after the table change rows 3 and 4 and add a fifth, so they
// have to follow it.
TEST_F(JetConformance, Dates) {
    // DATEDIFF counts the boundaries crossed, not the time elapsed: 10:59 to 11:01 is one hour, 31
    // December to 1 January one year. DATEADD by months stops at the end of a shorter month, so 31
    // January gives 29 February. DATESERIAL carries over instead: month 13 is the next January,
    // day 0 the last day of the month before. Weeks start on Sunday unless told otherwise, so
    // Sunday 2024-01-07 is weekday 1, or 7 when Monday comes first. A date with no time becomes a
    // text of 10 characters.
    ExpectAnswers({
        {"SELECT [DT] + 1 FROM [J] WHERE [ID] = 1", "2024-01-08 00:00:00"},
        {"SELECT [DT] - 1 FROM [J] WHERE [ID] = 1", "2024-01-06 00:00:00"},
        {"SELECT 1 + [DT] FROM [J] WHERE [ID] = 1", "2024-01-08 00:00:00"},
        {"SELECT [DT] - #2024-01-01# FROM [J] WHERE [ID] = 1", "6"},
        {"SELECT [DT] + 0.5 FROM [J] WHERE [ID] = 1", "2024-01-07 12:00:00"},
        {"SELECT [ID] FROM [J] WHERE [DT] = #1/7/2024#", "1"},
        {"SELECT [ID] FROM [J] WHERE [DT] > #2000-01-01#", "1"},
        {"SELECT YEAR([DT]), MONTH([DT]), DAY([DT]) FROM [J] WHERE [ID] = 1", "2024|1|7"},
        {"SELECT HOUR(#2024-01-07 13:14:15#), MINUTE(#2024-01-07 13:14:15#), SECOND(#2024-01-07 13:14:15#)",
         "13|14|15"},
        {"SELECT YEAR(NULL)", "NULL"},
        {"SELECT YEAR('soon')", kMismatch},
        {"SELECT DATEADD('m', 1, #2024-01-31#)", "2024-02-29 00:00:00"},
        {"SELECT DATEADD('yyyy', -1, [DT]) FROM [J] WHERE [ID] = 1", "2023-01-07 00:00:00"},
        {"SELECT DATEADD('d', 10, [DT]) FROM [J] WHERE [ID] = 1", "2024-01-17 00:00:00"},
        {"SELECT DATEADD('h', 36, #2024-01-07#)", "2024-01-08 12:00:00"},
        {"SELECT DATEADD('x', 1, #2024-01-07#)", "Invalid procedure call or argument"},
        {"SELECT DATEDIFF('d', #2024-01-01#, #2024-03-01#)", "60"},
        {"SELECT DATEDIFF('yyyy', #2023-12-31#, #2024-01-01#)", "1"},
        {"SELECT DATEDIFF('m', #2024-01-31#, #2024-02-01#)", "1"},
        {"SELECT DATEDIFF('ww', #2024-01-06#, #2024-01-07#)", "1"}, // a Saturday and the Sunday after
        {"SELECT DATEDIFF('h', #2024-01-07 10:59#, #2024-01-07 11:01#)", "1"},
        // Before 1900 as after it.
        {"SELECT [DT] + 1 FROM [J] WHERE [ID] = 2", "1850-06-16 12:00:00"},
        {"SELECT YEAR([DT]) FROM [J] WHERE [ID] = 2", "1850"},
        {"SELECT DATEDIFF('d', #1899-12-29#, #1900-01-02#)", "4"},
        {"SELECT #1899-12-29 06:00# + 1", "1899-12-30 06:00:00"},
        {"SELECT CDATE('1/7/2024') + 1, CDATE(45298)", "2024-01-08 00:00:00|2024-01-07 00:00:00"},
        {"SELECT CDATE('soon')", kMismatch},
        {"SELECT DATESERIAL(2024, 13, 1), DATESERIAL(2024, 3, 0), DATESERIAL(24, 1, 1), "
         "DATESERIAL(2024, 1, -1)",
         "2025-01-01 00:00:00|2024-02-29 00:00:00|2024-01-01 00:00:00|2023-12-30 00:00:00"},
        {"SELECT DATEVALUE('1/7/2024 10:30'), TIMEVALUE('2024-01-07 10:30')",
         "2024-01-07 00:00:00|1899-12-30 10:30:00"},
        {"SELECT WEEKDAY(#2024-01-07#), WEEKDAY(#2024-01-07#, 2), WEEKDAY(NULL)", "1|7|NULL"},
        {"SELECT DATEPART('yyyy', #2024-05-07#), DATEPART('q', #2024-05-07#), DATEPART('y', #2024-02-01#), "
         "DATEPART('w', #2024-01-07#), DATEPART('ww', #2024-01-07#), DATEPART('ww', #2024-01-06#), "
         "DATEPART('n', #2024-01-07 13:14#)",
         "2024|2|32|1|2|1|14"},
        {"SELECT DATE() <= NOW(), TIME() < #1899-12-31#, DATE() > #2000-01-01#", "-1|-1|-1"},
        {"SELECT [ID] FROM [J] WHERE [DT] < DATE() ORDER BY [ID]", "1/2"},
        // A date given to a text function is the text "&" makes of it; dates add up as the days they count.
        {"SELECT LEN([DT]), UCASE(#2024-01-07#), MID([DT], 6), TRIM([DT]) FROM [J] WHERE [ID] = 1",
         "10|2024-01-07|01-07|2024-01-07"},
        {"SELECT SUM([DT]), AVG([DT]) FROM [J] WHERE [ID] = 1", "45298|45298"},
        // A number compares with a date as the date it counts; a text does not compare with a date.
        {"SELECT [ID] FROM [J] WHERE [DT] > 45000", "1"},
        {"SELECT [ID] FROM [J] WHERE [DT] < 0", "2"},
        {"SELECT [ID] FROM [J] WHERE 45298 = [DT]", "1"},
        {"SELECT [ID] FROM [J] WHERE [DT] BETWEEN 45000 AND 46000", "1"},
        {"SELECT [ID] FROM [J] WHERE [DT] IN (45298)", "1"},
        {"SELECT [ID] FROM [J] WHERE [N] < [DT] ORDER BY [ID]", "1"},
        {"SELECT COUNT(*) FROM [J] WHERE [DT] = '2024-01-07'", kMismatch},
        {"SELECT #2024-01-07# = '2024-01-07'", kMismatch},
    });
    // A date column keeps a date however it is written, or refuses the value.
    for (const char* value : {"'2024-01-07'", "'1/7/2024'", "#2024-01-07#", "'2024-01-07 00:00'", "45298"}) {
        // Row 3 starts without a date. ASSERT stops here because the query below means nothing if
        // the update was refused.
        ASSERT_EQ(Refusal(std::string("UPDATE [J] SET [DT] = ") + value + " WHERE [ID] = 3"), "") << value;
        // Row 1 has this same date, so the condition on [ID] is needed to test the updated row.
        EXPECT_EQ(Answer("SELECT [ID] FROM [J] WHERE [DT] = #2024-01-07# AND [ID] = 3"), "3") << value;
    }
    EXPECT_EQ(Refusal("UPDATE [J] SET [DT] = 'soon' WHERE [ID] = 3"), kMismatch);
    // An empty text is not taken as Null here; it is refused like a text that spells no date.
    EXPECT_EQ(Refusal("UPDATE [J] SET [DT] = '' WHERE [ID] = 3"), kMismatch);
    // A day that does not exist is refused rather than carried into March, unlike the parts given
    // to DATESERIAL.
    EXPECT_EQ(Refusal("UPDATE [J] SET [DT] = '2024-02-30' WHERE [ID] = 3"), kMismatch);
    // A date goes into a number column as the days it counts, into a text column as the text "&" makes.
    ASSERT_EQ(Refusal("UPDATE [J] SET [N] = #2024-01-07#, [DB] = #2024-01-07 12:00#, [CUR] = #1900-01-01#, "
                      "[TX] = #2024-01-07# WHERE [ID] = 4"),
              "");
    // This row gets ID 5, which is why the query below reads from ID 4 on. Its text keeps the time
    // because 10:00 is not midnight, while the text in row 4 is the bare date.
    ASSERT_EQ(Refusal("INSERT INTO [J] ([N], [TX]) VALUES (#1900-01-01#, #2024-01-07 10:00#)"), "");
    EXPECT_EQ(Answer("SELECT [N], [DB], [CUR], [TX] FROM [J] WHERE [ID] >= 4 ORDER BY [ID]"),
              "45298|45298.5|2|2024-01-07/2|NULL|NULL|2024-01-07 10:00:00");
    // One row of values.
    EXPECT_EQ(Refusal("INSERT INTO [J] ([N]) VALUES (1), (2)"),
              "Missing semicolon (;) at end of SQL statement.");
}

// Covers one column of each number type and a counter. A text that spells a whole number is
// converted and stored; one that merely starts with a number is refused.
TEST_F(JetConformance, NumberColumnsRefuseTexts) {
    RunAccessScript(connection_, "CREATE TABLE [K] ([B] BYTE, [S] SHORT, [L] LONG, [F] SINGLE, [D] DOUBLE, "
                                 "[C] CURRENCY, [E] DECIMAL(10,2), [A] COUNTER)");
    // Each column is filled by an INSERT of its own, so the eight accepted texts make eight rows
    // with 12 in one column each. The counter comes last and takes the value given to it.
    for (const char* column : {"B", "S", "L", "F", "D", "C", "E", "A"}) {
        // '12abc' is the telling case: VAL would read 12 from it, but storing it must not.
        for (const char* text : {"'abc'", "''", "'12abc'"})
            EXPECT_EQ(Refusal(std::string("INSERT INTO [K] ([") + column + "]) VALUES (" + text + ")"), kMismatch)
                << column << " " << text;
        // Runs after the refused texts of the same column, so it also shows that a refusal leaves
        // the table usable.
        EXPECT_EQ(Refusal(std::string("INSERT INTO [K] ([") + column + "]) VALUES ('12')"), "") << column;
    }
    // Five columns are asked for and each has its 12 in a different row, hence 5. The columns B, S
    // and E are left out of this query.
    EXPECT_EQ(Answer("SELECT COUNT(*) FROM [K] WHERE [L] = 12 OR [D] = 12 OR [F] = 12 OR [C] = 12 OR [A] = 12"), "5");
    // Jet's DELETE * FROM.
    EXPECT_EQ(Refusal("DELETE * FROM [K] WHERE [B] = 12"), "");
    // Eight rows were stored and the DELETE took the one with 12 in [B]. The count also proves
    // that none of the refused texts left a row behind.
    EXPECT_EQ(Answer("SELECT COUNT(*) FROM [K]"), "7");
}

// Comparison, IN, LIKE, DISTINCT, GROUP BY, ORDER BY, UNION and unique indexes have to agree on
// case. If one of them differed, 'abc' and 'ABC' would be equal in a condition and yet stand as
// two groups or two index entries.
TEST_F(JetConformance, TextsCompareIgnoringCase) {
    // Equal texts have no order among themselves, so [ID] is added to the sort to fix "abc/ABC". A
    // Null text satisfies neither LIKE nor NOT LIKE, which keeps row 4 out of the NOT LIKE answer.
    // Brackets make a wildcard literal: 'a[%]' matches 'a%' but not 'ab'. The bytes \xC9 and \xE9
    // are the capital and small e with acute accent in the Windows code page; a C++ hex escape
    // swallows following hex digits, so such a byte must not stand before a letter from a to f.
    ExpectAnswers({
        {"SELECT COUNT(*) FROM [J] WHERE [TX] = 'ABC'", "2"},
        {"SELECT COUNT(*) FROM [J] WHERE 'xyz' = [TX]", "1"},
        {"SELECT COUNT(*) FROM [J] WHERE [TX] IN ('xYZ')", "1"},
        {"SELECT COUNT(*) FROM [J] WHERE [TX] > 'aBd'", "1"},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT [TX] FROM [J] WHERE [TX] IS NOT NULL)", "2"},
        {"SELECT COUNT(*) FROM [J] GROUP BY [TX] HAVING COUNT(*) = 2", "2"},
        {"SELECT [TX] FROM [J] WHERE [TX] IS NOT NULL ORDER BY [TX], [ID]", "abc/ABC/Xyz"},
        {"SELECT 'a' = 'A'", "-1"},
        {"SELECT [ID] FROM [J] WHERE [TX] LIKE 'a%' ORDER BY [ID]", "1/3"},
        {"SELECT [ID] FROM [J] WHERE [TX] NOT LIKE '_b_' ORDER BY [ID]", "2"},
        {"SELECT [ID] FROM [J] WHERE [TX] LIKE '[w-z]%'", "2"},
        {"SELECT [ID] FROM [J] WHERE [TX] LIKE '[!a]%'", "2"},
        {"SELECT 'abc' LIKE '%C', '\xC9t\xE9' LIKE '\xE9T%', 'a%' LIKE 'a[%]', 'ab' LIKE 'a[%]', NULL LIKE "
         "'a'",
         "-1|-1|-1|0|NULL"},
        {"SELECT UCASE([TX]) = 'abc' FROM [J] WHERE [ID] = 1", "-1"},
        {"SELECT '\xC9t\xE9' = '\xE9T\xC9'", "-1"},
        {"SELECT 'b' BETWEEN 'A' AND 'C', 'b' IN ('B', 'c'), 'b' NOT IN ('B')", "-1|-1|0"},
        {"SELECT COUNT(*) FROM [J] WHERE UCASE([TX]) IN ('abc')", "2"},
        {"SELECT 'abc' ALIKE 'A%', 'ab' ALIKE 'a_', 'x' NOT ALIKE 'X%'", "-1|-1|0"},
        // Computed texts sort, group and take DISTINCT ignoring case too.
        {"SELECT [TX] & '' FROM [J] WHERE [TX] IS NOT NULL ORDER BY [TX] & '' DESC, [ID]", "Xyz/abc/ABC"},
        {"SELECT COUNT(*) FROM [J] WHERE [TX] IS NOT NULL GROUP BY [TX] & '' ORDER BY 1", "1/2"},
        {"SELECT COUNT(*) FROM (SELECT DISTINCT [TX] & '' AS [A], [TX] & '' AS [B] FROM [J] WHERE [TX] IS "
         "NOT NULL)",
         "2"},
        {"SELECT MAX([TX] & '') FROM [J]", "Xyz"},
        {"SELECT COUNT(*) FROM (SELECT 'a' AS [X] FROM [J] UNION SELECT 'A' FROM [J])", "1"},
        {"SELECT [TX] & '' AS [A] FROM [J] WHERE [TX] IS NOT NULL ORDER BY [A] DESC, [ID]", "Xyz/abc/ABC"},
        // A text does not compare with a number.
        {"SELECT COUNT(*) FROM [J] WHERE [TX] = 5", kMismatch},
        {"SELECT COUNT(*) FROM [J] WHERE [N] = '7'", kMismatch},
        {"SELECT COUNT(*) FROM [J] WHERE [CUR] > '0.15'", kMismatch},
        {"SELECT COUNT(*) FROM [J] WHERE [N] IN (7, '7')", kMismatch},
        {"SELECT '5' = 5", kMismatch},
        // A name given with AS is no column of the table.
        {"SELECT COUNT(*) FROM (SELECT LEN([TX]) AS [TX] FROM [J]) WHERE [TX] = 3", "3"},
    });
    // A unique index takes a text once, whatever its case.
    RunAccessScript(connection_, "CREATE TABLE [U] ([T] TEXT(10) CONSTRAINT [UX_T] UNIQUE, [M] MEMO)");
    EXPECT_EQ(Refusal("INSERT INTO [U] ([T]) VALUES ('abc')"), "");
    // The text differs from the stored one in case alone, so a refusal shows that the index folds
    // case and not just the "=" operator.
    EXPECT_EQ(Refusal("INSERT INTO [U] ([T]) VALUES ('ABC')"), kDuplicate);
    EXPECT_EQ(Refusal("INSERT INTO [U] ([T]) VALUES ('\xC9t\xE9')"), "");
    // The accented letter is folded as well; folding limited to the ASCII letters would let this
    // row in.
    EXPECT_EQ(Refusal("INSERT INTO [U] ([T]) VALUES ('\xE9T\xC9')"), kDuplicate);
    RunAccessScript(connection_, "CREATE UNIQUE INDEX [UX_M] ON [U] ([M]);"
                                 "INSERT INTO [U] ([T], [M]) VALUES ('m', 'Memo')");
    // [T] differs from the rows before, so the index on [M] is what refuses this one. That index
    // was made over two rows whose [M] is Null, which shows that Nulls do not count as duplicates
    // of each other.
    EXPECT_EQ(Refusal("INSERT INTO [U] ([T], [M]) VALUES ('n', 'MEMO')"), kDuplicate);
}

// Currency adds as an exact decimal: 0.1 + 0.2 equals 0.3. The same sum over the double column
// [DB] is slightly above 0.3, so its HAVING lets no row through and the answer is "". SUM and AVG
// skip Nulls, giving 0.3 / 2 = 0.15 over four rows, and answer Null when no value is left, as for
// the rows after ID 2.
TEST_F(JetConformance, Currency) {
    ExpectAnswers({
        {"SELECT SUM([CUR]) FROM [J] HAVING SUM([CUR]) = 0.3", "0.3"},
        {"SELECT SUM([CUR]) = 0.3 FROM [J]", "-1"},
        {"SELECT AVG([CUR]) FROM [J]", "0.15"},
        {"SELECT [CUR] * 3 FROM [J] WHERE [ID] = 1", "0.3"},
        {"SELECT COUNT(*) FROM [J] WHERE [CUR] * 3 = 0.3", "1"},
        {"SELECT COUNT(*) FROM [J] WHERE [CUR] + [CUR] = 0.4", "1"},
        {"SELECT COUNT(*) FROM [J] WHERE [CUR] = 0.1", "1"},
        {"SELECT MAX([CUR]) FROM [J]", "0.2"},
        {"SELECT COUNT(*) FROM [J] HAVING MAX([CUR]) = 0.2", "4"},
        {"SELECT 0.3 / [CUR] FROM [J] WHERE [ID] = 1", "3"},
        {"SELECT SUM([N]) FROM [J]", "0"},
        {"SELECT SUM([CUR]), AVG([CUR]), SUM([N]) FROM [J] WHERE [ID] > 2", "NULL|NULL|NULL"},
        {"SELECT SUM([TX]) FROM [J]", kMismatch},
        // A column of the select list that a grouping or aggregating query neither groups by nor aggregates.
        {"SELECT [TX], COUNT(*) FROM [J]", kNotAggregatedTX},
        {"SELECT IIF(COUNT(*) > 0, [TX], 'x') FROM [J]", kNotAggregatedTX},
        {"SELECT [N], SUM([DB]) FROM [J] GROUP BY [TX]", kNotAggregatedN},
        // A double column adds as doubles do.
        {"SELECT COUNT(*) FROM [J] HAVING SUM([DB]) = 0.3", ""},
    });
}

// The values have 18 and 28 digits, more than a double can hold. If a step on the way went through
// a double, the last digits would change.
TEST_F(JetConformance, LongExactNumbersStayExactInColumns) {
    RunAccessScript(connection_, "CREATE TABLE [P] ([C] CURRENCY, [E] CURRENCY, [D] DECIMAL(28,0));"
                                 "INSERT INTO [P] ([C], [E], [D]) VALUES (92233720368547.5807, 0.0001, "
                                 "9999999999999999999999999998)");
    EXPECT_EQ(Answer("SELECT [C] + [E], [D] + 1 FROM [P]"),
              "92233720368547.5808|9999999999999999999999999999");
    // An aggregate takes a path of its own, so the sum of a single row has to give back all 28
    // digits.
    EXPECT_EQ(Answer("SELECT SUM([D]) FROM [P]"), "9999999999999999999999999998");
    // As doubles, [D] + 1 and [D] would be the same number and the comparison would find no row.
    EXPECT_EQ(Answer("SELECT COUNT(*) FROM [P] WHERE [D] + 1 > [D]"), "1");
    // Writes computed values back, so the digits have to survive storing as well as reading.
    // Adding 1 fills the 28 digits of the column without exceeding them.
    ASSERT_EQ(Refusal("UPDATE [P] SET [C] = [C] + [E], [D] = [D] + 1"), "");
    // Reads the columns without arithmetic, which shows what was really stored.
    EXPECT_EQ(Answer("SELECT [C], [D] FROM [P]"), "92233720368547.5808|9999999999999999999999999999");
}

// "&" treats Null as an empty text unless both sides are Null, while "+" gives Null as soon as one
// side is. "+" joins two texts but adds when one side is a number: '1' + 2 is 3, where 1 & 2 is
// the text 12. IIF with a Null condition takes the second choice.
TEST_F(JetConformance, TextsAndFunctions) {
    // A word in double quotes must be a text and not a column: read as the column, [TX] = "TX"
    // would hold for three rows, but 1 is expected, from "XYZ". A last argument of 0 makes INSTR
    // and STRCOMP mind the case, so 'a' then sorts after 'A'. INSTR counts from the start of the
    // text even when told to begin later: from 4, the 'c' of 'abcabc' is at 6. The refusals
    // further down are needed because SQLite would accept much of that syntax by itself.
    ExpectAnswers({
        {"SELECT 'a' + 'b'", "ab"},
        // A text may stand between double quotes.
        {"SELECT \"it\"\"s\" & \"\", COUNT(*) FROM [J] WHERE [TX] = \"TX\" OR [TX] = \"XYZ\"", "it\"s|1"},
        {"SELECT 'a' & 'b'", "ab"},
        {"SELECT 'a' & NULL", "a"},
        {"SELECT NULL & NULL", "NULL"},
        {"SELECT 'a' + NULL", "NULL"},
        {"SELECT 1 & 2", "12"},
        {"SELECT '1' + 2", "3"},
        {"SELECT [TX] & '-' & [N] FROM [J] WHERE [ID] = 1", "abc-7"},
        {"SELECT [TX] + [TX] FROM [J] WHERE [ID] = 1", "abcabc"},
        {"SELECT 'n=' & 1.5", "n=1.5"},
        {"SELECT 'd=' & [DT] FROM [J] WHERE [ID] = 1", "d=2024-01-07"},
        {"SELECT LEN('abc'), LEN(''), LEN(NULL), LEN('' & NULL)", "3|0|NULL|0"},
        {"SELECT LEN('\xE9t\xE9')", "3"},
        {"SELECT MID('abcdef', 2, 3), MID('abcdef', 4), MID('abc', 5, 1)", "bcd|def|"},
        {"SELECT MID('abc', 0, 1)", "Invalid procedure call or argument"},
        {"SELECT LEFT('abc', 2), RIGHT('abc', 2), LEFT('abc', 9)", "ab|bc|abc"},
        {"SELECT LEFT('abc', -1)", "Invalid procedure call or argument"},
        {"SELECT LEFT('abc', NULL)", "Invalid use of Null"},
        {"SELECT MID('abc', NULL)", "Invalid use of Null"},
        {"SELECT INSTR(NULL, 'abc', 'b')", "Invalid use of Null"},
        {"SELECT UCASE('ab\xE9'), LCASE('AB\xC9')", "AB\xC9|ab\xE9"},
        {"SELECT UCASE(NULL)", "NULL"},
        {"SELECT INSTR('abcabc', 'C'), INSTR(4, 'abcabc', 'c'), INSTR('abc', 'z'), INSTR(1, 'aBc', 'b', 0)",
         "3|6|0|0"},
        {"SELECT INSTR('abc', NULL)", "NULL"},
        {"SELECT TRIM('  a  ') & '|' & LTRIM('  a  ') & '|' & RTRIM('  a  ')", "a|a  |  a"},
        {"SELECT SPACE(2) & '|', STRING(3, 'xy'), STRING(2, 65), CHR(65), CHR(128), ASC('A'), ASC('\x80')",
         "  ||xxx|AA|A|\x80|65|128"},
        {"SELECT CHR(256)", "Invalid procedure call or argument"},
        {"SELECT ASC('')", "Invalid procedure call or argument"},
        {"SELECT STRING(NULL, 'a'), STRING(2, NULL), STRCOMP('b', NULL)", "NULL|NULL|NULL"},
        {"SELECT STRCOMP('a', 'B'), STRCOMP('a', 'A'), STRCOMP('a', 'A', 0)", "-1|0|1"},
        {"SELECT IIF(1 > 2, 'y', 'n'), IIF(NULL, 'y', 'n')", "n|n"},
        {"SELECT IIF([N] > 0, 'plus', 'minus') FROM [J] WHERE [ID] = 2", "minus"},
        {"SELECT Nz(NULL, 0)", "Undefined function 'Nz' in expression."},
        {"SELECT SUBSTR('abc', 1, 1)", "Undefined function 'SUBSTR' in expression."},
        {"SELECT length('abc')", "Undefined function 'length' in expression."},
        {"SELECT COUNT(DISTINCT [TX]) FROM [J]", "Syntax error in query expression."},
        {"SELECT IFNULL(NULL, 1)", "Undefined function 'IFNULL' in expression."},
        {"SELECT Format(1, '0')", "'FORMAT' is not supported by the emulated database."},
        {"SELECT LEFT('abc')",
         "Wrong number of arguments used with function in query expression 'LEFT('abc')'."},
        {"SELECT 'a' || 'b'", "Syntax error in query expression."},
        {"SELECT 7 % 2", "Syntax error in query expression."},
        // Nor does the rest of SQLite's own syntax.
        {"SELECT [ID] FROM [J] ORDER BY [ID] LIMIT 1", "Syntax error in query expression."},
        {"SELECT 0x10", "Syntax error in query expression."},
        {"SELECT COUNT(*) FROM [J] AS [A] FULL OUTER JOIN [J] AS [B] ON [A].[ID] = [B].[ID]",
         "Syntax error in query expression."},
        {"SELECT COUNT(*) FROM [J] AS [A] JOIN [J] AS [B] USING ([ID])", "Syntax error in query expression."},
        {"SELECT x'41'", "Syntax error in query expression."},
        {"SELECT [ROWID] FROM [J] WHERE [ID] = 1", "No value given for one or more required parameters."},
        {"SELECT COUNT(*) FROM [J] WHERE _rowid_ = 1 OR oid = 1",
         "No value given for one or more required parameters."},
        {"SELECT [TX] COLLATE BINARY FROM [J] WHERE [ID] = 1", "Syntax error in query expression."},
        {"SELECT [ID] FROM [J] WHERE [ID] = 1 EXCEPT SELECT 2", "Syntax error in query expression."},
        {"SELECT COUNT(*) FROM [J] WHERE [TX] GLOB 'a*' OR [TX] NOTNULL",
         "Syntax error in query expression."},
        {"WITH [X] AS (SELECT 1 AS [A]) SELECT [A] FROM [X]",
         "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
    });
    // A function of a default or CHECK clause that Jet does not know fails in the provider's words too.
    RunAccessScript(connection_, "CREATE TABLE [Z] ([A] LONG, [B] LONG DEFAULT (Foo(1)))");
    // The table with the unknown function in its default could be created; the error comes with
    // the first row that leaves [B] out. A CHECK clause is refused earlier, by the CREATE TABLE
    // itself, as the next statement shows.
    EXPECT_EQ(Refusal("INSERT INTO [Z] ([A]) VALUES (1)"), "Undefined function 'Foo' in expression.");
    EXPECT_EQ(Refusal("CREATE TABLE [C] ([A] LONG, CONSTRAINT [CK] CHECK (Bar([A]) > 0))"),
              "Undefined function 'Bar' in expression.");
    // Statements of SQLite's own that would write are refused before they do; Jet's transaction
    // statements run.
    for (const Case& c : std::vector<Case>{
             {"INSERT OR REPLACE INTO [J] ([ID], [TX]) VALUES (1, 'q')",
              "Syntax error in INSERT INTO statement."},
             {"INSERT INTO [J] ([ID], [TX]) VALUES (1, 'q') ON CONFLICT DO NOTHING",
              "Syntax error in INSERT INTO statement."},
             {"UPDATE OR IGNORE [J] SET [N] = 1 WHERE [ID] = 1", "Syntax error in UPDATE statement."},
             {"DELETE FROM [J] WHERE [ID] = 4 RETURNING [ID]", "Syntax error in DELETE statement."},
             {"UPDATE [J] SET [N] = [B].[N] FROM [J] AS [B] WHERE [B].[ID] = 2",
              "Syntax error in UPDATE statement."},
             {"REPLACE INTO [J] ([ID], [TX]) VALUES (1, 'q')",
              "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
             {"PRAGMA user_version = 5",
              "Invalid SQL statement; expected 'DELETE', 'INSERT', 'PROCEDURE', 'SELECT', or 'UPDATE'."},
             {"BEGIN TRANSACTION", ""},
             {"UPDATE [J] SET [N] = 8 WHERE [ID] = 1", ""},
             {"ROLLBACK WORK", ""}})
        EXPECT_EQ(Refusal(c.sql), c.answer) << c.sql;
    // Shows that the refused statements changed nothing and that the rollback worked: [N] of row 1
    // is 7 again, not the 8 written inside the transaction, and row 4 is still there.
    EXPECT_EQ(Answer("SELECT [TX], [N] FROM [J] WHERE [ID] <= 4 ORDER BY [ID]"),
              "abc|7/Xyz|-7/ABC|NULL/NULL|NULL");
    // A CHECK clause computes with Jet's rules, also once its table is made again.
    RunAccessScript(connection_,
                    "CREATE TABLE [K] ([A] LONG, [T] TEXT(10), [D] DATETIME, CONSTRAINT [CK] CHECK "
                    "(LEN([T]) > 1 AND [A] \\ 2 < 5 AND [D] > #2000-01-01# AND [T] IN ('ab', 'cd')))");
    // Kept in a named string because the cases below hold its c_str(), which must stay valid until
    // they have been compared.
    const std::string prohibited =
        "One or more values are prohibited by the validation rule 'CK'. Enter a value that "
        "the expression for this field can accept.";
    // The same rows are tried before and after the table is changed. The accepted row goes in
    // twice, which is fine since [K] has no unique index.
    for (const bool rebuilt : {false, true}) {
        // The INSERT names its columns, so the added [X] just stays Null in the second round.
        if (rebuilt) RunAccessScript(connection_, "ALTER TABLE [K] ADD COLUMN [X] LONG");
        for (const Case& c : std::vector<Case>{{"9, 'AB', #2024-01-01#", ""},
                                               {"10, 'ab', #2024-01-01#", prohibited.c_str()},
                                               {"1, 'ab', #1999-12-31#", prohibited.c_str()},
                                               {"1, 'ef', #2024-01-01#", prohibited.c_str()}})
            EXPECT_EQ(Refusal(std::string("INSERT INTO [K] ([A], [T], [D]) VALUES (") + c.sql + ")"),
                      c.answer)
                << c.sql << (rebuilt ? " rebuilt" : "");
    }
    // The table is not created when its clause is refused, so the next statement can use the name
    // [L] again.
    EXPECT_EQ(Refusal("CREATE TABLE [L] ([T] TEXT(10), CONSTRAINT [CL] CHECK (length([T]) > 1))"),
              "Undefined function 'length' in expression.");
    EXPECT_EQ(Refusal("CREATE TABLE [L] ([T] TEXT(10), CONSTRAINT [CL] CHECK ([T] || 'x' <> 'x'))"),
              "Syntax error in CONSTRAINT clause.");
    // So does a default.
    RunAccessScript(connection_,
                    "CREATE TABLE [D] ([ID] LONG, [A] LONG DEFAULT True, [H] DOUBLE DEFAULT 1/2, "
                    "[W] DATETIME DEFAULT #2000-01-02#)");
    // The second round shows that the defaults outlast the change of the table, with a new row
    // that has to be filled from them.
    for (const bool rebuilt : {false, true}) {
        if (rebuilt) RunAccessScript(connection_, "ALTER TABLE [D] ADD COLUMN [X] LONG");
        // A separate ID for each round makes the query read the row just inserted and not the one
        // from before the change.
        const std::string id = rebuilt ? "2" : "1";
        ASSERT_EQ(Refusal("INSERT INTO [D] ([ID]) VALUES (" + id + ")"), "");
        // The defaults are computed by Jet's rules: True is stored in the LONG column as -1, and
        // 1/2 is 0.5, where a division of whole numbers would leave 0.
        EXPECT_EQ(Answer("SELECT [A], [H], [W] FROM [D] WHERE [ID] = " + id), "-1|0.5|2000-01-02 00:00:00")
            << (rebuilt ? "rebuilt" : "");
    }
}

// A file whose tables were made while texts compared with their case, numbers and counters took any
// text and dates were kept as written, is brought up to date when opened where it can be written: its
// unique text index then takes a text once whatever its case, its number column refuses a text, and
// its dates equal Jet's. A table whose rows differ only in case in a unique index keeps its rows (and
// its index as it was).
TEST(JetConformanceFormer, AFileOfTheFormerFormatComparesIgnoringCaseOnceOpened) {
    const std::string path = fwtest::MakeTempDir("former") + "former.mdb";
    // Works on a copy because opening the file for writing converts it; the fixture itself must
    // keep its former format for the next run.
    fwtest::WriteFile(path, fwtest::ReadFile(fwtest::Fixture("access/before-case-folding.mdb")));
    TADOConnection connection;
    connection.SetConnectionString(AccessEmuConnectionString(path, "2003", "", false));
    // The conversion happens here, so all the checks below depend on this call.
    connection.Open();
    // Does for this connection what Refusal does in the fixture class, which a plain TEST cannot
    // use. Both returns build a std::string so that the lambda has a single return type.
    auto error = [&](const std::string& sql) {
        try {
            connection.Execute(sql);
            return std::string();
        } catch (const EDatabaseError& e) {
            return std::string(e.what());
        }
    };
    // Reads the first field of each row. Unlike Answer it does not catch errors, so a query that
    // fails ends the test.
    auto rows = [&](const std::string& sql) {
        TADOQuery q(&connection);
        q.SetSQLText(sql);
        std::string out;
        for (q.Open(); !q.Eof(); q.Next())
            out += (out.empty() ? "" : "/") + q.Fields(0).AsString();
        return out;
    };
    EXPECT_EQ(rows("SELECT [Name] FROM [Names] ORDER BY [ID]"), "abc/Abd");
    // The stored 'abc' was indexed with its case, so this refusal needs the index to have been
    // built anew.
    EXPECT_EQ(error("INSERT INTO [Names] ([Name]) VALUES ('ABC')"), kDuplicate);
    EXPECT_EQ(rows("SELECT [ID] FROM [Names] WHERE [Name] = 'ABD'"), "2");
    // The name is new, so the refusal can come from the amount alone. No row may remain, or the
    // next INSERT would fail on the name.
    EXPECT_EQ(error("INSERT INTO [Names] ([Name], [Amount]) VALUES ('new', 'abc')"), kMismatch);
    EXPECT_EQ(error("INSERT INTO [Names] ([Name], [Amount]) VALUES ('new', 3)"), "");
    // The file had two names, so the new row gets ID 3: the two refused INSERTs used up no number.
    EXPECT_EQ(rows("SELECT [ID] FROM [Names] WHERE [Name] = 'new'"), "3");
    // Both spellings must still be there; a unique index that ignored case could not hold the
    // pair, and dropping one would lose a user's row.
    EXPECT_EQ(rows("SELECT [Tag] FROM [Tags] ORDER BY [Tag]"), "X/x");
    // The table left with its old index still has to take new rows.
    EXPECT_EQ(error("INSERT INTO [Tags] ([Tag]) VALUES ('y')"), "");
    // Its dates, kept as they were written, equal Jet's dates.
    EXPECT_EQ(rows("SELECT [N] FROM [Days] WHERE [D] = #2024-01-07#"), "1");
    // The second date has a time of day, so the conversion has to keep the hours and not just the
    // day.
    EXPECT_EQ(rows("SELECT [N] FROM [Days] WHERE [D] = #2024-01-08 10:00#"), "2");
}

} // namespace
