// Field and index definitions of DBISAM tables, and the engine's type names.
//
// A table of the engine is a file "<table>.dat" in the table folder. Its fields have one of the
// engine's types (CHAR, VARCHAR, MEMO, SMALLINT, WORD, INTEGER, LARGEINT, DECIMAL, FLOAT, MONEY,
// DATE, TIME, TIMESTAMP, BYTES, BLOB, GRAPHIC, AUTOINC, BOOLEAN, GUID), each with the field type of
// the data-access layer that reads it. Sizes are kept but not enforced. An AUTOINC field keeps a
// number it is given; a row inserted without one gets the next number above the largest in the
// table, so the field never holds NULL (it reads back as required). Its indexes are the primary index (always first, its
// name empty) and named secondary indexes; an index may be unique, descending and case-insensitive.
#pragma once

#include "platform/sqlite/sqliteFieldTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace fw {

// --- type names ---------------------------------------------------------------------------------

// The engine's name of a type, in upper case ("VARCHAR"), for a type name or one of its synonyms
// written in any case ("varchar", "STRING", "CHARACTER VARYING", "INT", "DOUBLE", "DATETIME"...);
// "" for an unknown name.
std::string DBISAMCanonicalTypeName(const std::string& typeName);
// The field type of an engine type name (canonical or synonym); ftUnknown for an unknown name.
TFieldType DBISAMFieldType(const std::string& typeName);
// The engine type name of a field type: the inverse of DBISAMFieldType for the types the engine
// has; "" for any other field type.
std::string DBISAMTypeNameOf(TFieldType type);
// True for the types that are declared with a size: CHAR(n), VARCHAR(n) and BYTES(n).
bool DBISAMTypeNeedsSize(const std::string& canonicalName);

// --- field definitions --------------------------------------------------------------------------

struct TDBISAMFieldDef {
    std::string Name;
    // The engine's type name ("VARCHAR"); DataType is its field type.
    std::string TypeName;
    TFieldType DataType = ftUnknown;
    // The declared length: characters of CHAR and VARCHAR, bytes of BYTES, digits of DECIMAL;
    // 0 for the other types.
    int Size = 0;
    // The digits after the decimal point of DECIMAL; 0 otherwise.
    int Scale = 0;
    // Set for a field declared NOT NULL.
    bool Required = false;
    // The default value as its SQL text ("'abc'", "0", "CURRENT_DATE"); "" for none.
    std::string DefaultValue;
};

class TDBISAMFieldDefs {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // The definition at the 0-based index; a bad index raises "List index out of bounds (%d)".
    TDBISAMFieldDef& Items(int index);
    const TDBISAMFieldDef& Items(int index) const;
    // The index of the field of that name (ignoring case), -1 when there is none.
    int IndexOf(const std::string& name) const;
    TDBISAMFieldDef* Find(const std::string& name);
    // Appends a definition; the type name is given as the engine names it (or a synonym), the
    // field type follows from it.
    TDBISAMFieldDef& Add(const std::string& name, const std::string& typeName, int size = 0,
                         bool required = false);
    void Delete(int index);
    void Clear() { items_.clear(); }
    // Reads the definitions again from the table or the query they belong to.
    void Update();

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    friend class TDBISAMTable;
    friend class TDBISAMQuery;
    std::vector<TDBISAMFieldDef> items_;
    std::function<void()> updater_;
};

// --- index definitions --------------------------------------------------------------------------

enum TIndexOption : unsigned {
    ixPrimary = 1,
    ixUnique = 2,
    ixDescending = 4,
    ixCaseInsensitive = 8,
};

struct TDBISAMIndexDef {
    // The index's name; the primary index has none.
    std::string Name;
    // The names of the index's fields in key order, separated by ";".
    std::string Fields;
    // The fields sorted in descending order when only some of them are (separated by ";");
    // an index whose every field is descending has the option ixDescending instead.
    std::string DescFields;
    unsigned Options = 0;

    bool HasOption(TIndexOption option) const { return (Options & option) != 0; }
};

class TDBISAMIndexDefs {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // The definition at the 0-based index; a bad index raises "List index out of bounds (%d)".
    TDBISAMIndexDef& Items(int index);
    const TDBISAMIndexDef& Items(int index) const;
    // The index of the definition of that name (ignoring case), -1 when there is none; the
    // empty name finds the primary index.
    int IndexOf(const std::string& name) const;
    TDBISAMIndexDef* Find(const std::string& name);
    TDBISAMIndexDef& Add(const std::string& name, const std::string& fields, unsigned options);
    void Delete(int index);
    void Clear() { items_.clear(); }
    // Reads the definitions again from the table they belong to.
    void Update();

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    friend class TDBISAMTable;
    std::vector<TDBISAMIndexDef> items_;
    std::function<void()> updater_;
};

// Splits a ";"-separated list of field names (blanks around each name ignored, empty names
// dropped).
std::vector<std::string> SplitFieldNames(const std::string& fields);

} // namespace fw
