#include "platform/oracle/oraErrors.h"

#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraLexer.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/sqlite/sqliteQuery.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace fw {

namespace {

struct NumberRange {
    int from, to;
    TDBErrorCategory category;
};

// Oracle's error numbers by category; a number not listed is of the category Other.
constexpr NumberRange kCategories[] = {
    {1, 1, TDBErrorCategory::Constraint},         {1400, 1400, TDBErrorCategory::Constraint},
    {1407, 1407, TDBErrorCategory::Constraint},   {1438, 1438, TDBErrorCategory::Constraint},
    {1465, 1465, TDBErrorCategory::Constraint},   {1722, 1722, TDBErrorCategory::Constraint},
    {1476, 1476, TDBErrorCategory::Constraint},
    {1830, 1899, TDBErrorCategory::Constraint},   {932, 932, TDBErrorCategory::Constraint},
    {2290, 2299, TDBErrorCategory::Constraint},   {12899, 12899, TDBErrorCategory::Constraint},
    {8004, 8004, TDBErrorCategory::Constraint},   {54, 54, TDBErrorCategory::Busy},
    {30006, 30006, TDBErrorCategory::Busy},       {1013, 1013, TDBErrorCategory::Interrupted},
    {1034, 1034, TDBErrorCategory::IO},           {1114, 1115, TDBErrorCategory::IO},
    {12154, 12154, TDBErrorCategory::IO},         {12514, 12514, TDBErrorCategory::IO},
    {12541, 12541, TDBErrorCategory::IO},         {900, 999, TDBErrorCategory::Syntax},
    {1740, 1799, TDBErrorCategory::Syntax},       {1031, 1031, TDBErrorCategory::Syntax},
    {1036, 1036, TDBErrorCategory::Syntax},       {1918, 1920, TDBErrorCategory::Syntax},
    {2000, 2289, TDBErrorCategory::Syntax},       {2430, 2449, TDBErrorCategory::Syntax},
    {3001, 3001, TDBErrorCategory::Syntax},       {4030, 4030, TDBErrorCategory::Other},
    {4000, 4099, TDBErrorCategory::Syntax},
    {6550, 6550, TDBErrorCategory::Syntax},       {8002, 8002, TDBErrorCategory::Syntax},
    {30088, 30088, TDBErrorCategory::Syntax},     {32795, 32796, TDBErrorCategory::Constraint},
};

std::string Head(int number) {
    char head[16];
    std::snprintf(head, sizeof head, "ORA-%05d: ", number);
    return head;
}

// "O.T.C" (a name of the engine's table and a column) as "O"."T"."C".
std::string OracleColumn(const std::string& text) {
    const size_t last = text.rfind('.');
    const size_t first = text.find('.');
    if (last == std::string::npos || first == last) return "\"" + text + "\"";
    return "\"" + text.substr(0, first) + "\".\"" + text.substr(first + 1, last - first - 1) + "\".\"" +
           text.substr(last + 1) + "\"";
}

// The name of the key whose columns a unique failure lists ("O.T.A, O.T.B").
std::string KeyName(const TOraSession* session, const std::string& list) {
    // The index of the rows with NULLs of a key or unique index names it ("index 'nul:OWNER.NAME'",
    // "index 'nui:OWNER.NAME'").
    const std::string nulls = "index 'nul:", nullsOfIndex = "index 'nui:";
    if ((StartsStr(nulls, list) || StartsStr(nullsOfIndex, list)) && list.size() > nulls.size() &&
        list.back() == '\'')
        return list.substr(nulls.size(), list.size() - nulls.size() - 1);
    std::string owner, table;
    std::vector<std::string> cols;
    size_t from = 0;
    while (from < list.size()) {
        const size_t comma = list.find(", ", from);
        const std::string item = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        const size_t first = item.find('.'), last = item.rfind('.');
        if (first == std::string::npos || first == last) return std::string();
        owner = item.substr(0, first);
        table = item.substr(first + 1, last - first - 1);
        cols.push_back(item.substr(last + 1));
        if (comma == std::string::npos) break;
        from = comma + 2;
    }
    if (!session || cols.empty()) return owner.empty() ? std::string() : owner + "." + table;
    try {
        TSQLiteConnection& db = const_cast<TOraSession*>(session)->Db();
        for (const char* sql :
             {"SELECT constraint_name FROM \"ora$constraints\" WHERE owner = ? AND table_name = ? AND constraint_type IN ('P', 'U')",
              "SELECT index_name FROM \"ora$indexes\" WHERE table_owner = ? AND table_name = ? AND uniqueness = 'UNIQUE'"}) {
            TOraStmt st(db, sql);
            st.Bind(1, owner).Bind(2, table);
            const bool isConstraint = std::string(sql).find("constraint_name") != std::string::npos;
            while (st.Step()) {
                const std::string name = st.Text(0);
                TOraStmt cc(db, isConstraint ? "SELECT column_name FROM \"ora$cons_columns\" WHERE owner = ? AND "
                                               "constraint_name = ? ORDER BY position"
                                             : "SELECT column_name FROM \"ora$ind_columns\" WHERE index_owner = ? AND "
                                               "index_name = ? ORDER BY column_position");
                cc.Bind(1, owner).Bind(2, name);
                std::vector<std::string> got;
                while (cc.Step())
                    got.push_back(cc.Text(0));
                if (got == cols) return owner + "." + name;
            }
        }
    } catch (const std::exception&) {
    }
    return owner + "." + table;
}

bool Starts(const std::string& msg, const char* prefix, std::string& rest) {
    const std::string p(prefix);
    if (!StartsStr(p, msg)) return false;
    rest = msg.substr(p.size());
    return true;
}

} // namespace

