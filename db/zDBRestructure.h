// The restructure of a connection: turns the schema objects of a data dictionary into DDL statements
// and runs them on the connection, or collects them as a script.
//
// Every statement comes from a template of the connection's DBMS definition (section "sqlcommands"),
// filled for one object by the template filler. A template that is empty or that the definition marks
// as unsupported ("*") gives no statement: the operation answers false, nothing runs and nothing is
// logged for it.
//
// Each driver's connection owns one restructure object of its own class, which replaces some of the
// virtual operations below.
//
// Logging. Progress goes to the log at level 4 (captions, "SQL executed:", "Table \"X\" added.");
// a failed statement is logged at level 3 with its error message, CR LF and the SQL, and the object
// step then logs its own "Problem adding ..." message at level 3. With ContinueOnError off the first
// level-3 message raises, and the exception leaves CreateDatabase with the object step's message.
#pragma once

#include "core/model/zDDLUtils.h"
#include "core/text/zSettingsList.h"
#include "db/zLogger.h"
#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class TDBConnection;
class TVORAttribute;
class TVORClassInfo;
class TVORConstraint;
class TVORDatabaseObject;
class TVORDatabaseSettings;
class TVORDataDictionary;
class TVORDomain;
class TVOREntity;
class TVORIndex;
class TVORNamedObject;
class TVORNamedObjectsList;
class TVORProcedure;
class TVORRule;
class TVORSequence;
class TVORTrigger;
class TVORView;

// Compare states of an entry of a schema comparison.
inline constexpr uint8_t cmpNone = 0;
inline constexpr uint8_t cmpLeftOnly = 1;  // "Left only": only in the old schema
inline constexpr uint8_t cmpUnchanged = 2; // "Unchanged"
inline constexpr uint8_t cmpChanged = 3;   // "Changed"
inline constexpr uint8_t cmpRightOnly = 4; // "Right only": only in the new schema

// One object of a comparison of two schema versions: its ID, how it compares and whether the user
// selected it for the restructure.
struct TCompareEntry {
    int32_t ObjectID = 0;
    uint8_t CompareState = cmpNone;
    bool Selected = false;
};

// The entries of a schema comparison.
class TCompareList {
public:
    std::vector<TCompareEntry> Items;

    void Add(int32_t objectID, uint8_t compareState, bool selected);
    // The first entry with the ID; nil when none.
    const TCompareEntry* FindByID(int32_t objectID) const;
    // The entry of the object: a trigger's is that of its table, any other object's its own ID's;
    // nil when none.
    const TCompareEntry* FindEntry(const TVORNamedObject* object) const;
    // The object's entry exists, is selected and is not "Unchanged".
    bool TakesPart(const TVORNamedObject* object) const;
};

class TDBRestructure : public TVORLogger {
public:
    using TTableEvent = std::function<void(TDBRestructure* sender, TVOREntity* table)>;

    // The captions of SectionCaptions are set, in the order of the section names.
    explicit TDBRestructure(TDBConnection* connection);
    ~TDBRestructure() override;

    // --- fields, in declaration order ---
    bool ScriptOnly = false; // collect statements in ScriptLines instead of running them
    TVORSettingsList SectionCaptions;
    std::unique_ptr<TVORTemplateFiller> TemplateFiller; // Settings: the connection's definition
    TStringList ScriptLines;
    TDBConnection* Connection = nullptr;         // not owned
    TVORDataDictionary* Dictionary = nullptr;    // not owned; set by CreateDatabase
    TVORDataDictionary* OldDictionary = nullptr; // not owned; none for CreateDatabase
    TVORSettingsList RestructureOptions;         // "FrdCreateDB" = "1"
    TVORSettingsList ScriptTemplates;            // "BEGINDATABASESCRIPT", "ENDDATABASESCRIPT"
    bool SelectedOnly = false;
    std::string HeaderProgram;
    std::string HeaderVersion;
    std::string HeaderProjectFile;
    std::string HeaderProjectName;
    std::string HeaderAuthor;
    std::string HeaderModelVersion;
    std::string HeaderFromModelVersion;
    std::string HeaderTargetNote;
    bool ShowGeneratedWith = true;
    bool ShowProjectFile = true;
    bool ShowProjectName = true;
    bool ShowAuthor = true;
    bool WriteHeader = true;
    bool WriteCaptions = true;
    bool StripTerminator = false;
    TTableEvent OnBeforeAddTable;
    TTableEvent OnAfterAddTable;

