// Running the row triggers' bodies: each body is made ready once per translated statement (a
// TOraTriggerProgram, every expression of it one prepared statement of the engine) and run for
// every row by the engine's function ora_row_triggers, statement by statement over the row's
// values. The row's values go in as the function's arguments and come out as one value that
// ora_row_value reads column by column, so that the statement writes the row as the bodies leave
// it:
//
//   SELECT <columns: "ora$nK", or ora_row_value("ora$r", j) for a column the bodies set>
//   FROM (SELECT *, ora_row_triggers(<program>, <values the bodies read or set>) AS "ora$r"
//         FROM (SELECT <each :NEW and :OLD value once> [FROM <rows>] LIMIT -1 OFFSET 0)
//         LIMIT -1 OFFSET 0)
#include "platform/oracle/oraTrigger.h"

#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace fw {

namespace {
namespace run {

bool IsReference(const TOraToken& t, bool& isNew, std::string& column) {
    if (t.Kind != TOraToken::Param || t.Parts.size() != 1 || (t.Text != "NEW" && t.Text != "OLD")) return false;
    isNew = t.Text == "NEW";
    column = t.Parts[0].Text;
    return true;
}

void Read(const TOraTokens& L, std::set<std::string>& news, std::set<std::string>& olds) {
    for (const TOraToken& t : L) {
        bool isNew = false;
        std::string column;
        if (IsReference(t, isNew, column)) (isNew ? news : olds).insert(column);
        else if (t.Kind == TOraToken::Group) Read(t.Kids, news, olds);
    }
}

void Read(const std::vector<TOraTriggerStatement>& statements, std::set<std::string>& news, std::set<std::string>& olds,
          std::set<std::string>& assigned) {
    for (const TOraTriggerStatement& s : statements) {
        assigned.insert(s.Columns.begin(), s.Columns.end());
        for (const TOraTokens& v : s.Values)
            Read(v, news, olds);
        for (const TOraTokens& c : s.Conditions)
            Read(c, news, olds);
        for (const auto& branch : s.Branches)
            Read(branch, news, olds, assigned);
    }
}

// --- a row of values as one value of the engine ------------------------------------------------
// The count, the offset of each value, then each value: its type (one of "nirtb") and, for a
// number its 8 bytes, for a text or bytes their length (4 bytes) and the bytes.

// One value of the row: borrowed from the engine's arguments or held here.
struct Cell {
    int type = SQLITE_NULL;
    int64_t integer = 0;
    double real = 0;
    const char* bytes = nullptr; // of a borrowed text or bytes
    size_t size = 0;
    bool owned = false;
    std::string own;

    const char* Data() const { return owned ? own.data() : bytes; }

    void Borrow(sqlite3_value* v) {
        owned = false;
        type = sqlite3_value_type(v);
        switch (type) {
        case SQLITE_INTEGER: integer = sqlite3_value_int64(v); break;
        case SQLITE_FLOAT: real = sqlite3_value_double(v); break;
        case SQLITE_TEXT:
            bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
            size = static_cast<size_t>(sqlite3_value_bytes(v));
            break;
        case SQLITE_BLOB:
            bytes = static_cast<const char*>(sqlite3_value_blob(v));
            size = static_cast<size_t>(sqlite3_value_bytes(v));
            break;
        default: type = SQLITE_NULL; break;
        }
    }
    // The value of a statement's column, copied: it is gone when the statement is reset.
    void Keep(sqlite3_stmt* st, int col) {
        type = sqlite3_column_type(st, col);
        switch (type) {
        case SQLITE_INTEGER: integer = sqlite3_column_int64(st, col); break;
        case SQLITE_FLOAT: real = sqlite3_column_double(st, col); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const void* p = type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, col)) : sqlite3_column_blob(st, col);
            const int n = sqlite3_column_bytes(st, col);
            own.assign(p ? static_cast<const char*>(p) : "", static_cast<size_t>(n));
            owned = true;
            size = own.size();
            break;
        }
        default: type = SQLITE_NULL; break;
        }
    }
    int Bind(sqlite3_stmt* st, int n) const {
        switch (type) {
        case SQLITE_INTEGER: return sqlite3_bind_int64(st, n, integer);
        case SQLITE_FLOAT: return sqlite3_bind_double(st, n, real);
        case SQLITE_TEXT: return sqlite3_bind_text64(st, n, Data(), size, SQLITE_TRANSIENT, SQLITE_UTF8);
        case SQLITE_BLOB: return sqlite3_bind_blob64(st, n, Data(), size, SQLITE_TRANSIENT);
        default: return sqlite3_bind_null(st, n);
        }
    }
};

