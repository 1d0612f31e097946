// The schema rowsets of the emulated Access database: tables, columns, check constraints, indexes
// and foreign keys, with the rowsets' own column names and types.
#include "platform/ado/adoDatabase.h"

#include "platform/ado/adoJetTables.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteQuery.h"

namespace fw {

using namespace jet;

namespace {

// Rows of a schema rowset written into the table "rowset" of the target connection.
class TRowsetWriter {
public:
    TRowsetWriter(TSQLiteConnection& target, const std::vector<std::pair<std::string, std::string>>& columns)
        : insert_(&target), count_(columns.size()) {
        target.ExecuteDirect("DROP TABLE IF EXISTS rowset");
        std::string create = "CREATE TABLE rowset (";
        std::string insert = "INSERT INTO rowset VALUES (";
        for (size_t i = 0; i < columns.size(); ++i) {
            create += (i ? ", " : "") + Q(columns[i].first) + " " + columns[i].second;
            insert += (i ? ", :p" : ":p") + IntToStr(static_cast<int64_t>(i));
        }
        target.ExecuteDirect(create + ")");
        insert_.SetSQLText(insert + ")");
    }
    void Add(const std::vector<TVariant>& values) {
        for (size_t i = 0; i < count_; ++i)
            insert_.Params().Items(static_cast<int>(i)).SetValue(i < values.size() ? values[i] : TVariant::Null());
        insert_.ExecSQL();
    }

private:
    TSQLiteQuery insert_;
    size_t count_;
};

TVariant IntOrNull(int value) {
    return value < 0 ? TVariant::Null() : TVariant(value);
}

TVariant TextOrNull(const std::string& text) {
    return text.empty() ? TVariant::Null() : TVariant(text);
}

bool Matches(const std::vector<std::string>& restrictions, size_t index, const std::string& value) {
    return index >= restrictions.size() || restrictions[index].empty() || AnsiSameText(restrictions[index], value);
}

} // namespace

void TAccessDatabase::FillSchemaRowset(TSchemaEnum schema, const std::vector<std::string>& restrictions,
                                       TSQLiteConnection& target) {
    switch (schema) {
    case siTables:
        FillTables(restrictions, target);
        return;
    case siColumns:
        FillColumns(restrictions, target);
        return;
    case siCheckConstraints:
        FillChecks(restrictions, target);
        return;
    case siIndexes:
        FillIndexes(restrictions, target);
        return;
    case siForeignKeys:
        FillForeignKeys(restrictions, target);
        return;
    }
    Fail("Object or provider is not capable of performing requested operation.");
}

void TAccessDatabase::FillTables(const std::vector<std::string>& r, TSQLiteConnection& target) {
    TRowsetWriter w(target, {{"TABLE_CATALOG", "VARCHAR(255)"},
                             {"TABLE_SCHEMA", "VARCHAR(255)"},
                             {"TABLE_NAME", "VARCHAR(255)"},
                             {"TABLE_TYPE", "VARCHAR(255)"},
                             {"TABLE_GUID", "GUID"},
                             {"DESCRIPTION", "VARCHAR(255)"},
                             {"TABLE_PROPID", "INTEGER"},
                             {"DATE_CREATED", "DATETIME"},
                             {"DATE_MODIFIED", "DATETIME"}});
    std::vector<std::pair<std::string, std::string>> rows;
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                 "ORDER BY name COLLATE NOCASE");
    for (q.Open(); !q.Eof(); q.Next()) {
        const std::string name = q.Fields(0).AsString();
        if (name == kRebuildTable) continue;
        rows.emplace_back(name, IsSystemTable(name) ? "SYSTEM TABLE" : "TABLE");
    }
    q.Close();
    for (const auto& [name, type] : rows) {
        if (!Matches(r, 2, name) || !Matches(r, 3, type)) continue;
        const std::string description = type == "TABLE" ? CatalogueValue("Table", name, "", "Description") : "";
        w.Add({TVariant::Null(), TVariant::Null(), name, type, TVariant::Null(), TextOrNull(description)});
    }
}

