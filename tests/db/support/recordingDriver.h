// A driver for the tests of the connection layer and of what is built on it (scripts, reverse
// engineering, restructure), without a database engine.
//
// RecordingConnection records every statement that one of its queries opens or executes, with the
// values of the parameters bound at that moment, and every call of Connect, Disconnect,
// StartTransaction, Commit and Rollback. A query that is opened answers the canned rows given for its SQL
// (AddRows; matched on the text with its line breaks made LF and trimmed), or no rows at all. A
// statement that contains a text given to FailOn raises that message when it is opened or
// executed (it is recorded first). GetCatalogSQL answers the texts of CatalogSQL.
//
// The rows are held in an in-memory SQLite database, so the fields a query hands out are those of
// the data-access layer, exactly as the real drivers' are.
#pragma once

#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/rtl/rtlVariant.h"
#include "platform/sqlite/sqliteConnection.h"
#include "platform/sqlite/sqliteQuery.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fwtest {

// One statement as a query of the recording connection ran it.
struct RecordedStatement {
    std::string SQL;                                          // the text, line breaks made LF, trimmed
    std::string Text;                                         // the text exactly as the query held it
    std::vector<std::pair<std::string, fw::TVariant>> Params; // name and value, in order of first use
    bool Opened = false;                                      // opened (true) or executed (false)

    // The value of the parameter of that name (ignoring case); unassigned when there is none.
    fw::TVariant Param(const std::string& name) const {
        for (const auto& [n, v] : Params)
            if (fw::AnsiSameText(n, name)) return v;
        return {};
    }
};

// The text as the recording connection keys it: line breaks made LF, then trimmed.
inline std::string RecordingKey(const std::string& sql) {
    std::string text = fw::StringReplace(sql, "\r\n", "\n");
    text = fw::StringReplace(text, "\r", "\n");
    return fw::Trim(text);
}

class RecordingConnection;

class RecordingQuery : public fw::TDBParamsQuery {
public:
    using TRowsDataSet = fw::TDBDataSetOf<fw::TSQLiteQuery>;

    explicit RecordingQuery(RecordingConnection* connection);

    // The statement's own text and parameters (never run).
    fw::TSQLiteQuery Statement;

    fw::TSQLiteQuery& Rows() { return static_cast<TRowsDataSet&>(*DataSet).Component; }

    void CreateDataSet() override;
    fw::TStringList* GetSQL() override { return &Statement.SQL(); }
    fw::TSQLiteParams* GetParams() override { return &Statement.Params(); }
    void Open() override;
    void ExecSQL() override;
    int64_t RowsAffected() override { return rowsAffected_; }

private:
    RecordingConnection* recorder_;
    int64_t rowsAffected_ = 0;
};

class RecordingConnection : public fw::TDBConnection {
public:
    RecordingConnection() {
        Store.Open(":memory:");
        DefaultQuery = CreateQuery();
    }
    ~RecordingConnection() override { DefaultQuery.reset(); }

    // The rows a query opened with that SQL answers; a value list per row, in column order
    // (a missing value is NULL). Given again for the same SQL, the new rows replace the old ones.
    void AddRows(const std::string& sql, const std::vector<std::string>& columns,
                 const std::vector<std::vector<fw::TVariant>>& rows) {
        const std::string table = "canned" + fw::IntToStr(static_cast<int>(canned_.size()));
        std::string create = "CREATE TABLE " + table + " (";
        std::string insert = "INSERT INTO " + table + " VALUES (";
        for (size_t i = 0; i < columns.size(); ++i) {
            create += (i ? ", \"" : "\"") + fw::StringReplace(columns[i], "\"", "\"\"") + "\"";
            insert += (i ? ", :p" : ":p") + fw::IntToStr(static_cast<int>(i));
        }
        Store.ExecuteDirect(create + ")");
        fw::TSQLiteQuery query(&Store);
        query.SetSQLText(insert + ")");
        for (const auto& row : rows) {
            for (size_t i = 0; i < columns.size(); ++i)
                query.ParamByName("p" + fw::IntToStr(static_cast<int>(i)))
                    .SetValue(i < row.size() ? row[i] : fw::TVariant::Null());
            query.ExecSQL();
        }
        canned_[RecordingKey(sql)] = "SELECT * FROM " + table + " ORDER BY rowid";
    }

    // A statement that contains the text raises the message when it is run.
    void FailOn(const std::string& text, const std::string& message) {
        failures_.emplace_back(text, message);
    }

    // The texts of the recorded statements, in order.
    std::vector<std::string> RecordedSQL() const {
        std::vector<std::string> texts;
        for (const auto& s : Statements)
            texts.push_back(s.SQL);
        return texts;
    }

    std::unique_ptr<fw::TDBQuery> CreateQuery() override { return std::make_unique<RecordingQuery>(this); }
    void GetCatalogSQL(int kind, std::string& sql) override {
        auto it = CatalogSQL.find(kind);
        sql = it == CatalogSQL.end() ? std::string() : it->second;
    }
    void Connect() override {
        Calls.push_back("Connect");
        connected_ = true;
    }
    void Disconnect() override {
        Calls.push_back("Disconnect");
        connected_ = false;
    }
    bool IsConnected() override { return connected_; }
    void StartTransaction() override { Calls.push_back("StartTransaction"); }
    void Commit() override { Calls.push_back("Commit"); }
    void Rollback() override { Calls.push_back("Rollback"); }

    // Called by the queries.
    void Record(fw::TDBQuery& query, bool opened) {
        RecordedStatement statement;
        statement.Text = query.GetSQLText();
        statement.SQL = RecordingKey(statement.Text);
        statement.Opened = opened;
        for (int i = 0; i < query.ParamCount(); ++i) {
            fw::TSQLiteParam* param = query.GetParam(i);
            statement.Params.emplace_back(param->Name(), param->Value());
        }
        Statements.push_back(statement);
        for (const auto& [text, message] : failures_)
            if (statement.SQL.find(RecordingKey(text)) != std::string::npos)
                throw std::runtime_error(message);
    }
    // The SELECT over the canned rows of the SQL; one that answers no rows without canned rows.
    std::string CannedSelect(const std::string& sql) const {
        auto it = canned_.find(RecordingKey(sql));
        return it == canned_.end() ? "SELECT NULL AS \"NOTHING\" WHERE 0" : it->second;
    }

    std::vector<RecordedStatement> Statements;
    std::vector<std::string> Calls;
    std::map<int, std::string> CatalogSQL;
    // What RowsAffected answers after an execution.
    int64_t RowsAffectedAnswer = 0;
    fw::TSQLiteConnection Store;

private:
    std::map<std::string, std::string> canned_;
    std::vector<std::pair<std::string, std::string>> failures_;
    bool connected_ = false;
};

inline RecordingQuery::RecordingQuery(RecordingConnection* connection)
    : TDBParamsQuery(connection), recorder_(connection) {
    CreateDataSet();
}

inline void RecordingQuery::CreateDataSet() {
    DataSet = std::make_unique<TRowsDataSet>(&recorder_->Store);
}

inline void RecordingQuery::Open() {
    Rows().Close();
    recorder_->Record(*this, true);
    Rows().SetSQLText(recorder_->CannedSelect(GetSQLText()));
    TDBParamsQuery::Open();
}

inline void RecordingQuery::ExecSQL() {
    TDBParamsQuery::ExecSQL();
    recorder_->Record(*this, false);
    rowsAffected_ = recorder_->RowsAffectedAnswer;
}

} // namespace fwtest
