// The catalogue texts that reverse engineering sends, run word for word against a schema of two
// owners made by the emulation's own tool.
#include "oracleTestSupport.h"

#include "platform/oracle/oraEmuTool.h"
#include "platform/rtl/rtlStrings.h"

#include <sstream>

using namespace fw;
using fwtest::ErrorOf;

namespace {

const std::string kSystem = "('CTXSYS', 'DBSNMP', 'FLOWS_020100', 'MDSYS', 'SYS', 'OUTLN', 'ORDSYS', 'DSSYS', 'ORDPLUGINS', "
                            "'WKSYS', 'WMSYS', 'CHANGEMANAGER', 'SYSTEM', 'XDB', 'TSMSYS', 'OLAPSYS', 'FLOWS_FILES')";

std::string WithSchema(const std::string& sql, const std::string& schema) {
    return StringReplace(sql, "%schemaname", schema, true);
}

class OracleCatalogue : public fwtest::OracleTest {
protected:
    void SetUp() override {
        OracleTest::SetUp();
        std::istringstream in;
        std::ostringstream out, err;
        ASSERT_EQ(0, OraEmuTool({"run", "admin", fwtest::Fixture("oracle/two_owners.sql")}, in, out, err)) << err.str();
        conn = Connect();
    }

    std::string Run(const std::string& sql) { return Rows(*conn, sql); }

