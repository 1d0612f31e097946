#include "platform/dbisam/dbisamStore.h"

#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteQuery.h"

#include <sys/stat.h>

namespace fw {

namespace {

constexpr const char* kPrimaryIndex = "__primary";
constexpr const char* kIndexPrefix = "__index_";
constexpr const char* kTableInfo = "__dbisam_table";
constexpr const char* kExtension = ".dat";

// The storage word a type name needs so that the database keeps its values as they are given.
const char* StorageWord(const std::string& typeName) {
    if (typeName == "MEMO" || typeName == "GUID") return " TEXT";
    if (typeName == "BYTES" || typeName == "GRAPHIC") return " BLOB";
    return "";
}

bool FileIdentity(const std::string& path, uint64_t& device, uint64_t& inode) {
    struct stat st {};
    if (::stat(ToOsPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    device = static_cast<uint64_t>(st.st_dev);
    inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ";") + n;
    return out;
}

bool ContainsName(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names)
        if (AnsiSameText(n, name)) return true;
    return false;
}

const TDBISAMFieldDef* FindField(const std::vector<TDBISAMFieldDef>& fields, const std::string& name) {
    for (const TDBISAMFieldDef& f : fields)
        if (AnsiSameText(f.Name, name)) return &f;
    return nullptr;
}

const TDBISAMIndexDef* FindIndex(const std::vector<TDBISAMIndexDef>& indexes, const std::string& name) {
    for (const TDBISAMIndexDef& i : indexes)
        if (!i.HasOption(ixPrimary) && AnsiSameText(i.Name, name)) return &i;
    return nullptr;
}

const TDBISAMIndexDef* FindPrimary(const std::vector<TDBISAMIndexDef>& indexes) {
    for (const TDBISAMIndexDef& i : indexes)
        if (i.HasOption(ixPrimary)) return &i;
    return nullptr;
}

bool IsAutoInc(const TDBISAMFieldDef& f) {
    return DBISAMCanonicalTypeName(f.TypeName) == "AUTOINC";
}

std::string ColumnSQL(const TDBISAMFieldDef& f) {
    std::string s = QuoteSQLName(f.Name) + " " + DBISAMDeclaredType(f);
    // An AUTOINC field is numbered once the row is in (see AutoIncTriggerSQL), so the database may
    // not refuse its NULL before; it never holds one afterwards.
    if (f.Required && !IsAutoInc(f)) s += " NOT NULL";
    if (!f.DefaultValue.empty()) s += " DEFAULT (" + f.DefaultValue + ")";
    return s;
}

std::string AutoIncTriggerName(const TDBISAMFieldDef& f) {
    return "__autoinc_" + f.Name;
}

// The trigger that numbers an AUTOINC field as the engine does: a row inserted without a value
// gets the next number above the largest in the table.
std::string AutoIncTriggerSQL(const std::string& alias, const std::string& table, const TDBISAMFieldDef& f) {
    const std::string field = QuoteSQLName(f.Name);
    const std::string t = QuoteSQLName(table);
    return "CREATE TRIGGER " + alias + "." + QuoteSQLName(AutoIncTriggerName(f)) + " AFTER INSERT ON " + t +
           " FOR EACH ROW WHEN NEW." + field + " IS NULL BEGIN UPDATE " + t + " SET " + field +
           " = (SELECT IFNULL(MAX(" + field + "), 0) + 1 FROM " + t + ") WHERE rowid = NEW.rowid; END";
}

std::string SQLIndexName(const TDBISAMIndexDef& index) {
    return index.HasOption(ixPrimary) ? std::string(kPrimaryIndex) : kIndexPrefix + index.Name;
}

std::string IndexLabel(const TDBISAMIndexDef& index) {
    return index.HasOption(ixPrimary) ? std::string("primary index") : "index \"" + index.Name + "\"";
}

} // namespace

// --- declared types -----------------------------------------------------------------------------

std::string DBISAMDeclaredType(const TDBISAMFieldDef& field) {
    std::string s = field.TypeName + StorageWord(field.TypeName);
    if (field.Size > 0 || field.Scale > 0) {
        s += '(';
        s += IntToStr(field.Size);
        if (field.Scale > 0) {
            s += ',';
            s += IntToStr(field.Scale);
        }
        s += ')';
    }
    return s;
}

void ParseDBISAMDeclaredType(const std::string& declType, TDBISAMFieldDef& field) {
    size_t i = 0;
    while (i < declType.size() && declType[i] != ' ' && declType[i] != '(')
        ++i;
    const std::string word = declType.substr(0, i);
    field.TypeName = DBISAMCanonicalTypeName(word);
    if (field.TypeName.empty()) field.TypeName = UpperCase(word);
    field.DataType = DBISAMDeclaredFieldType(declType);
    field.Size = 0;
    field.Scale = 0;
    const size_t open = declType.find('(');
    if (open != std::string::npos) {
        const size_t close = declType.find(')', open);
        const std::string inner =
            declType.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        const size_t comma = inner.find(',');
        field.Size = StrToIntDef(Trim(inner.substr(0, comma)), 0);
        if (comma != std::string::npos) field.Scale = StrToIntDef(Trim(inner.substr(comma + 1)), 0);
    }
}

TFieldType DBISAMDeclaredFieldType(const std::string& declType) {
    size_t i = 0;
    while (i < declType.size() && declType[i] != ' ' && declType[i] != '(')
        ++i;
    const TFieldType t = DBISAMFieldType(declType.substr(0, i));
    return t != ftUnknown ? t : FieldTypeFromDeclType(declType);
}

std::string DBISAMTableFileName(const std::string& folder, const std::string& table) {
    const std::string base = folder.empty() ? folder : IncludeTrailingPathDelimiter(folder);
    return base + SafeFileName(table) + kExtension;
}

std::vector<std::string> DBISAMTableNames(const std::string& folder) {
    std::vector<std::string> out;
    for (const DirEntry& e : ListDirectory(folder, std::string("*") + kExtension))
        if (!e.isDirectory) out.push_back(e.name.substr(0, e.name.size() - 4));
    return out;
}

// --- the store ----------------------------------------------------------------------------------

TDBISAMStore::~TDBISAMStore() {
    connection_.Close();
}

void TDBISAMStore::SetFolder(const std::string& folder) {
    const std::string f = folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
    if (f == folder_) return;
    connection_.Close();
    attached_.clear();
    folder_ = f;
}

TSQLiteConnection& TDBISAMStore::Connection() {
    if (!connection_.Connected()) {
        connection_.Open(":memory:");
        attached_.clear();
    }
    return connection_;
}

std::string TDBISAMStore::TableFileName(const std::string& table) const {
    return DBISAMTableFileName(folder_, table);
}

std::string TDBISAMStore::FindTableFile(const std::string& table) const {
    if (table.empty()) return std::string();
    const std::string exact = TableFileName(table);
    if (FileExists(exact)) return exact;
    const std::string base = SafeFileName(table);
    for (const DirEntry& e : ListDirectory(folder_, std::string("*") + kExtension))
        if (!e.isDirectory && AnsiSameText(e.name.substr(0, e.name.size() - 4), base))
            return folder_ + e.name;
    return std::string();
}

TDBISAMStore::Attached* TDBISAMStore::FindAttached(const std::string& path) {
    for (Attached& a : attached_)
        if (a.path == path) return &a;
    return nullptr;
}

void TDBISAMStore::Run(const std::string& sql) {
    Connection().ExecuteDirect(sql);
}

TDBISAMStore::Attached& TDBISAMStore::Attach(const std::string& path) {
    uint64_t device = 0, inode = 0;
    const bool exists = FileIdentity(path, device, inode);
    if (Attached* a = FindAttached(path)) {
        if (exists && a->device == device && a->inode == inode) return *a;
        Detach(path);
    }
    TSQLiteConnection& c = Connection();
    Attached a;
    a.alias = "dat" + IntToStr(static_cast<int64_t>(++lastAlias_));
    a.path = path;
    c.AttachDatabase(path, a.alias);
    // Like the engine it stands in for, a statement's writes go to the system's buffers without a
    // forced flush to the disk: every statement commits on its own, and waiting for the disk each
    // time would make a row-by-row fill take minutes for a few thousand rows.
    c.ExecuteDirect("PRAGMA " + a.alias + ".synchronous = OFF");
    attached_.push_back(a);
    Attached& added = attached_.back();
    try {
        TSQLiteQuery q(&c);
        q.SetSQLText("SELECT name FROM " + added.alias +
                     ".sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                     "AND name NOT LIKE '!_!_dbisam!_%' ESCAPE '!' ORDER BY rowid LIMIT 1");
        q.Open();
        if (!q.Eof()) added.table = q.Fields(0).AsString();
        q.Close();
    } catch (...) {
        Detach(path);
        throw;
    }
    FileIdentity(path, added.device, added.inode);
    return added;
}

void TDBISAMStore::Detach(const std::string& path) {
    for (size_t i = 0; i < attached_.size(); ++i) {
        if (attached_[i].path != path) continue;
        const std::string alias = attached_[i].alias;
        attached_.erase(attached_.begin() + static_cast<std::ptrdiff_t>(i));
        if (connection_.Connected()) connection_.ExecuteDirect("DETACH DATABASE " + alias);
        return;
    }
}

void TDBISAMStore::AttachOnly(const std::vector<std::string>& tables) {
    std::vector<std::string> paths;
    for (const std::string& t : tables) {
        const std::string p = FindTableFile(t);
        if (!p.empty()) paths.push_back(p);
    }
    std::vector<std::string> unused;
    for (const Attached& a : attached_) {
        bool needed = false;
        for (const std::string& p : paths)
            needed = needed || p == a.path;
        if (!needed) unused.push_back(a.path);
    }
    for (const std::string& p : unused)
        Detach(p);
    for (const std::string& p : paths)
        Attach(p);
}

std::string TDBISAMStore::FindOwnTableFile(const std::string& table) {
    const std::string path = FindTableFile(table);
    if (path.empty()) return path;
    std::string inner;
    try {
        inner = Attach(path).table;
    } catch (const std::exception&) {
        inner.clear(); // not a table file: Require reports why when it attaches it again
    }
    if (inner.empty()) return SafeFileName(table) == table ? path : std::string();
    return AnsiSameText(inner, table) ? path : std::string();
}

TDBISAMStore::Attached& TDBISAMStore::Require(const std::string& table) {
    const std::string path = FindOwnTableFile(table);
    if (path.empty()) throw EDatabaseError("Table \"" + table + "\" does not exist");
    Attached& a = Attach(path);
    if (a.table.empty()) throw EDatabaseError("The file \"" + path + "\" holds no table");
    return a;
}

template <class F>
void TDBISAMStore::InTransaction(F&& work) {
    TSQLiteConnection& c = Connection();
    c.StartTransaction();
    try {
        work();
        c.Commit();
    } catch (...) {
        if (c.InTransaction()) c.Rollback();
        throw;
    }
}

// --- data definition ----------------------------------------------------------------------------

void TDBISAMStore::Execute(const TDBISAMDDL& ddl) {
    switch (ddl.kind) {
    case TDBISAMDDLKind::CreateTable: {
        if (ddl.ifExists && TableExists(ddl.table)) return;
        std::vector<TDBISAMIndexDef> indexes;
        if (!ddl.primary.Fields.empty()) indexes.push_back(ddl.primary);
        CreateTable(ddl.table, ddl.fields, indexes, ddl.description);
        return;
    }
    case TDBISAMDDLKind::CreateIndex: {
        std::vector<TDBISAMFieldDef> fields;
        std::vector<TDBISAMIndexDef> indexes;
        std::string description;
        ReadDefinitions(ddl.table, fields, indexes, description);
        if (ddl.ifExists && FindIndex(indexes, ddl.index.Name)) return;
        const Attached& a = Require(ddl.table);
        CreateIndex(a, fields, ddl.index, indexes);
        return;
    }
    case TDBISAMDDLKind::DropTable:
        if (ddl.ifExists && !HoldsTable(ddl.table)) return;
        DeleteTable(ddl.table);
        return;
    case TDBISAMDDLKind::DropIndex: {
        std::vector<TDBISAMFieldDef> fields;
        std::vector<TDBISAMIndexDef> indexes;
        std::string description;
        if (ddl.ifExists && !HoldsTable(ddl.table)) return;
        ReadDefinitions(ddl.table, fields, indexes, description);
        const TDBISAMIndexDef* index = FindIndex(indexes, ddl.index.Name);
        if (!index) {
            if (ddl.ifExists) return;
            throw EDatabaseError("Index \"" + ddl.index.Name + "\" does not exist in table \"" + ddl.table +
                                 "\"");
        }
        const Attached& a = Require(ddl.table);
        Run("DROP INDEX " + a.alias + "." + QuoteSQLName(SQLIndexName(*index)));
        return;
    }
    case TDBISAMDDLKind::AlterTable:
        AlterTable(ddl);
        return;
    }
}

void TDBISAMStore::CreateTable(const std::string& table, const std::vector<TDBISAMFieldDef>& fields,
                               const std::vector<TDBISAMIndexDef>& indexes, const std::string& description) {
    if (table.empty()) throw EDatabaseError("Table name missing");
    if (TableExists(table)) throw EDatabaseError("Table \"" + table + "\" already exists");
    if (!DirectoryExists(folder_)) throw EDatabaseError("The folder \"" + folder_ + "\" does not exist");
    if (fields.empty()) throw EDatabaseError("Table \"" + table + "\" has no fields");
    std::string columns;
    for (size_t i = 0; i < fields.size(); ++i) {
        const TDBISAMFieldDef& f = fields[i];
        if (f.Name.empty()) throw EDatabaseError("Field name missing in table \"" + table + "\"");
        if (DBISAMCanonicalTypeName(f.TypeName).empty())
            throw EDatabaseError("Invalid data type \"" + f.TypeName + "\"");
        for (size_t j = 0; j < i; ++j)
            if (AnsiSameText(fields[j].Name, f.Name))
                throw EDatabaseError("Field \"" + f.Name + "\" is defined twice in table \"" + table + "\"");
        columns += (columns.empty() ? "" : ", ") + ColumnSQL(f);
    }
    // The primary index is made first, so that it is read back first.
    std::vector<TDBISAMIndexDef> ordered;
    for (const TDBISAMIndexDef& i : indexes)
        if (i.HasOption(ixPrimary)) ordered.push_back(i);
    if (ordered.size() > 1) throw EDatabaseError("Table \"" + table + "\" has more than one primary index");
    for (const TDBISAMIndexDef& i : indexes)
        if (!i.HasOption(ixPrimary)) ordered.push_back(i);

    const std::string path = TableFileName(table);
    try {
        Attached& a = Attach(path);
        const std::string alias = a.alias;
        InTransaction([&] {
            Run("CREATE TABLE " + alias + "." + QuoteSQLName(table) + " (" + columns + ")");
            for (const TDBISAMFieldDef& f : fields)
                if (IsAutoInc(f)) Run(AutoIncTriggerSQL(alias, table, f));
            Attached* made = FindAttached(path);
            made->table = table;
            std::vector<TDBISAMIndexDef> done;
            for (const TDBISAMIndexDef& i : ordered) {
                CreateIndex(*made, fields, i, done);
                done.push_back(i);
            }
            FileIdentity(path, made->device, made->inode);
            if (!description.empty()) {
                Run("CREATE TABLE " + alias + "." + kTableInfo + " (description TEXT)");
                TSQLiteQuery q(&Connection());
                q.SetSQLText("INSERT INTO " + alias + "." + kTableInfo + " (description) VALUES (:d)");
                q.ParamByName("d").SetValue(description);
                q.ExecSQL();
            }
        });
    } catch (...) {
        // A table that could not be made whole leaves no file behind.
        Detach(path);
        DeleteFile(path);
        throw;
    }
}

void TDBISAMStore::CreateIndex(const Attached& a, const std::vector<TDBISAMFieldDef>& fields,
                               const TDBISAMIndexDef& index, const std::vector<TDBISAMIndexDef>& existing) {
    if (index.HasOption(ixPrimary)) {
        if (FindPrimary(existing))
            throw EDatabaseError("Table \"" + a.table + "\" already has a primary index");
    } else {
        if (index.Name.empty()) throw EDatabaseError("Index name missing in table \"" + a.table + "\"");
        if (FindIndex(existing, index.Name))
            throw EDatabaseError("Index \"" + index.Name + "\" already exists in table \"" + a.table + "\"");
    }
    const std::vector<std::string> names = SplitFieldNames(index.Fields);
    if (names.empty())
        throw EDatabaseError("The " + IndexLabel(index) + " of table \"" + a.table + "\" has no fields");
    const std::vector<std::string> desc = SplitFieldNames(index.DescFields);
    std::string columns;
    for (const std::string& n : names) {
        const TDBISAMFieldDef* f = FindField(fields, n);
        if (!f) throw EDatabaseError("Field \"" + n + "\" does not exist in table \"" + a.table + "\"");
        std::string c = QuoteSQLName(f->Name);
        if (index.HasOption(ixCaseInsensitive)) c += " COLLATE NOCASE";
        if (index.HasOption(ixDescending) || ContainsName(desc, n)) c += " DESC";
        columns += (columns.empty() ? "" : ", ") + c;
    }
    const bool unique = index.HasOption(ixPrimary) || index.HasOption(ixUnique);
    Run(std::string("CREATE ") + (unique ? "UNIQUE " : "") + "INDEX " + a.alias + "." +
        QuoteSQLName(SQLIndexName(index)) + " ON " + QuoteSQLName(a.table) + " (" + columns + ")");
}

void TDBISAMStore::AlterTable(const TDBISAMDDL& ddl) {
    std::vector<TDBISAMFieldDef> fields;
    std::vector<TDBISAMIndexDef> indexes;
    std::string description;
    ReadDefinitions(ddl.table, fields, indexes, description);
    const Attached& a = Require(ddl.table);
    const std::string alias = a.alias;
    const std::string table = QuoteSQLName(a.table);
    const std::string label = a.table;
    InTransaction([&] {
        for (const TDBISAMAlterAction& act : ddl.actions) {
            switch (act.kind) {
            case TDBISAMAlterAction::AddField:
                if (FindField(fields, act.field.Name)) {
                    if (act.ifExists) break;
                    throw EDatabaseError("Field \"" + act.field.Name + "\" already exists in table \"" +
                                         label + "\"");
                }
                Run("ALTER TABLE " + alias + "." + table + " ADD COLUMN " + ColumnSQL(act.field));
                if (IsAutoInc(act.field)) {
                    // The rows already there are numbered in the order they were added.
                    const std::string f = QuoteSQLName(act.field.Name);
                    Run("UPDATE " + alias + "." + table + " SET " + f + " = (SELECT COUNT(*) FROM " + alias + "." +
                        table + " AS o WHERE o.rowid <= " + table + ".rowid)");
                    Run(AutoIncTriggerSQL(alias, a.table, act.field));
                }
                fields.push_back(act.field);
                break;
            case TDBISAMAlterAction::DropField: {
                const TDBISAMFieldDef* f = FindField(fields, act.fieldName);
                if (!f) {
                    if (act.ifExists) break;
                    throw EDatabaseError("Field \"" + act.fieldName + "\" does not exist in table \"" +
                                         label + "\"");
                }
                // Indexes over the field go with it.
                for (size_t i = indexes.size(); i-- > 0;) {
                    if (!ContainsName(SplitFieldNames(indexes[i].Fields), act.fieldName)) continue;
                    Run("DROP INDEX " + alias + "." + QuoteSQLName(SQLIndexName(indexes[i])));
                    indexes.erase(indexes.begin() + static_cast<std::ptrdiff_t>(i));
                }
                if (IsAutoInc(*f))
                    Run("DROP TRIGGER IF EXISTS " + alias + "." + QuoteSQLName(AutoIncTriggerName(*f)));
                Run("ALTER TABLE " + alias + "." + table + " DROP COLUMN " + QuoteSQLName(f->Name));
                fields.erase(fields.begin() + (f - fields.data()));
                break;
            }
            case TDBISAMAlterAction::AddPrimaryKey:
                CreateIndex(a, fields, act.index, indexes);
                indexes.insert(indexes.begin(), act.index);
                break;
            case TDBISAMAlterAction::DropPrimaryKey:
                if (!FindPrimary(indexes))
                    throw EDatabaseError("Table \"" + label + "\" has no primary index");
                Run("DROP INDEX " + alias + "." + QuoteSQLName(kPrimaryIndex));
                indexes.erase(indexes.begin());
                break;
            }
        }
    });
}

void TDBISAMStore::DeleteTable(const std::string& table) {
    const std::string path = FindOwnTableFile(table);
    if (path.empty()) throw EDatabaseError("Table \"" + table + "\" does not exist");
    Detach(path);
    if (!DeleteFile(path)) throw EDatabaseError("Cannot delete the file \"" + path + "\"");
}

void TDBISAMStore::RenameTable(const std::string& table, const std::string& newName) {
    const std::string path = FindOwnTableFile(table);
    if (path.empty()) throw EDatabaseError("Table \"" + table + "\" does not exist");
    if (newName.empty()) throw EDatabaseError("Table name missing");
    const std::string target = TableFileName(newName);
    const std::string existing = FindTableFile(newName);
    if (!existing.empty() && existing != path)
        throw EDatabaseError("Table \"" + newName + "\" already exists");
    Detach(path);
    if (target != path && !RenameFile(path, target))
        throw EDatabaseError("Cannot rename the file \"" + path + "\" to \"" + target + "\"");
    try {
        // The file still holds the table under its old name.
        Attached& a = Attach(target);
        if (a.table.empty()) throw EDatabaseError("The file \"" + target + "\" holds no table");
        if (a.table != newName) {
            // The database compares names ignoring case: a new name that differs in case only
            // goes through a name of its own first.
            std::string from = a.table;
            if (SameText(from, newName)) {
                const std::string between = "__dbisam_rename";
                Run("ALTER TABLE " + a.alias + "." + QuoteSQLName(from) + " RENAME TO " +
                    QuoteSQLName(between));
                from = between;
            }
            Run("ALTER TABLE " + a.alias + "." + QuoteSQLName(from) + " RENAME TO " + QuoteSQLName(newName));
            a.table = newName;
        }
    } catch (...) {
        Detach(target);
        if (target != path) RenameFile(target, path);
        throw;
    }
}

void TDBISAMStore::ReadDefinitions(const std::string& table, std::vector<TDBISAMFieldDef>& fields,
                                   std::vector<TDBISAMIndexDef>& indexes, std::string& description) {
    fields.clear();
    indexes.clear();
    description.clear();
    const Attached& a = Require(table);
    TSQLiteConnection& c = Connection();

    TSQLiteQuery q(&c);
    q.SetSQLText("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(:t, :s) ORDER BY cid");
    q.ParamByName("t").SetValue(a.table);
    q.ParamByName("s").SetValue(a.alias);
    for (q.Open(); !q.Eof(); q.Next()) {
        TDBISAMFieldDef f;
        f.Name = q.Fields(0).AsString();
        ParseDBISAMDeclaredType(q.Fields(1).AsString(), f);
        f.Required = q.Fields(2).Value().AsInteger() != 0 || IsAutoInc(f);
        f.DefaultValue = q.Fields(3).AsString();
        // Defaults are kept in parentheses; the definition gives the expression alone.
        if (f.DefaultValue.size() >= 2 && f.DefaultValue.front() == '(' && f.DefaultValue.back() == ')')
            f.DefaultValue = f.DefaultValue.substr(1, f.DefaultValue.size() - 2);
        fields.push_back(std::move(f));
    }
    q.Close();

    std::vector<std::string> names;
    q.SetSQLText("SELECT name FROM " + a.alias +
                 ".sqlite_schema WHERE type = 'index' AND sql IS NOT NULL AND tbl_name = :t ORDER BY rowid");
    q.ParamByName("t").SetValue(a.table);
    for (q.Open(); !q.Eof(); q.Next())
        names.push_back(q.Fields(0).AsString());
    q.Close();

    TSQLiteQuery u(&c);
    u.SetSQLText("SELECT \"unique\" FROM pragma_index_list(:t, :s) WHERE name = :i");
    TSQLiteQuery x(&c);
    x.SetSQLText("SELECT name, \"desc\", coll FROM pragma_index_xinfo(:i, :s) WHERE key = 1 ORDER BY seqno");
    for (const std::string& name : names) {
        TDBISAMIndexDef index;
        if (name == kPrimaryIndex) {
            index.Options = ixPrimary | ixUnique;
        } else if (StartsStr(kIndexPrefix, name)) {
            index.Name = name.substr(std::string(kIndexPrefix).size());
        } else {
            continue;
        }
        u.ParamByName("t").SetValue(a.table);
        u.ParamByName("s").SetValue(a.alias);
        u.ParamByName("i").SetValue(name);
        u.Open();
        if (!u.Eof() && u.Fields(0).Value().AsInteger() != 0) index.Options |= ixUnique;
        u.Close();
        x.ParamByName("i").SetValue(name);
        x.ParamByName("s").SetValue(a.alias);
        std::vector<std::string> all, desc;
        bool nocase = true;
        for (x.Open(); !x.Eof(); x.Next()) {
            all.push_back(x.Fields(0).AsString());
            if (x.Fields(1).Value().AsInteger() != 0) desc.push_back(all.back());
            nocase = nocase && SameText(x.Fields(2).AsString(), "NOCASE");
        }
        x.Close();
        index.Fields = JoinNames(all);
        if (!all.empty() && desc.size() == all.size())
            index.Options |= ixDescending;
        else
            index.DescFields = JoinNames(desc);
        if (!all.empty() && nocase) index.Options |= ixCaseInsensitive;
        if (index.HasOption(ixPrimary))
            indexes.insert(indexes.begin(), std::move(index));
        else
            indexes.push_back(std::move(index));
    }

    q.SetSQLText("SELECT count(*) FROM " + a.alias + ".sqlite_schema WHERE type = 'table' AND name = '" +
                 kTableInfo + "'");
    q.Open();
    const bool hasInfo = q.Fields(0).Value().AsInteger() != 0;
    q.Close();
    if (hasInfo) {
        q.SetSQLText("SELECT description FROM " + a.alias + "." + kTableInfo + " LIMIT 1");
        q.Open();
        if (!q.Eof()) description = q.Fields(0).AsString();
        q.Close();
    }
}

} // namespace fw
