#include "platform/ado/adoComponents.h"

#include "platform/ado/adoJetTypes.h"
#include "platform/dbisam/dbisamSQL.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

namespace {

[[noreturn]] void Closed() {
    throw EDatabaseError("Operation is not allowed when the object is closed.", 0, 0, TDBErrorCategory::Other);
}

bool IsTrue(const std::string& text) {
    return SameText(Trim(text), "True") || SameText(Trim(text), "Yes") || Trim(text) == "1";
}

} // namespace

// --- connection -----------------------------------------------------------------------------------

TADOConnection::~TADOConnection() {
    Close();
}

void TADOConnection::SetConnectionString(const std::string& text) {
    Close();
    connectionString_ = text;
    fullString_ = text;
}

void TADOConnection::SetConnected(bool on) {
    if (on)
        Open();
    else
        Close();
}

void TADOConnection::Open() {
    if (Connected()) return;
    const TConnectionProperties properties(fullString_);
    database_.Open(properties);
    if (!IsTrue(properties.Value("Persist Security Info"))) {
        // What is read back no longer tells the passwords.
        std::string text;
        for (const auto& [key, value] : properties.Pairs()) {
            if (SameText(key, "Password") || SameText(key, "Jet OLEDB:Database Password")) continue;
            text += (text.empty() ? "" : ";") + key + "=" + QuoteConnectionValue(value);
        }
        connectionString_ = text;
    }
}

void TADOConnection::Close() {
    database_.Close();
}

TAccessDatabase& TADOConnection::Database() {
    if (!Connected()) Closed();
    return database_;
}

TAccessDatabase& TADOConnection::OpenDatabase() {
    if (!Connected() && !fullString_.empty()) Open();
    return Database();
}

void TADOConnection::BeginTrans() {
    TAccessDatabase& db = OpenDatabase();
    try {
        db.Connection().StartTransaction();
    } catch (const EDatabaseError& e) {
        throw db.MapError(e, "BEGIN");
    }
}

void TADOConnection::CommitTrans() {
    TAccessDatabase& db = Database();
    try {
        db.Connection().Commit();
    } catch (const EDatabaseError& e) {
        throw db.MapError(e, "COMMIT");
    }
}

void TADOConnection::RollbackTrans() {
    TAccessDatabase& db = Database();
    try {
        db.Connection().Rollback();
    } catch (const EDatabaseError& e) {
        throw db.MapError(e, "ROLLBACK");
    }
}

bool TADOConnection::InTransaction() const {
    return Connected() && const_cast<TAccessDatabase&>(database_).Connection().InTransaction();
}

int64_t TADOConnection::Execute(const std::string& sql) {
    TADOQuery query(this);
    query.SetSQLText(sql);
    query.ExecSQL();
    return query.RowsAffected();
}

// --- schema dataset -------------------------------------------------------------------------------

TADODataSet::TADODataSet() : rows_(&memory_) {
    memory_.Open(":memory:");
}

TADODataSet::~TADODataSet() {
    rows_.Close();
}

void TADODataSet::OpenSchema(TADOConnection& connection, TSchemaEnum schema,
                             const std::vector<std::string>& restrictions) {
    rows_.Close();
    rows_.SetSQLText(std::string());
    connection.OpenDatabase().FillSchemaRowset(schema, restrictions, memory_);
    rows_.SetSQLText("SELECT * FROM rowset ORDER BY rowid");
    rows_.Open();
}

void TADODataSet::Open() {
    if (rows_.SQLText().empty()) Closed();
    rows_.Open();
}

void TADODataSet::Close() {
    rows_.Close();
}

// --- query ------------------------------------------------------------------------------------------

TFieldType TADOQuery::JetQuery::DeclaredFieldType(const std::string& declType) const {
    // The field type of the column's Jet type, whatever SQLite declares it as (see adoJetTypes.h).
    const std::string jetType = jet::JetTypeOfSQLiteType(declType);
    std::string name = UpperCase(Trim(jetType));
    const size_t paren = name.find('(');
    if (paren != std::string::npos) name = Trim(name.substr(0, paren));
    if (name == "LONG") return ftInteger;
    if (name == "BYTE") return ftWord;
    if (name == "TEXT" && paren == std::string::npos) return ftMemo;
    return FieldTypeFromDeclType(jetType);
}

TADOQuery::TADOQuery(TADOConnection* connection) : connection_(connection) {}

TADOQuery::~TADOQuery() {
    query_.Close();
}

