#include "oracleTestSupport.h"

#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraFunctions.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace fw;
using fwtest::ErrorOf;

namespace {

class OracleServer : public fwtest::OracleTest {};

TDBErrorCategory CategoryOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EDatabaseError& e) {
        return e.Category();
    }
    return TDBErrorCategory::Other;
}

// --- log-on ---------------------------------------------------------------------------------------

struct LogOnCase {
    const char* server;
    bool direct;
    const char* user;
    const char* password;
    const char* error; // the beginning of the message; "" for a log-on that succeeds
};

TEST_F(OracleServer, LogOnPathsAndTheirMessages) {
    const LogOnCase cases[] = {
        {"localhost:1521:sn=EMU", true, "scott", "tiger", ""},
        {"db.example.com:1522:sn=emu", true, "SCOTT", "tiger", ""},
        {"localhost:1521/EMU", true, "scott", "tiger", ""},
        {"EMU", false, "scott", "tiger", ""},
        {"emu.world", false, "hr", "hr#Pass1", ""},
        {"localhost:1521:sn=ORCL", true, "scott", "tiger", "ORA-12514: TNS:listener does not currently know of service"},
        {"OTHER", false, "scott", "tiger", "ORA-12514: TNS:listener does not currently know of service"},
        {"NOWHERE", false, "scott", "tiger", "ORA-12154: TNS:could not resolve the connect identifier specified"},
        {"localhost", true, "scott", "tiger", "ORA-12154: TNS:could not resolve the connect identifier specified"},
        {"localhost:port:sn=EMU", true, "scott", "tiger", "ORA-12154: TNS:could not resolve"},
        {"EMU", false, "scott", "TIGER", "ORA-01017: invalid username/password; logon denied"},
        {"EMU", false, "nobody", "tiger", "ORA-01017: invalid username/password; logon denied"},
        {"EMU", false, "sys", "x", "ORA-01017: invalid username/password; logon denied"},
        {"EMU", false, "scott", "", "ORA-01005: null password given; logon denied"},
    };
    for (const LogOnCase& c : cases) {
        TUniConnection conn;
        conn.ProviderName = "Oracle";
        conn.SpecificOptions.SetValue("Direct", c.direct ? "TRUE" : "FALSE");
        conn.Server = c.server;
        conn.Username = c.user;
        conn.Password = c.password;
        const std::string error = ErrorOf([&] { conn.SetConnected(true); });
        if (!*c.error) {
            EXPECT_EQ("(no error)", error) << c.server << " " << c.user;
            EXPECT_TRUE(conn.Connected());
            conn.SetConnected(false);
            EXPECT_FALSE(conn.Connected());
        } else {
            EXPECT_TRUE(StartsStr(c.error, error)) << c.server << " " << c.user << ": " << error;
            EXPECT_FALSE(conn.Connected());
        }
    }
}

TEST_F(OracleServer, MissingDatabaseAndClosedConnection) {
    TUniConnection conn;
    conn.SpecificOptions.SetValue("Direct", "TRUE");
    conn.Server = "h:1521:sn=EMU";
    conn.Username = "scott";
    conn.Password = "tiger";
    // A missing file, one that is no database at all and a database of something else.
    fwtest::WriteFile(folder + "junk.db", std::string(8192, 'x'));
    {
        TSQLiteConnection other;
        other.Open(folder + "other.db", true);
        other.ExecuteDirect("CREATE TABLE T (X)");
    }
    const struct {
        std::string file, error;
    } files[] = {
        {folder + "none.db", "ORA-12541: TNS:no listener"},
        {folder + "junk.db", "ORA-01034: ORACLE not available (" + folder + "junk.db is no emulated database)"},
        {folder + "other.db", "ORA-01034: ORACLE not available (" + folder + "other.db is no emulated database)"},
    };
    for (const auto& f : files) {
        OraSettings().DatabaseFile = f.file;
        EXPECT_EQ(f.error, ErrorOf([&] { conn.SetConnected(true); })) << f.file;
        EXPECT_EQ(TDBErrorCategory::IO, CategoryOf([&] { conn.SetConnected(true); })) << f.file;
        EXPECT_FALSE(conn.Connected());
        EXPECT_EQ(f.error, ErrorOf([&] { TOraSession::OpenAs(f.file, "SCOTT"); })) << f.file;
    }
    TUniQuery q(&conn);
    q.SetSQLText("SELECT 1 FROM DUAL");
    EXPECT_EQ("ORA-03114: not connected to ORACLE", ErrorOf([&] { q.Open(); }));
    EXPECT_EQ("ORA-03114: not connected to ORACLE", ErrorOf([&] { conn.StartTransaction(); }));
}

// A database whose log cannot be made beside its file (as in a read-only folder; a folder of the
// log's name stands for that here, since permissions do not stop the tests' user) names the file
// and says that it cannot be written.
TEST_F(OracleServer, DatabaseThatCannotBeWritten) {
    const std::string file = OraSettings().DatabaseFile;
    ASSERT_TRUE(CreateDir(file + "-wal"));
    TUniConnection conn;
    conn.SpecificOptions.SetValue("Direct", "TRUE");
    conn.Server = "localhost:1521:sn=EMU";
    conn.Username = "scott";
    conn.Password = "tiger";
    EXPECT_EQ("ORA-01034: ORACLE not available (Cannot write database \"" + file + "\": unable to open database file)",
              ErrorOf([&] { conn.SetConnected(true); }));
    EXPECT_EQ(TDBErrorCategory::IO, CategoryOf([&] { conn.SetConnected(true); }));
    EXPECT_FALSE(conn.Connected());
    ASSERT_TRUE(RemoveDir(file + "-wal"));
    conn.SetConnected(true);
    EXPECT_TRUE(conn.Connected());
}

TEST_F(OracleServer, PasswordsAreStoredAsSaltedHashes) {
    TSQLiteConnection db;
    db.Open(OraSettings().DatabaseFile, false);
    OraAddUser(db, "TWIN", "tiger", false);
    TSQLiteQuery q(&db);
    q.SetSQLText("SELECT salt, hash FROM \"ora$users\" WHERE username IN ('SCOTT', 'TWIN') ORDER BY username");
    q.Open();
    const std::string salt1 = q.Fields(0).Value().StringRef(), hash1 = q.Fields(1).Value().StringRef();
    q.Next();
    const std::string salt2 = q.Fields(0).Value().StringRef(), hash2 = q.Fields(1).Value().StringRef();
    EXPECT_EQ(16u, salt1.size());
    EXPECT_NE(salt1, salt2);
    EXPECT_NE(hash1, hash2); // same password, different salt
    EXPECT_EQ(std::string::npos, hash1.find("tiger"));
    q.Close();
    bool dba = true;
    EXPECT_TRUE(OraCheckPassword(db, "TWIN", "tiger", dba));
    EXPECT_FALSE(dba);
    EXPECT_FALSE(OraCheckPassword(db, "TWIN", "tigeR", dba));
    EXPECT_TRUE(StartsStr("ORA-01920", ErrorOf([&] { OraAddUser(db, "TWIN", "x", false); })));
}

TEST_F(OracleServer, RepeatedLogOnsCheckThePasswordEveryTime) {
    // The first log-on takes the full check; the later ones may be answered from memory.
    EXPECT_TRUE(Connect("scott", "tiger")->Connected());
    EXPECT_TRUE(Connect("scott", "tiger")->Connected());
    for (const char* wrong : {"TIGER", "tiger ", "tige", "lion"})
        EXPECT_EQ("ORA-01017: invalid username/password; logon denied", ErrorOf([&] { Connect("scott", wrong); }))
            << wrong;
    // A failed check is not remembered: the wrong password fails again.
    EXPECT_TRUE(StartsStr("ORA-01017", ErrorOf([&] { Connect("hr", "hr#Pass2"); })));
    EXPECT_TRUE(StartsStr("ORA-01017", ErrorOf([&] { Connect("hr", "hr#Pass2"); })));
    EXPECT_TRUE(Connect("hr", "hr#Pass1")->Connected());

    // A new password (a new stored verifier): the old one no longer opens, the new one does.
    {
        TSQLiteConnection db;
        db.Open(OraSettings().DatabaseFile, false);
        db.ExecuteDirect("DELETE FROM \"ora$users\" WHERE username = 'SCOTT'");
        OraAddUser(db, "SCOTT", "lion", false);
    }
    EXPECT_TRUE(StartsStr("ORA-01017", ErrorOf([&] { Connect("scott", "tiger"); })));
    EXPECT_TRUE(Connect("scott", "lion")->Connected());
    EXPECT_TRUE(Connect("scott", "lion")->Connected());
    EXPECT_TRUE(StartsStr("ORA-01017", ErrorOf([&] { Connect("scott", "tiger"); })));

    // A user that is gone cannot log on, whatever was checked before.
    {
        TSQLiteConnection db;
        db.Open(OraSettings().DatabaseFile, false);
        db.ExecuteDirect("DELETE FROM \"ora$users\" WHERE username = 'SCOTT'");
    }
    EXPECT_TRUE(StartsStr("ORA-01017", ErrorOf([&] { Connect("scott", "lion"); })));
}

// --- data definitions read back from the catalogue ------------------------------------------------

struct CatalogueCase {
    const char* ddl; // statements separated by "\n/\n"
    const char* query;
    const char* rows;
};

std::vector<std::string> Statements(const std::string& text) {
    std::vector<std::string> out;
    for (const TUniScriptStatement& st : OraSplitScript(text))
        out.push_back(st.SQL);
    return out;
}

TEST_F(OracleServer, DataDefinitionsReadBackFromTheCatalogue) {
    const CatalogueCase cases[] = {
        {"CREATE TABLE T (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(20) NOT NULL, PRICE NUMBER(10,2), N NUMBER, "
         "I INTEGER, F FLOAT, C CHAR(3), NV NVARCHAR2(10), D DATE, TS TIMESTAMP, TZ TIMESTAMP(3) WITH TIME ZONE, "
         "R RAW(16), B BLOB, CL CLOB, L LONG, BF BFILE, IYM INTERVAL YEAR TO MONTH, IDS INTERVAL DAY(3) TO SECOND)",
         "SELECT column_name, data_type, data_length, char_length, data_precision, data_scale, nullable, column_id, "
         "character_set_name FROM all_tab_columns WHERE owner = 'SCOTT' AND table_name = 'T' ORDER BY column_id",
         "ID|NUMBER|22|0|10|0|N|1|~\n"
         "NAME|VARCHAR2|20|20|~|~|N|2|CHAR_CS\n"
         "PRICE|NUMBER|22|0|10|2|Y|3|~\n"
         "N|NUMBER|22|0|~|~|Y|4|~\n"
         "I|NUMBER|22|0|~|0|Y|5|~\n"
         "F|FLOAT|22|0|126|~|Y|6|~\n"
         "C|CHAR|3|3|~|~|Y|7|CHAR_CS\n"
         "NV|NVARCHAR2|20|10|~|~|Y|8|NCHAR_CS\n"
         "D|DATE|7|0|~|~|Y|9|~\n"
         "TS|TIMESTAMP(6)|11|0|~|6|Y|10|~\n"
         "TZ|TIMESTAMP(3) WITH TIME ZONE|13|0|~|3|Y|11|~\n"
         "R|RAW|16|0|~|~|Y|12|~\n"
         "B|BLOB|4000|0|~|~|Y|13|~\n"
         "CL|CLOB|4000|0|~|~|Y|14|CHAR_CS\n"
         "L|LONG|0|0|~|~|Y|15|CHAR_CS\n"
         "BF|BFILE|530|0|~|~|Y|16|~\n"
         "IYM|INTERVAL YEAR(2) TO MONTH|5|0|2|0|Y|17|~\n"
         "IDS|INTERVAL DAY(3) TO SECOND(6)|11|0|3|6|Y|18|~\n"},
        {"CREATE TABLE \"Mixed\" (\"lower\" VARCHAR2(5) DEFAULT 'x', Upper NUMBER DEFAULT 0 NOT NULL, A#1 DATE DEFAULT SYSDATE)",
         "SELECT table_name, column_name, data_default, nullable FROM all_tab_columns WHERE owner = 'SCOTT' ORDER BY column_id",
         "Mixed|lower|'x'|Y\nMixed|UPPER|0|N\nMixed|A#1|SYSDATE|Y\n"},
        {"CREATE TABLE P (A NUMBER, B VARCHAR2(5), CONSTRAINT PK_P PRIMARY KEY (A, B))\n/\n"
         "CREATE TABLE C (ID NUMBER CONSTRAINT PK_C PRIMARY KEY, PA NUMBER, PB VARCHAR2(5), U1 NUMBER, U2 NUMBER, "
         "CONSTRAINT FK_C_P FOREIGN KEY (PA, PB) REFERENCES P (A, B) ON DELETE SET NULL, "
         "CONSTRAINT UQ_C UNIQUE (U2, U1), CONSTRAINT CK_C CHECK (U1 > 0 AND U2 IS NOT NULL))",
         "SELECT c.constraint_name, c.constraint_type, c.search_condition, c.r_constraint_name, c.delete_rule, "
         "cc.column_name, cc.position FROM all_constraints c, all_cons_columns cc WHERE c.owner = 'SCOTT' "
         "AND c.table_name = 'C' AND cc.owner = c.owner AND cc.constraint_name = c.constraint_name "
         "ORDER BY c.constraint_name, cc.position, cc.column_name",
         "CK_C|C|U1 > 0 AND U2 IS NOT NULL|~|~|U1|~\n"
         "CK_C|C|U1 > 0 AND U2 IS NOT NULL|~|~|U2|~\n"
         "FK_C_P|R|~|PK_P|SET NULL|PA|1\nFK_C_P|R|~|PK_P|SET NULL|PB|2\n"
         "PK_C|P|~|~|~|ID|1\nUQ_C|U|~|~|~|U2|1\nUQ_C|U|~|~|~|U1|2\n"},
        {"CREATE TABLE T (ID NUMBER NOT NULL, NAME VARCHAR2(10) CONSTRAINT NN_NAME NOT NULL)",
         "SELECT constraint_name, constraint_type, search_condition, generated FROM all_constraints "
         "WHERE owner = 'SCOTT' ORDER BY constraint_name",
         "NN_NAME|C|\"NAME\" IS NOT NULL|USER NAME\nSYS_C0004003|C|\"ID\" IS NOT NULL|GENERATED NAME\n"},
        {"CREATE TABLE T (A NUMBER, B VARCHAR2(10), CONSTRAINT PK_T PRIMARY KEY (A))\n/\n"
         "CREATE UNIQUE INDEX IX_B ON T (B DESC)\n/\n"
         "CREATE INDEX IX_UP ON T (UPPER(b), A)\n/\n"
         "CREATE BITMAP INDEX IX_BM ON T (A) TABLESPACE USERS COMPUTE STATISTICS",
         "SELECT i.index_name, i.index_type, i.uniqueness, c.column_name, c.column_position, c.descend, "
         "e.column_expression FROM all_indexes i, all_ind_columns c, all_ind_expressions e WHERE i.owner = 'SCOTT' "
         "AND c.index_name = i.index_name AND c.table_owner = i.table_owner AND c.table_name = e.table_name(+) "
         "AND c.index_name = e.index_name(+) AND c.column_position = e.column_position(+) "
         "ORDER BY i.index_name, c.column_position",
         "IX_B|FUNCTION-BASED NORMAL|UNIQUE|SYS_NC00003$|1|DESC|\"B\"\n"
         "IX_BM|BITMAP|NONUNIQUE|A|1|ASC|~\n"
         "IX_UP|FUNCTION-BASED NORMAL|NONUNIQUE|SYS_NC00004$|1|ASC|UPPER(\"B\")\n"
         "IX_UP|FUNCTION-BASED NORMAL|NONUNIQUE|A|2|ASC|~\n"
         "PK_T|NORMAL|UNIQUE|A|1|ASC|~\n"},
        {"CREATE TABLE T (A NUMBER, B VARCHAR2(10))\n/\n"
         "COMMENT ON TABLE T IS 'Table''s comment'\n/\n"
         "COMMENT ON COLUMN scott.t.b IS 'Column B'",
         "SELECT c.table_name, c.comments, cc.column_name, cc.comments FROM all_tab_comments c, all_col_comments cc "
         "WHERE c.owner = 'SCOTT' AND cc.owner = c.owner AND cc.table_name = c.table_name ORDER BY cc.column_name",
         "T|Table's comment|A|~\nT|Table's comment|B|Column B\n"},
        {"CREATE TABLE T (A NUMBER)\n/\n"
         "CREATE OR REPLACE VIEW V_T (X) AS\nSELECT A FROM T WHERE A > 1\n/\n"
         "CREATE OR REPLACE VIEW V_T AS SELECT A * 2 AS DOUBLED FROM T",
         "SELECT view_name, text, text_length FROM all_views WHERE owner = 'SCOTT'",
         "V_T|SELECT A * 2 AS DOUBLED FROM T|30\n"},
        {"CREATE SEQUENCE S1\n/\n"
         "CREATE SEQUENCE S2 INCREMENT BY 5 START WITH 10 MINVALUE 10 MAXVALUE 999999999999999999 CYCLE CACHE 50 ORDER\n/\n"
         "CREATE SEQUENCE S3 INCREMENT BY -1 NOCACHE",
         "SELECT sequence_name, min_value, max_value, increment_by, cycle_flag, order_flag, cache_size, last_number "
         "FROM all_sequences WHERE sequence_owner = 'SCOTT' ORDER BY sequence_name",
         "S1|1|9999999999999999999999999999|1|N|N|20|1\n"
         "S2|10|999999999999999999|5|Y|Y|50|10\n"
         "S3|-99999999999999999999999999|-1|-1|N|N|0|-1\n"},
        {"CREATE TABLE T (ID NUMBER, X NUMBER)\n/\n"
         "CREATE SEQUENCE T_SEQ\n/\n"
         "CREATE TRIGGER T_BI BEFORE INSERT ON T\nFOR EACH ROW\nBEGIN\n  :NEW.ID := T_SEQ.NEXTVAL;\nEND;\n/\n"
         "CREATE OR REPLACE TRIGGER T_AU AFTER UPDATE OR DELETE ON T\nBEGIN\n  NULL;\nEND;\n/\n"
         "ALTER TRIGGER T_AU DISABLE",
         "SELECT trigger_name, trigger_type, triggering_event, table_owner, table_name, status, trigger_body "
         "FROM all_triggers WHERE owner = 'SCOTT' ORDER BY trigger_name",
         "T_AU|AFTER STATEMENT|UPDATE OR DELETE|SCOTT|T|DISABLED|BEGIN\n  NULL;\nEND;\n"
         "T_BI|BEFORE EACH ROW|INSERT|SCOTT|T|ENABLED|BEGIN\n  :NEW.ID := T_SEQ.NEXTVAL;\nEND;\n"},
        {"CREATE OR REPLACE PROCEDURE P_X (A IN NUMBER) IS\nBEGIN\n  NULL;\nEND;\n/\n"
         "CREATE FUNCTION F_Y RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND;",
         "SELECT o.object_name, o.object_type, s.line, s.text FROM all_objects o, all_source s WHERE o.owner = 'SCOTT' "
         "AND s.owner = o.owner AND s.name = o.object_name AND s.type = o.object_type ORDER BY o.object_name, s.line",
         "F_Y|FUNCTION|1|FUNCTION F_Y RETURN NUMBER IS\n\nF_Y|FUNCTION|2|BEGIN\n\nF_Y|FUNCTION|3|  RETURN 1;\n\n"
         "F_Y|FUNCTION|4|END;\n"
         "P_X|PROCEDURE|1|PROCEDURE P_X (A IN NUMBER) IS\n\nP_X|PROCEDURE|2|BEGIN\n\nP_X|PROCEDURE|3|  NULL;\n\n"
         "P_X|PROCEDURE|4|END;\n"},
        {"CREATE TABLE T (A NUMBER) PCTFREE 20 INITRANS 2 STORAGE (INITIAL 64K NEXT 1M PCTINCREASE 0 BUFFER_POOL KEEP) "
         "TABLESPACE USERS NOLOGGING CACHE MONITORING ROWDEPENDENCIES",
         "SELECT table_name, tablespace_name, cluster_name, pct_free, pct_used, ini_trans, initial_extent, next_extent, "
         "min_extents, max_extents, pct_increase, freelists, logging, buffer_pool, cache, monitoring, dependencies "
         "FROM dba_tables WHERE owner = 'SCOTT'",
         "T|USERS|~|20|~|2|65536|1048576|1|2147483645|0|~|NO|KEEP|    Y|YES|ENABLED\n"},
    };
    for (const CatalogueCase& c : cases) {
        SCOPED_TRACE(c.ddl);
        TearDown();
        SetUp();
        auto admin = Connect("admin", "admin");
        auto conn = Connect();
        Exec(*conn, Statements(c.ddl));
        EXPECT_EQ(c.rows, Rows(StartsStr("SELECT table_name, tablespace", c.query) ? *admin : *conn, c.query));
    }
}

