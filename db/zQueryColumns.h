// The columns of a view's or a query's result, read without fetching a row and without running
// anything but a query.
//
// A view is read as SELECT * FROM <name> WHERE 1=0, the name (owner-qualified or not) in the
// definition's DML delimiters. A query text is first checked: it must be one SELECT statement
// (after comments, opening parentheses and the WITH list of a common table expression), else it is
// refused unrun. It is then read wrapped as a subquery that gives no row,
// SELECT * FROM (<query>) WHERE 1=0; only where the database refuses the wrapper is the query
// opened as it is.
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <string>

namespace fw {

class TDBConnection;
class TVORDatabaseSettings;

// The message of a text that is not one query.
extern const char* const NotAQueryMessage;

// The query of the text without a trailing terminator and the comments after it; raises
// NotAQueryMessage when the text is not exactly one SELECT statement.
std::string CheckedQueryText(const std::string& sql);
// The query as a subquery that gives no row.
std::string NoRowsQuery(const std::string& query);
// SELECT * FROM the quoted view name WHERE 1=0.
std::string ViewColumnsSQL(const TVORDatabaseSettings& settings, const std::string& viewName);

// The column names of the view's result, in order, appended to columns. The connection is open.
void ReadViewColumns(TDBConnection& connection, const std::string& viewName, TStringList& columns);
// The column names of the query's result, in order, appended to columns (see the file comment).
void ReadQueryColumns(TDBConnection& connection, const std::string& sql, TStringList& columns);

} // namespace fw
