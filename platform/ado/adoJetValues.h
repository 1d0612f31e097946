// The values Jet keeps in a column of the emulated Access database, and the functions of Jet SQL
// and of the emulation that its connections know.
//
// Jet keeps a value in its column's type or refuses it: a currency is rounded to four decimals and a
// decimal to its scale, and either refuses a value whose whole part its digits cannot hold; a byte,
// short or long integer is rounded to a whole number and refused beyond its range; a text refuses
// more characters than its size; a date column takes dates only; a Yes/No column holds -1 or 0 and
// never NULL. The tables carry triggers (InstallTriggers) that hand every such value to JETVALUE,
// which answers the value as Jet keeps it, or fails with one of the texts below as a constraint
// failure; MapError words them as the provider does.
#pragma once

#include "platform/ado/adoJetTypes.h"

#include <string>

struct sqlite3;

namespace fw::jet {

enum TValueCheck { vcNone, vcCurrency, vcDecimal, vcDateTime, vcYesNo, vcByte, vcShort, vcLong, vcText };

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

// The functions of Jet SQL and of the emulation on a connection to the database.
void RegisterFunctions(sqlite3* db);

} // namespace fw::jet
