// The keys of a table in a run that writes a SQL file: its primary key, its unique constraints and
// its unique indexes, of one column or more. A database refuses a row that repeats the values of
// such a key, and the run then makes the row again; a SQL file has no database to ask, so the run
// does the same check itself: it keeps the values of each key for the rows it writes (and, for a
// table that the file does not empty, for the rows the table holds), and a row that would repeat
// them fails with the message that the database gives (UniqueKeyViolationMessage), as a row the
// database refuses.
//
// Values are compared as the SQL file writes them: each column's literal (after the date and time
// formats), so two values that the file writes alike are one value, as they are to the database
// that loads it; a whole number is compared as the number its digits stand for (also a number with
// no fraction that the file writes with its exponent, which the database reads as that number).
// Texts compare with their case, except where the database compares them without it (MS Access,
// and an index of DBISAM that ignores case). NULLs follow the database's rule: Oracle takes any
// number of rows whose key columns are all NULL, and refuses a row whose other columns repeat those
// of a row with NULL in the same columns; the other databases take any row that has a NULL in a key
// column. A key with a column that the run does not fill (the database gives it its default, a
// trigger or a number of its own) is not checked.
//
// Memory, per key and row: a key of one whole number, or of two that each fit 32 bits, is kept as
// one number: 8 bytes in a list while the keys come in rising order (room for the table's rows is
// made at its start, and only what is written to takes memory), else an 8-byte slot of a hash table
// kept between 3/8 and 3/4 full (11 to 22 bytes a row). Any other key is kept as its text (for each column its literal, preceded by the literal's
// length in digits and ":"; a key of one column as its literal alone) and one byte of its length in
// a store of texts that grows by chunks, plus one 8-byte slot of such a hash table. The keys of a
// table are freed when the table is finished.
#pragma once

#include "db/zSQLUtils.h"
#include "generator/values/zFWGenerateValue.h"
#include "platform/rtl/rtlVariant.h"

#include <cstddef>
#include <string>
#include <vector>

namespace fw {

class TDBConnection;
class TDBQuery;
class TFWRowFiller;
class TSQLiteParam;
class TVORAttribute;
class TVORDatabaseSettings;
class TVOREntity;

// The message with which the database of the id (a database id of a definition: "oracle9",
// "msaccess2000", "dbisam4") refuses a row that repeats a key: Oracle names the key with its owner
// ("ORA-00001: unique constraint (OWNER.NAME) violated"), MS Access gives its provider's text, and
// DBISAM names the table and the key's columns.
std::string UniqueKeyViolationMessage(const std::string& dbid, const std::string& owner, const std::string& table,
                                      const std::string& keyName, const std::vector<std::string>& columns);

// The log line of a SQL-file run that cannot read the rows of a table it does not empty ("%s": the
// table's non-quoted qualified name; the failure's message follows); the table's keys are then kept
// apart for the rows of the run only.
extern const char* const UnreadKeysMessage;

class TFWUniqueKeys {
public:
    // Finds the table's keys whose columns the filler fills (after the filler's Prepare): the primary
    // key, the unique constraints, the unique indexes (one key for each set of columns, the first of
    // these to name it). dbid is the project's database id, owner
    // the schema that holds the table as the database names it.
    void Prepare(const TFWRowFiller& filler, const std::string& dbid, const std::string& owner);
    // Finds the keys' parameters of the query's INSERT (after the filler's BindParams); their
    // literals take the run's date and time formats.
    void Bind(TDBQuery& query, const std::string& dateFormat, const std::string& timeFormat);
    bool Empty() const { return keys_.empty(); }
    // Makes room for the keys of that many rows where they come in rising order.
    void Reserve(int64_t rows);
    // Keeps the keys of the rows the table holds (its name as DML takes it; after Bind), read through the
    // connection, names quoted by the definition; raises when the table cannot be read.
    void ReadRows(TDBConnection& connection, const TVORDatabaseSettings* settings, const std::string& tableName);
    // Makes the keys of the query's row; raises the database's message (EDatabaseError, a
    // constraint error) for the first key whose values a row kept already holds.
    void Check();
    // Keeps the keys of the row that Check passed.
    void Keep();
    // The bytes the kept keys take.
    size_t MemoryUsed() const;
    // The rows kept for the key at the index (for tests).
    size_t KeptRows(size_t key) const { return keys_[key].Texts.Count() + keys_[key].Numbers.Count(); }

private:
    struct Part {
        const TVORAttribute* Column = nullptr;
        size_t State = 0; // the column's place in the filler's Columns
        TSQLiteParam* Param = nullptr;
        TSQLLiteralWriter Literal;
    };
    struct Key {
        std::vector<Part> Parts;
        std::string Message;
        TFWUsedValues Texts{false};   // the keys kept as texts
        TFWUsedValues Numbers{false}; // ... as numbers (of one column, or two packed in one)
        // the row's key: not kept (its NULLs never conflict), a number or a text
        enum Form : uint8_t { Skip, Number, Text } RowForm = Skip;
        int64_t RowNumber = 0;
        std::string RowText;
    };
    // The row's key from its columns' values (value(k) the k-th's).
    template <typename ValueOf> void MakeKey(Key& key, const ValueOf& value);
    // Whether the value is written as the digits of a whole number (then that number).
    bool WholeNumberOf(const Part& part, const TVariant& value, int64_t& number);
    static bool Holds(const Key& key);
    static void Add(Key& key);

    std::vector<Key> keys_;
    const TFWRowFiller* filler_ = nullptr;
    TDBQuery* query_ = nullptr;
    bool allNullsOnly_ = false; // only rows whose key columns are all NULL never conflict (Oracle)
    TVariant value_;
    std::string literal_;
};

} // namespace fw
