// The emulated Oracle server computes texts, NULLs, CHAR values, sequences and subqueries as Oracle
// does: each family of functions and operators as a table of statements with Oracle's documented
// answers, run in order; queries also through the session itself (as the tool runs a script).
#include "oracleTestSupport.h"

#include "platform/oracle/oraErrors.h"
#include "platform/rtl/rtlStrings.h"

using namespace fw;

namespace {

struct Case {
    std::string sql;
    std::string answer; // rows (NULL as "~"), "done", or the ORA error
};

class OracleConformance : public fwtest::OracleTest {
protected:
    // The answer of a statement through the driver: its rows, or "done" for a statement without
    // rows; or the message of its failure, which must be an ORA error.
    static std::string Answer(TUniConnection& c, const std::string& sql) {
        try {
            const std::string head = UpperCase(TrimLeft(sql));
            if (StartsStr("SELECT", head) || StartsStr("WITH", head) || StartsStr("(", head)) return Rows(c, sql);
            Exec(c, {sql});
            return "done";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(StartsStr("ORA-", e.what())) << e.what();
            return e.what();
        }
    }

    // again: queries run a second time through the session itself.
    static void Check(TUniConnection& c, const std::vector<Case>& cases, bool again = true) {
        for (const Case& k : cases) {
            EXPECT_EQ(k.answer, Answer(c, k.sql)) << k.sql;
            if (!again || !StartsStr("SELECT", k.sql)) continue;
            std::string session = "done";
            try {
                c.Session()->Execute(k.sql);
            } catch (const EDatabaseError& e) {
                session = e.what();
            }
            EXPECT_EQ(StartsStr("ORA-", k.answer) ? k.answer : "done", session) << k.sql;
        }
    }
};

// '' is NULL wherever it is written, and a text function whose answer would be empty answers NULL.
TEST_F(OracleConformance, TheEmptyTextIsNull) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE T (ID NUMBER, V VARCHAR2(10), C CHAR(3), N NUMBER)"});
    Check(*c, {
        {"SELECT NVL('', 'x'), LENGTH(''), CASE WHEN '' IS NULL THEN 'null' ELSE 'text' END, "
         "CASE WHEN '' = '' THEN 'eq' ELSE 'ne' END FROM DUAL",
         "x|~|null|ne\n"},
        {"SELECT NVL2('', 'a', 'b'), COALESCE('', 'y'), COALESCE(NULL, '', 'z'), DECODE('', NULL, 'null', 'other') FROM DUAL",
         "b|y|z|null\n"},
        {"SELECT NULLIF('a', 'a'), NULLIF('', 'a'), NULLIF(1, 2), NULLIF('a', 'b') FROM DUAL", "~|~|1|a\n"},
        {"SELECT SUBSTR('abc', 5), TRIM('   '), LTRIM('xx', 'x'), RTRIM('  '), REPLACE('abc', 'abc') FROM DUAL", "~|~|~|~|~\n"},
        {"SELECT UPPER(''), LOWER(''), INITCAP(''), LPAD('', 3, 'x'), RPAD('', 2) FROM DUAL", "~|~|~|~|~\n"},
        {"SELECT CONCAT('', ''), '' || '', 'a' || '' || NULL || 'b', TRANSLATE('a', 'a', '') FROM DUAL", "~|~|ab|~\n"},
        {"SELECT INSTR('abc', ''), INSTR('', 'a'), GREATEST('a', ''), LEAST('', 'a'), ASCII('') FROM DUAL", "~|~|~|~|~\n"},
        {"INSERT INTO T VALUES (1, NVL('', 'dflt'), '', '')", "done"},
        {"INSERT INTO T VALUES (2, '', NVL2('', 'y', 'n'), NULL)", "done"},
        {"INSERT INTO T (ID, V) SELECT 3, SUBSTR('abc', 4) FROM DUAL", "done"},
        {"UPDATE T SET C = TRIM(' ') WHERE ID = 2", "done"},
        {"SELECT ID, V, C, N FROM T ORDER BY ID", "1|dflt|~|~\n2|~|~|~\n3|~|~|~\n"},
        {"SELECT COUNT(*) FROM T WHERE V = ''", "0\n"},
        {"SELECT COUNT(*) FROM T WHERE V IS NULL", "2\n"},
    });
}