void TAccessDatabase::FillColumns(const std::vector<std::string>& r, TSQLiteConnection& target) {
    TRowsetWriter w(target, {{"TABLE_CATALOG", "VARCHAR(255)"},
                             {"TABLE_SCHEMA", "VARCHAR(255)"},
                             {"TABLE_NAME", "VARCHAR(255)"},
                             {"COLUMN_NAME", "VARCHAR(255)"},
                             {"COLUMN_GUID", "GUID"},
                             {"COLUMN_PROPID", "INTEGER"},
                             {"ORDINAL_POSITION", "INTEGER"},
                             {"COLUMN_HASDEFAULT", "BOOLEAN"},
                             {"COLUMN_DEFAULT", "VARCHAR(255)"},
                             {"COLUMN_FLAGS", "INTEGER"},
                             {"IS_NULLABLE", "BOOLEAN"},
                             {"DATA_TYPE", "INTEGER"},
                             {"TYPE_GUID", "GUID"},
                             {"CHARACTER_MAXIMUM_LENGTH", "INTEGER"},
                             {"CHARACTER_OCTET_LENGTH", "INTEGER"},
                             {"NUMERIC_PRECISION", "INTEGER"},
                             {"NUMERIC_SCALE", "INTEGER"},
                             {"DATETIME_PRECISION", "INTEGER"},
                             {"CHARACTER_SET_CATALOG", "VARCHAR(255)"},
                             {"CHARACTER_SET_SCHEMA", "VARCHAR(255)"},
                             {"CHARACTER_SET_NAME", "VARCHAR(255)"},
                             {"COLLATION_CATALOG", "VARCHAR(255)"},
                             {"COLLATION_SCHEMA", "VARCHAR(255)"},
                             {"COLLATION_NAME", "VARCHAR(255)"},
                             {"DOMAIN_CATALOG", "VARCHAR(255)"},
                             {"DOMAIN_SCHEMA", "VARCHAR(255)"},
                             {"DOMAIN_NAME", "VARCHAR(255)"},
                             {"DESCRIPTION", "VARCHAR(255)"}});
    for (const std::string& tableName : TableNames()) {
        if (!Matches(r, 2, tableName)) continue;
        TJetTable table = ReadTable(tableName);
        std::vector<std::string> keyColumns;
        if (TJetConstraint* pk = table.PrimaryKey()) keyColumns = pk->columns;
        int ordinal = 0;
        for (const TJetColumn& c : table.columns) {
            ++ordinal;
            if (!Matches(r, 3, c.name)) continue;
            bool key = false;
            for (const std::string& k : keyColumns)
                key = key || AnsiSameText(k, c.name);
            const TAdoTypeInfo info = AdoTypeInfo(c.type);
            // A Yes/No column never holds NULL (a row that leaves it out has No).
            const bool nullable =
                !(c.notNull || key || c.type.kind == TJetKind::Counter || c.type.kind == TJetKind::YesNo);
            const bool isLong = info.maxLength == 0;
            int flags = (nullable ? 0x20 | 0x40 : 0) | (isLong ? 0x80 : 0) |
                        (info.dataType == 130 && !isLong ? 0 : 0x10);
            const TVariant octets = info.dataType == 130 && info.maxLength > 0 ? TVariant(info.maxLength * 2)
                                                                                 : IntOrNull(info.maxLength);
            w.Add({TVariant::Null(), TVariant::Null(), table.name, c.name, TVariant::Null(), TVariant::Null(),
                   TVariant(ordinal), TVariant(!c.defaultText.empty()), TextOrNull(c.defaultText), TVariant(flags),
                   TVariant(nullable), TVariant(info.dataType), TVariant::Null(), IntOrNull(info.maxLength), octets,
                   IntOrNull(info.precision), IntOrNull(info.scale), TVariant::Null(), TVariant::Null(),
                   TVariant::Null(), TVariant::Null(), TVariant::Null(), TVariant::Null(), TVariant::Null(),
                   TVariant::Null(), TVariant::Null(), TVariant::Null(),
                   TextOrNull(CatalogueValue("Column", table.name, c.name, "Description"))});
        }
    }
}

