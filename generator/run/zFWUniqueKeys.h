// The keys of more than one column of a table in a run that writes a SQL file: its primary key,
// its unique constraints and its unique indexes. A database refuses a row that repeats the values of
// such a key, and the run then makes the row again; a SQL file has no database to ask, so the run
// does the same check itself: it keeps the values of each key for the rows it writes (and, for a
// table that the file does not empty, for the rows the table holds), and a row that would repeat
// them fails with the message that the database gives (UniqueKeyViolationMessage), as a row the
// database refuses.
//
// Values are compared as the SQL file writes them: each column's literal (after the date and time
// formats), so two values that the file writes alike are one value, as they are to the database
// that loads it. Texts compare with their case, except where the database compares them without it
// (MS Access, and an index of DBISAM that ignores case). NULLs follow the database's rule:
// Oracle takes any number of rows whose key columns are all NULL, and refuses a row whose other
// columns repeat those of a row with NULL in the same columns; the other databases take any row
// that has a NULL in a key column. A key with a column that the run does not fill (the database
// gives it its default, a trigger or a number of its own) is not checked.
//
// Memory: per key and row, the key's text (for each column its literal, preceded by the literal's
// length in digits and ":"; 16 bytes for two numbers of six digits) and one byte of its length in a
// store of texts that grows by chunks, plus one 8-byte slot of a hash table kept between 3/8 and
// 3/4 full (11 to 22 bytes a row): about 42 bytes a row for a key of two numbers of six digits. The
// keys of a table are freed when the table is finished.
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
    // Finds the table's keys of more than one column whose columns the filler fills (after the
    // filler's Prepare): the primary key, the unique constraints, the unique indexes (one key for
    // each set of columns, the first of these to name it). dbid is the project's database id, owner
    // the schema that holds the table as the database names it.
    void Prepare(const TFWRowFiller& filler, const std::string& dbid, const std::string& owner);
    // Finds the keys' parameters of the query's INSERT (after the filler's BindParams); their
    // literals take the run's date and time formats.
    void Bind(TDBQuery& query, const std::string& dateFormat, const std::string& timeFormat);
    bool Empty() const { return keys_.empty(); }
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
    size_t KeptRows(size_t key) const { return keys_[key].Used.Count(); }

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
        TFWUsedValues Used{false};
        bool Skip = false;   // the row's key is not kept (its NULLs never conflict)
        std::string Text;    // the row's key
    };
    // The text of the key from its columns' values (value(k) the k-th's); Skip when its NULLs make
    // it conflict with no row.
    template <typename ValueOf> void MakeText(Key& key, const ValueOf& value);

    std::vector<Key> keys_;
    const TFWRowFiller* filler_ = nullptr;
    TDBQuery* query_ = nullptr;
    bool allNullsOnly_ = false; // only rows whose key columns are all NULL never conflict (Oracle)
    TVariant value_;
    std::string literal_;
};

} // namespace fw