// A CHAR column holds its values blank-padded and compares them so; two literals are CHAR values
// too. A VARCHAR2 compares without padding.
TEST_F(OracleConformance, CharValuesCompareBlankPadded) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE FLAGS (ID NUMBER, C CHAR(2) CONSTRAINT CK_FLAG CHECK (C IN ('A', 'B')))",
              "CREATE TABLE F (C CHAR(5), V VARCHAR2(5))",
              "CREATE TABLE YN (C CHAR(3) CONSTRAINT CK_YN CHECK (UPPER(C) IN ('Y', 'N')))",
              "CREATE TABLE TR (ID NUMBER, C CHAR(3), W VARCHAR2(10))",
              "CREATE TRIGGER TR_BI BEFORE INSERT OR UPDATE ON TR FOR EACH ROW BEGIN IF :NEW.C = 'a' THEN "
              ":NEW.W := 'eq'; ELSIF :NEW.C IN ('b', 'c') THEN :NEW.W := UPPER(:NEW.C) || ';'; END IF; END;"});
    Check(*c, {
        {"INSERT INTO FLAGS VALUES (1, 'A')", "done"},
        {"INSERT INTO FLAGS VALUES (2, 'B ')", "done"},
        {"INSERT INTO FLAGS VALUES (3, 'C')", "ORA-02290: check constraint (SCOTT.CK_FLAG) violated"},
        {"SELECT ID, C || ';', LENGTH(C) FROM FLAGS ORDER BY ID", "1|A ;|2\n2|B ;|2\n"},
        {"INSERT INTO F VALUES ('ab', 'ab ')", "done"},
        {"SELECT COUNT(*) FROM F WHERE C = 'ab'", "1\n"},
        {"SELECT COUNT(*) FROM F WHERE C IN ('x', 'ab')", "1\n"},
        {"SELECT COUNT(*) FROM F WHERE 'ab ' = C AND C > 'aa' AND C < 'ab!'", "1\n"},
        {"SELECT COUNT(*) FROM F WHERE V = 'ab'", "0\n"},
        {"UPDATE F SET C = 'cd' WHERE C = 'ab'", "done"},
        {"SELECT C || ';' FROM F", "cd   ;\n"},
        {"DELETE FROM F WHERE C = 'cd'", "done"},
        {"SELECT COUNT(*) FROM F", "0\n"},
        {"SELECT CASE WHEN 'a ' = 'a' THEN 1 ELSE 0 END, CASE WHEN 'a' < 'a ' THEN 1 ELSE 0 END, "
         "CASE WHEN CAST('a' AS CHAR(3)) = 'a' THEN 1 ELSE 0 END FROM DUAL",
         "1|0|1\n"},
        // UPPER, LOWER and NVL of a CHAR are CHAR values; DECODE compares without padding.
        {"INSERT INTO YN VALUES ('y')", "done"},
        {"INSERT INTO YN VALUES ('x')", "ORA-02290: check constraint (SCOTT.CK_YN) violated"},
        {"SELECT COUNT(*) FROM YN WHERE UPPER(C) = 'Y' AND LOWER(YN.C) = 'y' AND NVL(C, 'x') = 'y'", "1\n"},
        {"SELECT DECODE(C, 'y', 'padded', 'y  ', 'as is'), CASE C WHEN 'y' THEN 'padded' END FROM YN", "as is|padded\n"},
        // A trigger's :NEW value of a CHAR column too.
        {"INSERT INTO TR (ID, C) VALUES (1, 'a')", "done"},
        {"INSERT INTO TR (ID, C) VALUES (2, 'd')", "done"},
        {"UPDATE TR SET C = 'b' WHERE ID = 2", "done"},
        {"SELECT ID, W FROM TR ORDER BY ID", "1|eq\n2|B  ;\n"},
    });
}

// Positions of SUBSTR and INSTR: 0 counts as 1 for SUBSTR and finds nothing for INSTR; negative
// ones count from the end (INSTR then searches backwards); fractions are cut.
TEST_F(OracleConformance, PositionsOfTextFunctions) {
    auto c = Connect();
    Check(*c, {
        {"SELECT SUBSTR('abcdef', 0, 2), SUBSTR('abcdef', 1, -1), SUBSTR('abc', -5), SUBSTR('abcdef', -3, 2), "
         "SUBSTR('abcdef', -3) FROM DUAL",
         "ab|~|~|de|def\n"},
        {"SELECT SUBSTR('abcdef', 2.9, 2.9), SUBSTR('abc', 3), SUBSTR('abc', 1, 0), SUBSTR(12345, 2, 3), SUBSTR(NULL, 1) FROM DUAL",
         "bc|c|~|234|~\n"},
        {"SELECT INSTR('CORPORATE FLOOR', 'OR', 3, 2), INSTR('CORPORATE FLOOR', 'OR', -3, 2), INSTR('CORPORATE FLOOR', 'OR') "
         "FROM DUAL",
         "14|2|2\n"},
        {"SELECT INSTR('abcabc', 'b', -1), INSTR('abc', 'c', 0), INSTR('abc', 'z'), INSTR('aaa', 'aa', 1, 2), "
         "INSTR('abc', 'a', -4) FROM DUAL",
         "5|0|0|2|0\n"},
        {"SELECT INSTR('abc', 'b', 1, 0) FROM DUAL", "ORA-01428: argument '0' is out of range"},
        {"SELECT LENGTH('abc'), LENGTH(12.50), LENGTH(NULL), LENGTH('a  ') FROM DUAL", "3|4|~|3\n"},
    });
}