void TAccessDatabase::FillChecks(const std::vector<std::string>& r, TSQLiteConnection& target) {
    TRowsetWriter w(target, {{"CONSTRAINT_CATALOG", "VARCHAR(255)"},
                             {"CONSTRAINT_SCHEMA", "VARCHAR(255)"},
                             {"CONSTRAINT_NAME", "VARCHAR(255)"},
                             {"CHECK_CLAUSE", "VARCHAR(255)"},
                             {"DESCRIPTION", "VARCHAR(255)"}});
    auto add = [&](const std::string& name, const std::string& clause, const std::string& description) {
        if (Matches(r, 2, name)) w.Add({TVariant::Null(), TVariant::Null(), name, clause, TextOrNull(description)});
    };
    for (const std::string& tableName : TableNames()) {
        TJetTable table = ReadTable(tableName);
        for (const TJetConstraint& c : table.constraints)
            if (c.kind == TJetConstraint::Check) add(c.name, c.clause, "");
        const std::string tableRule = CatalogueValue("Table", table.name, "", "Jet OLEDB:Table Validation Rule");
        if (!tableRule.empty())
            add("[" + table.name + "].ValidationRule", tableRule,
                CatalogueValue("Table", table.name, "", "Jet OLEDB:Table Validation Text"));
        for (const TJetColumn& c : table.columns) {
            const std::string rule = CatalogueValue("Column", table.name, c.name, "Jet OLEDB:Column Validation Rule");
            if (!rule.empty())
                add("[" + table.name + "].[" + c.name + "].ValidationRule", rule,
                    CatalogueValue("Column", table.name, c.name, "Jet OLEDB:Column Validation Text"));
        }
    }
}

void TAccessDatabase::FillIndexes(const std::vector<std::string>& r, TSQLiteConnection& target) {
    TRowsetWriter w(target, {{"TABLE_CATALOG", "VARCHAR(255)"},
                             {"TABLE_SCHEMA", "VARCHAR(255)"},
                             {"TABLE_NAME", "VARCHAR(255)"},
                             {"INDEX_CATALOG", "VARCHAR(255)"},
                             {"INDEX_SCHEMA", "VARCHAR(255)"},
                             {"INDEX_NAME", "VARCHAR(255)"},
                             {"PRIMARY_KEY", "BOOLEAN"},
                             {"UNIQUE", "BOOLEAN"},
                             {"CLUSTERED", "BOOLEAN"},
                             {"TYPE", "INTEGER"},
                             {"FILL_FACTOR", "INTEGER"},
                             {"INITIAL_SIZE", "INTEGER"},
                             {"NULLS", "INTEGER"},
                             {"SORT_BOOKMARKS", "BOOLEAN"},
                             {"AUTO_UPDATE", "BOOLEAN"},
                             {"NULL_COLLATION", "INTEGER"},
                             {"ORDINAL_POSITION", "INTEGER"},
                             {"COLUMN_NAME", "VARCHAR(255)"},
                             {"COLUMN_GUID", "GUID"},
                             {"COLUMN_PROPID", "INTEGER"},
                             {"COLLATION", "INTEGER"},
                             {"CARDINALITY", "INTEGER"},
                             {"PAGES", "INTEGER"},
                             {"FILTER_CONDITION", "VARCHAR(255)"},
                             {"INTEGRATED", "BOOLEAN"}});
    for (const std::string& tableName : TableNames()) {
        if (!Matches(r, 4, tableName)) continue;
        TJetTable table = ReadTable(tableName);
        std::vector<TIndexDef> indexes = ReadIndexes(sqlite_, table.name);
        if (TJetConstraint* pk = table.PrimaryKey()) {
            TIndexDef def;
            def.name = pk->name;
            def.unique = true;
            def.columns = pk->columns;
            def.descending.assign(pk->columns.size(), false);
            indexes.insert(indexes.begin(), def);
        }
        for (size_t k = 0; k < indexes.size(); ++k) {
            const TIndexDef& d = indexes[k];
            const bool primary = k == 0 && table.PrimaryKey();
            if (!Matches(r, 2, d.name)) continue;
            for (size_t i = 0; i < d.columns.size(); ++i)
                w.Add({TVariant::Null(), TVariant::Null(), table.name, TVariant::Null(), TVariant::Null(), d.name,
                       TVariant(primary), TVariant(d.unique), TVariant(false), TVariant(1), TVariant(100),
                       TVariant(4096), TVariant(primary ? 1 : 0), TVariant(false), TVariant(true), TVariant(4),
                       TVariant(static_cast<int>(i + 1)), d.columns[i], TVariant::Null(), TVariant::Null(),
                       TVariant(d.descending[i] ? 2 : 1), TVariant::Null(), TVariant::Null(), TVariant::Null(),
                       TVariant(false)});
        }
    }
}

