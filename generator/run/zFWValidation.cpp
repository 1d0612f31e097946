#include "generator/run/zFWValidation.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/text/zStringUtils.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "db/zLogger.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/project/zFillColumns.h"
#include "generator/run/zFWRowFiller.h"
#include "generator/values/zFWExpressions.h"
#include "generator/values/zFWFormulas.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrings.h"

#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <vector>

namespace fw {

namespace {

TFWAttributeGenerator* GeneratorOf(const TVORAttribute* column) {
    return column ? dynamic_cast<TFWAttributeGenerator*>(column->Data) : nullptr;
}

// The table's rows to generate; 0 when unreadable.
int64_t RowsOf(const TVOREntity* table) {
    return StrToInt64Def(Trim(table->ExtendedProperties.GetValue("ep_RowsToGenerate")), 0);
}

// Whether the text is an optional sign and decimal digits only: a count, even one too large to read.
bool IsSignedDigits(const std::string& text) {
    const size_t sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    return IsDigits(text.substr(sign));
}

std::string TypeNameOf(const TVORAttribute* column) {
    return column->GetDataType() ? column->GetDataType()->ListName : std::string();
}

uint8_t TypeGroupOf(const TVORAttribute* column) {
    return column->GetDataType() ? column->GetDataType()->GetTypeGroup() : 0;
}

std::string LengthTextOf(const TVORAttribute* column) {
    return column->GetDataType() ? Trim(column->GetDataType()->Length) : std::string();
}

int64_t LengthOf(const TVORAttribute* column) {
    return StrToInt64Def(LengthTextOf(column), 0);
}

bool IsDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Whether the database numbers the column by itself: an auto-numbered type (an Access counter, an
// identity), or a column that a trigger or a sequence default of its table fills.
bool NumberedByDatabase(const TVORAttribute* column) {
    const TVORDataType* type = column->GetDataType();
    return (type && (type->AutoNumber || type->GetTypeGroup() == tgAutonumber)) || column->IsAutoNumberTrigger() ||
           column->IsAutoNumberDefault();
}

// The one column of the table's primary key when "Sequential integer" fills it and the run keeps
// the rows the table holds (it does not empty the table); else none.
TVORAttribute* SequentialKeyKeepingRows(TVOREntity* table) {
    TVORNamedObjectsList keys;
    table->GetPrimaryKeyAttributes(keys);
    if (keys.Count() != 1) return nullptr;
    auto* key = dynamic_cast<TVORAttribute*>(keys[0]);
    const TFWAttributeGenerator* g = GeneratorOf(key);
    if (!g || g->FillType != fillSequentialInteger) return nullptr;
    // (the tables to empty of the project)
    const bool emptied = TFWProject::IsGenerated(table) && TFWProject::IsVisible(table) && TFWProject::IsEmptied(table);
    return emptied ? nullptr : key;
}

// What keeps a value file from giving the values of a field: the message, or empty when nothing
// does. The file is looked for where a run reads it from (ResolveValueFile).
std::string ValueFileProblem(const TFWProject& project, const std::string& file, const std::string& field) {
    if (Trim(file).empty()) return "External file is required.";
    if (Trim(field).empty()) return "Field in external file not selected.";
    const std::string folder = project.FileName.empty() ? std::string() : ExtractFilePath(project.FileName);
    std::string path;
    try {
        path = ResolveValueFile(file, folder);
    } catch (const std::exception& e) {
        return e.what();
    }
    if (!FileExists(path)) return Format("External file \"%s\" does not exist.", {path});
    TStringList fields;
    ListValueFileFields(path, fields);
    for (const std::string& f : fields)
        if (SameText(f, Trim(field))) return std::string();
    return Format("External file field \"%s\" does not exist.", {field});
}

// The lines of a pick list: CR LF, LF or CR end a line; a final line break adds no empty line.
std::vector<std::string> PickListLines(const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    return std::vector<std::string>(lines.begin(), lines.end());
}

// The lists of the project that the checks of every table of one validation read: found when first
// needed and kept for the validation.
class TValidationLists {
public:
    explicit TValidationLists(TFWProject& project) : project_(project) {}
    bool Emptied(const TVORNamedObject* table) { return Of(emptied_, &TFWProject::GetTablesToEmpty).count(table) > 0; }
    bool InRun(const TVORNamedObject* table) { return Of(run_, &TFWProject::GetGenerationOrder).count(table) > 0; }

private:
    using TSet = std::unordered_set<const TVORNamedObject*>;
    const TSet& Of(std::optional<TSet>& set, void (TFWProject::*get)(TVORNamedObjectsList&)) {
        if (!set) {
            TVORNamedObjectsList list;
            (project_.*get)(list);
            set.emplace(list.begin(), list.end());
        }
        return *set;
    }

    TFWProject& project_;
    std::optional<TSet> emptied_, run_;
};

class TTableValidator {
public:
    TTableValidator(TFWProject& project, TVOREntity* table, TDBConnection* connection, int mode,
                    TValidationLists& lists)
        : project_(project), table_(table), connection_(connection), mode_(mode), lists_(lists) {}

    void Run() {
        CheckRowsToGenerate();
        rows_ = RowsOf(table_);
        CheckColumnsToFill();
        CheckUniqueForeignKeys();
        CheckProjectFormulas(project_, table_);
        for (TVORNamedObject* obj : table_->Attributes) {
            auto* column = dynamic_cast<TVORAttribute*>(obj);
            TFWAttributeGenerator* g = GeneratorOf(column);
            if (!g) continue;
            CheckColumn(column, *g);
        }
    }

private:
    void Error(const std::string& text, TVORNamedObject* obj) { project_.Log(&project_, LogLevelError, text, obj); }

    // The count is a whole number from 1 to MaxRowsToGenerate; a text that is no whole number (a
    // word, a fraction, an exponent) and a count beyond what a run makes are told as what they are.
    void CheckRowsToGenerate() {
        const std::string text = Trim(table_->ExtendedProperties.GetValue("ep_RowsToGenerate"));
        const bool digits = IsSignedDigits(text);
        int64_t rows = 0;
        const bool read = digits && TryStrToInt64(text, rows);
        if (!text.empty() && !digits)
            Error(Format("Number of rows to generate (\"%s\") is not a whole number.", {text}), table_);
        else if (digits && text[0] != '-' && (!read || rows > MaxRowsToGenerate))
            Error(Format("Number of rows to generate (%s) exceeds max. number of rows to generate (%d).",
                         {text, MaxRowsToGenerate}),
                  table_);
        else if (rows < 1)
            Error("Number of rows to generate may not be zero or less than zero.", table_);
    }
    void Warning(const std::string& text, TVORNamedObject* obj) { project_.Log(&project_, LogLevelWarning, text, obj); }

    // A row needs one column with a value to insert: a table whose columns all are left to the
    // database (or have no fill type) gets no row at all.
    void CheckColumnsToFill() {
        for (TVORNamedObject* obj : table_->Attributes) {
            const TFWAttributeGenerator* g = GeneratorOf(dynamic_cast<TVORAttribute*>(obj));
            if (g && g->FillType != fillNone) return;
        }
        Error(Format(NoColumnToFillMessage, {table_->GetNonQuotedQualifiedName()}) + " " + NoColumnToFillAdvice,
              table_);
    }

    // Each row takes a row of its own from the parent of a unique foreign key: the rows beyond the
    // parent's that the run makes fail.
    void CheckUniqueForeignKeys() {
        for (TVOREntity* parent : UniqueForeignKeyParents(table_)) {
            if (!lists_.InRun(parent)) continue;
            const int64_t parentRows = RowsOf(parent);
            if (rows_ <= parentRows) continue;
            Warning(Format("Number of rows to generate (%d) exceeds max. number of rows to generate (%d). Reason: "
                           "Foreign key to table \"%s\" is unique, so every row needs a row of that table of its "
                           "own.",
                           {rows_, parentRows, parent->GetNonQuotedQualifiedName()}),
                    table_);
        }
    }

    void CheckColumn(TVORAttribute* column, TFWAttributeGenerator& g) {
        // A fill type name that names none fills nothing: a NOT NULL column fails every row and
        // any other one is left NULL without a word.
        if (g.FillType == fillNone && !g.UnknownFillTypeName.empty())
            Error(Format("Unknown fill type \"%s\" for column \"%s\".",
                         {g.UnknownFillTypeName, table_->GetName() + "." + column->GetName()}),
                  column);
        const bool unique = g.IsUniqueRequired();
        const bool notNull = column->IsNotNull();
        if (!unique) {
            if (g.UseSameValueFrom < 1) Error("\"Generate new value from\" may not be less than 1.", column);
            if (g.UseSameValueTo < 1) Error("\"Generate new value to\" may not be less than 1.", column);
            if (g.UseSameValueTo < g.UseSameValueFrom)
                Error("\"Generate new value from\" may not be larger than \"Generate new value to\".", column);
        }
        if (!notNull && (g.NullFillFactor < 0 || g.NullFillFactor > 100))
            Error(Format("Invalid NULL fill factor (%d). Value must be a value between 0 and 100.", {g.NullFillFactor}),
                  column);
        CheckColumnNamedGenerator(project_, column);
        if (unique) {
            const std::string type = TypeNameOf(column);
            if (SameText(type, "TINYINT") && rows_ > 127)
                Error(Format("Number of rows to generate (%d) exceeds max. number of rows to generate (127). Reason: "
                             "Column has a unique constraint in combination with a TINYINT data type.",
                             {rows_}),
                      column);
            if (SameText(type, "SMALLINT") && rows_ > 32767)
                Error(Format("Number of rows to generate (%d) exceeds max. number of rows to generate (32767). "
                             "Reason: Column has a unique constraint in combination with a SMALLINT data type.",
                             {rows_}),
                      column);
        }

        switch (g.FillType) {
        case fillRandomDate:
            if (g.DateRangeFrom > g.DateRangeTo)
                Error(Format("Begin of range value (%s) may not be less than end of range value (%s).",
                             {g.DateRangeFrom, g.DateRangeTo}),
                      column);
            break;
        case fillExpression:
            CheckProjectExpression(project_, column);
            break;
        case fillRandomNumber:
            if (g.FloatRangeFrom > g.FloatRangeTo)
                Error(Format("Begin of range value (%f) may not be less than end of range value (%f).",
                             {g.FloatRangeFrom, g.FloatRangeTo}),
                      column);
            break;
        case fillRandomInteger:
            if (g.IntRangeTo < g.IntRangeFrom)
                Error(Format("Begin of range value (%d) may not be less than end of range value (%d).",
                             {g.IntRangeFrom, g.IntRangeTo}),
                      column);
            if (notNull && unique &&
                static_cast<int64_t>(g.IntRangeTo) - static_cast<int64_t>(g.IntRangeFrom) + 1 < rows_)
                Error(Format("Range not large enough to generate %d (rows to generate) unique values", {rows_}), column);
            break;
        case fillValueFromList:
            CheckPickList(column, g, unique);
            break;
        case fillRandomText:
            CheckTextCombinations(column, unique && notNull);
            break;
        case fillParentField:
        case fillValueFromTable: {
            TVORAttribute* source = CheckSourceColumn(column, g);
            if (source && g.FillType == fillParentField && mode_ == RunModeSQLFile) CheckKeyOfTheDatabase(column, source);
            break;
        }
        case fillSequentialInteger:
            if (g.IntIncrementBy == 0) Error("Increment by value may not be zero.", column);
            if (column == SequentialKeyKeepingRows(table_)) CheckSeedAboveTheRows(column, g);
            break;
        case fillSequentialDate:
            if (g.DateTimeSequenceInterval == 0) Error("Increment by value may not be zero.", column);
            break;
        case fillSequentialNumber:
            if (g.FloatIncrementBy == 0) Error("Increment by value may not be zero.", column);
            break;
        case fillFileFromDirectory:
            if (!DirectoryExists(g.RandomFileFolder))
                Error(Format("Folder \"%s\" does not exist.", {g.RandomFileFolder}), column);
            break;
        case fillValueFromFile:
            CheckValueFile(column, g);
            break;
        default:
            break;
        }
    }

    void CheckPickList(TVORAttribute* column, const TFWAttributeGenerator& g, bool unique) {
        const std::vector<std::string> lines = PickListLines(g.PickListItems);
        if (lines.empty()) {
            Error("No items in pick list.", column);
        } else {
            for (const std::string& line : lines)
                if (line.empty()) {
                    Warning("One or more empty lines/items in pick list.", column);
                    break;
                }
        }
        for (const std::string& line : lines)
            if (LooksLikeExpression(line)) return;
        const int64_t count = static_cast<int64_t>(lines.size());
        if (unique && count < rows_)
            Error(Format("Number of items in pick list (%d) not enough to generate %d (rows to generate) unique values",
                         {count, rows_}),
                  column);
        const int64_t length = LengthOf(column);
        if (TypeGroupOf(column) == tgString && length > 0) {
            for (const std::string& line : lines)
                if (static_cast<int64_t>(line.size()) > length) {
                    Error("At least one item's size in the pick list is too large for target field.", column);
                    break;
                }
        }
    }

    void CheckTextCombinations(TVORAttribute* column, bool uniqueNotNull) {
        if (!uniqueNotNull) return;
        const std::string text = LengthTextOf(column);
        if (!IsDigits(text) || text == "0" || text.size() > 2) return;
        const int length = StrToIntDef(text, 0);
        if (length < 1 || length > 19) return;
        double combinations = 0;
        for (int k = 1; k <= length; ++k)
            combinations += std::pow(62.0, k);
        if (combinations < static_cast<double>(rows_))
            Error(Format("Max. number of unique combinations (%e) not enough to generate %d (rows to generate) unique "
                         "values",
                         {combinations, rows_}),
                  column);
    }

    // The source column when it exists, its type fits and no error was found.
    TVORAttribute* CheckSourceColumn(TVORAttribute* column, const TFWAttributeGenerator& g) {
        std::string tableName, columnName;
        if (g.FillType == fillParentField) {
            const size_t dot = g.ParentColumn.rfind('.');
            tableName = dot == std::string::npos ? std::string() : g.ParentColumn.substr(0, dot);
            columnName = dot == std::string::npos ? g.ParentColumn : g.ParentColumn.substr(dot + 1);
        } else {
            tableName = g.DBTable;
            columnName = g.DBTableColumn;
        }
        TVOREntity* source = project_.DataDictionary ? project_.DataDictionary->FindEntity(tableName) : nullptr;
        if (!source) {
            Error(Format("Invalid table \"%s\". Table not found.", {tableName}), column);
            return nullptr;
        }
        auto* sourceColumn = dynamic_cast<TVORAttribute*>(source->Attributes.FindByName(columnName));
        if (!sourceColumn) {
            Error(Format("Reference to invalid field \"%s\". Field not found in table.", {columnName}), column);
            return nullptr;
        }
        const uint8_t sourceGroup = TypeGroupOf(sourceColumn);
        const uint8_t targetGroup = TypeGroupOf(column);
        if (sourceGroup != targetGroup && sourceGroup != tgAutonumber) {
            Error(Format("Data type of source (%s) and target (%s) column do not match.",
                         {TypeNameOf(sourceColumn), TypeNameOf(column)}),
                  column);
            return nullptr;
        }
        const int64_t length = LengthOf(column);
        const int64_t sourceLength = LengthOf(sourceColumn);
        if (sourceGroup == tgString && targetGroup == tgString && length >= 1 && sourceLength > 0 && length < sourceLength)
            Warning(Format("Source field (%s) may contain values which do not fit in the target column. Length of "
                           "source field is greater that the length of the target field.",
                           {sourceColumn->GetName()}),
                    column);
        return sourceColumn;
    }

    // A SQL file holds no values of a parent key that the database numbers and the run does not
    // write: the child's key can take only those of the rows the database holds before the file
    // runs, never those of the rows the file inserts, and none at all from a table that is empty or
    // that the run empties.
    void CheckKeyOfTheDatabase(TVORAttribute* column, TVORAttribute* key) {
        const TFWAttributeGenerator* keyGenerator = GeneratorOf(key);
        if (!NumberedByDatabase(key) || (keyGenerator && keyGenerator->FillType != fillNone)) return;
        TVOREntity* parent = key->GetTable();
        const std::string keyName = parent->GetName() + "." + key->GetName();
        if (lists_.Emptied(parent) || !HoldsRows(parent)) {
            if (column->IsNotNull())
                Error(Format("Parent field \"%s\" is numbered by the database, so a SQL file has no values of it, "
                             "and no rows of table \"%s\" are left to take them from: this field may not be NULL.",
                             {keyName, parent->GetName()}),
                      column);
            else
                Warning(Format("Parent field \"%s\" is numbered by the database, so a SQL file has no values of it, "
                               "and no rows of table \"%s\" are left to take them from: this field will be NULL in "
                               "every row.",
                               {keyName, parent->GetName()}),
                        column);
            return;
        }
        if (lists_.InRun(parent))
            Warning(Format("Parent field \"%s\" is numbered by the database, so a SQL file has no values of it: this "
                           "field will refer only to rows already in table \"%s\", never to the rows the file "
                           "inserts.",
                           {keyName, parent->GetName()}),
                    column);
    }

    // A key numbered from a seed at or below the largest key the table already holds repeats keys
    // of rows that the run keeps: those rows fail (the largest key read when the connection is
    // open; a table that cannot be read is not checked).
    void CheckSeedAboveTheRows(TVORAttribute* key, const TFWAttributeGenerator& g) {
        if (!connection_ || !connection_->IsConnected()) return;
        std::string maximum;
        try {
            std::unique_ptr<TDBQuery> query = connection_->CreateQuery();
            if (!query) return;
            const TVORDatabaseSettings* settings = project_.GetDatabaseSettings();
            query->SetSQLText("SELECT MAX(" + (settings ? settings->QuoteDMLName(key->GetName()) : key->GetName()) +
                              ") FROM " + table_->GetDMLQuotedQualifiedName());
            query->Open();
            if (!query->Eof() && query->GetFields() && query->GetFields()->FieldCount() > 0)
                maximum = Trim(query->GetFieldText(&query->GetFields()->Fields(0)));
            query->Close();
        } catch (const std::exception&) {
            return;
        }
        if (maximum.empty()) return; // no rows
        double largest = 0;
        try {
            largest = StrToFloatDotOrComma(maximum);
        } catch (const std::exception&) {
            return;
        }
        if (static_cast<double>(g.IntSeed) > largest) return;
        Warning(Format("Seed value (%d) is not larger than the largest value (%s) already in table \"%s\": rows "
                       "whose key is already taken will fail. Set a larger seed or empty the table.",
                       {g.IntSeed, maximum, table_->GetName()}),
                key);
    }

    // Whether the table holds a row in the database; a table that cannot be read, or no connection,
    // holds none (as the run's sources take it).
    bool HoldsRows(TVOREntity* table) {
        if (!connection_ || !connection_->IsConnected()) return false;
        try {
            std::unique_ptr<TDBQuery> query = connection_->CreateQuery();
            if (!query) return false;
            query->SetSQLText("SELECT * FROM " + table->GetDMLQuotedQualifiedName());
            query->Open();
            const bool rows = !query->Eof();
            query->Close();
            return rows;
        } catch (const std::exception&) {
            return false;
        }
    }

    void CheckValueFile(TVORAttribute* column, const TFWAttributeGenerator& g) {
        const std::string problem = ValueFileProblem(project_, g.ExternalFile, g.ExternalFileField);
        if (!problem.empty()) Error(problem, column);
    }

    TFWProject& project_;
    TVOREntity* table_;
    TDBConnection* connection_;
    int mode_;
    TValidationLists& lists_;
    int64_t rows_ = 0;
};

} // namespace

bool TablesNeedDatabaseSources(const TVORNamedObjectsList& tables) {
    for (TVORNamedObject* obj : tables) {
        auto* table = dynamic_cast<TVOREntity*>(obj);
        if (!table) continue;
        for (TVORNamedObject* child : table->Attributes) {
            const TFWAttributeGenerator* g = GeneratorOf(dynamic_cast<TVORAttribute*>(child));
            if (g && InFillTypes(DatabaseSourceFillTypes, g->FillType)) return true;
        }
    }
    return false;
}

bool CheckColumnNamedGenerator(TFWProject& project, TVORAttribute* column) {
    const int before = project.ErrorCount;
    const TFWAttributeGenerator* g = GeneratorOf(column);
    if (!g || g->NamedGeneratorName.empty()) return true;
    TVORNamedObject* named = project.NamedGenerators ? project.NamedGenerators->FindByName(g->NamedGeneratorName) : nullptr;
    if (!named) {
        project.Log(&project, LogLevelError, Format("Named generator \"%s\" does not exist.", {g->NamedGeneratorName}),
                    column);
    } else {
        TVORNamedObjectsList applicable;
        CollectApplicableNamedGenerators(column, *project.NamedGenerators, applicable);
        if (applicable.IndexOf(named) < 0)
            project.Log(&project, LogLevelError,
                        Format("Named generator \"%s\" can not be used with this field/data type.",
                               {g->NamedGeneratorName}),
                        column);
    }
    return project.ErrorCount == before;
}

namespace {

// The named generators that the expression names, and those that theirs name in turn: each must
// exist and be able to make its values (a generator of value files must find its file and field).
// Each is checked once.
void CheckExpressionNamedGenerators(TFWProject& project, TVORAttribute* column, TFWNamedGeneratorLibrary& library,
                                    const std::string& expression, std::unordered_set<std::string>& checked) {
    const TFWParsedExpression parsed(expression);
    for (const TFWExpressionElement& e : parsed.Elements()) {
        if (e.kind != TFWExpressionElement::Kind::Named || !checked.insert(AnsiUpperCase(e.text)).second) continue;
        const TFWNamedGenerator* named = library.Find(e.text);
        if (!named) {
            project.Log(&project, LogLevelError, Format("Named generator \"%s\" does not exist.", {e.text}), column);
            continue;
        }
        switch (named->FillType) {
        case fillExpression:
            CheckExpressionNamedGenerators(project, column, library, named->Expression, checked);
            break;
        case fillValueFromList:
            for (const std::string& item : PickListLines(named->PickListItems))
                if (LooksLikeExpression(item)) CheckExpressionNamedGenerators(project, column, library, item, checked);
            break;
        case fillValueFromFile: {
            const std::string problem = ValueFileProblem(project, named->ExternalFile, named->ExternalFileField);
            if (!problem.empty())
                project.Log(&project, LogLevelError,
                            Format("Named generator \"%s\" cannot make its values: %s", {named->GetName(), problem}),
                            column);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace

bool CheckProjectExpression(TFWProject& project, TVORAttribute* column) {
    const int before = project.ErrorCount;
    TFWNamedGeneratorLibrary library(project.NamedGenerators);
    TFWExpressions expander(project.RandomSourceOf(), &library);
    // The check expands the expression: value files are read as a run reads them.
    TFWRunSources sources;
    const std::string folder = project.FileName.empty() ? std::string() : ExtractFilePath(project.FileName);
    // (a file the run would refuse gives nothing here: its generator is reported below)
    library.ValueFiles = [&sources, &folder](const std::string& name) -> const TFWValueFileRecords* {
        try {
            return &sources.ValueFile(name, folder);
        } catch (const std::exception&) {
            return nullptr;
        }
    };
    const auto* g = GeneratorOf(column);
    if (g && g->FillType == fillExpression) {
        std::unordered_set<std::string> checked;
        CheckExpressionNamedGenerators(project, column, library, g->Expression, checked);
    }
    // An expression whose named generators cannot make their values is not expanded: that would
    // only report it again as invalid.
    if (project.ErrorCount == before)
        CheckColumnExpression(column, expander, [&](const std::string& message) {
            project.Log(&project, LogLevelError, message, column);
        });
    return project.ErrorCount == before;
}

bool CheckProjectFormulas(TFWProject& project, TVOREntity* table) {
    const int before = project.ErrorCount;
    std::vector<std::string> names, formulas;
    CollectTableFormulas(table, names, formulas);
    CheckFormulas(names, formulas, [&](int column, const std::string& message) {
        TVORNamedObject* obj = column >= 0 && column < table->Attributes.Count() ? table->Attributes[column] : table;
        project.Log(&project, LogLevelError, message, obj);
    });
    return project.ErrorCount == before;
}

namespace {

bool ValidateTableWith(TFWProject& project, TVOREntity* table, TDBConnection* connection, int mode,
                       TValidationLists& lists) {
    const int before = project.ErrorCount;
    if (table) TTableValidator(project, table, connection, mode, lists).Run();
    return project.ErrorCount == before;
}

} // namespace

bool ValidateProjectTable(TFWProject& project, TVOREntity* table, TDBConnection* connection, int mode) {
    TValidationLists lists(project);
    return ValidateTableWith(project, table, connection, mode, lists);
}

bool ValidateProjectTables(TFWProject& project, const TVORNamedObjectsList& tables, int mode) {
    project.ErrorCount = 0;
    TVORDatabaseSettings* definition = project.GetDatabaseSettings();
    std::unique_ptr<TDBConnection> connection =
        CreateDBConnection(definition ? definition->DriverName : std::string());
    bool connected = false;
    if (connection) {
        if (project.DataDictionary) connection->SetDBID(project.DataDictionary->GetDBID());
        if (project.DBParams) connection->Params.Assign(*project.DBParams);
        if (TablesNeedDatabaseSources(tables) && !connection->IsConnected()) {
            connection->Connect();
            connected = true;
        } else if (!connection->IsConnected()) {
            // The seeds of sequential keys are checked against the rows their tables keep when the
            // database can be reached; it is not needed otherwise, so a failure is no finding.
            bool seeds = false;
            for (TVORNamedObject* obj : tables)
                if (auto* table = dynamic_cast<TVOREntity*>(obj); table && SequentialKeyKeepingRows(table))
                    seeds = true;
            if (seeds) {
                try {
                    connection->Connect();
                    connected = true;
                } catch (const std::exception&) {
                    // not reachable now: the run itself reports it
                }
            }
        }
    }
    auto disconnect = [&]() {
        if (connected) connection->Disconnect();
        connected = false;
    };
    TValidationLists lists(project);
    try {
        for (int i = tables.Count() - 1; i >= 0; --i) {
            auto* table = dynamic_cast<TVOREntity*>(tables[i]);
            if (!table) continue;
            if (project.OnValidateTable) project.OnValidateTable(table);
            ValidateTableWith(project, table, connection.get(), mode, lists);
        }
    } catch (...) {
        try {
            disconnect();
        } catch (...) {
            // the first failure is the one to report
        }
        throw;
    }
    disconnect();
    return project.ErrorCount == 0;
}

} // namespace fw

namespace fw {

// --- the project's side -------------------------------------------------------------------------------

bool TFWProject::ValidateProject(int mode) {
    TVORNamedObjectsList tables;
    GetGenerationOrder(tables);
    return ValidateTables(tables, mode);
}

bool TFWProject::ValidateTables(const TVORNamedObjectsList& tables, int mode) {
    return ValidateProjectTables(*this, tables, mode);
}

bool TFWProject::ValidateTable(TVOREntity* table, TDBConnection* connection) {
    return ValidateProjectTable(*this, table, connection);
}

bool TFWProject::CheckNamedGenerator(TVORAttribute* column) {
    return CheckColumnNamedGenerator(*this, column);
}

} // namespace fw
