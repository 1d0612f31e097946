/*
 * Runs the reverse engineering of a recording connection against canned catalogue rows and checks
 * the model that comes out. The fixture registers one query text per kind of catalogue and the
 * rows that the expanded texts return; ReverseEngineer reads them pass by pass into a dictionary,
 * while two callbacks collect the object names and info messages it reports. The tests take this
 * setup as it is or first change rows, options or settings, or make a statement fail. Such changes
 * have to come after Prepare, which would otherwise overwrite them, and before the run that reads
 * them.
 */
#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zRelationship.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "db/support/recordingDriver.h"
#include "db/zDBDrivers.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fwtest {
namespace {

using fw::TVariant;
using Rows = std::vector<std::vector<TVariant>>;

// A null cell for the row tables. It is not the same as an empty string, which the foreign-key
// merge test uses as a constraint name.
TVariant N() {
    return TVariant::Null();
}

// Holds the definitions folder for the lifetime of one fixture. The folder is a global setting, so
// the destructor replaces the path; otherwise later tests in the same process would still point at
// this directory.
class DefinitionsFolder {
public:
    // The member is initialised before the body runs, so the path handed on is the finished one.
    DefinitionsFolder() : folder(MakeTempDir("defs")) { fw::SetDefinitionsFolder(folder); }
    ~DefinitionsFolder() { fw::SetDefinitionsFolder(std::string()); }
    const std::string folder;
};

// A connection whose catalogue describes schema S: tables DEPT and EMP (and OTHER, not selected),
// with keys, constraints, indexes, triggers, a foreign key of two columns, a domain, a procedure in
// two rows, a view and a rule.
class ReverseEngineering : public ::testing::Test {
protected:
    // Fills the fixture's own connection. The dictionary gets the same id as the connection, so
    // both refer to the definition rev.def.
    void SetUp() override {
        Prepare(c);
        dd.SetDBID("rev");
    }

