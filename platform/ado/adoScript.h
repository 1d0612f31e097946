// Scripts for emulated Access databases: Jet SQL statements separated by ";", run in order on an
// open connection, and the one statement of this tool's own that sets catalogue properties (what
// Access keeps outside SQL):
//
//   PROPERTY [table] 'name' = 'value'
//   PROPERTY [table].[column] 'name' = 'value'
//
// The names are those of the ADOX catalogue ("Description", "Jet OLEDB:Column Validation Rule",
// ...) or the short forms 'ValidationRule' and 'ValidationText', which stand for the table's or the
// column's validation rule and text.
#pragma once

#include "platform/ado/adoComponents.h"

#include <string>

namespace fw {

// Runs the script; the first failing statement raises its error followed by
// " (statement N: <text>)". The number of statements run.
int RunAccessScript(TADOConnection& connection, const std::string& script);

// The connection string of an emulated database of the Access version ("97", "2000", "2003" or
// "2007") with the database password (none when empty); an unknown version raises.
std::string AccessEmuConnectionString(const std::string& fileName, const std::string& version,
                                      const std::string& databasePassword, bool forCreate);

} // namespace fw
