// The reverse-engineering passes of the base connection.
//
// Each pass runs the driver's catalogue query of its kind and reads the rows by their "RE_" aliases
// (a missing or NULL column reads as empty, or as the default named below). A failure while one
// object is read is logged with the pass's message for that object and the pass goes on with the
// next row; a failure outside one object (opening the query, moving through it) is logged with the
// pass's general message and ends that pass only. Every such failure is kept in REErrors as well
// as in the log, so that the caller still has them after the connection is freed.
#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zRelationship.h"
#include "core/text/zNamingUtils.h"
#include "core/text/zStringUtils.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "db/zDBDrivers.h"
#include "db/zDBUtils.h"
#include "db/zSQLParser.h"
#include "platform/rtl/rtlDateTime.h"
#include "platform/rtl/rtlStrings.h"

#include <exception>
#include <map>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace fw {

namespace {

// The text of the column; empty when the query lacks it or it is NULL.
std::string Text(TDBQuery& query, const std::string& name) {
    return query.GetFieldText(query.FieldByName(name));
}

// Whether the query delivers the column with a value (not NULL).
bool HasValue(TDBQuery& query, const std::string& name) {
    TSQLiteField* field = query.FieldByName(name);
    return field && !query.IsFieldNull(field);
}

// The column as a whole number; the default when it is missing, NULL or empty.
int32_t Integer(TDBQuery& query, const std::string& name, int32_t defaultValue) {
    const std::string text = Trim(Text(query, name));
    return text.empty() ? defaultValue : StrToInt(text);
}

// The column as a boolean: "1", or "YES", "TRUE", "Y" ignoring case.
bool Boolean(TDBQuery& query, const std::string& name) {
    return TextToBoolEx(Trim(Text(query, name)));
}

std::string SchemaOf(TDBQuery& query) {
    return Trim(Text(query, "RE_SCHEMANAME"));
}

std::string QualifiedName(const std::string& schema, const std::string& name) {
    return schema.empty() ? name : schema + "." + name;
}

// A code text as a catalogue delivers it: one leading tab removed from every line, every line
// right-trimmed.
std::string CleanBody(const std::string& text) {
    return TrimLinesRight(RemoveLeadingTabs(text));
}

std::string Message(const std::exception& e) {
    return e.what();
}

// The dictionary's objects by their non-quoted qualified names folded to upper case, the first of
// each name in dictionary order, as they were when made and with the objects added since: answers
// what the dictionary's FindByQualifiedName answers while a pass only appends objects (named before
// they are added here), without the dictionary indexing its names again after each one.
class TObjectsByName {
public:
    explicit TObjectsByName(const TVORDataDictionary& dictionary) {
        byName_.reserve(static_cast<size_t>(dictionary.Count()));
        for (TVORNamedObject* obj : dictionary)
            Add(obj);
    }
    void Add(TVORNamedObject* obj) { byName_.emplace(AnsiUpperCase(NonQuotedQualifiedNameOf(obj)), obj); }
    TVORNamedObject* Find(const std::string& text) const {
        const auto found = byName_.find(AnsiUpperCase(RemoveQuoteChars(text)));
        return found == byName_.end() ? nullptr : found->second;
    }
    TVOREntity* FindEntity(const std::string& text) const { return dynamic_cast<TVOREntity*>(Find(text)); }

private:
    std::unordered_map<std::string, TVORNamedObject*> byName_;
};

} // namespace

bool TDBConnection::REOptionOn(const std::string& name) const {
    return REOptions.GetValue(name) != "0";
}

void TDBConnection::LogREError(const std::string& text) {
    REErrors.Add(text);
    Log(LogLevelError, nullptr, text);
}

