// The DDL template filler: statements of every kind of object against a small test definition, the
// values that must never be read as templates, unsupported statements, and the templates of the
// shipped definitions that a generation run and the preview use.
#include "core/model/zDDLUtils.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zRelationship.h"
#include "core/model/zSequence.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "support/fakeSchemaRoot.h"
#include "support/testDataTypes.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace fw;
using fwtest::FakeDictionary;

namespace {

// A dictionary whose definition is read from a definitions folder.
void LoadDefinition(FakeDictionary& dict, const std::string& folder, const std::string& id) {
    // The folder is shared by the whole process, so it is set just for this load and reset
    // afterwards; otherwise a later load would read from this test's folder. DBID has to be in
    // place before LoadDefinition, since it selects the definition.
    SetDefinitionsFolder(folder);
    dict.Settings.DBID = id;
    dict.Settings.LoadDefinition();
    SetDefinitionsFolder(std::string());
}

// Appends a column of the named list type. A length of "0" means that SetLength is not called at
// all, so types such as INTEGER keep the length they start with.
TVORAttribute* AddColumn(TVOREntity* table, const std::string& name, const std::string& type,
                         const std::string& length = "0") {
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), false));
    column->Name = name;
    column->DataType->SetListName(type);
    if (length != "0") column->DataType->SetLength(length);
    return column;
}

// Gives each test a new dictionary and filler. The filler points at the dictionary's own settings,
// so changing a template through filler.Settings or through dict.Settings has the same effect.
class DDLFill : public ::testing::Test {
protected:
    void SetUp() override {
        LoadDefinition(dict, fwtest::Fixture("definitions/"), "ddlfill");
        fwtest::UseTestDataTypes(dict);
        filler.Settings = &dict.Settings;
    }

    // CUSTOMERS (ID INTEGER primary key, NAME VARCHAR(40)).
    TVOREntity* Customers() {
        // Tests count on this layout: table ID 1 is what relationships and old-schema lookups
        // refer to, Attributes[0] is ID and Attributes[1] is NAME.
        TVOREntity* table = dict.AddTable("CUSTOMERS", 1);
        TVORAttribute* id = AddColumn(table, "ID", "INTEGER");
        id->SetNotNull(true);
        table->AddToPrimaryKey(id);
        table->PrimaryKey->NameTemplate = "PK_CUSTOMERS";
        AddColumn(table, "NAME", "VARCHAR", "40");
        return table;
    }

    // Takes the fill method as a member pointer and returns just the text. The bool result is
    // dropped, so a refused template shows up as an empty string.
    std::string Fill(bool (TVORTemplateFiller::*fill)(TVOREntity*, const std::string&, std::string&),
                     TVOREntity* table, const std::string& templ) {
        std::string sql;
        (filler.*fill)(table, templ, sql);
        return sql;
    }

    FakeDictionary dict;
    TVORTemplateFiller filler;
};

} // namespace

// --- free functions and the escapes -------------------------------------------------------------

TEST(DDLUtils, MaskingAndRuleTexts) {
    // Braces mark optional sections in templates. Masking swaps them for "<#" and "#>", so a value
    // can pass through the filler without its braces being taken for a section.
    EXPECT_EQ(MaskBraces("a{b}c"), "a<#b#>c");
    // A CRLF pair becomes one space, not two, and the pair at the end leaves a trailing space
    // because this function does not trim.
    EXPECT_EQ(MaskBracesAndLineBreaks("{x}\r\ny\r\n"), "<#x#> y ");
    // The index is the rule code: 1 restrict, 2 cascade, 3 set null, 4 set default. Codes 0 and 5,
    // just outside that range, must give no text.
    const char* deletes[] = {
        "", "ON DELETE RESTRICT", "ON DELETE CASCADE", "ON DELETE SET NULL", "ON DELETE SET DEFAULT", ""};
    for (int code = 0; code <= 5; ++code) {
        EXPECT_EQ(DeleteRuleText(code), deletes[code]);
        // "ON DELETE" is nine characters long, so substr(9) keeps the action with its leading
        // blank: code 2 gives "ON UPDATE" plus " CASCADE".
        EXPECT_EQ(UpdateRuleText(code), code >= 1 && code <= 4
                                            ? "ON UPDATE" + std::string(deletes[code]).substr(9)
                                            : std::string());
    }
    // The last step of a fill turns "#13#10" into real line breaks and the brace masks back into
    // braces. Values that contain either sequence themselves must therefore be protected before
    // this step.
    EXPECT_EQ(TVORTemplateFiller::FinishTemplate("A#13#10b#13#10c<#d#>"), "A\r\nb\r\nc{d}");
}

TEST(DDLUtils, PrepareTemplateAndUnsupportedStatements) {
    TVORTemplateFiller filler;
    // Starts with text in it to prove that a refused fill empties the output instead of leaving
    // the previous statement there.
    std::string sql = "left over";
    // An asterisk marks a statement as unsupported only in first place; anywhere else, as in "DROP
    // *X", it is ordinary text.
    EXPECT_EQ(filler.PrepareTemplate("*DROP X"), "");
    EXPECT_EQ(filler.PrepareTemplate("DROP *X"), "DROP *X");
    EXPECT_FALSE(filler.FillScript("*COMMIT", sql));
    EXPECT_EQ(sql, "");
    EXPECT_FALSE(filler.FillScript("", sql));
    EXPECT_FALSE(filler.FillScript("  #13#10 ", sql)); // a blank statement is no statement
    EXPECT_EQ(sql, "");

    // With skipping switched off the leading asterisk is removed and the rest is filled like any
    // other template.
    filler.SkipUnsupported = false;
    EXPECT_EQ(filler.PrepareTemplate("*DROP X"), "DROP X");
    EXPECT_TRUE(filler.FillScript("*COMMIT%terminator%", sql));
    EXPECT_EQ(sql, "COMMIT;"); // no definition: the default terminator
}

// --- tables -------------------------------------------------------------------------------------

TEST_F(DDLFill, CreateTableWithColumnsKeyCheckAndOptions) {
    TVOREntity* table = Customers();
    TVORAttribute* name = static_cast<TVORAttribute*>(table->Attributes[1]);
    // The default is given without quotes; the filler adds them for this character column, so it
    // appears as 'n/a'.
    name->SetDefaultValue("n/a");
    name->SetNotNull(true);
    // VALUE stands for the column in a column check, so the statement has NAME <> '' where this
    // text has VALUE <> ''.
    name->CheckConstraint->Value = "VALUE <> ''";
    // Table options may hold table name macros: this one becomes TS_CUSTOMERS, the bare name
    // without quotes or schema.
    table->TableOptions = "TS_%tablename_nonfixed%";

    std::string sql;
    ASSERT_TRUE(filler.FillTable(table, dict.Settings.SQLCreateTable, sql));
    EXPECT_EQ(sql, "CREATE TABLE \"CUSTOMERS\" (\r\n"
                   "  \"ID\" INTEGER NOT NULL,\r\n"
                   "  \"NAME\" VARCHAR(40) DEFAULT 'n/a' NOT NULL CHECK (NAME <> ''),\r\n"
                   "  CONSTRAINT \"PK_CUSTOMERS\" PRIMARY KEY (\"ID\")\r\n"
                   ") TABLESPACE TS_CUSTOMERS;");
    // The key and the check were written inline; the column's default and not-null as well.
    EXPECT_EQ(table->PrimaryKey->RestructureState, 2);
    // State 2 means that the constraint has already been written, so later steps can tell that it
    // needs no statement of its own.
    EXPECT_EQ(name->CheckConstraint->RestructureState, 2);
    EXPECT_EQ(name->DefaultConstraint->RestructureState, 2);
    EXPECT_EQ(name->NotNullConstraint->RestructureState, 2);

    // Written once: a second fill has no key and no check any more.
    ASSERT_TRUE(filler.FillTable(table, dict.Settings.SQLCreateTable, sql));
    // Default and not-null are in state 2 as well, yet they appear again because they belong to
    // the column text. Only the key and the check are held back by their state.
    EXPECT_EQ(sql, "CREATE TABLE \"CUSTOMERS\" (\r\n"
                   "  \"ID\" INTEGER NOT NULL,\r\n"
                   "  \"NAME\" VARCHAR(40) DEFAULT 'n/a' NOT NULL\r\n"
                   ") TABLESPACE TS_CUSTOMERS;");
}