    // The parameter hides the member of the same name on purpose of use: SetUp passes the member,
    // while the failing-pass test passes a new connection for each of its cases. Calling it again
    // rewrites the same definition file with the same content.
    void Prepare(RecordingConnection& c) {
        // The file has to exist before the id is set below. Its dbmsname comes back in the first
        // info message, enableschemas gives objects their schema names, and the column order codes
        // are the reason why an index's sort option ends up on its columns.
        WriteFile(defs.folder + "rev.def",
                  "[general]\r\ndbmsname=Rev DB\r\n[supported]\r\nenableschemas=1\r\n"
                  "[indexes]\r\nidxcolumnordercodes=;ASC;DESC\r\nidxtypecodes=;UNIQUE;BITMAP\r\n");
        c.SetDBID("rev");
        // The selection is written in mixed case, yet both tables are expected in the model: names
        // are matched without regard to case.
        c.SelectedObjects.Add("s.dept");
        c.SelectedObjects.Add("S.EMP");
        // Both callbacks append to members of the fixture, so the lists grow over all runs of one
        // test, whichever connection was prepared.
        c.OnObject = [&](fw::TVORNamedObject* object) { reported.push_back(object->GetName()); };
        c.OnLog = [&](fw::TVORLogger*, uint8_t level, fw::TVORNamedObject*, const std::string& text) {
            // Messages of other levels are dropped here; errors are checked through Messages and
            // REErrors instead.
            if (level == fw::LogLevelInfo) info.push_back(text);
        };

        // The schema comes with blanks around it and is expected as "S". Of the default "((0))"
        // one pair of brackets goes, leaving "(0)", while "(1)+(2)" keeps its brackets because the
        // first one closes before the end.
        Catalog(c, fw::CatalogDomains, "SELECT DOMAINS",
                {"RE_DOMAINNAME", "RE_SCHEMANAME", "RE_DATATYPE", "RE_LENGTH", "RE_DEFAULTVALUE",
                 "RE_CHECKCONSTRAINT", "RE_COMMENT"},
                {{"MONEY", " S ", "NUMERIC", "12", "((0))", "VALUE >= 0", "amounts"},
                 {"SPAN", " S ", "INTEGER", N(), "(1)+(2)", N(), N()}});
        // OTHER is delivered by the catalogue but is not among the selected objects, so it must
        // not become an entity.
        Catalog(c, fw::CatalogTables, "SELECT TABLES", {"RE_TABLENAME", "RE_SCHEMANAME", "RE_COMMENT"},
                {{"DEPT", "S", "departments"}, {"EMP", "S", N()}, {"OTHER", "S", "not selected"}});
        // The text is a template: for table DEPT of schema S it expands to "SELECT COLUMNS OF
        // 'S'.'DEPT'". The template itself is registered with columns but no rows; the rows below
        // hang on the expanded texts, which must match to the letter.
        Catalog(c, fw::CatalogColumns, "SELECT COLUMNS OF '%schemaobject'.'%s'",
                {"RE_COLUMNNAME", "RE_DATATYPE", "RE_LENGTH", "RE_CHAR_LENGTH", "RE_PRECISION", "RE_REQUIRED",
                 "RE_NOTREQUIRED", "RE_NULLCONNAME", "RE_DEFAULTVALUE", "RE_DEFAULTCONNAME", "RE_COMMENT",
                 "RE_AUTONUMBER", "RE_SEED", "RE_INCREMENT"},
                {});
        // DNAME holds the conflicts: length 40 against character length 10 gives 10, and required
        // "1" against not-required "Y" gives a nullable column. Its default "(0)" becomes "0".
        c.AddRows(
            "SELECT COLUMNS OF 'S'.'DEPT'", Columns(),
            {{"DEPTNO", "INTEGER", N(), N(), N(), "1", N(), "NN_DEPTNO", N(), N(), "key", "yes", "10", "5"},
             {"DNAME", "VARCHAR", "40", "10", N(), "1", "Y", N(), "(0)", "DF_DNAME", N(), N(), N(), N()}});
        // Both "TRUE" here and "1" above mean required, "0" means nullable. The type "money" names
        // the domain MONEY in another case and must still link the column to it.
        c.AddRows("SELECT COLUMNS OF 'S'.'EMP'", Columns(),
                  {{"EMPNO", "INTEGER", N(), N(), "9", "TRUE", N(), N(), N(), N(), N(), N(), N(), N()},
                   {"DEPTNO", "INTEGER", N(), N(), N(), "0", N(), N(), N(), N(), N(), N(), N(), N()},
                   {"SUBNO", "INTEGER", N(), N(), N(), "0", N(), N(), "(1)+(2)", N(), N(), N(), N(), N()},
                   {"SALARY", "money", N(), N(), N(), "0", N(), N(), N(), N(), N(), N(), N(), N()}});
        // Here %s becomes the bare table name, without schema. No rows are registered for EMP, so
        // its primary key is expected to keep an empty name.
        Catalog(c, fw::CatalogPrimaryKeys, "SELECT PK OF %s", {"RE_CONNAME", "RE_COLUMNNAME"}, {});
        // The lower-case "deptno" has to find column DEPTNO, and the key takes its columns in the
        // order of these rows.
        c.AddRows("SELECT PK OF DEPT", {"RE_CONNAME", "RE_COLUMNNAME"},
                  {{"PK_DEPT", "deptno"}, {"PK_DEPT", "DNAME"}});
        Catalog(c, fw::CatalogCheckConstraints, "SELECT CHECKS OF %s", {}, {});
        // Check rows are not merged, so the two CK_EMP rows give two constraints. "(EMPNO > 0)"
        // loses its outer brackets; the other two texts also start and end with a bracket, but
        // these do not belong together and stay.
        c.AddRows("SELECT CHECKS OF EMP", {"RE_CONNAME", "RE_CONSTRAINT", "RE_COMMENT"},
                  {{"CK_EMP", "(EMPNO > 0)", "positive"},
                   {"CK_EMP", "(1)+(2)", N()},
                   {"CK_BOTH", "(D1 > 0) AND (D0 > 0)", N()}});
        Catalog(c, fw::CatalogUniqueConstraints, "SELECT UNIQUES OF %s", {}, {});
        // Unique rows are merged by name without regard to case, so the three rows give one
        // constraint. MISSING is no column of EMP and is left out, which leaves two attributes.
        c.AddRows("SELECT UNIQUES OF EMP", {"RE_CONNAME", "RE_COLUMNNAME"},
                  {{"UQ_EMP", "EMPNO"}, {"uq_emp", "SUBNO"}, {"UQ_EMP", "MISSING"}});
        Catalog(c, fw::CatalogIndexes, "SELECT INDEXES OF %s", {}, {});
        // The second row joins the first although its name is in lower case. UPPER(SUBNO) matches
        // no column and therefore becomes an expression column; the index type, clustering,
        // comment and options are taken from the first row.
        c.AddRows("SELECT INDEXES OF EMP",
                  {"RE_INDEXNAME", "RE_COLUMNNAME", "RE_CLUSTERING", "RE_SORTOPTION", "RE_INDEXTYPE",
                   "RE_COMMENT", "RE_INDEXOPTIONS"},
                  {{"IX_EMP", "DEPTNO", "clustered", "desc", "bitmap", "an index", "PCTFREE 10"},
                   {"ix_emp", "UPPER(SUBNO)", N(), "asc", N(), N(), N()}});
        Catalog(c, fw::CatalogTriggers, "SELECT TRIGGERS OF %s", {}, {});
        // Each body is trimmed line by line before the two are joined with nothing in between:
        // "BEGIN" and "END;" meet as "BEGINEND;", and the clean-up then cuts the final terminator.
        c.AddRows(
            "SELECT TRIGGERS OF EMP", {"RE_TRIGGERNAME", "RE_BODY", "RE_COMMENT"},
            {{"TR_EMP", "\tCREATE TRIGGER TR_EMP   \r\n\tBEGIN", "audit"}, {"TR_EMP", "  END;  ", N()}});
        // The line break at the end of the first row survives the trimming, so the joined code has
        // the second row on a line of its own, without its leading tab.
        Catalog(c, fw::CatalogProcedures, "SELECT PROCS", {"RE_PROCNAME", "RE_SCHEMANAME", "RE_BODY"},
                {{"P1", "S", "CREATE PROCEDURE P1\r\n"}, {"P1", "S", "\tBEGIN NULL; END;"}});
        Catalog(c, fw::CatalogViews, "SELECT VIEWS WHERE NAME LIKE 'V%%'",
                {"RE_VIEWNAME", "RE_SCHEMANAME", "RE_BODY"}, {{"V1", "S", "CREATE VIEW V1 AS SELECT 1"}});
        // The same row is registered once more under the unescaped text, in which "V%%" has become
        // "V%".
        c.AddRows("SELECT VIEWS WHERE NAME LIKE 'V%'", {"RE_VIEWNAME", "RE_SCHEMANAME", "RE_BODY"},
                  {{"V1", "S", "CREATE VIEW V1 AS SELECT 1"}});
        Catalog(c, fw::CatalogRules, "SELECT RULES",
                {"RE_RULENAME", "RE_SCHEMANAME", "RE_BODY", "RE_RULETYPE"},
                {{"R1", "S", "CREATE RULE R1 AS @V > 0", "CHECK"}});
        // The first two rows differ only in the case of the constraint name and form one
        // relationship with the pairs DEPTNO to DEPTNO and DNAME to SUBNO. The third refers to
        // OTHER, which is never read, so no relationship can be made of it. "cascade" is the
        // update rule and "set_null" the delete rule, following the order in FKColumns.
        Catalog(c, fw::CatalogRelationships, "SELECT FKS", FKColumns(),
                {{"S", "DEPT", "DEPTNO", "S", "EMP", "DEPTNO", "cascade", "set_null", "FK_EMP_DEPT"},
                 {"S", "DEPT", "DNAME", "S", "EMP", "SUBNO", "cascade", "set_null", "fk_emp_dept"},
                 {"S", "OTHER", "ID", "S", "EMP", "DEPTNO", N(), N(), "FK_EMP_OTHER"}});
    }

