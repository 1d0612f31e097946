// The Oracle driver without a server: every catalogue text it sends (recorded, compared whole), the
// schema it builds from catalogue rows, the statement texts of its query, the log-on strings and
// captions, the script's comments and splitting, and the restructure rules.
#include "db/drivers/oracle/zOracleServerDriver.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zRelationship.h"
#include "core/model/zSequence.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "db/support/recordingDriver.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace fwtest {
namespace {

using namespace fw;
using Names = std::vector<std::string>;

const std::string SYS =
    "('CTXSYS', 'DBSNMP', 'FLOWS_020100', 'MDSYS', 'SYS', 'OUTLN', 'ORDSYS', 'DSSYS', 'ORDPLUGINS', 'WKSYS', "
    "'WMSYS', 'CHANGEMANAGER', 'SYSTEM', 'XDB', 'TSMSYS', 'OLAPSYS', 'FLOWS_FILES')";

// The catalogue texts, with the schema name SCOTT and without one.
const std::string K0S = "SELECT owner as re_schemaname, table_name as re_tablename FROM all_tables WHERE owner='SCOTT'";
const std::string K0 =
    "SELECT owner as re_schemaname, table_name as re_tablename FROM all_tables WHERE OWNER NOT IN " + SYS;
const std::string K1S = "SELECT t.owner as re_schemaname, t.table_name as re_tablename, c.comments as re_comment "
                        "FROM all_tables t, all_tab_comments c WHERE t.owner = c.owner AND t.table_name = "
                        "c.table_name AND t.owner='SCOTT'";
const std::string K1 = "SELECT t.owner as re_schemaname, t.table_name as re_tablename, c.comments as re_comment "
                       "FROM all_tables t, all_tab_comments c WHERE t.owner = c.owner AND t.table_name = "
                       "c.table_name AND t.OWNER NOT IN " +
                       SYS;
std::string ColumnsText(const std::string& table, bool withSchema) {
    return "select col.column_name as re_columnname ,col.data_type as re_datatype ,col.data_length as re_length "
           ",col.char_length as re_char_length ,col.data_precision as re_precision ,col.data_scale as re_scale "
           ",col.nullable as re_notrequired ,col.column_id as re_pos ,col.data_default as re_defaultvalue "
           ",col.character_set_name as re_characterset , c.COMMENTS as re_comment FROM ALL_TAB_COLUMNS col, "
           "ALL_COL_COMMENTS c WHERE col.TABLE_NAME = '" +
           table +
           "' AND col.TABLE_NAME = c.TABLE_NAME AND col.COLUMN_NAME = c.COLUMN_NAME AND col.OWNER = 'SCOTT'  AND "
           "col.OWNER = c.OWNER" +
           (withSchema ? " AND (col.OWNER='SCOTT')" : "") + " ORDER BY col.COLUMN_ID";
}
const std::string K2S = "select col.column_name as re_columnname ,col.data_type as re_datatype ,col.data_length as "
                        "re_length ,col.char_length as re_char_length ,col.data_precision as re_precision "
                        ",col.data_scale as re_scale ,col.nullable as re_notrequired ,col.column_id as re_pos "
                        ",col.data_default as re_defaultvalue ,col.character_set_name as re_characterset , "
                        "c.COMMENTS as re_comment FROM ALL_TAB_COLUMNS col, ALL_COL_COMMENTS c WHERE "
                        "col.TABLE_NAME = '%s' AND col.TABLE_NAME = c.TABLE_NAME AND col.COLUMN_NAME = "
                        "c.COLUMN_NAME AND col.OWNER = '%schemaobject'  AND col.OWNER = c.OWNER AND "
                        "(col.OWNER='SCOTT') ORDER BY col.COLUMN_ID";
const std::string K8S = "SELECT VIEW_NAME AS re_viewname ,TEXT AS re_body, OWNER as RE_SCHEMANAME FROM ALL_VIEWS "
                        "WHERE OWNER='SCOTT'";
const std::string K8 = "SELECT VIEW_NAME AS re_viewname ,TEXT AS re_body, OWNER as RE_SCHEMANAME FROM ALL_VIEWS "
                       "WHERE OWNER NOT IN " +
                       SYS;
const std::string K9S = "SELECT OWNER as re_schemaname,OBJECT_NAME as re_procname FROM ALL_OBJECTS WHERE "
                        "OBJECT_TYPE='PROCEDURE' AND (OWNER='SCOTT')";
const std::string K9 = "SELECT OWNER as re_schemaname,OBJECT_NAME as re_procname FROM ALL_OBJECTS WHERE "
                       "OBJECT_TYPE='PROCEDURE' AND OWNER NOT IN " +
                       SYS;
const std::string K10S = "SELECT OWNER as re_schemaname,OBJECT_NAME as re_procname FROM ALL_OBJECTS WHERE "
                         "OBJECT_TYPE='FUNCTION' AND (OWNER='SCOTT')";
const std::string K10 = "SELECT OWNER as re_schemaname,OBJECT_NAME as re_procname FROM ALL_OBJECTS WHERE "
                        "OBJECT_TYPE='FUNCTION' AND OWNER NOT IN " +
                        SYS;
const std::string K12S = "SELECT SEQUENCE_OWNER RE_SCHEMANAME, SEQUENCE_NAME RE_SEQUENCENAME FROM ALL_SEQUENCES  "
                         "WHERE SEQUENCE_OWNER='SCOTT' ";
const std::string K12 = "SELECT SEQUENCE_OWNER RE_SCHEMANAME, SEQUENCE_NAME RE_SEQUENCENAME FROM ALL_SEQUENCES  "
                        "WHERE SEQUENCE_OWNER NOT IN " +
                        SYS;
const std::string K13Head =
    "SELECT pkc.OWNER as re_parentschema , pkc.TABLE_NAME as re_parent , pkacc.COLUMN_NAME as re_parentcolumn , "
    "fkc.OWNER as re_childschema , fkc.TABLE_NAME as re_child , fkacc.COLUMN_NAME as re_childcolumn , "
    "pkacc.POSITION as re_pos , fkc.DELETE_RULE as re_deleterule , fkc.constraint_name as re_conname , "
    "pkc.constraint_name as re_parentconname , fkc.deferrable as re_deferrable FROM ALL_CONS_COLUMNS pkacc, "
    "ALL_CONS_COLUMNS fkacc, ALL_CONSTRAINTS pkc, ALL_CONSTRAINTS fkc WHERE";
const std::string K13S =
    K13Head +
    " pkacc.constraint_name = pkc.constraint_name AND pkacc.owner = pkc.owner AND pkacc.owner = 'SCOTT' AND "
    "pkacc.table_name = pkc.table_name AND fkacc.constraint_name = fkc.constraint_name AND fkacc.owner = "
    "fkc.owner AND fkacc.table_name = fkc.table_name AND pkacc.position = fkacc.position AND pkc.constraint_name "
    "= fkc.r_constraint_name AND pkc.owner = fkc.r_owner AND (pkc.constraint_type = 'U' or pkc.constraint_type = "
    "'P') AND fkc.constraint_type = 'R' ORDER BY pkacc.POSITION ASC";
const std::string K13 =
    K13Head +
    " (pkc.constraint_type = 'U' OR pkc.constraint_type = 'P') AND fkc.constraint_type = 'R' AND "
    "pkacc.constraint_name = pkc.constraint_name AND pkacc.owner = pkc.owner AND pkacc.table_name = "
    "pkc.table_name AND fkacc.constraint_name = fkc.constraint_name AND fkacc.owner = fkc.owner AND "
    "fkacc.table_name = fkc.table_name AND pkacc.position = fkacc.position AND pkc.constraint_name = "
    "fkc.r_constraint_name AND pkc.owner = fkc.r_owner ORDER BY pkacc.POSITION ASC";

std::string PrimaryKeysText(bool withSchema) {
    return std::string("SELECT C.CONSTRAINT_NAME as re_conname, COLS.COLUMN_NAME as re_columnname, C.TABLE_NAME "
                       "as re_tablename ,COLS.POSITION as re_pos, C.OWNER as re_schemaname FROM ALL_CONSTRAINTS "
                       "C,ALL_CONS_COLUMNS COLS WHERE C.CONSTRAINT_TYPE = 'P' AND COLS.TABLE_NAME=C.TABLE_NAME AND "
                       "COLS.CONSTRAINT_NAME=C.CONSTRAINT_NAME AND c.OWNER=COLS.OWNER") +
           (withSchema ? " AND COLS.OWNER='SCOTT' " : "") + " ORDER BY C.TABLE_NAME, C.OWNER, COLS.POSITION ASC";
}
std::string ChecksText(bool withSchema) {
    return std::string("SELECT C.CONSTRAINT_NAME as re_conname,C.SEARCH_CONDITION as re_constraint,  C.TABLE_NAME "
                       "as re_tablename, C.OWNER as re_schemaname  FROM ALL_CONSTRAINTS C WHERE C.CONSTRAINT_TYPE = "
                       "'C' ") +
           (withSchema ? " AND (OWNER='SCOTT')" : "");
}
std::string UniquesText(bool withSchema) {
    return std::string("SELECT C.CONSTRAINT_NAME as re_conname, COLS.COLUMN_NAME as re_columnname, COLS.POSITION "
                       "as re_pos, C.TABLE_NAME as re_tablename, C.OWNER as re_schemaname  FROM ALL_CONSTRAINTS "
                       "C,ALL_CONS_COLUMNS COLS WHERE C.CONSTRAINT_TYPE = 'U' AND COLS.TABLE_NAME=C.TABLE_NAME AND "
                       "COLS.CONSTRAINT_NAME=C.CONSTRAINT_NAME AND c.OWNER= COLS.OWNER") +
           (withSchema ? " AND COLS.OWNER='SCOTT' " : "") + " ORDER BY COLS.POSITION ASC";
}
std::string IndexesText(bool withSchema) {
    return "SELECT IND.INDEX_NAME AS re_indexname,  IND.TABLE_OWNER AS re_schemaname,  COLS.COLUMN_NAME AS "
           "re_columnname,  COLS.DESCEND AS re_sortoption,  IND.UNIQUENESS AS re_indextype,  IND.TABLE_NAME as "
           "re_tablename,  EXPS.COLUMN_EXPRESSION as re_expression  FROM ALL_INDEXES IND, ALL_IND_COLUMNS COLS, "
           "ALL_IND_EXPRESSIONS EXPS  WHERE IND.TABLE_OWNER NOT IN " +
           SYS +
           " AND IND.TABLE_NAME = COLS.TABLE_NAME  AND IND.TABLE_OWNER = COLS.TABLE_OWNER  AND IND.INDEX_NAME = "
           "COLS.INDEX_NAME  AND COLS.TABLE_NAME = EXPS.TABLE_NAME(+)  AND COLS.INDEX_NAME = EXPS.INDEX_NAME(+)  "
           "AND COLS.TABLE_OWNER = EXPS.TABLE_OWNER(+)  AND COLS.COLUMN_POSITION = EXPS.COLUMN_POSITION(+) " +
           (withSchema ? " AND IND.TABLE_OWNER='SCOTT' " : "") + " ORDER BY IND.INDEX_NAME, COLS.COLUMN_POSITION ASC ";
}
std::string TriggersText(bool withSchema) {
    return std::string("SELECT TRIGGER_NAME as re_triggername, table_OWNER as RE_SCHEMANAME, table_name as "
                       "RE_TABLENAME  FROM ALL_TRIGGERS ") +
           (withSchema ? "WHERE OWNER = 'SCOTT' " : "");
}
std::string OptionsText(bool withSchema) {
    return std::string("SELECT * FROM DBA_TABLES") + (withSchema ? " WHERE OWNER='SCOTT' " : "") +
           " ORDER BY TABLE_NAME, OWNER ASC";
}
const std::string IdentityProbe = "SELECT COUNT(*) FROM ALL_TAB_IDENTITY_COLS WHERE 1 = 0";
std::string IdentityText(bool withSchema) {
    return std::string("SELECT OWNER as re_schemaname, TABLE_NAME as re_tablename, COLUMN_NAME as re_columnname, "
                       "IDENTITY_OPTIONS as re_options FROM ALL_TAB_IDENTITY_COLS") +
           (withSchema ? " WHERE OWNER='SCOTT'" : "");
}
const std::string SequencesS = "SELECT * FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER='SCOTT'";
const std::string Sequences = "SELECT * FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER NOT IN " + SYS;
std::string SourceText(const std::string& name, const std::string& type, const std::string& owner) {
    return "SELECT * FROM ALL_SOURCE WHERE NAME='" + name + "' AND TYPE='" + type + "'" +
           (owner.empty() ? std::string() : " AND OWNER='" + owner + "'") + " ORDER BY LINE ASC";
}
const std::string ClusterText =
    "SELECT * FROM dba_clu_columns WHERE TABLE_NAME = 'DEPT'  AND CLUSTER_NAME = 'C_DEPT'  AND OWNER = 'SCOTT'";

// An Oracle connection whose queries are those of the recording driver.
class RecordedOracle : public TOracleConnection {
public:
    RecordedOracle() {
        SetDBID("oracle9");
        Recorder.SetDBID("oracle9");
    }
    std::unique_ptr<TDBQuery> CreateQuery() override { return std::make_unique<RecordingQuery>(&Recorder); }

