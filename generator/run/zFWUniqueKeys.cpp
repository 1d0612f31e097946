#include "generator/run/zFWUniqueKeys.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zEntity.h"
#include "core/model/zIndex.h"
#include "core/text/zStringUtils.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "generator/run/zFWRowFiller.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteConnection.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <sqlite3.h>

namespace fw {

namespace {

bool IsOracle(const std::string& dbid) {
    return StartsWithText(dbid, "oracle");
}

bool IsAccess(const std::string& dbid) {
    return StartsWithText(dbid, "msaccess");
}

// A key of the table: its name, its columns in its order, whether it compares texts ignoring case.
struct KeyDefinition {
    std::string Name;
    std::vector<const TVORAttribute*> Columns;
    bool IgnoreCase = false;
};

void CollectKeys(TVOREntity* table, const std::string& dbid, std::vector<KeyDefinition>& keys) {
    std::set<std::vector<const TVORAttribute*>> known; // the columns of each key, sorted
    auto add = [&](const std::string& name, const std::vector<const TVORAttribute*>& columns, bool ignoreCase) {
        if (columns.empty()) return;
        for (const TVORAttribute* column : columns)
            if (!column) return;
        std::vector<const TVORAttribute*> sorted = columns;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return;
        if (!known.insert(sorted).second) return;
        keys.push_back({name, columns, ignoreCase || IsAccess(dbid)});
    };
    auto columnsOf = [&](const TVORConstraint* constraint) {
        std::vector<const TVORAttribute*> columns;
        for (int i = 0; i < constraint->AttributeIDs.Count(); ++i)
            columns.push_back(table->FindAttributeByID(StrToIntDef(constraint->AttributeIDs[i], -1)));
        return columns;
    };
    if (table->PrimaryKey) add(table->PrimaryKey->GetName(), columnsOf(table->PrimaryKey), false);
    for (TVORNamedObject* obj : table->GetConstraints()) {
        auto* constraint = dynamic_cast<TVORConstraint*>(obj);
        if (constraint && constraint->ConstraintType == ctUnique) add(constraint->GetName(), columnsOf(constraint), false);
    }
    for (TVORNamedObject* obj : table->Indexes) {
        auto* index = dynamic_cast<TVORIndex*>(obj);
        if (!index || !SameText(index->IndexType, "UNIQUE") || index->HasExpressionColumn()) continue;
        std::vector<const TVORAttribute*> columns;
        for (TVORNamedObject* c : index->Columns)
            columns.push_back(static_cast<TVORIndexColumn*>(c)->GetAttribute());
        add(index->GetName(), columns, SameText(index->CaseOption, "NOCASE"));
    }
}

} // namespace

const char* const UnreadKeysMessage =
    "The rows that table \"%s\" holds could not be read, so the SQL file may repeat their keys: ";

std::string UniqueKeyViolationMessage(const std::string& dbid, const std::string& owner, const std::string& table,
                                      const std::string& keyName, const std::vector<std::string>& columns) {
    if (IsOracle(dbid))
        return "ORA-00001: unique constraint (" + owner + "." + (keyName.empty() ? table : keyName) + ") violated";
    if (IsAccess(dbid))
        return "The changes you requested to the table were not successful because they would create duplicate "
               "values in the index, primary key, or relationship. Change the data in the field or fields that "
               "contain duplicate data, remove the index, or redefine the index to permit duplicate entries and "
               "try again.";
    std::string names;
    for (const std::string& column : columns)
        names += (names.empty() ? "" : ", ") + table + "." + column;
    return "UNIQUE constraint failed: " + names;
}

void TFWUniqueKeys::Prepare(const TFWRowFiller& filler, const std::string& dbid, const std::string& owner) {
    keys_.clear();
    filler_ = &filler;
    query_ = nullptr;
    allNullsOnly_ = IsOracle(dbid);
    TVOREntity* table = filler.Table();
    if (!table) return;
    std::vector<KeyDefinition> definitions;
    CollectKeys(table, dbid, definitions);
    for (const KeyDefinition& definition : definitions) {
        Key key;
        key.Texts = TFWUsedValues(definition.IgnoreCase);
        std::vector<std::string> names;
        for (const TVORAttribute* column : definition.Columns) {
            const auto state = std::find_if(filler.Columns.begin(), filler.Columns.end(), [&](const TFWColumnState& c) {
                return c.Column == column && c.FillType != fillNone;
            });
            if (state == filler.Columns.end()) break;
            Part part;
            part.Column = column;
            part.State = static_cast<size_t>(state - filler.Columns.begin());
            key.Parts.push_back(std::move(part));
            names.push_back(column->GetName());
        }
        // A column the run does not fill gets its value from the database: the key is not checked.
        if (key.Parts.size() != definition.Columns.size()) continue;
        key.Message = UniqueKeyViolationMessage(dbid, owner, table->GetName(), definition.Name, names);
        keys_.push_back(std::move(key));
    }
}

void TFWUniqueKeys::Reserve(int64_t rows) {
    if (rows <= 0) return;
    for (Key& key : keys_)
        if (key.Parts.size() <= 2) key.Numbers.ReserveRising(static_cast<size_t>(rows));
}

void TFWUniqueKeys::Bind(TDBQuery& query, const std::string& dateFormat, const std::string& timeFormat) {
    query_ = &query;
    const TVOREntity* table = filler_->Table();
    for (Key& key : keys_)
        for (Part& part : key.Parts) {
            part.Param = filler_->Columns[part.State].Param;
            if (!part.Param) throw ParamNotFoundError(part.Column->GetName());
            part.Literal =
                TSQLLiteralWriter(query, table, part.Column, ParamColumnTypeGroup(part.Column), dateFormat, timeFormat);
        }
}

bool TFWUniqueKeys::WholeNumberOf(const Part& part, const TVariant& value, int64_t& number) {
    if (part.Literal.WritesWholeNumbersAsDigits()) {
        if (value.Type() == TVarType::Integer) {
            number = value.AsInteger();
            return true;
        }
        if (value.Type() == TVarType::Float) {
            // (whole numbers up to 2^53 are exact as doubles)
            const double d = value.AsFloat();
            if (d >= -9007199254740992.0 && d <= 9007199254740992.0 && d == std::trunc(d)) {
                number = static_cast<int64_t>(d);
                return true;
            }
        }
    }
    literal_.clear();
    part.Literal.Append(value, true, literal_);
    return PlainWholeNumber(literal_, number);
}

template <typename ValueOf> void TFWUniqueKeys::MakeKey(Key& key, const ValueOf& value) {
    const size_t count = key.Parts.size();
    bool numbers = count <= 2;
    int64_t first = 0, second = 0;
    for (size_t k = 0; k < count && numbers; ++k) {
        const TVariant& v = value(k);
        numbers = !v.IsNull() && WholeNumberOf(key.Parts[k], v, k == 0 ? first : second);
    }
    if (numbers && count == 1) {
        key.RowForm = Key::Number;
        key.RowNumber = first;
        return;
    }
    if (numbers && count == 2 && first == static_cast<int32_t>(first) && second == static_cast<int32_t>(second)) {
        key.RowForm = Key::Number;
        key.RowNumber = static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32 |
                                             static_cast<uint32_t>(second));
        return;
    }
    // each column as the length of its literal, ":" and the literal, a NULL as "-"; one column as
    // its literal alone
    key.RowText.clear();
    size_t nulls = 0;
    for (size_t k = 0; k < count; ++k) {
        const TVariant& v = value(k);
        if (v.IsNull()) {
            ++nulls;
            key.RowText += '-';
            continue;
        }
        int64_t n = 0;
        if (WholeNumberOf(key.Parts[k], v, n)) AssignIntToStr(literal_, n);
        if (count == 1) {
            key.RowText = literal_;
            break;
        }
        key.RowText += IntToStr(static_cast<int64_t>(literal_.size()));
        key.RowText += ':';
        key.RowText += literal_;
    }
    const bool skip = allNullsOnly_ ? nulls == count : nulls > 0;
    key.RowForm = skip ? Key::Skip : Key::Text;
}