TDBErrorCategory OraErrorCategory(int number) {
    for (const NumberRange& r : kCategories)
        if (number >= r.from && number <= r.to) return r.category;
    return TDBErrorCategory::Other;
}

EDatabaseError OraError(int number, const std::string& text) {
    return OraError(number, text, OraErrorCategory(number));
}

EDatabaseError OraError(int number, const std::string& text, TDBErrorCategory category) {
    return EDatabaseError(Head(number) + text, SQLITE_ERROR, SQLITE_ERROR, category);
}

std::string OraNullMessage(const std::string& owner, const std::string& table, const std::string& column, bool update) {
    const std::string name = "(\"" + owner + "\".\"" + table + "\".\"" + column + "\")";
    return update ? Head(1407) + "cannot update " + name + " to NULL" : Head(1400) + "cannot insert NULL into " + name;
}

EDatabaseError OraNotSupported(const std::string& construct) {
    return OraError(3001, "not supported by the emulated server: " + construct);
}

EDatabaseError OraInternalError(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return OraError(4030, "out of process memory");
    return OraError(600, std::string("internal error code, arguments: [") + error.what() + "]");
}

EDatabaseError OraMapError(const EDatabaseError& error, const TOraSession* session, const std::string& statement) {
    // Names in the engine's messages are its own (OraDbName): the message names Oracle's.
    std::string msg = OraOracleName(error.what());
    // An insert from a query into a table with a row key reads the query's rows as "ora$rows":
    // a count of values that does not fit reads as that of any other insert.
    const std::string rowsPrefix = "table ora$rows has ";
    if (StartsStr(rowsPrefix, msg) && msg.find(" values for ") != std::string::npos) msg.erase(0, rowsPrefix.size());
    const int code = error.Code();
    const int ext = error.ExtendedCode();
    if (StartsStr("ORA-", msg)) {
        const int number = std::atoi(msg.c_str() + 4);
        return EDatabaseError(msg, code, ext, OraErrorCategory(number));
    }
    if (code == 0) return error;
    auto make = [&](int number, const std::string& text) {
        return EDatabaseError(Head(number) + text, code, ext, OraErrorCategory(number));
    };
    const bool isDelete = StartsStr("DELETE", UpperCase(TrimLeft(statement)));
    const bool isUpdate = StartsStr("UPDATE", UpperCase(TrimLeft(statement)));
    std::string rest;
    switch (code) {
    case SQLITE_CONSTRAINT:
        if (Starts(msg, "UNIQUE constraint failed: ", rest))
            return make(1, "unique constraint (" + KeyName(session, rest) + ") violated");
        if (Starts(msg, "NOT NULL constraint failed: ", rest))
            return isUpdate ? make(1407, "cannot update (" + OracleColumn(rest) + ") to NULL")
                            : make(1400, "cannot insert NULL into (" + OracleColumn(rest) + ")");
        if (Starts(msg, "CHECK constraint failed: ora$len:", rest))
            return make(12899, "value too large for column " + OracleColumn(rest));
        if (Starts(msg, "CHECK constraint failed: ", rest)) return make(2290, "check constraint (" + rest + ") violated");
        if (ext == SQLITE_CONSTRAINT_FOREIGNKEY || StartsStr("FOREIGN KEY", msg))
            return isDelete ? make(2292, "integrity constraint violated - child record found")
                            : make(2291, "integrity constraint violated - parent key not found");
        return make(2290, "check constraint violated (" + msg + ")");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return make(30006, "resource busy; acquire with WAIT timeout expired");
    case SQLITE_INTERRUPT:
        return make(1013, "user requested cancel of current operation");
    case SQLITE_IOERR:
    case SQLITE_CORRUPT:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_NOTADB:
    case SQLITE_PERM:
        return make(1114, "IO error writing block to file (" + msg + ")");
    case SQLITE_MISMATCH:
        return make(932, "inconsistent datatypes");
    case SQLITE_RANGE:
        return make(1036, "illegal variable name/number");
    case SQLITE_TOOBIG:
        return make(1489, "result of string concatenation is too long");
    case SQLITE_AUTH:
        return make(1031, "insufficient privileges");
    case SQLITE_NOMEM:
        return make(4030, "out of process memory");
    default:
        break;
    }
    // What Oracle refuses in a definition with a code of its own.
    if (StartsStr("subqueries prohibited in CHECK", msg)) return make(2251, "subquery not allowed here");
    if (StartsStr("subqueries prohibited in ", msg))
        return make(22818, "subquery expressions not allowed here");
    if (Starts(msg, "default value of column ", rest)) return make(984, "column not allowed here");
    // Statements the engine refuses in its own words, in Oracle's.
    if (StartsStr("wrong number of arguments to function ", msg))
        return make(909, "invalid number of arguments");
    if (StartsStr("misuse of aggregate", msg) || StartsStr("aggregate functions are not allowed", msg))
        return make(934, "group function is not allowed here");
    if (StartsStr("misuse of window function", msg))
        return make(30483, "window  functions are not allowed here");
    if (msg == "integer overflow") return make(1426, "numeric overflow");
    if (msg.find("ORDER BY term out of range") != std::string::npos)
        return make(1785, "ORDER BY item must be the number of a SELECT-list expression");
    if (StartsStr("sub-select returns ", msg)) return make(913, "too many values");
    // A second statement in the text: what the translator never writes.
    if (msg == TSQLiteQuery::kMoreThanOneStatement) return make(911, "invalid character");
    // The engine's limits (its parser's stack, the depth of an expression, the terms of a query).
    if (msg == "parser stack overflow" || StartsStr("Expression tree is too large", msg) || StartsStr("too many ", msg))
        return make(3001, "not supported by the emulated server: a statement beyond the engine's limits (" + msg + ")");
    if (Starts(msg, "no such table: ", rest)) return make(942, "table or view does not exist");
    if (Starts(msg, "no such column: ", rest)) {
        const size_t dot = rest.rfind('.');
        return make(904, "\"" + UpperCase(dot == std::string::npos ? rest : rest.substr(dot + 1)) + "\": invalid identifier");
    }
    if (Starts(msg, "no such function: ", rest)) return make(904, "\"" + UpperCase(rest) + "\": invalid identifier");
    if (Starts(msg, "ambiguous column name: ", rest)) return make(918, "column ambiguously defined");
    if (StartsStr("expected ", msg) && msg.find(" columns for ") != std::string::npos)
        return make(1730, "invalid number of column names specified");
    if (msg.find("do not have the same number of result columns") != std::string::npos)
        return make(1789, "query block has incorrect number of result columns");
    if (msg.find("within a transaction") != std::string::npos)
        return make(1453, "SET TRANSACTION must be first statement of transaction");
    if (msg.find("syntax error") != std::string::npos || StartsStr("near ", msg))
        return make(900, "invalid SQL statement");
    // Anything else that the engine refuses is a statement beyond what the emulation does.
    return make(3001, "not supported by the emulated server: a statement the engine refuses (" + msg + ")");
}

} // namespace fw