    // The texts sent, exactly as the queries held them (each line ends with CR LF).
    Names Sent() const {
        Names texts;
        for (const RecordedStatement& s : Recorder.Statements)
            texts.push_back(s.Text);
        return texts;
    }

    RecordingConnection Recorder;
};

std::string Line(const std::string& text) {
    return text + "\r\n";
}

TVariant V(const char* text) {
    return TVariant(std::string(text));
}
TVariant V(int n) {
    return TVariant(n);
}
TVariant V(long n) {
    return TVariant(static_cast<int64_t>(n));
}
const TVariant NUL = TVariant::Null();

// The catalogue rows of the owner SCOTT: tables EMP and DEPT, their columns, keys, checks, indexes,
// a trigger, table options, two sequences, a procedure, a view and a foreign key; every text keyed
// as sent with the schema name SCOTT.
void AddScottRows(RecordingConnection& r) {
    r.AddRows(K1S, {"RE_SCHEMANAME", "RE_TABLENAME", "RE_COMMENT"},
              {{V("SCOTT"), V("EMP"), V("Employees")}, {V("SCOTT"), V("DEPT"), NUL}, {V("SCOTT"), V("SKIPPED"), NUL}});
    const Names columns = {"RE_COLUMNNAME", "RE_DATATYPE", "RE_LENGTH",     "RE_CHAR_LENGTH", "RE_PRECISION",
                           "RE_SCALE",      "RE_NOTREQUIRED", "RE_POS",     "RE_DEFAULTVALUE", "RE_CHARACTERSET",
                           "RE_COMMENT"};
    r.AddRows(ColumnsText("EMP", true), columns,
              {{V("ID"), V("NUMBER"), V(22), V(0), V(10), V(0), V("N"), V(1), NUL, NUL, V("Key")},
               {V("NAME"), V("VARCHAR2"), V(40), V(40), NUL, NUL, V("N"), V(2), NUL, V("CHAR_CS"), NUL},
               {V("PHOTO"), V("BLOB"), V(4000), V(0), NUL, NUL, V("Y"), V(3), NUL, NUL, NUL},
               {V("CODE"), V("RAW"), V(16), V(0), NUL, NUL, V("Y"), V(4), NUL, NUL, NUL},
               {V("AT"), V("TIMESTAMP(6)"), V(11), V(0), NUL, V(6), V("Y"), V(5), NUL, NUL, NUL},
               {V("PRICE"), V("NUMBER"), V(22), V(0), V(10), V(2), V("Y"), V(6), V("0 "), NUL, NUL},
               {V("QTY"), V("NUMBER"), V(22), V(0), NUL, NUL, V("Y"), V(7), NUL, NUL, NUL}});
    r.AddRows(ColumnsText("DEPT", true), columns,
              {{V("ID"), V("NUMBER"), V(22), V(0), V(4), V(0), V("N"), V(1), V("\"SCOTT\".\"ISEQ$$_71\".nextval"), NUL,
                NUL},
               {V("EMP_ID"), V("NUMBER"), V(22), V(0), V(10), V(0), V("Y"), V(2), NUL, NUL, NUL},
               {V("ROW_REF"), V("UROWID"), V(100), V(0), NUL, NUL, V("Y"), V(3), NUL, NUL, NUL},
               {V("CNT"), V("NUMBER"), V(22), V(0), NUL, V(0), V("Y"), V(4), NUL, NUL, NUL},
               {V("HUNDREDS"), V("NUMBER"), V(22), V(0), V(5), V(-2), V("Y"), V(5), NUL, NUL, NUL}});
    r.AddRows(IdentityText(true), {"RE_SCHEMANAME", "RE_TABLENAME", "RE_COLUMNNAME", "RE_OPTIONS"},
              {{V("SCOTT"), V("DEPT"), V("ID"),
                V("START WITH: 10, INCREMENT BY: 5, MAX_VALUE: 9999999999999999999999999999, MIN_VALUE: 1, "
                  "CYCLE_FLAG: N, CACHE_SIZE: 20, ORDER_FLAG: N")}});
    r.AddRows(PrimaryKeysText(true), {"RE_CONNAME", "RE_COLUMNNAME", "RE_TABLENAME", "RE_POS", "RE_SCHEMANAME"},
              {{V("PK_DEPT"), V("ID"), V("DEPT"), V(1), V("SCOTT")},
               {V("PK_EMP"), V("ID"), V("EMP"), V(1), V("SCOTT")},
               {V("PK_OTHER"), V("X"), V("OTHER"), V(1), V("SCOTT")}});
    r.AddRows(ChecksText(true), {"RE_CONNAME", "RE_CONSTRAINT", "RE_TABLENAME", "RE_SCHEMANAME"},
              {{V("SYS_C001"), V("\"NAME\" IS NOT NULL"), V("EMP"), V("SCOTT")},
               {V("CK_PRICE"), V("(PRICE > 0)"), V("EMP"), V("SCOTT")},
               {V("CK_EITHER"), V("\"NAME\" IS NOT NULL OR \"CODE\" IS NOT NULL"), V("EMP"), V("SCOTT")},
               {V("CK_BOTH"), V("PRICE > 0 AND QTY IS NOT NULL"), V("EMP"), V("SCOTT")}});
    r.AddRows(UniquesText(true), {"RE_CONNAME", "RE_COLUMNNAME", "RE_POS", "RE_TABLENAME", "RE_SCHEMANAME"},
              {{V("UQ_EMP"), V("NAME"), V(1), V("EMP"), V("SCOTT")},
               {V("UQ_EMP"), V("CODE"), V(2), V("EMP"), V("SCOTT")}});
    r.AddRows(IndexesText(true),
              {"RE_INDEXNAME", "RE_SCHEMANAME", "RE_COLUMNNAME", "RE_SORTOPTION", "RE_INDEXTYPE", "RE_TABLENAME",
               "RE_EXPRESSION"},
              {{V("IX_EMP_NAME"), V("SCOTT"), V("SYS_NC00008$"), V("DESC"), V("NONUNIQUE"), V("EMP"), V("\"NAME\"")},
               {V("IX_EMP_NAME"), V("SCOTT"), V("PRICE"), V("ASC"), V("NONUNIQUE"), V("EMP"), NUL},
               {V("IX_EMP_UP"), V("SCOTT"), V("SYS_NC00009$"), V("ASC"), V("unique"), V("EMP"), V("UPPER(\"NAME\")")}});
    r.AddRows(TriggersText(true), {"RE_TRIGGERNAME", "RE_SCHEMANAME", "RE_TABLENAME"},
              {{V("TRG_EMP"), V("SCOTT"), V("EMP")}});
    r.AddRows(SourceText("TRG_EMP", "TRIGGER", "SCOTT"), {"TEXT"},
              {{V("TRIGGER TRG_EMP\n")}, {V("BEFORE INSERT ON EMP\n")}, {V("BEGIN NULL; END;")}});
    const Names options = {"OWNER",       "TABLE_NAME",  "CLUSTER_NAME",   "PCT_FREE",    "PCT_USED",
                           "INI_TRANS",   "MIN_EXTENTS", "MAX_EXTENTS",    "BUFFER_POOL", "INITIAL_EXTENT",
                           "NEXT_EXTENT", "PCT_INCREASE", "FREELISTS",     "FREELIST_GROUPS", "TABLESPACE_NAME",
                           "LOGGING",     "CACHE",       "MONITORING",     "DEPENDENCIES"};
    r.AddRows(OptionsText(true), options,
              {{V("SCOTT"), V("DEPT"), V("C_DEPT"), V(10), NUL, V(1), NUL, NUL, NUL, NUL, NUL, NUL, NUL, NUL,
                V("USERS"), V("NO"), V("    Y"), V("NO"), V("ENABLED")},
               {V("SCOTT"), V("EMP"), NUL, V(10), NUL, V(1), V(1), NUL, V("DEFAULT"), V(65536), NUL, NUL, NUL, NUL,
                V("USERS"), V("YES"), V("    N"), V("YES"), V("DISABLED")}});
    r.AddRows(ClusterText, {"TAB_COLUMN_NAME"}, {{V("ID")}, {V("EMP_ID")}});
    r.AddRows(SequencesS,
              {"SEQUENCE_OWNER", "SEQUENCE_NAME", "MIN_VALUE", "MAX_VALUE", "INCREMENT_BY", "CYCLE_FLAG",
               "ORDER_FLAG", "CACHE_SIZE", "LAST_NUMBER"},
              {{V("SCOTT"), V("S_DEFAULT"), V(1), V("9999999999999999999999999999"), V(1), V("N"), V("N"), V(20),
                V(41)},
               {V("SCOTT"), V("S_WIDE"), V(-999999999999999999), V(999999999999999999), V(5), V("Y"), V("Y"), V(0),
                V(9000000000)}});
    r.AddRows(K9S, {"RE_SCHEMANAME", "RE_PROCNAME"}, {{V("SCOTT"), V("P_X")}});
    r.AddRows(SourceText("P_X", "PROCEDURE", "SCOTT"), {"TEXT"},
              {{V("PROCEDURE  P_X IS\n")}, {V("BEGIN NULL; END;")}});
    r.AddRows(K8S, {"RE_VIEWNAME", "RE_BODY", "RE_SCHEMANAME"}, {{V("V_EMP"), V("SELECT ID FROM EMP"), V("SCOTT")}});
    r.AddRows(K13S,
              {"RE_PARENTSCHEMA", "RE_PARENT", "RE_PARENTCOLUMN", "RE_CHILDSCHEMA", "RE_CHILD", "RE_CHILDCOLUMN",
               "RE_POS", "RE_DELETERULE", "RE_CONNAME"},
              {{V("SCOTT"), V("EMP"), V("ID"), V("SCOTT"), V("DEPT"), V("EMP_ID"), V(1), V("CASCADE"),
                V("FK_DEPT_EMP")}});
}

TVOREntity* TableOf(TVORDataDictionary& dict, const std::string& name) {
    return static_cast<TVOREntity*>(dict.FindByNameOfClass(ClassOf<TVOREntity>(), name));
}

std::string Describe(const TVORAttribute* c) {
    return c->Name + " " + c->GetPhysicalTypeName() + (c->IsNotNull() ? " NN" : "") +
           (c->IsPrimaryKey() ? " PK" : "");
}

Names ColumnsOf(const TVOREntity* table) {
    Names names;
    for (int i = 0; i < table->Attributes.Count(); ++i)
        names.push_back(Describe(table->GetAttribute(i)));
    return names;
}

} // namespace