    // The order is that of the cells in every column row: fourteen names for fourteen cells. A
    // name moved here without moving the cells would put values into the wrong fields.
    static std::vector<std::string> Columns() {
        return {"RE_COLUMNNAME", "RE_DATATYPE",    "RE_LENGTH",      "RE_CHAR_LENGTH",  "RE_PRECISION",
                "RE_REQUIRED",   "RE_NOTREQUIRED", "RE_NULLCONNAME", "RE_DEFAULTVALUE", "RE_DEFAULTCONNAME",
                "RE_COMMENT",    "RE_AUTONUMBER",  "RE_SEED",        "RE_INCREMENT"};
    }
    // Nine names in the order of the cells of the foreign-key rows; the parent's side comes before
    // the child's.
    static std::vector<std::string> FKColumns() {
        return {"RE_PARENTSCHEMA", "RE_PARENT",     "RE_PARENTCOLUMN", "RE_CHILDSCHEMA", "RE_CHILD",
                "RE_CHILDCOLUMN",  "RE_UPDATERULE", "RE_DELETERULE",   "RE_CONNAME"};
    }

    // Registers the query text for one kind of catalogue. With column names it also registers a
    // result for that very text, which may have no rows; with an empty column list only the text
    // is set, and the caller adds rows for the expanded texts.
    static void Catalog(RecordingConnection& c, int kind, const std::string& sql,
                        const std::vector<std::string>& columns, const Rows& rows) {
        c.CatalogSQL[kind] = sql;
        if (!columns.empty()) c.AddRows(sql, columns, rows);
    }