TEST_F(DDLFill, OptionalSectionOfTheTableOptions) {
    TVOREntity* table = dict.AddTable("T", 1);
    AddColumn(table, "A", "INTEGER");
    const std::string templ = "CREATE TABLE %tablename% (%tablecolumns%){ TABLESPACE %tableoptions%}";
    // %tablecolumns% fills this template once for each column, so a short one keeps the expected
    // text down to name and type.
    filler.Settings->SQLCreateColumn = "%columnname% %datatype%";
    // The options are empty, so the whole braced section goes, including its literal word
    // TABLESPACE and the blank before it.
    EXPECT_EQ(Fill(&TVORTemplateFiller::FillTable, table, templ), "CREATE TABLE \"T\" (\"A\" INTEGER)");
    // Braces in the value must come out unchanged: they arrive through a macro and do not open a
    // section of their own.
    table->TableOptions = "USERS {PCTFREE 10}";
    EXPECT_EQ(Fill(&TVORTemplateFiller::FillTable, table, templ),
              "CREATE TABLE \"T\" (\"A\" INTEGER) TABLESPACE USERS {PCTFREE 10}");
}

TEST_F(DDLFill, SchemaMacrosInAnyCase) {
    TVOREntity* table = dict.AddTable("T", 1);
    // The table has no schema name here, and the drop statement then shows dbo in the schema's
    // place.
    EXPECT_EQ(Fill(&TVORTemplateFiller::FillTable, table, dict.Settings.SQLDropTable),
              "DROP TABLE [dbo].\"T\";");
    table->SchemaName = "SALES";
    EXPECT_EQ(Fill(&TVORTemplateFiller::FillTable, table, dict.Settings.SQLDropTable),
              "DROP TABLE [SALES].\"T\";");
    // The five forms differ in quotes and schema: the qualified ones carry SALES, the simple ones
    // do not, and %tablename% equals the quoted qualified form under this definition.
    EXPECT_EQ(Fill(&TVORTemplateFiller::FillTable, table,
                   "%tablename%|%nonquotedqualifiedtablename%|"
                   "%quotedsimpletablename%|%tablename_nonfixed%|%tableschema%"),
              "\"SALES\".\"T\"|SALES.T|\"T\"|T|SALES");
}

TEST_F(DDLFill, OldNamesStayWithoutOldObjects) {
    TVOREntity* table = dict.AddTable("NEWNAME", 1);
    // Without an old schema the old-name macro is not replaced at all and stays in the statement
    // as it was written.
    EXPECT_EQ(Fill(&TVORTemplateFiller::FillTable, table, dict.Settings.SQLRenameTable),
              "ALTER TABLE %oldquotedqualifiedtablename% RENAME TO \"NEWNAME\";");

    FakeDictionary old;
    old.AddTable("OLDNAME", 1);
    // The old table is found by its ID, 1 in both dictionaries; the names differ, so they could
    // not connect the two.
    filler.OldObjects = &old;
    EXPECT_EQ(Fill(&TVORTemplateFiller::FillTable, table, dict.Settings.SQLRenameTable),
              "ALTER TABLE \"OLDNAME\" RENAME TO \"NEWNAME\";");
    // An old schema that lacks the table is a different case from having no old schema: the macro
    // is replaced by nothing, which leaves two blanks before RENAME.
    FakeDictionary none;
    filler.OldObjects = &none;
    EXPECT_EQ(Fill(&TVORTemplateFiller::FillTable, table, dict.Settings.SQLRenameTable),
              "ALTER TABLE  RENAME TO \"NEWNAME\";");
}

TEST_F(DDLFill, TableCommentGoesInOnceQuotedOnOneLine) {
    TVOREntity* table = dict.AddTable("T", 1);
    // One value covers the rules for comments: outer blanks are trimmed, the quote is doubled and
    // the real line break becomes a single blank. The braces and the literal text "#13#10" must
    // survive as typed.
    table->Comment = "  Tom's {list}\r\nof #13#10 things  ";
    EXPECT_EQ(Fill(&TVORTemplateFiller::FillTable, table, dict.Settings.SQLAddTableComment),
              "COMMENT ON TABLE \"T\" IS 'Tom''s {list} of #13#10 things';");
    // State 2 records that the comment has gone into a statement, so it need not be written a
    // second time.
    EXPECT_EQ(table->CommentState, 2);
    table->CommentState = 0;
    Fill(&TVORTemplateFiller::FillTable, table, dict.Settings.SQLDropTable);
    EXPECT_EQ(table->CommentState, 0); // a template without the comment macro leaves it
}

TEST_F(DDLFill, TableColumnsWithLineBreakEntries) {
    TVOREntity* table = dict.AddTable("T", 1);
    TVORAttribute* a = AddColumn(table, "A", "INTEGER");
    TVORAttribute* b = AddColumn(table, "B", "VARCHAR", "5");
    filler.Settings->SQLCreateColumn = "%columnname% %datatype%";
    TVORNamedObjectsList list;
    list.Add(a);
    // A null entry in the list stands for a line break. The comma still goes directly after the
    // column before it, so the result is a comma, the break and then column B.
    list.Add(nullptr);
    list.Add(b);
    EXPECT_EQ(filler.FillTableColumns(list), "\"A\" INTEGER,\r\n\"B\" VARCHAR(5)");
    // A break at the end gets no comma, because no column follows it.
    list.Add(nullptr);
    EXPECT_EQ(filler.FillTableColumns(list), "\"A\" INTEGER,\r\n\"B\" VARCHAR(5)\r\n");
}

TEST_F(DDLFill, TableConstraintsInlineOnlyWhenSelected) {
    TVOREntity* table = Customers();
    TVOREntity* parent = dict.AddTable("REGIONS", 2);
    TVORAttribute* regionID = AddColumn(parent, "RID", "INTEGER");
    TVORAttribute* region = AddColumn(table, "REGION", "INTEGER");
    // The first two arguments are the parent and child table IDs: REGIONS has 2 and CUSTOMERS has
    // 1, so the key belongs to CUSTOMERS and references REGIONS.
    TVORRelationship* rel = dict.AddRelationship(2, 1, 3);
    rel->AddPair(regionID->ID, region->ID);
    // Code 3 is the SET NULL action, as in the table of rule texts above.
    rel->DeleteRule = 3;
    rel->FKConstraint->Selected = true;
    TVORConstraint* unique = table->AddConstraint(ctUnique, clTable);
    unique->NameTemplate = "UQ_NAME";
    unique->GetAttributeIDs().AddAttribute(static_cast<TVORAttribute*>(table->Attributes[1]));
    TVORConstraint* check = table->AddConstraint(ctCheck, clTable);
    // With an empty name template the constraint is written without the CONSTRAINT keyword and
    // name, as a plain CHECK.
    check->NameTemplate = "";
    check->Value = "REGION > 0";

    // Unique and check exist already but are not selected, so the selected foreign key is the only
    // one written.
    EXPECT_EQ(filler.FillTableConstraints(table), "FOREIGN KEY (\"REGION\") REFERENCES \"REGIONS\" (\"RID\") "
                                                  "ON DELETE SET NULL");
    unique->Selected = check->Selected = true;
    // The first fill marked the foreign key as written. Resetting its state makes it available
    // again, so that this pass can show all three together.
    rel->FKConstraint->RestructureState = 0;
    // The table's own constraints come first and foreign keys last, joined by commas without
    // blanks. The primary key is still missing because it was never selected.
    EXPECT_EQ(filler.FillTableConstraints(table),
              "CONSTRAINT \"UQ_NAME\" UNIQUE (\"NAME\"),CHECK (REGION > 0),"
              "FOREIGN KEY (\"REGION\") REFERENCES \"REGIONS\" (\"RID\") ON DELETE SET NULL");
    // Everything is written now: no definition and no stray commas.
    EXPECT_EQ(filler.FillTableConstraints(table), "");
    // The empty result above follows from this state: all selected constraints were marked as
    // written by the fill before it.
    EXPECT_EQ(unique->RestructureState, 2);
}

// --- values are never templates -----------------------------------------------------------------