TEST(OracleDriver, SystemSchemasText) {
    EXPECT_EQ(std::string(OracleSystemSchemas), SYS);
    EXPECT_EQ(std::string(OracleSystemSchemas).size(), 182u);
}

// Reverse engineering with the schema name SCOTT sends exactly these texts, in this order, and builds
// the schema the rows describe.
TEST(OracleDriver, ReverseEngineeringWithASchemaName) {
    RecordedOracle conn;
    conn.Params.SetValue("SCHEMANAME", "SCOTT");
    conn.REOptions.SetValue("DoNotReplaceNamesByParams", "1");
    conn.SelectedObjects.Add("SCOTT.EMP");
    conn.SelectedObjects.Add("scott.dept");
    AddScottRows(conn.Recorder);
    TVORDataDictionary dict;
    dict.SetDBID("oracle9");
    ASSERT_TRUE(conn.ReverseEngineer(&dict));
    EXPECT_EQ(conn.REErrors.Count(), 0) << Lines(conn.REErrors);

    const Names expected = {
        Line(SequencesS),
        Line(K1S),
        Line(ColumnsText("EMP", true)),
        Line(ColumnsText("DEPT", true)),
        Line(PrimaryKeysText(true)),
        Line(IdentityProbe),
        Line(IdentityText(true)),
        Line(ChecksText(true)),
        Line(UniquesText(true)),
        Line(IndexesText(true)),
        Line(TriggersText(true)),
        Line(SourceText("TRG_EMP", "TRIGGER", "SCOTT")),
        Line(OptionsText(true)),
        Line(ClusterText),
        Line(K9S),
        Line(SourceText("P_X", "PROCEDURE", "SCOTT")),
        Line(K8S),
        Line(K13S),
    };
    EXPECT_EQ(conn.Sent(), expected);

    TVOREntity* emp = TableOf(dict, "EMP");
    TVOREntity* dept = TableOf(dict, "DEPT");
    ASSERT_NE(emp, nullptr);
    ASSERT_NE(dept, nullptr);
    EXPECT_EQ(TableOf(dict, "SKIPPED"), nullptr);
    EXPECT_EQ(emp->Comment, "Employees");
    EXPECT_EQ(emp->SchemaName, "SCOTT");
    // RAW keeps its data length; NUMBER(10,2) is length 10, precision 2; NUMBER alone has length 0.
    EXPECT_EQ(ColumnsOf(emp), (Names{"ID NUMBER(10) NN PK", "NAME VARCHAR2(40) NN", "PHOTO BLOB", "CODE RAW(16)",
                                     "AT TIMESTAMP(6)", "PRICE NUMBER(10,2)", "QTY NUMBER"}));
    EXPECT_EQ(emp->GetAttribute(5)->GetDefaultValue(), "0");
    // UROWID keeps its data length; INTEGER (NUMBER(*,0)) keeps its scale 0 with 38 digits; a
    // negative scale stays in the precision (the type's text writes only one above 0).
    EXPECT_EQ(ColumnsOf(dept), (Names{"ID NUMBER(4) NN PK", "EMP_ID NUMBER(10)", "ROW_REF UROWID(100)",
                                      "CNT NUMBER(38)", "HUNDREDS NUMBER(5)"}));
    EXPECT_EQ(dept->GetAttribute(4)->DataType->Precision, -2);
    // The identity column is auto-numbered from its sequence's start and step, without a default.
    const TVORDataType* identity = dept->GetAttribute(0)->DataType;
    EXPECT_TRUE(identity->AutoNumber);
    EXPECT_EQ(identity->Seed, 10);
    EXPECT_EQ(identity->Increment, 5);
    EXPECT_EQ(dept->GetAttribute(0)->GetDefaultValue(), "");
    EXPECT_FALSE(emp->GetAttribute(0)->DataType->AutoNumber);
    EXPECT_EQ(emp->PrimaryKey->NameTemplate, "PK_EMP");
    EXPECT_EQ(dept->PrimaryKey->NameTemplate, "PK_DEPT");

    // NAME's not-null check names its not-null constraint; the compound checks stay checks.
    EXPECT_EQ(emp->GetAttribute(1)->NotNullConstraint->NameTemplate, "SYS_C001");
    Names checks, uniques;
    for (TVORNamedObject* object : emp->Constraints) {
        auto* c = static_cast<TVORConstraint*>(object);
        if (c->ConstraintType == ctCheck) checks.push_back(c->NameTemplate + ": " + c->Value);
        if (c->ConstraintType == ctUnique) {
            uniques.push_back(c->NameTemplate + ": " + c->GetAttributeIDs().GetAttributeNamesText());
        }
    }
    EXPECT_EQ(checks, (Names{"CK_PRICE: PRICE > 0", "CK_EITHER: \"NAME\" IS NOT NULL OR \"CODE\" IS NOT NULL",
                             "CK_BOTH: PRICE > 0 AND QTY IS NOT NULL"}));
    EXPECT_FALSE(emp->GetAttribute(4)->IsNotNull());
    EXPECT_FALSE(emp->GetAttribute(6)->IsNotNull());
    EXPECT_EQ(uniques, (Names{"UQ_EMP: NAME, CODE"}));

    // The descending index names its column through the expression; the function-based one keeps
    // its expression; NONUNIQUE is no index type of the definition.
    ASSERT_EQ(emp->Indexes.Count(), 2);
    const TVORIndex* byName = emp->GetIndex(0);
    EXPECT_EQ(byName->GetName(), "IX_EMP_NAME");
    EXPECT_EQ(byName->IndexType, "");
    EXPECT_EQ(byName->GetColumnsText("", ""), "NAME DESC, PRICE ASC");
    const TVORIndex* upper = emp->GetIndex(1);
    EXPECT_EQ(upper->IndexType, "UNIQUE");
    EXPECT_EQ(upper->GetColumnsText("", ""), "UPPER(\"NAME\") ASC");

    ASSERT_EQ(emp->Triggers.Count(), 1);
    EXPECT_EQ(static_cast<TVORTrigger*>(emp->Triggers[0])->Code,
              "CREATE OR REPLACE TRIGGER TRG_EMP\r\nBEFORE INSERT ON EMP\r\nBEGIN NULL; END;");

    EXPECT_EQ(emp->TableOptions, "PCTFREE 10\r\nINITRANS 1\r\nSTORAGE (\r\n    INITIAL 65536\r\n    MINEXTENTS 1\r\n"
                                 "    BUFFER_POOL DEFAULT\r\n) \r\nTABLESPACE USERS\r\nLOGGING\r\nNOCACHE\r\n"
                                 "MONITORING\r\nNOROWDEPENDENCIES");
    EXPECT_EQ(dept->TableOptions, "CLUSTER C_DEPT(ID,EMP_ID)\r\nCACHE\r\nROWDEPENDENCIES");

    TVORNamedObjectsList sequences;
    dict.GetSequences(sequences);
    ASSERT_EQ(sequences.Count(), 2);
    Names seqs;
    for (TVORNamedObject* object : sequences) {
        seqs.push_back(object->Name);
        for (const char* p : {"Increment", "Seed", "Min", "Max", "Cycle", "Order", "Cache"})
            seqs.push_back(std::string(p) + "=" + object->GetPropertyValue(p));
    }
    // Limits keep every digit: Oracle's default maximum as its text, 18 nines as 18 nines.
    EXPECT_EQ(seqs, (Names{"S_DEFAULT", "Increment=1", "Seed=41", "Min=1", "Max=9999999999999999999999999999",
                           "Cycle=nocycle", "Order=noorder", "Cache=20", "S_WIDE", "Increment=5", "Seed=9000000000",
                           "Min=-999999999999999999", "Max=999999999999999999", "Cycle=cycle", "Order=order",
                           "Cache=nocache"}));

    TVORNamedObjectsList procedures, views;
    dict.GetProcedures(procedures);
    dict.GetViews(views);
    ASSERT_EQ(procedures.Count(), 1);
    EXPECT_EQ(static_cast<TVORProcedure*>(procedures[0])->Code,
              "CREATE OR REPLACE PROCEDURE P_X IS\r\nBEGIN NULL; END;");
    ASSERT_EQ(views.Count(), 1);
    EXPECT_EQ(static_cast<TVORView*>(views[0])->Code, "CREATE OR REPLACE VIEW %viewname%\r\nAS\r\nSELECT ID FROM EMP");

    TVORNamedObjectsList relationships;
    dict.GetObjectsOfClass(ClassOf<TVORRelationship>(), relationships);
    ASSERT_EQ(relationships.Count(), 1);
    auto* fk = static_cast<TVORRelationship*>(relationships[0]);
    EXPECT_EQ(fk->NameTemplate, "FK_DEPT_EMP");
    EXPECT_EQ(fk->DeleteRule, 2);
}