void PutNumber(std::string& out, const void* p, size_t n) {
    out.append(static_cast<const char*>(p), n);
}

void PutCell(std::string& out, const Cell& c) {
    switch (c.type) {
    case SQLITE_INTEGER:
        out += 'i';
        PutNumber(out, &c.integer, sizeof c.integer);
        break;
    case SQLITE_FLOAT:
        out += 'r';
        PutNumber(out, &c.real, sizeof c.real);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        out += c.type == SQLITE_TEXT ? 't' : 'b';
        const uint32_t n = static_cast<uint32_t>(c.size);
        PutNumber(out, &n, sizeof n);
        out.append(c.Data(), c.size);
        break;
    }
    default: out += 'n'; break;
    }
}

// A row of count cells: cells[which[k]], or cells[k] without which.
void PutRow(std::string& out, const Cell* cells, const size_t* which, size_t count) {
    out.clear();
    const uint32_t n = static_cast<uint32_t>(count);
    PutNumber(out, &n, sizeof n);
    out.resize(sizeof n + count * sizeof n);
    for (size_t k = 0; k < count; ++k) {
        const uint32_t at = static_cast<uint32_t>(out.size());
        std::memcpy(&out[sizeof n + k * sizeof n], &at, sizeof at);
        PutCell(out, cells[which ? which[k] : k]);
    }
}

uint32_t GetNumber32(const unsigned char* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Value index of a row; false when the row is no such value (or has fewer values).
bool GetCell(const unsigned char* row, size_t size, size_t index, Cell& c) {
    if (!row || size < 4) return false;
    const uint32_t count = GetNumber32(row);
    if (index >= count || size < 4 + 4 * static_cast<size_t>(count)) return false;
    const size_t at = GetNumber32(row + 4 + 4 * index);
    if (at >= size) return false;
    const unsigned char* p = row + at;
    const size_t left = size - at - 1;
    switch (*p) {
    case 'n': c.type = SQLITE_NULL; return true;
    case 'i':
        if (left < 8) return false;
        c.type = SQLITE_INTEGER;
        std::memcpy(&c.integer, p + 1, 8);
        return true;
    case 'r':
        if (left < 8) return false;
        c.type = SQLITE_FLOAT;
        std::memcpy(&c.real, p + 1, 8);
        return true;
    case 't':
    case 'b': {
        if (left < 4) return false;
        const size_t n = GetNumber32(p + 1);
        if (left - 4 < n) return false;
        c.type = *p == 't' ? SQLITE_TEXT : SQLITE_BLOB;
        c.owned = false;
        c.bytes = reinterpret_cast<const char*>(p + 5);
        c.size = n;
        return true;
    }
    default: return false;
    }
}

void Fail(sqlite3_context* ctx, const EDatabaseError& e) {
    try {
        sqlite3_result_error(ctx, Win1252ToUtf8(e.what()).c_str(), -1);
    } catch (const std::exception&) {
        sqlite3_result_error_nomem(ctx);
    }
}

// The values a call of ora_row_triggers takes directly; more go in packs of ora_row_pack, as the
// engine takes at most 127 arguments.
constexpr size_t kDirectValues = 100;

} // namespace run
} // namespace

class TOraTriggerProgram {
public:
    explicit TOraTriggerProgram(TOraSession& session) : session_(session) {}
    ~TOraTriggerProgram() {
        for (sqlite3_stmt* st : statements_)
            sqlite3_finalize(st);
    }
    TOraTriggerProgram(const TOraTriggerProgram&) = delete;
    TOraTriggerProgram& operator=(const TOraTriggerProgram&) = delete;

    // One expression (or the values of one assignment) of a body: a prepared SELECT of one row
    // whose parameters are the cells of slots.
    struct Expr {
        sqlite3_stmt* st = nullptr;
        std::vector<size_t> slots;
    };
    struct Node {
        TOraTriggerStatement::TKind kind = TOraTriggerStatement::Assign;
        Expr value;                             // Assign: the values, one column each
        std::vector<size_t> targets;            // Assign: the slot each value goes into
        std::vector<Expr> conditions;           // If
        std::vector<std::vector<Node>> branches; // If
    };