TEST_F(DDLFill, ValuesReachTheStatementAsWritten) {
    // Each text would change if it were read as template text after it went in.
    const char* values[] = {"{x}",         "a}b{c",          "#13#10", "<#y#>",        "%terminator%",
                            "%tablename%", "%TABLEOPTIONS%", "&^",     "{ %notnull%}", "%checkconstraint%"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        // A new dictionary for each value keeps objects and written states of the previous round
        // out of this one.
        FakeDictionary d;
        LoadDefinition(d, fwtest::Fixture("definitions/"), "ddlfill");
        fwtest::UseTestDataTypes(d);
        filler.Settings = &d.Settings;
        TVOREntity* table = d.AddTable("T", 1);
        TVORAttribute* a = AddColumn(table, "A", "VARCHAR", "9");
        a->SetDefaultValue(std::string("[") + value + "]"); // brackets: the default goes in unquoted
        a->CheckConstraint->Value = std::string("A <> '") + value + "'";
        // The options go in raw while the default and the check above carry the value inside other
        // text, so a leak shows in three places of one statement.
        table->TableOptions = value;

        std::string sql;
        ASSERT_TRUE(filler.FillTable(table, d.Settings.SQLCreateTable, sql));
        // The table options are a template of the table name macros, and of nothing else.
        const std::string options = std::string(value) == "%tablename%" ? "\"T\"" : value;
        // For "{x}" the line reads DEFAULT {x} CHECK (A <> '{x}') and ends in TABLESPACE {x}; the
        // value must be equally untouched at each of its places.
        EXPECT_EQ(sql, std::string("CREATE TABLE \"T\" (\r\n  \"A\" VARCHAR(9) DEFAULT ") + value +
                           " CHECK (A <> '" + value + "')\r\n) TABLESPACE " + options + ";");

        // The same in a constraint statement, a type, a comment and code.
        TVORConstraint* check = table->AddConstraint(ctCheck, clTable);
        // This check is created without a name of its own, so the expected statement goes from ADD
        // straight to CHECK.
        check->Value = value;
        ASSERT_TRUE(filler.FillConstraint(check, d.Settings.SQLAddCheckConstraint, sql));
        EXPECT_EQ(sql, std::string("ALTER TABLE \"T\" ADD CHECK (") + value + ");");
        a->Comment = value;
        ASSERT_TRUE(filler.FillColumn(a, d.Settings.SQLAddColumnComment, sql));
        EXPECT_EQ(sql, std::string("COMMENT ON COLUMN \"T\".\"A\" IS '") + value + "';");
        auto* view = new TVORView(&d);
        view->Name = "V";
        view->Code = value;
        d.Add(view);
        ASSERT_TRUE(filler.FillView(view, d.Settings.SQLCreateView, sql));
        EXPECT_EQ(sql, std::string("CREATE VIEW \"V\" AS ") + value + ";");
        TVORAttribute* e = AddColumn(table, "E", "ENUM");
        e->DataType->SetItems(value);
        // The column is not unsigned, so the optional section disappears and the result must be
        // the items alone.
        EXPECT_EQ(filler.FillDataType(e->DataType, "%items%{ %unsigned%}"), value);
        // The dictionary d ends with this round, so the filler must point back to the fixture's
        // settings before its own go out of scope.
        filler.Settings = &dict.Settings;
    }
}

// The default code of a view, procedure, rule or trigger names its object by macro: those name
// macros are filled inside the code, and nothing else of the code is read as template.
TEST_F(DDLFill, CodeGetsItsObjectsNameAndKeepsTheRest) {
    // Each piece would change if the code were read as a template: a section, a line break code, a
    // table name and a terminator. The test appends it to each kind of code and expects it back
    // unchanged.
    const std::string rest = " {x} #13#10 %tablename% %terminator%";
    TVOREntity* table = Customers();
    // Triggers have no schema set here; the qualified trigger name further down takes SALES from
    // this table.
    table->SchemaName = "SALES";
    std::string sql;

    auto* view = new TVORView(&dict);
    view->Name = "V";
    view->Code = "CREATE VIEW %viewname% AS SELECT 1" + rest;
    dict.Add(view);
    ASSERT_TRUE(filler.FillView(view, dict.Settings.SQLCreateView, sql));
    // The view template writes its own CREATE VIEW "V" AS before the code, so the text appears
    // twice. The test is about macro replacement, not about a statement that would run.
    EXPECT_EQ(sql, "CREATE VIEW \"V\" AS CREATE VIEW \"V\" AS SELECT 1" + rest + ";");
    // The section of the template around the name is the template's own, wherever the code holds it.
    view->Code = "%viewname%{y}";
    // Two kinds of braces meet here: {y} comes from the code and stays, while the section around
    // the comment belongs to the template, so its braces go and its content remains because the
    // name is not empty.
    ASSERT_TRUE(filler.FillView(view, "%viewcode%{ /* %viewname% */}", sql));
    EXPECT_EQ(sql, "\"V\"{y} /* \"V\" */");

    auto* proc = new TVORProcedure(&dict);
    proc->Name = "P";
    // Two name forms are used on purpose: %procname% gives the quoted "P" and the simple unquoted
    // form gives P, both inside the code.
    proc->Code = "CREATE PROCEDURE %procname% (x INT) AS BEGIN %nonquotedsimpleprocname% END" + rest;
    dict.Add(proc);
    ASSERT_TRUE(filler.FillProcedure(proc, dict.Settings.SQLCreateProcedure, sql));
    EXPECT_EQ(sql, "CREATE PROCEDURE \"P\" (x INT) AS BEGIN P END" + rest + ";");

    auto* rule = new TVORRule(&dict);
    rule->Name = "R";
    rule->RuleType = "INSERT";
    rule->Code = "DO ALSO NOTIFY %quotedsimplerulename%" + rest;
    dict.Add(rule);
    ASSERT_TRUE(filler.FillRule(rule, dict.Settings.SQLCreateRule, sql));
    EXPECT_EQ(sql, "CREATE RULE \"R\" FOR INSERT AS DO ALSO NOTIFY \"R\"" + rest + ";");

    auto* trigger = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), false));
    trigger->Name = "TRG";
    trigger->Code = "CREATE TRIGGER %triggername% BEFORE INSERT" + rest;
    // The trigger fill knows %tablename% as well, yet the one inside the code must stay as text;
    // only the trigger's own name is replaced there.
    ASSERT_TRUE(filler.FillTrigger(trigger, dict.Settings.SQLCreateTrigger, sql));
    EXPECT_EQ(sql, "CREATE TRIGGER \"SALES\".\"TRG\" BEFORE INSERT" + rest + ";");
}

// --- columns ------------------------------------------------------------------------------------

TEST_F(DDLFill, AddColumnAfterItsPredecessor) {
    TVOREntity* table = Customers();
    std::string sql;
    // The predecessor is the column before it in the table: NAME is second and gets AFTER "ID".
    ASSERT_TRUE(filler.FillColumn(static_cast<TVORAttribute*>(table->Attributes[1]),
                                  dict.Settings.SQLAddColumn, sql));
    EXPECT_EQ(sql, "ALTER TABLE \"CUSTOMERS\" ADD \"NAME\" VARCHAR(40) AFTER \"ID\";");
    // The first column has no predecessor, so the same macro gives FIRST instead of an empty
    // AFTER.
    ASSERT_TRUE(filler.FillColumn(static_cast<TVORAttribute*>(table->Attributes[0]),
                                  dict.Settings.SQLAddColumn, sql));
    EXPECT_EQ(sql, "ALTER TABLE \"CUSTOMERS\" ADD \"ID\" INTEGER FIRST;");
}

TEST_F(DDLFill, ColumnAndDataTypeMacros) {
    TVOREntity* table = Customers();
    auto* id = static_cast<TVORAttribute*>(table->Attributes[0]);
    id->DataType->SetUnsigned(true);
    id->DataType->SetAutoNumber(true);
    id->Collate = "BINARY";
    std::string sql;
    // Column positions count from zero, so ID reports 0. %zerofill% is empty because that flag was
    // not set, which shows as two bars side by side.
    ASSERT_TRUE(filler.FillColumn(id,
                                  "%position%|%physicaldatatype%|%unsigned%|%zerofill%|%auto_increment%|"
                                  "%autoincrement%|%collate%|%sqliteautoincpk%|%columnname_nonfixed%",
                                  sql));
    EXPECT_EQ(sql, "0|INTEGER|UNSIGNED||AUTO_INCREMENT|AUTOINCREMENT|BINARY|PRIMARY KEY AUTOINCREMENT|ID");
    // ID is an auto-numbered key column, so its text already contained PRIMARY KEY AUTOINCREMENT.
    // The key must then count as written, or a table statement would declare it twice.
    EXPECT_EQ(table->PrimaryKey->RestructureState, 2);
    // NAME is neither auto-numbered nor part of the key, so both sections vanish together with
    // their leading blanks and "1 40" remains.
    ASSERT_TRUE(filler.FillColumn(static_cast<TVORAttribute*>(table->Attributes[1]),
                                  "%position% %length%{ %db2autoinc%}{ %sqliteautoincpk%}", sql));
    EXPECT_EQ(sql, "1 40");
}