// The text functions over ordinary values, NULL and the edges of their arguments.
TEST_F(OracleConformance, TextFunctions) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE E (D DATE, T TIMESTAMP)", "INSERT INTO E VALUES (DATE '2003-06-17', TIMESTAMP '2003-06-17 10:00:00')"});
    Check(*c, {
        // A date read as a text is written by the session's format.
        {"SELECT 'h: ' || DATE '2003-06-17', SUBSTR(DATE '2003-06-17', 1, 6), LENGTH(D), CONCAT('a', E.D), TRIM(D), "
         "T || '' FROM E",
         "h: 17-JUN-03|17-JUN|9|a17-JUN-03|17-JUN-03|17-JUN-03 10.00.00.000000 AM\n"},
        {"SELECT TRIM(LEADING 'x' FROM 'xxaxx'), TRIM(TRAILING 'x' FROM 'xxaxx'), TRIM(BOTH 'x' FROM 'xxaxx'), "
         "TRIM('x' FROM 'xxaxx'), TRIM('  a  ') || ';' FROM DUAL",
         "axx|xxa|a|a|a;\n"},
        {"SELECT TRIM(LEADING FROM '  a ') || ';', TRIM(NULL FROM 'a'), TRIM(BOTH 'x' FROM NULL) FROM DUAL", "a ;|~|~\n"},
        {"SELECT TRIM('xy' FROM 'x') FROM DUAL", "ORA-30001: trim set should have only one character"},
        {"SELECT LTRIM('xyxzab', 'xyz'), RTRIM('abc  ') || ';', LTRIM('  a'), RTRIM('abxx', 'x') FROM DUAL", "ab|abc;|a|ab\n"},
        {"SELECT UPPER('abc'), LOWER('AbC'), INITCAP('hello wORLD'), UPPER(NULL) FROM DUAL", "ABC|abc|Hello World|~\n"},
        // The database's character set is Windows-1252 (the statement's texts too).
        {"SELECT UPPER('\xE9" "a'), LOWER('\xC0" "B'), INITCAP('\xE9" "lan vital'), CHR(128), ASCII('\x80'), "
         "SUBSTR('h\xE9" "llo', 2, 2), INSTR('h\xE9" "llo', 'l') FROM DUAL",
         "\xC9" "A|\xE0" "b|\xC9" "lan Vital|\x80|128|\xE9" "l|3\n"},
        {"SELECT LPAD('7', 3, '0'), RPAD('ab', 4, '*'), LPAD('abc', 2), RPAD('a', 0) FROM DUAL", "007|ab**|ab|~\n"},
        {"SELECT REPLACE('aaa', 'a', 'b'), TRANSLATE('abc', 'ab', 'x'), CONCAT('a', NULL), 'x' || 0.5 FROM DUAL",
         "bbb|xc|a|x.5\n"},
        // A number read as a text is Oracle's text of it.
        {"SELECT REPLACE(0.5, '5', '25'), TRANSLATE(0.5, '5', '7'), LPAD(0.5, 3, '*'), SUBSTR(0.25, 1, 2), LENGTH(0.5), "
         "LISTAGG(0.5, ';') WITHIN GROUP (ORDER BY 1) FROM DUAL",
         ".25|.7|*.5|.2|2|.5\n"},
        {"SELECT REGEXP_SUBSTR(0.5, '[0-9.]+'), REGEXP_REPLACE(-0.25, '2', 'x'), CASE WHEN 0.5 LIKE '.5' THEN 1 ELSE 0 END "
         "FROM DUAL",
         ".5|-.x5|1\n"},
        {"SELECT CHR(65), ASCII('A'), ASCII('abc'), CHR(NULL) FROM DUAL", "A|65|97|~\n"},
        {"SELECT GREATEST(1, '3', 2), GREATEST('10', 9), LEAST('b', 'a', 'c'), GREATEST(1, NULL), LEAST(2.5, 10) FROM DUAL",
         "3|9|a|~|2.5\n"},
        {"SELECT GREATEST('\x80', '\xE9" "a'), LEAST('\xE9', '\x80') FROM DUAL", "\xE9" "a|\x80\n"},
        {"SELECT GREATEST(1, 'x') FROM DUAL", "ORA-01722: invalid number"},
        {"SELECT DECODE(1, '1', 'one', 'other'), DECODE(NULL, NULL, 'n', 'x'), DECODE('b', 'a', 1, 'b', 2), "
         "DECODE('c', 'a', 1) FROM DUAL",
         "one|n|2|~\n"},
        {"SELECT NVL(NULL, 2), NVL(1, 2), COALESCE(NULL, NULL, 3), NVL2(5, 'set', 'unset') FROM DUAL", "2|1|3|set\n"},
        {"SELECT POWER(2, 10), POWER(2, -1), POWER(-2, 3), ABS(-5), ABS('-2.5') FROM DUAL", "1024|0.5|-8|5|2.5\n"},
        {"SELECT POWER(-8, 0.5) FROM DUAL", "ORA-01428: argument '-8' is out of range"},
        {"SELECT ABS('x') FROM DUAL", "ORA-01722: invalid number"},
        {"SELECT EXTRACT(YEAR FROM DATE '2003-06-17'), EXTRACT(MONTH FROM DATE '2003-06-17'), "
         "EXTRACT(DAY FROM TO_DATE('2003-06-17 10:00:00', 'YYYY-MM-DD HH24:MI:SS')), EXTRACT(YEAR FROM NULL) FROM DUAL",
         "2003|6|17|~\n"},
        {"SELECT EXTRACT(HOUR FROM SYSDATE) FROM DUAL", "ORA-30076: invalid extract field for extract source"},
        {"SELECT EXTRACT(HOUR FROM TO_TIMESTAMP('2003-06-17 10:05:09.25', 'YYYY-MM-DD HH24:MI:SS.FF')), "
         "EXTRACT(MINUTE FROM TIMESTAMP '2003-06-17 10:05:09'), EXTRACT(SECOND FROM TIMESTAMP '2003-06-17 10:05:09.250'), "
         "EXTRACT(SECOND FROM TIMESTAMP '2003-06-17 10:05:09') FROM DUAL",
         "10|5|9.25|9\n"},
        {"SELECT EXTRACT(TIMEZONE_HOUR FROM SYSTIMESTAMP) FROM DUAL",
         "ORA-03001: not supported by the emulated server: EXTRACT other than YEAR, MONTH, DAY, HOUR, MINUTE or SECOND"},
    });
}

