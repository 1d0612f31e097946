// A small data-type list for the schema-model tests, offered by a fake dictionary.
#pragma once

#include "support/fakeSchemaRoot.h"

namespace fwtest {

// VARCHAR (the default, length 50, max 255), INTEGER (unsigned, autonumber with seed and increment),
// DECIMAL (length and precision), BLOB (binary), ENUM (items, group Set), FLOAT (optional length),
// COUNTER (an autonumber type whose foreign keys are INTEGER).
inline void UseTestDataTypes(FakeDictionary& dict) {
    const char* lines[] = {
        "VARCHAR;VARCHAR(%L);;;String;50;0;1;0;0;;255;STRING,CHAR VARYING;2;0;0",
        "INTEGER;INTEGER;[ %UNSIGNED];[ AUTO_INCREMENT(%S,%I)];Exact Numeric;0;0;0;1;0;;0;INT;3;0;0",
        "DECIMAL;DECIMAL(%L,%P);;;Exact Numeric;10;2;0;0;0;;38;NUMERIC;4;0;0",
        "BLOB;BLOB;;;Binary;0;0;0;0;0;;0;;5;0;0",
        "ENUM;ENUM(%ITEMS);;;Set;0;0;0;0;0;;0;;6;0;1",
        "FLOAT;FLOAT[(%L)];;;Approximate Numeric;0;0;0;0;0;;0;;7;0;0",
        "COUNTER;COUNTER;;;Autonumber;0;0;0;0;1;INTEGER;0;;8;0;0",
    };
    dict.DataTypes.Clear();
    for (const char* line : lines)
        dict.DataTypes.Add(line);
    dict.DataTypes.RebuildIndexes();
    dict.UseDataTypes = true;
}

} // namespace fwtest