// --- constraints --------------------------------------------------------------------------------

TEST_F(DDLFill, ForeignKeyStatementAndGetDDL) {
    TVOREntity* child = Customers();
    TVOREntity* parent = dict.AddTable("REGIONS", 2);
    parent->SchemaName = "GEO";
    TVORAttribute* rid = AddColumn(parent, "RID", "INTEGER");
    TVORAttribute* region = AddColumn(child, "REGION", "INTEGER");
    TVORRelationship* rel = dict.AddRelationship(2, 1, 3);
    rel->AddPair(rid->ID, region->ID);
    rel->FKConstraint->NameTemplate = "FK_REGION";
    // Code 2 writes ON DELETE CASCADE; code 0 for the update rule writes nothing, so the statement
    // ends after the delete rule.
    rel->DeleteRule = 2;
    rel->UpdateRule = 0;
    child->GetForeignKeyConstraints(); // binds the key's columns

    const std::string expected =
        "ALTER TABLE \"CUSTOMERS\" ADD CONSTRAINT \"FK_REGION\" FOREIGN KEY (\"REGION\") "
        "REFERENCES \"GEO\".\"REGIONS\" (\"RID\") ON DELETE CASCADE;";
    std::string sql;
    ASSERT_TRUE(filler.FillConstraint(rel->FKConstraint, dict.Settings.SQLAddFKConstraint, sql));
    EXPECT_EQ(sql, expected);
    // GetDDL must agree with the explicit fill, which shows that the constraint picks the foreign
    // key template by its own type.
    EXPECT_EQ(rel->FKConstraint->GetDDL(), expected);

    // Once only.
    ASSERT_TRUE(filler.FillConstraintOnce(rel->FKConstraint, dict.Settings.SQLAddFKConstraint, sql));
    EXPECT_EQ(sql, expected);
    // The second call is refused because of the state set by the first, and it clears the output
    // too.
    EXPECT_FALSE(filler.FillConstraintOnce(rel->FKConstraint, dict.Settings.SQLAddFKConstraint, sql));
    EXPECT_EQ(sql, "");

    // A DBMS without names for foreign keys drops the optional name part.
    dict.Settings.EnableFKConstraintNames = false;
    // The key is marked as written by now, but GetDDL ignores that state and still returns the
    // statement; only the name part is gone.
    EXPECT_EQ(rel->FKConstraint->GetDDL(), "ALTER TABLE \"CUSTOMERS\" ADD FOREIGN KEY (\"REGION\") "
                                           "REFERENCES \"GEO\".\"REGIONS\" (\"RID\") ON DELETE CASCADE;");
    ASSERT_TRUE(
        filler.FillConstraint(rel->FKConstraint, "%parenttablename%|%childtablename%|%updaterule%", sql));
    // Nothing follows the last bar because update rule 0 has no text.
    EXPECT_EQ(sql, "\"GEO\".\"REGIONS\"|\"CUSTOMERS\"|");
}

TEST_F(DDLFill, ConstraintGetDDLOfEachType) {
    TVOREntity* table = Customers();
    auto* name = static_cast<TVORAttribute*>(table->Attributes[1]);
    table->PrimaryKey->Selected = true;
    EXPECT_EQ(table->PrimaryKey->GetDDL(),
              "ALTER TABLE \"CUSTOMERS\" ADD CONSTRAINT \"PK_CUSTOMERS\" PRIMARY KEY (\"ID\");");
    name->SetDefaultValue("x");
    table->GetConstraints(); // binds the column constraints
    // The default is quoted here just as it is in a column definition.
    EXPECT_EQ(name->DefaultConstraint->GetDDL(), "ALTER TABLE \"CUSTOMERS\" ALTER \"NAME\" SET DEFAULT 'x';");
    name->SetNotNull(true);
    EXPECT_EQ(name->NotNullConstraint->GetDDL(), ""); // the definition has no such statement
    // Built directly on the table and given no constraint type, so GetDDL has no template to
    // choose and returns an empty text.
    TVORConstraint unknown(table);
    EXPECT_EQ(unknown.GetDDL(), "");
}

TEST_F(DDLFill, CheckConstraintKeepsItsBraces) {
    TVOREntity* table = Customers();
    TVORConstraint* check = table->AddConstraint(ctCheck, clTable);
    check->NameTemplate = "CK_BRACES";
    // The value holds a matched pair around a percent sign and a single closing brace. Read as
    // template text, either would cut or swallow part of the statement.
    check->Value = "NAME LIKE '{%}' OR NAME = '}'";
    EXPECT_EQ(
        check->GetDDL(),
        "ALTER TABLE \"CUSTOMERS\" ADD CONSTRAINT \"CK_BRACES\" CHECK (NAME LIKE '{%}' OR NAME = '}');");
}

// --- indexes ------------------------------------------------------------------------------------

TEST_F(DDLFill, IndexWithColumnsSchemaAndOptions) {
    TVOREntity* table = Customers();
    table->SchemaName = "SALES";
    auto* index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), false));
    index->NameTemplate = "IX_NAME";
    index->Name = "IX_NAME";
    index->IndexType = "UNIQUE";
    index->IndexOptions = "{COMPRESS}";
    // The second argument is the expression text, empty for a column that names an attribute.
    // AddColumn returns the new index column, so the sort order can be set at once.
    index->AddColumn(static_cast<TVORAttribute*>(table->Attributes[1]), "")->SortOption = "DESC";
    // Without a sort option the column is listed by name alone, with no order word after it.
    index->AddColumn(static_cast<TVORAttribute*>(table->Attributes[0]), "");
    std::string sql;
    // The index has no schema of its own in this test; the qualified name uses the one of its
    // table.
    ASSERT_TRUE(filler.FillIndexAndMarkAdded(index, dict.Settings.SQLCreateIndex, sql));
    EXPECT_EQ(sql,
              "CREATE UNIQUE INDEX \"SALES\".\"IX_NAME\" ON \"SALES\".\"CUSTOMERS\" (\"NAME\" DESC,\"ID\") "
              "{COMPRESS};");
    // Marking follows a successful fill, so that an index already created is not created again.
    EXPECT_EQ(index->RestructureState, 2);

    index->RestructureState = 0;
    table->SchemaName.clear();
    index->IndexType.clear();
    index->IndexOptions.clear();
    // A refused template leaves the state at 0. Had it been marked, the index would count as
    // created although no statement was made.
    EXPECT_FALSE(filler.FillIndexAndMarkAdded(index, "*CREATE INDEX", sql));
    EXPECT_EQ(index->RestructureState, 0);
    // Type, options and schema are empty now, and their optional parts go together with their
    // blanks: CREATE INDEX keeps a single one.
    ASSERT_TRUE(filler.FillIndex(index, dict.Settings.SQLCreateIndex, sql));
    EXPECT_EQ(sql, "CREATE INDEX \"IX_NAME\" ON \"CUSTOMERS\" (\"NAME\" DESC,\"ID\");");
}

// --- domains, sequences, triggers ---------------------------------------------------------------

