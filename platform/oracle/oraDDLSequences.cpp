// CREATE SEQUENCE and DROP SEQUENCE in the emulated server, and the sequences of identity columns.
#include "platform/oracle/oraDDLSupport.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlStrings.h"

namespace fw {

namespace oradef {

// The options of a sequence (or of an identity column), up to the first token that is none.
void ParseSequenceOptions(Cursor& c, SequenceOptions& o) {
    while (!c.AtEnd()) {
        if (c.Peek().IsWord()) {
            const std::string w = UpperCase(c.Peek().Parts[0].Text);
            o.given.insert(StartsStr("NO", w) && w != "NONE" ? w.substr(2) : w);
        }
        if (c.Word("INCREMENT")) {
            c.Expect("BY", 905, "missing keyword");
            o.increment = NumberText(c);
        } else if (c.Word("START")) {
            c.Expect("WITH", 905, "missing keyword");
            if (c.Word("LIMIT")) {
                c.Expect("VALUE", 905, "missing keyword");
                o.limitValue = true;
            } else {
                o.start = NumberText(c);
            }
        } else if (c.Word("MAXVALUE")) o.maxValue = NumberText(c);
        else if (c.Word("MINVALUE")) o.minValue = NumberText(c);
        else if (c.Word("NOMAXVALUE")) o.maxValue.clear();
        else if (c.Word("NOMINVALUE")) o.minValue.clear();
        else if (c.Word("CYCLE")) o.cycle = "Y";
        else if (c.Word("NOCYCLE")) o.cycle = "N";
        else if (c.Word("ORDER")) o.order = "Y";
        else if (c.Word("NOORDER")) o.order = "N";
        else if (c.Word("CACHE")) o.cache = IntOf(c);
        else if (c.Word("NOCACHE")) o.cache = 0;
        else if (c.Word("NOKEEP") || c.Word("KEEP") || c.Word("NOSCALE") || c.Word("NOEXTEND") || c.Word("NOSHARD") ||
                 c.Word("NOSESSION") || c.Word("GLOBAL"))
            continue;
        else return;
    }
}

// Writes the sequence into the dictionary; answers its first value.
int64_t StoreSequence(TSQLiteConnection& db, const ObjName& seq, SequenceOptions o) {
    int64_t inc = 0;
    if (!TryStrToInt64(o.increment, inc) || inc == 0) throw OraError(4002, "INCREMENT must be a non-zero integer");
    const bool up = inc > 0;
    if (o.minValue.empty()) o.minValue = up ? "1" : "-99999999999999999999999999";
    if (o.maxValue.empty()) o.maxValue = up ? "9999999999999999999999999999" : "-1";
    if (o.start.empty()) o.start = up ? o.minValue : o.maxValue;
    int64_t first = 0;
    if (!TryStrToInt64(o.start, first)) throw OraNotSupported("START WITH beyond 64-bit integers");
    AddObject(db, seq, "SEQUENCE");
    TOraStmt st(db, "INSERT INTO \"ora$sequences\" VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.Bind(1, seq.owner).Bind(2, seq.name);
    BindNumber(st, 3, o.minValue);
    BindNumber(st, 4, o.maxValue);
    st.Bind(5, inc).Bind(6, o.cycle).Bind(7, o.order).Bind(8, o.cache).Bind(9, first).Run();
    return first;
}

void CreateSequence(TOraSession& s, Cursor& c) {
    TSQLiteConnection& db = s.Db();
    const ObjName seq = Qualified(s, c.TakeName(), true);
    CheckNameFree(db, seq);
    SequenceOptions o;
    ParseSequenceOptions(c, o);
    if (!c.AtEnd()) throw OraNotSupported("sequence option " + OraTokenText(c.Peek()));
    StoreSequence(db, seq, o);
}

void DropSequence(TOraSession& s, Cursor& c) {
    TSQLiteConnection& db = s.Db();
    const ObjName seq = ExistingObject(s, c.TakeName(), "SEQUENCE", true);
    TOraStmt identity(db, "SELECT 1 FROM \"ora$identity\" WHERE owner = ? AND sequence_name = ?");
    identity.Bind(1, seq.owner).Bind(2, seq.name);
    if (identity.Step()) throw OraError(32794, "cannot drop a system-generated sequence");
    TOraStmt del(db, "DELETE FROM \"ora$sequences\" WHERE sequence_owner = ? AND sequence_name = ?");
    del.Bind(1, seq.owner).Bind(2, seq.name).Run();
    DropObject(db, seq, "SEQUENCE");
}

} // namespace oradef

} // namespace fw