// || and + bind alike, left to right, and || reads NULL as the empty text; * and / bind more
// tightly. A text compared with a number is read as a number.
TEST_F(OracleConformance, OperatorsOfTextsAndNumbers) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE T (ID NUMBER, S VARCHAR2(10))", "INSERT INTO T VALUES (1, '100')",
              "INSERT INTO T VALUES (2, ' 7 ')", "INSERT INTO T VALUES (3, '50')"});
    Check(*c, {
        {"SELECT NULL || 1 + 2, 1 + 2 || 'a', 2 * 3 || 'a', 'a' || 6 / 2, 'x' || NULL || 'y' FROM DUAL", "3|3a|6a|a3|xy\n"},
        {"SELECT 10 - 2 || 0, ID || '-' || ID * 2, NULL || -1, CASE WHEN NULL || 'x' > 'a' THEN 1 ELSE 0 END FROM T "
         "WHERE ID = 1",
         "80|1-2|-1|1\n"},
        {"SELECT ID FROM T WHERE TRIM(S) > 50 ORDER BY ID", "1\n"},
        {"SELECT ID FROM T WHERE 8 > TRIM(S)", "2\n"},
        {"SELECT ID FROM T WHERE SUBSTR(S, 1, 2) IN (10, 50) ORDER BY ID", "1\n3\n"},
        {"SELECT ID FROM T WHERE UPPER(S) BETWEEN 40 AND 60", "3\n"},
        {"SELECT CASE WHEN '9' < 10 THEN 1 ELSE 0 END, CASE WHEN 10 = '10.0' THEN 1 ELSE 0 END, "
         "CASE WHEN LENGTH('abc') > '2' THEN 1 ELSE 0 END, CASE WHEN '10' > INSTR('abc', 'c') THEN 1 ELSE 0 END FROM DUAL",
         "1|1|1|1\n"},
        {"SELECT ID FROM T WHERE LENGTH(S) > '2' ORDER BY ID", "1\n2\n"},
        {"INSERT INTO T VALUES (4, 'abc')", "done"},
        {"SELECT ID FROM T WHERE TRIM(S) > 50", "ORA-01722: invalid number"},
        {"SELECT SUM(S) FROM T", "ORA-01722: invalid number"},
        {"SELECT AVG(S) FROM T", "ORA-01722: invalid number"},
        {"SELECT SUM(S) OVER (ORDER BY ID) FROM T", "ORA-01722: invalid number"},
        {"SELECT SUM(S), AVG(TO_NUMBER(S)) FROM T WHERE ID < 4", "157|52.33333333333333333333333333333333333333\n"},
        {"SELECT SUM(S), SUM(ID) FROM T WHERE ID < 4", "157|6\n"},
        {"SELECT ID FROM T WHERE TRIM(S) = 'abc'", "4\n"},
    });
}

