#include "platform/oracle/oraTrigger.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <map>
#include <utility>

namespace fw {

namespace {
namespace trig {

// A body beyond the statements the server runs.
struct NotRunBody {};

TOraToken Reference(bool isNew, const std::string& column) {
    TOraToken t;
    t.Kind = TOraToken::Param;
    t.Text = isNew ? "NEW" : "OLD";
    t.Parts.push_back({column, true});
    return t;
}

// Whether the tokens draw a value that differs at every call: reading them twice is not reading
// them once.
bool Volatile(const TOraTokens& L) {
    for (const TOraToken& t : L) {
        if (t.Kind == TOraToken::Group && Volatile(t.Kids)) return true;
        if (t.Kind != TOraToken::Name || t.Parts.empty()) continue;
        if (!t.Parts.back().Quoted && SameText(t.Parts.back().Text, "NEXTVAL")) return true;
        if (!t.Parts[0].Quoted && (SameText(t.Parts[0].Text, "SYS_GUID") || SameText(t.Parts[0].Text, "DBMS_RANDOM")))
            return true;
    }
    return false;
}

class BodyReader {
public:
    BodyReader(const TOraTriggerDefinition& def, const std::set<std::string>& columns) : def_(def), columns_(columns) {}

    bool invalid = false;

    // ":NEW.col" (or the name REFERENCING gives) at L[k].
    bool BodyReference(const TOraTokens& L, size_t k, bool& isNew, std::string& column) const {
        if (L[k].Kind != TOraToken::Param || k + 2 >= L.size() || !L[k + 1].IsOp(".") ||
            L[k + 2].Kind != TOraToken::Name || L[k + 2].Parts.size() != 1)
            return false;
        const std::string name = L[k].Text.substr(1);
        if (SameText(name, def_.NewName)) isNew = true;
        else if (SameText(name, def_.OldName)) isNew = false;
        else return false;
        column = L[k + 2].Parts[0].Ident();
        return true;
    }

    // What Oracle refuses the trigger with, wherever the body goes beyond what runs here.
    void CheckReferences(const TOraTokens& L) const {
        size_t intoListEnd = std::string::npos; // after the last reference of a SELECT ... INTO list
        for (size_t k = 0; k < L.size(); ++k) {
            if (L[k].Kind == TOraToken::Group) CheckReferences(L[k].Kids);
            bool isNew = false;
            std::string column;
            if (!BodyReference(L, k, isNew, column)) continue;
            if (!def_.Row) throw OraError(4082, "NEW or OLD references not allowed in table level triggers");
            const bool into = k > 0 && (L[k - 1].Is("INTO") || (L[k - 1].IsOp(",") && k - 1 == intoListEnd));
            if (into) intoListEnd = k + 3;
            if (!into && !(k + 3 < L.size() && L[k + 3].IsOp(":="))) continue;
            if (!isNew) throw OraError(4085, "cannot change the value of an OLD reference variable");
            if (def_.Timing != "BEFORE" || (def_.Events.find("INSERT") == std::string::npos &&
                                            def_.Events.find("UPDATE") == std::string::npos))
                throw OraError(4084, "cannot change NEW values for this trigger type");
        }
    }

    // An expression with its references made Reference tokens. In the WHEN clause they are
    // written NEW.col, in the body :NEW.col.
    TOraTokens Expression(const TOraTokens& L, bool when) {
        TOraTokens out;
        for (size_t k = 0; k < L.size(); ++k) {
            const TOraToken& t = L[k];
            bool isNew = false;
            std::string column;
            if (!when && BodyReference(L, k, isNew, column)) {
                Known(column);
                out.push_back(Reference(isNew, column));
                k += 2;
                continue;
            }
            if (t.Kind == TOraToken::Param) {
                if (when) throw OraError(25000, "invalid use of bind variable in trigger WHEN clause");
                invalid = true; // a bind variable
            } else if (when && t.Kind == TOraToken::Name && t.Parts.size() == 2 &&
                       (t.Parts[0].Ident() == def_.NewName || t.Parts[0].Ident() == def_.OldName)) {
                column = t.Parts[1].Ident();
                Known(column);
                out.push_back(Reference(t.Parts[0].Ident() == def_.NewName, column));
                continue;
            } else if ((t.Is("INSERTING") || t.Is("UPDATING") || t.Is("DELETING")) && k + 1 < L.size() &&
                       L[k + 1].Kind == TOraToken::Group) {
                throw NotRunBody{}; // UPDATING('COL')
            } else if (t.Kind == TOraToken::Group) {
                TOraToken g = t;
                g.Kids = Expression(t.Kids, when);
                out.push_back(std::move(g));
                continue;
            }
            out.push_back(t);
        }
        if (out.empty()) throw NotRunBody{};
        return out;
    }

