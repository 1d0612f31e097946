// Numbers in decimal, as Oracle computes NUMBER values: the emulated server's number functions and
// operators work on them, and hand back the engine's whole number or real nearest to the result.
#pragma once

#include <cstdint>
#include <string>

namespace fw::orafunc {

// Digits (without leading or trailing zeros; empty for zero) times 10^Exponent.
struct TOraDecimal {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;

    bool IsZero() const { return Digits.empty(); }
    // The digits before the point (none for a number below 1).
    int WholeDigits() const { return Digits.empty() ? 0 : static_cast<int>(Digits.size()) + Exponent; }
};

// The most significant digits an operation keeps: Oracle's NUMBER holds 38 to 40 of them.
inline constexpr int kOraDecimalDigits = 40;

// The places of a NUMBER's first digit (TOraDecimal::WholeDigits): from 1E-130 (-129) to
// 9.99...E+125 (126).
inline constexpr int kOraNumberMaxPlaces = 126;
inline constexpr int kOraNumberMinPlaces = -129;

// Reads a number's text ([+-]digits[.digits][e[+-]digits], blanks around it) exactly.
bool OraReadDecimal(const std::string& text, TOraDecimal& out);
TOraDecimal OraDecimalOf(int64_t value);
// A real as the number it stands for: a whole number by the shortest digits that give it back, any
// other by its 15 significant digits when they give it back or lie within a few steps of it (what a
// NUMBER of up to 15 digits is kept as comes back as it was written, 0.1 + 0.2 computed in binary
// as 0.3), else by the shortest digits that give it back.
TOraDecimal OraDecimalOf(double value);

int OraCompareDecimals(const TOraDecimal& a, const TOraDecimal& b);
TOraDecimal OraAddDecimals(const TOraDecimal& a, const TOraDecimal& b);
TOraDecimal OraMultiplyDecimals(const TOraDecimal& a, const TOraDecimal& b);
// a / b to kOraDecimalDigits significant digits; b must not be zero.
TOraDecimal OraDivideDecimals(const TOraDecimal& a, const TOraDecimal& b);

enum class TOraRounding { HalfAwayFromZero, TowardZero, Up, Down };
// Rounds d to a multiple of 10^exponent (Up: toward +infinity, Down: toward -infinity).
void OraRoundDecimal(TOraDecimal& d, int exponent, TOraRounding how = TOraRounding::HalfAwayFromZero);

// d as a whole number when it is one that fits 64 bits.
bool OraWholeDecimal(const TOraDecimal& d, int64_t& out);
double OraRealOf(const TOraDecimal& d);
// Oracle's text of a number: no trailing zeros, no zero before the point, no exponent below 10^64.
std::string OraDecimalText(const TOraDecimal& d);

} // namespace fw::orafunc