TEST_F(OracleServer, OwnersSchemasAndSystemObjects) {
    auto scott = Connect();
    auto hr = Connect("hr", "hr#Pass1");
    Exec(*scott, {"CREATE TABLE T (A NUMBER)", "INSERT INTO T VALUES (1)"});
    Exec(*hr, {"CREATE TABLE T (A NUMBER)", "INSERT INTO T VALUES (2)"});
    EXPECT_EQ("1\n", Rows(*scott, "SELECT A FROM T"));
    EXPECT_EQ("2\n", Rows(*hr, "SELECT A FROM T"));
    EXPECT_EQ("1\n", Rows(*hr, "SELECT A FROM SCOTT.T"));
    EXPECT_EQ("1\n", Rows(*hr, "SELECT \"SCOTT\".\"T\".A FROM SCOTT.T"));
    // Another user's schema is only for DBAs to change.
    EXPECT_TRUE(StartsStr("ORA-01031", ErrorOf([&] { Exec(*hr, {"CREATE TABLE SCOTT.U (A NUMBER)"}); })));
    auto admin = Connect("admin", "admin");
    Exec(*admin, {"CREATE TABLE HR.U (A NUMBER)"});
    EXPECT_EQ("HR|T\nHR|U\nSCOTT|T\n",
              Rows(*scott, "SELECT owner, table_name FROM all_tables WHERE OWNER NOT IN ('CTXSYS', 'DBSNMP', 'FLOWS_020100', "
                           "'MDSYS', 'SYS', 'OUTLN', 'ORDSYS', 'DSSYS', 'ORDPLUGINS', 'WKSYS', 'WMSYS', 'CHANGEMANAGER', "
                           "'SYSTEM', 'XDB', 'TSMSYS', 'OLAPSYS', 'FLOWS_FILES') ORDER BY 1, 2"));
    // The system owners have objects of their own, which that filter leaves out.
    EXPECT_EQ("OUTLN|OL$\nSYS|DUAL\nSYSTEM|HELP\n",
              Rows(*scott, "SELECT owner, table_name FROM all_tables WHERE owner IN ('SYS', 'SYSTEM', 'OUTLN') ORDER BY 1"));
    EXPECT_EQ("SYSTEM|HELP_BI|ENABLED\n", Rows(*scott, "SELECT owner, trigger_name, status FROM all_triggers"));
    EXPECT_EQ("SYS|AUDSES$\nSYSTEM|HELP_SEQ\n",
              Rows(*scott, "SELECT sequence_owner, sequence_name FROM all_sequences ORDER BY 1"));
    EXPECT_EQ("OUTLN|OL$NAME\nSYSTEM|HELP_TOPIC_SEQ\n", Rows(*scott, "SELECT owner, index_name FROM all_indexes ORDER BY 1"));
    EXPECT_EQ("X\n", Rows(*scott, "SELECT * FROM DUAL"));
    // DBA views need DBA rights.
    EXPECT_EQ("ORA-00942: table or view does not exist", ErrorOf([&] { Rows(*scott, "SELECT * FROM DBA_TABLES"); }));
    EXPECT_EQ("", Rows(*admin, "SELECT * FROM dba_clu_columns"));
}

// Without object privileges every user reads and writes every schema's rows, but data definition
// on another user's table (an index, a trigger, a comment, a change) needs a DBA, whatever the
// schema of the object it makes; the DBA views answer only DBAs, named with or without SYS.
TEST_F(OracleServer, DefinitionsOnAnotherUsersTablesNeedADba) {
    auto scott = Connect();
    Exec(*scott, {"CREATE TABLE SECRET (ID NUMBER, NAME VARCHAR2(10))", "CREATE VIEW SECRET_V AS SELECT ID FROM SECRET",
                  "CREATE TRIGGER SECRET_AU AFTER UPDATE ON SECRET FOR EACH ROW BEGIN NULL; END;",
                  "CREATE INDEX SECRET_NAME ON SECRET (NAME)"});
    auto hr = Connect("hr", "hr#Pass1");
    auto admin = Connect("admin", "admin");
    const std::string refused = "ORA-01031: insufficient privileges";
    struct Case {
        std::string sql;
        std::string byHr; // "done", or the failure of HR's statement; a DBA's is done
    } cases[] = {
        {"CREATE TRIGGER GUARD BEFORE INSERT ON SCOTT.SECRET FOR EACH ROW BEGIN :NEW.NAME := 'x'; END;", refused},
        {"CREATE OR REPLACE TRIGGER HR.GUARD2 BEFORE INSERT ON SCOTT.SECRET FOR EACH ROW BEGIN NULL; END;", refused},
        {"CREATE INDEX SECRET_ID ON SCOTT.SECRET (ID)", refused},
        {"CREATE UNIQUE INDEX HR.SECRET_UID ON SCOTT.SECRET (ID, NAME)", refused},
        {"COMMENT ON TABLE SCOTT.SECRET IS 'mine'", refused},
        {"COMMENT ON COLUMN SCOTT.SECRET.NAME IS 'mine'", refused},
        {"COMMENT ON TABLE SCOTT.SECRET_V IS 'mine'", refused},
        {"ALTER TABLE SCOTT.SECRET ADD (EXTRA NUMBER)", refused},
        {"ALTER TRIGGER SCOTT.SECRET_AU DISABLE", refused},
        {"DROP INDEX SCOTT.SECRET_NAME", refused},
        {"TRUNCATE TABLE SCOTT.SECRET", refused},
        {"DROP TRIGGER SCOTT.SECRET_AU", refused},
        {"DROP VIEW SCOTT.SECRET_V", refused},
        {"CREATE INDEX DUAL_X ON DUAL (DUMMY)", refused},
        // Rows are everyone's.
        {"INSERT INTO SCOTT.SECRET (ID, NAME) VALUES (1, 'a')", "done"},
        // Definitions in one's own schema over another's table need nothing.
        {"CREATE VIEW HR_SECRET AS SELECT NAME FROM SCOTT.SECRET", "done"},
    };
    for (const Case& c : cases) {
        std::string answer = "done";
        try {
            Exec(*hr, {c.sql});
        } catch (const EDatabaseError& e) {
            answer = e.what();
        }
        EXPECT_EQ(c.byHr, answer) << c.sql;
    }
    EXPECT_EQ("1|a\n", Rows(*scott, "SELECT ID, NAME FROM SECRET"));
    EXPECT_EQ("SECRET_AU|ENABLED\n", Rows(*scott, "SELECT TRIGGER_NAME, STATUS FROM ALL_TRIGGERS WHERE TABLE_NAME = 'SECRET'"));
    EXPECT_EQ("SECRET_NAME\n", Rows(*scott, "SELECT INDEX_NAME FROM ALL_INDEXES WHERE TABLE_NAME = 'SECRET'"));
    EXPECT_EQ("~\n", Rows(*scott, "SELECT COMMENTS FROM ALL_TAB_COMMENTS WHERE TABLE_NAME = 'SECRET'"));
    // A DBA may do all of it.
    for (const Case& c : cases) {
        if (c.byHr == refused && c.sql != "CREATE INDEX DUAL_X ON DUAL (DUMMY)") {
            EXPECT_NO_THROW(Exec(*admin, {c.sql})) << c.sql;
        }
    }
    EXPECT_EQ("GUARD|ADMIN\nGUARD2|HR\n", Rows(*admin, "SELECT TRIGGER_NAME, OWNER FROM ALL_TRIGGERS WHERE "
                                                     "TABLE_NAME = 'SECRET' ORDER BY 1"));

    // The catalogue views of SYS answer as their public names do.
    EXPECT_EQ(Rows(*hr, "SELECT OWNER, TABLE_NAME FROM ALL_TABLES ORDER BY 1, 2"),
              Rows(*hr, "SELECT OWNER, TABLE_NAME FROM SYS.ALL_TABLES ORDER BY 1, 2"));
    for (const char* sql : {"SELECT * FROM DBA_TABLES", "SELECT * FROM SYS.DBA_TABLES", "SELECT * FROM sys.dba_tables t",
                            "SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER IN (SELECT OWNER FROM SYS.DBA_TABLES)",
                            "SELECT * FROM SYS.DBA_CLU_COLUMNS"}) {
        EXPECT_EQ("ORA-00942: table or view does not exist", ErrorOf([&] { Rows(*hr, sql); })) << sql;
        EXPECT_NO_THROW(Rows(*admin, sql)) << sql;
    }
    EXPECT_EQ("ORA-00942: table or view does not exist",
              ErrorOf([&] { Exec(*hr, {"CREATE VIEW ALL_OF_THEM AS SELECT * FROM SYS.DBA_TABLES"}); }));
    EXPECT_EQ(Rows(*admin, "SELECT OWNER, TABLE_NAME FROM DBA_TABLES ORDER BY 1, 2"),
              Rows(*admin, "SELECT OWNER, TABLE_NAME FROM SYS.DBA_TABLES ORDER BY 1, 2"));
}

// --- the Oracle forms -----------------------------------------------------------------------------

