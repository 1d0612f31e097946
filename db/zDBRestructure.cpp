/*
 * Turns the objects of a data dictionary into SQL and either runs it on the connection or gathers
 * it as script text. CreateDatabase walks the dictionary in dependency order and hands each object
 * to AddObject, which picks the create method for its kind; DropObject does the same for dropping.
 * Those methods fill a DBMS-specific template and pass the text through Run to ExecuteStatement,
 * where ScriptOnly decides between script and database. RestructureState on each object keeps it
 * from being added or dropped twice. For two schema versions, CollectConstraints finds the
 * constraints to exchange and RecreateTable rebuilds a table with its data.
 */
#include "db/zDBRestructure.h"

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDomain.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zRelationship.h"
#include "core/model/zSequence.h"
#include "core/text/zStringUtils.h"
#include "core/model/zTrigger.h"
#include "core/model/zVariable.h"
#include "core/model/zView.h"
#include "db/zDBDrivers.h"
#include "db/zSQLUtils.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"

#include <exception>
#include <utility>

namespace fw {

namespace {

const char* const kCRLF = "\r\n";

// Restructure states of schema objects.
constexpr uint8_t rsDropped = 1;
// AddObject refuses only objects marked rsAdded and DropObject only those marked rsDropped. An
// object can therefore be dropped and then added again in the same run, but not added twice in a
// row.
constexpr uint8_t rsAdded = 2;
// Comment state of an object whose comment has been written.
constexpr uint8_t csWritten = 2;

// The captions of the script sections, in this order.
const std::pair<const char*, const char*> kSectionCaptions[] = {
    {"ADDSEQUENCES", "Add sequences"},
    {"ADDRULES", "Add rules"},
    {"ADDPROCEDURES", "Add procedures"},
    {"ADDVIEWS", "Add views"},
    {"ADDTRIGGERS", "Add triggers"},
    {"ADDDOMAINS", "Add domains"},
    {"ADDTABLES", "Add tables"},
    {"ADDFOREIGNKEYCONSTRAINTS", "Add foreign key constraints"},
    {"DROPSEQUENCES", "Drop sequences"},
    {"DROPRULES", "Drop rules"},
    {"DROPPROCEDURES", "Drop procedures"},
    {"DROPVIEWS", "Drop views"},
    {"DROPTRIGGERS", "Drop triggers"},
    {"DROPDOMAINS", "Drop domains"},
    {"DROPTABLES", "Drop tables"},
    {"DROPFOREIGNKEYCONSTRAINTS", "Drop foreign key constraints"},
    {"DROPCONSTRAINTS", "Drop constraints"},
    {"DROPINDEXES", "Drop indexes"},
    {"REPAIRSEQUENCES", "Repair/add sequences"},
    {"REPAIRRULES", "Repair/add rules"},
    {"REPAIRPROCEDURES", "Repair/add procedures"},
    {"REPAIRVIEWS", "Repair/add views"},
    {"REPAIRTRIGGERS", "Repair/add triggers"},
    {"REPAIRDOMAINS", "Repair/add domains"},
    {"REPAIRTABLES", "Repair/add tables"},
    {"REPAIRFOREIGNKEYCONSTRAINTS", "Repair/add foreign key constraints"},
    {"ALTERTABLE", "Alter table \"%nonquotedqualifiedtablename%\""},
    {"ADDTABLE", "Add table \"%nonquotedqualifiedtablename%\""},
    {"DROPTABLE", "Drop table \"%nonquotedqualifiedtablename%\""},
    {"DROPANDRECREATETABLE", "Drop and recreate table \"%nonquotedqualifiedtablename%\""},
    {"ALTERDOMAIN", "Alter domain \"%nonquotedqualifieddomainname%\""},
};

// Name placeholders that, closing an optional part, let a drop template run for an unnamed
// constraint (the part disappears with the empty name).
const char* const kOptionalNamePlaceholders[] = {
    "%quotedqualifiedconstraintname%}",
    "%nonquotedqualifiedconstraintname%}",
    "%quotedsimpleconstraintname%}",
    "%nonquotedsimpleconstraintname%}",
    "%constraintname%}",
};

// The lower-case kind name of the object ("table", "sequence/generator", ...).
std::string KindName(const TVORDatabaseObject* object) {
    // The bounds test keeps an out-of-range kind from reading past the name array; such an object
    // gets an empty kind name in the log messages.
    return object->ObjectKind < ObjectKindCount ? ObjectKindLowerNames[object->ObjectKind] : "";
}

// The table, domain, sequence, procedure, view and rule take part in a selected-only run only when
// selected.
bool IsSelectable(const TVORDatabaseObject* object) {
    // Columns, indexes, constraints and triggers are absent here, so AddObject does not look at
    // their own Selected flag. AddTable tests the table before it reaches its indexes and
    // constraints, and CreateDatabase filters foreign keys and triggers itself.
    return dynamic_cast<const TVOREntity*>(object) || dynamic_cast<const TVORDomain*>(object) ||
           dynamic_cast<const TVORSequence*>(object) || dynamic_cast<const TVORProcedure*>(object) ||
           dynamic_cast<const TVORView*>(object) || dynamic_cast<const TVORRule*>(object);
}

} // namespace

// --- compare entries ----------------------------------------------------------------------------

void TCompareList::Add(int32_t objectID, uint8_t compareState, bool selected) {
    Items.push_back(TCompareEntry{objectID, compareState, selected});
}

const TCompareEntry* TCompareList::FindByID(int32_t objectID) const {
    // A linear search in which the first entry wins if an ID was added twice. The result points
    // into Items, so it should not be kept while entries are being added.
    for (const TCompareEntry& entry : Items)
        if (entry.ObjectID == objectID) return &entry;
    return nullptr;
}

const TCompareEntry* TCompareList::FindEntry(const TVORNamedObject* object) const {
    if (!object) return nullptr;
    // A trigger is looked up by the ID of its table, so it shares that table's entry: if table 7
    // is selected and changed, its triggers count as selected and changed too. A trigger without a
    // table has no entry.
    if (auto* trigger = dynamic_cast<const TVORTrigger*>(object)) {
        const TVOREntity* table = trigger->GetEntity();
        return table ? FindByID(table->ID) : nullptr;
    }
    return FindByID(object->ID);
}

bool TCompareList::TakesPart(const TVORNamedObject* object) const {
    const TCompareEntry* entry = FindEntry(object);
    // All three conditions must hold: the object has an entry, the entry is selected, and the
    // comparison found a difference. An object missing from the list is treated like an unchanged
    // one.
    return entry && entry->Selected && entry->CompareState != cmpUnchanged;
}

// --- the restructure ----------------------------------------------------------------------------

TDBRestructure::TDBRestructure(TDBConnection* connection)
    : TemplateFiller(std::make_unique<TVORTemplateFiller>()), Connection(connection) {
    // The captions are copied into a per-instance list, so changing one there leaves the constant
    // table as it is.
    for (const auto& [name, caption] : kSectionCaptions)
        SectionCaptions.SetValue(name, caption);
    // The filler gets the connection's settings once, here. A null connection is accepted at this
    // point and leaves the filler without settings.
    TemplateFiller->Settings = connection ? connection->GetDatabaseSettings() : nullptr;
    // Creating the database is the default. CreateDatabase skips that step only when this option
    // is exactly "0"; other values, an empty one included, still create it.
    RestructureOptions.SetValue("FrdCreateDB", "1");
}

TDBRestructure::~TDBRestructure() = default;

TVORDatabaseSettings& TDBRestructure::Settings() const {
    // Dereferences both the connection and its settings, so neither may be null once a method that
    // reads a template, a terminator or a comment mark is called, even if only a script is wanted.
    return *Connection->GetDatabaseSettings();
}

std::string TDBRestructure::Template(const std::string& key) const {
    return Settings().SQLCommand(key);
}

std::string TDBRestructure::NowText() {
    return FormatDateTime("yyyy-mm-dd hh:mm", Now());
}

bool TDBRestructure::Run(bool filled, const std::string& sql, TVORNamedObject* object) {
    // When the template could not be filled, the statement is not executed and the result is
    // simply false, with no error logged here. Callers read false as "nothing was done".
    return filled && ExecuteStatement(sql, object);
}

// --- executing ----------------------------------------------------------------------------------

bool TDBRestructure::ExecuteStatement(const std::string& sql, TVORNamedObject* object) {
    // A leading "*" marks a statement the DBMS does not support.
    if (!sql.empty() && sql[0] == '*') return false;
    // Works on a copy because the terminator may be cut off. The "*" test above looks at the very
    // first character only, so a template with a space in front of the star is not taken as
    // unsupported.
    std::string text = sql;
    if (StripTerminator) text = StripTrailingTerminator(text, Settings().Terminator);
    // This test comes after the terminator is stripped, so a statement made up of nothing but a
    // terminator also counts as empty. An empty statement returns false without an error, which
    // lets a DBMS leave a template blank for an operation it does not need.
    if (Trim(text).empty()) return false;

    // In script mode the statement is added after a blank line and reported as done, although no
    // database has seen it. AddObject and DropObject therefore mark and log objects in the same
    // way in both modes.
    if (ScriptOnly) {
        ScriptLines.Add("");
        ScriptLines.Add(text);
        return true;
    }
    // An exception from the driver is logged together with the statement and turned into false, so
    // one failing statement does not stop the run. The handlers in AddObject, DropObject and
    // WriteComment thus mainly catch errors raised while a template is being filled.
    try {
        Connection->ExecuteSQL(text);
    } catch (const std::exception& e) {
        Log(LogLevelError, object, std::string(e.what()) + kCRLF + text);
        return false;
    }
    Log(LogLevelInfo, object, std::string("SQL executed: ") + kCRLF + text);
    return true;
}

// --- script texts -------------------------------------------------------------------------------

void TDBRestructure::WriteCaption(const std::string& name, const TVORDatabaseObject* object) {
    std::string caption = SectionCaptions.GetValue(name);
    // Only captions with a name placeholder need an object: with table ORDERS, the ADDTABLE
    // caption becomes Add table "ORDERS". Section captions are passed with a null object and stay
    // as they are.
    if (object) caption = ExpandNameTemplate(object, caption);
    if (WriteCaptions) {
        const TVORDatabaseSettings& settings = Settings();
        ScriptLines.Add(BoxedComment(caption, settings.BlockCommentBegin, settings.BlockCommentEnd));
        // Some settings want a terminator after a block comment too. The terminator holds its line
        // breaks as the text #13#10, so a stored ";#13#10" is written as a semicolon followed by a
        // real line break.
        if (settings.AddTerminatorAfterBlockComment)
            ScriptLines.Add(StringReplace(settings.Terminator, "#13#10", kCRLF, rfReplaceAll | rfIgnoreCase));
    }
    // The caption is logged even when WriteCaptions is off, so the log still shows which section
    // was reached.
    Log(LogLevelInfo, nullptr, caption);
}

void TDBRestructure::WriteScriptHeader(const std::string& scriptType) {
    if (!WriteHeader) return;
    const TVORDatabaseSettings& settings = Settings();
    const std::string& begin = settings.BlockCommentBegin;
    const std::string& end = settings.BlockCommentEnd;
    // The rule and the text lines are built to the same width: one space, 70 dashes and one space
    // make 72 characters between the comment marks, and one space, a 23-character label and a
    // 48-character value make 72 as well. A change to one of these numbers needs a matching change
    // in the others, or the closing marks no longer line up.
    const std::string dashes = begin + " " + std::string(70, '-') + " " + end;
    auto line = [&](const std::string& label, const std::string& value) {
        ScriptLines.Add(begin + " " + PadRight(label, ' ', 23) + PadRight(value, ' ', 48) + end);
    };

    ScriptLines.Add(dashes);
    // The optional lines depend on the Show flags, and the note and the model versions on being
    // non-empty. Target, script type and creation time are written whenever the header is.
    if (ShowGeneratedWith) line("Script generated with:", HeaderProgram + " " + HeaderVersion);
    std::string target = settings.DBMSName;
    if (!HeaderTargetNote.empty()) target += " (" + HeaderTargetNote + ")";
    line("Target DBMS:", target);
    if (ShowProjectFile) line("Project file:", HeaderProjectFile);
    if (ShowProjectName) line("Project name:", HeaderProjectName);
    if (ShowAuthor) line("Author:", HeaderAuthor);
    line("Script type:", scriptType);
    line("Created on:", NowText());
    if (!HeaderModelVersion.empty()) line("Model version:", HeaderModelVersion);
    if (!HeaderFromModelVersion.empty()) line("From model version:", HeaderFromModelVersion);
    ScriptLines.Add(dashes);
    ScriptLines.Add("");
}

void TDBRestructure::WriteScriptTemplate(const std::string& name) {
    // The frame is plain text: only the terminator and the line breaks are put in, braces stay.
    std::string text = ScriptTemplates.GetValue(name);
    // Dictionary must be set before this call, since the terminator is taken from its settings.
    // The terminator goes in before the line breaks are expanded, so a #13#10 inside the
    // terminator is turned into a line break by the next step; in the opposite order it would
    // remain as plain text.
    text = StringReplace(text, "%terminator%", Dictionary->DatabaseSettings.Terminator,
                         rfReplaceAll | rfIgnoreCase);
    text = StringReplace(text, "#13#10", kCRLF, rfReplaceAll | rfIgnoreCase);
    // Going through ExecuteStatement means that an empty frame template adds nothing to the
    // script, not even a blank line.
    ExecuteStatement(text, nullptr);
}

// --- creating a database ------------------------------------------------------------------------

bool TDBRestructure::CreateDatabase(TVORDataDictionary* dictionary, bool scriptOnly) {
    // These fields steer the methods below and must be set before the first of them is called. A
    // null OldDictionary tells WriteComment that there is nothing to compare with, so it writes
    // each non-empty comment.
    Dictionary = dictionary;
    OldDictionary = nullptr;
    ScriptOnly = scriptOnly;
    // Clears the marks an earlier run left on the objects; without this, AddObject would find them
    // already added and skip them.
    Dictionary->ResetRestructureState();

    Log(LogLevelInfo, nullptr, "Generate a " + Settings().DBMSName + " database.");
    Log(LogLevelInfo, nullptr, "Date/time: " + NowText());
    if (ScriptOnly) WriteScriptHeader("Database creation script");

    // Stays true when the creation step is switched off by the option, so the objects are then
    // added to a database that is expected to exist.
    bool fileReady = true;
    if (RestructureOptions.GetValue("FrdCreateDB") != "0") {
        try {
            fileReady = CreateDatabaseFile();
            if (fileReady) Log(LogLevelInfo, nullptr, "Database created.");
        } catch (const std::exception& e) {
            Log(LogLevelError, nullptr, std::string("Problem creating database.") + kCRLF + e.what());
            fileReady = false;
        }
    }

    if (fileReady) {
        if (!ScriptOnly) {
            // The connection is closed and opened again after the creation step, so the statements
            // that follow run in a new session. A script needs no session, so script mode leaves
            // the connection alone.
            Connection->Disconnect();
            Connection->Connect();
        }
        if (ScriptOnly) WriteScriptTemplate("BEGINDATABASESCRIPT");

        TVORNamedObjectsList list;
        // The sections run from what others build on to what uses it: sequences and domains first,
        // since columns can refer to them, then tables, foreign keys, views, procedures, triggers
        // and rules. The same list is reused, so it has to be cleared before each section.
        Dictionary->GetSequences(list);
        AddSection(list, ClassOf<TVORSequence>(), "ADDSEQUENCES");

        list.Clear();
        Dictionary->GetDomains(list);
        AddSection(list, ClassOf<TVORDomain>(), "ADDDOMAINS");

        WriteCaption("ADDTABLES", nullptr);
        list.Clear();
        // Tables do not go through AddSection, because each one brings its own caption, indexes,
        // constraints and comments, which AddTable writes along with it.
        Dictionary->GetEntitiesInDependencyOrder(list);
        for (TVORNamedObject* table : list)
            AddTable(static_cast<TVOREntity*>(table));

        list.Clear();
        // Foreign keys wait until the last table exists, because a key names two tables and two
        // tables can refer to each other. AddTable leaves them out for the same reason.
        Dictionary->GetForeignKeyConstraints(list);
        // AddObject does not test the selection of a constraint, so unselected keys are removed
        // here. The loop runs backwards because deleting entry i moves the later ones down; going
        // forwards, the entry after a deleted one would be skipped.
        if (SelectedOnly)
            for (int i = list.Count() - 1; i >= 0; --i)
                if (!list[i]->Selected) list.Delete(i);
        AddSection(list, ClassOf<TVORConstraint>(), "ADDFOREIGNKEYCONSTRAINTS");

        list.Clear();
        Dictionary->GetViews(list);
        AddSection(list, ClassOf<TVORView>(), "ADDVIEWS");

        list.Clear();
        Dictionary->GetProcedures(list);
        AddSection(list, ClassOf<TVORProcedure>(), "ADDPROCEDURES");

        list.Clear();
        Dictionary->GetTriggers(list);
        if (SelectedOnly)
            for (int i = list.Count() - 1; i >= 0; --i) {
                // A trigger follows the selection of its table, not its own flag, and one without
                // a table is left out of a selected-only run.
                TVOREntity* table = static_cast<TVORTrigger*>(list[i])->GetEntity();
                if (!table || !table->Selected) list.Delete(i);
            }
        AddSection(list, ClassOf<TVORTrigger>(), "ADDTRIGGERS");

        list.Clear();
        Dictionary->GetRules(list);
        AddSection(list, ClassOf<TVORRule>(), "ADDRULES");

        if (ScriptOnly)
            WriteScriptTemplate("ENDDATABASESCRIPT");
        else
            Connection->Disconnect();
    }
    // A database file that could not be made is a failure even when nothing was logged as an error.
    return fileReady && ErrorCount == 0;
}

void TDBRestructure::AddSection(const TVORNamedObjectsList& list, const TVORClassInfo* cls,
                                const std::string& caption) {
    // The matching objects are copied to a list of their own, so the sorting below does not change
    // the caller's order. If none match, the method returns before the caption and the section
    // leaves no trace.
    TVORNamedObjectsList objects;
    for (TVORNamedObject* obj : list)
        if (cls->IsInstance(obj)) objects.Add(obj);
    if (objects.Count() == 0) return;

    WriteCaption(caption, nullptr);
    // Views, procedures and sequences are put in order of position, so that one that uses another
    // can follow it. The other kinds keep the order in which the dictionary delivered them.
    if (cls == ClassOf<TVORView>() || cls == ClassOf<TVORProcedure>() || cls == ClassOf<TVORSequence>())
        objects.SortByPosition();
    for (TVORNamedObject* obj : objects) {
        auto* object = static_cast<TVORDatabaseObject*>(obj);
        if (object->RestructureState != rsAdded) AddObject(object);
    }
}

void TDBRestructure::AddTable(TVOREntity* table) {
    // The test stands before the event and the caption, so an unselected table causes neither.
    // OnAfterAddTable is likewise called only for tables that passed it.
    if (SelectedOnly && !table->Selected) return;
    if (OnBeforeAddTable) OnBeforeAddTable(this, table);
    WriteCaption("ADDTABLE", table);
    AddObject(table);

    // A create-table template may already have written (and marked added) some indexes and
    // constraints.
    for (TVORNamedObject* index : table->Indexes) {
        auto* object = static_cast<TVORDatabaseObject*>(index);
        if (object->RestructureState != rsAdded) AddObject(object);
    }
    // The constraints are gathered in a separate list before the first one is added, so the walk
    // does not depend on what adding does to the table's own collection.
    TVORNamedObjectsList constraints;
    for (TVORNamedObject* obj : table->GetConstraints())
        constraints.Add(obj);
    for (TVORNamedObject* obj : constraints) {
        auto* constraint = static_cast<TVORConstraint*>(obj);
        // Primary key, unique, check, not null and default constraints belong to this table alone
        // and can be added at once. Those the create-table template has already marked as added
        // are turned away by AddObject.
        if (constraint->ConstraintType != ctForeignKey) AddObject(constraint);
    }

    // Comments come last, since the table and its columns must exist before a comment can be
    // attached to them.
    WriteComment(table);
    for (TVORNamedObject* column : table->Attributes)
        WriteComment(static_cast<TVORDatabaseObject*>(column));
    if (OnAfterAddTable) OnAfterAddTable(this, table);
}

bool TDBRestructure::AddObject(TVORDatabaseObject* object) {
    // Returns true only if a statement was executed, or written to the script, by this call. False
    // covers an object already added, an unselected one, an unsupported or empty template and a
    // failure; only a failure is logged as an error.
    if (object->RestructureState == rsAdded) return false;
    if (SelectedOnly && !object->Selected && IsSelectable(object)) return false;

    bool added = false;
    try {
        // The run-time type decides which create method is used. An object of a type not listed
        // falls through with added still false, so it is neither marked nor logged.
        if (auto* table = dynamic_cast<TVOREntity*>(object)) {
            added = CreateTable(table);
        } else if (auto* domain = dynamic_cast<TVORDomain*>(object)) {
            added = CreateDomain(domain);
        } else if (auto* trigger = dynamic_cast<TVORTrigger*>(object)) {
            added = CreateTrigger(trigger);
        } else if (auto* sequence = dynamic_cast<TVORSequence*>(object)) {
            added = CreateSequence(sequence);
            // Sequences, procedures, views and rules get their comment right here. Those of tables
            // and columns are written by AddTable or RecreateTable once the whole table is in
            // place.
            WriteComment(sequence);
        } else if (auto* index = dynamic_cast<TVORIndex*>(object)) {
            added = CreateIndex(index);
        } else if (auto* column = dynamic_cast<TVORAttribute*>(object)) {
            added = AddColumn(column);
        } else if (auto* procedure = dynamic_cast<TVORProcedure*>(object)) {
            added = CreateProcedure(procedure);
            WriteComment(procedure);
        } else if (auto* view = dynamic_cast<TVORView*>(object)) {
            added = CreateView(view);
            WriteComment(view);
        } else if (auto* rule = dynamic_cast<TVORRule*>(object)) {
            added = CreateRule(rule);
            WriteComment(rule);
        } else if (auto* constraint = dynamic_cast<TVORConstraint*>(object)) {
            switch (constraint->ConstraintType) {
            case ctCheck:
                added = AddCheckConstraint(constraint);
                break;
            case ctUnique:
                added = AddUniqueConstraint(constraint);
                break;
            case ctPrimaryKey:
                added = AddPKConstraint(constraint);
                break;
            case ctForeignKey:
                added = AddFKConstraint(constraint);
                break;
            case ctNotNull:
                added = AddNotNullConstraint(constraint);
                break;
            case ctDefault:
                added = AddDefaultConstraint(constraint);
                break;
            default:
                added = false;
                break;
            }
        }
        if (added) {
            // The mark is set only after success, so an object whose statement failed can be tried
            // again by a later call. The log line reads, for example, Table "ORDERS" added.
            object->RestructureState = rsAdded;
            Log(LogLevelInfo, object,
                CapitalizeWord(KindName(object)) + " \"" + object->GetDisplayName() + "\" added.");
        }
    } catch (const std::exception& e) {
        Log(LogLevelError, object,
            "Problem adding " + KindName(object) + " \"" + object->GetDisplayName() + "\". " + kCRLF +
                e.what());
        return false;
    }
    return added;
}

bool TDBRestructure::DropObject(TVORDatabaseObject* object) {
    // The counterpart of AddObject, with the same dispatch but no selection test: a caller that
    // wants to drop only selected objects has to filter them beforehand.
    if (object->RestructureState == rsDropped) return false;

    bool dropped = false;
    try {
        if (auto* table = dynamic_cast<TVOREntity*>(object)) {
            dropped = DropTable(table);
        } else if (auto* domain = dynamic_cast<TVORDomain*>(object)) {
            dropped = DropDomain(domain);
        } else if (auto* trigger = dynamic_cast<TVORTrigger*>(object)) {
            dropped = DropTrigger(trigger);
        } else if (auto* sequence = dynamic_cast<TVORSequence*>(object)) {
            dropped = DropSequence(sequence);
        } else if (auto* index = dynamic_cast<TVORIndex*>(object)) {
            dropped = DropIndex(index);
        } else if (auto* column = dynamic_cast<TVORAttribute*>(object)) {
            dropped = DropColumn(column);
        } else if (auto* procedure = dynamic_cast<TVORProcedure*>(object)) {
            dropped = DropProcedure(procedure);
        } else if (auto* view = dynamic_cast<TVORView*>(object)) {
            dropped = DropView(view);
        } else if (auto* rule = dynamic_cast<TVORRule*>(object)) {
            dropped = DropRule(rule);
        } else if (auto* constraint = dynamic_cast<TVORConstraint*>(object)) {
            switch (constraint->ConstraintType) {
            // Each constraint type has its own drop template, since the syntax can differ by type.
            // A type not listed here drops nothing and returns false.
            case ctCheck:
                dropped = DropCheckConstraint(constraint);
                break;
            case ctUnique:
                dropped = DropUniqueConstraint(constraint);
                break;
            case ctPrimaryKey:
                dropped = DropPKConstraint(constraint);
                break;
            case ctForeignKey:
                dropped = DropFKConstraint(constraint);
                break;
            case ctNotNull:
                dropped = DropNotNullConstraint(constraint);
                break;
            case ctDefault:
                dropped = DropDefaultConstraint(constraint);
                break;
            default:
                dropped = false;
                break;
            }
        }
        if (dropped) {
            Log(LogLevelInfo, object,
                CapitalizeWord(KindName(object)) + " \"" + object->GetDisplayName() + "\" dropped.");
            object->RestructureState = rsDropped;
        }
    } catch (const std::exception& e) {
        Log(LogLevelError, object,
            "Problem dropping " + KindName(object) + " \"" + object->GetDisplayName() + "\"." + kCRLF +
                e.what());
        return false;
    }
    return dropped;
}

void TDBRestructure::WriteComment(TVORDatabaseObject* object) {
    // The mark prevents a second write when the same object is reached by two paths, for instance
    // once from AddObject and once from the table it belongs to.
    if (object->CommentState == csWritten) return;
    const std::string comment = Trim(object->Comment);
    if (!OldDictionary) {
        if (comment.empty()) return;
    } else {
        auto* counterpart = dynamic_cast<TVORDatabaseObject*>(OldDictionary->FindMatchingObject(object));
        // With an old schema, only differences are written. If the counterpart has "Orders" and
        // the new text is "Orders " the trimmed texts match and nothing happens; if the new text
        // is empty and the old one is not, the method goes on. Without a counterpart, the object
        // is new and needs a statement only if it has a comment.
        if (counterpart ? Trim(counterpart->Comment) == comment : comment.empty()) return;
    }

    const std::string name = object->GetDisplayName();
    try {
        bool written = false;
        if (auto* column = dynamic_cast<TVORAttribute*>(object))
            written = AddColumnComment(column);
        else if (auto* table = dynamic_cast<TVOREntity*>(object))
            written = AddTableComment(table);
        else if (auto* view = dynamic_cast<TVORView*>(object))
            written = AddViewComment(view);
        else if (auto* procedure = dynamic_cast<TVORProcedure*>(object))
            written = AddProcedureComment(procedure);
        else if (auto* rule = dynamic_cast<TVORRule*>(object))
            written = AddRuleComment(rule);
        else if (auto* sequence = dynamic_cast<TVORSequence*>(object))
            written = AddSequenceComment(sequence);
        // Kinds without a branch above, such as domains, triggers and indexes, leave written false
        // and are not marked.
        if (written) {
            Log(LogLevelInfo, object, "Added/modified comment for object \"" + name + "\".");
            object->CommentState = csWritten;
        }
    } catch (const std::exception& e) {
        Log(LogLevelError, object,
            "Problem adding/modifying comment for object \"" + name + "\". " + kCRLF + e.what());
    }
}

// --- constraints that change between two schema versions ---------------------------------------

// For every table of the dictionary that takes part in the comparison: a table marked wholly gives
// all its table constraints; any other table that has a counterpart in the other dictionary gives
// the table constraints whose add statement differs from their counterpart's, or that have none
// there. Then the foreign key of every relationship whose child table takes part and is marked to
// go (CompareFlag1 or CompareFlag2), once.
void TDBRestructure::CollectConstraints(TVORNamedObjectsList& list, const TCompareList& compareList,
                                        TVORDataDictionary* dictionary, TVORDataDictionary* other,
                                        bool (*wholly)(const TVORDatabaseObject*)) {
    // Without a dictionary the list is left as it came in. This is the case for
    // CollectConstraintsToDrop when there is no old schema.
    if (!dictionary) return;
    TVORNamedObjectsList tables;
    dictionary->GetEntities(tables);
    for (TVORNamedObject* obj : tables) {
        auto* table = static_cast<TVOREntity*>(obj);
        if (!compareList.TakesPart(table)) continue;
        // The caller supplies this test because the two directions read the flags differently. A
        // table that passes it gives up its constraints without any comparison.
        if (wholly(table)) {
            for (TVORNamedObject* constraint : table->Constraints)
                list.Add(constraint);
            continue;
        }
        auto* counterpart = other ? dynamic_cast<TVOREntity*>(other->FindMatchingObject(table)) : nullptr;
        // A table with neither the mark nor a counterpart contributes nothing in this loop. The
        // same applies to each unmarked table when the other dictionary is null.
        if (!counterpart) continue;
        for (TVORNamedObject* item : table->Constraints) {
            auto* constraint = static_cast<TVORConstraint*>(item);
            auto* match =
                dynamic_cast<TVORConstraint*>(counterpart->Constraints.FindMatchingObject(constraint));
            // The comparison uses the generated statement, so a difference that does not show in
            // the DDL is ignored. A check changed from A > 0 to A >= 0 differs on both sides: its
            // old form enters the drop list and its new form the add list.
            if (!match || constraint->GetDDL() != match->GetDDL()) list.Add(constraint);
        }
    }
    TVORNamedObjectsList relationships;
    dictionary->GetRelationships(relationships);
    for (TVORNamedObject* obj : relationships) {
        auto* relationship = static_cast<TVORRelationship*>(obj);
        TVOREntity* child = relationship->GetChildEntity();
        // This pass finds foreign keys through their child table, whichever list is being built. A
        // child with only CompareFlag3 set is passed over here; its constraints were already taken
        // by the first loop when adding.
        if (!child || !compareList.TakesPart(child) || (child->CompareFlag1 == 0 && child->CompareFlag2 == 0))
            continue;
        // The key may have been collected with its table already. The check keeps it from being
        // listed, and later dropped or added, twice.
        if (list.IndexOf(relationship->FKConstraint) < 0) list.Add(relationship->FKConstraint);
    }
}

void TDBRestructure::CollectConstraintsToDrop(TVORNamedObjectsList& list, const TCompareList& compareList) {
    // Walks the old schema and compares it with the new one, so the list holds constraints of
    // OldDictionary. A table with CompareFlag1 or CompareFlag2 set gives up all of its
    // constraints.
    CollectConstraints(list, compareList, OldDictionary, Dictionary, [](const TVORDatabaseObject* table) {
        return table->CompareFlag1 != 0 || table->CompareFlag2 != 0;
    });
}

void TDBRestructure::CollectConstraintsToAdd(TVORNamedObjectsList& list, const TCompareList& compareList) {
    // The same walk with the dictionaries exchanged, so the list holds constraints of the new
    // schema. CompareFlag3 counts as wholly here in place of CompareFlag2, so a table with only
    // CompareFlag2 set is compared constraint by constraint.
    CollectConstraints(list, compareList, Dictionary, OldDictionary, [](const TVORDatabaseObject* table) {
        return table->CompareFlag3 != 0 || table->CompareFlag1 != 0;
    });
}

// --- template operations ------------------------------------------------------------------------

bool TDBRestructure::CreateTable(TVOREntity* table) {
    std::string sql;
    // The pattern of the methods below: the filler writes the finished statement into sql and
    // reports whether it could. Run takes sql by reference and reads it only in its body, after
    // all arguments have been evaluated, so it sees the filled text whatever order the arguments
    // are evaluated in. Passing sql by value would lose that guarantee.
    return Run(TemplateFiller->FillTable(table, Template("SQLCreateTable"), sql), sql, table);
}

bool TDBRestructure::AddColumn(TVORAttribute* column) {
    std::string sql;
    return Run(TemplateFiller->FillColumn(column, Template("SQLAddColumn"), sql), sql, column);
}

bool TDBRestructure::CreateIndex(TVORIndex* index) {
    std::string sql;
    return Run(TemplateFiller->FillIndex(index, Template("SQLCreateIndex"), sql), sql, index);
}

bool TDBRestructure::CreateDomain(TVORDomain* domain) {
    std::string sql;
    // One model class covers both domains and user-defined types, and the object itself says which
    // statement it needs. DropDomain asks the same question, so what was created as a type is also
    // dropped as one.
    const std::string key = domain->IsCreateAsType() ? "SQLCreateType" : "SQLCreateDomain";
    return Run(TemplateFiller->FillDomain(domain, Template(key), sql), sql, domain);
}

bool TDBRestructure::CreateTrigger(TVORTrigger* trigger) {
    std::string sql;
    return Run(TemplateFiller->FillTrigger(trigger, Template("SQLCreateTrigger"), sql), sql, trigger);
}

bool TDBRestructure::CreateView(TVORView* view) {
    std::string sql;
    return Run(TemplateFiller->FillView(view, Template("SQLCreateView"), sql), sql, view);
}

bool TDBRestructure::CreateSequence(TVORSequence* sequence) {
    std::string sql;
    return Run(TemplateFiller->FillSequence(sequence, Template("SQLCreateSequence"), sql), sql, sequence);
}

bool TDBRestructure::CreateProcedure(TVORProcedure* procedure) {
    std::string sql;
    return Run(TemplateFiller->FillProcedure(procedure, Template("SQLCreateProcedure"), sql), sql, procedure);
}

bool TDBRestructure::CreateRule(TVORRule* rule) {
    std::string sql;
    return Run(TemplateFiller->FillRule(rule, Template("SQLCreateRule"), sql), sql, rule);
}

bool TDBRestructure::AddPKConstraint(TVORConstraint* constraint) {
    std::string sql;
    // The add methods for constraints fill through FillConstraintOnce, while DropConstraint uses
    // the plain FillConstraint. Keep the two apart when adding a constraint type.
    return Run(TemplateFiller->FillConstraintOnce(constraint, Template("SQLAddPKConstraint"), sql), sql,
               constraint);
}

bool TDBRestructure::AddFKConstraint(TVORConstraint* constraint) {
    std::string sql;
    return Run(TemplateFiller->FillConstraintOnce(constraint, Template("SQLAddFKConstraint"), sql), sql,
               constraint);
}

bool TDBRestructure::AddNotNullConstraint(TVORConstraint* constraint) {
    std::string sql;
    return Run(TemplateFiller->FillConstraintOnce(constraint, Template("SQLAddNotNullConstraint"), sql), sql,
               constraint);
}

bool TDBRestructure::AddUniqueConstraint(TVORConstraint* constraint) {
    std::string sql;
    return Run(TemplateFiller->FillConstraintOnce(constraint, Template("SQLAddUniqueConstraint"), sql), sql,
               constraint);
}

bool TDBRestructure::AddCheckConstraint(TVORConstraint* constraint) {
    std::string sql;
    return Run(TemplateFiller->FillConstraintOnce(constraint, Template("SQLAddCheckConstraint"), sql), sql,
               constraint);
}

bool TDBRestructure::AddDefaultConstraint(TVORConstraint* constraint) {
    std::string sql;
    return Run(TemplateFiller->FillConstraintOnce(constraint, Template("SQLAddDefaultConstraint"), sql), sql,
               constraint);
}

bool TDBRestructure::AddTableComment(TVOREntity* table) {
    std::string sql;
    // WriteComment uses this method and its siblings for new and changed comments alike, so the
    // add templates must also suit an object that already has a comment.
    return Run(TemplateFiller->FillTable(table, Template("SQLAddTableComment"), sql), sql, table);
}

bool TDBRestructure::AddColumnComment(TVORAttribute* column) {
    std::string sql;
    return Run(TemplateFiller->FillColumn(column, Template("SQLAddColumnComment"), sql), sql, column);
}

bool TDBRestructure::AddViewComment(TVORView* view) {
    std::string sql;
    return Run(TemplateFiller->FillView(view, Template("SQLAddViewComment"), sql), sql, view);
}

bool TDBRestructure::AddProcedureComment(TVORProcedure* procedure) {
    std::string sql;
    return Run(TemplateFiller->FillProcedure(procedure, Template("SQLAddProcedureComment"), sql), sql,
               procedure);
}

bool TDBRestructure::AddRuleComment(TVORRule* rule) {
    std::string sql;
    return Run(TemplateFiller->FillRule(rule, Template("SQLAddRuleComment"), sql), sql, rule);
}

bool TDBRestructure::AddSequenceComment(TVORSequence* sequence) {
    std::string sql;
    return Run(TemplateFiller->FillSequence(sequence, Template("SQLAddSequenceComment"), sql), sql, sequence);
}

bool TDBRestructure::DropTable(TVOREntity* table) {
    std::string sql;
    return Run(TemplateFiller->FillTable(table, Template("SQLDropTable"), sql), sql, table);
}

bool TDBRestructure::DropConstraint(TVORConstraint* constraint, const std::string& templ) {
    // An unnamed constraint passes only if the template closes an optional part directly after a
    // name placeholder. "DROP PRIMARY KEY{ %constraintname%}" contains "%constraintname%}" and may
    // run; "DROP CONSTRAINT %constraintname%" does not, and the method returns false before
    // anything is filled. Both sides are put in upper case, so the spelling of the placeholder
    // does not matter.
    if (constraint->GetName().empty()) {
        // Without a name the statement can only run when the name sits in an optional part.
        const std::string upper = UpperCase(templ);
        bool optionalName = false;
        for (const char* placeholder : kOptionalNamePlaceholders)
            if (Pos(UpperCase(placeholder), upper) > 0) optionalName = true;
        if (!optionalName) return false;
    }
    std::string sql;
    return Run(TemplateFiller->FillConstraint(constraint, templ, sql), sql, constraint);
}

bool TDBRestructure::DropPKConstraint(TVORConstraint* constraint) {
    return DropConstraint(constraint, Template("SQLDropPKConstraint"));
}

bool TDBRestructure::DropFKConstraint(TVORConstraint* constraint) {
    return DropConstraint(constraint, Template("SQLDropFKConstraint"));
}

bool TDBRestructure::DropNotNullConstraint(TVORConstraint* constraint) {
    return DropConstraint(constraint, Template("SQLDropNotNullConstraint"));
}

bool TDBRestructure::DropUniqueConstraint(TVORConstraint* constraint) {
    return DropConstraint(constraint, Template("SQLDropUniqueConstraint"));
}

bool TDBRestructure::DropCheckConstraint(TVORConstraint* constraint) {
    return DropConstraint(constraint, Template("SQLDropCheckConstraint"));
}

bool TDBRestructure::DropDefaultConstraint(TVORConstraint* constraint) {
    return DropConstraint(constraint, Template("SQLDropDefaultConstraint"));
}

bool TDBRestructure::DropIndex(TVORIndex* index) {
    std::string sql;
    return Run(TemplateFiller->FillIndex(index, Template("SQLDropIndex"), sql), sql, index);
}

bool TDBRestructure::DropColumn(TVORAttribute* column) {
    std::string sql;
    return Run(TemplateFiller->FillColumn(column, Template("SQLDropColumn"), sql), sql, column);
}

bool TDBRestructure::DropDomain(TVORDomain* domain) {
    std::string sql;
    // Must use the same test as CreateDomain, or a type would be dropped with the statement for a
    // domain.
    const std::string key = domain->IsCreateAsType() ? "SQLDropType" : "SQLDropDomain";
    return Run(TemplateFiller->FillDomain(domain, Template(key), sql), sql, domain);
}

bool TDBRestructure::DropTrigger(TVORTrigger* trigger) {
    std::string sql;
    return Run(TemplateFiller->FillTrigger(trigger, Template("SQLDropTrigger"), sql), sql, trigger);
}

bool TDBRestructure::DropView(TVORView* view) {
    std::string sql;
    return Run(TemplateFiller->FillView(view, Template("SQLDropView"), sql), sql, view);
}

bool TDBRestructure::DropSequence(TVORSequence* sequence) {
    std::string sql;
    return Run(TemplateFiller->FillSequence(sequence, Template("SQLDropSequence"), sql), sql, sequence);
}

bool TDBRestructure::DropProcedure(TVORProcedure* procedure) {
    std::string sql;
    return Run(TemplateFiller->FillProcedure(procedure, Template("SQLDropProcedure"), sql), sql, procedure);
}

bool TDBRestructure::DropRule(TVORRule* rule) {
    std::string sql;
    return Run(TemplateFiller->FillRule(rule, Template("SQLDropRule"), sql), sql, rule);
}

bool TDBRestructure::DropTableComment(TVOREntity* table) {
    std::string sql;
    return Run(TemplateFiller->FillTable(table, Template("SQLDropTableComment"), sql), sql, table);
}

bool TDBRestructure::DropColumnComment(TVORAttribute* column) {
    std::string sql;
    return Run(TemplateFiller->FillColumn(column, Template("SQLDropColumnComment"), sql), sql, column);
}

bool TDBRestructure::ModifyColumn(TVORAttribute* column) {
    std::string sql;
    return Run(TemplateFiller->FillColumn(column, Template("SQLModifyColumn"), sql), sql, column);
}

bool TDBRestructure::ModifyColumnDataType(TVORAttribute* column) {
    std::string sql;
    return Run(TemplateFiller->FillColumn(column, Template("SQLModifyColumnDataType"), sql), sql, column);
}

bool TDBRestructure::ModifyColumnPosition(TVORAttribute* column) {
    std::string sql;
    return Run(TemplateFiller->FillColumn(column, Template("SQLModifyPosition"), sql), sql, column);
}

bool TDBRestructure::ModifyTableComment(TVOREntity* table) {
    std::string sql;
    return Run(TemplateFiller->FillTable(table, Template("SQLModifyTableComment"), sql), sql, table);
}

bool TDBRestructure::ModifyColumnComment(TVORAttribute* column) {
    std::string sql;
    return Run(TemplateFiller->FillColumn(column, Template("SQLModifyColumnComment"), sql), sql, column);
}

bool TDBRestructure::ModifyViewComment(TVORView* view) {
    std::string sql;
    return Run(TemplateFiller->FillView(view, Template("SQLModifyViewComment"), sql), sql, view);
}

bool TDBRestructure::ModifyProcedureComment(TVORProcedure* procedure) {
    std::string sql;
    return Run(TemplateFiller->FillProcedure(procedure, Template("SQLModifyProcedureComment"), sql), sql,
               procedure);
}

bool TDBRestructure::ModifySequenceComment(TVORSequence* sequence) {
    std::string sql;
    return Run(TemplateFiller->FillSequence(sequence, Template("SQLModifySequenceComment"), sql), sql,
               sequence);
}

bool TDBRestructure::ModifyRuleComment(TVORRule* rule) {
    std::string sql;
    return Run(TemplateFiller->FillRule(rule, Template("SQLModifyRuleComment"), sql), sql, rule);
}

bool TDBRestructure::RenameTable(TVOREntity* table) {
    std::string sql;
    return Run(TemplateFiller->FillTable(table, Template("SQLRenameTable"), sql), sql, table);
}

bool TDBRestructure::RenameColumn(TVORAttribute* column) {
    std::string sql;
    return Run(TemplateFiller->FillColumn(column, Template("SQLRenameColumn"), sql), sql, column);
}

bool TDBRestructure::CreateDatabaseFile() {
    // Makes nothing itself and reports success, so CreateDatabase goes on to add the objects.
    // Returning false or throwing from here makes CreateDatabase skip the objects and return
    // false.
    return true;
}

bool TDBRestructure::MustRecreateTable(TVOREntity*, TVOREntity*) {
    return false;
}

bool TDBRestructure::NeedsInsertDataStatements(TVOREntity*, TVOREntity*) {
    // True makes RecreateTable put the before and after statements around the copying of the data.
    // Where their templates are blank, nothing is executed.
    return true;
}

bool TDBRestructure::BeforeInsertData(TVOREntity* table) {
    std::string sql;
    // RecreateTable ignores the result of this method and of AfterInsertData, so a blank or
    // unsupported template does not stop the copying.
    return Run(TemplateFiller->FillTable(table, Template("SQLBeforeInsertData"), sql), sql, table);
}

bool TDBRestructure::AfterInsertData(TVOREntity* table) {
    std::string sql;
    return Run(TemplateFiller->FillTable(table, Template("SQLAfterInsertData"), sql), sql, table);
}

bool TDBRestructure::ObjectCheckA(TVORNamedObject*) {
    return false;
}

bool TDBRestructure::ObjectCheckB(TVORNamedObject*) {
    return false;
}

bool TDBRestructure::ObjectCheckC(TVORNamedObject*) {
    return false;
}

// --- recreating a table -------------------------------------------------------------------------

bool TDBRestructure::RecreateTable(TVOREntity* newTable, TVOREntity* oldTable) {
    TVORNamedObjectsList constraints;
    // All constraints of the old table go first, foreign keys included, so their names are free
    // when the new table gets its own. They are listed before the first drop, so dropping cannot
    // disturb the walk.
    for (TVORNamedObject* obj : oldTable->GetConstraints())
        constraints.Add(obj);
    for (TVORNamedObject* obj : constraints)
        DropObject(static_cast<TVORDatabaseObject*>(obj));

    // With equal names the new table is made under a temporary name first. The names are changed
    // in memory only (no change events), so the rest of the schema is not renamed with them.
    const std::string newName = newTable->Name;
    // The comparison ignores case, so Orders and ORDERS count as the same name. In that case
    // ORDERS is built as ORDERS_TMP and renamed at the end; with different names the new table is
    // created under its final name and the renaming is skipped.
    const bool sameName = SameText(newTable->GetName(), oldTable->GetName());
    if (sameName) newTable->Name = newName + "_TMP";
    // Each early exit goes through here, so the model does not keep the _TMP name after a failure.
    // If the names differed, the assignment changes nothing.
    auto giveUp = [&]() {
        newTable->Name = newName;
        return false;
    };

    // The old table (and its data) goes only once the new one exists and the data is copied.
    std::string sql;
    if (!Run(TemplateFiller->FillTable(newTable, Template("SQLCreateTempTable"), sql), sql, newTable))
        return giveUp();

    std::string intoFields;
    std::string selectFields;
    for (TVORNamedObject* obj : newTable->Attributes) {
        // Columns are paired by ID, not by name, so a renamed column keeps its data. With new
        // columns 1 A, 2 B, 5 C and old columns 1 A, 2 X, the lists become A,B and A,X: B is
        // filled from X, and C is left out because it has no source.
        TVORAttribute* oldColumn = oldTable->FindAttributeByID(obj->ID);
        if (!oldColumn) continue;
        // Both lists grow in the same step, so the names at the same place in each belong
        // together. The insert relies on that order.
        intoFields += static_cast<TVORAttribute*>(obj)->GetQuotedQualifiedName() + ",";
        selectFields += oldColumn->GetQuotedQualifiedName() + ",";
    }
    // Removes the comma left after the last name. The test is needed because pop_back on an empty
    // string is undefined.
    if (!intoFields.empty()) intoFields.pop_back();
    if (!selectFields.empty()) selectFields.pop_back();

    const bool insertStatements = NeedsInsertDataStatements(newTable, oldTable);
    if (insertStatements) BeforeInsertData(newTable);
    // The string still holds the create statement and is emptied before it is used for the next
    // template.
    sql.clear();
    bool copied = TemplateFiller->FillTable(newTable, Template("SQLCopyData"), sql);
    if (copied) {
        // The two column lists are known only here, so they are put in after the general
        // placeholders have been filled.
        sql = StringReplace(sql, "%intofields%", intoFields, rfReplaceAll | rfIgnoreCase);
        sql = StringReplace(sql, "%selectfields%", selectFields, rfReplaceAll | rfIgnoreCase);
        copied = ExecuteStatement(sql, newTable);
    }
    // Runs even if the copying failed, so that whatever BeforeInsertData switched on is followed
    // by its closing statement before the method gives up.
    if (insertStatements) AfterInsertData(newTable);
    if (!copied) return giveUp();

    // Reached only after the data was copied. Indexes are dropped before their table, while the
    // table they refer to still exists.
    for (TVORNamedObject* index : oldTable->Indexes)
        DropObject(static_cast<TVORDatabaseObject*>(index));
    DropObject(oldTable);

    if (sameName) {
        // The old table stands in for the temporary one, whose new name is the table's own.
        const std::string oldName = oldTable->Name;
        const std::string oldSchema = oldTable->SchemaName;
        // At this point newTable still carries the _TMP name, so oldTable must take it over before
        // newTable gets its real name back. With the two lines exchanged, both would hold the same
        // name and the temporary one would be lost.
        oldTable->Name = newTable->Name;
        oldTable->SchemaName = newTable->SchemaName;
        newTable->Name = newName;
        RenameTable(newTable);
        // The old table borrowed the name and schema only for the rename statement; both are put
        // back so that the old model is left as it was.
        oldTable->Name = oldName;
        oldTable->SchemaName = oldSchema;
    }

    TVORNamedObjectsList newConstraints;
    for (TVORNamedObject* obj : newTable->GetConstraints())
        newConstraints.Add(obj);
    for (TVORNamedObject* obj : newConstraints) {
        auto* constraint = static_cast<TVORConstraint*>(obj);
        // Foreign keys are left out, as in AddTable, and have to be added separately. The others
        // and the indexes come after the rename, so their statements name the table by its final
        // name.
        if (constraint->ConstraintType != ctForeignKey) AddObject(constraint);
    }
    for (TVORNamedObject* index : newTable->Indexes)
        AddObject(static_cast<TVORDatabaseObject*>(index));
    WriteComment(newTable);
    for (TVORNamedObject* column : newTable->Attributes)
        WriteComment(static_cast<TVORDatabaseObject*>(column));
    return true;
}

} // namespace fw