    // What a row's call gives: the value of each slot, in slot order.
    size_t slots = 0;
    bool packed = false; // in packs of kDirectValues (ora_row_pack)
    std::vector<size_t> results; // the slots whose values the call answers, in order
    std::vector<Node> body;      // the statements of every trigger, in the order they fire

    // Prepares a SELECT of one row as the user's statement.
    Expr Prepare(const std::string& sql, std::vector<size_t> slotsRead) {
        sqlite3* db = session_.Db().CheckedHandle();
        const std::string text = Win1252ToUtf8(sql);
        sqlite3_stmt* st = nullptr;
        TOraSession::TUserStatement user(session_);
        const int rc = sqlite3_prepare_v2(db, text.c_str(), -1, &st, nullptr);
        if (rc != SQLITE_OK) RaiseSQLiteError(db, rc);
        statements_.push_back(st);
        return Expr{st, std::move(slotsRead)};
    }

    // ora_row_triggers for one row.
    void Run(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
        if (running_) throw OraInternalError(std::runtime_error("a trigger program called from itself"));
        running_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{running_};
        cells_.resize(slots);
        if (packed) {
            size_t slot = 0;
            for (int a = 0; a < argc; ++a) {
                const auto* row = static_cast<const unsigned char*>(sqlite3_value_blob(argv[a]));
                const size_t size = static_cast<size_t>(sqlite3_value_bytes(argv[a]));
                for (size_t k = 0; k < run::kDirectValues && slot < slots; ++k, ++slot)
                    if (!run::GetCell(row, size, k, cells_[slot])) throw OraInternalError(std::runtime_error("a packed row"));
            }
            if (slot != slots) throw OraInternalError(std::runtime_error("a packed row"));
        } else {
            if (static_cast<size_t>(argc) != slots) throw OraInternalError(std::runtime_error("the values of a row"));
            for (size_t k = 0; k < slots; ++k)
                cells_[k].Borrow(argv[k]);
        }
        Exec(body);
        run::PutRow(out_, cells_.data(), results.data(), results.size());
        sqlite3_result_blob64(ctx, out_.data(), out_.size(), SQLITE_TRANSIENT);
    }

private:
    // Steps the expression once with its slots bound; the statement stays on its row until reset.
    void Step(const Expr& e) {
        for (size_t k = 0; k < e.slots.size(); ++k)
            cells_[e.slots[k]].Bind(e.st, static_cast<int>(k) + 1);
        const int rc = sqlite3_step(e.st);
        if (rc == SQLITE_ROW) return;
        sqlite3* db = sqlite3_db_handle(e.st);
        try {
            RaiseSQLiteError(db, rc);
        } catch (const EDatabaseError& error) {
            sqlite3_reset(e.st);
            throw OraMapError(error, session_);
        }
    }

    // The statements in order; an IF reads its conditions one after the other until one holds (a
    // NULL does not) and runs that branch, or the ELSE.
    void Exec(const std::vector<Node>& nodes) {
        for (const Node& n : nodes) {
            if (n.kind == TOraTriggerStatement::Assign) {
                Step(n.value);
                // The values are read at one moment: each goes into its slot after all are read.
                for (size_t k = 0; k < n.targets.size(); ++k)
                    pending_[k].Keep(n.value.st, static_cast<int>(k));
                sqlite3_reset(n.value.st);
                for (size_t k = 0; k < n.targets.size(); ++k)
                    std::swap(cells_[n.targets[k]], pending_[k]);
                continue;
            }
            size_t branch = n.conditions.size();
            for (size_t k = 0; k < n.conditions.size(); ++k) {
                Step(n.conditions[k]);
                const bool holds = sqlite3_column_type(n.conditions[k].st, 0) != SQLITE_NULL &&
                                   sqlite3_column_int64(n.conditions[k].st, 0) != 0;
                sqlite3_reset(n.conditions[k].st);
                if (holds) {
                    branch = k;
                    break;
                }
            }
            if (branch < n.branches.size()) Exec(n.branches[branch]);
        }
    }

public:
    // Room for the values of the widest assignment.
    void NoteAssignment(size_t values) {
        if (pending_.size() < values) pending_.resize(values);
    }

private:
    TOraSession& session_;
    std::vector<sqlite3_stmt*> statements_;
    std::vector<run::Cell> cells_, pending_;
    std::string out_;
    bool running_ = false;
};

