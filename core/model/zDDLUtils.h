// The DDL template filler: turns one template of a DBMS definition's [sqlcommands] section and one
// schema object into the text of a statement. It executes nothing; the restructure and the drivers
// run or collect what it returns.
//
// A template is SQL text with macros between percent signs ("%tablename%"), optional sections in
// braces around a macro, and the escapes "#13#10" (a line break), "<#" ("{") and "#>" ("}"). Each
// macro of the object's kind is replaced, in a fixed order, by the object's value; the braced section
// around a macro's first occurrence is dropped when the value is empty and loses only its braces
// otherwise; the escapes are restored at the end.
//
// Only the template is a template. A value put in for a macro (a name, a default value, a check
// expression, type items, code, a comment, a nested statement such as a column definition) is never
// scanned again: braces, "#13#10", "<#", "#>" and "%macro%" texts inside it reach the statement as
// written, whatever macro is replaced after it. Two texts of the model are small templates of their
// own and have their macros filled, but never their braces or escapes: a table's options and scripts
// (the table name macros) and the code of a column's autonumber trigger, which comes from the
// definition's autonumber-trigger template (every macro the trigger fill knows).
//
// Statements that are not supported. A template that is empty, or that the definition marks as
// unsupported by a leading "*" (with SkipUnsupported, the default), gives no statement. Every Fill
// operation that makes a statement answers whether it made one: false means "no statement" (the
// out text is then empty) and the caller must not treat the statement as run. A fill whose result is
// blank (only blanks and line breaks) answers false as well, and so does FillConstraintOnce for a
// constraint that was already written.
#pragma once

#include "platform/rtl/rtlObject.h"

#include <cstdint>
#include <string>

namespace fw {

class TVORAttribute;
class TVORCodeObject;
class TVORConstraint;
class TVORDatabaseObject;
class TVORDatabaseObjectsList;
class TVORDatabaseSettings;
class TVORDataType;
class TVORDomain;
class TVOREntity;
class TVORIndex;
class TVORIndexColumn;
class TVORNamedObjectsList;
class TVORProcedure;
class TVORRule;
class TVORSequence;
class TVORTrigger;
class TVORView;

// Every "{" replaced by "<#" and every "}" by "#>".
std::string MaskBraces(const std::string& text);
// As MaskBraces, and every CR LF replaced by one blank.
std::string MaskBracesAndLineBreaks(const std::string& text);
// 1 "ON DELETE RESTRICT", 2 "ON DELETE CASCADE", 3 "ON DELETE SET NULL", 4 "ON DELETE SET DEFAULT";
// anything else the empty text.
std::string DeleteRuleText(int code);
// The same with "ON UPDATE".
std::string UpdateRuleText(int code);

namespace ddl {
class TFillText; // the text being filled, which knows which of its characters are template
}

// Fills templates for schema objects. Created for one task and freed by its creator; it keeps no
// state between calls beyond its three fields. It writes two bookkeeping bytes of the objects it
// fills: CommentState 2 when it has put an object's comment into a statement, RestructureState 2
// ("added") for constraints and indexes whose DDL it produced.
class TVORTemplateFiller : public TObject {
public:
    TVORTemplateFiller() = default;

    // A template beginning with "*" gives no statement; when false the "*" is only removed.
    bool SkipUnsupported = true;
    // The previous state of the schema, for the old-name macros; not owned. Unset, the old-name
    // macros stay in the text as written.
    TVORDatabaseObjectsList* OldObjects = nullptr;
    // The definition whose terminator, quoting and nested templates are used; not owned. Unset, the
    // filled object's own definition is used (none: an empty terminator and no nested templates).
    TVORDatabaseSettings* Settings = nullptr;

    // The template for filling: empty for a "*" template with SkipUnsupported, else without the "*";
    // any other template unchanged.
    std::string PrepareTemplate(const std::string& templ) const;
    // Every "#13#10" (any case) made CR LF, every "<#" made "{" and every "#>" made "}".
    static std::string FinishTemplate(const std::string& text);