    // Walks the fixture's dictionary and keeps what the cast recognises, in dictionary order. The
    // pointers are borrowed, so they are good only as long as dd holds the objects.
    std::vector<fw::TVORRelationship*> Relationships() {
        std::vector<fw::TVORRelationship*> list;
        for (fw::TVORNamedObject* object : dd)
            if (auto* r = dynamic_cast<fw::TVORRelationship*>(object)) list.push_back(r);
        return list;
    }

    // Declared first so that the folder is set before the connection and the dictionary are built
    // and is reset only after both are gone.
    DefinitionsFolder defs;
    RecordingConnection c;
    fw::TVORDataDictionary dd;
    std::vector<std::string> reported;
    std::vector<std::string> info;
};

// Checks the complete result of one run over the fixture's rows. The assertions on counts and
// pointers stop the test where later lines would index or dereference what they checked.
TEST_F(ReverseEngineering, EveryPassBuildsTheObjectsItsRowsDescribe) {
    ASSERT_TRUE(c.ReverseEngineer(&dd));
    EXPECT_EQ(c.ErrorCount, 0) << c.Messages.Text();
    EXPECT_EQ(c.REErrors.Count(), 0);
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info[0], "Reverse engineer/import Rev DB database.");
    // The time differs from run to run, so only the start of the line and its total length are
    // compared.
    EXPECT_EQ(info[1].rfind("Date/time: ", 0), 0u);
    EXPECT_EQ(info[1].size(), std::string("Date/time: yyyy-mm-dd hh:mm").size());