TEST_F(OracleServer, OracleFormsOfQueries) {
    OraSettings().Clock = [] { return EncodeDateTime(2024, 2, 29, 13, 5, 9, 0); };
    auto c = Connect();
    Exec(*c, {"CREATE TABLE A (ID NUMBER PRIMARY KEY, NAME VARCHAR2(10))", "CREATE TABLE B (ID NUMBER, A_ID NUMBER, V VARCHAR2(10))",
              "INSERT INTO A VALUES (1, 'one')", "INSERT INTO A VALUES (2, 'two')", "INSERT INTO B VALUES (10, 1, 'x')",
              "CREATE SEQUENCE S START WITH 5 INCREMENT BY 2"});
    EXPECT_EQ("1|x\n2|~\n", Rows(*c, "SELECT a.id, b.v FROM a, b WHERE a.id = b.a_id(+) ORDER BY a.id"));
    EXPECT_EQ("2|~\n", Rows(*c, "SELECT a.id, b.v FROM a, b WHERE a.id = b.a_id (+) AND a.id BETWEEN 2 AND 3"));
    EXPECT_EQ("2024-02-29 13:05:09\n", Rows(*c, "SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD HH24:MI:SS') FROM DUAL"));
    EXPECT_EQ("2024-01-02 03:04:05|2024-01-02 00:00:00|2023-12-31 23:59:58.5\n",
              Rows(*c, "SELECT TO_DATE('2024-01-02 03:04:05', 'YYYY-MM-DD HH24:MI:SS'), TO_DATE('2024-01-02', 'YYYY-MM-DD'), "
                       "TO_TIMESTAMP('2023-12-31 23:59:58.500', 'YYYY-MM-DD HH24:MI:SS.FF') FROM DUAL"));
    EXPECT_EQ("dflt|one|b\n", Rows(*c, "SELECT NVL(NULL, 'dflt'), NVL(name, 'x'), DECODE(id, 2, 'a', 1, 'b', 'c') FROM a WHERE id = 1"));
    // One value a row, however the row names the sequence.
    EXPECT_EQ("5|5|5\n", Rows(*c, "SELECT S.NEXTVAL, s.CURRVAL, scott.s.nextval FROM DUAL"));
    EXPECT_EQ("a-|SCOTT|0A1B\n", Rows(*c, "SELECT 'a' || NULL || '-', USER, RAWTOHEX('0a1b') FROM DUAL"));
    EXPECT_EQ("2\n", Rows(*c, "SELECT id FROM a MINUS SELECT a_id FROM b"));
    EXPECT_EQ("3.5|2|1\n", Rows(*c, "SELECT 7 / 2, 4 / 2, (SELECT COUNT(*) FROM a WHERE name LIKE 'o%') FROM DUAL WHERE 'A' NOT LIKE 'a'"));
    EXPECT_EQ("ORA-08002: sequence S2.CURRVAL is not yet defined in this session",
              ErrorOf([&] { Exec(*c, {"CREATE SEQUENCE S2"}); Rows(*c, "SELECT S2.CURRVAL FROM DUAL"); }));
    EXPECT_EQ("ORA-01830: date format picture ends before converting entire input string",
              ErrorOf([&] { Rows(*c, "SELECT TO_DATE('2024-01-02 03', 'YYYY-MM-DD') FROM DUAL"); }));
    EXPECT_EQ("ORA-01843: not a valid month", ErrorOf([&] { Rows(*c, "SELECT TO_DATE('2024-13-02', 'YYYY-MM-DD') FROM DUAL"); }));
}

struct UnsupportedCase {
    const char* sql;
    const char* construct;
};

TEST_F(OracleServer, WhatTheServerDoesNotDoIsNamed) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE A (ID NUMBER)", "CREATE TABLE B (ID NUMBER, HIRED NUMBER)",
              "CREATE TABLE E (ID NUMBER, HIRED DATE, TS TIMESTAMP)"});
    const UnsupportedCase cases[] = {
        {"SELECT ID FROM A WHERE ROWNUM > 1", "ROWNUM >"},
        {"SELECT ID FROM A WHERE ID = 1 OR ROWNUM < 2", "ROWNUM"},
        {"SELECT ID FROM A CONNECT BY PRIOR ID = ID", "hierarchical query (CONNECT BY)"},
        {"SELECT SOUNDEX('x') FROM DUAL", "function SOUNDEX"},
        {"SELECT X.TS - X.HIRED FROM E X", "the difference of TIMESTAMP values (an INTERVAL)"},
        {"SELECT SCOTT.E.TS - SYSDATE FROM SCOTT.E", "the difference of TIMESTAMP values (an INTERVAL)"},
        {"SELECT a.id FROM a, b WHERE a.id = b.id(+) OR a.id = 1", "(+) in a WHERE clause with OR"},
        {"MERGE INTO A USING B ON (A.ID = B.ID) WHEN MATCHED THEN UPDATE SET A.ID = 1", "MERGE statement"},
        {"DECLARE X NUMBER; BEGIN NULL; END;", "PL/SQL block with DECLARE"},
        {"BEGIN P_X(1); END;", "PL/SQL block (only INSERT, UPDATE, DELETE, COMMIT and ROLLBACK run)"},
        {"BEGIN INSERT INTO A VALUES (:ID); END;", "bind variables in a PL/SQL block"},
        {"CREATE TABLE C (X XMLTYPE)", "data type XMLTYPE"},
        {"ALTER TABLE A RENAME TO C", "ALTER TABLE ... RENAME TO"},
        {"INSERT INTO A (ID) VALUES (1) RETURNING ID INTO :X", "RETURNING ID INTO a parameter for a value other than EMPTY_BLOB() or EMPTY_CLOB()"},
    };
    // The parameters of such a text are there all the same: only running it fails.
    TUniQuery q(c.get());
    q.SetSQLText("SELECT ROWID FROM A WHERE ID = :ID");
    EXPECT_EQ(1, q.ParamCount());
    EXPECT_EQ("ORA-03001: not supported by the emulated server: ROWID", ErrorOf([&] { q.Open(); }));
    for (const UnsupportedCase& u : cases) {
        EXPECT_EQ(std::string("ORA-03001: not supported by the emulated server: ") + u.construct,
                  ErrorOf([&] { Exec(*c, {u.sql}); })) << u.sql;
        EXPECT_EQ(TDBErrorCategory::Syntax, CategoryOf([&] { Exec(*c, {u.sql}); })) << u.sql;
    }
    // Arithmetic on numbers beside dates, a number column named as another table's date column, and
    // the forms of date arithmetic.
    for (const char* sql : {"SELECT B.HIRED + 1, E.ID - 1 FROM B, E WHERE B.ID = E.ID", "SELECT HIRED - 1 FROM B",
                            "SELECT ID + 1, TO_CHAR(HIRED, 'YYYY') || '-' || ID FROM E WHERE HIRED > DATE '2020-01-01'",
                            "UPDATE B SET HIRED = HIRED + 1 WHERE ID IN (SELECT ID + 1 FROM E)",
                            "INSERT INTO E (ID, HIRED) SELECT X.ID + 1, DATE '2020-01-01' FROM E X",
                            "SELECT SYSDATE + 1 FROM DUAL", "SELECT HIRED + 1 FROM E", "SELECT SCOTT.E.HIRED - 1 FROM SCOTT.E",
                            "SELECT E.ID FROM A, E WHERE A.ID = E.ID AND (E.HIRED + 30) > DATE '2020-01-01'",
                            "SELECT ID FROM A WHERE EXISTS (SELECT 1 FROM E WHERE HIRED - 1 < SYSDATE)",
                            "UPDATE E SET HIRED = HIRED + 1", "UPDATE E X SET ID = 1 WHERE X.HIRED + 1 > DATE '2020-01-01'",
                            "DELETE FROM E WHERE 1 + TS < DATE '2020-01-01'", "DELETE E WHERE HIRED - 1 < DATE '2020-01-01'",
                            "INSERT INTO E (ID, HIRED) SELECT ID, HIRED + 1 FROM E", "SELECT DATE '2020-01-01' + 1 FROM DUAL",
                            "SELECT 1 + TIMESTAMP '2020-01-01 00:00:00' FROM DUAL",
                            "SELECT TO_DATE('2020-01-01', 'YYYY-MM-DD') - 1 FROM DUAL",
                            "INSERT INTO E (ID, TS) VALUES (1, 1 + to_timestamp('2020-01-01 00:00:00'))"})
        EXPECT_EQ("(no error)", ErrorOf([&] { Exec(*c, {sql}); })) << sql;
}

TEST_F(OracleServer, LobsWrittenThroughReturningParameters) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE DOCS (ID NUMBER PRIMARY KEY, \"Doc\" BLOB, TXT CLOB, R RAW(4))"});
    const std::string bytes("\x00\x01\xFF\r\n\x80z", 7);
    const std::string file = folder + "doc.bin";
    fwtest::WriteFile(file, bytes);
    fwtest::WriteFile(folder + "doc.txt", "line 1\r\nline 2 \xE9");
    TUniQuery q(c.get());
    q.SetSQLText("INSERT INTO DOCS (ID,\"Doc\",TXT,R) VALUES (:ID,EMPTY_BLOB(),EMPTY_CLOB(),RAWTOHEX(:R)) "
                 "RETURNING \"Doc\",TXT INTO :Doc,:TXT ");
    ASSERT_EQ(4, q.ParamCount());
    q.ParamByName("ID").SetValue(TVariant(int64_t(1)));
    TUniParam& doc = q.ParamByName("Doc");
    doc.SetDataType(ftUnknown);
    doc.SetDataType(ftOraBlob);
    doc.SetParamType(ptInput);
    doc.LoadFromFile(file, ftUnknown);
    TUniParam& txt = q.ParamByName("TXT");
    txt.SetDataType(ftOraClob);
    txt.LoadFromFile(folder + "doc.txt", ftUnknown);
    q.ParamByName("R").SetValue(TVariant::FromBytes(std::string("\x01\x02\xAB", 3)));
    q.ExecSQL();
    EXPECT_EQ(1, q.RowsAffected());
    // Without values the LOBs are empty, not NULL.
    q.ParamByName("ID").SetValue(TVariant(int64_t(2)));
    doc.Clear();
    txt.Clear();
    q.ParamByName("R").SetValue(TVariant(std::string("0A0b")));
    q.ExecSQL();
    TUniQuery r(c.get());
    r.SetSQLText("SELECT \"Doc\", TXT, R, length(\"Doc\") FROM DOCS ORDER BY ID");
    r.Open();
    EXPECT_EQ(ftOraBlob, r.Fields(0).DataType());
    EXPECT_EQ(ftOraClob, r.Fields(1).DataType());
    EXPECT_EQ(bytes, r.Fields(0).Value().StringRef());
    EXPECT_EQ("line 1\r\nline 2 \xE9", r.Fields(1).AsString());
    EXPECT_EQ(std::string("\x01\x02\xAB", 3), r.Fields(2).Value().StringRef());
    r.Next();
    EXPECT_FALSE(r.Fields(0).IsNull());
    EXPECT_EQ("", r.Fields(0).Value().StringRef());
    EXPECT_FALSE(r.Fields(1).IsNull());
    EXPECT_EQ(std::string("\x0A\x0B", 2), r.Fields(2).Value().StringRef());
}

TEST_F(OracleServer, ValuesTakeTheFormOfTheirColumns) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE V (S VARCHAR2(5), C CHAR(4), N NUMBER(8,2), D DATE, R RAW(2))",
              "INSERT INTO V VALUES ('', 'ab', '12.5', '2024-03-04 05:06:07', '0aff')",
              "INSERT INTO V (S, D) VALUES (NULL, '2024-03-04')"});
    // NULL sorts last, and first when descending.
    EXPECT_EQ("~|ab  |12.5|2024-03-04 05:06:07|0AFF\n~|~|~|2024-03-04 00:00:00|~\n",
              Rows(*c, "SELECT S, C, N, TO_CHAR(D, 'YYYY-MM-DD HH24:MI:SS'), RAWTOHEX(R) FROM V ORDER BY C"));
    EXPECT_EQ("~\n0AFF\n", Rows(*c, "SELECT RAWTOHEX(R) FROM V ORDER BY C DESC"));
    struct Bad {
        const char* sql;
        const char* error;
    } bad[] = {
        {"INSERT INTO V (S) VALUES ('123456')",
         "ORA-12899: value too large for column \"SCOTT\".\"V\".\"S\" (actual: 6, maximum: 5)"},
        {"INSERT INTO V (R) VALUES ('0a0b0c')",
         "ORA-12899: value too large for column \"SCOTT\".\"V\".\"R\" (actual: 3, maximum: 2)"},
        {"UPDATE V SET C = 'abcde'", "ORA-12899: value too large for column \"SCOTT\".\"V\".\"C\" (actual: 5, maximum: 4)"},
        {"INSERT INTO V (N) VALUES ('12x')", "ORA-01722: invalid number"},
        {"INSERT INTO V (D) VALUES ('March 2024')", "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"INSERT INTO V (R) VALUES ('zz')", "ORA-01465: invalid hex number"},
        {"INSERT INTO V (N) VALUES (1 / (2 - 2))", "ORA-01476: divisor is equal to zero"},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(b.error, ErrorOf([&] { Exec(*c, {b.sql}); })) << b.sql;
        EXPECT_EQ(TDBErrorCategory::Constraint, CategoryOf([&] { Exec(*c, {b.sql}); })) << b.sql;
    }
}

// An INSERT from a query brings each value into its column's form as one with VALUES does: both
// store the same value, or fail alike.
struct InsertFormCase {
    const char* column;
    const char* value;  // an expression
    const char* stored; // "typeof|value" as stored, or the error
};

TEST_F(OracleServer, AnInsertFromAQueryTakesTheFormOfItsColumnsAsOneWithValues) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE W (ID NUMBER, D DATE, TS TIMESTAMP, T0 TIMESTAMP(0), N NUMBER(8,2))"});
    const InsertFormCase cases[] = {
        {"D", "'2024-03-04'", "text|2024-03-04 00:00:00"},
        {"D", "DATE '2024-03-04'", "text|2024-03-04 00:00:00"},
        {"D", "TO_DATE('04.03.2024 05:06', 'DD.MM.YYYY HH24:MI')", "text|2024-03-04 05:06:00"},
        {"D", "''", "null|~"},
        {"D", "2021", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        {"D", "20.5", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        {"D", "'March 2024'", "ORA-01858: a non-numeric character was found where a numeric was expected"},
        {"D", "'2024-02-30'", "ORA-01839: date not valid for month specified"},
        {"D", "'17-JUN-03'", "text|2003-06-17 00:00:00"},
        {"D", "'31-FEB-20'", "ORA-01839: date not valid for month specified"},
        {"TS", "'17-JUN-03 10.11.12.5 PM'", "text|2003-06-17 22:11:12.5"},
        {"T0", "TIMESTAMP '2024-03-04 05:06:07.7'", "text|2024-03-04 05:06:08"},
        {"T0", "TO_TIMESTAMP('2024-12-31 23:59:59.5', 'YYYY-MM-DD HH24:MI:SS.FF')", "text|2025-01-01 00:00:00"},
        {"TS", "'2024-03-04 05:06:07'", "text|2024-03-04 05:06:07"},
        {"TS", "2021", "ORA-00932: inconsistent datatypes: expected TIMESTAMP got NUMBER"},
        {"N", "'12.345'", "real|12.35"},
        {"N", "'12x'", "ORA-01722: invalid number"},
    };
    auto stored = [&](const std::string& column) {
        TSQLiteQuery q(&c->Session()->Db());
        q.SetSQLText("SELECT typeof(" + column + ") || '|' || ifnull(" + column + ", '~') FROM \"SCOTT.W\"");
        q.Open();
        return q.Eof() ? std::string("(no row)") : q.Fields(0).AsString();
    };
    for (const InsertFormCase& k : cases) {
        const std::string head = std::string("INSERT INTO W (ID, ") + k.column + ") ";
        for (const std::string& sql : {head + "VALUES (1, " + k.value + ")", head + "SELECT 1, " + k.value + " FROM DUAL"}) {
            Exec(*c, {"DELETE FROM W"});
            const std::string error = ErrorOf([&] { Exec(*c, {sql}); });
            EXPECT_EQ(k.stored, error == "(no error)" ? stored(k.column) : error) << sql;
        }
    }
}

// Values bound to parameters take the same forms as written ones: in a VARCHAR2 or NVARCHAR2
// column an empty text is NULL (which NOT NULL refuses), a number is its text, NULL stays NULL;
// in an UPDATE as in an INSERT.
TEST_F(OracleServer, BoundValuesTakeTheFormOfTheirColumns) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE B (K NUMBER, S VARCHAR2(5), M NVARCHAR2(5) NOT NULL)"});
    TUniQuery ins(c.get());
    ins.SetSQLText("INSERT INTO B (K, S, M) VALUES (:K, :S, :M)");
    const TVariant values[] = {TVariant(""), TVariant("ab"), TVariant(12), TVariant::Null(), TVariant(2.5),
                               TVariant::FromBytes("cd"), TVariant()};
    for (int k = 0; k < 7; ++k) {
        ins.ParamByName("K").SetValue(TVariant(k));
        ins.ParamByName("S").SetValue(values[k]);
        ins.ParamByName("M").SetValue(TVariant("m"));
        ins.ExecSQL();
    }
    EXPECT_EQ("0|~\n1|ab\n2|12\n3|~\n4|2.5\n5|cd\n6|~\n", Rows(*c, "SELECT K, S FROM B ORDER BY K"));
    EXPECT_EQ("0|0\n1|2\n2|2\n3|0\n4|3\n5|2\n6|0\n", Rows(*c, "SELECT K, NVL(LENGTH(S), 0) FROM B ORDER BY K"));
    ins.ParamByName("K").SetValue(TVariant(9));
    ins.ParamByName("S").SetValue(TVariant("a"));
    ins.ParamByName("M").SetValue(TVariant(""));
    EXPECT_EQ("ORA-01400: cannot insert NULL into (\"SCOTT\".\"B\".\"M\")", ErrorOf([&] { ins.ExecSQL(); }));
    TUniQuery up(c.get());
    up.SetSQLText("UPDATE B SET S = :S WHERE K = :K");
    up.ParamByName("S").SetValue(TVariant(""));
    up.ParamByName("K").SetValue(TVariant(1));
    up.ExecSQL();
    EXPECT_EQ(1, up.RowsAffected());
    EXPECT_EQ("~\n", Rows(*c, "SELECT S FROM B WHERE K = 1"));
}