    // --- statements: each answers whether it made one (see the file comment) ---
    // "%terminator%" only.
    bool FillScript(const std::string& templ, std::string& sql);
    bool FillTable(TVOREntity* table, const std::string& templ, std::string& sql);
    bool FillColumn(TVORAttribute* column, const std::string& templ, std::string& sql);
    bool FillDomain(TVORDomain* domain, const std::string& templ, std::string& sql);
    bool FillConstraint(TVORConstraint* constraint, const std::string& templ, std::string& sql);
    // No statement for a constraint already added (RestructureState 2); else FillConstraint, and the
    // constraint is marked added when a statement was made.
    bool FillConstraintOnce(TVORConstraint* constraint, const std::string& templ, std::string& sql);
    bool FillIndex(TVORIndex* index, const std::string& templ, std::string& sql);
    // FillIndex, and the index is marked added when a statement was made.
    bool FillIndexAndMarkAdded(TVORIndex* index, const std::string& templ, std::string& sql);
    bool FillIndexColumn(TVORIndex* index, TVORIndexColumn* column, const std::string& templ,
                         std::string& sql);
    bool FillSequence(TVORSequence* sequence, const std::string& templ, std::string& sql);
    // The trigger macros, then those of the column that the trigger numbers and of its sequence.
    bool FillTrigger(TVORTrigger* trigger, const std::string& templ, std::string& sql);
    bool FillView(TVORView* view, const std::string& templ, std::string& sql);
    // A "DROP PROCEDURE" statement becomes "DROP FUNCTION" for a procedure whose code makes a function.
    bool FillProcedure(TVORProcedure* procedure, const std::string& templ, std::string& sql);
    bool FillRule(TVORRule* rule, const std::string& templ, std::string& sql);

    // --- parts of statements ---
    // The table name macros of the text (its other text, braces and escapes stay as they are).
    std::string FillTableNameMacros(TVOREntity* table, const std::string& text);
    // The data-type macros of the text; no preparation, no terminator, no escapes.
    std::string FillDataType(TVORDataType* dataType, const std::string& text);
    // Every index column with the definition's "SQLIndexColumn", joined by ",".
    std::string FillIndexColumns(TVORIndex* index);
    // The column definitions ("SQLCreateColumn") joined by ","; a nil entry of the list stands for a
    // line break.
    std::string FillTableColumns(const TVORNamedObjectsList& columns);
    // Every column of the table with "SQLCreateTempTableColumn", joined by ",".
    std::string FillTempTableColumns(TVOREntity* table);
    // The selected check and unique table constraints and the selected foreign keys of the table,
    // each with its inline template when the definition has one, joined by ",". Each one written is
    // marked added.
    std::string FillTableConstraints(TVOREntity* table);

private:
    TVORDatabaseSettings& SettingsFor(const TVORDatabaseObject* object) const;
    bool Finish(ddl::TFillText& text, const TVORDatabaseObject* object, std::string& sql) const;
    // The frame of a statement fill: prepares the template, lets fill put in the object's macros
    // and finishes the statement; false when the template or the statement is empty.
    template <class Fill>
    bool FillStatement(const std::string& templ, const TVORDatabaseObject* object, std::string& sql,
                       Fill fill);
    void FillTerminator(ddl::TFillText& text, const TVORDatabaseObject* object) const;
    std::string CommentValue(TVORDatabaseObject* object, const std::string& comment, bool trim) const;
    void FillComment(ddl::TFillText& text, const std::string& macro, TVORDatabaseObject* object, bool trim);
    void FillOldTableNames(ddl::TFillText& text, TVOREntity* table);
    void FillTableMacros(ddl::TFillText& text, TVOREntity* table);
    void FillColumnMacros(ddl::TFillText& text, TVORAttribute* column);
    void FillDataTypeMacros(ddl::TFillText& text, TVORDataType* dataType);
    void FillDomainMacros(ddl::TFillText& text, TVORDomain* domain);
    void FillConstraintMacros(ddl::TFillText& text, TVORConstraint* constraint);
    void FillIndexMacros(ddl::TFillText& text, TVORIndex* index);
    void FillIndexColumnMacros(ddl::TFillText& text, TVORIndex* index, TVORIndexColumn* column);
    void FillSequenceMacros(ddl::TFillText& text, TVORSequence* sequence);
    void FillTriggerMacros(ddl::TFillText& text, TVORTrigger* trigger);
    // A nested statement of the object (column, constraint) as a value; empty when none was made.
    std::string NestedConstraint(TVORConstraint* constraint, const std::string& templ);
};

} // namespace fw
