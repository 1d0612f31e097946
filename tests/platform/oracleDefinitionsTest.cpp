// Statements of ordinary Oracle schema scripts, each with the answer Oracle gives: taken and read
// back from the catalogue or the table as Oracle shows it, or refused with Oracle's error.
#include "oracleTestSupport.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/rtl/rtlStrings.h"

using namespace fw;
using fwtest::ErrorOf;

namespace {

class OracleDefinitions : public fwtest::OracleTest {};

struct StatementCase {
    std::string setup;     // statements run first, separated by "\n/\n"
    std::string statement; // the statement Oracle answers
    std::string answer;    // "" when Oracle takes it, else the beginning of its error
    std::string query;     // read back afterwards ("" for nothing)
    std::string rows;
};

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> out;
    for (const TUniScriptStatement& st : OraSplitScript(text))
        out.push_back(st.SQL);
    return out;
}

const std::string kNumbers = "CREATE TABLE N (ID NUMBER(10) PRIMARY KEY, P NUMBER(5), PS NUMBER(7,3), S NUMBER(2,2), "
                             "I INTEGER, NEG NUMBER(5,-2), F FLOAT(10))";
const std::string kEmp = "CREATE TABLE EMP (ID NUMBER(10) PRIMARY KEY, BOSS_ID NUMBER(10) REFERENCES EMP(ID))";
const std::string kNode = "CREATE TABLE NODE (ID NUMBER(10), PARENT NUMBER(10), CONSTRAINT NODE_PK PRIMARY KEY (ID), "
                          "CONSTRAINT NODE_FK FOREIGN KEY (PARENT) REFERENCES NODE (ID))";
const std::string kTooLarge = "ORA-01438: value larger than specified precision allowed for this column";