    // --- the run ---
    // Creates the dictionary's objects (see the .cpp for the order); true when no error was ever
    // logged by this object.
    bool CreateDatabase(TVORDataDictionary* dictionary, bool scriptOnly);
    // Runs (or, ScriptOnly, collects) the statement; false for a statement the definition marks
    // unsupported ("*"), for an empty one and for one that failed (logged at level 3).
    bool ExecuteStatement(const std::string& sql, TVORNamedObject* object);

    // --- virtual operations ---
    // The constraints that the comparison asks to drop: walks the tables of OldDictionary (see the
    // .cpp) and appends to the list the table constraints to drop, then the foreign keys of the
    // tables that go; nothing without OldDictionary.
    virtual void CollectConstraintsToDrop(TVORNamedObjectsList& list, const TCompareList& compareList);
    // The same over the tables of Dictionary: the table constraints to add, then the foreign keys of
    // the marked tables; nothing without Dictionary.
    virtual void CollectConstraintsToAdd(TVORNamedObjectsList& list, const TCompareList& compareList);

    // Each template operation answers ExecuteStatement's answer, false when its template gives no
    // statement.
    virtual bool CreateTable(TVOREntity* table);
    virtual bool AddColumn(TVORAttribute* column);
    virtual bool CreateIndex(TVORIndex* index);
    virtual bool CreateDomain(TVORDomain* domain);
    virtual bool CreateTrigger(TVORTrigger* trigger);
    virtual bool CreateView(TVORView* view);
    virtual bool CreateSequence(TVORSequence* sequence);
    virtual bool CreateProcedure(TVORProcedure* procedure);
    virtual bool CreateRule(TVORRule* rule);
    virtual bool AddPKConstraint(TVORConstraint* constraint);
    virtual bool AddFKConstraint(TVORConstraint* constraint);
    virtual bool AddNotNullConstraint(TVORConstraint* constraint);
    virtual bool AddUniqueConstraint(TVORConstraint* constraint);
    virtual bool AddCheckConstraint(TVORConstraint* constraint);
    virtual bool AddDefaultConstraint(TVORConstraint* constraint);
    virtual bool AddTableComment(TVOREntity* table);
    virtual bool AddColumnComment(TVORAttribute* column);
    virtual bool AddViewComment(TVORView* view);
    virtual bool AddProcedureComment(TVORProcedure* procedure);
    virtual bool AddRuleComment(TVORRule* rule);
    virtual bool AddSequenceComment(TVORSequence* sequence);
    virtual bool DropTable(TVOREntity* table);
    // Fills the given template for the constraint; an unnamed constraint only when the template's
    // name placeholder closes an optional part (which then disappears).
    virtual bool DropConstraint(TVORConstraint* constraint, const std::string& templ);
    virtual bool DropPKConstraint(TVORConstraint* constraint);
    virtual bool DropFKConstraint(TVORConstraint* constraint);
    virtual bool DropNotNullConstraint(TVORConstraint* constraint);
    virtual bool DropUniqueConstraint(TVORConstraint* constraint);
    virtual bool DropCheckConstraint(TVORConstraint* constraint);
    virtual bool DropDefaultConstraint(TVORConstraint* constraint);
    virtual bool DropIndex(TVORIndex* index);
    virtual bool DropColumn(TVORAttribute* column);
    virtual bool DropDomain(TVORDomain* domain);
    virtual bool DropTrigger(TVORTrigger* trigger);
    virtual bool DropView(TVORView* view);
    virtual bool DropSequence(TVORSequence* sequence);
    virtual bool DropProcedure(TVORProcedure* procedure);
    virtual bool DropRule(TVORRule* rule);
    virtual bool DropTableComment(TVOREntity* table);
    virtual bool DropColumnComment(TVORAttribute* column);
    virtual bool ModifyColumn(TVORAttribute* column);
    virtual bool ModifyColumnDataType(TVORAttribute* column);
    virtual bool ModifyColumnPosition(TVORAttribute* column);
    virtual bool ModifyTableComment(TVOREntity* table);
    virtual bool ModifyColumnComment(TVORAttribute* column);
    virtual bool ModifyViewComment(TVORView* view);
    virtual bool ModifyProcedureComment(TVORProcedure* procedure);
    virtual bool ModifySequenceComment(TVORSequence* sequence);
    virtual bool ModifyRuleComment(TVORRule* rule);
    virtual bool RenameTable(TVOREntity* table);
    virtual bool RenameColumn(TVORAttribute* column);
    // True; a driver whose database is a file creates it here.
    virtual bool CreateDatabaseFile();
    virtual bool MustRecreateTable(TVOREntity* newTable, TVOREntity* oldTable);
    virtual bool NeedsInsertDataStatements(TVOREntity* newTable, TVOREntity* oldTable);
    virtual bool BeforeInsertData(TVOREntity* table);
    virtual bool AfterInsertData(TVOREntity* table);
    // Rebuilds a table whose change the DBMS cannot make in place: a new table, the data copied
    // over, the old one dropped (only once the copy has run), the new one renamed where the names
    // were equal. False, with the old table kept, when the new table or the copy could not be made.
    virtual bool RecreateTable(TVOREntity* newTable, TVOREntity* oldTable);
    virtual bool ObjectCheckA(TVORNamedObject* object);
    virtual bool ObjectCheckB(TVORNamedObject* object);
    virtual bool ObjectCheckC(TVORNamedObject* object);

protected:
    // The definition whose templates are filled: the connection's.
    TVORDatabaseSettings& Settings() const;
    // The template of "sqlcommands" with that key.
    std::string Template(const std::string& key) const;