namespace {
namespace run {

// Makes the program of the triggers for the statement of in.
class Compiler {
public:
    Compiler(const TOraTriggerInput& in, TOraTriggerProgram& program) : in_(in), program_(program) {}

    TOraTriggeredRow Run(const std::vector<TOraRowTrigger>& triggers, int64_t number) {
        std::set<std::string> news, olds, assigned;
        for (const TOraRowTrigger& t : triggers)
            Read(t.Statements, news, olds, assigned);
        news.insert(assigned.begin(), assigned.end());
        // The slots: the :NEW values read or set, then the :OLD values read, in the table's order.
        for (const std::string& c : in_.TableColumns)
            if (news.count(c)) newSlot_[c] = program_.slots++;
        for (const std::string& c : in_.TableColumns)
            if (olds.count(c)) oldSlot_[c] = program_.slots++;
        for (const TOraRowTrigger& t : triggers) {
            try {
                TOraSession::TDefinerRights rights(*in_.Session, t.Owner);
                Compile(t.Statements, program_.body);
            } catch (const EDatabaseError& e) {
                // A name that the owner cannot reach: Oracle made the trigger with compilation errors.
                const EDatabaseError mapped = OraMapError(e, *in_.Session);
                if (StartsStr("ORA-00942", mapped.what()) || StartsStr("ORA-00904", mapped.what()))
                    throw OraError(4098, "trigger '" + t.Owner + "." + t.Name + "' is invalid and failed re-validation");
                throw mapped;
            }
        }
        // The first level: every value once, named by position.
        std::vector<std::string> level;
        std::map<std::string, std::string> newName;
        auto column = [&](const std::string& c) {
            if (newName.count(c)) return;
            newName[c] = OraDbQuote("ora$n" + std::to_string(newName.size() + 1));
            level.push_back(in_.New(c) + " AS " + newName[c]);
        };
        for (const std::string& c : in_.Written)
            column(c);
        for (const std::string& c : in_.TableColumns)
            if (newSlot_.count(c)) column(c);
        std::vector<std::string> args(program_.slots);
        for (const auto& [c, slot] : newSlot_)
            args[slot] = newName[c];
        int oldNames = 0;
        for (const std::string& c : in_.TableColumns) {
            auto it = oldSlot_.find(c);
            if (it == oldSlot_.end()) continue;
            const std::string name = OraDbQuote("ora$o" + std::to_string(++oldNames));
            level.push_back(in_.Old(c) + " AS " + name);
            args[it->second] = name;
        }
        std::string first = "SELECT ";
        for (size_t k = 0; k < level.size(); ++k)
            first += (k ? ", " : "") + level[k];
        if (!in_.From.empty()) first += " FROM " + in_.From;
        // The call: the values directly, or in packs when there are more than a call takes.
        program_.packed = args.size() > kDirectValues;
        std::string call = "ora_row_triggers(" + std::to_string(number);
        for (size_t k = 0; k < args.size(); ++k) {
            if (!program_.packed) {
                call += ", " + args[k];
                continue;
            }
            if (k % kDirectValues == 0) call += k ? "), ora_row_pack(" : ", ora_row_pack(";
            else call += ", ";
            call += args[k];
        }
        call += program_.packed ? "))" : ")";
        // The row: the statement's columns, then those the bodies set, in the table's order.
        TOraTriggeredRow out;
        std::string values;
        auto output = [&](const std::string& c) {
            if (std::find(out.Columns.begin(), out.Columns.end(), c) != out.Columns.end()) return;
            out.Columns.push_back(c);
            values += values.empty() ? "" : ", ";
            if (assigned.count(c)) {
                values += "ora_row_value(\"ora$r\", " + std::to_string(program_.results.size()) + ")";
                program_.results.push_back(newSlot_[c]);
            } else {
                values += newName[c];
            }
        };
        for (const std::string& c : in_.Written)
            output(c);
        for (const std::string& c : in_.TableColumns)
            if (assigned.count(c)) output(c);
        out.Select = "SELECT " + values + " FROM (SELECT *, " + call + " AS \"ora$r\" FROM (" + first +
                     " LIMIT -1 OFFSET 0) LIMIT -1 OFFSET 0)";
        return out;
    }

private:
    // The expression with :NEW and :OLD as the names of the translator's scope, INSERTING,
    // UPDATING and DELETING as 1 or 0.
    void Substitute(TOraTokens& L) const {
        for (TOraToken& t : L) {
            bool isNew = false;
            std::string column;
            if (IsReference(t, isNew, column)) {
                TOraToken name;
                name.Kind = TOraToken::Name;
                name.Parts.push_back({isNew ? OraTriggerNewName(column) : OraTriggerOldName(column), true});
                t = std::move(name);
            } else if (t.Is("INSERTING") || t.Is("UPDATING") || t.Is("DELETING")) {
                const bool on = t.Is("INSERTING") ? in_.Inserting : t.Is("UPDATING") && !in_.Inserting;
                t.Kind = TOraToken::Number;
                t.Parts.clear();
                t.Text = on ? "1" : "0";
            } else if (t.Kind == TOraToken::Group) {
                Substitute(t.Kids);
            }
        }
    }