TEST_F(OracleServer, ConstraintFailuresInOracleWords) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE P (ID NUMBER CONSTRAINT PK_P PRIMARY KEY, CODE VARCHAR2(3) CONSTRAINT UQ_CODE UNIQUE, "
              "QTY NUMBER CONSTRAINT CK_QTY CHECK (QTY > 0), NAME VARCHAR2(5) NOT NULL)",
              "CREATE TABLE CH (ID NUMBER, P_ID NUMBER CONSTRAINT FK_CH REFERENCES P)",
              "INSERT INTO P VALUES (1, 'A', 1, 'n')", "INSERT INTO CH VALUES (1, 1)"});
    struct Case {
        const char* sql;
        const char* error;
    } cases[] = {
        {"INSERT INTO P VALUES (1, 'B', 1, 'n')", "ORA-00001: unique constraint (SCOTT.PK_P) violated"},
        {"INSERT INTO P VALUES (2, 'A', 1, 'n')", "ORA-00001: unique constraint (SCOTT.UQ_CODE) violated"},
        {"INSERT INTO P VALUES (2, 'B', 0, 'n')", "ORA-02290: check constraint (SCOTT.CK_QTY) violated"},
        {"INSERT INTO P VALUES (2, 'B', 1, '')", "ORA-01400: cannot insert NULL into (\"SCOTT\".\"P\".\"NAME\")"},
        {"UPDATE P SET NAME = NULL", "ORA-01407: cannot update (\"SCOTT\".\"P\".\"NAME\") to NULL"},
        {"INSERT INTO CH VALUES (2, 7)", "ORA-02291: integrity constraint violated - parent key not found"},
        {"DELETE FROM P WHERE ID = 1", "ORA-02292: integrity constraint violated - child record found"},
        {"INSERT INTO NOPE VALUES (1)", "ORA-00942: table or view does not exist"},
        {"SELECT NOPE FROM P", "ORA-00904: \"NOPE\": invalid identifier"},
        {"SELECT \"nope\" FROM P", "ORA-00904: \"NOPE\": invalid identifier"},
        {"DROP TABLE P", "ORA-02449: unique/primary keys in table referenced by foreign keys"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.error, ErrorOf([&] { Exec(*c, {k.sql}); })) << k.sql;
        // The same run by the session (as the tool runs a script) and inside an anonymous block.
        EXPECT_EQ(k.error, ErrorOf([&] { c->Session()->Execute(k.sql); })) << k.sql;
        if (StartsStr("INSERT", k.sql) || StartsStr("UPDATE", k.sql) || StartsStr("DELETE", k.sql)) {
            EXPECT_EQ(k.error, ErrorOf([&] { Exec(*c, {std::string("BEGIN\n  ") + k.sql + ";\nEND;"}); })) << k.sql;
        }
    }
    EXPECT_EQ(TDBErrorCategory::Constraint, CategoryOf([&] { Exec(*c, {cases[0].sql}); }));
    EXPECT_EQ(TDBErrorCategory::Syntax, CategoryOf([&] { Exec(*c, {"INSERT INTO NOPE VALUES (1)"}); }));
    // With its references dropped the table goes.
    Exec(*c, {"DROP TABLE P CASCADE CONSTRAINTS", "INSERT INTO CH VALUES (3, 99)"});
    EXPECT_EQ("", Rows(*c, "SELECT constraint_name FROM all_constraints WHERE table_name = 'CH'"));
}

// --- whole-number keys ----------------------------------------------------------------------------

// The database table is keyed by a whole-number primary key NUMBER(p) (no second index); the
// column still follows Oracle's rules for what is written into it.
std::string KeyDeclaration(TUniConnection& c, const std::string& table, const std::string& column) {
    TSQLiteQuery q(&c.Session()->Db());
    q.SetSQLText("SELECT type || '|' || pk FROM pragma_table_info('SCOTT." + table + "') WHERE name = '" + column + "'");
    q.Open();
    return q.Eof() ? std::string() : q.Fields(0).AsString();
}

TEST_F(OracleServer, AWholeNumberKeyTakesOracleValuesOnly) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE K (ID NUMBER(10) CONSTRAINT PK_K PRIMARY KEY, NAME VARCHAR2(10), N NUMBER(10))",
              "CREATE TABLE S (X NUMBER(10,1), NAME VARCHAR2(10))",
              "CREATE TABLE L (ID NUMBER(10), NAME VARCHAR2(10), N NUMBER(10))", "INSERT INTO K VALUES (1, 'a', 1)",
              "INSERT INTO S VALUES (10.5, 's')"});
    EXPECT_EQ("INTEGER|1", KeyDeclaration(*c, "K", "ID"));
    const char* const null = "ORA-01400: cannot insert NULL into (\"SCOTT\".\"K\".\"ID\")";
    const char* const tooLarge = "ORA-01438: value larger than specified precision allowed for this column";
    struct Case {
        const char* sql;
        const char* error; // "" when it succeeds
    } cases[] = {
        {"INSERT INTO K VALUES (NULL, 'b', 2)", null},
        {"INSERT INTO K VALUES ('', 'b', 2)", null},
        {"INSERT INTO K (NAME) VALUES ('b')", null},
        {"INSERT INTO K (ID, NAME) SELECT NULL, 'b' FROM DUAL", null},
        {"INSERT INTO K (NAME, N) SELECT NAME, 3 FROM S", null},
        {"UPDATE K SET ID = NULL", "ORA-01407: cannot update (\"SCOTT\".\"K\".\"ID\") to NULL"},
        {"INSERT INTO K VALUES (1, 'b', 2)", "ORA-00001: unique constraint (SCOTT.PK_K) violated"},
        {"INSERT INTO K VALUES (0.6, 'b', 2)", "ORA-00001: unique constraint (SCOTT.PK_K) violated"},
        {"INSERT INTO K VALUES (12345678901, 'b', 2)", tooLarge},
        {"INSERT INTO K VALUES (9999999999.5, 'b', 2)", tooLarge},
        {"INSERT INTO K VALUES (-1e12, 'b', 2)", tooLarge},
        {"INSERT INTO K VALUES ('x', 'b', 2)", "ORA-01722: invalid number"},
        {"INSERT INTO K VALUES (2.5, 'b', 2)", ""},
        {"INSERT INTO K VALUES (-2.5, 'c', 2)", ""},
        {"INSERT INTO K VALUES ('4.4', 'd', 2)", ""},
        {"INSERT INTO K VALUES (9999999999.4, 'e', 2)", ""},
        {"INSERT INTO K (ID, NAME) SELECT X, NAME FROM S", ""},
        {"UPDATE K SET ID = 20.4 WHERE NAME = 'd'", ""},
        {"UPDATE K SET ID = 3 WHERE NAME = 'd'", "ORA-00001: unique constraint (SCOTT.PK_K) violated"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(*k.error ? k.error : "(no error)", ErrorOf([&] { Exec(*c, {k.sql}); })) << k.sql;
    EXPECT_EQ("-3|c\n1|a\n3|b\n11|s\n20|d\n9999999999|e\n", Rows(*c, "SELECT ID, NAME FROM K ORDER BY ID"));
    // An insert from a query whose values do not fit the column list fails as into any other table.
    for (const char* sql : {"INSERT INTO # (ID, NAME) SELECT 70 FROM DUAL", "INSERT INTO # (ID) SELECT 71, 'a' FROM DUAL",
                            "INSERT INTO # (NAME) SELECT 'a', 1 FROM DUAL"}) {
        std::string key = sql, plain = sql;
        key.replace(key.find('#'), 1, "K");
        plain.replace(plain.find('#'), 1, "L");
        EXPECT_EQ(ErrorOf([&] { Exec(*c, {plain}); }), ErrorOf([&] { Exec(*c, {key}); })) << sql;
    }

    // Bound values, in both forms of the insert (numbers as they are, or through the checks).
    TUniQuery ins(c.get());
    ins.SetSQLText("INSERT INTO K (ID, NAME, N) VALUES (:ID, :NAME, :N)");
    struct Bound {
        TVariant id;
        const char* error;
    } bound[] = {
        {TVariant::Null(), null},   {TVariant(), null},           {TVariant(std::string()), null},
        {TVariant(int64_t(30)), ""}, {TVariant(31.5), ""},         {TVariant(std::string("33")), ""},
        {TVariant(1e10), tooLarge}, {TVariant(int64_t(30)), "ORA-00001: unique constraint (SCOTT.PK_K) violated"},
    };
    for (const Bound& b : bound) {
        ins.ParamByName("ID").SetValue(b.id);
        ins.ParamByName("NAME").SetValue(TVariant(std::string("p")));
        ins.ParamByName("N").SetValue(TVariant(int64_t(5)));
        EXPECT_EQ(*b.error ? b.error : "(no error)", ErrorOf([&] { ins.ExecSQL(); })) << b.id.AsString();
    }
    EXPECT_EQ("30\n32\n33\n", Rows(*c, "SELECT ID FROM K WHERE NAME = 'p' ORDER BY ID"));

    // The key reads back as any NUMBER(10) does.
    TUniQuery q(c.get());
    q.SetSQLText("SELECT ID, N FROM K WHERE ID = 1");
    q.Open();
    EXPECT_EQ(ftLargeint, q.Fields(0).DataType());
    EXPECT_EQ(q.Fields(1).DataType(), q.Fields(0).DataType());
    EXPECT_EQ(q.Fields(1).Value().Type(), q.Fields(0).Value().Type());
    EXPECT_EQ("1|1\n", Rows(*c, "SELECT ID, N FROM K WHERE ID = 1"));
    EXPECT_EQ("ID|NUMBER|10|0|N\n", Rows(*c, "SELECT column_name, data_type, data_precision, data_scale, nullable "
                                             "FROM all_tab_columns WHERE table_name = 'K' AND column_name = 'ID'"));
}

// The steps that the engine's programs of the statements reading the server's catalogue (its "ora$"
// tables) take while the step runs.
long CatalogueSteps(TUniConnection& c, const std::function<void()>& step) {
    long steps = 0;
    sqlite3* db = c.Session()->Db().Handle();
    sqlite3_trace_v2(
        db, SQLITE_TRACE_PROFILE,
        [](unsigned, void* context, void* p, void*) {
            auto* statement = static_cast<sqlite3_stmt*>(p);
            const char* sql = sqlite3_sql(statement);
            if (sql && std::strstr(sql, "\"ora$"))
                *static_cast<long*>(context) += sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 0);
            return 0;
        },
        &steps);
    step();
    sqlite3_trace_v2(db, 0, nullptr, nullptr);
    return steps;
}

TEST_F(OracleServer, AQuerysWholeNumberFieldsAreTypedWithoutReadingEveryTablesColumns) {
    auto c = Connect();
    int made = 0;
    // Opening a query on the last of n tables of ten columns each.
    auto stepsAmong = [&](int n) {
        for (; made < n; ++made) {
            std::string columns;
            for (int k = 1; k <= 8; ++k)
                columns += ", C" + std::to_string(k) + " VARCHAR2(40)";
            Exec(*c, {"CREATE TABLE T" + std::to_string(made) + " (ID NUMBER(10) PRIMARY KEY" + columns +
                      ", N NUMBER(5))"});
        }
        const std::string sql = "SELECT ID, N FROM T" + std::to_string(n - 1);
        Rows(*c, sql); // (the session reads the changed schema first)
        return CatalogueSteps(*c, [&] {
            TUniQuery q(c.get());
            q.SetSQLText(sql);
            q.Open();
            EXPECT_EQ(ftLargeint, q.Fields(0).DataType());
            EXPECT_EQ(ftInteger, q.Fields(1).DataType());
        });
    };
    const long small = stepsAmong(20);
    const long large = stepsAmong(80);
    EXPECT_LE(large, small + 20) << small << " steps among 20 tables, " << large << " among 80";
}