// NEXTVAL gives a row one value however often the row names it (CURRVAL beside it the same); a
// query that stands for a value has one row at most.
TEST_F(OracleConformance, SequencesAndScalarSubqueries) {
    auto c = Connect();
    Exec(*c, {"CREATE SEQUENCE S START WITH 20 INCREMENT BY 5", "CREATE TABLE Q (A NUMBER, B NUMBER)",
              "CREATE TABLE E1 (ID NUMBER, N NUMBER)", "INSERT INTO E1 VALUES (1, 10)", "INSERT INTO E1 VALUES (2, 20)",
              "INSERT INTO E1 VALUES (3, 30)", "CREATE TABLE UP (ID NUMBER, V NUMBER)", "INSERT INTO UP VALUES (1, 0)",
              "INSERT INTO UP VALUES (2, 0)"});
    Check(*c, {
        {"SELECT S.NEXTVAL, S.NEXTVAL FROM DUAL", "20|20\n"},
        {"SELECT S.CURRVAL, S.NEXTVAL, S.CURRVAL FROM DUAL", "25|25|25\n"},
        {"SELECT S.CURRVAL FROM DUAL", "25\n"},
        {"INSERT INTO Q VALUES (S.NEXTVAL, S.NEXTVAL)", "done"},
        {"INSERT INTO Q VALUES (S.CURRVAL, S.NEXTVAL), (S.NEXTVAL, S.NEXTVAL)", "done"},
        {"INSERT INTO Q SELECT S.NEXTVAL, S.NEXTVAL + ID FROM E1 WHERE ID < 3", "done"},
        {"SELECT A, B FROM Q ORDER BY A", "30|30\n35|35\n40|40\n45|46\n50|52\n"},
        {"UPDATE Q SET B = S.NEXTVAL, A = S.NEXTVAL WHERE A > 40", "done"},
        {"SELECT COUNT(*) FROM Q WHERE A = B AND A > 50", "2\n"},
        {"UPDATE E1 SET N = (SELECT ID FROM E1 WHERE ID < 3) WHERE ID = 1",
         "ORA-01427: single-row subquery returns more than one row"},
        {"SELECT ID FROM E1 WHERE N = (SELECT N FROM E1)", "ORA-01427: single-row subquery returns more than one row"},
        {"SELECT (SELECT ID FROM E1 WHERE ID = 9), (SELECT N FROM E1 WHERE ID = 2), NVL((SELECT N FROM E1 WHERE ID = 8), -1) "
         "FROM DUAL",
         "~|20|-1\n"},
        {"SELECT ID, (SELECT MAX(E.N) FROM E1 E WHERE E.ID <= E1.ID) FROM E1 ORDER BY ID", "1|10\n2|20\n3|30\n"},
        {"SELECT ID FROM E1 WHERE ID IN (SELECT ID FROM E1 WHERE N > 15) ORDER BY ID", "2\n3\n"},
        {"UPDATE UP SET V = (SELECT E.N FROM E1 E WHERE E.ID = UP.ID)", "done"},
        {"SELECT ID, V FROM UP ORDER BY ID", "1|10\n2|20\n"},
        {"DELETE FROM UP WHERE EXISTS (SELECT 1 FROM E1 WHERE E1.ID = UP.ID AND E1.N > 15)", "done"},
        {"SELECT ID, V FROM UP", "1|10\n"},
    }, false);
}