TEST_F(DDLFill, DomainAsDomainAndAsType) {
    TVORDomain* domain = dict.AddDomain("MONEY", 7);
    domain->DataType->SetListName("DECIMAL");
    domain->DataType->SetLength("12");
    domain->DataType->SetPrecision(2);
    domain->SetDefaultValue("0");
    // Lower case "value" is kept in a domain's check, unlike a column check, where the word is
    // replaced by the column name.
    domain->SetCheckConstraint("value >= 0");
    std::string sql;
    ASSERT_TRUE(filler.FillDomain(domain, dict.Settings.SQLCreateDomain, sql));
    EXPECT_EQ(sql, "CREATE DOMAIN \"MONEY\" AS DECIMAL(12,2) DEFAULT 0 CHECK (value >= 0);");
    // The type form needs several statements: the type, a rule bound to it and a default, named
    // MONEY_RULE and MONEY_DFT after the domain. In the rule the check's "value" becomes the
    // parameter "@value".
    ASSERT_TRUE(filler.FillDomain(domain, dict.Settings.SQLCreateType, sql));
    EXPECT_EQ(sql, "EXEC sp_addtype MONEY, 'DECIMAL(12,2)','NULL'\r\n"
                   "CREATE RULE MONEY_RULE AS @value >= 0\r\n"
                   "EXEC sp_bindrule 'MONEY_RULE', 'MONEY'\r\n"
                   "CREATE DEFAULT MONEY_DFT AS 0");
    // Clearing the check and the default must remove the rule, its binding and the default
    // statement, so only sp_addtype is left.
    domain->SetCheckConstraint("");
    domain->SetDefaultValue("");
    domain->DataType->SetListName("INTEGER");
    ASSERT_TRUE(filler.FillDomain(domain, dict.Settings.SQLCreateType, sql));
    // INTEGER goes in without quotes, whereas DECIMAL(12,2) above needed them because of its
    // parentheses.
    EXPECT_EQ(sql, "EXEC sp_addtype MONEY, INTEGER,'NULL'");
}

TEST_F(DDLFill, SequenceWithOracleLimitsAndCache) {
    TVORSequence* seq = dict.AddSequence("SEQ_ID", 5);
    seq->Seed = 100;
    seq->Increment = 10;
    // Blanks and lower case are intended: the word is recognised as the keyword NOMAXVALUE and
    // written alone, not as MAXVALUE followed by a value.
    seq->Max = " nomaxvalue ";
    seq->Min = "1";
    seq->CacheCode = "CACHE";
    seq->Cache = "20";
    std::string sql;
    ASSERT_TRUE(filler.FillSequence(seq, dict.Settings.SQLCreateSequence, sql));
    EXPECT_EQ(sql,
              "CREATE SEQUENCE \"SEQ_ID\" INCREMENT BY 10 START WITH 100 MINVALUE 1 NOMAXVALUE CACHE 20;");
    // An empty minimum gives NOMINVALUE, so no limit has to be stated explicitly.
    seq->Min.clear();
    seq->Max = "999";
    // The cache size is still 20, but with this code it must not be written; the code itself keeps
    // its lower case.
    seq->CacheCode = "nocache";
    ASSERT_TRUE(filler.FillSequence(seq, dict.Settings.SQLCreateSequence, sql));
    EXPECT_EQ(sql,
              "CREATE SEQUENCE \"SEQ_ID\" INCREMENT BY 10 START WITH 100 NOMINVALUE MAXVALUE 999 nocache;");
}

TEST_F(DDLFill, AutonumberTriggerFillsItsColumnAndSequence) {
    TVOREntity* table = Customers();
    TVORSequence* seq = dict.AddSequence("SEQ_CUST", 5);
    auto* id = static_cast<TVORAttribute*>(table->Attributes[0]);
    id->SetSequenceID(seq->ID); // numbered by the sequence and a trigger
    // Assigning the sequence also created the trigger. This has to stop the test on failure, since
    // the next line reads the first entry of the list.
    ASSERT_EQ(table->Triggers.Count(), 1);
    auto* trigger = static_cast<TVORTrigger*>(table->Triggers[0]);
    trigger->Name = "TRG_CUST";
    std::string sql;
    // The generated trigger has no code set by the test: table, column and sequence names all come
    // from the objects it is tied to.
    ASSERT_TRUE(filler.FillTrigger(trigger, dict.Settings.SQLCreateTrigger, sql));
    EXPECT_EQ(sql, "CREATE TRIGGER \"TRG_CUST\" BEFORE INSERT ON \"CUSTOMERS\"\r\n"
                   "SET NEW.\"ID\" = NEXT VALUE FOR \"SEQ_CUST\";");

    // Code of any other trigger is a value.
    auto* other = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), false));
    // The same template gives just this trigger's code and a terminator, without the generated
    // BEFORE INSERT part.
    other->Name = "TRG_LOG";
    other->Code = "INSERT INTO LOG VALUES ('%tablename% {x}')";
    ASSERT_TRUE(filler.FillTrigger(other, dict.Settings.SQLCreateTrigger, sql));
    EXPECT_EQ(sql, "INSERT INTO LOG VALUES ('%tablename% {x}');");
    // The schema is set on the table only, and the disable statement still shows APP before the
    // trigger name.
    table->SchemaName = "APP";
    ASSERT_TRUE(filler.FillTrigger(other, dict.Settings.SQLDisableTrigger, sql));
    EXPECT_EQ(sql, "ALTER TRIGGER \"APP\".\"TRG_LOG\" DISABLE;");
}

// --- views, procedures, rules -------------------------------------------------------------------

TEST_F(DDLFill, ProceduresFunctionsAndRules) {
    auto* proc = new TVORProcedure(&dict);
    proc->Name = "CALC";
    dict.Add(proc);
    std::string sql;
    // For each procedure code, the expected drop statement and the parameter list read from that
    // code.
    struct {
        const char* code;
        const char* drop;
        const char* params;
    } const cases[] = {
        {"CREATE OR REPLACE FUNCTION CALC(a NUMBER, b NUMBER) RETURN NUMBER", "DROP FUNCTION \"CALC\";",
         "a NUMBER, b NUMBER"},
        {"create function calc (x int)", "DROP FUNCTION \"CALC\";", "x int"},
        {"FUNCTION CALC", "DROP FUNCTION \"CALC\";", ""},
        {"CREATE PROCEDURE CALC AS BEGIN NULL; END", "DROP PROCEDURE \"CALC\";", ""},
        {"CREATE OR REPLACE PROCEDURE CALC(p IN NUMBER) IS BEGIN NULL; END", "DROP PROCEDURE \"CALC\";",
         "p IN NUMBER"},
    };
    // The code alone decides between function and procedure: case does not matter, and "FUNCTION
    // CALC" works without CREATE. The parameters are the text between the parentheses, empty if
    // there are none.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        proc->Code = c.code;
        ASSERT_TRUE(filler.FillProcedure(proc, dict.Settings.SQLDropProcedure, sql));
        EXPECT_EQ(sql, c.drop);
        // Without parameters the template fills to an empty text, which counts as no statement, so
        // the call returns false. That result is accepted exactly when no parameters are expected.
        ASSERT_TRUE(filler.FillProcedure(proc, "%procparams%", sql) || *c.params == 0);
        EXPECT_EQ(sql, c.params);
    }
    // The object is called CALC but its code says X; the code wins and goes out as written.
    proc->Code = "CREATE PROCEDURE X AS BEGIN SELECT '{a}#13#10' FROM DUAL; END";
    ASSERT_TRUE(filler.FillProcedure(proc, dict.Settings.SQLCreateProcedure, sql));
    EXPECT_EQ(sql, "CREATE PROCEDURE X AS BEGIN SELECT '{a}#13#10' FROM DUAL; END;");

    auto* rule = new TVORRule(&dict);
    rule->Name = "R1";
    rule->RuleType = "UPDATE";
    // A parenthesised list at the start of the code supplies the rule's parameters. It is read,
    // not removed, so it shows up twice in the statement.
    rule->Code = "(a, b) DO NOTHING";
    dict.Add(rule);
    ASSERT_TRUE(filler.FillRule(rule, dict.Settings.SQLCreateRule, sql));
    EXPECT_EQ(sql, "CREATE RULE \"R1\" FOR UPDATE (a, b) AS (a, b) DO NOTHING;");
    // With no list at the start, the optional parameter part disappears together with its
    // parentheses.
    rule->Code = "DO NOTHING";
    ASSERT_TRUE(filler.FillRule(rule, dict.Settings.SQLCreateRule, sql));
    EXPECT_EQ(sql, "CREATE RULE \"R1\" FOR UPDATE AS DO NOTHING;");
}