TEST_F(OracleServer, AWholeNumberKeyUnderForeignKeysAndRebuilds) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE P (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(10))",
              "CREATE TABLE C1 (ID NUMBER(5) PRIMARY KEY, P_ID NUMBER(10) REFERENCES P ON DELETE CASCADE)",
              "CREATE TABLE C2 (ID NUMBER(5), P_ID NUMBER(10) REFERENCES P ON DELETE SET NULL)",
              "CREATE TABLE C3 (P_ID NUMBER(10) CONSTRAINT FK_C3 REFERENCES P)",
              "INSERT INTO P VALUES (1, 'a')", "INSERT INTO P VALUES (2, 'b')", "INSERT INTO P VALUES (3, 'c')",
              "INSERT INTO C1 VALUES (10, 1)", "INSERT INTO C1 VALUES (11, 2)", "INSERT INTO C2 VALUES (20, 1)",
              "INSERT INTO C3 VALUES (3)"});
    EXPECT_EQ("INTEGER|1", KeyDeclaration(*c, "P", "ID"));
    EXPECT_EQ("ORA-02291: integrity constraint violated - parent key not found",
              ErrorOf([&] { Exec(*c, {"INSERT INTO C1 VALUES (12, 9)"}); }));
    EXPECT_EQ("ORA-02292: integrity constraint violated - child record found",
              ErrorOf([&] { Exec(*c, {"DELETE FROM P WHERE ID = 3"}); }));
    Exec(*c, {"DELETE FROM P WHERE ID = 1"});
    EXPECT_EQ("11|2\n", Rows(*c, "SELECT ID, P_ID FROM C1 ORDER BY ID"));
    EXPECT_EQ("20|~\n", Rows(*c, "SELECT ID, P_ID FROM C2"));

    // Rebuilds of the table (a column added, changed, dropped; the key disabled and enabled) keep
    // its rows and its references.
    Exec(*c, {"ALTER TABLE P ADD (EXTRA VARCHAR2(5))", "ALTER TABLE P MODIFY (NAME VARCHAR2(20))"});
    EXPECT_EQ("INTEGER|1", KeyDeclaration(*c, "P", "ID"));
    Exec(*c, {"ALTER TABLE P DROP COLUMN EXTRA"});
    EXPECT_EQ("2|b\n3|c\n", Rows(*c, "SELECT ID, NAME FROM P ORDER BY ID"));
    EXPECT_EQ("ORA-02291: integrity constraint violated - parent key not found",
              ErrorOf([&] { Exec(*c, {"INSERT INTO C3 VALUES (9)"}); }));
    Exec(*c, {"CREATE TABLE R (ID NUMBER(6) CONSTRAINT PK_R PRIMARY KEY, V VARCHAR2(5))",
              "INSERT INTO R VALUES (5, 'x')", "INSERT INTO R VALUES (-7, 'y')", "ALTER TABLE R DISABLE CONSTRAINT PK_R"});
    EXPECT_EQ("NUMBER(6,0)|0", KeyDeclaration(*c, "R", "ID"));
    Exec(*c, {"ALTER TABLE R ENABLE CONSTRAINT PK_R"});
    EXPECT_EQ("INTEGER|1", KeyDeclaration(*c, "R", "ID"));
    EXPECT_EQ("-7|y\n5|x\n", Rows(*c, "SELECT ID, V FROM R ORDER BY ID"));

    // A key that a trigger fills, or with a default, keeps the general form.
    Exec(*c, {"CREATE TABLE T (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(10))", "CREATE SEQUENCE T_SEQ START WITH 10",
              "CREATE TABLE D (ID NUMBER(10) DEFAULT 7 PRIMARY KEY, NAME VARCHAR2(10))",
              "CREATE TRIGGER T_BI BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n"
              "  SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL;\nEND;",
              "INSERT INTO T (NAME) VALUES ('a')", "INSERT INTO D (NAME) VALUES ('a')"});
    EXPECT_EQ("NUMBER(10,0)|1", KeyDeclaration(*c, "T", "ID"));
    EXPECT_EQ("NUMBER(10,0)|1", KeyDeclaration(*c, "D", "ID"));
    EXPECT_EQ("10|a\n", Rows(*c, "SELECT ID, NAME FROM T"));
    EXPECT_EQ("7|a\n", Rows(*c, "SELECT ID, NAME FROM D"));
}

// --- triggers -------------------------------------------------------------------------------------

TEST_F(OracleServer, ADisabledTriggerDoesNotFireUntilEnabled) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE T (ID NUMBER NOT NULL, NAME VARCHAR2(10))", "CREATE SEQUENCE T_SEQ START WITH 10",
              "CREATE TABLE U (ID NUMBER, NAME VARCHAR2(10))", "CREATE SEQUENCE U_SEQ",
              "CREATE OR REPLACE TRIGGER T_BI BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n"
              "  IF :NEW.ID IS NULL THEN\n    SELECT T_SEQ.NEXTVAL INTO :NEW.ID FROM DUAL;\n  END IF;\nEND;",
              "CREATE TRIGGER U_BI BEFORE INSERT ON U FOR EACH ROW\nBEGIN\n  :new.id := u_seq.nextval;\nEND;",
              "INSERT INTO T (NAME) VALUES ('a')", "INSERT INTO T (ID, NAME) VALUES (99, 'b')",
              "INSERT INTO U (ID, NAME) VALUES (99, 'a')"});
    EXPECT_EQ("10|a\n99|b\n", Rows(*c, "SELECT ID, NAME FROM T ORDER BY NAME"));
    EXPECT_EQ("1|a\n", Rows(*c, "SELECT ID, NAME FROM U"));
    Exec(*c, {"ALTER TRIGGER T_BI DISABLE", "ALTER TRIGGER U_BI DISABLE", "INSERT INTO U (ID, NAME) VALUES (99, 'b')"});
    EXPECT_EQ("ORA-01400: cannot insert NULL into (\"SCOTT\".\"T\".\"ID\")",
              ErrorOf([&] { Exec(*c, {"INSERT INTO T (NAME) VALUES ('c')"}); }));
    EXPECT_EQ("99|b\n", Rows(*c, "SELECT ID, NAME FROM U WHERE NAME = 'b'"));
    EXPECT_EQ("T_BI|DISABLED\n", Rows(*c, "SELECT TRIGGER_NAME as re_triggername, status as RE_DISABLED FROM ALL_TRIGGERS "
                                          "WHERE TRIGGER_NAME = 'T_BI' "));
    Exec(*c, {"ALTER TRIGGER T_BI ENABLE", "INSERT INTO T (NAME) VALUES ('d')"});
    EXPECT_EQ("11|d\n", Rows(*c, "SELECT ID, NAME FROM T WHERE NAME = 'd'"));
    // A second session sees the change of status too.
    auto other = Connect();
    Exec(*c, {"ALTER TABLE T DISABLE ALL TRIGGERS"});
    Exec(*other, {"INSERT INTO T (ID, NAME) VALUES (5, 'e')"});
    EXPECT_EQ("5|e\n", Rows(*c, "SELECT ID, NAME FROM T WHERE NAME = 'e'"));
}

TEST_F(OracleServer, APlSqlTriggerIsStoredButNotRun) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE T (ID NUMBER, CHANGED DATE)",
              "CREATE TRIGGER T_BU BEFORE INSERT OR UPDATE ON T FOR EACH ROW\nBEGIN\n  :NEW.CHANGED := SYSDATE;\n"
              "  DBMS_OUTPUT.PUT_LINE('changed');\nEND;"});
    const std::string msg = "ORA-03001: not supported by the emulated server: trigger SCOTT.T_BU (its PL/SQL body is stored, not run)";
    EXPECT_EQ(msg, ErrorOf([&] { Exec(*c, {"INSERT INTO T (ID) VALUES (1)"}); }));
    Exec(*c, {"ALTER TRIGGER T_BU DISABLE", "INSERT INTO T (ID) VALUES (1)", "DELETE FROM T"});
    EXPECT_EQ("TRIGGER T_BU BEFORE INSERT OR UPDATE ON T FOR EACH ROW\n\nBEGIN\n\n  :NEW.CHANGED := SYSDATE;\n\n"
              "  DBMS_OUTPUT.PUT_LINE('changed');\n\nEND;\n",
              Rows(*c, "SELECT text FROM all_source WHERE name = 'T_BU' AND type = 'TRIGGER' ORDER BY line"));
}

// The issue's case: a trigger gives every row a key from a sequence. The key that the INSERT
// names is never the one checked: the second row takes 1005 although the first holds 1000, by
// every path a statement takes (literal values, bound values, INSERT ... SELECT).
TEST_F(OracleServer, ARowTriggersValuesAreTheOnesChecked) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE O (ID NUMBER(12) PRIMARY KEY, V NUMBER)", "CREATE SEQUENCE SQ START WITH 1000 INCREMENT BY 5",
              "CREATE TRIGGER O_BI BEFORE INSERT ON O FOR EACH ROW\nBEGIN\n  SELECT SQ.NEXTVAL INTO :NEW.ID FROM DUAL;\nEND;",
              "INSERT INTO O VALUES (1, 1)", "INSERT INTO O VALUES (1000, 2)"});
    {
        TUniQuery q(c.get());
        q.SetSQLText("INSERT INTO O (ID, V) VALUES (:ID, :V)");
        q.ParamByName("ID").SetValue(TVariant(int64_t(1005)));
        q.ParamByName("V").SetValue(TVariant(int64_t(3)));
        q.ExecSQL();
    }
    Exec(*c, {"INSERT INTO O (ID, V) SELECT 1010, 4 FROM DUAL UNION ALL SELECT 1015, 5 FROM DUAL"});
    EXPECT_EQ("1000|1\n1005|2\n1010|3\n1015|4\n1020|5\n", Rows(*c, "SELECT ID, V FROM O ORDER BY V"));
    // NOT NULL, CHECK and foreign keys see the row as the trigger left it, also in an UPDATE.
    Exec(*c, {"CREATE TABLE C (ID NUMBER(12) NOT NULL, O_ID NUMBER(12) NOT NULL REFERENCES O, Q NUMBER CHECK (Q > 0))",
              "CREATE TRIGGER C_BIU BEFORE INSERT OR UPDATE ON C FOR EACH ROW\nBEGIN\n"
              "  IF :NEW.ID IS NULL THEN\n    :NEW.ID := SQ.NEXTVAL;\n  END IF;\n"
              "  :NEW.O_ID := NVL(:NEW.O_ID, 1000);\n  :NEW.Q := ABS(:NEW.Q);\nEND;",
              "INSERT INTO C (Q) VALUES (-3)", "INSERT INTO C (ID, O_ID, Q) VALUES (7, 1005, 2)",
              "UPDATE C SET O_ID = NULL, Q = -4 WHERE ID = 7"});
    EXPECT_EQ("7|1000|4\n1025|1000|3\n", Rows(*c, "SELECT ID, O_ID, Q FROM C ORDER BY ID"));
    EXPECT_TRUE(StartsStr("ORA-02291: integrity constraint",
                          ErrorOf([&] { Exec(*c, {"INSERT INTO C (ID, O_ID, Q) VALUES (8, 999, 1)"}); })));
    // Another session that translated the INSERT before sees the trigger disabled.
    auto other = Connect();
    Exec(*other, {"INSERT INTO O VALUES (1, 6)"});
    Exec(*c, {"ALTER TRIGGER O_BI DISABLE"});
    Exec(*other, {"INSERT INTO O VALUES (1, 6)"});
    EXPECT_EQ("1|6\n1030|6\n", Rows(*c, "SELECT ID, V FROM O WHERE V > 5 ORDER BY ID"));
    // A trigger that sets a column dropped since is invalid.
    Exec(*c, {"ALTER TABLE C DROP COLUMN Q"});
    EXPECT_EQ("ORA-04098: trigger 'SCOTT.C_BIU' is invalid and failed re-validation",
              ErrorOf([&] { Exec(*c, {"INSERT INTO C (ID, O_ID) VALUES (9, 1000)"}); }));
}

struct RowTriggerCase {
    std::string trigger;   // made on T after its sequence S (from 100) and its rows (1, 'a', 5), (2, 'b', 6)
    std::string statement; // what fires it
    std::string answer;    // "" when Oracle takes both, else the beginning of its error
    std::string rows;      // SELECT ID, NAME, QTY, N FROM T ORDER BY ID afterwards, when the statement ran
};