// The analytic LAG and LEAD with one to three arguments.
TEST_F(OracleConformance, LagAndLead) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE T (ID NUMBER)", "INSERT INTO T VALUES (1)", "INSERT INTO T VALUES (2)", "INSERT INTO T VALUES (3)"});
    Check(*c, {
        {"SELECT ID, LAG(ID) OVER (ORDER BY ID), LEAD(ID, 1, 0) OVER (ORDER BY ID), LAG(ID, 2, -1) OVER (ORDER BY ID) "
         "FROM T ORDER BY ID",
         "1|~|2|-1\n2|1|3|-1\n3|2|0|1\n"},
        {"SELECT LAG(ID) FROM T", "ORA-30484: missing OVER clause for this function"},
    });
}

// An empty text bound as a parameter is NULL wherever it is read, as a literal '' is.
TEST_F(OracleConformance, AnEmptyTextBoundIsNull) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE T (ID NUMBER, V VARCHAR2(5), C CHAR(3))", "INSERT INTO T VALUES (1, 'a', '   ')",
              "INSERT INTO T VALUES (2, NULL, 'b')"});
    // Each statement with every parameter bound to the empty text.
    const Case cases[] = {
        {"SELECT CASE WHEN :p IS NULL THEN 'null' ELSE 'text' END, NVL(:p, 'x'), :p || 'a' FROM DUAL", "null|x|a\n"},
        {"SELECT COUNT(*) FROM T WHERE :p IS NULL", "2\n"},
        {"SELECT COUNT(*) FROM T WHERE :p IS NOT NULL OR C = :p OR V <> :p", "0\n"},
        {"SELECT ID FROM T WHERE C > :p OR NOT (C <= :q) ORDER BY ID", ""},
        {"INSERT INTO T (ID, V, C) VALUES (3, :p, :q)", "done"},
        {"UPDATE T SET V = :p WHERE ID = 1", "done"},
        {"SELECT ID FROM T WHERE V IS NULL ORDER BY ID", "1\n2\n3\n"},
    };
    for (const Case& k : cases) {
        std::string answer;
        try {
            TUniQuery q(c.get());
            q.SetSQLText(k.sql);
            for (int n = 0; n < q.Params().Count(); ++n)
                q.Params().Items(n).SetValue(TVariant(std::string()));
            if (!StartsStr("SELECT", k.sql)) {
                q.ExecSQL();
                answer = "done";
            } else {
                q.Open();
                for (; !q.Eof(); q.Next()) {
                    for (int f = 0; f < q.FieldCount(); ++f)
                        answer += (f ? "|" : "") + (q.Fields(f).IsNull() ? std::string("~") : q.Fields(f).AsString());
                    answer += "\n";
                }
            }
        } catch (const EDatabaseError& e) {
            answer = e.what();
        }
        EXPECT_EQ(k.answer, answer) << k.sql;
    }
}

