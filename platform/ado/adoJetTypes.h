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

// The declared type a column has inside SQLite. SQLite gives a column the affinity its declared type
// names (INT: integer; CHAR, CLOB or TEXT: text; BLOB: none; REAL, FLOA or DOUB: real; anything
// else: numeric, which turns every text that spells a number into that number), so the Jet type's
// own name is followed by the word that gives the affinity keeping its values as Jet keeps them:
// TEXT for memos and GUIDs, whose texts stay as written, and for currencies and decimals, whose
// exact texts a number would cut to a double's digits (they compare as numbers through the
// collation JETNUMBER); BLOB for binary and OLE objects. TEXT(n) has the text affinity of itself.
// (A counter that is its table's primary key is declared INTEGER instead, see SQLiteTableDDL.)
std::string SQLiteColumnType(const TJetType& t);

// The Jet type of a declared type inside SQLite (see SQLiteColumnType): "MEMO TEXT" is "MEMO",
// "INTEGER" (the counter kept as the row's id) is "COUNTER". Files written before the affinity
// words came declare the Jet types alone, which read as themselves.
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