bool TDBConnection::ReverseEngineer(TVORDataDictionary* dictionary) {
    if (DBID.empty()) throw std::runtime_error("Please set DBID first before calling this procedure.");
    if (!dictionary) return false;
    REErrors.Clear();
    BeforeReverseEngineer();
    Log(LogLevelInfo, nullptr, "Reverse engineer/import " + DatabaseSettings.DBMSName + " database.");
    Log(LogLevelInfo, nullptr, "Date/time: " + FormatDateTime("yyyy-mm-dd hh:mm", Now()));

    if (REOptionOn("RevEngRules")) ReverseEngineerRules(dictionary);
    if (REOptionOn("RevEngSequences")) ReverseEngineerSequences(dictionary);
    ReverseEngineerDomains(dictionary);
    ReverseEngineerTables(dictionary);
    if (REOptionOn("RevEngTriggers")) ReverseEngineerTriggers(dictionary);
    if (REOptionOn("RevEngProcedures")) ReverseEngineerProcedures(dictionary);
    if (REOptionOn("RevEngViews")) ReverseEngineerViews(dictionary);
    if (REOptionOn("RevEngRelationships")) ReverseEngineerRelationships(dictionary);

    if (!DatabaseSettings.EnableSchemas) dictionary->ClearSchemaNames();

    // The clean-up after reading: key column order, redundant key indexes, code texts and defaults.
    SortPrimaryKeyColumnsOfTables(dictionary);
    RemoveKeyIndexes(dictionary, REOptions);
    CleanUpReverseEngineered(dictionary, REOptions);

    // Saved and read again so that every load-time fix-up of the model runs over the new objects.
    const std::string text = dictionary->SaveToXML();
    dictionary->Reset();
    dictionary->LoadFromXML(text);
    return true;
}

// --- tables -----------------------------------------------------------------------------------------

void TDBConnection::ReverseEngineerTables(TVORDataDictionary* dictionary) {
    std::string sql;
    GetCatalogSQL(CatalogTables, sql); // used even when empty
    std::unique_ptr<TDBQuery> query = CreateQuery();
    if (!query) return;
    try {
        // The selected names folded to upper case: a table is selected when its name is one of
        // them, ignoring case.
        std::unordered_set<std::string> selectedNames;
        for (const std::string& selectedName : SelectedObjects)
            selectedNames.insert(AnsiUpperCase(selectedName));
        query->SetSQLText(FormatCatalogSQL(sql));
        query->Open();
        for (query->First(); !query->Eof(); query->Next()) {
            const std::string name = Text(*query, "RE_TABLENAME");
            try {
                const std::string schema = SchemaOf(*query);
                const std::string qualified = QualifiedName(schema, name);
                if (!selectedNames.count(AnsiUpperCase(qualified)) || !IsObjectIncluded(qualified)) continue;
                auto* table = static_cast<TVOREntity*>(dictionary->AddObject(ClassOf<TVOREntity>(), true));
                table->SetName(name);
                table->SchemaName = schema;
                if (query->FieldByName("RE_COMMENT")) table->Comment = Text(*query, "RE_COMMENT");
                Log(LogLevelInfo, table, Format("Adding table \"%s\".", {table->GetName()}));
                DoObjectReverseEngineered(table);
                ReverseEngineerColumns(table);
                ReverseEngineerPrimaryKey(table);
                if (REOptionOn("RevEngCheckConstraints")) ReverseEngineerCheckConstraints(table);
                if (REOptionOn("RevEngUniqueConstraints")) ReverseEngineerUniqueConstraints(table);
                if (REOptionOn("RevEngIndexes")) ReverseEngineerIndexes(table);
                if (REOptionOn("RevEngTriggers")) ReverseEngineerTableTriggers(table);
            } catch (const std::exception& e) {
                LogREError(Format("Error while retrieving table \"%s\". ", {name}) + Message(e));
            }
        }
        query->Close();
    } catch (const std::exception& e) {
        LogREError("Error while retrieving tables. " + Message(e));
    }
}

// --- the parts of one table ------------------------------------------------------------------------