// Row triggers with the plain PL/SQL bodies of schema scripts run; what Oracle refuses is refused.
TEST_F(OracleServer, RowTriggersWithPlainBodiesRun) {
    const std::string before = "CREATE OR REPLACE TRIGGER T_BI BEFORE INSERT ON T FOR EACH ROW\n";
    const std::string kept = "1|a|5|~\n2|b|6|~\n";
    const RowTriggerCase cases[] = {
        // A key from the sequence when none is given, and the time of the change.
        {"CREATE TRIGGER T_BIU BEFORE INSERT OR UPDATE ON T FOR EACH ROW\nBEGIN\n  IF :NEW.ID IS NULL THEN\n"
         "    SELECT S.NEXTVAL INTO :NEW.ID FROM DUAL;\n  END IF;\n  :NEW.CHANGED := CURRENT_DATE;\nEND;",
         "INSERT INTO T (NAME) SELECT 'c' FROM DUAL UNION ALL SELECT 'd' FROM DUAL", "",
         kept + "100|c|0|~\n101|d|0|~\n"},
        {"CREATE TRIGGER T_BIU BEFORE INSERT OR UPDATE ON T FOR EACH ROW\nBEGIN\n  IF :NEW.ID IS NULL THEN\n"
         "    :NEW.ID := S.NEXTVAL;\n  END IF;\n  :NEW.N := NVL2(:NEW.CHANGED, 1, 0);\n  :NEW.CHANGED := SYSDATE;\nEND;",
         "UPDATE T SET QTY = 7 WHERE ID = 2", "", "1|a|5|~\n2|b|7|0\n"},
        // IF ... ELSIF ... ELSE on the old and new values of an UPDATE.
        {"CREATE TRIGGER T_BU BEFORE UPDATE ON T FOR EACH ROW\nBEGIN\n  IF :NEW.QTY < :OLD.QTY THEN\n    :NEW.N := -1;\n"
         "  ELSIF :NEW.QTY > :OLD.QTY THEN\n    :NEW.N := 1;\n  ELSE\n    :NEW.N := 0;\n    :NEW.NAME := 'same';\n"
         "  END IF;\nEND;",
         "UPDATE T SET QTY = ID + 4", "", "1|same|5|0\n2|same|6|0\n"},
        {"CREATE TRIGGER T_BU BEFORE UPDATE ON T FOR EACH ROW\nBEGIN\n  IF :NEW.QTY < :OLD.QTY THEN\n    :NEW.N := -1;\n"
         "  ELSIF :NEW.QTY > :OLD.QTY THEN\n    :NEW.N := 1;\n  END IF;\nEND;",
         "UPDATE T SET QTY = 11 - QTY", "", "1|a|6|1\n2|b|5|-1\n"},
        // A value read after the body set it: the sequence is drawn once.
        {before + "BEGIN\n  :NEW.ID := S.NEXTVAL;\n  :NEW.N := :NEW.ID * 2;\n  IF :NEW.N > 100 THEN\n"
                  "    :NEW.NAME := 'n' || :NEW.N;\n  END IF;\nEND;",
         "INSERT INTO T (ID, NAME) VALUES (9, 'x')", "", kept + "100|n200|0|200\n"},
        // A text compared with a number is read as a number.
        {before + "BEGIN\n  IF :NEW.NAME > 50 THEN\n    :NEW.N := 1;\n  END IF;\nEND;",
         "INSERT INTO T (ID, NAME) SELECT 3, '100' FROM DUAL UNION ALL SELECT 4, '9' FROM DUAL", "",
         kept + "3|100|0|1\n4|9|0|~\n"},
        // A column left out holds its default.
        {before + "BEGIN\n  :NEW.N := :NEW.QTY + 1;\nEND;", "INSERT INTO T (ID, NAME) VALUES (3, 'c')", "",
         kept + "3|c|0|1\n"},
        // WHEN, REFERENCING, INSERTING and UPDATING, UPDATE OF.
        {"CREATE TRIGGER T_BI BEFORE INSERT ON T FOR EACH ROW WHEN (NEW.QTY > 5) BEGIN :NEW.N := 1; END;",
         "INSERT INTO T (ID, NAME, QTY) SELECT ID + 2, NAME, QTY FROM T", "", kept + "3|a|5|~\n4|b|6|1\n"},
        {"CREATE TRIGGER T_BIU BEFORE INSERT OR UPDATE ON T REFERENCING NEW AS NW OLD AS OL FOR EACH ROW\nBEGIN\n"
         "  IF INSERTING THEN\n    :NW.N := 1;\n  ELSIF UPDATING THEN\n    :NW.N := NVL(:OL.N, 10) + 1;\n  END IF;\nEND;",
         "UPDATE T SET NAME = UPPER(NAME)", "", "1|A|5|11\n2|B|6|11\n"},
        {"CREATE TRIGGER T_BU BEFORE UPDATE OF QTY ON T FOR EACH ROW BEGIN :NEW.N := 9; END;",
         "UPDATE T SET NAME = 'x' WHERE ID = 1", "", "1|x|5|~\n2|b|6|~\n"},
        {"CREATE TRIGGER T_BU BEFORE UPDATE OF QTY ON T FOR EACH ROW BEGIN :NEW.N := 9; END;",
         "UPDATE T SET QTY = 1 WHERE ID = 1", "", "1|a|1|9\n2|b|6|~\n"},
        // The row's checks see the trigger's values.
        {before + "BEGIN\n  :NEW.NAME := NVL(:NEW.NAME, 'none');\nEND;", "INSERT INTO T (ID) VALUES (3)", "",
         kept + "3|none|0|~\n"},
        {before + "BEGIN\n  :NEW.QTY := -1;\nEND;", "INSERT INTO T (ID, NAME, QTY) VALUES (3, 'c', 1)",
         "ORA-02290: check constraint", kept},
        {before + "BEGIN\n  :NEW.NAME := NULL;\nEND;", "INSERT INTO T (ID, NAME) VALUES (3, 'c')",
         "ORA-01400: cannot insert NULL into (\"SCOTT\".\"T\".\"NAME\")", kept},
        {before + "BEGIN\n  :NEW.NAME := 'abcdefghijk';\nEND;", "INSERT INTO T (ID, NAME) VALUES (3, 'c')",
         "ORA-12899: value too large for column", kept},
        // A disabled trigger does nothing.
        {before + "DISABLE\nBEGIN\n  :NEW.N := 5;\nEND;", "INSERT INTO T (ID, NAME) VALUES (3, 'c')", "",
         kept + "3|c|0|~\n"},
        // What Oracle refuses to create.
        {"CREATE TRIGGER T_BU BEFORE UPDATE ON T FOR EACH ROW BEGIN :OLD.N := 1; END;", "",
         "ORA-04085: cannot change the value of an OLD reference variable", kept},
        {"CREATE TRIGGER T_AI AFTER INSERT ON T FOR EACH ROW BEGIN :NEW.N := 1; END;", "",
         "ORA-04084: cannot change NEW values for this trigger type", kept},
        {"CREATE TRIGGER T_AI AFTER INSERT ON T FOR EACH ROW BEGIN\n  INSERT INTO T (ID, NAME) SELECT :NEW.ID + 10, "
         ":NEW.NAME FROM DUAL;\nEND;",
         "", "", kept},
        {"CREATE TRIGGER T_BD BEFORE DELETE ON T FOR EACH ROW BEGIN SELECT 1 INTO :NEW.N FROM DUAL; END;", "",
         "ORA-04084: cannot change NEW values for this trigger type", kept},
        {"CREATE TRIGGER T_BS BEFORE INSERT ON T BEGIN :NEW.N := 1; END;", "",
         "ORA-04082: NEW or OLD references not allowed in table level triggers", kept},
        {"CREATE TRIGGER T_BI BEFORE INSERT ON T FOR EACH ROW WHEN (:NEW.N IS NULL) BEGIN :NEW.N := 1; END;", "",
         "ORA-25000: invalid use of bind variable in trigger WHEN clause", kept},
        // Created with compilation errors (a column the table lacks): what fires it fails.
        {before + "BEGIN\n  :NEW.NOPE := 1;\nEND;", "INSERT INTO T (ID, NAME) VALUES (3, 'c')",
         "ORA-04098: trigger 'SCOTT.T_BI' is invalid and failed re-validation", kept},
        // A body beyond them is kept, not run.
        {before + "DECLARE\n  X NUMBER;\nBEGIN\n  :NEW.N := 1;\nEND;", "INSERT INTO T (ID, NAME) VALUES (3, 'c')",
         "ORA-03001: not supported by the emulated server: trigger SCOTT.T_BI", kept},
        {before + "BEGIN\n  IF UPDATING('QTY') THEN\n    :NEW.N := 1;\n  END IF;\nEND;",
         "INSERT INTO T (ID, NAME) VALUES (3, 'c')", "ORA-03001: not supported by the emulated server: trigger", kept},
    };
    for (const RowTriggerCase& c : cases) {
        SCOPED_TRACE(c.trigger);
        TearDown();
        SetUp();
        auto conn = Connect();
        Exec(*conn, {"CREATE TABLE T (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(10) NOT NULL, QTY NUMBER DEFAULT 0 "
                     "CHECK (QTY >= 0), CHANGED DATE, N NUMBER)",
                     "CREATE SEQUENCE S START WITH 100", "INSERT INTO T (ID, NAME, QTY) VALUES (1, 'a', 5)",
                     "INSERT INTO T (ID, NAME, QTY) VALUES (2, 'b', 6)"});
        const std::string error = ErrorOf([&] {
            Exec(*conn, {c.trigger});
            if (!c.statement.empty()) Exec(*conn, {c.statement});
        });
        if (c.answer.empty()) EXPECT_EQ("(no error)", error);
        else EXPECT_TRUE(StartsStr(c.answer, error)) << error;
        EXPECT_EQ(c.rows, Rows(*conn, "SELECT ID, NAME, QTY, N FROM T ORDER BY ID"));
    }
}

std::string Lines(const std::string& line, int from, int to) {
    std::string out;
    for (int k = from; k <= to; ++k)
        out += StringReplace(line, "#", std::to_string(k), true) + "\n";
    return out;
}

struct LongBodyCase {
    const char* what;
    std::string body;   // between BEGIN and END of a BEFORE INSERT OR UPDATE row trigger on T
    // SELECT ID, V, C FROM T ORDER BY ID after the rows (1, 'a', N 12, C 0), (2, 'a', N 60, C 0)
    // and (3, 'a', N 150, C 0), then UPDATE T SET N = N + 1 WHERE ID = 3 (the body runs again).
    std::string after;
};

// Trigger bodies of the statements the server runs give their values whatever their length and
// nesting, for every row of an INSERT of several rows and of an UPDATE.
TEST_F(OracleServer, LongTriggerBodiesRunWhateverTheirLength) {
    const std::string a16 = std::string(16, 'x'), a100 = std::string(100, 'x'), a1000 = std::string(1000, 'x');
    const LongBodyCase cases[] = {
        {"16 assignments", Lines(":NEW.V := :NEW.V || 'x';", 1, 16),
         "1|a" + a16 + "|0\n2|a" + a16 + "|0\n3|a" + a16 + a16 + "|0\n"},
        {"100 assignments", Lines(":NEW.V := :NEW.V || 'x';", 1, 100),
         "1|a" + a100 + "|0\n2|a" + a100 + "|0\n3|a" + a100 + a100 + "|0\n"},
        {"1,000 assignments", Lines(":NEW.C := :NEW.C + #;", 1, 1000) + Lines(":NEW.V := SUBSTR(:NEW.V || 'x', 1, 4000);", 1, 1000),
         "1|a" + a1000 + "|500500\n2|a" + a1000 + "|500500\n3|a" + a1000 + a1000 + "|1001000\n"},
        {"IF with 20 ELSIF", "IF :NEW.N = 0 THEN :NEW.V := 'b0';\n" + Lines("ELSIF :NEW.N = # THEN :NEW.V := 'b#';", 1, 20) + "END IF;\n",
         "1|b12|0\n2|a|0\n3|a|0\n"},
        {"IF with 400 ELSIF and ELSE", "IF :NEW.N = 0 THEN :NEW.V := 'b0';\n" + Lines("ELSIF :NEW.N = # THEN :NEW.V := 'b#';", 1, 400) +
                                           "ELSE :NEW.V := 'none';\nEND IF;\n",
         "1|b12|0\n2|b60|0\n3|b151|0\n"},
        // The divisors of N among 1 .. 24 (or 200) counted.
        {"24 IF statements in a row", Lines("IF MOD(:NEW.N, #) = 0 THEN :NEW.C := :NEW.C + 1; END IF;", 1, 24),
         "1|a|6\n2|a|10\n3|a|8\n"},
        {"200 IF statements in a row", Lines("IF MOD(:NEW.N, #) = 0 THEN :NEW.C := :NEW.C + 1; END IF;", 1, 200),
         "1|a|6\n2|a|12\n3|a|14\n"},
        // One more for each level whose condition holds.
        {"200 nested IF statements", Lines("IF :NEW.N >= # THEN :NEW.C := :NEW.C + 1;", 1, 200) + Lines("END IF;", 1, 200),
         "1|a|12\n2|a|60\n3|a|301\n"},
    };
    for (const LongBodyCase& k : cases) {
        SCOPED_TRACE(k.what);
        TearDown();
        SetUp();
        auto c = Connect();
        Exec(*c, {"CREATE TABLE T (ID NUMBER PRIMARY KEY, V VARCHAR2(4000), N NUMBER, C NUMBER)",
                  "CREATE TRIGGER T_BIU BEFORE INSERT OR UPDATE ON T FOR EACH ROW\nBEGIN\n" + k.body + "END;",
                  "INSERT INTO T (ID, V, N, C) VALUES (1, 'a', 12, 0)",
                  "INSERT INTO T (ID, V, N, C) VALUES (2, 'a', 60, 0), (3, 'a', 150, 0)",
                  "UPDATE T SET N = N + 1 WHERE ID = 3"});
        EXPECT_EQ(k.after, Rows(*c, "SELECT ID, V, C FROM T ORDER BY ID"));
    }
    // Deeper than the server runs: refused when made, never run wrongly.
    auto c = Connect();
    Exec(*c, {"CREATE TABLE D (N NUMBER, C NUMBER)"});
    EXPECT_EQ("ORA-03001: not supported by the emulated server: IF statements nested more than 255 deep",
              ErrorOf([&] {
                  Exec(*c, {"CREATE TRIGGER D_BI BEFORE INSERT ON D FOR EACH ROW\nBEGIN\n" +
                                Lines("IF :NEW.N >= # THEN :NEW.C := :NEW.C + 1;", 1, 4000) + Lines("END IF;", 1, 4000) +
                                "END;"});
              }));
}

// A body that reads more values of the row than one call of the engine's functions takes.
TEST_F(OracleServer, ATriggerBodyReadsEveryColumnOfAWideTable) {
    auto c = Connect();
    std::string columns, sum, values, names;
    for (int k = 1; k <= 150; ++k) {
        columns += ", C" + std::to_string(k) + " NUMBER";
        sum += (k > 1 ? " + :NEW.C" : ":NEW.C") + std::to_string(k);
        values += ", " + std::to_string(k);
        names += ", C" + std::to_string(k);
    }
    Exec(*c, {"CREATE TABLE W (ID NUMBER" + columns + ", TOTAL NUMBER, NOTE VARCHAR2(10))",
              "CREATE TRIGGER W_BIU BEFORE INSERT OR UPDATE ON W FOR EACH ROW\nBEGIN\n  :NEW.TOTAL := " + sum +
                  ";\n  :NEW.NOTE := NVL(:OLD.NOTE, 'new') || :NEW.C150;\nEND;",
              "INSERT INTO W (ID" + names + ") VALUES (1" + values + ")", "UPDATE W SET C1 = 1000"});
    // 1 + ... + 150 = 11325, then 999 more.
    EXPECT_EQ("1|1000|150|12324|new150150\n", Rows(*c, "SELECT ID, C1, C150, TOTAL, NOTE FROM W"));
}

// A trigger's body runs with its owner's rights (names, schema and DBA views), whoever fires it.
TEST_F(OracleServer, ATriggerBodyRunsWithItsOwnersRights) {
    auto scott = Connect();
    auto hr = Connect("hr", "hr#Pass1");
    auto admin = Connect("admin", "admin");
    const std::string invalid = "ORA-04098: trigger 'SCOTT.T_BI' is invalid and failed re-validation";
    // SCOTT may not read DBA_TABLES: neither may its trigger when a DBA fires it.
    Exec(*scott, {"CREATE TABLE T (ID NUMBER, C NUMBER)",
                  "CREATE TRIGGER T_BI BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n  :NEW.C := (SELECT COUNT(*) FROM DBA_TABLES);\nEND;"});
    EXPECT_EQ(invalid, ErrorOf([&] { Exec(*scott, {"INSERT INTO T (ID) VALUES (1)"}); }));
    EXPECT_EQ(invalid, ErrorOf([&] { Exec(*admin, {"INSERT INTO SCOTT.T (ID) VALUES (2)"}); }));
    EXPECT_EQ("", Rows(*admin, "SELECT ID, C FROM SCOTT.T"));
    // A DBA's trigger reads them when anyone fires it.
    Exec(*admin, {"CREATE TABLE A (ID NUMBER, C NUMBER)",
                  "CREATE TRIGGER A_BI BEFORE INSERT ON A FOR EACH ROW\nBEGIN\n"
                  "  :NEW.C := (SELECT SIGN(COUNT(*)) FROM DBA_TABLES);\nEND;"});
    Exec(*scott, {"INSERT INTO ADMIN.A (ID) VALUES (1)"});
    EXPECT_EQ("1|1\n", Rows(*admin, "SELECT ID, C FROM A"));
    // Unqualified names are the owner's, also for a session whose current schema is another.
    Exec(*hr, {"CREATE TABLE L (K NUMBER, NAME VARCHAR2(10))", "INSERT INTO L VALUES (1, 'hr')",
               "CREATE SEQUENCE S START WITH 7", "CREATE TABLE T2 (ID NUMBER, NAME VARCHAR2(10))",
               "CREATE TRIGGER T2_BI BEFORE INSERT ON T2 FOR EACH ROW\nBEGIN\n"
               "  :NEW.NAME := (SELECT NAME FROM L WHERE K = 1);\n  SELECT S.NEXTVAL INTO :NEW.ID FROM DUAL;\nEND;"});
    Exec(*scott, {"CREATE TABLE L (K NUMBER, NAME VARCHAR2(10))", "INSERT INTO L VALUES (1, 'scott')",
                  "CREATE SEQUENCE S START WITH 500", "INSERT INTO HR.T2 (ID) VALUES (0)"});
    Exec(*admin, {"ALTER SESSION SET CURRENT_SCHEMA = SCOTT", "INSERT INTO HR.T2 (ID) VALUES (0)"});
    EXPECT_EQ("7|hr\n8|hr\n", Rows(*hr, "SELECT ID, NAME FROM T2 ORDER BY ID"));
    // The session's own names stay its own.
    EXPECT_EQ("scott\n", Rows(*scott, "SELECT NAME FROM L"));
    EXPECT_EQ("scott\n", Rows(*admin, "SELECT NAME FROM L"));
}

// --- sessions -------------------------------------------------------------------------------------