    TOraTokens Condition(const TOraTokens& L, bool when) {
        // A condition is read once for every value it decides.
        if (Volatile(L)) throw NotRunBody{};
        return Expression(L, when);
    }

    std::vector<TOraTriggerStatement> Body(const TOraTokens& L) {
        if (L.empty() || !L[0].Is("BEGIN")) throw NotRunBody{};
        size_t end = L.size();
        if (end > 1 && L[end - 1].IsOp(";")) --end;
        if (end > 2 && L[end - 1].Kind == TOraToken::Name && L[end - 2].Is("END")) --end; // END trigger_name
        if (end < 2 || !L[end - 1].Is("END")) throw NotRunBody{};
        L_ = &L;
        i_ = 1;
        stop_ = end - 1;
        std::vector<TOraTriggerStatement> out = Block();
        if (i_ != stop_) throw NotRunBody{};
        return out;
    }

private:
    void Known(const std::string& column) {
        if (!columns_.count(column)) invalid = true;
    }

    const TOraToken& At(size_t k) const {
        if (k >= stop_) throw NotRunBody{};
        return (*L_)[k];
    }

    // The tokens up to the top-level word (or ";"), which is passed.
    TOraTokens UpTo(const char* word) {
        const bool semicolon = std::string(word) == ";";
        TOraTokens out;
        int cases = 0;
        for (;; ++i_) {
            const TOraToken& t = At(i_);
            if (semicolon ? t.IsOp(";") : (cases == 0 && t.Is(word))) break;
            if (t.IsOp(";")) throw NotRunBody{};
            if (t.Is("CASE")) ++cases;
            else if (t.Is("END") && cases > 0) --cases;
            out.push_back(t);
        }
        ++i_;
        return out;
    }

    void Expect(const char* word) {
        const TOraToken& t = At(i_);
        if (!(t.Is(word) || t.IsOp(word))) throw NotRunBody{};
        ++i_;
    }

    std::string Target(const TOraTokens& L) {
        bool isNew = false;
        std::string column;
        if (L.size() != 3 || !BodyReference(L, 0, isNew, column) || !isNew) throw NotRunBody{};
        Known(column);
        return column;
    }

    std::vector<TOraTriggerStatement> Block() {
        // The statements of a branch are read (and later run) by a call of their own.
        if (++depth_ > kOraTriggerNesting + 1)
            throw OraNotSupported("IF statements nested more than " + std::to_string(kOraTriggerNesting) + " deep");
        std::vector<TOraTriggerStatement> out;
        while (i_ < stop_ && !At(i_).Is("END") && !At(i_).Is("ELSIF") && !At(i_).Is("ELSE")) {
            const TOraToken& t = At(i_);
            if (t.Is("NULL")) {
                ++i_;
                Expect(";");
                continue;
            }
            TOraTriggerStatement s;
            if (t.Is("IF")) {
                s.Kind = TOraTriggerStatement::If;
                ++i_;
                while (true) {
                    s.Conditions.push_back(Condition(UpTo("THEN"), false));
                    s.Branches.push_back(Block());
                    if (At(i_).Is("ELSIF")) {
                        ++i_;
                        continue;
                    }
                    if (At(i_).Is("ELSE")) {
                        ++i_;
                        s.Branches.push_back(Block());
                    }
                    break;
                }
                Expect("END");
                Expect("IF");
                Expect(";");
            } else if (t.Is("SELECT")) {
                ++i_;
                const TOraTokens values = UpTo("INTO");
                const TOraTokens targets = UpTo("FROM");
                const TOraToken& from = At(i_++);
                if (!(from.Kind == TOraToken::Name && !from.Parts.back().Quoted && SameText(from.Parts.back().Text, "DUAL") &&
                      (from.Parts.size() == 1 || (from.Parts.size() == 2 && SameText(from.Parts[0].Text, "SYS")))))
                    throw NotRunBody{};
                Expect(";");
                for (const TOraTokens& v : SplitTopLevel(values))
                    s.Values.push_back(Expression(v, false));
                for (const TOraTokens& c : SplitTopLevel(targets))
                    s.Columns.push_back(Target(c));
                if (s.Values.size() != s.Columns.size()) throw NotRunBody{};
            } else if (t.Kind == TOraToken::Param) {
                const TOraTokens target{t, At(i_ + 1), At(i_ + 2)};
                i_ += 3;
                Expect(":=");
                s.Columns.push_back(Target(target));
                s.Values.push_back(Expression(UpTo(";"), false));
            } else {
                throw NotRunBody{};
            }
            out.push_back(std::move(s));
        }
        --depth_;
        return out;
    }