// Without a schema name: the texts exclude the system owners, the per-table texts read every owner,
// and rows of tables outside the dictionary are passed over.
TEST(OracleDriver, ReverseEngineeringWithoutASchemaName) {
    RecordedOracle conn;
    conn.SelectedObjects.Add("SCOTT.EMP");
    RecordingConnection& r = conn.Recorder;
    r.AddRows(K1, {"RE_SCHEMANAME", "RE_TABLENAME", "RE_COMMENT"}, {{V("SCOTT"), V("EMP"), NUL}});
    r.AddRows(ColumnsText("EMP", false),
              {"RE_COLUMNNAME", "RE_DATATYPE", "RE_LENGTH", "RE_CHAR_LENGTH", "RE_PRECISION", "RE_SCALE",
               "RE_NOTREQUIRED"},
              {{V("ID"), V("NUMBER"), V(22), V(0), V(10), V(0), V("N")}});
    r.AddRows(PrimaryKeysText(false), {"RE_CONNAME", "RE_COLUMNNAME", "RE_TABLENAME", "RE_POS", "RE_SCHEMANAME"},
              {{V("PK_SYS"), V("ID"), V("EMP"), V(1), V("SYS")}, {V("PK_EMP"), V("ID"), V("EMP"), V(1), V("SCOTT")}});
    r.AddRows(TriggersText(false), {"RE_TRIGGERNAME", "RE_SCHEMANAME", "RE_TABLENAME"},
              {{V("SYS_TRG"), V("SYSTEM"), V("EMP")}});
    // A user without the privilege for DBA_TABLES: only the table options are missing.
    r.FailOn(OptionsText(false), "ORA-00942: table or view does not exist");
    // A catalogue before identity columns (Oracle 12c) lacks their view: no error for that.
    r.FailOn(IdentityProbe, "ORA-00942: table or view does not exist");
    TVORDataDictionary dict;
    dict.SetDBID("oracle9");
    ASSERT_TRUE(conn.ReverseEngineer(&dict));

    const Names expected = {Line(Sequences),           Line(K1),
                            Line(ColumnsText("EMP", false)), Line(PrimaryKeysText(false)),
                            Line(IdentityProbe),
                            Line(ChecksText(false)),   Line(UniquesText(false)),
                            Line(IndexesText(false)),  Line(TriggersText(false)),
                            Line(OptionsText(false)),  Line(K9),
                            Line(K8),                  Line(K13)};
    EXPECT_EQ(conn.Sent(), expected);
    TVOREntity* emp = TableOf(dict, "EMP");
    ASSERT_NE(emp, nullptr);
    EXPECT_EQ(emp->PrimaryKey->NameTemplate, "PK_EMP");
    EXPECT_EQ(emp->Triggers.Count(), 0);
    EXPECT_TRUE(emp->TableOptions.empty());
    ASSERT_EQ(conn.REErrors.Count(), 1);
    EXPECT_EQ(conn.REErrors[0], "Error while retrieving table options. ORA-00942: table or view does not exist");

    // The name lists and the texts of the kinds the passes read themselves.
    std::string sql;
    const std::vector<std::pair<int, std::string>> kinds = {
        {CatalogTableNames, K0}, {CatalogTables, K1},     {CatalogViews, K8},        {CatalogProcedures, K9},
        {CatalogFunctions, K10}, {CatalogSequences, K12}, {CatalogRelationships, K13}};
    for (const auto& [kind, text] : kinds) {
        conn.GetCatalogSQL(kind, sql);
        EXPECT_EQ(sql, text) << kind;
    }
    conn.Params.SetValue("SCHEMANAME", "SCOTT");
    const std::vector<std::pair<int, std::string>> schemaKinds = {
        {CatalogTableNames, K0S}, {CatalogTables, K1S},     {CatalogColumns, K2S},       {CatalogViews, K8S},
        {CatalogProcedures, K9S}, {CatalogFunctions, K10S}, {CatalogSequences, K12S}, {CatalogRelationships, K13S}};
    for (const auto& [kind, text] : schemaKinds) {
        conn.GetCatalogSQL(kind, sql);
        EXPECT_EQ(sql, text) << kind;
    }
    for (int kind : {CatalogPrimaryKeys, CatalogUniqueConstraints, CatalogCheckConstraints, CatalogTriggers,
                     CatalogIndexes, CatalogDomains, CatalogRules}) {
        conn.GetCatalogSQL(kind, sql);
        EXPECT_EQ(sql, "") << kind;
    }
}

