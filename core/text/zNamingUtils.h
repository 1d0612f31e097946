// Putting names of schema objects into a DBMS's identifier delimiters and taking them out.
#pragma once

#include <string>

namespace fw {

// The name without any "[", "]", double quote, "'" or backquote.
std::string RemoveQuoteChars(const std::string& name);

// Each part of the (possibly qualified) name between the begin and end delimiters, the parts joined
// by ".". A part that is already delimited (by the given delimiters, by "[" and "]", by double
// quotes or by backquotes) loses those delimiters first, so quoting twice gives the same text; other
// quote characters in a name are kept, and an end delimiter inside a part is doubled. The empty
// name gives the empty text.
std::string QuoteName(const std::string& name, const std::string& beginDelimiter,
                      const std::string& endDelimiter);

} // namespace fw