namespace {

// The column of the table with that name (ignoring case); nil when none.
TVORAttribute* ColumnNamed(const TVOREntity* table, const std::string& name) {
    return table ? dynamic_cast<TVORAttribute*>(table->Attributes.FindByName(name)) : nullptr;
}

// The dictionary the object belongs to; nil outside one.
TVORDataDictionary* DictionaryOf(const TVORNamedObject* object) {
    return dynamic_cast<TVORDataDictionary*>(GetRootOwner(object));
}

} // namespace

// Runs the per-table catalogue query of the kind for the table and calls row for each row; any
// failure is logged with the pass's message (the table's name put in) and ends the pass.
void TDBConnection::ForEachTableRow(int kind, TVOREntity* table, const std::string& passMessage,
                                    const std::function<void(TDBQuery& query)>& row) {
    std::string sql;
    GetCatalogSQL(kind, sql);
    if (sql.empty()) return;
    try {
        std::unique_ptr<TDBQuery> query = CreateQuery();
        if (!query) return;
        query->SetSQLText(FormatCatalogSQL(sql, table->SchemaName, table->GetName()));
        query->Open();
        for (query->First(); !query->Eof(); query->Next())
            row(*query);
        query->Close();
    } catch (const std::exception& e) {
        LogREError(Format(passMessage, {table->GetName()}) + Message(e));
    }
}

void TDBConnection::ReverseEngineerColumns(TVOREntity* table) {
    ForEachTableRow(
        CatalogColumns, table, "Error while retrieving columns for table \"%s\".", [&](TDBQuery& query) {
            const std::string name = Text(query, "RE_COLUMNNAME");
            try {
                AddColumnFromRow(table, &query);
            } catch (const std::exception& e) {
                LogREError(Format("Error while retrieving column \"%s.%s\".", {table->GetName(), name}) +
                           Message(e));
            }
        });
}

TVORAttribute* TDBConnection::AddColumnFromRow(TVOREntity* table, TDBQuery* query) {
    TDBQuery& q = *query;
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), true));
    std::string length = Text(q, "RE_LENGTH");
    if (HasValue(q, "RE_CHAR_LENGTH")) length = Text(q, "RE_CHAR_LENGTH");
    bool required = Boolean(q, "RE_REQUIRED");
    if (HasValue(q, "RE_NOTREQUIRED")) required = !Boolean(q, "RE_NOTREQUIRED");
    const std::string defaultValue = StripOuterBrackets(Text(q, "RE_DEFAULTVALUE"));
    const int32_t precision = Integer(q, "RE_PRECISION", 0);
    const int32_t seed = Integer(q, "RE_SEED", 1);
    const int32_t increment = Integer(q, "RE_INCREMENT", 1);

    column->SetName(Text(q, "RE_COLUMNNAME"));
    column->SetNotNull(required);
    if (column->IsNotNull()) column->NotNullConstraint->SetNameTemplate(Text(q, "RE_NULLCONNAME"));
    column->SetDefaultValue(TrimRight(defaultValue));
    if (!column->GetDefaultValue().empty())
        column->DefaultConstraint->SetNameTemplate(Text(q, "RE_DEFAULTCONNAME"));
    column->Comment = Text(q, "RE_COMMENT");
    column->Collate = Text(q, "RE_COLLATION");
    column->AttributeOptions = Text(q, "RE_COLUMNOPTIONS");
    column->DataType->SetCharacterSet(Text(q, "RE_CHARACTERSET"));

    const std::string scriptType = Text(q, "RE_SCRIPTDATATYPE");
    if (!scriptType.empty())
        SetDataTypeFromScript(column, scriptType);
    else
        SetDataType(column, Text(q, "RE_DATATYPE"), length, precision, Text(q, "RE_SCALE"),
                    Boolean(q, "RE_AUTONUMBER"), seed, increment);
    if (Boolean(q, "RE_ISCOMPUTED")) HandleComputedColumn(column);
    Log(LogLevelInfo, column, Format("Adding column \"%s.%s\".", {table->GetName(), column->GetName()}));
    return column;
}