    // The shared walk of CollectConstraintsToDrop/ToAdd: the tables of the dictionary that take part,
    // compared with their counterparts in the other dictionary (none: no comparison); wholly marks
    // whether a table's own flags make all its constraints go into the list.
    void CollectConstraints(TVORNamedObjectsList& list, const TCompareList& compareList,
                            TVORDataDictionary* dictionary, TVORDataDictionary* other,
                            bool (*wholly)(const TVORDatabaseObject*));

    // Writes the caption of the section name (expanded for the object when there is one): into
    // ScriptLines as a boxed comment when WriteCaptions, and always to the log.
    void WriteCaption(const std::string& name, const TVORDatabaseObject* object);
    // The header of a script of the type (only with WriteHeader).
    void WriteScriptHeader(const std::string& scriptType);
    // The script frame text of ScriptTemplates through ExecuteStatement.
    void WriteScriptTemplate(const std::string& name);
    // A section: the caption and every object of the class in the list (see the .cpp).
    void AddSection(const TVORNamedObjectsList& list, const TVORClassInfo* cls, const std::string& caption);
    // One table with its indexes, constraints and comments.
    void AddTable(TVOREntity* table);
    // One object by its kind; true when it was added by this call.
    bool AddObject(TVORDatabaseObject* object);
    // One object dropped by its kind; true when it was dropped by this call.
    bool DropObject(TVORDatabaseObject* object);
    // The comment of the object (see the .cpp).
    void WriteComment(TVORDatabaseObject* object);

private:
    // The statement made by a fill, run; false when the fill made none.
    bool Run(bool filled, const std::string& sql, TVORNamedObject* object);
    // The current time as "yyyy-mm-dd hh:mm" (the clock of Now()).
    static std::string NowText();
};

} // namespace fw
