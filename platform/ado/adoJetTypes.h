// The Jet data types of the emulated Access database: the names Jet SQL knows them by, the type a
// column of each is declared with inside SQLite, and what the columns rowset tells of each.
#pragma once

#include <string>

namespace fw::jet {

enum class TJetKind { Text, Memo, Byte, Short, Long, Counter, Single, Double, Currency, DateTime, YesNo, Binary,
                      OleObject, Guid, Decimal };

struct TJetType {
    TJetKind kind = TJetKind::Text;
    int size = -1;  // TEXT and BINARY length, DECIMAL precision
    int scale = -1; // DECIMAL scale
};

// The kind a type name of Jet SQL stands for (ignoring case); false for a name Jet does not know.
bool LookUpType(const std::string& word, TJetKind& kind);

// The type as Jet SQL writes it: "TEXT(50)", "COUNTER", "DECIMAL(18,2)".
std::string DeclaredType(const TJetType& t);

// The declared type a column has inside SQLite: the Jet type's own name, with the word TEXT after
// the name of a currency or decimal type, so that the database keeps their exact texts as given
// (a number would be cut to a double's digits) and compares them as numbers (collation JETNUMBER).
std::string SQLiteColumnType(const TJetType& t);

// The Jet type of a declared type inside SQLite (see SQLiteColumnType).
std::string JetTypeOfSQLiteType(const std::string& declared);

// The ADO type number of a Jet type and what the columns rowset tells of it.
struct TAdoTypeInfo {
    int dataType;
    int maxLength;    // -1: NULL
    int precision;    // -1: NULL
    int scale;        // -1: NULL
};

TAdoTypeInfo AdoTypeInfo(const TJetType& t);

} // namespace fw::jet
