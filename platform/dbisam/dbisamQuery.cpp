#include "platform/dbisam/dbisamQuery.h"

#include "platform/dbisam/dbisamSQL.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

namespace fw {

TFieldType TDBISAMQuery::TableQuery::DeclaredFieldType(const std::string& declType) const {
    return DBISAMDeclaredFieldType(declType);
}

TDBISAMQuery::TDBISAMQuery() {
    fieldDefs_.updater_ = [this] { UpdateFieldDefs(); };
}

TDBISAMQuery::~TDBISAMQuery() {
    Close();
}

void TDBISAMQuery::SetDatabaseName(const std::string& folder) {
    if (folder == databaseName_) return;
    Close();
    databaseName_ = folder;
}

void TDBISAMQuery::Close() {
    query_.Close();
    scriptRows_.reset();
}

void TDBISAMQuery::ExecSQL() {
    Run(false);
}

void TDBISAMQuery::Open() {
    if (Active() && query_.SQLText() == openedText_) return;
    Run(true);
}

void TDBISAMQuery::Run(bool open) {
    Close();
    rowsAffected_ = 0;
    Engine().SetActive(true);
    store_.SetFolder(databaseName_);
    query_.SetConnection(&store_.Connection());
    openedText_ = query_.SQLText();
    const std::vector<TDBISAMStatement> statements = SplitDBISAMStatements(openedText_);
    if (statements.empty()) {
        if (open) throw EDatabaseError("No SQL statement");
        return;
    }
    bool defines = false;
    for (const TDBISAMStatement& s : statements)
        defines = defines || IsDBISAMDefinitionStatement(s);
    if (defines) {
        RunScript(statements, open);
        return;
    }
    std::vector<std::string> tables;
    for (const TDBISAMStatement& s : statements)
        for (const std::string& t : FindTableReferences(s))
            tables.push_back(t);
    store_.AttachOnly(tables);
    if (open)
        query_.Open();
    else
        query_.ExecSQL();
    rowsAffected_ = query_.RowsAffected();
}

void TDBISAMQuery::RunScript(const std::vector<TDBISAMStatement>& statements, bool open) {
    // The parameters are those of the whole text; each data statement runs on its own with the
    // values of the parameters it names.
    TSQLiteParams& params = query_.Params();
    for (size_t i = 0; i < statements.size(); ++i) {
        const TDBISAMStatement& s = statements[i];
        if (IsDBISAMDefinitionStatement(s)) {
            store_.Execute(ParseDBISAMDDL(s));
            continue;
        }
        auto q = std::make_unique<TableQuery>(&store_.Connection());
        q->SetSQLText(s.text);
        for (const auto& item : q->Params()) {
            if (const TSQLiteParam* source = params.FindParam(item->Name())) {
                item->SetDataType(source->DataType());
                item->SetValue(source->Value());
            }
        }
        store_.AttachOnly(FindTableReferences(s));
        if (open && i + 1 == statements.size()) {
            q->Open();
            rowsAffected_ += q->RowsAffected();
            scriptRows_ = std::move(q);
            return;
        }
        q->ExecSQL();
        rowsAffected_ += q->RowsAffected();
    }
}

void TDBISAMQuery::UpdateFieldDefs() {
    fieldDefs_.Clear();
    store_.SetFolder(databaseName_);
    TSQLiteConnection& c = store_.Connection();
    query_.SetConnection(&c);
    const std::vector<TDBISAMStatement> statements = SplitDBISAMStatements(query_.SQLText());
    if (statements.empty() || IsDBISAMDefinitionStatement(statements.back())) return;
    const TDBISAMStatement& last = statements.back();
    if (!Active()) store_.AttachOnly(FindTableReferences(last));
    const TParsedSQL parsed = ParseSQLParams(last.text, query_.ParamCheck());
    sqlite3* db = c.CheckedHandle();
    sqlite3_stmt* st = nullptr;
    const int rc =
        sqlite3_prepare_v2(db, parsed.text.c_str(), static_cast<int>(parsed.text.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        RaiseSQLiteError(db, rc);
    }
    const int count = st ? sqlite3_column_count(st) : 0;
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(st, i);
        const char* decl = sqlite3_column_decltype(st, i);
        TDBISAMFieldDef f;
        f.Name = Utf8ToWin1252(name ? name : "");
        if (decl) {
            ParseDBISAMDeclaredType(Utf8ToWin1252(decl), f);
        } else {
            f.DataType = ftUnknown;
        }
        fieldDefs_.items_.push_back(std::move(f));
    }
    sqlite3_finalize(st);
}

} // namespace fw