TEST_F(DDLFill, ScriptsAndTheTerminator) {
    std::string sql;
    EXPECT_TRUE(filler.FillScript(dict.Settings.SQLStartTransAction, sql));
    EXPECT_EQ(sql, "BEGIN WORK;");
    // Start and end are independent: this definition yields a start statement but none for the
    // end, and the output from the start must not remain.
    EXPECT_FALSE(filler.FillScript(dict.Settings.SQLEndTransAction, sql));
    EXPECT_EQ(sql, "");
    EXPECT_FALSE(filler.FillTable(dict.AddTable("T", 9), dict.Settings.SQLAddSchema, sql));
    TVOREntity* temp = Customers();
    // Refused while unsupported statements are skipped and accepted below with skipping off, so
    // this template carries the leading asterisk.
    EXPECT_FALSE(filler.FillTable(temp, dict.Settings.SQLCreateTempTable, sql));
    EXPECT_EQ(sql, "");
    filler.SkipUnsupported = false;
    ASSERT_TRUE(filler.FillTable(temp, dict.Settings.SQLCreateTempTable, sql));
    // The columns here are written through the definition's normal column template, on one line
    // because this template has no line breaks between them.
    EXPECT_EQ(sql, "CREATE GLOBAL TEMPORARY TABLE \"CUSTOMERS\" (\"ID\" INTEGER,\"NAME\" VARCHAR(40))");
}

// --- every macro of each kind -------------------------------------------------------------------