bool TFWUniqueKeys::Holds(const Key& key) {
    switch (key.RowForm) {
    case Key::Number:
        return key.Numbers.Contains(key.RowNumber);
    case Key::Text:
        return key.Texts.Contains(key.RowText);
    default:
        return false;
    }
}

void TFWUniqueKeys::Add(Key& key) {
    if (key.RowForm == Key::Number)
        key.Numbers.Add(key.RowNumber);
    else if (key.RowForm == Key::Text)
        key.Texts.Add(key.RowText);
}

void TFWUniqueKeys::ReadRows(TDBConnection& connection, const TVORDatabaseSettings* settings,
                             const std::string& tableName) {
    if (keys_.empty()) return;
    std::unique_ptr<TDBQuery> query = connection.CreateQuery();
    if (!query) return;
    for (Key& key : keys_) {
        std::string columns;
        for (const Part& part : key.Parts) {
            const std::string name = part.Column->GetName();
            columns += (columns.empty() ? "" : ", ") + (settings ? settings->QuoteDMLName(name) : name);
        }
        query->Close();
        query->SetSQLText("SELECT " + columns + " FROM " + tableName);
        query->Open();
        TDBDataSet* set = query->GetFields();
        if (!set) continue;
        std::vector<TVariant> values(key.Parts.size());
        for (; !query->Eof(); query->Next()) {
            for (size_t k = 0; k < values.size(); ++k)
                query->GetFieldValue(&set->Fields(static_cast<int>(k)), values[k]);
            MakeKey(key, [&](size_t k) -> const TVariant& { return values[k]; });
            Add(key);
        }
        query->Close();
    }
}

void TFWUniqueKeys::Check() {
    for (Key& key : keys_) {
        MakeKey(key, [&](size_t k) -> const TVariant& { return query_->ParamValueOf(key.Parts[k].Param, value_); });
        if (Holds(key))
            throw EDatabaseError(key.Message, SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_UNIQUE, TDBErrorCategory::Constraint);
    }
}

void TFWUniqueKeys::Keep() {
    for (Key& key : keys_) Add(key);
}

size_t TFWUniqueKeys::MemoryUsed() const {
    size_t bytes = 0;
    for (const Key& key : keys_)
        bytes += key.Texts.MemoryUsed() + key.Numbers.MemoryUsed();
    return bytes;
}

} // namespace fw