    // domain
    auto* money = dd.FindDomain("MONEY");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->SchemaName, "S");
    // One pair of brackets is removed, not all of them: "((0))" ends as "(0)".
    EXPECT_EQ(money->GetDefaultValue(), "(0)");
    EXPECT_EQ(money->GetCheckConstraint(), "VALUE >= 0");
    EXPECT_EQ(money->Comment, "amounts");
    EXPECT_EQ(money->DataType->ListName, "NUMERIC");
    EXPECT_EQ(money->DataType->Length, "12");
    // Only brackets that enclose the whole text go.
    ASSERT_NE(dd.FindDomain("SPAN"), nullptr);
    EXPECT_EQ(dd.FindDomain("SPAN")->GetDefaultValue(), "(1)+(2)");

    // tables: OTHER is not selected
    EXPECT_EQ(dd.FindEntity("S.OTHER"), nullptr);
    fw::TVOREntity* dept = dd.FindEntity("S.DEPT");
    fw::TVOREntity* emp = dd.FindEntity("S.EMP");
    ASSERT_NE(dept, nullptr);
    ASSERT_NE(emp, nullptr);
    EXPECT_EQ(dept->Comment, "departments");

    // columns
    ASSERT_EQ(dept->Attributes.Count(), 2);
    fw::TVORAttribute* deptno = dept->GetAttribute(0);
    EXPECT_EQ(deptno->GetName(), "DEPTNO");
    EXPECT_TRUE(deptno->IsNotNull());
    EXPECT_EQ(deptno->NotNullConstraint->NameTemplate, "NN_DEPTNO");
    EXPECT_EQ(deptno->Comment, "key");
    EXPECT_TRUE(deptno->DataType->AutoNumber);
    EXPECT_EQ(deptno->DataType->Seed, 10);
    EXPECT_EQ(deptno->DataType->Increment, 5);
    fw::TVORAttribute* dname = dept->GetAttribute(1);
    EXPECT_FALSE(dname->IsNotNull()) << "RE_NOTREQUIRED Y wins over RE_REQUIRED 1";
    EXPECT_EQ(dname->DataType->Length, "10") << "the character length replaces the length";
    EXPECT_EQ(dname->GetDefaultValue(), "0");
    EXPECT_EQ(dname->DefaultConstraint->NameTemplate, "DF_DNAME");
    ASSERT_EQ(emp->Attributes.Count(), 4);
    EXPECT_TRUE(emp->GetAttribute(0)->IsNotNull());
    EXPECT_EQ(emp->GetAttribute(0)->DataType->Precision, 9);
    EXPECT_FALSE(emp->GetAttribute(1)->IsNotNull());
    EXPECT_EQ(emp->GetAttribute(3)->DomainID, money->ID) << "a type naming a domain links the column";

    // primary key in row order
    EXPECT_EQ(dept->PrimaryKey->NameTemplate, "PK_DEPT");
    ASSERT_EQ(dept->PrimaryKey->AttributeIDs.Count(), 2);
    // The ids are kept as text in the key, hence the conversion of the column's number.
    EXPECT_EQ(dept->PrimaryKey->AttributeIDs[0], fw::IntToStr(deptno->ID));
    EXPECT_EQ(dept->PrimaryKey->AttributeIDs[1], fw::IntToStr(dname->ID));
    EXPECT_EQ(emp->PrimaryKey->NameTemplate, "");

    // two check rows of one name: two checks; two unique rows of one name: one constraint
    std::vector<fw::TVORConstraint*> checks, uniques;
    // Everything that is no check goes into the second list, so the two sizes below, three and
    // one, account for all table constraints; the type of the single other one is checked
    // separately.
    for (fw::TVORNamedObject* o : emp->Constraints) {
        auto* k = static_cast<fw::TVORConstraint*>(o);
        (k->ConstraintType == fw::ctCheck ? checks : uniques).push_back(k);
    }
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0]->NameTemplate, "CK_EMP");
    EXPECT_EQ(checks[0]->Value, "EMPNO > 0");
    EXPECT_EQ(checks[0]->Comment, "positive");
    EXPECT_EQ(checks[1]->Value, "(1)+(2)") << "brackets that enclose no whole text stay";
    EXPECT_EQ(checks[2]->Value, "(D1 > 0) AND (D0 > 0)");
    EXPECT_EQ(emp->GetAttribute(2)->GetDefaultValue(), "(1)+(2)");
    EXPECT_EQ(checks[0]->Level, fw::clTable);
    ASSERT_EQ(uniques.size(), 1u);
    EXPECT_EQ(uniques[0]->ConstraintType, fw::ctUnique);
    EXPECT_EQ(uniques[0]->Level, fw::clTable);
    ASSERT_EQ(uniques[0]->AttributeIDs.Count(), 2) << "a column the table lacks is skipped";
    // The second entry is SUBNO, the third column of EMP, which shows that the row spelled
    // "uq_emp" was joined.
    EXPECT_EQ(uniques[0]->AttributeIDs[1], fw::IntToStr(emp->GetAttribute(2)->ID));

    // one index of two columns, the second an expression
    ASSERT_EQ(emp->Indexes.Count(), 1);
    fw::TVORIndex* index = emp->GetIndex(0);
    EXPECT_EQ(index->NameTemplate, "IX_EMP");
    EXPECT_EQ(index->IndexType, "BITMAP");
    EXPECT_EQ(index->Clustering, "CLUSTERED");
    EXPECT_EQ(index->IndexSortOption, "") << "with column orders, the reload moves it to the columns";
    EXPECT_EQ(index->Comment, "an index");
    EXPECT_EQ(index->IndexOptions, "PCTFREE 10");
    ASSERT_EQ(index->Columns.Count(), 2);
    auto* first = static_cast<fw::TVORIndexColumn*>(index->Columns[0]);
    auto* second = static_cast<fw::TVORIndexColumn*>(index->Columns[1]);
    // The first index column refers to DEPTNO by id and took "desc" from its row as "DESC".
    EXPECT_EQ(first->AttributeID, emp->GetAttribute(1)->ID);
    EXPECT_EQ(first->SortOption, "DESC");
    EXPECT_TRUE(second->IsExpression);
    EXPECT_EQ(second->Expression, "UPPER(SUBNO)");
    EXPECT_EQ(second->SortOption, "ASC");

    // one trigger, the second row's body joined to the first
    ASSERT_EQ(emp->Triggers.Count(), 1);
    EXPECT_EQ(emp->GetTrigger(0)->GetName(), "TR_EMP");
    // After the clean-up the code names its object by the name macro and ends without terminator.
    EXPECT_EQ(emp->GetTrigger(0)->Code, "CREATE TRIGGER %triggername%\r\nBEGINEND");
    EXPECT_EQ(emp->GetTrigger(0)->Comment, "audit");

    // procedure of two rows, view, rule
    auto* p1 = dynamic_cast<fw::TVORProcedure*>(dd.FindByQualifiedName("S.P1"));
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->Code, "CREATE PROCEDURE %procname%\r\nBEGIN NULL; END") << "rows joined, each cleaned";
    auto* v1 = dynamic_cast<fw::TVORView*>(dd.FindByQualifiedName("S.V1"));
    ASSERT_NE(v1, nullptr) << "%% in a catalogue text stands for %";
    EXPECT_EQ(v1->Code, "CREATE VIEW %viewname% AS SELECT 1");
    auto* r1 = dynamic_cast<fw::TVORRule*>(dd.FindByQualifiedName("S.R1"));
    ASSERT_NE(r1, nullptr);
    EXPECT_EQ(r1->RuleType, "CHECK");
    // Unlike views, procedures and triggers, a rule keeps its own name in the code; no macro takes
    // its place.
    EXPECT_EQ(r1->Code, "CREATE RULE R1 AS @V > 0");

    // one relationship with two pairs; the one to the unread table is skipped
    auto relationships = Relationships();
    ASSERT_EQ(relationships.size(), 1u);
    fw::TVORRelationship* fk = relationships[0];
    EXPECT_EQ(fk->NameTemplate, "FK_EMP_DEPT");
    EXPECT_EQ(fk->FKConstraint->NameTemplate, "FK_EMP_DEPT");
    EXPECT_EQ(fk->ParentID, dept->ID);
    EXPECT_EQ(fk->ChildID, emp->ID);
    // The row said "set_null" for deletes and "cascade" for updates, which the model stores as 3
    // and 2.
    EXPECT_EQ(fk->DeleteRule, 3);
    EXPECT_EQ(fk->UpdateRule, 2);
    ASSERT_EQ(fk->Pairs.Count(), 2);
    auto* pair = static_cast<fw::TVORPair*>(fk->Pairs[1]);
    EXPECT_EQ(pair->KeyID, dname->ID);
    EXPECT_EQ(pair->ForeignKeyID, emp->GetAttribute(2)->ID);

    // The list shows the order of the passes: rule, domains, tables, procedure, view,
    // relationship. Domains have to come before tables so that a column can be linked to its
    // domain, and relationships need both tables with their columns. Objects spread over two rows,
    // P1 and FK_EMP_DEPT, are reported once.
    EXPECT_EQ(reported, (std::vector<std::string>{"R1", "MONEY", "SPAN", "DEPT", "EMP", "P1", "V1", "FK_EMP_DEPT"}));
}