// A text compared with a date (=, <>, <, >, BETWEEN, IN) is read as a date by the session's format.
TEST_F(OracleConformance, TextsComparedWithDatesAreDates) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE D (ID NUMBER, D DATE, T TIMESTAMP, S VARCHAR2(20))",
              "INSERT INTO D VALUES (1, DATE '2003-06-17', TIMESTAMP '2003-06-17 10:00:00', '17-JUN-03')",
              "INSERT INTO D VALUES (2, DATE '2003-06-18', NULL, '01-JAN-03')"});
    Check(*c, {
        {"SELECT ID FROM D WHERE D = '17-JUN-03'", "1\n"},
        {"SELECT ID FROM D WHERE D > '17-jun-03' AND '18-JUN-03' >= D", "2\n"},
        {"SELECT ID FROM D WHERE D BETWEEN '16-JUN-03' AND '17-JUN-03'", "1\n"},
        {"SELECT ID FROM D WHERE D IN ('18-JUN-03', '01-JAN-99')", "2\n"},
        {"SELECT ID FROM D WHERE D NOT IN ('18-JUN-03') AND D <> '16-JUN-03'", "1\n"},
        {"SELECT ID FROM D WHERE T = '17-JUN-03 10.00.00.000000 AM'", "1\n"},
        {"SELECT ID, CASE WHEN D = '17-JUN-03' THEN 'y' ELSE 'n' END FROM D ORDER BY ID", "1|y\n2|n\n"},
        {"SELECT ID FROM D WHERE D = S", "1\n"},
        {"SELECT ID FROM D WHERE ADD_MONTHS(D, 1) = '17-JUL-03'", "1\n"},
        {"UPDATE D SET S = '18-JUN-03' WHERE D = '18-JUN-03'", "done"},
        {"SELECT ID FROM D WHERE S = D ORDER BY ID", "1\n2\n"},
        // A date that a function or arithmetic makes is one too, as is one that LIKE, REGEXP_ and
        // ASCII read, and one of GREATEST and LEAST.
        {"SELECT ID FROM D WHERE TRUNC(D) = '17-JUN-03' AND D + 1 = '18-JUN-03' AND NVL(D, SYSDATE) <= '17-JUN-03'", "1\n"},
        {"SELECT ID FROM D WHERE D LIKE '%JUN-03' AND D NOT LIKE '18%'", "1\n"},
        {"SELECT MAX(D) || ';', REGEXP_SUBSTR(MIN(D), '[A-Z]+'), ASCII(MIN(D)) FROM D", "18-JUN-03;|JUN|49\n"},
        {"SELECT GREATEST(D, '17-JUL-03') || '', LEAST(D, '01-JAN-03') || '' FROM D WHERE ID = 1", "17-JUL-03|01-JAN-03\n"},
        {"SELECT NULLIF(D, '17-JUN-03') FROM D", "ORA-00932: inconsistent datatypes: expected DATE got CHAR"},
        // DECODE compares a date with a text search value as a text, texts with a date search value as dates.
        {"SELECT DECODE(D, '17-JUN-03', 'y', 'n'), DECODE(D, DATE '2003-06-18', 'a', '17-JUN-03', 'b'), DECODE(ID, 1, D) || '', "
         "CASE WHEN ID = 1 THEN D END || ';', UPPER(D + 1) FROM D WHERE ID = 1",
         "y|b|17-JUN-03|17-JUN-03;|18-JUN-03\n"},
        // TO_CHAR, CAST and LISTAGG of such a date write it by the session's format.
        {"SELECT TO_CHAR(NVL(D, SYSDATE)), TO_CHAR(TRUNC(D) + 1) FROM D WHERE ID = 1", "17-JUN-03|18-JUN-03\n"},
        {"SELECT CAST(MAX(D) AS VARCHAR2(9)), LISTAGG(D, ';') WITHIN GROUP (ORDER BY D) FROM D", "18-JUN-03|17-JUN-03;18-JUN-03\n"},
        {"SELECT CAST(TRUNC(D) AS NUMBER) FROM D", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
        {"SELECT ID FROM D WHERE D = 'x'", "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"ALTER SESSION SET NLS_DATE_FORMAT = 'DD.MM.YYYY'", "done"},
        {"SELECT ID FROM D WHERE D < '18.06.2003'", "1\n"},
        {"DELETE FROM D WHERE D = '18.06.2003'", "done"},
        {"SELECT COUNT(*) FROM D", "1\n"},
    });
}

// The members of a set operation may stand in parentheses, the ORDER BY after them; their values
// at one place are of one type.
TEST_F(OracleConformance, SetOperationsOfQueriesInParentheses) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE E (ID NUMBER, N VARCHAR2(5))", "INSERT INTO E VALUES (1, 'a')", "INSERT INTO E VALUES (2, 'b')",
              "INSERT INTO E VALUES (3, 'c')", "CREATE TABLE E2 (ID NUMBER)"});
    Check(*c, {
        {"(SELECT ID FROM E WHERE ID < 3) UNION (SELECT ID FROM E WHERE ID > 1) ORDER BY ID", "1\n2\n3\n"},
        {"(SELECT ID FROM E) MINUS (SELECT ID FROM E WHERE ID = 2) ORDER BY 1", "1\n3\n"},
        {"(SELECT ID, N FROM E) INTERSECT (SELECT ID, N FROM E WHERE ID >= 2) ORDER BY ID DESC", "3|c\n2|b\n"},
        {"(SELECT N FROM E WHERE ID = 1) UNION ALL (SELECT N FROM E WHERE ID = 1)", "a\na\n"},
        {"SELECT ID FROM E WHERE ID = 1 UNION (SELECT ID FROM E WHERE ID = 3) ORDER BY ID", "1\n3\n"},
        {"((SELECT ID FROM E WHERE ID = 1) UNION (SELECT ID FROM E WHERE ID = 2)) MINUS (SELECT ID FROM E WHERE ID = 1)",
         "2\n"},
        {"SELECT COUNT(*) FROM E WHERE ID IN ((SELECT ID FROM E WHERE ID = 1) UNION (SELECT 3 FROM DUAL))", "2\n"},
        {"SELECT COUNT(*) FROM ((SELECT ID FROM E) UNION ALL (SELECT ID FROM E))", "6\n"},
        {"INSERT INTO E2 (SELECT ID FROM E WHERE ID = 1) UNION (SELECT ID FROM E WHERE ID = 2)", "done"},
        {"SELECT ID FROM E2 ORDER BY ID", "1\n2\n"},
        {"CREATE VIEW EV AS (SELECT ID FROM E WHERE ID = 1) UNION (SELECT ID FROM E WHERE ID = 3)", "done"},
        {"SELECT ID FROM EV ORDER BY ID", "1\n3\n"},
        // The members' values at one place are of one type.
        {"SELECT ID FROM E UNION SELECT N FROM E", "ORA-01790: expression must have same datatype as corresponding expression"},
        {"SELECT ID, N FROM E UNION ALL SELECT 1, 2 FROM DUAL",
         "ORA-01790: expression must have same datatype as corresponding expression"},
        {"SELECT SYSDATE FROM DUAL MINUS SELECT 'x' FROM DUAL",
         "ORA-01790: expression must have same datatype as corresponding expression"},
    });
}