// A schema name with an apostrophe and a percent sign still gives valid texts.
TEST(OracleDriver, SchemaNameWithApostropheStaysPlainText) {
    RecordedOracle conn;
    conn.Params.SetValue("SCHEMANAME", "O'N%s");
    TStringList names;
    conn.GetTableNames(names, false);
    conn.GetSequenceNames(names, false);
    ASSERT_EQ(conn.Recorder.Statements.size(), 2u);
    EXPECT_EQ(conn.Recorder.Statements[0].SQL,
              "SELECT owner as re_schemaname, table_name as re_tablename FROM all_tables WHERE owner='O''N%s'");
    EXPECT_EQ(conn.Recorder.Statements[1].SQL,
              "SELECT SEQUENCE_OWNER RE_SCHEMANAME, SEQUENCE_NAME RE_SEQUENCENAME FROM ALL_SEQUENCES  WHERE "
              "SEQUENCE_OWNER='O''N%s'");
    TVORDataDictionary dict;
    dict.SetDBID("oracle9");
    conn.ReverseEngineerSequences(&dict);
    std::string source;
    conn.GetSourceCode("P'X", "O'N", source, "PROCEDURE");
    EXPECT_EQ(conn.Recorder.Statements[2].SQL, "SELECT * FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER='O''N%s'");
    EXPECT_EQ(conn.Recorder.Statements[3].SQL,
              "SELECT * FROM ALL_SOURCE WHERE NAME='P''X' AND TYPE='PROCEDURE' AND OWNER='O''N' ORDER BY LINE ASC");
    conn.GetSourceCode("F_X", "", source, "FUNCTION");
    EXPECT_EQ(conn.Recorder.Statements[4].Text,
              "SELECT * FROM ALL_SOURCE WHERE NAME='F_X' AND TYPE='FUNCTION' ORDER BY LINE ASC\r\n");
    // A failing source query is logged with the object's name; the text stays what was read.
    conn.Recorder.FailOn("NAME='BAD'", "ORA-00942: table or view does not exist");
    source = "old";
    conn.GetSourceCode("BAD", "", source, "FUNCTION");
    EXPECT_EQ(source, "");
    EXPECT_EQ(conn.REErrors[conn.REErrors.Count() - 1],
              "Error while retrieving code for object \"BAD\".ORA-00942: table or view does not exist");
}