TEST_F(OracleDefinitions, StatementsOfSchemaScriptsAndOraclesAnswers) {
    const StatementCase cases[] = {
        // NUMBER(p,s), INTEGER, FLOAT(b): values rounded to the scale, more digits than the
        // precision refused, in every column and by every way of writing.
        {kNumbers, "INSERT INTO N (ID, P, PS, S, I) VALUES (1, 123456, 12345.6789, 9, 2.5)", kTooLarge, "", ""},
        {kNumbers, "INSERT INTO N (ID, P) VALUES (1, 123456)", kTooLarge, "", ""},
        {kNumbers, "INSERT INTO N (ID, PS) VALUES (1, 12345.6789)", kTooLarge, "", ""},
        {kNumbers, "INSERT INTO N (ID, S) VALUES (1, 9)", kTooLarge, "", ""},
        {kNumbers, "INSERT INTO N (ID, S) VALUES (1, 0.995)", kTooLarge, "", ""},
        {kNumbers, "INSERT INTO N (ID, NEG) VALUES (1, 9999951)", kTooLarge, "", ""},
        {kNumbers, "INSERT INTO N (ID, P, PS, S, I, NEG, F) VALUES (1, -99999, 1234.5678, 0.125, 2.5, 1234567, 123.456)",
         "", "SELECT P, PS, S, I, NEG, F FROM N", "-99999|1234.568|0.13|3|1234600|123.5\n"},
        {kNumbers, "INSERT INTO N (ID, P, I) VALUES (1, '12.5', '-2.5')", "", "SELECT P, I FROM N", "13|-3\n"},
        {kNumbers + "\n/\nINSERT INTO N (ID, S) VALUES (1, 0.5)", "UPDATE N SET S = S * 2",
         kTooLarge, "SELECT S FROM N", "0.5\n"},
        {kNumbers + "\n/\nINSERT INTO N (ID, P) VALUES (1, 7)",
         "INSERT INTO N (ID, P, S) SELECT ID + 1, P * 1.5, P FROM N", kTooLarge, "", ""},
        {kNumbers + "\n/\nINSERT INTO N (ID, P) VALUES (1, 7)",
         "INSERT INTO N (ID, P, S) SELECT ID + 1, P * 1.5, P / 100 FROM N", "", "SELECT ID, P, S FROM N ORDER BY ID",
         "1|7|~\n2|11|0.07\n"},
        {"", kNumbers, "",
         "SELECT column_name, data_type, data_precision, data_scale FROM all_tab_columns WHERE table_name = 'N' "
         "ORDER BY column_id",
         "ID|NUMBER|10|0\nP|NUMBER|5|0\nPS|NUMBER|7|3\nS|NUMBER|2|2\nI|NUMBER|~|0\nNEG|NUMBER|5|-2\nF|FLOAT|10|~\n"},
        // Names in quotes keep their case: names that differ in case only are different names.
        {"CREATE TABLE \"Tab\" (\"a\" NUMBER, \"A\" NUMBER, b VARCHAR2(5))", "CREATE TABLE TAB (A NUMBER)", "",
         "SELECT table_name FROM all_tables WHERE owner = 'SCOTT' ORDER BY table_name", "TAB\nTab\n"},
        {"CREATE TABLE \"Tab\" (\"a\" NUMBER, \"A\" NUMBER, b VARCHAR2(5))\n/\n"
         "INSERT INTO \"Tab\" (\"a\", \"A\", b) VALUES (1, 2, 'x')",
         "UPDATE \"Tab\" SET \"a\" = \"a\" + 10 WHERE B = 'x'", "", "SELECT \"a\", \"A\", a, t.\"a\" FROM \"Tab\" t",
         "11|2|2|11\n"},
        {"CREATE TABLE \"Tab\" (\"a\" NUMBER, \"Bc\" NUMBER)\n/\nINSERT INTO \"Tab\" VALUES (1, 2)",
         "ALTER TABLE \"Tab\" ADD (\"b\" VARCHAR2(3) DEFAULT 'x')", "", "SELECT * FROM \"Tab\"", "1|2|x\n"},
        {"CREATE TABLE \"Tab\" (\"a\" NUMBER)", "CREATE TABLE \"Tab\" (\"a\" NUMBER)",
         "ORA-00955: name is already used by an existing object", "", ""},
        {"", "CREATE TABLE T (\"a\" NUMBER, \"a\" NUMBER)", "ORA-00957: duplicate column name", "", ""},
        {"CREATE TABLE \"lower\" (\"id\" NUMBER(5) CONSTRAINT \"pk\" PRIMARY KEY, \"x\" VARCHAR2(3) NOT NULL)\n/\n"
         "INSERT INTO \"lower\" VALUES (1.5, 'a')",
         "INSERT INTO \"lower\" VALUES (1, 'b')", "", "SELECT \"id\", \"x\" FROM \"lower\" ORDER BY 1", "1|b\n2|a\n"},
        {"CREATE TABLE \"lower\" (\"id\" NUMBER CONSTRAINT \"pk\" PRIMARY KEY, \"x\" VARCHAR2(3) NOT NULL)\n/\n"
         "INSERT INTO \"lower\" VALUES (1, 'a')",
         "INSERT INTO \"lower\" VALUES (1, 'b')", "ORA-00001: unique constraint (SCOTT.pk) violated", "", ""},
        {"CREATE TABLE \"lower\" (\"id\" NUMBER, \"x\" VARCHAR2(3) NOT NULL)", "INSERT INTO \"lower\" VALUES (1, NULL)",
         "ORA-01400: cannot insert NULL into (\"SCOTT\".\"lower\".\"x\")", "", ""},
        {"CREATE TABLE \"lower\" (\"id\" NUMBER, \"x\" VARCHAR2(3))", "INSERT INTO \"lower\" VALUES (1, 'abcd')",
         "ORA-12899: value too large for column \"SCOTT\".\"lower\".\"x\" (actual: 4, maximum: 3)", "", ""},
        {"CREATE TABLE P (\"k\" NUMBER PRIMARY KEY)\n/\nCREATE TABLE \"c\" (\"k\" NUMBER REFERENCES P)\n/\n"
         "CREATE INDEX \"ix\" ON \"c\" (\"k\")\n/\nCREATE INDEX IX ON P (\"k\")\n/\nCREATE VIEW \"v\" AS SELECT \"k\" FROM \"c\"",
         "INSERT INTO \"c\" VALUES (1)", "ORA-02291", "SELECT index_name FROM all_indexes WHERE owner = 'SCOTT' "
                                                     "AND index_name IN ('ix', 'IX') ORDER BY 1", "IX\nix\n"},
        // A table whose foreign key refers to the table itself: its own keys of the same statement
        // are the referenced ones, and the key holds for its rows like any other.
        {"", kEmp, "",
         "SELECT c.constraint_type, cc.column_name, c.r_owner, p.table_name, p.constraint_type, pc.column_name "
         "FROM all_constraints c, all_cons_columns cc, all_constraints p, all_cons_columns pc "
         "WHERE c.table_name = 'EMP' AND c.constraint_type = 'R' AND cc.owner = c.owner "
         "AND cc.constraint_name = c.constraint_name AND p.owner = c.r_owner AND p.constraint_name = c.r_constraint_name "
         "AND pc.owner = p.owner AND pc.constraint_name = p.constraint_name",
         "R|BOSS_ID|SCOTT|EMP|P|ID\n"},
        {"", kNode, "",
         "SELECT constraint_name, r_constraint_name, delete_rule FROM all_constraints WHERE table_name = 'NODE' "
         "AND constraint_type = 'R'",
         "NODE_FK|NODE_PK|NO ACTION\n"},
        {"", "CREATE TABLE SCOTT.T (ID NUMBER PRIMARY KEY, P NUMBER REFERENCES SCOTT.T)", "",
         "SELECT p.table_name, p.constraint_type FROM all_constraints c, all_constraints p WHERE c.table_name = 'T' "
         "AND c.constraint_type = 'R' AND p.owner = c.r_owner AND p.constraint_name = c.r_constraint_name",
         "T|P\n"},
        {"", "CREATE TABLE U (ID NUMBER, CODE VARCHAR2(5) CONSTRAINT U_UK UNIQUE, "
             "UP VARCHAR2(5) CONSTRAINT U_FK REFERENCES U (CODE) ON DELETE CASCADE)", "",
         "SELECT constraint_name, r_constraint_name, delete_rule FROM all_constraints WHERE table_name = 'U' "
         "AND constraint_type = 'R'",
         "U_FK|U_UK|CASCADE\n"},
        {kEmp + "\n/\nINSERT INTO EMP VALUES (1, 1)", "INSERT INTO EMP VALUES (2, 1)", "",
         "SELECT ID, BOSS_ID FROM EMP ORDER BY ID", "1|1\n2|1\n"},
        {kEmp + "\n/\nINSERT INTO EMP VALUES (1, NULL)", "INSERT INTO EMP VALUES (2, 3)", "ORA-02291",
         "SELECT COUNT(*) FROM EMP", "1\n"},
        {kNode + "\n/\nINSERT INTO NODE VALUES (1, NULL)", "UPDATE NODE SET PARENT = 2",
         "ORA-02291", "SELECT ID, PARENT FROM NODE", "1|~\n"},
        {kNode + "\n/\nINSERT INTO NODE VALUES (1, NULL)\n/\nINSERT INTO NODE VALUES (2, 1)",
         "DELETE FROM NODE WHERE ID = 1", "ORA-02292", "", ""},
        {kEmp + "\n/\nINSERT INTO EMP VALUES (1, 1)", "DROP TABLE EMP", "",
         "SELECT COUNT(*) FROM all_constraints WHERE owner = 'SCOTT'", "0\n"},
        {"", "CREATE TABLE EMP (ID NUMBER(10) PRIMARY KEY, BOSS_ID NUMBER(10) REFERENCES EMP (NOPE))",
         "ORA-00904: \"NOPE\": invalid identifier", "SELECT COUNT(*) FROM all_objects WHERE owner = 'SCOTT'", "0\n"},
        {"CREATE TABLE P (K NUMBER PRIMARY KEY)", "CREATE TABLE C (K NUMBER REFERENCES P (NOPE))",
         "ORA-00904: \"NOPE\": invalid identifier", "", ""},
        {"", "CREATE TABLE EMP (ID NUMBER(10) PRIMARY KEY, BOSS_ID NUMBER(10) REFERENCES BOSSES (ID))",
         "ORA-00942: table or view does not exist", "SELECT COUNT(*) FROM all_objects WHERE owner = 'SCOTT'", "0\n"},
        {"", "CREATE TABLE EMP (ID NUMBER(10) PRIMARY KEY, BOSS_ID NUMBER(10), FOREIGN KEY (BOSS_ID) REFERENCES EMP (BOSS_ID))",
         "ORA-02270: no matching unique or primary key for this column-list", "", ""},
        // COMMENT ON a view and its columns.
        {"CREATE TABLE T (A NUMBER, B VARCHAR2(10))\n/\nCREATE VIEW V AS SELECT A, B FROM T\n/\n"
         "COMMENT ON TABLE V IS 'The view'",
         "COMMENT ON COLUMN V.B IS 'Column B of the view'", "",
         "SELECT c.table_name, c.table_type, c.comments, cc.column_name, cc.comments FROM all_tab_comments c, "
         "all_col_comments cc WHERE c.owner = 'SCOTT' AND c.table_name = 'V' AND cc.owner(+) = c.owner "
         "AND cc.table_name(+) = c.table_name",
         "V|VIEW|The view|B|Column B of the view\n"},
        {"CREATE TABLE T (A NUMBER)\n/\nCREATE VIEW V AS SELECT A FROM T", "COMMENT ON COLUMN V.NOPE IS 'x'",
         "ORA-00904: \"NOPE\": invalid identifier", "", ""},
        {"", "COMMENT ON TABLE NOPE IS 'x'", "ORA-00942: table or view does not exist", "", ""},
        // Physical clauses: taken, and the table with them.
        {"", "CREATE TABLE IOT (A NUMBER PRIMARY KEY, B VARCHAR2(3)) ORGANIZATION INDEX PCTTHRESHOLD 20 INCLUDING B "
             "OVERFLOW TABLESPACE USERS",
         "", "SELECT table_name, tablespace_name FROM all_tables WHERE owner = 'SCOTT'", "IOT|USERS\n"},
        {"", "CREATE TABLE IOT (A NUMBER, B VARCHAR2(3)) ORGANIZATION INDEX", "ORA-25175: no PRIMARY KEY constraint found",
         "", ""},
        {"",
         "CREATE TABLE PT (A NUMBER, B CLOB) SEGMENT CREATION IMMEDIATE PCTFREE 5 PCTUSED 40 INITRANS 1 MAXTRANS 255 "
         "NOCOMPRESS LOGGING STORAGE(INITIAL 65536 NEXT 1048576 MINEXTENTS 1 MAXEXTENTS 2147483645 PCTINCREASE 0 "
         "FREELISTS 1 FREELIST GROUPS 1 BUFFER_POOL DEFAULT FLASH_CACHE DEFAULT CELL_FLASH_CACHE DEFAULT) "
         "TABLESPACE \"USERS\" LOB (B) STORE AS SECUREFILE (ENABLE STORAGE IN ROW CHUNK 8192 NOCACHE LOGGING) "
         "PARTITION BY RANGE (A) INTERVAL (100) (PARTITION P1 VALUES LESS THAN (100) COMPRESS, "
         "PARTITION P2 VALUES LESS THAN (MAXVALUE)) ENABLE ROW MOVEMENT",
         "", "SELECT table_name, tablespace_name, pct_free, next_extent FROM all_tables WHERE owner = 'SCOTT'",
         "PT|USERS|5|1048576\n"},
        {"", "CREATE TABLE PH (A NUMBER) ROW STORE COMPRESS ADVANCED PARTITION BY HASH (A) PARTITIONS 4 STORE IN (USERS) "
             "COMPRESS FOR OLTP RESULT_CACHE (MODE DEFAULT) NOCACHE",
         "", "SELECT table_name, cache FROM all_tables WHERE owner = 'SCOTT'", "PH|    N\n"},
        // Identity columns: a sequence of their own fills them; ALWAYS takes no value of its own.
        {"", "CREATE TABLE IDT (ID NUMBER GENERATED ALWAYS AS IDENTITY, X VARCHAR2(5))", "",
         "SELECT c.column_name, c.nullable, c.identity_column, i.generation_type, i.identity_options "
         "FROM all_tab_columns c, all_tab_identity_cols i WHERE c.table_name = 'IDT' AND i.owner(+) = c.owner "
         "AND i.table_name(+) = c.table_name AND i.column_name(+) = c.column_name ORDER BY c.column_id",
         "ID|N|YES|ALWAYS|START WITH: 1, INCREMENT BY: 1, MAX_VALUE: 9999999999999999999999999999, MIN_VALUE: 1, "
         "CYCLE_FLAG: N, CACHE_SIZE: 20, ORDER_FLAG: N\nX|Y|NO|~|~\n"},
        {"CREATE TABLE IDT (ID NUMBER GENERATED ALWAYS AS IDENTITY, X VARCHAR2(5))\n/\nINSERT INTO IDT (X) VALUES ('a')",
         "INSERT INTO IDT (X) VALUES ('b')", "", "SELECT ID, X FROM IDT ORDER BY ID", "1|a\n2|b\n"},
        {"CREATE TABLE IDT (ID NUMBER GENERATED ALWAYS AS IDENTITY, X VARCHAR2(5))",
         "INSERT INTO IDT (ID, X) VALUES (5, 'a')", "ORA-32795: cannot insert into a generated always identity column",
         "", ""},
        {"CREATE TABLE IDT (ID NUMBER GENERATED ALWAYS AS IDENTITY, X VARCHAR2(5))", "INSERT INTO IDT VALUES (5, 'a')",
         "ORA-32795", "", ""},
        {"CREATE TABLE IDT (ID NUMBER GENERATED ALWAYS AS IDENTITY, X VARCHAR2(5))\n/\nINSERT INTO IDT (X) VALUES ('a')",
         "UPDATE IDT SET ID = 7", "ORA-32796: cannot update a generated always identity column", "", ""},
        {"CREATE TABLE IDT (ID NUMBER(6) GENERATED BY DEFAULT AS IDENTITY (START WITH 100 INCREMENT BY 10) PRIMARY KEY, "
         "X VARCHAR2(5))\n/\nINSERT INTO IDT (X) VALUES ('a')\n/\nINSERT INTO IDT (ID, X) VALUES (7, 'b')",
         "INSERT INTO IDT (X) VALUES ('c')", "", "SELECT ID, X FROM IDT ORDER BY X", "100|a\n7|b\n110|c\n"},
        {"CREATE TABLE IDT (ID NUMBER GENERATED BY DEFAULT AS IDENTITY, X VARCHAR2(5))",
         "INSERT INTO IDT (ID, X) VALUES (NULL, 'a')", "ORA-01400: cannot insert NULL into (\"SCOTT\".\"IDT\".\"ID\")",
         "", ""},
        {"CREATE TABLE IDT (ID NUMBER GENERATED BY DEFAULT ON NULL AS IDENTITY, X VARCHAR2(5))",
         "INSERT INTO IDT (ID, X) VALUES (NULL, 'a')", "", "SELECT ID, X FROM IDT", "1|a\n"},
        {"", "CREATE TABLE IDT (A NUMBER GENERATED ALWAYS AS IDENTITY, B NUMBER GENERATED ALWAYS AS IDENTITY)",
         "ORA-30669: table can have only one identity column", "", ""},
        {"", "CREATE TABLE IDT (A VARCHAR2(5) GENERATED ALWAYS AS IDENTITY)",
         "ORA-30675: identity column must be a numeric type", "", ""},
        {"CREATE TABLE IDT (ID NUMBER GENERATED ALWAYS AS IDENTITY)", "DROP TABLE IDT", "",
         "SELECT COUNT(*) FROM all_sequences WHERE sequence_owner = 'SCOTT'", "0\n"},
        // The ANSI names of character types.
        {"", "CREATE TABLE SYN (A CHARACTER VARYING(10), B CHAR VARYING(5), C NATIONAL CHARACTER(3), "
             "D NATIONAL CHAR VARYING(4), E NCHAR VARYING(5), F NATIONAL CHARACTER VARYING(6), G LONG VARCHAR)",
         "", "SELECT column_name, data_type, char_length FROM all_tab_columns WHERE table_name = 'SYN' ORDER BY column_id",
         "A|VARCHAR2|10\nB|VARCHAR2|5\nC|NCHAR|3\nD|NVARCHAR2|4\nE|NVARCHAR2|5\nF|NVARCHAR2|6\nG|LONG|0\n"},
        {"", "CREATE TABLE SYN (A CHARACTER VARYING)", "ORA-00906: missing left parenthesis", "", ""},
        // A trigger AFTER UPDATE OF a column: an update of the other columns does not fire it.
        {"CREATE TABLE TR (A NUMBER, B NUMBER)\n/\nINSERT INTO TR VALUES (1, 2)\n/\n"
         "CREATE TRIGGER TR_AU AFTER UPDATE OF B ON TR FOR EACH ROW\nBEGIN\n  DBMS_OUTPUT.PUT_LINE('x');\nEND;",
         "UPDATE TR SET A = 5", "",
         "SELECT t.trigger_name, c.column_name, (SELECT A FROM TR) FROM all_triggers t, all_trigger_cols c "
         "WHERE c.trigger_owner = t.owner AND c.trigger_name = t.trigger_name",
         "TR_AU|B|5\n"},
        {"CREATE TABLE TR (A NUMBER, B NUMBER)\n/\nINSERT INTO TR VALUES (1, 2)\n/\n"
         "CREATE TRIGGER TR_AU AFTER UPDATE OF B ON TR FOR EACH ROW\nBEGIN\n  DBMS_OUTPUT.PUT_LINE('x');\nEND;",
         "UPDATE TR SET B = 5",
         "ORA-03001: not supported by the emulated server: trigger SCOTT.TR_AU (its PL/SQL body is stored, not run)",
         "", ""},
        {"CREATE TABLE TR (A NUMBER, B NUMBER)",
         "CREATE TRIGGER TR_AU AFTER UPDATE OF C ON TR FOR EACH ROW\nBEGIN\n  NULL;\nEND;",
         "ORA-00904: \"C\": invalid identifier", "", ""},
        // ALTER TABLE ... ADD (a list of constraints and columns).
        {"CREATE TABLE D (ID NUMBER(4), NAME VARCHAR2(20))\n/\nCREATE TABLE E (ID NUMBER(6), D_ID NUMBER(4), SAL NUMBER(8,2))\n/\n"
         "ALTER TABLE D ADD (CONSTRAINT D_PK PRIMARY KEY (ID))",
         "ALTER TABLE E ADD (CONSTRAINT E_PK PRIMARY KEY (ID), CONSTRAINT E_D_FK FOREIGN KEY (D_ID) REFERENCES D (ID), "
         "CONSTRAINT E_SAL_CK CHECK (SAL > 0), BONUS NUMBER(8,2), CONSTRAINT E_BONUS_UK UNIQUE (BONUS))",
         "",
         "SELECT c.constraint_name, c.constraint_type, cc.column_name FROM all_constraints c, all_cons_columns cc "
         "WHERE c.table_name = 'E' AND cc.owner = c.owner AND cc.constraint_name = c.constraint_name "
         "ORDER BY c.constraint_name",
         "E_BONUS_UK|U|BONUS\nE_D_FK|R|D_ID\nE_PK|P|ID\nE_SAL_CK|C|SAL\n"},
        {"CREATE TABLE D (ID NUMBER(4), CODE VARCHAR2(5))",
         "ALTER TABLE D ADD CONSTRAINT D_PK PRIMARY KEY (ID) ADD CONSTRAINT D_UK UNIQUE (CODE)", "",
         "SELECT constraint_name, constraint_type FROM all_constraints WHERE table_name = 'D' ORDER BY 1",
         "D_PK|P\nD_UK|U\n"},
        {"CREATE TABLE D (ID NUMBER(4))", "ALTER TABLE D ADD (CONSTRAINT D_PK PRIMARY KEY (NOPE))",
         "ORA-00904: \"NOPE\": invalid identifier", "", ""},
        // JSON checks: a JSON text (or NULL) passes, anything else is refused by the check.
        {"CREATE TABLE J (ID NUMBER, DOC CLOB CONSTRAINT J_JSON CHECK (DOC IS JSON))\n/\n"
         "INSERT INTO J VALUES (1, '{\"a\": [1, 2.5, null]}')",
         "INSERT INTO J VALUES (2, NULL)", "", "SELECT ID FROM J ORDER BY ID", "1\n2\n"},
        {"CREATE TABLE J (ID NUMBER, DOC CLOB CONSTRAINT J_JSON CHECK (DOC IS JSON))",
         "INSERT INTO J VALUES (1, '{a: 1')", "ORA-02290: check constraint (SCOTT.J_JSON) violated", "", ""},
        {"CREATE TABLE J (DOC BLOB CONSTRAINT J_JSON CHECK (DOC IS JSON STRICT WITHOUT UNIQUE KEYS))",
         "INSERT INTO J VALUES (HEXTORAW('7B7D'))", "", "SELECT RAWTOHEX(DOC) FROM J", "7B7D\n"},
        {"CREATE TABLE J (DOC VARCHAR2(20) CONSTRAINT J_TEXT CHECK (DOC IS NOT JSON))",
         "INSERT INTO J VALUES ('[1]')", "ORA-02290: check constraint (SCOTT.J_TEXT) violated", "", ""},
        {"", "CREATE TABLE J (DOC CLOB CHECK (DOC IS JSON WITH UNIQUE KEYS))",
         "ORA-03001: not supported by the emulated server: IS JSON WITH UNIQUE KEYS", "", ""},
        // A view WITH READ ONLY refuses every write; into another view the emulation writes nothing.
        {"CREATE TABLE T (A NUMBER)\n/\nCREATE VIEW V AS SELECT A FROM T WITH READ ONLY", "INSERT INTO V VALUES (1)",
         "ORA-42399: cannot perform a DML operation on a read-only view", "", ""},
        {"CREATE TABLE T (A NUMBER)\n/\nCREATE VIEW V AS SELECT A FROM T WITH READ ONLY", "UPDATE V SET A = 2",
         "ORA-42399: cannot perform a DML operation on a read-only view", "", ""},
        {"CREATE TABLE T (A NUMBER)\n/\nCREATE VIEW V AS SELECT A FROM T WITH READ ONLY", "DELETE FROM V",
         "ORA-42399: cannot perform a DML operation on a read-only view", "", ""},
        {"CREATE TABLE T (A NUMBER)\n/\nCREATE VIEW V AS SELECT A FROM T", "DELETE FROM V",
         "ORA-03001: not supported by the emulated server: DELETE from a view", "", ""},
        // A view's query must run when the view is made (a view that replaces another one keeps
        // the old one when it is refused); FORCE makes it all the same.
        {"CREATE TABLE T1 (ID NUMBER)", "CREATE VIEW V1 AS SELECT ID FROM NO_SUCH_TABLE",
         "ORA-00942: table or view does not exist", "SELECT COUNT(*) FROM ALL_VIEWS WHERE VIEW_NAME = 'V1'", "0\n"},
        {"CREATE TABLE T1 (ID NUMBER)", "CREATE VIEW V2 AS SELECT NO_SUCH_COLUMN FROM T1",
         "ORA-00904: \"NO_SUCH_COLUMN\": invalid identifier", "SELECT COUNT(*) FROM ALL_OBJECTS WHERE OBJECT_NAME = 'V2'",
         "0\n"},
        {"CREATE TABLE T1 (ID NUMBER)", "CREATE VIEW V3 (A, B) AS SELECT ID FROM T1",
         "ORA-01730: invalid number of column names specified", "", ""},
        {"CREATE TABLE T1 (ID NUMBER)\n/\nINSERT INTO T1 VALUES (7)\n/\nCREATE VIEW V AS SELECT ID FROM T1",
         "CREATE OR REPLACE VIEW V AS SELECT NOPE FROM T1", "ORA-00904: \"NOPE\": invalid identifier", "SELECT ID FROM V",
         "7\n"},
        {"CREATE TABLE T1 (ID NUMBER)", "CREATE OR REPLACE FORCE VIEW V4 AS SELECT ID FROM NO_SUCH_TABLE", "",
         "SELECT COUNT(*) FROM ALL_VIEWS WHERE VIEW_NAME = 'V4'", "1\n"},
        {"CREATE TABLE T1 (ID NUMBER)\n/\nINSERT INTO T1 VALUES (7)\n/\nCREATE VIEW V AS SELECT ID FROM T1",
         "CREATE OR REPLACE NO FORCE EDITIONABLE VIEW V5 AS SELECT X.ID + 1 AS N FROM V X", "", "SELECT N FROM V5", "8\n"},
        // A division by zero fails; in a check as in a value.
        {"CREATE TABLE Q (A NUMBER, B NUMBER, CONSTRAINT Q_CK CHECK (A / B > 0))", "INSERT INTO Q VALUES (1, 0)",
         "ORA-01476: divisor is equal to zero", "", ""},
        {"CREATE TABLE Q (A NUMBER, B NUMBER)", "INSERT INTO Q VALUES (1, 1/0)", "ORA-01476: divisor is equal to zero",
         "SELECT COUNT(*) FROM Q", "0\n"},
        {"CREATE TABLE Q (A NUMBER, B NUMBER)", "INSERT INTO Q SELECT 1, 2 / (1 - 1) FROM DUAL",
         "ORA-01476: divisor is equal to zero", "", ""},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.statement);
        TearDown();
        SetUp();
        auto conn = Connect();
        const std::string setupError = ErrorOf([&] { Exec(*conn, Split(c.setup)); });
        EXPECT_EQ("(no error)", setupError) << c.setup;
        if (setupError != "(no error)") continue;
        const std::string error = ErrorOf([&] { Exec(*conn, {c.statement}); });
        if (c.answer.empty()) {
            EXPECT_EQ("(no error)", error);
        } else {
            EXPECT_TRUE(StartsStr(c.answer, error)) << error;
        }
        if (!c.query.empty()) {
            std::string rows;
            const std::string queryError = ErrorOf([&] { rows = Rows(*conn, c.query); });
            EXPECT_EQ(c.rows, queryError == "(no error)" ? rows : queryError);
        }
    }
}