void TAccessDatabase::FillForeignKeys(const std::vector<std::string>& r, TSQLiteConnection& target) {
    TRowsetWriter w(target, {{"PK_TABLE_CATALOG", "VARCHAR(255)"},
                             {"PK_TABLE_SCHEMA", "VARCHAR(255)"},
                             {"PK_TABLE_NAME", "VARCHAR(255)"},
                             {"PK_COLUMN_NAME", "VARCHAR(255)"},
                             {"PK_COLUMN_GUID", "GUID"},
                             {"PK_COLUMN_PROPID", "INTEGER"},
                             {"FK_TABLE_CATALOG", "VARCHAR(255)"},
                             {"FK_TABLE_SCHEMA", "VARCHAR(255)"},
                             {"FK_TABLE_NAME", "VARCHAR(255)"},
                             {"FK_COLUMN_NAME", "VARCHAR(255)"},
                             {"FK_COLUMN_GUID", "GUID"},
                             {"FK_COLUMN_PROPID", "INTEGER"},
                             {"ORDINAL", "INTEGER"},
                             {"UPDATE_RULE", "VARCHAR(255)"},
                             {"DELETE_RULE", "VARCHAR(255)"},
                             {"PK_NAME", "VARCHAR(255)"},
                             {"FK_NAME", "VARCHAR(255)"},
                             {"DEFERRABILITY", "INTEGER"}});
    TSQLiteQuery q(&sqlite_);
    q.SetSQLText(std::string("SELECT Name, FKTable, PKTable, Ordinal, FKColumn, PKColumn, UpdateRule, DeleteRule FROM ") +
                 Q(kRelationshipsTable) + " ORDER BY FKTable COLLATE NOCASE, Name COLLATE NOCASE, Ordinal");
    struct Row {
        std::string name, fkTable, pkTable;
        int ordinal;
        std::string fkColumn, pkColumn, update, del;
    };
    std::vector<Row> rows;
    for (q.Open(); !q.Eof(); q.Next())
        rows.push_back({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                        static_cast<int>(q.Fields(3).Value().AsInteger()), q.Fields(4).AsString(),
                        q.Fields(5).AsString(), q.Fields(6).AsString(), q.Fields(7).AsString()});
    q.Close();
    for (const Row& row : rows) {
        if (!Matches(r, 2, row.pkTable) || !Matches(r, 5, row.fkTable)) continue;
        w.Add({TVariant::Null(), TVariant::Null(), row.pkTable, row.pkColumn, TVariant::Null(), TVariant::Null(),
               TVariant::Null(), TVariant::Null(), row.fkTable, row.fkColumn, TVariant::Null(), TVariant::Null(),
               TVariant(row.ordinal), row.update, row.del,
               TextOrNull(CatalogueValue("PrimaryKey", row.pkTable, "", "Name")), row.name, TVariant(3)});
    }
}

} // namespace fw
