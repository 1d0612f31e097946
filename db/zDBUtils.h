// What reverse engineering does around the passes of a driver: key columns in column order, the
// indexes that only serve a key removed on request, code texts tidied and their own names replaced
// by the name macros, lengths, precisions and default values brought in line with the target DBMS;
// and the enabled triggers of a table that the generation run uses.
#pragma once

#include "core/text/zSettingsList.h"

#include <string>

namespace fw {

class TDBConnection;
class TVORDatabaseSettings;
class TVORDataDictionary;
class TVOREntity;
class TVORNamedObject;
class TVORNamedObjectsList;

// For every table, the primary key's column IDs in column order.
void SortPrimaryKeyColumnsOfTables(TVORDataDictionary* dictionary);

// For every table in dictionary order, removes the indexes that serve keys where an option asks for
// it: "RevEngIndexesOnPK" "0" the primary-key indexes, "RevEngIndexesOnFK" "0" the foreign-key
// indexes, "RevEngIndexesOnAK" "0" the alternate-key indexes. An absent option keeps them.
void RemoveKeyIndexes(TVORDataDictionary* dictionary, const TVORSettingsList& options);

// The clean-up of a newly read dictionary:
// - every code object (views, procedures, rules, triggers): code trimmed, every line right-trimmed,
//   a free-standing terminator at the end cut off (CutTrailingTerminator), and, unless option
//   "DoNotReplaceNamesByParams" is "1", the object's own name replaced by its name macro;
// - the DBMS's function conversion rules applied (ConvertDataTypes without a source DBMS);
// - domains, then columns: a length or precision that the listed type does not take is reset, a
//   default value that is one quoted literal loses its quotes (StripOuterQuotes; an empty
//   literal, '' or "", stays), and a column default of blanks only is wrapped in the definition's quote
//   character.
void CleanUpReverseEngineered(TVORDataDictionary* dictionary, const TVORSettingsList& options);

// The code with the object's own name in its CREATE statement replaced by "%triggername%",
// "%viewname%" or "%procname%". The word after "CREATE TRIGGER " / "CREATE OR REPLACE TRIGGER "
// (views and procedures alike; procedures also "CREATE FUNCTION " and "CREATE OR REPLACE FUNCTION ")
// is replaced when its last qualified part, quotes removed, is the object's name ignoring case.
// For procedures a parameter list written against the name stays: only the text before "(" is
// replaced. Anything else leaves the code as it is.
std::string ReplaceTriggerName(const TVORNamedObject* trigger, const std::string& code);
std::string ReplaceViewName(const TVORNamedObject* view, const std::string& code);
std::string ReplaceProcName(const TVORNamedObject* procedure, const std::string& code);

// The terminator that ends the statement of reverse-engineered code, from the definition's statement
// terminator: the terminator itself, without the line break a terminator may begin with ("#13#10/"
// gives "/"); "GO" only when the definition's terminator is "GO".
std::string CodeTerminator(const TVORDatabaseSettings& settings);

// The code (already trimmed) without a free-standing terminator at its end, compared ignoring case,
// then right-trimmed. A terminator that begins with a letter or digit must stand as a word (the code
// "FROM CARGO" keeps its "GO"); one whose definition begins with a line break must stand on a line of
// its own; and a terminator that closes the block-comment end ("/" of "*/") is no terminator.
std::string CutTrailingTerminator(const std::string& code, const TVORDatabaseSettings& settings);

// The text without its outer pair of quote characters when the whole text is exactly one literal in
// that quote (inner quotes doubled): "'abc'" gives "abc", while "'a' || 'b'" and "''" stay whole.
std::string StripOuterQuotes(const std::string& text, char quote);
// The text without its outer brackets when the bracket that opens the text is the one that closes
// it (brackets inside single- or double-quoted literals ignored): "(1)" gives "1" and "((1))" gives
// "(1)", while "(1)+(2)" stays whole.
std::string StripOuterBrackets(const std::string& text);

// Appends every trigger of the table that the connection does not report as disabled.
void CollectEnabledTriggers(TVOREntity* table, TDBConnection* connection, TVORNamedObjectsList& list);

} // namespace fw