// The trigger's status is read with its name bound and its table's owner as a filter.
TEST(OracleDriver, TriggerStatusBindsNameAndOwner) {
    const std::string sql = "SELECT TRIGGER_NAME as re_triggername, table_OWNER as RE_SCHEMANAME,  table_name as "
                            "RE_TABLENAME, status as RE_DISABLED FROM ALL_TRIGGERS  WHERE TRIGGER_NAME = "
                            ":TRIGGERNAME  AND TABLE_OWNER = :TABLEOWNER";
    TVORDataDictionary dict;
    dict.SetDBID("oracle9");
    auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    table->SetName("EMP");
    table->SchemaName = "HR";
    auto* trigger = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), true));
    trigger->SetName("T'RG");

    RecordedOracle conn;
    conn.Params.SetValue("UserName", "scott");
    EXPECT_FALSE(conn.IsTriggerDisabled(trigger)); // no row
    conn.Recorder.AddRows(sql, {"RE_TRIGGERNAME", "RE_DISABLED"}, {{V("T'RG"), V("DISABLED")}});
    EXPECT_TRUE(conn.IsTriggerDisabled(trigger));
    conn.Recorder.AddRows(sql, {"RE_TRIGGERNAME", "RE_DISABLED"}, {{V("T'RG"), V("disabled")}});
    EXPECT_FALSE(conn.IsTriggerDisabled(trigger)); // exact comparison
    ASSERT_EQ(conn.Recorder.Statements.size(), 3u);
    const RecordedStatement& s = conn.Recorder.Statements[0];
    EXPECT_EQ(s.SQL, sql);
    EXPECT_EQ(s.Param("TRIGGERNAME").AsString(), "T'RG");
    EXPECT_EQ(s.Param("TABLEOWNER").AsString(), "HR");

    // A table without schema: the schema read, else the user logged on.
    table->SchemaName.clear();
    conn.IsTriggerDisabled(trigger);
    EXPECT_EQ(conn.Recorder.Statements.back().Param("TABLEOWNER").AsString(), "SCOTT");
    conn.Params.SetValue("SCHEMANAME", "SALES");
    conn.IsTriggerDisabled(trigger);
    EXPECT_EQ(conn.Recorder.Statements.back().Param("TABLEOWNER").AsString(), "SALES");

    // A failing query raises to the caller.
    conn.Recorder.FailOn("ALL_TRIGGERS", "ORA-00942: table or view does not exist");
    EXPECT_EQ(ErrorOf([&] { conn.IsTriggerDisabled(trigger); }), "ORA-00942: table or view does not exist");
}

// The not-null check accepts one column followed by IS NOT NULL and nothing else.
TEST(OracleDriver, NotNullCheckTakesOnlyTheWholeForm) {
    TVORDataDictionary dict;
    dict.SetDBID("oracle9");
    auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    for (const char* name : {"NAME", "Mixed Case", "A#1", "B"}) {
        auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
        column->SetName(name);
    }
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NAME IS NOT NULL", "NAME"},
        {"\"NAME\" IS NOT NULL", "NAME"},
        {"  name   is  not\r\nnull ", "NAME"},
        {"\"Mixed Case\" IS NOT NULL", "Mixed Case"},
        {"A#1 IS NOT NULL", "A#1"},
        {"\"NAME\" IS NOT NULL OR \"B\" IS NOT NULL", ""},
        {"NAME IS NOT NULL AND B IS NOT NULL", ""},
        {"B > 0 AND NAME IS NOT NULL", ""},
        {"NVL(NAME, 'x') IS NOT NULL", ""},
        {"MISSING IS NOT NULL", ""},
        {"NAME IS NULL", ""},
        {"NAMEIS NOT NULL", ""},
        {"\"NAME IS NOT NULL", ""},
        {"", ""},
    };
    for (const auto& [check, column] : cases) {
        for (TVORNamedObject* object : table->Attributes)
            static_cast<TVORAttribute*>(object)->SetNotNull(false);
        TVORAttribute* found = OracleNotNullCheck(table, check);
        EXPECT_EQ(found ? found->Name : std::string(), column) << check;
        if (found) {
            EXPECT_TRUE(found->IsNotNull()) << check;
        }
    }
    EXPECT_EQ(OracleNotNullCheck(nullptr, "NAME IS NOT NULL"), nullptr);
}

namespace {

// A table T of the oracle9 definition with columns of the given names and type names.
struct QueryTable {
    explicit QueryTable(const std::vector<std::pair<std::string, std::string>>& columns) {
        dict.SetDBID("oracle9");
        conn.SetDBID("oracle9");
        table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
        table->SetName("T");
        for (const auto& [name, type] : columns) {
            auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
            column->SetName(name);
            column->DataType->ListName = type;
        }
        query = conn.CreateQuery();
    }
    TVORAttribute* Column(const std::string& name) {
        return static_cast<TVORAttribute*>(table->Attributes.FindByName(name));
    }
    std::string Insert() {
        std::string sql;
        query->BuildInsertSQL(table, table->Attributes, sql);
        return sql;
    }
    std::string Delete(const Names& keys, const Names& nullKeys) {
        TVORNamedObjectsList keyList, nullList;
        for (const std::string& k : keys)
            keyList.Add(Column(k));
        for (const std::string& k : nullKeys)
            nullList.Add(Column(k));
        std::string sql;
        query->BuildDeleteSQL(table, keyList, nullList, sql);
        return sql;
    }

    TVORDataDictionary dict;
    TOracleConnection conn;
    TVOREntity* table;
    std::unique_ptr<TDBQuery> query;
};

} // namespace

