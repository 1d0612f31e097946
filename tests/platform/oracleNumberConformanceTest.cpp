// The emulated Oracle server's numbers against Oracle's documented answers: how NUMBER values are
// kept and compared, the number functions and operators, numbers turned into text, and values
// converted by the type of the column they are written into.
#include "oracleTestSupport.h"

#include "platform/oracle/oraErrors.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"

using namespace fw;

namespace {

// One step of a test: a statement and the exact text expected back. Because rows and failures
// share a single string, a case can expect an ORA- message as easily as data, and "" never stands
// for NULL, which is written as "~".
struct NumberCase {
    std::string sql;
    std::string answer; // rows ("|" between fields, "\n" after each row, "~" for NULL), "done" or the error
};

// Fixture for the number tests. Each test gets a new fixture object from googletest and so opens
// its own connection. Table names such as N and S recur between tests, each time expecting CREATE
// TABLE to succeed, so the tests rely on no tables being carried over from one to the next.
class OracleNumbers : public fwtest::OracleTest {
protected:
    void SetUp() override {
        fwtest::OracleTest::SetUp();
        // The clock is fixed so that results using SYSDATE can be written down as constants. The
        // hour matters: 13:05:09 is past noon, so ROUND(SYSDATE) must give 17 July while
        // TRUNC(SYSDATE) gives 16 July. Moving it before noon would break the rounding case.
        OraSettings().Clock = [] { return EncodeDateTime(2024, 7, 16, 13, 5, 9, 0); };
        c_ = Connect();
    }

    // The answer of a statement: its rows, "done" for one without rows, or its failure.
    std::string Answer(const std::string& sql) {
        // Only database errors become answers. Any other exception leaves this method and fails
        // the test, so it can't be mistaken for an expected reply.
        try {
            // The trimmed, upper-case copy serves only to recognise the kind of statement. The
            // original text is what runs, since changing its case would alter quoted literals such
            // as 'n' or 'abc'.
            const std::string head = UpperCase(TrimLeft(sql));
            // Queries go through Rows because their answer is data. A query that starts with
            // anything else, such as a bracket or a comment, would be executed below and answer
            // "done", hiding its rows.
            if (StartsStr("SELECT", head) || StartsStr("WITH", head)) return Rows(*c_, sql);
            Exec(*c_, {sql});
            return "done";
        } catch (const EDatabaseError& e) {
            // This check is non-fatal: a message without the ORA- prefix marks the test as failed,
            // yet the text is still returned and compared with the expected answer, so both
            // problems are reported.
            EXPECT_TRUE(StartsStr("ORA-", e.what())) << e.what();
            return e.what();
        }
    }

    // Runs the cases in their order (each may build on the ones before it).
    void Check(const std::vector<NumberCase>& cases) {
        // EXPECT_EQ lets the loop go on after a mismatch. Since later cases use tables and rows
        // left by earlier ones, one broken case can cause several failures after it; start with
        // the first one reported.
        for (const NumberCase& k : cases)
            EXPECT_EQ(k.answer, Answer(k.sql)) << k.sql;
    }