    static std::vector<TOraTokens> SplitTopLevel(const TOraTokens& L) {
        std::vector<TOraTokens> out(1);
        for (const TOraToken& t : L) {
            if (t.IsOp(",")) out.emplace_back();
            else out.back().push_back(t);
        }
        return out;
    }

    const TOraTriggerDefinition& def_;
    const std::set<std::string>& columns_;
    const TOraTokens* L_ = nullptr;
    size_t i_ = 0, stop_ = 0;
    int depth_ = 0;
};

void Assigned(const std::vector<TOraTriggerStatement>& statements, std::set<std::string>& out) {
    for (const TOraTriggerStatement& s : statements) {
        out.insert(s.Columns.begin(), s.Columns.end());
        for (const auto& branch : s.Branches)
            Assigned(branch, out);
    }
}

// REFERENCING NEW AS n OLD AS o, as the dictionary keeps it.
void Referencing(const std::string& text, TOraTriggerDefinition& def) {
    const TOraTokens L = OraLex(text);
    for (size_t k = 0; k + 2 < L.size(); ++k) {
        if (!L[k + 1].Is("AS") || L[k + 2].Kind != TOraToken::Name || L[k + 2].Parts.size() != 1) continue;
        if (L[k].Is("NEW")) def.NewName = L[k + 2].Parts[0].Ident();
        else if (L[k].Is("OLD")) def.OldName = L[k + 2].Parts[0].Ident();
    }
}

std::set<std::string> Columns(TSQLiteConnection& db, const std::string& owner, const std::string& table) {
    std::set<std::string> out;
    TOraStmt st(db, "SELECT column_name FROM \"ora$columns\" WHERE owner = ? AND table_name = ?");
    st.Bind(1, owner).Bind(2, table);
    while (st.Step())
        out.insert(st.Text(0));
    return out;
}

struct Stored {
    std::string owner, name;
    TOraTriggerDefinition def;
    std::string body;
};

// The triggers of the table that the server runs (those that raised nothing when made and whose
// bodies run), enabled ones only when asked.
std::vector<Stored> StoredTriggers(TSQLiteConnection& db, const std::string& owner, const std::string& table,
                                   bool enabledOnly) {
    std::vector<Stored> out;
    TOraStmt st(db, std::string("SELECT owner, trigger_name, triggering_event, referencing_names, when_clause, "
                                "trigger_body FROM \"ora$triggers\" WHERE table_owner = ? AND table_name = ? "
                                "AND trigger_type = 'BEFORE EACH ROW' AND (emulation = 'ROW' OR emulation LIKE 'SEQ|%')") +
                        (enabledOnly ? " AND status = 'ENABLED'" : "") + " ORDER BY trigger_name");
    st.Bind(1, owner).Bind(2, table);
    while (st.Step()) {
        Stored s;
        s.owner = st.Text(0);
        s.name = st.Text(1);
        s.def.Timing = "BEFORE";
        s.def.Row = true;
        s.def.Events = st.Text(2);
        Referencing(st.OptText(3).value_or(""), s.def);
        s.def.When = st.OptText(4).value_or("");
        s.body = st.Text(5);
        out.push_back(std::move(s));
    }
    return out;
}

TOraRowTrigger StoredBody(const Stored& s, const std::set<std::string>& columns) {
    TOraRowTrigger out{s.owner, s.name, {}};
    switch (OraReadTriggerBody(s.def, OraLex(s.body), columns, out.Statements)) {
    case TOraTriggerBody::Runs: break;
    // A column it reads or sets was dropped since.
    case TOraTriggerBody::Invalid:
        throw OraError(4098, "trigger '" + s.owner + "." + s.name + "' is invalid and failed re-validation");
    case TOraTriggerBody::NotRun: throw OraNotSupported("trigger " + s.owner + "." + s.name);
    }
    return out;
}

} // namespace trig
} // namespace

TOraTriggerBody OraReadTriggerBody(const TOraTriggerDefinition& def, const TOraTokens& body,
                                   const std::set<std::string>& columns, std::vector<TOraTriggerStatement>& statements) {
    if (!def.Row && !def.When.empty()) throw OraError(4077, "WHEN clause cannot be used with table level triggers");
    trig::BodyReader reader(def, columns);
    reader.CheckReferences(body);
    statements.clear();
    try {
        statements = reader.Body(body);
        if (!def.When.empty()) {
            TOraTriggerStatement when;
            when.Kind = TOraTriggerStatement::If;
            when.Conditions.push_back(reader.Condition(OraLex(def.When), true));
            when.Branches.push_back(std::move(statements));
            statements = {std::move(when)};
        }
    } catch (const trig::NotRunBody&) {
        statements.clear();
        return reader.invalid ? TOraTriggerBody::Invalid : TOraTriggerBody::NotRun;
    }
    return reader.invalid ? TOraTriggerBody::Invalid : TOraTriggerBody::Runs;
}

std::set<std::string> OraTriggerAssigned(const std::vector<TOraTriggerStatement>& statements) {
    std::set<std::string> out;
    trig::Assigned(statements, out);
    return out;
}

std::set<std::string> OraTriggerFilledColumns(TSQLiteConnection& db, const std::string& owner, const std::string& table) {
    std::set<std::string> out;
    const std::vector<trig::Stored> stored = trig::StoredTriggers(db, owner, table, false);
    if (stored.empty()) return out;
    const std::set<std::string> columns = trig::Columns(db, owner, table);
    for (const trig::Stored& s : stored) {
        std::vector<TOraTriggerStatement> body;
        if (OraReadTriggerBody(s.def, OraLex(s.body), columns, body) == TOraTriggerBody::Runs)
            trig::Assigned(body, out);
    }
    return out;
}

std::vector<TOraRowTrigger> OraRowTriggers(TSQLiteConnection& db, const std::string& owner, const std::string& table,
                                           bool update, const std::vector<std::string>& setColumns) {
    std::vector<TOraRowTrigger> out;
    const std::vector<trig::Stored> stored = trig::StoredTriggers(db, owner, table, true);
    if (stored.empty()) return out;
    const std::set<std::string> columns = trig::Columns(db, owner, table);
    for (const trig::Stored& s : stored) {
        if (s.def.Events.find(update ? "UPDATE" : "INSERT") == std::string::npos) continue;
        if (update) {
            // UPDATE OF columns: only an update that sets one of them fires it.
            TOraStmt of(db, "SELECT column_name FROM \"ora$trigger_cols\" WHERE owner = ? AND trigger_name = ?");
            of.Bind(1, s.owner).Bind(2, s.name);
            bool listed = false, fires = false;
            while (of.Step()) {
                listed = true;
                fires = fires || std::find(setColumns.begin(), setColumns.end(), of.Text(0)) != setColumns.end();
            }
            if (listed && !fires) continue;
        }
        out.push_back(trig::StoredBody(s, columns));
    }
    return out;
}

} // namespace fw