void TADOQuery::SetConnection(TADOConnection* connection) {
    if (connection == connection_) return;
    Close();
    connection_ = connection;
}

void TADOQuery::Close() {
    query_.Close();
    written_.Close();
}

void TADOQuery::ExecSQL() {
    Run(false);
}

void TADOQuery::Open() {
    if (Active()) return;
    Run(true);
}

void TADOQuery::Run(bool open) {
    if (!connection_) Closed();
    TAccessDatabase& db = connection_->OpenDatabase();
    query_.SetConnection(&db.Connection());
    Close();
    rowsAffected_ = 0;
    const std::string text = query_.SQLText();
    if (text != checkedText_) {
        const std::vector<TDBISAMStatement> statements = SplitDBISAMStatements(text);
        bool defines = false;
        for (const TDBISAMStatement& s : statements)
            defines = defines || TAccessDatabase::IsDefinition(s.text);
        if (defines) {
            // A text with data definitions runs statement by statement; its data statements take
            // the values of the parameters they name.
            rewritten_ = false;
            if (statements.empty() && open) throw EDatabaseError("No SQL statement");
            for (const TDBISAMStatement& s : statements) {
                if (TAccessDatabase::IsDefinition(s.text)) {
                    db.ExecuteDefinition(s.text);
                    continue;
                }
                JetQuery single(&db.Connection());
                single.SetSQLText(db.DataStatement(s.text));
                for (int i = 0; i < single.Params().Count(); ++i) {
                    TSQLiteParam& p = single.Params().Items(i);
                    if (TSQLiteParam* source = query_.Params().FindParam(p.Name())) {
                        p.SetDataType(source->DataType());
                        p.SetValue(source->Value());
                    }
                }
                try {
                    single.ExecSQL();
                } catch (const EDatabaseError& e) {
                    throw db.MapError(e, s.text);
                }
                rowsAffected_ += single.RowsAffected();
            }
            return;
        }
        const std::string written = db.DataStatement(text);
        rewritten_ = written != text;
        if (rewritten_) {
            written_.SetSQLText(written);
            written_.SetParamSource(&query_);
        }
        checkedText_ = text;
    }
    JetQuery& rows = Rows();
    if (rewritten_) {
        written_.SetConnection(&db.Connection());
        query_.Params(); // the parameters written_ binds, as the text has them now
    }
    try {
        if (open)
            rows.Open();
        else
            rows.ExecSQL();
    } catch (const EDatabaseError& e) {
        throw db.MapError(e, text);
    }
    rowsAffected_ = rows.RowsAffected();
}

// --- table ------------------------------------------------------------------------------------------

void TADOTable::Open() {
    if (!connection_) Closed();
    std::string name = Trim(tableName_);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    TAccessDatabase& db = connection_->OpenDatabase();
    fieldDefs_.clear();
    for (const TAccessDatabase::TColumnInfo& c : db.Columns(name)) {
        TADOFieldDef def;
        def.Name = c.Name;
        def.DeclaredType = c.DeclaredType;
        def.AutoIncrement = c.AutoIncrement;
        def.DataType = c.AutoIncrement ? ftAutoInc : FieldTypeFromDeclType(c.DeclaredType);
        if (StartsStr("LONG", c.DeclaredType)) def.DataType = ftInteger;
        fieldDefs_.push_back(def);
    }
}

const TADOFieldDef* TADOTable::FindFieldDef(const std::string& name) const {
    for (const TADOFieldDef& d : fieldDefs_)
        if (AnsiSameText(d.Name, name)) return &d;
    return nullptr;
}

// --- catalogue --------------------------------------------------------------------------------------

void TADOXCatalog::SetActiveConnection(const std::string& connectionString) {
    database_.Open(TConnectionProperties(connectionString));
}

void TADOXCatalog::Create(const std::string& connectionString) {
    database_.Create(TConnectionProperties(connectionString));
}

TAccessDatabase& TADOXCatalog::Database() {
    if (!database_.Active()) Closed();
    return database_;
}

void TADOXCatalog::RenameTable(const std::string& oldName, const std::string& newName) {
    Database().RenameTable(oldName, newName);
}

std::string TADOXCatalog::Property(const std::string& table, const std::string& column, const std::string& name) {
    return Database().Property(table, column, name);
}

void TADOXCatalog::SetProperty(const std::string& table, const std::string& column, const std::string& name,
                               const std::string& value) {
    Database().SetProperty(table, column, name, value);
}

} // namespace fw