// The setting is changed after Prepare has set the id. The selection still names the tables with
// their schema and still finds them; only the resulting objects have none.
TEST_F(ReverseEngineering, WithoutSchemasTheObjectsLoseTheirSchemaNames) {
    c.DatabaseSettings.EnableSchemas = false;
    ASSERT_TRUE(c.ReverseEngineer(&dd));
    ASSERT_NE(dd.FindEntity("DEPT"), nullptr);
    EXPECT_EQ(dd.FindEntity("DEPT")->SchemaName, "");
    EXPECT_EQ(dd.FindDomain("MONEY")->SchemaName, "");
}

// "false" and "no" leave the views and rules pass on, while "0" turns off each of the other six.
// The tables themselves are still read, so EMP exists with empty lists.
TEST_F(ReverseEngineering, OnlyTheValueZeroSwitchesAPassOff) {
    c.REOptions.SetValue("RevEngViews", "false");
    c.REOptions.SetValue("RevEngRules", "no");
    c.REOptions.SetValue("RevEngProcedures", "0");
    c.REOptions.SetValue("RevEngRelationships", "0");
    c.REOptions.SetValue("RevEngIndexes", "0");
    c.REOptions.SetValue("RevEngTriggers", "0");
    c.REOptions.SetValue("RevEngCheckConstraints", "0");
    c.REOptions.SetValue("RevEngUniqueConstraints", "0");
    ASSERT_TRUE(c.ReverseEngineer(&dd));
    EXPECT_NE(dd.FindByQualifiedName("S.V1"), nullptr);
    EXPECT_NE(dd.FindByQualifiedName("S.R1"), nullptr);
    EXPECT_EQ(dd.FindByQualifiedName("S.P1"), nullptr);
    EXPECT_TRUE(Relationships().empty());
    fw::TVOREntity* emp = dd.FindEntity("S.EMP");
    ASSERT_NE(emp, nullptr);
    EXPECT_EQ(emp->Indexes.Count(), 0);
    EXPECT_EQ(emp->Triggers.Count(), 0);
    EXPECT_EQ(emp->Constraints.Count(), 0);
}