TEST_F(OracleServer, SessionsSeeCommittedRowsAndWaitForLocksABoundedTime) {
    OraSettings().LockWaitMs = 50;
    auto a = Connect();
    auto b = Connect();
    Exec(*a, {"CREATE TABLE T (ID NUMBER)"});
    a->StartTransaction();
    EXPECT_TRUE(a->InTransaction());
    Exec(*a, {"INSERT INTO T VALUES (1)"});
    // One session reads while it writes, also the same table with a query still open.
    TUniQuery reader(a.get());
    reader.SetSQLText("SELECT ID FROM T");
    reader.Open();
    Exec(*a, {"INSERT INTO T VALUES (10)", "DELETE FROM T WHERE ID = 10"});
    EXPECT_EQ("1", reader.Fields(0).AsString());
    reader.Close();
    EXPECT_EQ("1\n", Rows(*a, "SELECT ID FROM T"));
    EXPECT_EQ("", Rows(*b, "SELECT ID FROM T"));
    EXPECT_EQ("ORA-30006: resource busy; acquire with WAIT timeout expired",
              ErrorOf([&] { Exec(*b, {"INSERT INTO T VALUES (2)"}); }));
    EXPECT_EQ(TDBErrorCategory::Busy, CategoryOf([&] { Exec(*b, {"INSERT INTO T VALUES (2)"}); }));
    a->Commit();
    EXPECT_FALSE(a->InTransaction());
    EXPECT_EQ("1\n", Rows(*b, "SELECT ID FROM T"));
    Exec(*b, {"INSERT INTO T VALUES (2)"});
    // A rollback undoes, a disconnect rolls back.
    a->StartTransaction();
    Exec(*a, {"DELETE FROM T"});
    a->Rollback();
    a->StartTransaction();
    Exec(*a, {"INSERT INTO T VALUES (3)"});
    a->SetConnected(false);
    EXPECT_EQ("1\n2\n", Rows(*b, "SELECT ID FROM T ORDER BY ID"));
    // COMMIT as a statement ends the transaction; without one every statement is committed.
    b->StartTransaction();
    Exec(*b, {"INSERT INTO T VALUES (4)", "COMMIT"});
    EXPECT_FALSE(b->InTransaction());
}

// Whatever meets another session's lock fails in Oracle's words once the wait is over, and at once,
// as cancelled, when the user has asked to stop.
TEST_F(OracleServer, ALockHeldByAnotherSessionEndsTheWaitInOraclesWords) {
    OraSettings().LockWaitMs = 300;
    auto holder = Connect();
    auto waiter = Connect();
    Exec(*holder, {"CREATE TABLE T (ID NUMBER)"});
    holder->StartTransaction();
    Exec(*holder, {"INSERT INTO T VALUES (1)"});
    struct Case {
        const char* What;
        std::function<void()> Run;
    };
    const Case cases[] = {
        {"start of a transaction", [&] { waiter->StartTransaction(); }},
        {"insert", [&] { Exec(*waiter, {"INSERT INTO T VALUES (2)"}); }},
        {"data definition", [&] { Exec(*waiter, {"CREATE TABLE U (ID NUMBER)"}); }},
    };
    struct Interrupt {
        Interrupt() { InterruptLockWaits(); }
        ~Interrupt() { ClearLockWaitInterrupt(); }
    };
    using Failure = std::pair<std::string, TDBErrorCategory>;
    auto failure = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const EDatabaseError& e) {
            return Failure(e.what(), e.Category());
        }
        return Failure();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Failure("ORA-30006: resource busy; acquire with WAIT timeout expired", TDBErrorCategory::Busy),
                  failure(c.Run));
        EXPECT_FALSE(waiter->InTransaction());
        Interrupt interrupt;
        EXPECT_EQ(Failure("ORA-01013: user requested cancel of current operation", TDBErrorCategory::Interrupted),
                  failure(c.Run));
        EXPECT_FALSE(waiter->InTransaction());
    }
    // The lock let go, the waiting session goes on; a stop request makes no statement fail that
    // has nothing to wait for.
    holder->Commit();
    Interrupt interrupt;
    waiter->StartTransaction();
    Exec(*waiter, {"INSERT INTO T VALUES (2)"});
    waiter->Commit();
    EXPECT_EQ("1\n2\n", Rows(*holder, "SELECT ID FROM T ORDER BY ID"));
}

TEST_F(OracleServer, AStatementIsTranslatedAndPreparedOncePerText) {
    auto c = Connect();
    Exec(*c, {"CREATE TABLE T (ID NUMBER, NAME VARCHAR2(10), D DATE)"});
    TUniQuery q(c.get());
    q.SetSQLText("INSERT INTO T (ID, NAME, D) VALUES (:ID, :NAME, :D)");
    TUniParam* id = q.FindParam("id");
    TUniParam* name = q.FindParam("NAME");
    ASSERT_TRUE(id && name);
    for (int k = 0; k < 50; ++k) {
        id->SetValue(TVariant(int64_t(k)));
        name->SetValue(TVariant("n" + std::to_string(k)));
        q.ParamByName("D").SetValue(TVariant::FromDateTime(EncodeDateTime(2024, 1, 1 + k % 28, 10, 0, 0, 0)));
        q.ExecSQL();
        EXPECT_EQ(id, q.FindParam("ID"));
    }
    EXPECT_EQ(1, q.PrepareCount());
    EXPECT_EQ("50|2024-01-28 10:00:00\n", Rows(*c, "SELECT COUNT(*), MAX(D) FROM T"));
}

// A query kept from row to row translates its text again when the text, the catalogue or the
// session has changed, and its parameters are then those of the new translation.
TEST_F(OracleServer, AKeptQueryFollowsItsTextTheCatalogueAndTheSession) {
    auto scott = Connect();
    auto hr = Connect("hr", "hr#Pass1");
    Exec(*scott, {"CREATE TABLE T (A DATE, B VARCHAR2(20))"});
    Exec(*hr, {"CREATE TABLE T (A VARCHAR2(20), B NUMBER)"});
    TUniQuery q(scott.get());
    q.SetSQLText("INSERT INTO T (A) VALUES (:A)");
    TUniParam* a = &q.ParamByName("A");
    a->SetValue(TVariant("2024-03-04"));
    q.ExecSQL();
    EXPECT_EQ(a, &q.ParamByName("A"));
    // The text changed through its lines.
    q.SQL().SetText("INSERT INTO T (B) VALUES (:B)");
    EXPECT_EQ(nullptr, q.FindParam("A"));
    q.ParamByName("B").SetValue(TVariant(""));
    q.ExecSQL();
    q.SQL().SetText("INSERT INTO T (A) VALUES (:A)");
    q.ParamByName("A").SetValue(TVariant("2024-03-05"));
    q.ExecSQL();
    EXPECT_EQ("2024-03-04 00:00:00|~\n2024-03-05 00:00:00|~\n~|~\n",
              Rows(*scott, "SELECT TO_CHAR(A, 'YYYY-MM-DD HH24:MI:SS'), B FROM T ORDER BY A"));
    // The catalogue changed: the same text now writes a VARCHAR2 column.
    Exec(*scott, {"DROP TABLE T", "CREATE TABLE T (A VARCHAR2(20), C NUMBER)"});
    q.ParamByName("A").SetValue(TVariant("2024-03-06"));
    q.ExecSQL();
    EXPECT_EQ("2024-03-06\n", Rows(*scott, "SELECT A FROM T"));
    Exec(*scott, {"DROP TABLE T"});
    EXPECT_EQ("ORA-00942: table or view does not exist", ErrorOf([&] { q.ExecSQL(); }));
    EXPECT_NE(nullptr, q.FindParam("A"));
    // Logged off, the parameters are still those of the text; another session's user has a
    // table of its own.
    scott->Disconnect();
    EXPECT_EQ("ORA-03114: not connected to ORACLE", ErrorOf([&] { q.ExecSQL(); }));
    EXPECT_NE(nullptr, q.FindParam("A"));
    q.SetConnection(hr.get());
    q.ParamByName("A").SetValue(TVariant("x"));
    q.ExecSQL();
    EXPECT_EQ("x|~\n", Rows(*hr, "SELECT A, B FROM T"));
}

// An INSERT has a second form for rows whose number parameters hold numbers (written without the
// function that brings texts into number form): both forms store the same rows, and a text still
// goes through the check of numbers.
TEST_F(OracleServer, BothFormsOfAnInsertStoreTheSameRows) {
    auto c = Connect();
    // N keeps every number as it is (of a precision it would not: see NumbersKeepTheirColumnsPrecisionAndScale).
    Exec(*c, {"CREATE TABLE PL (K NUMBER(10), N NUMBER, F FLOAT, B BINARY_DOUBLE, S VARCHAR2(40))",
              "CREATE TABLE WR (K NUMBER(10), N NUMBER, F FLOAT, B BINARY_DOUBLE, S VARCHAR2(40))"});
    const double inf = std::numeric_limits<double>::infinity();
    const TVariant values[] = {TVariant(int64_t(5)),
                               TVariant(int64_t(-9000000000)),
                               TVariant(2.5),
                               TVariant(12.345),
                               TVariant(3.0),
                               TVariant(-0.0),
                               TVariant(1e20),
                               TVariant(inf),
                               TVariant(std::nan("")),
                               TVariant(true),
                               TVariant(false),
                               TVariant::Null(),
                               TVariant()};
    const std::string insert = " (K, N, F, B, S) VALUES (:K, :N, :N, :N, :N)";
    TUniQuery plain(c.get()), wrapped(c.get());
    plain.SetSQLText("INSERT INTO PL" + insert);
    wrapped.SetSQLText("INSERT INTO WR" + insert);
    int k = 0;
    for (const TVariant& value : values) {
        ++k;
        plain.ParamByName("K").SetValue(TVariant(int64_t(k)));
        plain.ParamByName("N").SetValue(value);
        plain.ExecSQL();
        EXPECT_EQ(1, plain.RowsAffected());
        // A number written as a text sends the whole row through the checking form.
        wrapped.ParamByName("K").SetValue(TVariant(std::to_string(k)));
        wrapped.ParamByName("N").SetValue(value);
        wrapped.ExecSQL();
        EXPECT_EQ(1, wrapped.RowsAffected());
    }
    EXPECT_EQ(1, plain.PrepareCount());
    EXPECT_EQ(1, wrapped.PrepareCount());
    // Compared as stored, storage classes included.
    auto stored = [&](const std::string& table) {
        TSQLiteQuery q(&c->Session()->Db());
        q.SetSQLText(
            "SELECT K, typeof(K), N, typeof(N), F, typeof(F), B, typeof(B), S, typeof(S) FROM \"SCOTT." +
            table + "\" ORDER BY K");
        std::string out;
        for (q.Open(); !q.Eof(); q.Next()) {
            for (int f = 0; f < q.FieldCount(); ++f)
                out += (q.Fields(f).IsNull() ? std::string("~") : q.Fields(f).AsString()) + "|";
            out += "\n";
        }
        return out;
    };
    const std::string rows = stored("PL");
    EXPECT_EQ(stored("WR"), rows);
    EXPECT_NE(std::string::npos, rows.find("3|integer|2.5|real|2.5|real|2.5|real|2.5|text|")) << rows;
    // Texts in number columns are still read as numbers, or refused.
    plain.ParamByName("K").SetValue(TVariant(int64_t(20)));
    plain.ParamByName("N").SetValue(TVariant(" 7 "));
    plain.ExecSQL();
    EXPECT_EQ(2, plain.PrepareCount());
    EXPECT_EQ("7|7\n", Rows(*c, "SELECT N, F FROM PL WHERE K = 20"));
    plain.ParamByName("N").SetValue(TVariant("7x"));
    EXPECT_EQ("ORA-01722: invalid number", ErrorOf([&] { plain.ExecSQL(); }));
    plain.ParamByName("K").SetValue(TVariant("21"));
    plain.ParamByName("N").SetValue(TVariant(int64_t(8)));
    plain.ExecSQL();
    plain.ParamByName("K").SetValue(TVariant(int64_t(22)));
    plain.ExecSQL();
    EXPECT_EQ("20|7\n21|8\n22|8\n", Rows(*c, "SELECT K, N FROM PL WHERE K >= 20 ORDER BY K"));
    EXPECT_EQ(2, plain.PrepareCount());
}

// The plain form leaves out, for each lone parameter, the call or test of its column when the
// row's value makes it unnecessary: a row through it stores the same value (and storage class) as
// the checking form, and a value it would store otherwise goes through the checking form.
struct PlainFormCase {
    const char* column; // the declaration of column X
    TVariant value;
    TFieldType dataType; // of the parameter
    bool plain;          // whether the row takes the plain form
    const char* stored;  // "typeof|value" of X, or the error
};