// One template per kind holding every macro the kind knows, in the fill order, each value set apart
// by "|": a macro that is missing, misnamed or filled from the wrong field shows here.
TEST_F(DDLFill, EveryMacroOfEachKind) {
    TVOREntity* table = Customers();
    table->SchemaName = "SALES";
    table->Abbreviation = "CUS";
    table->Comment = " Buyers {all} ";
    table->TableOptions = "TS_%tablename_nonfixed% {x}";
    // The script may name its table: the macro inside it is filled too and gives "-- CUSTOMERS".
    table->BeginTableScript = "-- %nonquotedsimpletablename%";
    table->EndTableScript = "-- end";
    TVORDomain* domain = dict.AddDomain("MONEY", 7);
    domain->SchemaName = "DOM";
    domain->Comment = "amounts";
    domain->Collate = "C";
    domain->DataType->SetListName("DECIMAL");
    domain->DataType->SetLength("12");
    domain->DataType->SetPrecision(2);
    TVORAttribute* amount = AddColumn(table, "AMOUNT", "DECIMAL", "12");
    // From here on %datatype% gives the domain, DOM.MONEY, while %physicaldatatype% still gives
    // the domain's real type, DECIMAL(12,2).
    amount->SetDomainID(domain->ID);
    amount->Comment = "line 1\r\nline 2";
    amount->AttributeOptions = "{opt}";
    amount->Collate = "BIN";
    amount->SetDefaultValue("0");
    amount->SetNotNull(true);

    std::string sql;
    // The fill call is the argument, so it has finished before the body returns sql. Passing sql
    // and the call as separate arguments of EXPECT_EQ would leave their order open.
    auto fill = [&](bool made) {
        EXPECT_TRUE(made);
        return sql;
    };
    EXPECT_EQ(
        fill(filler.FillTable(table,
                              "%tablecomment%|%quotedqualifiedtablename%|%nonquotedqualifiedtablename%|"
                              "%quotedsimpletablename%|%nonquotedsimpletablename%|%tablename%|"
                              "%tablename_nonfixed%|%tableschema%|%mssqltableschema%|%tableabbreviation%|"
                              "%tableoptions%|%begintablescript%|%endtablescript%",
                              sql)),
        "'Buyers "
        "{all}'|\"SALES\".\"CUSTOMERS\"|SALES.CUSTOMERS|\"CUSTOMERS\"|CUSTOMERS|\"SALES\".\"CUSTOMERS\"|"
        "CUSTOMERS|SALES|SALES|CUS|TS_CUSTOMERS {x}|-- CUSTOMERS|-- end");
    EXPECT_EQ(table->CommentState, 2);
    // Two values are meant to be empty: the column has no check and is not auto-numbered. AMOUNT
    // is third, hence position 2 and AFTER "NAME".
    EXPECT_EQ(
        fill(filler.FillColumn(
            amount,
            "%columncomment%|%columnname%|%columnname_nonfixed%|%mssqltableschema%|%tableschema%|"
            "%nonquotedqualifiedtablename%|%tablename_nonfixed%|%position%|%attributeoptions%|%collate%|"
            "%prevcolumnname%|%physicaldatatype%|%length%|%precision%|%datatype%|"
            "%quotedqualifieddomainname%|%nonquotedqualifieddomainname%|%quotedsimpledomainname%|"
            "%nonquotedsimpledomainname%|%domainname%|%defaultvalue%|%check%|%notnull%|%db2autoinc%",
            sql)),
        "'line 1 line 2'|\"AMOUNT\"|AMOUNT|SALES|SALES|SALES.CUSTOMERS|CUSTOMERS|2|{opt}|BIN|AFTER "
        "\"NAME\"|DECIMAL(12,2)|12|2|DOM.MONEY|\"DOM\".\"MONEY\"|DOM.MONEY|\"MONEY\"|MONEY|\"DOM\".\"MONEY\"|"
        "0||NOT NULL|");
    // These fields are set directly on the type; only the unsigned flag is left alone, so the last
    // value after the bar is empty.
    TVORDataType* type = amount->DataType;
    type->Items = "'a','b'";
    type->Expression = "a+b";
    type->CharacterSet = "UTF8";
    type->Collation = "NOCASE";
    type->SubType = "TEXT";
    type->SegmentSize = "80";
    type->ArrayOptions = "[1:2]";
    type->ZeroFill = true;
    EXPECT_EQ(filler.FillDataType(type, "%items%|%expression%|%characterset%|%collation%|%subtype%|"
                                        "%segmentsize%|%arrayoptions%|%zerofill%|%unsigned%"),
              "'a','b'|a+b|UTF8|NOCASE|TEXT|80|[1:2]|ZEROFILL|");
    EXPECT_EQ(
        fill(filler.FillDomain(domain,
                               "%domaincomment%|%quotedqualifieddomainname%|%nonquotedqualifieddomainname%|"
                               "%quotedsimpledomainname%|%nonquotedsimpledomainname%|%domainname%|"
                               "%domainname_nonfixed%|%mssqldroptype%|%datatype%|%collate%",
                               sql)),
        "'amounts'|\"DOM\".\"MONEY\"|DOM.MONEY|\"MONEY\"|MONEY|\"DOM\".\"MONEY\"|MONEY|EXEC sp_droptype "
        "MONEY|DECIMAL(12,2)|C");
    domain->SetDefaultValue("1");
    domain->SetCheckConstraint("VALUE > 0");
    // Names of the rule and the default are built from the simple name, as in MONEY_RULE, while
    // binding and unbinding refer to the type by its qualified name, DOM.MONEY.
    EXPECT_EQ(fill(filler.FillDomain(domain,
                                     "%mssqldroprule%|%mssqldropdefault%|%mssqlunbindrule%|%mssqlbindefault%|"
                                     "%mssqlunbindefault%|%defaultvalue%|%checkconstraint%",
                                     sql)),
              "DROP RULE MONEY_RULE|DROP DEFAULT MONEY_DFT|EXEC sp_unbindrule DOM.MONEY|EXEC sp_bindefault "
              "'MONEY_DFT', 'DOM.MONEY'|EXEC sp_unbindefault DOM.MONEY|1|VALUE > 0");

    TVOREntity* parent = dict.AddTable("REGIONS", 2);
    parent->SchemaName = "GEO";
    TVORAttribute* rid = AddColumn(parent, "RID", "INTEGER");
    TVORAttribute* region = AddColumn(table, "REGION", "INTEGER");
    TVORRelationship* rel = dict.AddRelationship(2, 1, 3);
    rel->AddPair(rid->ID, region->ID);
    rel->FKConstraint->NameTemplate = "FK_REGION";
    rel->FKConstraint->Options = "DEFERRABLE";
    rel->FKConstraint->PKClustering = "CLUSTERED";
    rel->DeleteRule = 3;
    rel->UpdateRule = 4;
    // Binds the key to its columns; the child column macros below depend on it.
    table->GetForeignKeyConstraints();
    // The parent macros describe REGIONS and the child ones CUSTOMERS, each with its own schema,
    // so a swapped side shows at once. %columndatatype% is empty for this key.
    EXPECT_EQ(
        fill(filler.FillConstraint(
            rel->FKConstraint,
            "%quotedqualifiedconstraintname%|%nonquotedqualifiedconstraintname%|"
            "%quotedsimpleconstraintname%|%nonquotedsimpleconstraintname%|%constraintname%|"
            "%quotedsimpletablename%|%parentquotedqualifiedtablename%|%parentnonquotedqualifiedtablename%|"
            "%parentquotedsimpletablename%|%parentnonquotedsimpletablename%|%parenttablename%|"
            "%parentcolumns%|%deleterule%|%updaterule%|%constraintcolumn%|%constraintcolumns%|"
            "%constraintoptions%|%pkclustering%|%notnull%|%columndatatype%|%childcolumns%|"
            "%childquotedqualifiedtablename%|%childnonquotedqualifiedtablename%|"
            "%childquotedsimpletablename%|%childnonquotedsimpletablename%|%childtablename%",
            sql)),
        "\"FK_REGION\"|FK_REGION|\"FK_REGION\"|FK_REGION|\"FK_REGION\"|\"CUSTOMERS\"|\"GEO\".\"REGIONS\"|GEO."
        "REGIONS|\"REGIONS\"|REGIONS|\"GEO\".\"REGIONS\"|\"RID\"|ON DELETE SET NULL|ON UPDATE SET "
        "DEFAULT|\"REGION\"|\"REGION\"|DEFERRABLE|CLUSTERED|NOT "
        "NULL||\"REGION\"|\"SALES\".\"CUSTOMERS\"|SALES.CUSTOMERS|\"CUSTOMERS\"|CUSTOMERS|\"SALES\"."
        "\"CUSTOMERS\"");
    // Ties the column constraints to their columns, which the default constraint needs for its
    // column list and type.
    table->GetConstraints();
    // For a default, %constraint% and %defaultvalue% give the same text. The type is the physical
    // one even though the column uses a domain.
    EXPECT_EQ(
        fill(filler.FillConstraint(amount->DefaultConstraint,
                                   "%constraint%|%defaultvalue%|%columndatatype%|%constraintcolumns%", sql)),
        "0|0|DECIMAL(12,2)|\"AMOUNT\"");

    auto* index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), false));
    index->NameTemplate = "IX_AMOUNT";
    index->Comment = "by amount";
    index->IndexSortOption = "ASC";
    index->IndexType = "BITMAP";
    index->Compression = "COMPRESS";
    index->Clustering = "CLUSTER";
    index->CaseOption = "NOCASE";
    index->IndexOptions = "{PARALLEL}";
    index->AddColumn(amount, "")->SortOption = "DESC";
    // An index column without an attribute carries an expression instead, which goes into the
    // column list as written and without quotes.
    index->AddColumn(nullptr, "UPPER(NAME)");
    // %tableschema% is quoted here, while the table, column and trigger fills give it bare.
    // %oldindexname% repeats the current name, as no old schema is set yet.
    EXPECT_EQ(
        fill(filler.FillIndex(index,
                              "%indexcomment%|%quotedqualifiedindexname%|%nonquotedqualifiedindexname%|"
                              "%quotedsimpleindexname%|%nonquotedsimpleindexname%|%indexname%|"
                              "%oldindexname%|%tablename%|%indexsortoption%|%indextype%|%indexcompression%|"
                              "%indexclustering%|%indexcase%|%ibfbidxprefix%|%indexcolumns%|"
                              "%indexoptions%|%tableschema%",
                              sql)),
        "'by "
        "amount'|\"IX_AMOUNT\"|IX_AMOUNT|\"IX_AMOUNT\"|IX_AMOUNT|\"IX_AMOUNT\"|\"IX_AMOUNT\"|\"SALES\"."
        "\"CUSTOMERS\"|ASC|BITMAP|COMPRESS|CLUSTER|NOCASE|COMPUTED BY|\"AMOUNT\" "
        "DESC,UPPER(NAME)|{PARALLEL}|\"SALES\"");
    // Two sort options meet here: DESC belongs to the column and ASC to the index, and each macro
    // must read its own.
    EXPECT_EQ(
        fill(filler.FillIndexColumn(index, static_cast<TVORIndexColumn*>(index->Columns[0]),
                                    "%indexname%|%indexcolumnname%|%indexcolumn%|%indexcolumn_nonfixed%|"
                                    "%indexcolumnsortoption%|%indexsortoption%",
                                    sql)),
        "\"IX_AMOUNT\"|\"AMOUNT\"|\"AMOUNT\"|AMOUNT|DESC|ASC");

    TVORSequence* seq = dict.AddSequence("SEQ_A", 8);
    seq->SchemaName = "SALES";
    seq->Comment = "numbers";
    seq->Seed = 5;
    seq->Increment = 2;
    seq->Min = "1";
    seq->Max = "99";
    seq->IntegerType = "BIGINT";
    seq->Cycle = "NOCYCLE";
    seq->Cache = "10";
    seq->CacheCode = "CACHE";
    seq->Order = "ORDER";
    // %mssqlserverseqcache% joins the cache code and the size into "CACHE 10"; the two also have
    // macros of their own further on.
    EXPECT_EQ(
        fill(filler.FillSequence(seq,
                                 "%seqcomment%|%quotedqualifiedseqname%|%nonquotedqualifiedseqname%|"
                                 "%quotedsimpleseqname%|%nonquotedsimpleseqname%|%seqname%|%seqseed%|"
                                 "%seqincrement%|%seqmin%|%seqmax%|%seqintegertype%|%mssqlserverseqcache%|"
                                 "%seqcycle%|%seqcache%|%seqcachecode%|%seqorder%",
                                 sql)),
        "'numbers'|\"SALES\".\"SEQ_A\"|SALES.SEQ_A|\"SEQ_A\"|SEQ_A|\"SALES\".\"SEQ_A\"|5|2|1|99|BIGINT|CACHE "
        "10|NOCYCLE|10|CACHE|ORDER");

    auto* trigger = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), false));
    trigger->Name = "TRG_LOG";
    trigger->Code = "BEGIN NULL; END";
    // Only %triggername% includes the table's schema; the forms called qualified give the plain
    // trigger name here.
    EXPECT_EQ(
        fill(filler.FillTrigger(trigger,
                                "%triggercode%|%quotedqualifiedtriggername%|%nonquotedqualifiedtriggername%|"
                                "%quotedsimpletriggername%|%nonquotedsimpletriggername%|%triggername%|"
                                "%tableschema%|%nonquotedsimpletablename%",
                                sql)),
        "BEGIN NULL; END|\"TRG_LOG\"|TRG_LOG|\"TRG_LOG\"|TRG_LOG|\"SALES\".\"TRG_LOG\"|SALES|CUSTOMERS");

    auto* view = new TVORView(&dict);
    view->Name = "V_A";
    view->SchemaName = "SALES";
    view->Comment = "view";
    view->Code = "SELECT 1";
    dict.Add(view);
    EXPECT_EQ(fill(filler.FillView(
                  view,
                  "%viewcomment%|%viewcode%|%quotedqualifiedviewname%|%nonquotedqualifiedviewname%|"
                  "%quotedsimpleviewname%|%nonquotedsimpleviewname%|%viewname%",
                  sql)),
              "'view'|SELECT 1|\"SALES\".\"V_A\"|SALES.V_A|\"V_A\"|V_A|\"SALES\".\"V_A\"");
    auto* proc = new TVORProcedure(&dict);
    proc->Name = "P_A";
    proc->Comment = "proc";
    proc->Code = "CREATE PROCEDURE P_A(x INT) AS";
    dict.Add(proc);
    // The parameters come from the parentheses in the code, not from a field, and the code still
    // contains them afterwards.
    EXPECT_EQ(fill(filler.FillProcedure(proc,
                                        "%proccomment%|%procparams%|%proccode%|%quotedqualifiedprocname%|"
                                        "%nonquotedqualifiedprocname%|%quotedsimpleprocname%|"
                                        "%nonquotedsimpleprocname%|%procname%",
                                        sql)),
              "'proc'|x INT|CREATE PROCEDURE P_A(x INT) AS|\"P_A\"|P_A|\"P_A\"|P_A|\"P_A\"");
    auto* rule = new TVORRule(&dict);
    rule->Name = "R_A";
    rule->Comment = "rule";
    rule->RuleType = "INSERT";
    rule->Code = "(n) DO INSTEAD NOTHING";
    dict.Add(rule);
    // %ruleparams% gives the list without its parentheses, "n", so a template that wants them has
    // to supply them itself.
    EXPECT_EQ(
        fill(filler.FillRule(rule,
                             "%rulecomment%|%ruleparams%|%rulecode%|%ruletype%|%quotedqualifiedrulename%|"
                             "%nonquotedqualifiedrulename%|%quotedsimplerulename%|%nonquotedsimplerulename%|"
                             "%rulename%",
                             sql)),
        "'rule'|n|(n) DO INSTEAD NOTHING|INSERT|\"R_A\"|R_A|\"R_A\"|R_A|\"R_A\"");

    // The old-name macros, from the counterparts in the previous schema.
    FakeDictionary old;
    // IDs 1 and 7 repeat those of CUSTOMERS and MONEY. They are what links old and new here, since
    // all names except the ID column's have changed.
    TVOREntity* oldTable = old.AddTable("CLIENTS", 1);
    oldTable->SchemaName = "OLD";
    AddColumn(oldTable, "ID", "INTEGER");
    AddColumn(oldTable, "LABEL", "VARCHAR", "40");
    old.AddDomain("CASH", 7);
    filler.OldObjects = &old;
    EXPECT_EQ(fill(filler.FillTable(table,
                                    "%oldquotedqualifiedtablename%|%oldnonquotedqualifiedtablename%|"
                                    "%oldquotedsimpletablename%|%oldnonquotedsimpletablename%|%oldtablename%|"
                                    "%oldtablename_nonfixed%",
                                    sql)),
              "\"OLD\".\"CLIENTS\"|OLD.CLIENTS|\"CLIENTS\"|CLIENTS|\"OLD\".\"CLIENTS\"|CLIENTS");
    // NAME is the second column of the new table and finds LABEL, the second column of the old
    // one.
    EXPECT_EQ(fill(filler.FillColumn(static_cast<TVORAttribute*>(table->Attributes[1]),
                                     "%oldcolumnname%|%oldcolumnname_nonfixed%", sql)),
              "\"LABEL\"|LABEL");
    EXPECT_EQ(
        fill(filler.FillDomain(domain,
                               "%oldquotedqualifieddomainname%|%oldnonquotedqualifieddomainname%|"
                               "%oldquotedsimpledomainname%|%oldnonquotedsimpledomainname%|%olddomainname%",
                               sql)),
        "\"CASH\"|CASH|\"CASH\"|CASH|\"CASH\"");
}