// A query reads the columns of a table under Oracle's names, quoted ones in their case.
TEST_F(OracleDefinitions, FieldsAreNamedAsOracleNamesThem) {
    auto conn = Connect();
    Exec(*conn, {"CREATE TABLE \"Mixed\" (\"a\" NUMBER, \"A\" NUMBER, \"Unit Price\" NUMBER(8,2), b VARCHAR2(5))",
                 "INSERT INTO \"Mixed\" VALUES (1, 2, 3.5, 'x')"});
    TUniQuery q(conn.get());
    q.SetSQLText("SELECT * FROM \"Mixed\"");
    q.Open();
    std::string names;
    for (int k = 0; k < q.FieldCount(); ++k)
        names += (k ? "|" : "") + q.Fields(k).FieldName();
    EXPECT_EQ("a|A|Unit Price|B", names);
    EXPECT_EQ(ftFloat, q.FieldByName("Unit Price").DataType());
    EXPECT_EQ("1|2|3.5|x\n", Rows(*conn, "SELECT * FROM \"Mixed\""));
}

// A database file of the first format (without the dictionary of identity columns, UPDATE OF
// columns, view comments and DEFAULT ON NULL columns) takes them from the first log-on on.
TEST_F(OracleDefinitions, AnOlderDatabaseFileIsBroughtUpToDateAtLogOn) {
    {
        TSQLiteConnection db;
        db.Open(OraSettings().DatabaseFile, false);
        for (const char* sql :
             {"DROP TABLE \"ora$identity\"", "DROP TABLE \"ora$trigger_cols\"", "DROP TABLE \"ora$view_comments\"",
              "DROP TABLE \"ora$on_null\"",
              "DROP VIEW \"SYS.ALL_TAB_IDENTITY_COLS\"", "DROP VIEW \"SYS.ALL_TRIGGER_COLS\"",
              "DELETE FROM \"ora$objects\" WHERE object_name IN ('ALL_TAB_IDENTITY_COLS', 'ALL_TRIGGER_COLS')",
              "DELETE FROM \"ora$views\" WHERE view_name IN ('ALL_TAB_IDENTITY_COLS', 'ALL_TRIGGER_COLS')",
              "UPDATE \"ora$info\" SET value = 1 WHERE name = 'format'"})
            OraExec(db, sql);
    }
    auto conn = Connect();
    Exec(*conn, {"CREATE TABLE IDT (ID NUMBER GENERATED ALWAYS AS IDENTITY, X VARCHAR2(5))",
                 "INSERT INTO IDT (X) VALUES ('a')", "CREATE VIEW V AS SELECT X FROM IDT",
                 "COMMENT ON TABLE V IS 'The view'"});
    EXPECT_EQ("1|a\n", Rows(*conn, "SELECT ID, X FROM IDT"));
    EXPECT_EQ("IDT|ID|ALWAYS\n", Rows(*conn, "SELECT table_name, column_name, generation_type FROM all_tab_identity_cols"));
    EXPECT_EQ("The view\n", Rows(*conn, "SELECT comments FROM all_tab_comments WHERE table_name = 'V'"));
    Exec(*conn, {"CREATE TABLE DN (X VARCHAR2(5) DEFAULT ON NULL 'd')", "INSERT INTO DN VALUES (NULL)"});
    EXPECT_EQ("d|YES\n", Rows(*conn, "SELECT X, (SELECT default_on_null FROM all_tab_columns WHERE table_name = 'DN') FROM DN"));
    EXPECT_EQ("ALL_TAB_IDENTITY_COLS|VIEW\nALL_TRIGGER_COLS|VIEW\n",
              Rows(*conn, "SELECT object_name, object_type FROM all_objects WHERE owner = 'SYS' "
                          "AND object_name IN ('ALL_TAB_IDENTITY_COLS', 'ALL_TRIGGER_COLS') ORDER BY 1"));
    // A second log-on finds the file up to date.
    auto again = Connect("hr", "hr#Pass1");
    EXPECT_EQ("1\n", Rows(*again, "SELECT COUNT(*) FROM all_tab_identity_cols"));
}

} // namespace