// The two missing preconditions are answered differently: without an id the call throws, with a
// null dictionary it returns false. The bare connection has not gone through Prepare and therefore
// has no id.
TEST_F(ReverseEngineering, NeedsADBIDAndADictionary) {
    RecordingConnection bare;
    try {
        bare.ReverseEngineer(&dd);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Please set DBID first before calling this procedure.");
    }
    EXPECT_FALSE(c.ReverseEngineer(nullptr));
}

// Each pass that fails logs its exact message, keeps it in REErrors and leaves the others running.
TEST_F(ReverseEngineering, AFailingPassIsReportedAndTheOthersRun) {
    struct Case {
        std::string sql, message;
    };
    // Messages are compared to the letter. The one for tables has a blank before the appended
    // error text, the others have none. "SELECT VIEWS" is only the beginning of the views query,
    // so the failure is matched on a part of the statement.
    const std::vector<Case> cases = {
        {"SELECT TABLES", "Error while retrieving tables. boom"},
        {"SELECT COLUMNS OF 'S'.'EMP'", "Error while retrieving columns for table \"EMP\".boom"},
        {"SELECT PK OF DEPT", "Error while retrieving primary key for table \"DEPT\".boom"},
        {"SELECT CHECKS OF EMP", "Error while retrieving check table constraints for table \"EMP\".boom"},
        {"SELECT UNIQUES OF EMP", "Error while retrieving unique table constraints for table \"EMP\".boom"},
        {"SELECT INDEXES OF EMP", "Error while retrieving index(es) for table \"EMP\".boom"},
        {"SELECT TRIGGERS OF EMP", "Error while retrieving trigger(s) for table \"EMP\".boom"},
        {"SELECT FKS", "Error while retrieving relationships.boom"},
        {"SELECT DOMAINS", "Error while retrieving domains.boom"},
        {"SELECT PROCS", "Error while retrieving procedures.boom"},
        {"SELECT VIEWS", "Error while retrieving views.boom"},
        {"SELECT RULES", "Error while retrieving rules.boom"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.sql);
        // Each case gets a dictionary and a connection of its own; with shared ones the error
        // counts would add up and objects of an earlier case could hide a pass that did not run.
        fw::TVORDataDictionary dictionary;
        dictionary.SetDBID("rev");
        RecordingConnection c;
        Prepare(c);
        c.FailOn(k.sql, "boom");
        ASSERT_TRUE(c.ReverseEngineer(&dictionary));
        EXPECT_EQ(c.ErrorCount, 1);
        ASSERT_EQ(c.REErrors.Count(), 1);
        EXPECT_EQ(c.REErrors[0], k.message);
        // The log carries the same message as REErrors, with a prefix in front.
        EXPECT_NE(c.Messages.Text().find("Error : " + k.message), std::string::npos) << c.Messages.Text();
        // The rule, the first pass, still ran unless it failed; the view, a late pass, likewise.
        EXPECT_EQ(dictionary.FindByQualifiedName("S.R1") != nullptr, k.sql != "SELECT RULES");
        EXPECT_EQ(dictionary.FindByQualifiedName("S.V1") != nullptr, k.sql != "SELECT VIEWS");
    }
}