    // Owned by the fixture and destroyed after TearDown has run. Queries and session references
    // made in a test borrow from it and must not outlive the test body.
    std::unique_ptr<TUniConnection> c_;
};

// Expected when a text that isn't a number is used as one, whether by a function, an operator, a
// comparison or a column. Answers are compared in full, so the wording must match to the letter.
const std::string kInvalidNumber = "ORA-01722: invalid number";
const std::string kDateNotNumber = "ORA-00932: inconsistent datatypes: expected NUMBER got DATE";

TEST_F(OracleNumbers, NumberColumnsKeepAndCompareTheirDigits) {
    // Rows 4 and 6 are refused, so only IDs 1, 2, 3 and 5 exist for the queries. The second UPDATE
    // of row 5 fails as well and must leave the value set by the first, which the next SELECT
    // looks for. The 0.1 + 0.2 = 0.3 cases hold only in decimal arithmetic; with binary doubles
    // that comparison is false.
    Check({
        {"CREATE TABLE N (ID NUMBER(2), A NUMBER(18,2), B NUMBER(20), C NUMBER)", "done"},
        {"INSERT INTO N VALUES (1, 1234567890123.78, 12345678901234567, 0.1)", "done"},
        {"INSERT INTO N VALUES (2, 9999999999999.99, 9223372036854775807, -0.3)", "done"},
        {"INSERT INTO N VALUES (3, 0.005, 12345678901234567891, -1e-20)", "done"},
        {"INSERT INTO N VALUES (4, 1, 100000000000000000000, NULL)",
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"INSERT INTO N VALUES (5, 9999999999999999.99, 99999999999999999999, NULL)", "done"},
        {"INSERT INTO N VALUES (6, 99999999999999999.9, 1, NULL)",
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"UPDATE N SET A = -9999999999999999.99, B = -99999999999999999999 WHERE ID = 5", "done"},
        {"UPDATE N SET B = -100000000000000000000 WHERE ID = 5",
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"SELECT ID FROM N WHERE B = -99999999999999999999 AND A < 0", "5\n"},
        {"SELECT ID FROM N WHERE B = 12345678901234567", "1\n"},
        {"SELECT ID FROM N WHERE B = 12345678901234567891", "3\n"},
        {"SELECT ID, TO_CHAR(A), TO_CHAR(B) FROM N WHERE ID = 2", "2|9999999999999.99|9223372036854775807\n"},
        {"SELECT ID FROM N WHERE A = 1234567890123.78 AND C = 0.1", "1\n"},
        {"SELECT 1 FROM DUAL WHERE 0.1 + 0.2 = 0.3", "1\n"},
        {"SELECT 1 FROM DUAL WHERE 0.3 - 0.1 = 0.2 AND 0.1 * 3 = 0.3 AND 1 / 10 * 3 = 0.3", "1\n"},
        {"SELECT ID FROM N WHERE C + 0.2 = 0.3", "1\n"},
        {"SELECT ID FROM N WHERE C < 0 ORDER BY C", "2\n3\n"},
        {"SELECT TO_CHAR(A), TO_CHAR(C) FROM N WHERE ID = 3", ".01|-.00000000000000000001\n"},
        {"SELECT TO_CHAR(C + 0.2), TO_CHAR(B + 1) FROM N WHERE ID = 1", ".3|12345678901234568\n"},
    });
}

// Oracle keeps a NUMBER to 38 significant digits (40 for results such as 1/3): every digit is kept,
// and numbers beyond a real's 15 digits equal, compare, sort and take unique keys by their values.
TEST_F(OracleNumbers, NumbersOfManyDigitsAreKeptComparedAndSortedByEveryDigit) {
    // c1 has 37 digits after the point and c2 has 38 before it, far more than a double can hold.
    // c1 is written without a leading zero because it also serves as the expected output; the
    // INSERT puts the 0 in front. Short fractions come back from a query as 0.5, but fractions of
    // many digits, like TO_CHAR results, start with the point.
    const std::string c1 = ".1234567890123456789012345678901234567", c2 = "12345678901234567890123456789012345678";
    // Order matters here. The UPDATE raises B in row 1 from ...891 to ...892, making it equal to
    // row 2, so the later COUNT is 2, SUM(B) is twice 12345678901234567892, and GREATEST returns
    // ...892. Row 4 is given 42 digits as text and keeps 40, so its final 12 reads back as 00. Row
    // 4 has no A, B or F, which is why several queries limit themselves to ID < 4.
    Check({
        {"CREATE TABLE X (ID NUMBER(2), A NUMBER(18,2), B NUMBER(20), C NUMBER, F FLOAT)", "done"},
        {"INSERT INTO X VALUES (1, 1234567890123456.78, 12345678901234567891, 0" + c1 + ", 12345678901234567890.5)", "done"},
        {"INSERT INTO X VALUES (2, 1234567890123456.77, 12345678901234567892, " + c2 + ", -1)", "done"},
        {"INSERT INTO X VALUES (3, 5, 99999999999999999999, -0.12345678901234567, 0.5)", "done"},
        {"INSERT INTO X (ID, C) VALUES (4, '123456789012345678901234567890123456789012')", "done"},
        {"SELECT ID, A, B, C, F FROM X WHERE ID < 4 ORDER BY ID",
         "1|1234567890123456.78|12345678901234567891|" + c1 + "|12345678901234567890.5\n"
         "2|1234567890123456.77|12345678901234567892|" + c2 + "|-1\n"
         "3|5|99999999999999999999|-.12345678901234567|0.5\n"},
        {"SELECT TO_CHAR(C) FROM X WHERE ID = 4", "123456789012345678901234567890123456789000\n"},
        // Equal by every digit, literals and texts alike.
        {"SELECT ID FROM X WHERE B = 12345678901234567891 OR A = '1234567890123456.77' ORDER BY ID", "1\n2\n"},
        {"SELECT ID FROM X WHERE C IN (" + c2 + ", '-.12345678901234567') ORDER BY ID", "2\n3\n"},
        {"SELECT ID FROM X WHERE B <> 12345678901234567891 AND B != 99999999999999999999", "2\n"},
        // Compared and sorted by value, against numbers of every size.
        {"SELECT ID FROM X WHERE B > 12345678901234567891 ORDER BY ID", "2\n3\n"},
        {"SELECT ID FROM X WHERE A < 1234567890123456.78 ORDER BY ID", "2\n3\n"},
        {"SELECT ID FROM X WHERE C > 5 ORDER BY ID", "2\n4\n"},
        {"SELECT ID FROM X WHERE C < 1 AND 0 <= C", "1\n"},
        {"SELECT ID FROM X WHERE B BETWEEN 12345678901234567891 AND 12345678901234567892 ORDER BY ID", "1\n2\n"},
        {"SELECT ID FROM X WHERE C NOT BETWEEN -1 AND 1 ORDER BY ID", "2\n4\n"},
        {"SELECT ID FROM X ORDER BY C", "3\n1\n2\n4\n"},
        {"SELECT ID FROM X ORDER BY NVL(DECODE(ID, 3, C), 5), ID", "3\n1\n2\n4\n"},
        {"SELECT MIN(COALESCE(DECODE(ID, 3, C), 0)), MAX(DECODE(ID, 3, C, 1)) FROM X", "-.12345678901234567|1\n"},
        {"SELECT ID FROM X WHERE NVL(C, 0) > 100 AND 1 >= (SELECT MIN(C) FROM X) ORDER BY ID", "2\n4\n"},
        {"SELECT ID FROM X WHERE ID < 4 ORDER BY B DESC", "3\n2\n1\n"},
        {"SELECT ID FROM X WHERE ID < 4 ORDER BY F", "2\n3\n1\n"},
        {"SELECT MAX(B), MIN(C), MAX(A) FROM X", "99999999999999999999|-.12345678901234567|1234567890123456.78\n"},
        {"SELECT 1 FROM DUAL WHERE 12345678901234567891 < 12345678901234567892 AND 0.1234567890123456789 > 0.1234567890123456788",
         "1\n"},
        // Computed and written back by every digit.
        {"SELECT B + 1, A * 10, B - 12345678901234567890, C * 0 FROM X WHERE ID = 1",
         "12345678901234567892|12345678901234567.8|1|0\n"},
        {"UPDATE X SET B = B + 1 WHERE ID = 1", "done"},
        {"SELECT COUNT(*) FROM X WHERE B = 12345678901234567892", "2\n"},
        {"SELECT SUM(B), AVG(A), SUM(ID), AVG(ID) FROM X WHERE ID < 3", "24691357802469135784|1234567890123456.775|3|1.5\n"},
        {"SELECT TO_CHAR(1 / 3), TO_CHAR(2 / 3 * 3) FROM DUAL", ".3333333333333333333333333333333333333333|2\n"},
        {"SELECT 'n' || B FROM X WHERE ID = 3", "n99999999999999999999\n"},
        {"SELECT DECODE(ID, 1, 5, '12345678901234567891'), DECODE('12345678901234567891', 5, 'five', 12345678901234567892, "
         "'big', 'none') FROM X WHERE ID = 2",
         "12345678901234567891|none\n"},
        {"SELECT TO_CHAR(B, '99999999999999999999') FROM X WHERE ID = 3",
         "ORA-03001: not supported by the emulated server: TO_CHAR with a number format"},
        {"SELECT GREATEST(1, B, 12345678901234567891), LEAST(0.5, C, 1), DECODE(12345678901234567893, B, 'same', 'other') "
         "FROM X WHERE ID = 1",
         "12345678901234567892|" + c1 + "|other\n"},
        // SUM and AVG add in decimal, also over a window.
        {"CREATE TABLE S (V NUMBER(3,1))", "done"},
        {"INSERT INTO S VALUES (0.1)", "done"},
        {"INSERT INTO S VALUES (0.2)", "done"},
        {"SELECT AVG(V) * 2 FROM S HAVING SUM(V) = 0.3", "0.3\n"},
        {"SELECT COUNT(*) FROM (SELECT SUM(V) OVER (ORDER BY V ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) T FROM S) WHERE T = 0.3",
         "1\n"},
        {"SELECT SUM(V) FROM S WHERE V > 1", "~\n"},
        {"SELECT TO_CHAR(POWER(2, 100)), POWER(-3, 3), POWER(2, -2), TO_CHAR(POWER(1.5, 10)), POWER(10, -200) FROM DUAL",
         "1267650600228229401496703205376|-27|0.25|57.6650390625|0\n"},
        {"SELECT POWER(10, 200) FROM DUAL", "ORA-01426: numeric overflow"},
        // A NUMBER lies between 1E-130 and 9.99...E+125.
        {"SELECT TO_CHAR(TO_NUMBER('1e-131')), TO_CHAR(TO_NUMBER('9.99e125') * 1), TO_CHAR(-1e-130) FROM DUAL",
         "0|9.99E+125|-1.0E-130\n"},
        {"SELECT TO_NUMBER('1e126') FROM DUAL", "ORA-01426: numeric overflow"},
        {"SELECT TO_NUMBER('1e100') * TO_NUMBER('1e100') FROM DUAL", "ORA-01426: numeric overflow"},
        {"SELECT 1e200 FROM DUAL", "ORA-01426: numeric overflow"},
        // A unique key tells apart numbers that differ in their twentieth digit.
        {"CREATE TABLE K (K NUMBER(20) PRIMARY KEY)", "done"},
        {"INSERT INTO K VALUES (12345678901234567891)", "done"},
        {"INSERT INTO K VALUES (12345678901234567892)", "done"},
        {"SELECT COUNT(*) FROM K WHERE K >= 12345678901234567891", "2\n"},
    });
    // A bound value, a text or a number, finds the number it equals.
    TUniQuery q(c_.get());
    // This runs on the rows left by the cases above, so row 1 already holds the raised B. The
    // values are bound rather than written into the statement, which tests the comparison without
    // any literal in the SQL.
    q.SetSQLText("SELECT ID FROM X WHERE C = :V OR B IN (:W) ORDER BY ID");
    // Row 3 reads back as -.12345678901234567, without the zero before the point. The two
    // spellings differ as texts, so the row is found only if the bound text is compared as a
    // number.
    q.ParamByName("V").SetValue(TVariant(std::string("-0.12345678901234567")));
    // The trailing .0 likewise rules out a match by text. By value it equals B in rows 1 and 2,
    // while a comparison rounded to a double would also let in neighbours such as ...891.
    q.ParamByName("W").SetValue(TVariant(std::string("12345678901234567892.0")));
    q.Open();
    std::string ids;
    for (; !q.Eof(); q.Next())
        ids += q.Fields(0).AsString() + "\n";
    // Rows 1 and 2 come from W and row 3 from V. Row 4 has a different C and a NULL B, so neither
    // condition is true for it.
    EXPECT_EQ("1\n2\n3\n", ids);
}

// A script's INSERTs of literals share the translation of their shape: the literals are bound.
TEST_F(OracleNumbers, LiteralsOfManyDigitsAreCheckedByTheirOwnDigitsWhenBound) {
    Exec(*c_, {"CREATE TABLE N (ID NUMBER(2), A NUMBER(18,2), B NUMBER(20))"});
    // The statements go straight to the session instead of through Check, so this test has its own
    // loop and error handling. The reference is valid only while c_ is alive.
    TOraSession& session = *c_->Session();
    // Valid rows come first on purpose: by the time the oversized literals arrive, statements of
    // the same form have already succeeded. Cases 3 and 4 then show that the precision check looks
    // at the current literal, not at what an earlier one passed. Each of them breaks the limit of
    // one column only, A and then B.
    const NumberCase cases[] = {
        {"INSERT INTO N VALUES (1, 9999999999999999.99, 99999999999999999999)", "done"},
        {"INSERT INTO N VALUES (2, -9999999999999999.99, -99999999999999999999)", "done"},
        {"INSERT INTO N VALUES (3, 99999999999999999.9, 1)", "ORA-01438: value larger than specified precision allowed for this column"},
        {"INSERT INTO N VALUES (4, 1, 100000000000000000000)", "ORA-01438: value larger than specified precision allowed for this column"},
    };
    for (const NumberCase& k : cases) {
        // Reset for each case, so an error from one statement can't be taken for the answer of the
        // next.
        std::string answer = "done";
        try {
            session.Execute(k.sql);
        } catch (const EDatabaseError& e) {
            answer = e.what();
        }
        EXPECT_EQ(k.answer, answer) << k.sql;
    }
    // Reads the two accepted rows back by their full twenty digits, which shows that the bound
    // values were stored exactly and with their signs.
    EXPECT_EQ("1\n2\n", Answer("SELECT ID FROM N WHERE B IN (99999999999999999999, -99999999999999999999) ORDER BY ID"));
}

// Halves round away from zero: 2.5 gives 3 and -1.5 gives -2, where rounding to even would give 2
// for the former. A negative second argument works left of the point, so ROUND(1250, -2) is 1300
// and TRUNC(15.79, -1) is 10. NULL in either argument gives NULL, text is converted first, and a
// tiny negative that rounds away reads 0, not -0.
TEST_F(OracleNumbers, RoundAndTruncOfNumbers) {
    Check({
        {"SELECT ROUND(15.193, 1), ROUND(15.193, -1), ROUND(1250, -2), ROUND(1234.5678, -2) FROM DUAL", "15.2|20|1300|1200\n"},
        {"SELECT ROUND(1.5), ROUND(-1.5), ROUND(2.5), ROUND(-0.45, 1), ROUND(0.125, 2) FROM DUAL", "2|-2|3|-0.5|0.13\n"},
        {"SELECT ROUND(123456789012345678), ROUND(123456789012345678, -3) FROM DUAL",
         "123456789012345678|123456789012346000\n"},
        {"SELECT TRUNC(15.79, 1), TRUNC(15.79, -1), TRUNC(-15.79), TRUNC(1234.5678, -2), TRUNC(5) FROM DUAL",
         "15.7|10|-15|1200|5\n"},
        {"SELECT ROUND(NULL), TRUNC(NULL, 1), ROUND(1.5, NULL) FROM DUAL", "~|~|~\n"},
        {"SELECT ROUND('12.7'), TRUNC('12.7'), ROUND(' 2.25 ', 1) FROM DUAL", "13|12|2.3\n"},
        {"SELECT ROUND('abc') FROM DUAL", kInvalidNumber},
        {"SELECT TRUNC('abc') FROM DUAL", kInvalidNumber},
        {"SELECT ROUND(1.5, 'x') FROM DUAL", kInvalidNumber},
        {"SELECT ROUND(0.1 + 0.2, 20), TO_CHAR(TRUNC(1.23456e-5, 7)), ROUND(-0.000001, 3) FROM DUAL", "0.3|.0000123|0\n"},
    });
}

// ROUND goes up from the middle of the unit: 1 July for a year, the 16th for a month, noon for a
// day, so 13:40 gives 14:00 by HH. The result is still a date, and storing it in a NUMBER column
// is an error.
TEST_F(OracleNumbers, RoundAndTruncOfDatesAreDates) {
    // 17 June 2003 is a Tuesday, which separates the week formats: IW goes back to Monday the
    // 16th, D to Sunday the 15th, WW to the weekday of 1 January (Wednesday the 11th) and W to the
    // weekday of the 1st of the month (Sunday the 15th). IYYY uses ISO years, so 2 January 2021
    // belongs to the year that began on 2019-12-30. The trigger is created without complaint and
    // fails only when it fires; the final count of 1 shows that its INSERT was undone.
    Check({
        {"CREATE TABLE D (ID NUMBER, D DATE, N NUMBER)", "done"},
        {"INSERT INTO D VALUES (1, TO_DATE('2000-10-27 13:40:00', 'YYYY-MM-DD HH24:MI:SS'), NULL)", "done"},
        {"SELECT ROUND(SYSDATE), TRUNC(SYSDATE) FROM DUAL", "2024-07-17 00:00:00|2024-07-16 00:00:00\n"},
        {"SELECT ROUND(D, 'YYYY'), TRUNC(D, 'YEAR'), ROUND(D, 'MM'), TRUNC(D, 'MONTH') FROM D",
         "2001-01-01 00:00:00|2000-01-01 00:00:00|2000-11-01 00:00:00|2000-10-01 00:00:00\n"},
        {"SELECT ROUND(D, 'DD'), TRUNC(D, 'HH24'), ROUND(D, 'HH'), TRUNC(D, 'MI'), ROUND(D, 'Q'), TRUNC(D, 'Q') FROM D",
         "2000-10-28 00:00:00|2000-10-27 13:00:00|2000-10-27 14:00:00|2000-10-27 13:40:00|2000-10-01 00:00:00|"
         "2000-10-01 00:00:00\n"},
        {"SELECT ROUND(DATE '2000-06-30', 'YYYY'), ROUND(DATE '2000-07-01', 'YYYY'), ROUND(DATE '2000-02-15', 'MM'), "
         "ROUND(DATE '2000-02-16', 'MM') FROM DUAL",
         "2000-01-01 00:00:00|2001-01-01 00:00:00|2000-02-01 00:00:00|2000-03-01 00:00:00\n"},
        {"SELECT ROUND(DATE '9999-12-31', 'YYYY') FROM DUAL",
         "ORA-01841: (full) year must be between -4713 and +9999, and not be 0"},
        {"SELECT TRUNC(D, 'XX') FROM D", "ORA-01821: date format not recognized"},
        {"SELECT TRUNC(DATE '2003-06-17', 'IW'), TRUNC(DATE '2003-06-17', 'D'), TRUNC(DATE '2003-06-17', 'WW'), "
         "TRUNC(DATE '2003-06-17', 'W'), TRUNC(DATE '2003-06-17', 'CC'), TRUNC(DATE '2000-12-31', 'SCC'), "
         "TRUNC(DATE '2021-01-02', 'IYYY'), TRUNC(DATE '2024-12-31', 'IY') FROM DUAL",
         "2003-06-16 00:00:00|2003-06-15 00:00:00|2003-06-11 00:00:00|2003-06-15 00:00:00|2001-01-01 00:00:00|"
         "1901-01-01 00:00:00|2019-12-30 00:00:00|2024-12-30 00:00:00\n"},
        {"SELECT ROUND(D, 'IW') FROM D", "ORA-03001: not supported by the emulated server: ROUND of a date to IW"},
        {"UPDATE D SET N = ROUND(D)", kDateNotNumber},
        {"CREATE TRIGGER D_N BEFORE INSERT ON D FOR EACH ROW BEGIN :NEW.N := ROUND(:NEW.D, 'YYYY'); END;", "done"},
        {"INSERT INTO D (ID, D) VALUES (2, SYSDATE)", kDateNotNumber},
        {"SELECT COUNT(*) FROM D", "1\n"},
    });
}

// MOD takes the sign of its first argument, so MOD(-11, 4) is -3 and MOD(11, -4) is 3, and a zero
// divisor returns the first argument instead of failing as division does. MOD(0.3, 0.1) is exactly
// 0 only in decimal; a binary remainder would be close to 0.1.
TEST_F(OracleNumbers, ModAbsSignCeilFloor) {
    // CEIL and FLOOR move along the number line rather than towards zero: CEIL(-15.7) is -15 and
    // FLOOR(-15.7) is -16. The 18-digit FLOOR would lose its last digits if it passed through a
    // double.
    Check({
        {"SELECT MOD(11, 4), MOD(-11, 4), MOD(11, -4), MOD(11, 0), MOD(0.3, 0.1), MOD(7.5, 2) FROM DUAL",
         "3|-3|3|11|0|1.5\n"},
        {"SELECT ABS(-15), ABS(-0.5), ABS('-2.5'), SIGN(-15), SIGN(0), SIGN('3') FROM DUAL", "15|0.5|2.5|-1|0|1\n"},
        {"SELECT CEIL(15.7), CEIL(-15.7), FLOOR(15.7), FLOOR(-15.7), CEIL('2.1'), FLOOR(123456789012345678) FROM DUAL",
         "16|-15|15|-16|3|123456789012345678\n"},
        {"SELECT MOD(NULL, 2), ABS(NULL), SIGN(NULL), CEIL(NULL), FLOOR(NULL) FROM DUAL", "~|~|~|~|~\n"},
        {"SELECT ABS('abc') FROM DUAL", kInvalidNumber},
        {"SELECT SIGN('abc') FROM DUAL", kInvalidNumber},
        {"SELECT CEIL('abc') FROM DUAL", kInvalidNumber},
        {"SELECT MOD('abc', 2) FROM DUAL", kInvalidNumber},
        {"SELECT ABS(SYSDATE) FROM DUAL", kDateNotNumber},
        {"SELECT TO_NUMBER('1.5') * 2, TO_NUMBER(' -2 '), TO_NUMBER('1e3'), TO_NUMBER(NULL), TO_NUMBER('') FROM DUAL",
         "3|-2|1000|~|~\n"},
        {"SELECT TO_NUMBER('1,5') FROM DUAL", kInvalidNumber},
    });
}

// Multiplication binds tighter than ||, so 'a' || 2 * 3 is a6. NULL on either side gives NULL, and
// texts are converted to numbers. A date operand is refused even when its type is known only from
// a subquery, as with MAX(D).
TEST_F(OracleNumbers, ArithmeticOperators) {
    // The last case works at the edges of a signed 64-bit integer: 4611686018427387903 * 2 + 1 is
    // its maximum and -4611686018427387904 * 2 its minimum, while 1e20 / 8 = 12500000000000000000
    // lies beyond it. None of them may wrap or lose digits. N is 2, which makes N - 2 a zero
    // divisor that is known only when the row is read.
    Check({
        {"CREATE TABLE A (D DATE, N NUMBER)", "done"},
        {"INSERT INTO A VALUES (DATE '2003-06-17', 2)", "done"},
        {"SELECT 7 / 2, 2 * 0.1, -3 * -0.5, 1 - 0.9, 10 / 4 * 2 FROM DUAL", "3.5|0.2|1.5|0.1|5\n"},
        {"SELECT N * NULL, NULL / N, '3' * N, N * '0.5' FROM A", "~|~|6|1\n"},
        {"SELECT 'a' || 2 * 3, 2 * 3 || 'b', -'5' * 2, - 2 * - 3 FROM DUAL", "a6|6b|-10|6\n"},
        {"SELECT 1 / 0 FROM DUAL", "ORA-01476: divisor is equal to zero"},
        {"SELECT 0.5 / (N - 2) FROM A", "ORA-01476: divisor is equal to zero"},
        {"SELECT 'abc' * 2 FROM DUAL", kInvalidNumber},
        {"SELECT D * 2 FROM A", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"SELECT N / D FROM A", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"SELECT (SELECT MAX(D) FROM A) * 2 FROM DUAL", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"SELECT 4611686018427387903 * 2 + 1, -4611686018427387904 * 2, TO_CHAR(1e20 / 8) FROM DUAL",
         "9223372036854775807|-9223372036854775808|12500000000000000000\n"},
    });
}

// As text, a number drops the zero before the point and any trailing zeros, and exponents are
// written out: 0.5 becomes .5, 2.50 becomes 2.5 and 1e3 becomes 1000. LPAD(0.5, 3, '*') shows that
// the conversion comes before the padding: .5 has two characters, so one star is added.
TEST_F(OracleNumbers, NumbersTurnedIntoText) {
    // Numbers reach the text columns by three routes: INSERT with VALUES, INSERT from a SELECT,
    // and UPDATE. All must convert alike. C is CHAR(6), so its values come back padded with blanks
    // to six characters, and the spaces in the expected rows are significant.
    Check({
        {"CREATE TABLE S (ID NUMBER, V VARCHAR2(30), C CHAR(6))", "done"},
        {"INSERT INTO S VALUES (1, 'x' || 0.5, 0.5)", "done"},
        {"INSERT INTO S VALUES (2, 'x' || 1e3, -0.25)", "done"},
        {"INSERT INTO S VALUES (3, 1e3, 1e3)", "done"},
        {"INSERT INTO S (ID, V) SELECT 4, 0.5 FROM DUAL", "done"},
        {"UPDATE S SET C = 2.50 WHERE ID = 4", "done"},
        {"SELECT ID, V, C FROM S ORDER BY ID", "1|x.5|.5    \n2|x1000|-.25  \n3|1000|1000  \n4|.5|2.5   \n"},
        {"SELECT TO_CHAR(0.5), TO_CHAR(-0.5), TO_CHAR(1e3), TO_CHAR(1e20), TO_CHAR(100), TO_CHAR(1e-5) FROM DUAL",
         ".5|-.5|1000|100000000000000000000|100|.00001\n"},
        {"SELECT CONCAT('n', 2.50), 'a' || 1.0, LPAD(0.5, 3, '*') FROM DUAL", "n2.5|a1|*.5\n"},
    });
}

// The target column's type decides the conversion, whichever statement does the writing.
// Subtracting 1 from MAX(D) still gives a date, so it is refused for NUM in both the INSERT and
// the UPDATE, while ' 12.50 ' is accepted with its blanks and stored as 12.5.
TEST_F(OracleNumbers, EveryWayOfWritingAColumnConvertsByItsType) {
    // The refused statements leave only the rows d, whose NUM is NULL, and u5. In comparisons of a
    // number with a text, the text is converted: NUM + 1 > '9' means 13.5 > 9 and is true, whereas
    // comparing as text would put '13.5' before '9'. A text in an IN list that isn't a number is
    // an error, even beside one that matches.
    Check({
        {"CREATE TABLE R (W VARCHAR2(10), NUM NUMBER, D DATE)", "done"},
        {"INSERT INTO R (W, D) VALUES ('d', DATE '2003-06-17')", "done"},
        {"INSERT INTO R (W, NUM) VALUES ('u1', 'abc')", kInvalidNumber},
        {"INSERT INTO R (W, NUM) SELECT 'u4', 'abc' FROM DUAL", kInvalidNumber},
        {"INSERT INTO R (NUM) SELECT (SELECT MAX(D) FROM R) - 1 FROM DUAL", kDateNotNumber},
        {"UPDATE R SET NUM = (SELECT MAX(D) FROM R) - 1", kDateNotNumber},
        {"INSERT INTO R (W, NUM) SELECT 'u5', ' 12.50 ' FROM DUAL", "done"},
        {"SELECT W, NUM FROM R WHERE NUM = 12.5", "u5|12.5\n"},
        {"SELECT W FROM R WHERE NUM = '12.5'", "u5\n"},
        {"SELECT W FROM R WHERE NUM = 'x'", kInvalidNumber},
        {"SELECT W FROM R WHERE 'x' <> NUM", kInvalidNumber},
        {"SELECT W FROM R WHERE NUM IN ('12.50', '1e3') AND NUM NOT IN ('13')", "u5\n"},
        {"SELECT W FROM R WHERE NUM IN ('12.5', 'x')", kInvalidNumber},
        {"SELECT W FROM R WHERE NUM + 1 > '9' AND '12.5' >= NUM", "u5\n"},
        {"SELECT 1 FROM DUAL WHERE '1' < 9 AND 10 > '9' AND '2' = 2.0", "1\n"},
    });
}

// Separates two kinds of bad date literal. An incomplete one, such as '2001-02', fails to match
// the format, while '2001-02-30' has the right form but names a day that doesn't exist and gets a
// different error. One-digit months and days and surrounding blanks are accepted.
TEST_F(OracleNumbers, DateLiteralsAndEarlyYears) {
    const std::string noMatch = "ORA-01861: literal does not match format string";
    // Dates before year 1 are refused with the emulator's own "not supported" message, whether
    // written with a negative year or as a Julian day number. The last case starts from the first
    // supported day, 0001-01-01, and checks that date arithmetic and formatting work there.
    Check({
        {"SELECT DATE '-31' FROM DUAL", noMatch},
        {"SELECT DATE '2001' FROM DUAL", noMatch},
        {"SELECT DATE '2001-02' FROM DUAL", noMatch},
        {"SELECT DATE '2001-2-3', DATE ' 2001-02-03 ' FROM DUAL", "2001-02-03 00:00:00|2001-02-03 00:00:00\n"},
        {"SELECT DATE '2001-02-30' FROM DUAL", "ORA-01847: day of month must be between 1 and last day of month"},
        {"SELECT TO_DATE('-31-01-01', 'YYYY-MM-DD') FROM DUAL",
         "ORA-03001: not supported by the emulated server: dates before the year 1"},
        {"SELECT TO_DATE('1721000', 'J') FROM DUAL", "ORA-03001: not supported by the emulated server: dates before the year 1"},
        {"SELECT TO_CHAR(TO_DATE('0001-01-01', 'YYYY-MM-DD') + 1, 'YYYY-MM-DD') FROM DUAL", "0001-01-02\n"},
    });
}

} // namespace