// --- the shipped definitions --------------------------------------------------------------------

namespace {

// Goes two levels up from the fixtures folder, which the build passes in. The trailing slash is
// required because file names are appended directly.
std::string ShippedFolder() {
    return std::string(FW_FIXTURES_DIR) + "/../../definitions/";
}

} // namespace

TEST(DDLFillShipped, TransactionTemplates) {
    // The oracle9 statements end in a line break and a slash, the other two in a semicolon, so the
    // terminator is seen to come from each definition.
    struct {
        const char* id;
        const char* start;
        const char* end;
    } const cases[] = {
        {"oracle9", "SET TRANSACTION READ WRITE\r\n/", "COMMIT\r\n/"},
        {"msaccess2000", "BEGIN TRANSACTION;", "COMMIT TRANSACTION;"},
        {"dbisam4", "START TRANSACTION;", "COMMIT;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        FakeDictionary dict;
        LoadDefinition(dict, ShippedFolder(), c.id);
        // No data types are loaded, as a script fill needs only the templates and the terminator.
        TVORTemplateFiller filler;
        filler.Settings = &dict.Settings;
        std::string sql;
        ASSERT_TRUE(filler.FillScript(dict.Settings.SQLStartTransAction, sql));
        EXPECT_EQ(sql, c.start);
        ASSERT_TRUE(filler.FillScript(dict.Settings.SQLEndTransAction, sql));
        EXPECT_EQ(sql, c.end);
    }
}

TEST(DDLFillShipped, TriggerTemplates) {
    struct {
        const char* id;
        // Tells whether the definition offers trigger statements; if not, both fills must fail and
        // leave their output empty.
        bool supported;
    } const cases[] = {{"oracle9", true}, {"msaccess2000", false}, {"dbisam4", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        FakeDictionary dict;
        LoadDefinition(dict, ShippedFolder(), c.id);
        TVOREntity* table = dict.AddTable("ORDERS", 1);
        table->SchemaName = "SHOP";
        auto* trigger = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), false));
        trigger->Name = "ORDERS_BI";
        trigger->Code = "CREATE TRIGGER ORDERS_BI BEFORE INSERT ON ORDERS FOR EACH ROW BEGIN NULL; END;";
        TVORTemplateFiller filler;
        filler.Settings = &dict.Settings;
        std::string disable, enable;
        // A run falls back to the drop and create statements when there is no disable statement.
        const std::string disableTemplate = dict.Settings.SQLDisableTrigger.empty()
                                                ? dict.Settings.SQLDropTrigger
                                                : dict.Settings.SQLDisableTrigger;
        const std::string enableTemplate = dict.Settings.SQLEnableTrigger.empty()
                                               ? dict.Settings.SQLCreateTrigger
                                               : dict.Settings.SQLEnableTrigger;
        // Checking the result together with the texts below makes sure that a refusal is reported,
        // not just an empty statement returned.
        EXPECT_EQ(filler.FillTrigger(trigger, disableTemplate, disable), c.supported);
        EXPECT_EQ(filler.FillTrigger(trigger, enableTemplate, enable), c.supported);
        if (c.supported) {
            EXPECT_EQ(disable, "ALTER TRIGGER \"SHOP\".\"ORDERS_BI\" DISABLE\r\n/");
            EXPECT_EQ(enable, "ALTER TRIGGER \"SHOP\".\"ORDERS_BI\" ENABLE\r\n/");
        } else {
            EXPECT_EQ(disable, "");
            EXPECT_EQ(enable, "");
        }
    }
}

TEST(DDLFillShipped, DBISAMCreateTableWithColumnsAndPrimaryKey) {
    FakeDictionary dict;
    LoadDefinition(dict, ShippedFolder(), "dbisam4");
    // The shipped type list is loaded before any column is added, since AddColumn chooses types by
    // their name in that list.
    dict.DataTypes.LoadFromFile(ShippedFolder() + "dbisam4.typ");
    dict.UseDataTypes = true;
    TVOREntity* table = dict.AddTable("PREVIEW_ORDERS", 1);
    TVORAttribute* id = AddColumn(table, "ORDER_ID", "INTEGER");
    id->SetNotNull(true);
    table->AddToPrimaryKey(id);
    table->PrimaryKey->NameTemplate = "PK_ORDERS"; // the engine takes no key names
    TVORAttribute* note = AddColumn(table, "NOTE", "VARCHAR", "80");
    // A default with braces shows that the shipped template, too, keeps a value's braces and only
    // adds the quotes.
    note->SetDefaultValue("{none}");
    // A length without a precision gives DECIMAL(10), with no comma and no second number.
    AddColumn(table, "PRICE", "DECIMAL", "10");
    TVORTemplateFiller filler;
    filler.Settings = &dict.Settings;
    std::string sql;
    ASSERT_TRUE(filler.FillTable(table, dict.Settings.SQLCreateTable, sql));
    EXPECT_EQ(sql, "CREATE TABLE \"PREVIEW_ORDERS\" (\r\n"
                   "  \"ORDER_ID\" INTEGER NOT NULL,\r\n"
                   "  \"NOTE\" VARCHAR(80) DEFAULT '{none}',\r\n"
                   "  \"PRICE\" DECIMAL(10),\r\n"
                   "  PRIMARY KEY (\"ORDER_ID\")\r\n"
                   ")");
    // The key is part of the table statement even without its name, so it must be marked as
    // written here as well.
    EXPECT_EQ(table->PrimaryKey->RestructureState, 2);

    // Without a key the key section goes.
    TVOREntity* plain = dict.AddTable("PLAIN", 2);
    AddColumn(plain, "A", "CHAR", "3");
    // Besides the key itself, the comma and line break before it must go, or the column list would
    // end in a stray comma.
    ASSERT_TRUE(filler.FillTable(plain, dict.Settings.SQLCreateTable, sql));
    EXPECT_EQ(sql, "CREATE TABLE \"PLAIN\" (\r\n  \"A\" CHAR(3)\r\n)");
}
