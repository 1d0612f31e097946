// The values Jet keeps in a column of the emulated Access database, and the functions of Jet SQL
// and of the emulation that its connections know.
//
// Jet keeps a value in its column's type or refuses it: a currency is rounded to four decimals and a
// decimal to its scale, and either refuses a value whose whole part its digits cannot hold; a byte,
// short or long integer (and a counter) is rounded to a whole number and refused beyond its range;
// every number column refuses a text that spells no number; a text refuses more characters than its
// size; a date column takes dates only, kept in one spelling (JetDateText) however they are written;
// a Yes/No column holds -1 or 0 and never NULL. The tables carry triggers (InstallTriggers) that hand every such value to JETVALUE,
// which answers the value as Jet keeps it, or fails with one of the texts below as a constraint
// failure; MapError words them as the provider does.
#pragma once

#include "platform/ado/adoJetTypes.h"
#include "platform/rtl/rtlDateTime.h"

#include <string>

struct sqlite3;

namespace fw::jet {

// The numbers stand in the triggers of existing files: new checks go at the end.
enum TValueCheck { vcNone, vcCurrency, vcDecimal, vcDateTime, vcYesNo, vcByte, vcShort, vcLong, vcText, vcSingle,
                   vcDouble };

// The check a column of the type needs: vcNone for a type whose values need none.
TValueCheck ValueCheckOf(const TJetType& t);

struct TValueRefusal {
    const char* reason;   // what JETVALUE fails with
    const char* provider; // the provider's text
};

// The refusal whose reason (what JETVALUE fails with) the message is; nullptr for any other message.
const TValueRefusal* ValueRefusalOf(const std::string& message);

// An exact decimal number: its sign, the digits of its whole part without leading zeros and the
// digits after the point without trailing zeros. Currency and decimal columns keep their values
// as the text of such a number, and compare and sort them by it (collation JETNUMBER).
struct TExactNumber {
    bool negative = false;
    std::string whole;
    std::string fraction;
};

// The exact number a text spells: an optional sign, digits with at most one point, and an
// optional exponent; blanks around it allowed. False for any other text.
bool ReadExactNumber(const std::string& text, TExactNumber& out);

// A date as Jet reads it in a literal between "#" or in a text it converts: "yyyy-mm-dd[ hh:nn[:ss]]",
// "hh:nn[:ss]" or the US form "m/d/yyyy[ h:nn[:ss][ AM|PM]]". False for any other text.
bool ReadJetDate(const std::string& text, TDateTime& out);
// The text a date column keeps a date as: "yyyy-mm-dd hh:nn:ss", with ".zzz" when it has
// milliseconds (a time alone lies on 1899-12-30).
std::string JetDateText(TDateTime date);

// What the translation of a statement knows of an expression's values before it runs: Jet decides by
// it what an operator does (a "+" of two texts joins them, a date plus a number is a date, a
// currency is exact however SQLite keeps it). The numbers stand in the translated statements.
enum TExprKind { ekUnknown, ekNumber, ekExact, ekText, ekDate, ekBool, ekNull };

// The operators of Jet SQL that JETOP(op, a, kindA, b, kindB) computes.
enum TJetOperator { joAdd = 1, joSubtract, joMultiply, joDivide, joIntDivide, joMod, joPower, joConcat };
// The logical operators of Jet SQL on values (bit by bit, True being -1) that JETBIT(op, a, b) computes.
enum TJetLogic { jlAnd = 1, jlOr, jlXor, jlEqv, jlImp, jlNot };
// The date parts that JETDATEPART(part, date) answers.
enum TJetDatePart { dpYear = 1, dpMonth, dpDay, dpHour, dpMinute, dpSecond };

// The functions of Jet SQL that JETCALL(function, value, kind, value, kind ...) computes.
enum TJetFunction { jfInt = 1, jfFix, jfAbs, jfSgn, jfSqr, jfCInt, jfCLng, jfCByte, jfCDbl, jfCCur, jfCStr, jfCDate,
                    jfCBool, jfVal, jfSpace, jfString, jfChr, jfAsc, jfStrComp, jfDateSerial, jfDateValue,
                    jfTimeValue, jfWeekday, jfDatePart, jfDate, jfTime, jfTruth };

// The text of the number: "-12.5", "0", "0.25".
std::string ExactNumberText(const TExactNumber& n);

// The functions of Jet SQL and of the emulation on a connection to the database, and the collation
// JETTEXT that compares texts as Jet does, ignoring case.
void RegisterFunctions(sqlite3* db);
// The functions of the translated expressions (adoJetFunctions.cpp), which RegisterFunctions registers.
void RegisterExpressionFunctions(sqlite3* db);

} // namespace fw::jet