// The INSERT, UPDATE and DELETE texts of the query.
TEST(OracleDriver, InsertUpdateAndDeleteTexts) {
    const std::vector<std::pair<std::vector<std::pair<std::string, std::string>>, std::string>> inserts = {
        {{{"ID", "NUMBER"}, {"NAME", "VARCHAR2"}}, "INSERT INTO \"T\" (\"ID\",\"NAME\") VALUES (:ID,:NAME)"},
        {{{"ID", "NUMBER"}, {"DOC", "BLOB"}},
         "INSERT INTO \"T\" (\"ID\",\"DOC\") VALUES (:ID,EMPTY_BLOB()) RETURNING \"DOC\" INTO :DOC "},
        {{{"A", "CLOB"}, {"ID", "NUMBER"}, {"B", "NCLOB"}},
         "INSERT INTO \"T\" (\"A\",\"ID\",\"B\") VALUES (EMPTY_CLOB(),:ID,EMPTY_CLOB()) RETURNING \"A\",\"B\" "
         "INTO :A,:B "},
        // Type names of any case are LOBs everywhere.
        {{{"ID", "NUMBER"}, {"DOC", "blob"}, {"TXT", "Clob"}},
         "INSERT INTO \"T\" (\"ID\",\"DOC\",\"TXT\") VALUES (:ID,EMPTY_BLOB(),EMPTY_CLOB()) RETURNING "
         "\"DOC\",\"TXT\" INTO :DOC,:TXT "},
        // The RETURNING list quotes a name as the column list does.
        {{{"Unit Price", "NUMBER"}, {"My Doc", "BLOB"}},
         "INSERT INTO \"T\" (\"Unit Price\",\"My Doc\") VALUES (:Unit_DS_Price,EMPTY_BLOB()) RETURNING \"My Doc\" "
         "INTO :My_DS_Doc "},
        {{{"R", "RAW"}, {"F", "BFILE"}, {"L", "LONG RAW"}},
         "INSERT INTO \"T\" (\"R\",\"F\",\"L\") VALUES (RAWTOHEX(:R),:F,:L)"},
        {{{"ID", "NUMBER"}}, "INSERT INTO \"T\" (\"ID\") VALUES (:ID)"},
    };
    for (const auto& [columns, expected] : inserts) {
        QueryTable t(columns);
        EXPECT_EQ(t.Insert(), expected);
    }

    QueryTable t({{"ID", "NUMBER"}, {"K", "NUMBER"}, {"DOC", "BLOB"}, {"N", "VARCHAR2"}});
    EXPECT_EQ(t.Delete({"ID"}, {"ID"}), "DELETE FROM \"T\" WHERE (\"ID\" is NULL)");
    EXPECT_EQ(t.Delete({"K", "ID"}, {"K"}), "DELETE FROM \"T\" WHERE \"ID\" = :ID AND (\"K\" is NULL)");
    EXPECT_EQ(t.Delete({"ID"}, {}), "DELETE FROM \"T\" WHERE \"ID\" = :ID");

    TVORNamedObjectsList set, keys, none;
    set.Add(t.Column("N"));
    set.Add(t.Column("DOC"));
    keys.Add(t.Column("ID"));
    std::string sql;
    t.query->BuildUpdateSQL(t.table, set, keys, none, sql);
    EXPECT_EQ(sql, "UPDATE \"T\" SET \"N\" = :N,\"DOC\" = EMPTY_BLOB() WHERE \"ID\" = :ID RETURNING \"DOC\" INTO :DOC ");

    // With empty DML delimiters the names stand bare.
    QueryTable bare({{"ID", "NUMBER"}, {"DOC", "BLOB"}});
    bare.dict.GetDatabaseSettings()->DelimiterDMLBegin.clear();
    bare.dict.GetDatabaseSettings()->DelimiterDMLEnd.clear();
    EXPECT_EQ(bare.Insert(), "INSERT INTO T (ID,DOC) VALUES (:ID,EMPTY_BLOB()) RETURNING DOC INTO :DOC ");
}

// A file is loaded as an input parameter of the type asked for; 0 keeps the parameter's type. The
// component's fetch settings follow the query's calls.
TEST(OracleDriver, ParametersFromFilesAndFetchSettings) {
    const std::string folder = MakeTempDir("params");
    WriteFile(folder + "doc.txt", "line one\r\nline two");
    TOracleConnection conn;
    conn.SetDBID("oracle9");
    auto query = conn.CreateQuery();
    auto& oracle = static_cast<TOracleQuery&>(*query);
    query->SetSQLText("INSERT INTO T (A, B) VALUES (:A, :B)");
    TSQLiteParam* a = query->FindParam("A");
    TSQLiteParam* b = query->FindParam("b");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    query->LoadParamFromFile(a, folder + "doc.txt", ftOraClob);
    EXPECT_EQ(a->DataType(), ftOraClob);
    EXPECT_EQ(a->ParamType(), ptInput);
    EXPECT_EQ(a->Value().AsString(), "line one\r\nline two");
    b->SetDataType(ftOraBlob);
    query->LoadParamFromFile(b, folder + "doc.txt", ftUnknown);
    EXPECT_EQ(b->DataType(), ftOraBlob);
    EXPECT_EQ(b->ParamType(), ptInput);
    query->LoadParamFromFile(nullptr, folder + "doc.txt", ftBlob); // nothing
    EXPECT_NE(ErrorOf([&] { query->LoadParamFromFile(a, folder + "missing.txt", ftBlob); }), "(no error)");

    EXPECT_FALSE(oracle.Component().Options.TrimFixedChar);
    query->SetUniDirectional(false);
    EXPECT_FALSE(oracle.Component().UniDirectional);
    query->SetUniDirectional(true);
    query->SetUniDirectional(false); // a false flag changes nothing
    EXPECT_TRUE(oracle.Component().UniDirectional);
    query->SetFetchAll(true);
    EXPECT_EQ(oracle.Component().SpecificOptions.Values("FetchAll"), "TRUE");
    query->SetFetchAll(false);
    EXPECT_EQ(oracle.Component().SpecificOptions.Values("FetchAll"), "FALSE");
    query->SetFetchRows(500);
    EXPECT_EQ(oracle.Component().FetchRows, 500);
}

TEST(OracleDriver, FieldTypesOfLargeObjects) {
    const std::vector<std::pair<std::string, TFieldType>> cases = {
        {"BLOB", ftOraBlob}, {"blob", ftOraBlob}, {"LONG BLOB", ftOraBlob}, {"BFILE", ftOraBlob},
        {"CLOB", ftOraClob}, {"nclob", ftOraClob}, {"LONG", ftBlob},        {"LONG RAW", ftBlob},
        {"raw", ftBlob},     {"IMAGE", ftBlob},     {"VARCHAR2", ftUnknown}, {"NUMBER", ftUnknown},
    };
    for (const auto& [type, expected] : cases) {
        QueryTable t({{"C", type}});
        EXPECT_EQ(t.query->GetBlobFieldType(t.Column("C")), expected) << type;
    }
}