void TDBConnection::ReverseEngineerIndexes(TVOREntity* table) {
    ForEachTableRow(
        CatalogIndexes, table, "Error while retrieving index(es) for table \"%s\".", [&](TDBQuery& q) {
            const std::string indexName = Text(q, "RE_INDEXNAME");
            auto* index = dynamic_cast<TVORIndex*>(table->Indexes.FindByName(indexName));
            if (!index) {
                index = static_cast<TVORIndex*>(table->AddChild(ClassOf<TVORIndex>(), true));
                index->SetNameTemplate(indexName);
                Log(LogLevelInfo, index,
                    Format("Adding index \"%s.%s\".", {table->GetName(), index->GetName()}));
                std::string indexType = Text(q, "RE_INDEXTYPE");
                for (int i = 0; i < DatabaseSettings.IdxTypeCodes.Count(); ++i)
                    if (AnsiSameText(DatabaseSettings.IdxTypeCodes[i], indexType)) {
                        indexType = DatabaseSettings.IdxTypeCodes[i];
                        break;
                    }
                index->IndexType = indexType;
                index->Clustering = AnsiUpperCase(Text(q, "RE_CLUSTERING"));
                GetSortOptionText(Text(q, "RE_SORTOPTION"), index->IndexSortOption);
                index->Comment = Text(q, "RE_COMMENT");
                index->IndexOptions = Text(q, "RE_INDEXOPTIONS");
            }
            const std::string columnName = Text(q, "RE_COLUMNNAME");
            TVORAttribute* column = ColumnNamed(table, columnName);
            TVORIndexColumn* indexColumn = index->AddColumn(column, column ? std::string() : columnName);
            if (!DatabaseSettings.IdxColumnOrderCodesText.empty())
                GetSortOptionText(Text(q, "RE_SORTOPTION"), indexColumn->SortOption);
        });
}

void TDBConnection::ReverseEngineerPrimaryKey(TVOREntity* table) {
    table->PrimaryKey->SetNameTemplate(std::string());
    ForEachTableRow(CatalogPrimaryKeys, table, "Error while retrieving primary key for table \"%s\".",
                    [&](TDBQuery& q) {
                        table->PrimaryKey->SetNameTemplate(Text(q, "RE_CONNAME"));
                        if (TVORAttribute* column = ColumnNamed(table, Text(q, "RE_COLUMNNAME")))
                            table->PrimaryKey->GetAttributeIDs().AddAttribute(column);
                    });
}

void TDBConnection::ReverseEngineerCheckConstraints(TVOREntity* table) {
    ForEachTableRow(CatalogCheckConstraints, table,
                    "Error while retrieving check table constraints for table \"%s\".", [&](TDBQuery& q) {
                        TVORConstraint* check = table->AddConstraint(ctCheck, clTable);
                        check->SetNameTemplate(Text(q, "RE_CONNAME"));
                        check->Value = StripOuterBrackets(Text(q, "RE_CONSTRAINT"));
                        check->Comment = Text(q, "RE_COMMENT");
                    });
}

void TDBConnection::ReverseEngineerUniqueConstraints(TVOREntity* table) {
    ForEachTableRow(CatalogUniqueConstraints, table,
                    "Error while retrieving unique table constraints for table \"%s\".", [&](TDBQuery& q) {
                        const std::string name = Text(q, "RE_CONNAME");
                        // Only a unique constraint of that name takes further columns.
                        TVORConstraint* unique = nullptr;
                        for (TVORNamedObject* object : table->Constraints) {
                            auto* constraint = dynamic_cast<TVORConstraint*>(object);
                            if (constraint && constraint->ConstraintType == ctUnique &&
                                AnsiSameText(constraint->NameTemplate, name)) {
                                unique = constraint;
                                break;
                            }
                        }
                        if (!unique) unique = table->AddConstraint(ctUnique, clTable);
                        unique->SetNameTemplate(name);
                        if (TVORAttribute* column = ColumnNamed(table, Text(q, "RE_COLUMNNAME")))
                            unique->GetAttributeIDs().AddAttribute(column);
                    });
}