    std::unique_ptr<TUniConnection> conn;
};

TEST_F(OracleCatalogue, TableAndColumnTexts) {
    const std::string kind0 = "SELECT owner as re_schemaname, table_name as re_tablename FROM all_tables WHERE";
    EXPECT_EQ("SCOTT|DEPT\nSCOTT|EMP\n", Run(WithSchema(kind0 + " owner='%schemaname'", "SCOTT") + " ORDER BY 2"));
    EXPECT_EQ("HR|LOCATIONS\nHR|REGIONS\nSCOTT|DEPT\nSCOTT|EMP\n",
              Run(kind0 + " OWNER NOT IN " + kSystem + " ORDER BY 1, 2"));
    const std::string kind1 = "SELECT t.owner as re_schemaname, t.table_name as re_tablename, c.comments as re_comment"
                              " FROM all_tables t, all_tab_comments c";
    EXPECT_EQ("SCOTT|DEPT|Departments\nSCOTT|EMP|~\n",
              Run(WithSchema(kind1 + " WHERE t.owner = c.owner AND t.table_name = c.table_name AND t.owner='%schemaname'",
                             "SCOTT")));
    EXPECT_EQ("HR|LOCATIONS|~\nHR|REGIONS|~\nSCOTT|DEPT|Departments\nSCOTT|EMP|~\n",
              Run(kind1 + " WHERE t.owner = c.owner AND t.table_name = c.table_name AND t.OWNER NOT IN " + kSystem +
                  " ORDER BY 1, 2"));
    const std::string kind2 =
        "select col.column_name as re_columnname ,col.data_type as re_datatype ,col.data_length as re_length"
        " ,col.char_length as re_char_length ,col.data_precision as re_precision ,col.data_scale as re_scale"
        " ,col.nullable as re_notrequired ,col.column_id as re_pos ,col.data_default as re_defaultvalue"
        " ,col.character_set_name as re_characterset , c.COMMENTS as re_comment FROM ALL_TAB_COLUMNS col, ALL_COL_COMMENTS c"
        " WHERE col.TABLE_NAME = 'DEPT' AND col.TABLE_NAME = c.TABLE_NAME AND col.COLUMN_NAME = c.COLUMN_NAME AND col.OWNER = 'SCOTT' "
        " AND col.OWNER = c.OWNER";
    const std::string dept = "DEPTNO|NUMBER|22|0|2|0|N|1|~|~|~\n"
                             "DNAME|VARCHAR2|14|14|~|~|N|2|~|CHAR_CS|Name of the department\n"
                             "LOC|VARCHAR2|13|13|~|~|Y|3|'NEW YORK'|CHAR_CS|~\n";
    EXPECT_EQ(dept, Run(kind2 + " ORDER BY col.COLUMN_ID"));
    EXPECT_EQ(dept, Run(WithSchema(kind2 + " AND (col.OWNER='%schemaname')", "SCOTT") + " ORDER BY col.COLUMN_ID"));
    TUniQuery q(conn.get());
    q.SetSQLText(StringReplace(kind2, "'DEPT'", "'EMP'", true) + " ORDER BY col.COLUMN_ID");
    q.Open();
    std::string types;
    for (; !q.Eof(); q.Next())
        types += q.FieldByName("RE_DATATYPE").AsString() + "(" + q.FieldByName("re_length").AsString() + ") ";
    EXPECT_EQ("NUMBER(22) VARCHAR2(10) CHAR(9) DATE(7) NUMBER(22) FLOAT(22) BLOB(4000) CLOB(4000) RAW(16) "
              "TIMESTAMP(6)(11) INTERVAL YEAR(2) TO MONTH(5) NUMBER(22) ",
              types);
}

TEST_F(OracleCatalogue, KeyTexts) {
    const std::string fk =
        "SELECT pkc.OWNER as re_parentschema , pkc.TABLE_NAME as re_parent , pkacc.COLUMN_NAME as re_parentcolumn"
        " , fkc.OWNER as re_childschema , fkc.TABLE_NAME as re_child , fkacc.COLUMN_NAME as re_childcolumn"
        " , pkacc.POSITION as re_pos , fkc.DELETE_RULE as re_deleterule , fkc.constraint_name as re_conname"
        " , pkc.constraint_name as re_parentconname , fkc.deferrable as re_deferrable FROM"
        " ALL_CONS_COLUMNS pkacc, ALL_CONS_COLUMNS fkacc, ALL_CONSTRAINTS pkc, ALL_CONSTRAINTS fkc WHERE";
    const std::string withSchema =
        " pkacc.constraint_name = pkc.constraint_name AND pkacc.owner = pkc.owner AND pkacc.owner = '%schemaname'"
        " AND pkacc.table_name = pkc.table_name AND fkacc.constraint_name = fkc.constraint_name AND fkacc.owner = fkc.owner"
        " AND fkacc.table_name = fkc.table_name AND pkacc.position = fkacc.position AND pkc.constraint_name = fkc.r_constraint_name"
        " AND pkc.owner = fkc.r_owner AND (pkc.constraint_type = 'U' or pkc.constraint_type = 'P') AND fkc.constraint_type = 'R'";
    const std::string without =
        " (pkc.constraint_type = 'U' OR pkc.constraint_type = 'P') AND fkc.constraint_type = 'R'"
        " AND pkacc.constraint_name = pkc.constraint_name AND pkacc.owner = pkc.owner AND pkacc.table_name = pkc.table_name"
        " AND fkacc.constraint_name = fkc.constraint_name AND fkacc.owner = fkc.owner AND fkacc.table_name = fkc.table_name"
        " AND pkacc.position = fkacc.position AND pkc.constraint_name = fkc.r_constraint_name AND pkc.owner = fkc.r_owner";
    const std::string order = " ORDER BY pkacc.POSITION ASC";
    EXPECT_EQ("SCOTT|DEPT|DEPTNO|SCOTT|EMP|DEPTNO|1|SET NULL|FK_EMP_DEPT|PK_DEPT|NOT DEFERRABLE\n"
              "SCOTT|DEPT|DEPTNO|HR|LOCATIONS|DEPTNO|1|NO ACTION|FK_LOC_DEPT|PK_DEPT|NOT DEFERRABLE\n",
              Run(WithSchema(fk + withSchema + order, "SCOTT") + ", 5"));
    EXPECT_EQ("SCOTT|DEPT|DEPTNO|SCOTT|EMP|DEPTNO|1|SET NULL|FK_EMP_DEPT|PK_DEPT|NOT DEFERRABLE\n"
              "SCOTT|DEPT|DEPTNO|HR|LOCATIONS|DEPTNO|1|NO ACTION|FK_LOC_DEPT|PK_DEPT|NOT DEFERRABLE\n"
              "HR|REGIONS|REGION_ID|HR|LOCATIONS|REGION_ID|1|CASCADE|FK_LOC_REGION|PK_REGIONS|NOT DEFERRABLE\n"
              "HR|REGIONS|COUNTRY|HR|LOCATIONS|COUNTRY|2|CASCADE|FK_LOC_REGION|PK_REGIONS|NOT DEFERRABLE\n",
              Run(fk + without + order + ", 9, 2"));
    const std::string pk = "SELECT C.CONSTRAINT_NAME as re_conname, COLS.COLUMN_NAME as re_columnname, C.TABLE_NAME as re_tablename"
                           " ,COLS.POSITION as re_pos, C.OWNER as re_schemaname FROM ALL_CONSTRAINTS C,ALL_CONS_COLUMNS COLS"
                           " WHERE C.CONSTRAINT_TYPE = 'P' AND COLS.TABLE_NAME=C.TABLE_NAME AND"
                           " COLS.CONSTRAINT_NAME=C.CONSTRAINT_NAME AND c.OWNER=COLS.OWNER";
    const std::string pkOrder = " ORDER BY C.TABLE_NAME, C.OWNER, COLS.POSITION ASC";
    EXPECT_EQ("PK_DEPT|DEPTNO|DEPT|1|SCOTT\nPK_EMP|EMPNO|EMP|1|SCOTT\n",
              Run(WithSchema(pk + " AND COLS.OWNER='%schemaname' " + pkOrder, "SCOTT")));
    EXPECT_EQ("PK_DEPT|DEPTNO|DEPT|1|SCOTT\nPK_EMP|EMPNO|EMP|1|SCOTT\nHELP_TOPIC_SEQ|TOPIC|HELP|1|SYSTEM\n"
              "HELP_TOPIC_SEQ|SEQ|HELP|2|SYSTEM\nSYS_C0004007|LOCATION_ID|LOCATIONS|1|HR\nPK_REGIONS|REGION_ID|REGIONS|1|HR\n"
              "PK_REGIONS|COUNTRY|REGIONS|2|HR\n",
              Run(pk + pkOrder));
    const std::string check = "SELECT C.CONSTRAINT_NAME as re_conname,C.SEARCH_CONDITION as re_constraint,  C.TABLE_NAME as re_tablename,"
                              " C.OWNER as re_schemaname  FROM ALL_CONSTRAINTS C WHERE C.CONSTRAINT_TYPE = 'C' ";
    EXPECT_EQ("CK_EMP_COMM|COMM >= 0 AND SAL IS NOT NULL|EMP|SCOTT\nCK_EMP_SAL|SAL > 0|EMP|SCOTT\n"
              "SYS_C0004003|\"DNAME\" IS NOT NULL|DEPT|SCOTT\nSYS_C0004004|\"EMPNO\" IS NOT NULL|EMP|SCOTT\n",
              Run(WithSchema(check + " AND (OWNER='%schemaname')", "SCOTT") + " ORDER BY 1"));
    EXPECT_EQ("8\n", Run("SELECT COUNT(*) FROM (" + check + ")"));
    const std::string unique = "SELECT C.CONSTRAINT_NAME as re_conname, COLS.COLUMN_NAME as re_columnname, COLS.POSITION as re_pos,"
                               " C.TABLE_NAME as re_tablename, C.OWNER as re_schemaname  FROM ALL_CONSTRAINTS C,ALL_CONS_COLUMNS COLS"
                               " WHERE C.CONSTRAINT_TYPE = 'U' AND COLS.TABLE_NAME=C.TABLE_NAME"
                               " AND COLS.CONSTRAINT_NAME=C.CONSTRAINT_NAME AND c.OWNER= COLS.OWNER";
    EXPECT_EQ("UQ_DEPT_DNAME|DNAME|1|DEPT|SCOTT\n", Run(unique + " ORDER BY COLS.POSITION ASC"));
    EXPECT_EQ("", Run(WithSchema(unique + " AND COLS.OWNER='%schemaname' ", "HR") + " ORDER BY COLS.POSITION ASC"));
}

TEST_F(OracleCatalogue, IndexTriggerAndOptionTexts) {
    const std::string index =
        "SELECT IND.INDEX_NAME AS re_indexname,  IND.TABLE_OWNER AS re_schemaname,  COLS.COLUMN_NAME AS re_columnname, "
        " COLS.DESCEND AS re_sortoption,  IND.UNIQUENESS AS re_indextype,  IND.TABLE_NAME as re_tablename, "
        " EXPS.COLUMN_EXPRESSION as re_expression  FROM ALL_INDEXES IND, ALL_IND_COLUMNS COLS, ALL_IND_EXPRESSIONS EXPS "
        " WHERE IND.TABLE_OWNER NOT IN " +
        kSystem +
        " AND IND.TABLE_NAME = COLS.TABLE_NAME  AND IND.TABLE_OWNER = COLS.TABLE_OWNER  AND IND.INDEX_NAME = COLS.INDEX_NAME "
        " AND COLS.TABLE_NAME = EXPS.TABLE_NAME(+)  AND COLS.INDEX_NAME = EXPS.INDEX_NAME(+) "
        " AND COLS.TABLE_OWNER = EXPS.TABLE_OWNER(+)  AND COLS.COLUMN_POSITION = EXPS.COLUMN_POSITION(+) ";
    const std::string order = " ORDER BY IND.INDEX_NAME, COLS.COLUMN_POSITION ASC ";
    EXPECT_EQ("IX_EMP_NAME|SCOTT|SYS_NC00013$|DESC|NONUNIQUE|EMP|\"ENAME\"\n"
              "IX_EMP_NAME|SCOTT|JOB|ASC|NONUNIQUE|EMP|~\n"
              "IX_EMP_UPPER|SCOTT|SYS_NC00014$|ASC|NONUNIQUE|EMP|UPPER(\"ENAME\")\n"
              "PK_DEPT|SCOTT|DEPTNO|ASC|UNIQUE|DEPT|~\n"
              "PK_EMP|SCOTT|EMPNO|ASC|UNIQUE|EMP|~\n"
              "UQ_DEPT_DNAME|SCOTT|DNAME|ASC|UNIQUE|DEPT|~\n",
              Run(WithSchema(index + " AND IND.TABLE_OWNER='%schemaname' " + order, "SCOTT")));
    EXPECT_EQ("9\n", Run("SELECT COUNT(*) FROM (" + index + order + ")"));
    const std::string trig = "SELECT TRIGGER_NAME as re_triggername, table_OWNER as RE_SCHEMANAME, table_name as RE_TABLENAME "
                             " FROM ALL_TRIGGERS ";
    EXPECT_EQ("EMP_AUDIT|SCOTT|EMP\nEMP_BI|SCOTT|EMP\n", Run(WithSchema(trig + "WHERE OWNER = '%schemaname' ", "SCOTT") + "ORDER BY 1"));
    EXPECT_EQ("EMP_AUDIT|SCOTT|EMP\nEMP_BI|SCOTT|EMP\nHELP_BI|SYSTEM|HELP\n", Run(trig + "ORDER BY 1"));
    const std::string status = "SELECT TRIGGER_NAME as re_triggername, table_OWNER as RE_SCHEMANAME, "
                               " table_name as RE_TABLENAME, status as RE_DISABLED FROM ALL_TRIGGERS ";
    EXPECT_EQ("EMP_AUDIT|SCOTT|EMP|DISABLED\n", Run(status + " WHERE TRIGGER_NAME = 'EMP_AUDIT' "));
    EXPECT_EQ("EMP_BI|SCOTT|EMP|ENABLED\n", Run(status + " WHERE TRIGGER_NAME = 'EMP_BI' "));
    // Reading DBA_TABLES needs DBA rights.
    const std::string options = "SELECT * FROM DBA_TABLES";
    EXPECT_EQ("ORA-00942: table or view does not exist",
              ErrorOf([&] { Run(WithSchema(options + " WHERE OWNER='%schemaname' ", "SCOTT") + " ORDER BY TABLE_NAME, OWNER ASC"); }));
    auto admin = Connect("admin", "admin");
    TUniQuery q(admin.get());
    q.SetSQLText(WithSchema(options + " WHERE OWNER='%schemaname' ", "SCOTT") + " ORDER BY TABLE_NAME, OWNER ASC");
    q.Open();
    EXPECT_EQ("DEPT", q.FieldByName("TABLE_NAME").AsString());
    EXPECT_TRUE(q.FieldByName("CLUSTER_NAME").IsNull());
    EXPECT_EQ("10", q.FieldByName("PCT_FREE").AsString());
    EXPECT_EQ("    N", q.FieldByName("CACHE").AsString());
    EXPECT_EQ("DISABLED", q.FieldByName("DEPENDENCIES").AsString());
    EXPECT_EQ("", Rows(*admin, "SELECT * FROM dba_clu_columns WHERE TABLE_NAME = 'DEPT'  AND CLUSTER_NAME = 'C'  AND OWNER = 'SCOTT'"));
}

TEST_F(OracleCatalogue, CodeAndSequenceTexts) {
    EXPECT_EQ("EMP_DEPT|SELECT E.ENAME, D.DNAME FROM SCOTT.EMP E, SCOTT.DEPT D WHERE E.DEPTNO = D.DEPTNO(+)|SCOTT\n",
              Run(WithSchema("SELECT VIEW_NAME AS re_viewname ,TEXT AS re_body, OWNER as RE_SCHEMANAME FROM ALL_VIEWS"
                             " WHERE OWNER='%schemaname'",
                             "SCOTT")));
    EXPECT_EQ("EMP_DEPT\n", Run("SELECT re_viewname FROM (SELECT VIEW_NAME AS re_viewname ,TEXT AS re_body, OWNER as "
                                "RE_SCHEMANAME FROM ALL_VIEWS WHERE OWNER NOT IN " + kSystem + ")"));
    EXPECT_EQ("KING|ACCOUNTING\n", Run("SELECT * FROM SCOTT.EMP_DEPT"));
    const std::string procs = "SELECT OWNER as re_schemaname,OBJECT_NAME as re_procname FROM ALL_OBJECTS WHERE OBJECT_TYPE='PROCEDURE'";
    EXPECT_EQ("HR|ADD_LOCATION\n", Run(WithSchema(procs + " AND (OWNER='%schemaname')", "HR")));
    EXPECT_EQ("HR|ADD_LOCATION\n", Run(procs + " AND OWNER NOT IN " + kSystem));
    EXPECT_EQ("HR|LOCATION_COUNT\n", Run("SELECT OWNER as re_schemaname,OBJECT_NAME as re_procname FROM ALL_OBJECTS WHERE "
                                         "OBJECT_TYPE='FUNCTION' AND OWNER NOT IN " + kSystem));
    EXPECT_EQ("PROCEDURE HR.ADD_LOCATION (P_ID IN NUMBER) IS\n\nBEGIN\n\n  INSERT INTO HR.LOCATIONS (LOCATION_ID) VALUES (P_ID);\n\nEND;\n",
              Run("SELECT TEXT FROM (SELECT * FROM ALL_SOURCE WHERE NAME='ADD_LOCATION' AND TYPE='PROCEDURE' AND OWNER='HR' "
                  "ORDER BY LINE ASC)"));
    EXPECT_EQ("TRIGGER SCOTT.EMP_AUDIT AFTER UPDATE ON SCOTT.EMP FOR EACH ROW\n\nBEGIN\n\n  NULL;\n\nEND;\n",
              Run("SELECT TEXT FROM (SELECT * FROM ALL_SOURCE WHERE NAME='EMP_AUDIT' AND TYPE='TRIGGER' ORDER BY LINE ASC)"));
    EXPECT_EQ("SCOTT|EMP_SEQ\n", Run(WithSchema("SELECT SEQUENCE_OWNER RE_SCHEMANAME, SEQUENCE_NAME RE_SEQUENCENAME FROM ALL_SEQUENCES "
                                                " WHERE SEQUENCE_OWNER='%schemaname' ", "SCOTT")));
    EXPECT_EQ("HR|LOC_SEQ\nSCOTT|EMP_SEQ\n", Run("SELECT SEQUENCE_OWNER RE_SCHEMANAME, SEQUENCE_NAME RE_SEQUENCENAME FROM ALL_SEQUENCES "
                                                " WHERE SEQUENCE_OWNER NOT IN " + kSystem + " ORDER BY 1"));
    // Sequence numbers keep every digit: 64-bit integers, or texts beyond them.
    TUniQuery q(conn.get());
    q.SetSQLText("SELECT * FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER NOT IN " + kSystem + " ORDER BY SEQUENCE_OWNER");
    q.Open();
    EXPECT_EQ("9999999999999999999999999999", q.FieldByName("MAX_VALUE").AsString());
    q.Next();
    EXPECT_EQ("999999999999999999", q.FieldByName("MAX_VALUE").AsString());
    EXPECT_EQ("1", q.FieldByName("MIN_VALUE").AsString());
    EXPECT_EQ(1001, q.FieldByName("LAST_NUMBER").Value().AsInteger()); // the fixture's insert drew 1000
    EXPECT_EQ("N", q.FieldByName("CYCLE_FLAG").AsString());
    EXPECT_EQ(20, q.FieldByName("CACHE_SIZE").Value().AsInteger());
}

TEST_F(OracleCatalogue, ASchemaNameWithAnApostropheStaysOneText) {
    EXPECT_EQ("", Run(WithSchema("SELECT owner as re_schemaname, table_name as re_tablename FROM all_tables WHERE"
                                 " owner='%schemaname'",
                                 "O''Brien")));
}

// The USER_ views show the ALL_ views' rows of the session's user, without the owner's column
// (USER_CONSTRAINTS and USER_CONS_COLUMNS keep it, as Oracle's do).
TEST_F(OracleCatalogue, UserViewsShowTheSessionUsersOwnObjects) {
    const std::pair<std::string, std::string> scott[] = {
        {"SELECT TABLE_NAME, TABLESPACE_NAME FROM USER_TABLES ORDER BY 1", "DEPT|USERS\nEMP|USERS\n"},
        {"SELECT COLUMN_NAME, DATA_TYPE, DATA_DEFAULT FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'DEPT' ORDER BY COLUMN_ID",
         "DEPTNO|NUMBER|~\nDNAME|VARCHAR2|~\nLOC|VARCHAR2|'NEW YORK'\n"},
        {"SELECT OWNER, CONSTRAINT_NAME, CONSTRAINT_TYPE FROM USER_CONSTRAINTS WHERE CONSTRAINT_TYPE <> 'C' ORDER BY 2",
         "SCOTT|FK_EMP_DEPT|R\nSCOTT|PK_DEPT|P\nSCOTT|PK_EMP|P\nSCOTT|UQ_DEPT_DNAME|U\n"},
        {"SELECT OWNER, TABLE_NAME, COLUMN_NAME FROM USER_CONS_COLUMNS WHERE CONSTRAINT_NAME = 'FK_EMP_DEPT'", "SCOTT|EMP|DEPTNO\n"},
        {"SELECT INDEX_NAME, TABLE_OWNER, UNIQUENESS FROM USER_INDEXES WHERE TABLE_NAME = 'EMP' ORDER BY 1",
         "IX_EMP_NAME|SCOTT|NONUNIQUE\nIX_EMP_UPPER|SCOTT|NONUNIQUE\nPK_EMP|SCOTT|UNIQUE\n"},
        {"SELECT INDEX_NAME, TABLE_NAME, COLUMN_NAME, DESCEND FROM USER_IND_COLUMNS WHERE INDEX_NAME = 'IX_EMP_NAME' "
         "ORDER BY COLUMN_POSITION",
         "IX_EMP_NAME|EMP|SYS_NC00013$|DESC\nIX_EMP_NAME|EMP|JOB|ASC\n"},
        {"SELECT SEQUENCE_NAME, MIN_VALUE, INCREMENT_BY, CACHE_SIZE FROM USER_SEQUENCES", "EMP_SEQ|1|1|20\n"},
        {"SELECT TRIGGER_NAME, TABLE_OWNER, TABLE_NAME, STATUS FROM USER_TRIGGERS ORDER BY 1",
         "EMP_AUDIT|SCOTT|EMP|DISABLED\nEMP_BI|SCOTT|EMP|ENABLED\n"},
        {"SELECT VIEW_NAME FROM USER_VIEWS", "EMP_DEPT\n"},
        {"SELECT OBJECT_NAME, OBJECT_TYPE FROM USER_OBJECTS WHERE OBJECT_TYPE IN ('TABLE', 'VIEW', 'SEQUENCE') ORDER BY 2, 1",
         "EMP_SEQ|SEQUENCE\nDEPT|TABLE\nEMP|TABLE\nEMP_DEPT|VIEW\n"},
        {"SELECT NAME, TYPE, LINE FROM USER_SOURCE WHERE NAME = 'EMP_BI' AND LINE = 1", "EMP_BI|TRIGGER|1\n"},
        {"SELECT TABLE_NAME, TABLE_TYPE, COMMENTS FROM USER_TAB_COMMENTS ORDER BY 1",
         "DEPT|TABLE|Departments\nEMP|TABLE|~\nEMP_DEPT|VIEW|~\n"},
        {"SELECT TABLE_NAME, COLUMN_NAME, COMMENTS FROM USER_COL_COMMENTS WHERE COMMENTS IS NOT NULL",
         "DEPT|DNAME|Name of the department\n"},
    };
    for (const auto& [sql, rows] : scott)
        EXPECT_EQ(rows, Run(sql)) << sql;
    for (const char* sql : {"SELECT OWNER FROM USER_TABLES", "SELECT SEQUENCE_OWNER FROM USER_SEQUENCES",
                            "SELECT INDEX_OWNER FROM USER_IND_COLUMNS", "SELECT OWNER FROM USER_OBJECTS"})
        EXPECT_TRUE(StartsStr("ORA-00904", ErrorOf([&] { Run(sql); }))) << sql;
    // Another user, a DBA among them, sees its own objects only.
    auto hr = Connect("hr", "hr#Pass1");
    EXPECT_EQ("LOCATIONS\nREGIONS\n", Rows(*hr, "SELECT TABLE_NAME FROM USER_TABLES ORDER BY 1"));
    EXPECT_EQ("LOC_SEQ\n", Rows(*hr, "SELECT SEQUENCE_NAME FROM USER_SEQUENCES"));
    auto admin = Connect("admin", "admin");
    EXPECT_EQ("", Rows(*admin, "SELECT TABLE_NAME FROM USER_TABLES"));
    EXPECT_EQ("SCOTT|DEPT\nSCOTT|EMP\n", Rows(*admin, "SELECT OWNER, TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'SCOTT' ORDER BY 2"));
}

} // namespace