// Captions and the server text Connect hands the client, for every connection type; a log-on that
// fails raises the client's message with the advice.
TEST(OracleDriver, CaptionsAndServerTexts) {
    fw::OraSettings().Folder = MakeTempDir("noserver");
    fw::OraSettings().DatabaseFile = fw::OraSettings().Folder + "none.db";
    struct Case {
        std::string type, caption, server, direct;
    };
    const std::vector<Case> cases = {
        {"Direct", "scott@ORCL on db1:1521:ORCL", "db1:1521:sn=ORCL", "TRUE"},
        {"direct", "scott@ORCL on db1:1521:ORCL", "db1:1521:sn=ORCL", "TRUE"},
        {"Tns name", "scott@SALES", "SALES", "FALSE"},
        {"tns NAME", "scott@SALES", "SALES", "FALSE"},
        {"", "scott@SALES", "db1:1521:sn=ORCL", "TRUE"},
        {"Other", "scott@SALES", "db1:1521:sn=ORCL", "TRUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TOracleConnection conn;
        conn.Params.SetValue("CONNECTIONTYPE", c.type);
        conn.Params.SetValue("TNSNAME", "SALES");
        conn.Params.SetValue("Host", "db1");
        conn.Params.SetValue("Port", "1521");
        conn.Params.SetValue("DatabaseName", "ORCL");
        conn.Params.SetValue("UserName", "scott");
        conn.Params.SetValue("Password", "tiger");
        std::string caption;
        conn.GetConnectionCaption(caption);
        EXPECT_EQ(caption, c.caption);
        const std::string error = ErrorOf([&] { conn.Connect(); });
        EXPECT_EQ(conn.Component->Server, c.server);
        EXPECT_EQ(conn.Component->SpecificOptions.Values("Direct"), c.direct);
        EXPECT_EQ(conn.Component->Username, "scott");
        EXPECT_EQ(conn.Component->Password, "tiger");
        EXPECT_EQ(error.rfind("ORA-", 0), 0u) << error;
        ASSERT_GT(error.size(), std::string(OracleLogOnAdvice).size());
        EXPECT_EQ(error.substr(error.size() - std::string(OracleLogOnAdvice).size()), OracleLogOnAdvice);
        EXPECT_FALSE(conn.IsConnected());
    }
    TOracleConnection conn;
    EXPECT_EQ(conn.Component->ProviderName, "Oracle");
    EXPECT_FALSE(conn.Component->LoginPrompt);
    EXPECT_EQ(conn.Component->SpecificOptions.Values("UseUnicode"), "TRUE");
    EXPECT_NE(dynamic_cast<TOracleRestructure*>(conn.Restructure.get()), nullptr);
    EXPECT_NE(dynamic_cast<TOracleQuery*>(conn.DefaultQuery.get()), nullptr);
    EXPECT_NE(dynamic_cast<TOracleScript*>(conn.CreateScript().get()), nullptr);
}

// The advice text, byte for byte: Windows-1252 curly quotes and two blanks in the firewall part.
TEST(OracleDriver, LogOnAdviceText) {
    const std::string advice = OracleLogOnAdvice;
    EXPECT_EQ(advice.substr(0, 24), "\r\n\r\nCommon mistakes:\r\n\r\n");
    EXPECT_NE(advice.find("will result in a \x93NET: Invalid SID\x94 error. Please try"), std::string::npos);
    EXPECT_NE(advice.find("You will see the  \x93NET: Invalid SID\x94 error in that case."), std::string::npos);
    EXPECT_NE(advice.find("\r\n\r\n* Owner/Schema name\r\nWhen you don't see any tables"), std::string::npos);
    const std::string end = "then please try it with an empty Owner/Schema name field.";
    EXPECT_EQ(advice.substr(advice.size() - end.size()), end);
}

namespace {

// The statements of a script after preparation and splitting.
Names Split(const std::string& text) {
    TOracleConnection conn;
    conn.SetDBID("oracle9");
    TOracleScript script(&conn);
    script.WorkText.SetText(text);
    script.Prepare();
    script.ParseStatements();
    Names statements;
    for (const auto& s : script.Statements)
        statements.push_back(Trim(s->Text));
    return statements;
}

} // namespace

// Comments are "--", "/* */" and the REM, REMARK and PROMPT lines; "#" belongs to names; PL/SQL
// blocks stay whole up to their "/".
TEST(OracleDriver, ScriptCommentsAndSplitting) {
    const std::string script = "REM first\r\n"
                               "rem\r\n"
                               "REMARK a remark\r\n"
                               "  prompt Creating #things\r\n"
                               "PROMPT\r\n"
                               "CREATE TABLE T#1 (ID NUMBER, \"A--B\" NUMBER,\r\n"
                               "  REMARK VARCHAR2(10)); -- trailing\r\n"
                               "/* block\r\n comment */ INSERT INTO T#1 (ID) VALUES (1);\r\n"
                               "REMOVE_ME_NOT_A_COMMENT_TABLE_IS_NAMED_REMX;\r\n"
                               "CREATE OR REPLACE TRIGGER TRG BEFORE INSERT ON T#1 FOR EACH ROW\r\n"
                               "BEGIN\r\n"
                               "  :NEW.ID := 1; -- inside\r\n"
                               "END;\r\n"
                               "/\r\n"
                               "DELETE FROM T#1;\r\n";
    const Names statements = Split(script);
    ASSERT_EQ(statements.size(), 5u) << Lines([&] {
        TStringList l;
        for (const auto& s : statements)
            l.Add(s);
        return l;
    }());
    EXPECT_EQ(statements[0].rfind("CREATE TABLE T#1 (ID NUMBER, %s0% NUMBER,", 0), 0u) << statements[0];
    EXPECT_NE(statements[0].find("REMARK VARCHAR2(10))"), std::string::npos) << statements[0];
    EXPECT_EQ(statements[1], "INSERT INTO T#1 (ID) VALUES (1)");
    EXPECT_EQ(statements[2], "REMOVE_ME_NOT_A_COMMENT_TABLE_IS_NAMED_REMX");
    EXPECT_EQ(statements[3].rfind("CREATE OR REPLACE TRIGGER TRG", 0), 0u);
    EXPECT_NE(statements[3].find("END;"), std::string::npos);
    EXPECT_EQ(statements[3].find("inside"), std::string::npos);
    EXPECT_EQ(statements[4], "DELETE FROM T#1");
}

// An apostrophe in a remark or prompt line opens no literal: the statements after it stay.
TEST(OracleDriver, ApostrophesInRemarkLines) {
    const Names statements = Split("prompt Don't stop\r\n"
                                   "CREATE TABLE A (X NUMBER);\r\n"
                                   "rem it's here\r\n"
                                   "-- a comment\r\n"
                                   "REMARK\r\n"
                                   "Prompt That's all\r\n"
                                   "INSERT INTO A VALUES (1);\r\n");
    EXPECT_EQ(statements, (Names{"CREATE TABLE A (X NUMBER)", "INSERT INTO A VALUES (1)"}));
}

TEST(OracleDriver, RestructureRules) {
    auto makeTable = [](TVORDataDictionary& dict, const std::string& type) {
        auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
        table->SetName("T");
        auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), true));
        column->SetName("C");
        column->DataType->SetListName(type);
        return table;
    };
    TOracleConnection conn;
    conn.SetDBID("oracle9");
    auto& r = static_cast<TOracleRestructure&>(*conn.Restructure);
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"BLOB", "CLOB", true}, {"RAW", "BLOB", true}, {"BLOB", "BLOB", false},
        {"VARCHAR2", "CLOB", false}, {"NUMBER", "VARCHAR2", false}};
    for (const auto& [from, to, recreate] : cases) {
        TVORDataDictionary a, b;
        a.SetDBID("oracle9");
        b.SetDBID("oracle9");
        TVOREntity* oldTable = makeTable(a, from);
        TVOREntity* newTable = makeTable(b, to);
        static_cast<TVORAttribute*>(newTable->Attributes[0])->SetID(oldTable->Attributes[0]->ID);
        EXPECT_EQ(r.MustRecreateTable(newTable, oldTable), recreate) << from << " -> " << to;
    }
}

} // namespace fwtest