void TDBConnection::ReverseEngineerTableTriggers(TVOREntity* table) {
    ForEachTableRow(
        CatalogTriggers, table, "Error while retrieving trigger(s) for table \"%s\".", [&](TDBQuery& q) {
            const std::string name = Text(q, "RE_TRIGGERNAME");
            const std::string body = CleanBody(Text(q, "RE_BODY"));
            if (auto* trigger = dynamic_cast<TVORTrigger*>(table->Triggers.FindByName(name))) {
                trigger->Code = Trim(trigger->Code) + Trim(body);
                return;
            }
            auto* trigger = static_cast<TVORTrigger*>(table->AddChild(ClassOf<TVORTrigger>(), true));
            trigger->SetName(name);
            Log(LogLevelInfo, trigger,
                Format("Adding trigger \"%s.%s\".", {table->GetName(), trigger->GetName()}));
            trigger->Code = body;
            trigger->Comment = Text(q, "RE_COMMENT");
        });
}

// --- data types ---------------------------------------------------------------------------------------

void TDBConnection::SetDataType(TVORDatabaseObject* object, const std::string& typeName,
                                const std::string& length, int32_t precision, const std::string&,
                                bool autoNumber, int32_t seed, int32_t increment) {
    TVORDataType* dataType = nullptr;
    if (auto* column = dynamic_cast<TVORAttribute*>(object)) {
        dataType = column->DataType;
        TVORDataDictionary* dictionary = DictionaryOf(column);
        if (TVORDomain* domain = dictionary ? dictionary->FindDomain(typeName) : nullptr)
            column->SetDomainID(domain->ID);
        else
            dataType->SetListName(typeName);
    } else if (auto* domain = dynamic_cast<TVORDomain*>(object)) {
        dataType = domain->DataType;
        dataType->SetListName(typeName);
    } else {
        return;
    }
    // A NULL length reads as the model's "no length".
    dataType->SetLength(length.empty() ? std::string("0") : length);
    dataType->SetPrecision(precision);
    if (autoNumber) {
        dataType->SetSeed(seed);
        dataType->SetIncrement(increment);
        dataType->SetAutoNumber(true);
    }
}

void TDBConnection::SetDataTypeFromScript(TVORDatabaseObject* object, const std::string& typeText) {
    auto* column = dynamic_cast<TVORAttribute*>(object);
    auto* domain = dynamic_cast<TVORDomain*>(object);
    if (!column && !domain) return;
    TVORSQLParser parser(DictionaryOf(object));
    parser.ParseColumnTypeText(column, typeText, domain);
}

// --- objects of the whole schema ------------------------------------------------------------------------

// Runs the catalogue query of the kind (formatted without arguments) and calls row for each row; a
// failure outside one row is logged with the pass's message and ends the pass.
void TDBConnection::ForEachSchemaRow(int kind, const std::string& passMessage,
                                     const std::function<void(TDBQuery& query)>& row) {
    try {
        ForEachCatalogRow(kind, row);
    } catch (const std::exception& e) {
        LogREError(passMessage + Message(e));
    }
}