TEST_F(OracleServer, ThePlainFormOfAnInsertTakesOnlyValuesAlreadyInTheColumnsForm) {
    auto c = Connect();
    const TDateTime day = EncodeDateTime(2024, 3, 4, 5, 6, 7, 0);
    const PlainFormCase cases[] = {
        // The row key NUMBER(3).
        {"NUMBER(3) PRIMARY KEY", TVariant(int64_t(999)), ftUnknown, true, "integer|999"},
        {"NUMBER(3) PRIMARY KEY", TVariant(int64_t(-999)), ftUnknown, true, "integer|-999"},
        {"NUMBER(3) PRIMARY KEY", TVariant(int64_t(1000)), ftUnknown, false,
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"NUMBER(3) PRIMARY KEY", TVariant::Null(), ftUnknown, false,
         "ORA-01400: cannot insert NULL into (\"SCOTT\".\"T\".\"X\")"},
        {"NUMBER(3) PRIMARY KEY", TVariant(), ftUnknown, false,
         "ORA-01400: cannot insert NULL into (\"SCOTT\".\"T\".\"X\")"},
        {"NUMBER(3) PRIMARY KEY", TVariant(2.5), ftUnknown, false, "integer|3"},
        {"NUMBER(3) PRIMARY KEY", TVariant(7.0), ftUnknown, false, "integer|7"},
        {"NUMBER(3) PRIMARY KEY", TVariant("7"), ftUnknown, false, "integer|7"},
        {"NUMBER(3) PRIMARY KEY", TVariant(true), ftUnknown, false, "integer|1"},
        {"NUMBER(18) PRIMARY KEY", TVariant(int64_t(-999999999999999999)), ftUnknown, true,
         "integer|-999999999999999999"},
        {"NUMBER(18) PRIMARY KEY", TVariant(int64_t(1000000000000000000)), ftUnknown, false,
         "ORA-01438: value larger than specified precision allowed for this column"},
        // Numbers of a precision and scale: only a number within them passes as it is; others
        // are rounded to the scale, or refused when more digits than the precision remain.
        {"NUMBER(5)", TVariant(int64_t(12345)), ftUnknown, true, "integer|12345"},
        {"NUMBER(5)", TVariant(int64_t(123456)), ftUnknown, false,
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"NUMBER(5)", TVariant(2.5), ftUnknown, false, "integer|3"},
        {"NUMBER(5)", TVariant(-2.5), ftUnknown, false, "integer|-3"},
        {"NUMBER(7,3)", TVariant(1234.5), ftUnknown, true, "real|1234.5"},
        {"NUMBER(7,3)", TVariant(1234.56789), ftUnknown, false, "real|1234.568"},
        {"NUMBER(7,3)", TVariant(12345.6789), ftUnknown, false,
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"NUMBER(7,3)", TVariant("1.0005"), ftUnknown, false, "real|1.001"},
        {"NUMBER(7,3)", TVariant(0.1 + 0.2), ftUnknown, false, "real|0.3"},
        {"NUMBER(7,3)", TVariant(-9999.999), ftUnknown, true, "real|-9999.999"},
        {"NUMBER(20,2)", TVariant(123456789012.25), ftUnknown, true, "real|123456789012.25"},
        {"NUMBER(7,3)", TVariant(9999.9999), ftUnknown, false,
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"NUMBER(2,2)", TVariant(0.5), ftUnknown, true, "real|0.5"},
        {"NUMBER(2,2)", TVariant(0.994), ftUnknown, false, "real|0.99"},
        {"NUMBER(2,2)", TVariant(0.995), ftUnknown, false,
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"NUMBER(2,2)", TVariant(int64_t(0)), ftUnknown, true, "integer|0"},
        {"NUMBER(2,2)", TVariant(int64_t(9)), ftUnknown, false,
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"NUMBER(2,2)", TVariant(true), ftUnknown, false,
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"NUMBER(3)", TVariant(true), ftUnknown, true, "integer|1"},
        {"INTEGER", TVariant(int64_t(7)), ftUnknown, true, "integer|7"},
        {"INTEGER", TVariant(2.5), ftUnknown, false, "integer|3"},
        {"NUMBER(*,0)", TVariant(1e20), ftUnknown, true, "real|1.0e+20"},
        {"NUMBER(5,-2)", TVariant(int64_t(1234567)), ftUnknown, false, "integer|1234600"},
        {"NUMBER(5,-2)", TVariant(int64_t(1234500)), ftUnknown, true, "integer|1234500"},
        {"NUMBER(5,-2)", TVariant(int64_t(99999950)), ftUnknown, false,
         "ORA-01438: value larger than specified precision allowed for this column"},
        {"FLOAT(10)", TVariant(12345.6), ftUnknown, false, "real|12350.0"},
        {"FLOAT(10)", TVariant(1.5), ftUnknown, true, "real|1.5"},
        {"NUMBER(4,1)", TVariant(std::numeric_limits<double>::infinity()), ftUnknown, false,
         "ORA-01426: numeric overflow"},
        {"NUMBER(4,1)", TVariant("12x"), ftUnknown, false, "ORA-01722: invalid number"},
        {"NUMBER(4,1)", TVariant::Null(), ftUnknown, true, "null|NULL"},
        // VARCHAR2 and NVARCHAR2: an empty text is NULL.
        {"VARCHAR2(20)", TVariant("ab"), ftUnknown, true, "text|'ab'"},
        {"NVARCHAR2(20)", TVariant("\xE9t\xE9"), ftUnknown, true, "text|'\xE9t\xE9'"},
        {"VARCHAR2(20)", TVariant(""), ftUnknown, false, "null|NULL"},
        {"NVARCHAR2(20)", TVariant(""), ftUnknown, false, "null|NULL"},
        {"VARCHAR2(20)", TVariant::Null(), ftUnknown, true, "null|NULL"},
        {"VARCHAR2(20)", TVariant(int64_t(12)), ftUnknown, true, "text|'12'"},
        {"VARCHAR2(20)", TVariant(2.5), ftUnknown, true, "text|'2.5'"},
        {"VARCHAR2(20)", TVariant::FromDateTime(day), ftUnknown, true, "text|'2024-03-04 05:06:07'"},
        {"VARCHAR2(20)", TVariant::FromBytes("cd"), ftUnknown, false, "blob|X'6364'"},
        {"VARCHAR2(20)", TVariant::FromBytes(""), ftUnknown, false, "blob|X''"},
        {"VARCHAR2(20)", TVariant("ab"), ftBlob, false, "blob|X'6162'"},
        {"VARCHAR2(20)", TVariant(""), ftBlob, false, "blob|X''"},
        // DATE and TIMESTAMP: texts in the stored form pass as they are.
        {"DATE", TVariant("2024-03-04 05:06:07"), ftUnknown, true, "text|'2024-03-04 05:06:07'"},
        {"DATE", TVariant::Null(), ftUnknown, true, "null|NULL"},
        {"DATE", TVariant("2024-03-04"), ftUnknown, false, "text|'2024-03-04 00:00:00'"},
        {"DATE", TVariant("2024-03-04 05:06:07.5"), ftUnknown, false, "text|'2024-03-04 05:06:07'"},
        {"DATE", TVariant("2024-3-4 5:06:07"), ftUnknown, false, "text|'2024-03-04 05:06:07'"},
        {"DATE", TVariant("2023-02-29 05:06:07"), ftUnknown, false, "ORA-01839: date not valid for month specified"},
        {"DATE", TVariant(""), ftUnknown, false, "null|NULL"},
        {"DATE", TVariant(int64_t(5)), ftUnknown, false, "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
        {"DATE", TVariant("2024-03-04 05:06:07"), ftBlob, false,
         "ORA-00932: inconsistent datatypes: expected DATE got BINARY"},
        {"DATE", TVariant::FromBytes("2024-03-04 05:06:07"), ftUnknown, false,
         "ORA-00932: inconsistent datatypes: expected DATE got BINARY"},
        {"DATE", TVariant::FromDateTime(day), ftUnknown, true, "text|'2024-03-04 05:06:07'"},
        {"DATE", TVariant::FromDateTime(day), ftDateTime, true, "text|'2024-03-04 05:06:07'"},
        {"DATE", TVariant::FromDateTime(day), ftDate, false, "text|'2024-03-04 00:00:00'"},
        {"DATE", TVariant::FromDateTime(day), ftTime, false, "text|'0005-06-07 00:00:00'"},
        {"DATE", TVariant::FromDateTime(EncodeDateTime(2024, 3, 4, 5, 6, 7, 123)), ftUnknown, false,
         "text|'2024-03-04 05:06:07'"},
        {"DATE", TVariant::FromDateTime(EncodeDate(1, 1, 1)), ftUnknown, true, "text|'0001-01-01 00:00:00'"},
        {"DATE", TVariant::FromDateTime(EncodeDate(9999, 12, 31)), ftUnknown, false, "text|'9999-12-31 00:00:00'"},
        {"DATE", TVariant::FromDateTime(EncodeDate(9999, 12, 31) + 0.9999999999), ftUnknown, false,
         "ORA-01843: not a valid month"},
        {"DATE", TVariant::FromDateTime(std::nan("")), ftUnknown, false,
         "ORA-01843: not a valid month"},
        {"TIMESTAMP", TVariant("2024-03-04 05:06:07.25"), ftUnknown, true, "text|'2024-03-04 05:06:07.25'"},
        {"TIMESTAMP", TVariant("2024-03-04 05:06:07.250"), ftUnknown, false, "text|'2024-03-04 05:06:07.25'"},
        {"TIMESTAMP", TVariant::FromDateTime(EncodeDateTime(2024, 3, 4, 5, 6, 7, 123)), ftUnknown, true,
         "text|'2024-03-04 05:06:07.123'"},
        {"TIMESTAMP", TVariant::FromDateTime(EncodeDateTime(2024, 3, 4, 5, 6, 7, 120)), ftUnknown, false,
         "text|'2024-03-04 05:06:07.12'"},
        {"TIMESTAMP", TVariant::FromDateTime(day), ftUnknown, true, "text|'2024-03-04 05:06:07'"},
        // TIMESTAMP(p) rounds the fraction to p places, carrying into the seconds and on.
        {"TIMESTAMP(0)", TVariant("2024-03-04 05:06:07.7"), ftUnknown, false, "text|'2024-03-04 05:06:08'"},
        {"TIMESTAMP(0)", TVariant("2024-12-31 23:59:59.5"), ftUnknown, false, "text|'2025-01-01 00:00:00'"},
        {"TIMESTAMP(0)", TVariant("2024-03-04 05:06:07.4"), ftUnknown, false, "text|'2024-03-04 05:06:07'"},
        {"TIMESTAMP(0)", TVariant("2024-03-04 05:06:07"), ftUnknown, true, "text|'2024-03-04 05:06:07'"},
        {"TIMESTAMP(2)", TVariant("2024-03-04 05:06:07.125"), ftUnknown, false, "text|'2024-03-04 05:06:07.13'"},
        {"TIMESTAMP(2)", TVariant("2024-03-04 05:06:07.995"), ftUnknown, false, "text|'2024-03-04 05:06:08'"},
        {"TIMESTAMP(2)", TVariant("2024-03-04 05:06:07.12"), ftUnknown, true, "text|'2024-03-04 05:06:07.12'"},
        {"TIMESTAMP(2)", TVariant::FromDateTime(EncodeDateTime(2024, 3, 4, 5, 6, 7, 123)), ftUnknown, false,
         "text|'2024-03-04 05:06:07.12'"},
        {"TIMESTAMP(0)", TVariant::FromDateTime(EncodeDateTime(2024, 3, 4, 5, 6, 7, 700)), ftUnknown, false,
         "text|'2024-03-04 05:06:08'"},
        {"TIMESTAMP(6)", TVariant("2024-03-04 05:06:07.1234567"), ftUnknown, false, "text|'2024-03-04 05:06:07.123457'"},
        {"TIMESTAMP(0)", TVariant("04-MAR-24 05.06.07.7 AM"), ftUnknown, false, "text|'2024-03-04 05:06:08'"},
    };
    // X as stored, its storage class first.
    auto stored = [&](const std::string& table) {
        TSQLiteQuery q(&c->Session()->Db());
        q.SetSQLText("SELECT typeof(X) || '|' || quote(X) FROM \"SCOTT." + table + "\"");
        std::string out;
        for (q.Open(); !q.Eof(); q.Next())
            out += q.Fields(0).AsString() + "\n";
        return out;
    };
    int k = 0;
    for (const PlainFormCase& t : cases) {
        ++k;
        const std::string what = "case " + std::to_string(k) + ": " + t.column;
        // The same table written by a query whose number N is given as a text (so that every row
        // takes the checking form) and by one whose N is given as a number.
        if (k > 1) Exec(*c, {"DROP TABLE T", "DROP TABLE W"});
        Exec(*c, {std::string("CREATE TABLE T (N NUMBER, X ") + t.column + ")",
                  std::string("CREATE TABLE W (N NUMBER, X ") + t.column + ")"});
        TUniQuery plain(c.get()), checked(c.get());
        plain.SetSQLText("INSERT INTO T (N, X) VALUES (:N, :X)");
        checked.SetSQLText("INSERT INTO W (N, X) VALUES (:N, :X)");
        for (TUniQuery* q : {&plain, &checked}) {
            q->ParamByName("X").SetDataType(t.dataType);
            q->ParamByName("X").SetValue(t.value);
        }
        plain.ParamByName("N").SetValue(TVariant(int64_t(1)));
        checked.ParamByName("N").SetValue(TVariant("1"));
        const std::string error = ErrorOf([&] { plain.ExecSQL(); });
        EXPECT_EQ(ErrorOf([&] { checked.ExecSQL(); }), StringReplace(error, "\"T\"", "\"W\"")) << what;
        const bool failed = error != "(no error)";
        const std::string row = !failed ? stored("T") : error + "\n";
        EXPECT_EQ(std::string(t.stored) + "\n", row) << what;
        if (!failed) {
            EXPECT_EQ(row, stored("W")) << what;
        }
        // Which form the row took: a row sent through the checking form afterwards prepares it
        // only when it was not prepared yet.
        plain.ParamByName("N").SetValue(TVariant("2"));
        ErrorOf([&] { plain.ExecSQL(); });
        EXPECT_EQ(t.plain ? 2 : 1, plain.PrepareCount()) << what;
    }
}

// --- scripts ----------------------------------------------------------------------------------------

struct SplitCase {
    const char* script;
    const char* statements; // joined by "|"
};

TEST_F(OracleServer, ScriptsSplitIntoStatements) {
    const SplitCase cases[] = {
        {"SELECT 1 FROM DUAL;\nSELECT 2 FROM DUAL;", "SELECT 1 FROM DUAL|SELECT 2 FROM DUAL"},
        {"INSERT INTO T VALUES ('a;b')\n/\nINSERT INTO \"X;Y\" VALUES (1)", "INSERT INTO T VALUES ('a;b')|INSERT INTO \"X;Y\" VALUES (1)"},
        {"CREATE OR REPLACE TRIGGER X BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n  NULL;\nEND;\n/\nCOMMIT;",
         "CREATE OR REPLACE TRIGGER X BEFORE INSERT ON T FOR EACH ROW\nBEGIN\n  NULL;\nEND;|COMMIT"},
        {"BEGIN\n  INSERT INTO T VALUES (1);\nEND;\n/\n", "BEGIN\n  INSERT INTO T VALUES (1);\nEND;"},
        {"-- a comment; with a semicolon\nSELECT A#1 FROM T#2 /* ; */;\n", "SELECT A#1 FROM T#2 /* ; */"},
        {"REM a remark; here\nremark another;\nPROMPT say; this\nSELECT 1 FROM DUAL;", "SELECT 1 FROM DUAL"},
        {"REMOVE_ME;", "REMOVE_ME"},
        {"SELECT 1 FROM DUAL\n  /  \nSELECT 2 FROM DUAL", "SELECT 1 FROM DUAL|SELECT 2 FROM DUAL"},
        {"SELECT 4 / 2 FROM DUAL;", "SELECT 4 / 2 FROM DUAL"},
        {"CREATE PACKAGE BODY PK AS\n  PROCEDURE P IS BEGIN NULL; END;\nEND;\n/", "CREATE PACKAGE BODY PK AS\n  PROCEDURE P IS BEGIN NULL; END;\nEND;"},
        {";;\n\n", ""},
        // Commands of the client are no SQL: left out, never glued onto the next statement.
        {"SET ECHO OFF\nset define off\nSET LINESIZE 80 -\n  PAGESIZE 0\nCREATE TABLE T (A NUMBER);", "CREATE TABLE T (A NUMBER)"},
        {"WHENEVER SQLERROR EXIT SQL.SQLCODE\nSPOOL install.log\nDEFINE pass = secret\n@tables.sql\n@@sub/views\n"
         "CONNECT hr/&&pass\nCREATE OR REPLACE PROCEDURE P IS\nBEGIN\n  NULL;\nEND;\n/\nSPOOL OFF\nDISCONNECT\nEXIT",
         "CREATE OR REPLACE PROCEDURE P IS\nBEGIN\n  NULL;\nEND;"},
        {"SET TRANSACTION READ ONLY;\nCOLUMN name FORMAT a20\nSELECT 1 FROM DUAL;\nQUIT", "SET TRANSACTION READ ONLY|SELECT 1 FROM DUAL"},
        {"EXECUTE dbms_stats.gather_schema_stats('HR');\nexec p(1)\nCOMMIT;", "EXECUTE dbms_stats.gather_schema_stats('HR')|exec p(1)|COMMIT"},
        {"SETTINGS;\nDESCRIPTIONS;", "SETTINGS|DESCRIPTIONS"},
    };
    for (const SplitCase& c : cases) {
        std::string got;
        for (const TUniScriptStatement& st : OraSplitScript(c.script)) {
            if (!got.empty()) got += "|";
            got += st.SQL;
            EXPECT_EQ(st.SQL, std::string(c.script).substr(static_cast<size_t>(st.StartPos),
                                                           static_cast<size_t>(st.EndPos - st.StartPos)));
        }
        EXPECT_EQ(c.statements, got) << c.script;
    }
    auto conn = Connect();
    TUniScript script(conn.get());
    script.SetSQLText("CREATE TABLE T (ID NUMBER);\nBEGIN\n  INSERT INTO T VALUES (1);\n  INSERT INTO T VALUES (2);\nEND;\n/\n");
    EXPECT_EQ(2u, script.Statements().size());
    script.Execute();
    EXPECT_EQ("2\n", Rows(*conn, "SELECT COUNT(*) FROM T"));
}

} // namespace