// Foreign-key rows are merged by child table and constraint name only: the same name on another
// child table, an empty name, or a name that another kind of object bears make relationships of
// their own.
TEST_F(ReverseEngineering, ForeignKeyRowsMergeOnlyByChildTableAndName) {
    // Takes the place of the rows registered by Prepare for the same text. Rows one and six share
    // the child EMP and the name apart from its case, so six rows give five relationships.
    c.AddRows("SELECT FKS", FKColumns(),
              {{"S", "DEPT", "DEPTNO", "S", "EMP", "DEPTNO", N(), N(), "FK_X"},
               {"S", "EMP", "EMPNO", "S", "DEPT", "DEPTNO", N(), N(), "FK_X"},
               {"S", "DEPT", "DEPTNO", "S", "EMP", "SUBNO", N(), N(), ""},
               {"S", "DEPT", "DEPTNO", "S", "EMP", "EMPNO", N(), N(), ""},
               {"S", "DEPT", "DEPTNO", "S", "EMP", "SALARY", N(), N(), "MONEY"},
               {"S", "DEPT", "DNAME", "S", "EMP", "SUBNO", N(), N(), "fk_x"}});
    ASSERT_TRUE(c.ReverseEngineer(&dd));
    EXPECT_EQ(c.ErrorCount, 0) << c.Messages.Text();
    fw::TVOREntity* dept = dd.FindEntity("S.DEPT");
    fw::TVOREntity* emp = dd.FindEntity("S.EMP");
    auto relationships = Relationships();
    ASSERT_EQ(relationships.size(), 5u);
    std::vector<int> pairs;
    for (auto* r : relationships)
        pairs.push_back(r->Pairs.Count());
    // The relationships stand in the order of their first rows: FK_X on EMP with two pairs, FK_X
    // on DEPT, the two without a name, and the one called MONEY.
    EXPECT_EQ(pairs, (std::vector<int>{2, 1, 1, 1, 1}));
    EXPECT_EQ(relationships[0]->ChildID, emp->ID);
    EXPECT_EQ(relationships[1]->ChildID, dept->ID);
    EXPECT_EQ(relationships[4]->NameTemplate, "MONEY");
    EXPECT_NE(dd.FindDomain("MONEY"), nullptr) << "the domain of that name is untouched";
}

// A failure while one object is read names the object; the pass goes on with the next row.
TEST_F(ReverseEngineering, AFailingObjectIsReportedAndThePassGoesOn) {
    // The precision "nine" is no number, so reading EMPNO fails after the column has been added to
    // the table.
    c.AddRows("SELECT COLUMNS OF 'S'.'EMP'", Columns(),
              {{"EMPNO", "INTEGER", N(), N(), "nine", "1", N(), N(), N(), N(), N(), N(), N(), N()},
               {"DEPTNO", "INTEGER", N(), N(), N(), "0", N(), N(), N(), N(), N(), N(), N(), N()}});
    ASSERT_TRUE(c.ReverseEngineer(&dd));
    ASSERT_EQ(c.REErrors.Count(), 1);
    EXPECT_EQ(c.ErrorCount, 1);
    // The text after the fixed beginning comes from the failed conversion, so the test only
    // requires that there is some.
    EXPECT_EQ(c.REErrors[0].rfind("Error while retrieving column \"EMP.EMPNO\".", 0), 0u) << c.REErrors[0];
    EXPECT_GT(c.REErrors[0].size(), std::string("Error while retrieving column \"EMP.EMPNO\".").size());
    fw::TVOREntity* emp = dd.FindEntity("S.EMP");
    ASSERT_NE(emp, nullptr);
    ASSERT_EQ(emp->Attributes.Count(), 2) << "the column that failed halfway stays";
    EXPECT_EQ(emp->GetAttribute(1)->GetName(), "DEPTNO");
}

// REErrors holds the errors of the last run only; the log keeps counting.
TEST_F(ReverseEngineering, EachRunStartsWithoutErrors) {
    c.FailOn("SELECT RULES", "boom");
    ASSERT_TRUE(c.ReverseEngineer(&dd));
    EXPECT_EQ(c.REErrors.Count(), 1);
    fw::TVORDataDictionary second;
    second.SetDBID("rev");
    ASSERT_TRUE(c.ReverseEngineer(&second));
    EXPECT_EQ(c.REErrors.Count(), 1);
    EXPECT_EQ(c.ErrorCount, 2);
}

} // namespace
} // namespace fwtest