    // The names of the values in the translated expression become its parameters ?1, ?2 ...
    void Parameters(TOraTokens& L, std::vector<size_t>& slots) const {
        for (TOraToken& t : L) {
            if (t.Kind == TOraToken::Group) {
                Parameters(t.Kids, slots);
                continue;
            }
            if (t.Kind != TOraToken::Name || t.Parts.size() != 1 || !t.Parts[0].Quoted) continue;
            const std::string& name = t.Parts[0].Text;
            size_t slot = 0;
            if (auto n = byNewName_.find(name); n != byNewName_.end()) slot = n->second;
            else if (auto o = byOldName_.find(name); o != byOldName_.end()) slot = o->second;
            else continue;
            size_t at = std::find(slots.begin(), slots.end(), slot) - slots.begin();
            if (at == slots.size()) slots.push_back(slot);
            t = TOraToken();
            t.Kind = TOraToken::Param;
            t.Text = "?" + std::to_string(at + 1);
        }
    }

    // The engine's text of an expression of a body, and the slots it reads.
    std::string Expression(TOraTokens L, std::vector<size_t>& slots) {
        Substitute(L);
        TOraTokens translated = in_.Translate(std::move(L));
        Parameters(translated, slots);
        return OraJoin(translated);
    }

    void Compile(const std::vector<TOraTriggerStatement>& statements, std::vector<TOraTriggerProgram::Node>& out) {
        if (byNewName_.empty() && byOldName_.empty()) {
            for (const auto& [c, slot] : newSlot_)
                byNewName_[OraTriggerNewName(c)] = slot;
            for (const auto& [c, slot] : oldSlot_)
                byOldName_[OraTriggerOldName(c)] = slot;
        }
        for (const TOraTriggerStatement& s : statements) {
            TOraTriggerProgram::Node node;
            node.kind = s.Kind;
            if (s.Kind == TOraTriggerStatement::Assign) {
                std::vector<size_t> slots;
                std::string sql;
                for (size_t k = 0; k < s.Values.size(); ++k) {
                    sql += (k ? ", " : "SELECT ") + in_.Convert(s.Columns[k], "(" + Expression(s.Values[k], slots) + ")");
                    node.targets.push_back(newSlot_.at(s.Columns[k]));
                }
                node.value = program_.Prepare(sql, std::move(slots));
                program_.NoteAssignment(node.targets.size());
            } else {
                for (const TOraTokens& c : s.Conditions) {
                    std::vector<size_t> slots;
                    const std::string sql = "SELECT coalesce((" + Expression(c, slots) + "), 0)";
                    node.conditions.push_back(program_.Prepare(sql, std::move(slots)));
                }
                for (const auto& branch : s.Branches) {
                    node.branches.emplace_back();
                    Compile(branch, node.branches.back());
                }
            }
            out.push_back(std::move(node));
        }
    }

