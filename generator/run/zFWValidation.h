// Validation of a project's generator settings before a run or a preview.
//
// Nothing here raises for a finding: every problem becomes a message through TFWProject::Log, level 3
// (error) or 2 (warning), with the column (or the table) it concerns, and the result says whether an
// error was found. Only a failing connection (a table reads from the database) or an OnLog handler
// that raises ends validation early.
//
// Per table, in this order: the row count; the formulas; then per column the run lengths of repeated
// values, the NULL fill factor, the named generator, the row count against small unique integer
// types, and the checks of the column's fill type (ranges, expression, pick list, unique text
// combinations, source table and column, increments, folder and value file). A table that the run
// does not empty and whose one-column primary key "Sequential integer" fills gets a warning when the
// seed is not above the largest key the table already holds (read when the database can be reached).
#pragma once

#include <cstdint>

namespace fw {

// The most rows a table may be given to generate: the most that the desktop's settings take, far
// below where a run's row counters, its sum over the tables and its progress and time arithmetic
// would overflow. A larger count, and a text that is no whole number, is a validation error.
constexpr int64_t MaxRowsToGenerate = 2147483647;

class TDBConnection;
class TFWProject;
class TVORAttribute;
class TVOREntity;
class TVORNamedObjectsList;

// ErrorCount := 0; a connection of the project's DBMS, connected when one of the tables reads from
// the database (a failure raises), or else when a table's sequential key is to be checked against
// its rows (a failure leaves it unchecked); each table from the last to the first: OnValidateTable,
// then ValidateTable.
// True when no error was reported. mode is that of the run to come (1 into the database, 2 into a
// SQL file): a run into a SQL file also has its parent fields checked against keys that the
// database numbers (an error when the field may not be NULL and the parent table holds no rows, a
// warning when the field takes NULL or only rows the database holds already).
bool ValidateProjectTables(TFWProject& project, const TVORNamedObjectsList& tables, int mode = 1);
// The checks of one table; true when ErrorCount did not change. The connection, when connected,
// tells whether a parent table holds rows.
bool ValidateProjectTable(TFWProject& project, TVOREntity* table, TDBConnection* connection, int mode = 1);
// The column's named generator exists and applies to the column; true when ErrorCount did not change.
bool CheckColumnNamedGenerator(TFWProject& project, TVORAttribute* column);
// The expression check of a column of fill type 2 (level-3 messages with the column as object).
bool CheckProjectExpression(TFWProject& project, TVORAttribute* column);
// The formula check of a table (level-3 messages with the column as object).
bool CheckProjectFormulas(TFWProject& project, TVOREntity* table);

// True when a column of one of the tables takes its values from the database (fill types 8, 10, 21,
// 22).
bool TablesNeedDatabaseSources(const TVORNamedObjectsList& tables);

} // namespace fw