void TDBConnection::ReverseEngineerRelationships(TVORDataDictionary* dictionary) {
    // The relationships by child table and name (ignoring case), the first of each in dictionary
    // order, kept up to date with the ones this pass adds.
    std::map<std::pair<int32_t, std::string>, TVORRelationship*> byChildAndName;
    for (TVORNamedObject* object : *dictionary)
        if (auto* candidate = dynamic_cast<TVORRelationship*>(object))
            byChildAndName.emplace(std::make_pair(candidate->ChildID, AnsiUpperCase(candidate->NameTemplate)), candidate);
    // (the pass adds relationships only, at the end of the dictionary)
    const TObjectsByName tables(*dictionary);
    ForEachSchemaRow(CatalogRelationships, "Error while retrieving relationships.", [&](TDBQuery& q) {
        const std::string name = Text(q, "RE_CONNAME");
        try {
            TVOREntity* child =
                tables.FindEntity(QualifiedName(Trim(Text(q, "RE_CHILDSCHEMA")), Text(q, "RE_CHILD")));
            TVOREntity* parent =
                tables.FindEntity(QualifiedName(Trim(Text(q, "RE_PARENTSCHEMA")), Text(q, "RE_PARENT")));
            TVORAttribute* childColumn = ColumnNamed(child, Text(q, "RE_CHILDCOLUMN"));
            TVORAttribute* parentColumn = ColumnNamed(parent, Text(q, "RE_PARENTCOLUMN"));
            if (!child || !parent || !childColumn || !parentColumn) return;
            // The rows of one foreign key share child table and constraint name; a row without a
            // name is a key of its own.
            TVORRelationship* relationship = nullptr;
            if (!name.empty()) {
                const auto found = byChildAndName.find(std::make_pair(child->ID, AnsiUpperCase(name)));
                if (found != byChildAndName.end()) relationship = found->second;
            }
            if (!relationship) {
                relationship =
                    static_cast<TVORRelationship*>(dictionary->AddObject(ClassOf<TVORRelationship>(), true));
                relationship->SetParentID(parent->ID);
                relationship->SetChildID(child->ID);
                relationship->FKConstraint->SetNameTemplate(name);
                relationship->SetNameTemplate(name);
                byChildAndName.emplace(std::make_pair(child->ID, AnsiUpperCase(relationship->NameTemplate)),
                                       relationship);
                relationship->DeleteRule = GetReferentialActionCode(Text(q, "RE_DELETERULE"));
                relationship->UpdateRule = GetReferentialActionCode(Text(q, "RE_UPDATERULE"));
                Log(LogLevelInfo, relationship,
                    Format("Adding relationship \"%s\".", {relationship->GetName()}));
                DoObjectReverseEngineered(relationship);
            }
            relationship->AddPair(parentColumn->ID, childColumn->ID);
        } catch (const std::exception& e) {
            LogREError(Format("Error while retrieving relationship \"%s\".", {name}) + Message(e));
        }
    });
}

void TDBConnection::ReverseEngineerDomains(TVORDataDictionary* dictionary) {
    ForEachSchemaRow(CatalogDomains, "Error while retrieving domains.", [&](TDBQuery& q) {
        const std::string name = Text(q, "RE_DOMAINNAME");
        try {
            const std::string schema = SchemaOf(q);
            const std::string check = Text(q, "RE_CHECKCONSTRAINT");
            if (!IsObjectIncluded(QualifiedName(schema, name)) ||
                IsDomainHandled(dictionary, name, check, schema))
                return;
            auto* domain = static_cast<TVORDomain*>(dictionary->AddObject(ClassOf<TVORDomain>(), true));
            domain->SetName(name);
            domain->SchemaName = schema;
            domain->SetDefaultValue(StripOuterBrackets(Text(q, "RE_DEFAULTVALUE")));
            domain->SetCheckConstraint(check);
            domain->Comment = Text(q, "RE_COMMENT");
            domain->Collate = Text(q, "RE_COLLATION");
            domain->DataType->SetCharacterSet(Text(q, "RE_CHARACTERSET"));
            const std::string scriptType = Text(q, "RE_SCRIPTDATATYPE");
            if (!scriptType.empty())
                SetDataTypeFromScript(domain, scriptType);
            else
                SetDataType(domain, Text(q, "RE_DATATYPE"), Text(q, "RE_LENGTH"),
                            Integer(q, "RE_PRECISION", 0), Text(q, "RE_SCALE"), Boolean(q, "RE_AUTONUMBER"),
                            Integer(q, "RE_SEED", 1), Integer(q, "RE_INCREMENT", 1));
            Log(LogLevelInfo, domain, Format("Adding domain \"%s\".", {domain->GetName()}));
            DoObjectReverseEngineered(domain);
        } catch (const std::exception& e) {
            LogREError(Format("Error while retrieving domain \"%s\".", {name}) + Message(e));
        }
    });
}