    const TOraTriggerInput& in_;
    TOraTriggerProgram& program_;
    std::map<std::string, size_t> newSlot_, oldSlot_;          // by column
    std::map<std::string, size_t> byNewName_, byOldName_;      // by the names of Substitute
};

// ora_row_triggers(program, values...): the row as the program's bodies leave it.
void FnRowTriggers(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    auto* session = static_cast<TOraSession*>(sqlite3_user_data(ctx));
    try {
        const std::shared_ptr<TOraTriggerProgram> program = session->TriggerPrograms().Find(sqlite3_value_int64(argv[0]));
        if (!program) throw OraInternalError(std::runtime_error("no trigger program " + std::to_string(sqlite3_value_int64(argv[0]))));
        program->Run(ctx, argc - 1, argv + 1);
    } catch (const EDatabaseError& e) {
        Fail(ctx, e);
    } catch (const std::exception& e) {
        Fail(ctx, OraInternalError(e));
    }
}

// ora_row_pack(values...): values as one.
void FnRowPack(sqlite3_context* ctx, int argc, sqlite3_value** argv) noexcept {
    try {
        std::vector<Cell> cells(static_cast<size_t>(argc));
        for (int k = 0; k < argc; ++k)
            cells[static_cast<size_t>(k)].Borrow(argv[k]);
        std::string out;
        PutRow(out, cells.data(), nullptr, cells.size());
        sqlite3_result_blob64(ctx, out.data(), out.size(), SQLITE_TRANSIENT);
    } catch (const std::exception& e) {
        Fail(ctx, OraInternalError(e));
    }
}

// ora_row_value(row, index): one value of a row.
void FnRowValue(sqlite3_context* ctx, int, sqlite3_value** argv) noexcept {
    Cell c;
    const auto* row = static_cast<const unsigned char*>(sqlite3_value_blob(argv[0]));
    if (!GetCell(row, static_cast<size_t>(sqlite3_value_bytes(argv[0])), static_cast<size_t>(sqlite3_value_int64(argv[1])), c)) {
        sqlite3_result_error(ctx, "ORA-00600: internal error code, arguments: [no such value of a row]", -1);
        return;
    }
    switch (c.type) {
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, c.integer); break;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, c.real); break;
    case SQLITE_TEXT: sqlite3_result_text64(ctx, c.Data(), c.size, SQLITE_TRANSIENT, SQLITE_UTF8); break;
    case SQLITE_BLOB: sqlite3_result_blob64(ctx, c.Data(), c.size, SQLITE_TRANSIENT); break;
    default: sqlite3_result_null(ctx); break;
    }
}

} // namespace run
} // namespace

std::string OraTriggerNewName(const std::string& column) {
    return "\x01NEW$" + column;
}

std::string OraTriggerOldName(const std::string& column) {
    return "\x01OLD$" + column;
}

TOraTriggeredRow OraTriggeredRow(const std::vector<TOraRowTrigger>& triggers, const TOraTriggerInput& in) {
    auto program = std::make_shared<TOraTriggerProgram>(*in.Session);
    const int64_t number = in.Session->TriggerPrograms().Add(program);
    TOraTriggeredRow out = run::Compiler(in, *program).Run(triggers, number);
    out.Program = std::move(program);
    return out;
}

int64_t TOraTriggerPrograms::Add(const std::shared_ptr<TOraTriggerProgram>& program) {
    // The programs of translations since forgotten go, now and then.
    if (programs_.size() >= sweepAt_) {
        for (auto it = programs_.begin(); it != programs_.end();)
            it = it->second.expired() ? programs_.erase(it) : std::next(it);
        sweepAt_ = std::max<size_t>(64, 2 * programs_.size());
    }
    programs_[++last_] = program;
    return last_;
}

std::shared_ptr<TOraTriggerProgram> TOraTriggerPrograms::Find(int64_t number) const {
    auto it = programs_.find(number);
    return it == programs_.end() ? nullptr : it->second.lock();
}

void OraRegisterTriggerFunctions(sqlite3* db, TOraSession* session) {
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function_v2(db, "ora_row_triggers", -1, SQLITE_UTF8, session, run::FnRowTriggers, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_row_pack", -1, pure, nullptr, run::FnRowPack, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_row_value", 2, pure, nullptr, run::FnRowValue, nullptr, nullptr, nullptr);
}

} // namespace fw
