// Date functions inside generated values: a value may hold, between double quotes, a column name,
// ":" and a function such as INCDAY(RANDOM(1,30)); row filling computes the function from that
// column's value in the same row.
#pragma once

#include "platform/rtl/rtlRandom.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlVariant.h"

#include <string>

namespace fw {

// The text between the first "(" and the last character (taken to be the closing parenthesis),
// split on ","; an empty list when there is no "(".
void SplitFunctionArguments(const std::string& text, TStringList& arguments);

// The source value moved by the function f: every RANDOM(a,b) in f (any case) first becomes a whole
// number drawn from a to b; then INCWEEK, INCSECOND, INCMINUTE, INCHOUR, INCDAY, INCMONTH or INCYEAR
// (any case) followed by "(" moves the value as a date-time by the first argument's number of units.
// An empty f, or any other function, gives the value unchanged. A RANDOM( without "," and ")" after
// it, a bound or a count that is no whole number, and a value that is no date raise.
TVariant ApplyDateFunction(const std::string& f, const TVariant& value, TRandomSource& random);

} // namespace fw