void TDBConnection::ReverseEngineerSequences(TVORDataDictionary*) {}

void TDBConnection::ReverseEngineerTriggers(TVORDataDictionary*) {}

// Procedures, functions and views: one object per qualified name; further rows of the same name
// append their body to its code.
void TDBConnection::ReadCodeObjects(TVORDataDictionary* dictionary, int kind, TVORNamedObjectClass cls,
                                    const std::string& nameColumn, const std::string& addMessage,
                                    const std::string& objectMessage, const std::string& passMessage) {
    TObjectsByName objects(*dictionary);
    ForEachSchemaRow(kind, passMessage, [&](TDBQuery& q) {
        const std::string name = Text(q, nameColumn);
        try {
            const std::string schema = SchemaOf(q);
            const std::string qualified = QualifiedName(schema, name);
            if (!IsObjectIncluded(qualified)) return;
            const std::string body = CleanBody(Text(q, "RE_BODY"));
            TVORNamedObject* found = objects.Find(qualified);
            if (found && cls->IsInstance(found)) {
                static_cast<TVORCodeObject*>(found)->Code += body;
                return;
            }
            auto* object = static_cast<TVORCodeObject*>(dictionary->AddObject(cls, true));
            object->SetName(name);
            object->SchemaName = schema;
            objects.Add(object);
            object->Code = body;
            Log(LogLevelInfo, object, Format(addMessage, {object->GetName()}));
            DoObjectReverseEngineered(object);
        } catch (const std::exception& e) {
            LogREError(Format(objectMessage, {name}) + Message(e));
        }
    });
}

void TDBConnection::ReverseEngineerProcedures(TVORDataDictionary* dictionary) {
    ReadCodeObjects(dictionary, CatalogProcedures, ClassOf<TVORProcedure>(), "RE_PROCNAME",
                    "Adding procedure \"%s\".", "Error while retrieving procedure \"%s\".",
                    "Error while retrieving procedures.");
}

void TDBConnection::ReverseEngineerFunctions(TVORDataDictionary* dictionary) {
    ReadCodeObjects(dictionary, CatalogFunctions, ClassOf<TVORProcedure>(), "RE_PROCNAME",
                    "Adding procedure \"%s\".", "Error while retrieving procedure \"%s\".",
                    "Error while retrieving procedures.");
}

void TDBConnection::ReverseEngineerViews(TVORDataDictionary* dictionary) {
    ReadCodeObjects(dictionary, CatalogViews, ClassOf<TVORView>(), "RE_VIEWNAME", "Adding view \"%s\".",
                    "Error while retrieving view \"%s\".", "Error while retrieving views.");
}

void TDBConnection::ReverseEngineerRules(TVORDataDictionary* dictionary) {
    ForEachSchemaRow(CatalogRules, "Error while retrieving rules.", [&](TDBQuery& q) {
        const std::string name = Text(q, "RE_RULENAME");
        try {
            const std::string schema = SchemaOf(q);
            if (!IsObjectIncluded(QualifiedName(schema, name))) return;
            auto* rule = static_cast<TVORRule*>(dictionary->AddObject(ClassOf<TVORRule>(), true));
            rule->SetName(name);
            rule->SchemaName = schema;
            rule->Code = CleanBody(Text(q, "RE_BODY"));
            rule->RuleType = Text(q, "RE_RULETYPE");
            Log(LogLevelInfo, rule, Format("Adding rule \"%s\".", {rule->GetName()}));
            DoObjectReverseEngineered(rule);
        } catch (const std::exception& e) {
            LogREError(Format("Error while retrieving rule \"%s\".", {name}) + Message(e));
        }
    });
}

} // namespace fw