// NVL, NVL2, DECODE, COALESCE and CASE answer values of one type: the other arguments are
// converted to it (a text that is no number fails), or refused when they cannot be.
TEST_F(OracleConformance, ChoicesOfValuesConvertToOneType) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE T (ID NUMBER, N NUMBER, V VARCHAR2(10), D DATE)", "INSERT INTO T VALUES (1, NULL, NULL, NULL)",
              "INSERT INTO T VALUES (2, 5, 'x', DATE '2003-06-17')"});
    Check(*c, {
        {"SELECT NVL(N, ' 7 '), NVL(V, 0.5), NVL(V, 2) || ';', TO_CHAR(NVL(D, '18-JUN-03'), 'YYYY-MM-DD') FROM T WHERE ID = 1",
         "7|.5|2;|2003-06-18\n"},
        {"SELECT NVL(N, 'x') FROM T", "ORA-01722: invalid number"},
        {"SELECT NVL(D, 'x') FROM T", "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"SELECT NVL2(N, V, 0.5), NVL2(V, N, '08'), NVL2(ID, V, 1), COALESCE(N, ID, 2.5), COALESCE(V, 'y') FROM T WHERE ID = 1",
         ".5|8|~|1|y\n"},
        {"SELECT NVL2(V, N, 'x') FROM T", "ORA-01722: invalid number"},
        {"SELECT DECODE(ID, 1, 'one', 0.5), DECODE(ID, 2, 10, '011'), DECODE('1.0', 1, 'num', 'text'), "
         "DECODE(1, '1.0', 'a', 'b') FROM T WHERE ID = 1",
         "one|11|num|b\n"},
        {"SELECT DECODE(ID, 1, 'one', 0.5), DECODE(ID, 'x', 1, 2), DECODE(ID, 1, NULL, 0.5) FROM T WHERE ID = 2", ".5|2|.5\n"},
        {"SELECT DECODE(ID, 1, 10, 'x') FROM T WHERE ID = 2", "ORA-01722: invalid number"},
        // DECODE reads a search value or result only when it needs it.
        {"SELECT DECODE(1, 1, 'a', 1 / 0), DECODE(ID, 1, 0, 2 / 0), DECODE(ID, 2, 1 / 0, 3, 1 / 0, 5) FROM T WHERE ID = 1",
         "a|0|5\n"},
        {"SELECT COALESCE(ID, 1 / 0), COALESCE(N, ID, 1 / 0) FROM T WHERE ID = 1", "1|1\n"},
        {"SELECT COALESCE(N, 'x') FROM T", "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
        {"SELECT NULLIF(1, '1') FROM DUAL", "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
        {"SELECT COALESCE(V, 1) FROM T", "ORA-00932: inconsistent datatypes: expected CHAR got NUMBER"},
        // The results of a CASE are of one type, and so are the value of a simple CASE and its
        // comparison values.
        {"SELECT CASE WHEN ID = 1 THEN 1 ELSE 'a' END FROM T", "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
        {"SELECT CASE WHEN ID = 1 THEN NULL WHEN ID = 2 THEN D ELSE '18-JUN-03' END FROM T",
         "ORA-00932: inconsistent datatypes: expected DATE got CHAR"},
        {"SELECT CASE ID WHEN '1' THEN 'a' ELSE 'b' END FROM T", "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR"},
    });
}

// An argument that must be a number and is a text that is none fails.
TEST_F(OracleConformance, NumberArgumentsOfTextFunctions) {
    auto c = Connect();
    Check(*c, {
        {"SELECT LPAD('a', '3', '*'), RPAD('a', ' 2.9 ') || ';' FROM DUAL", "**a|a ;\n"},
        {"SELECT LPAD('a', 'x') FROM DUAL", "ORA-01722: invalid number"},
        {"SELECT RPAD('a', 'x', '*') FROM DUAL", "ORA-01722: invalid number"},
    });
}

} // namespace
