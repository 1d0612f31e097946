// Oracle's + and - in the emulated server. The engine reads a date's text as the number it begins
// with ('2003-06-17 00:00:00' - 1 is 2002), so the translator writes every binary + and -, and a
// minus before anything but a number, as a call of ora_add, which looks at the values it is given:
// a date (a DATE's or TIMESTAMP's value, a text in the stored form) plus or minus a number of days
// is a date, a date minus a date the days between them, and numbers add up as numbers
// (OraRegisterFunctions). Factors joined by * and / are a call of ora_mul, which multiplies and
// divides numbers in decimal as Oracle does and refuses a date. Whatever gives the operands (a
// column, a function, a parenthesis, a subquery), the result is Oracle's or Oracle's error.
#pragma once

#include "platform/oracle/oraLexer.h"

#include <cstddef>
#include <functional>

namespace fw {

// Writes the + and - of a translated expression list (and of the parentheses within it) as calls of
// ora_add: ora_add(a, 1, b, -1, c) is a + b - c; and its * and / as calls of ora_mul:
// ora_mul(a, 1, b, -1, c) is a * b / c. "||" binds as tightly as + and -, left to right as
// in Oracle; * and / bind more tightly. dateKind(L, at): 1 when the operand that begins at L[at] is
// known to be a DATE, 2 a TIMESTAMP, else 0. The difference of two dates one of which is a TIMESTAMP
// is an INTERVAL, which the server does not have: it fails with ORA-03001 here when both sides are
// known to be dates, else when their values are.
void OraArithmetic(TOraTokens& L, const std::function<int(const TOraTokens&, size_t)>& dateKind);

} // namespace fw
