#include "generator/values/zFWDateFunctions.h"

#include "core/text/zDateUtils.h"
#include "core/text/zStringUtils.h"
#include "generator/values/zFWValueGenerators.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

namespace {

const std::string kRandom = "RANDOM(";

// Whether the text has the fixed form "yyyy-mm-dd" at its start.
bool LooksLikeDateText(const std::string& text) {
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

TDateTime ValueAsDateTime(const TVariant& value) {
    if (value.Type() == TVarType::String) {
        const std::string text = Trim(value.StringRef());
        if (!LooksLikeDateText(text))
            throw EConvertError("Could not convert variant of type (String) into type (Date)");
        return TextToDateTime(text);
    }
    return value.AsDateTime();
}

// Replaces every RANDOM(a,b) by a whole number from a to b.
std::string ResolveRandoms(std::string f, TRandomSource& random) {
    for (;;) {
        const int start = AnsiPosNoCase(kRandom, f);
        if (start == 0) return f;
        const int first = start + static_cast<int>(kRandom.size());
        const int comma = Pos(",", f, first);
        const int close = comma == 0 ? 0 : Pos(")", f, comma + 1);
        if (comma == 0 || close == 0) throw std::runtime_error("Invalid date function \"" + f + "\".");
        const int64_t from = StrToInt64(Trim(Copy(f, first, comma - first)));
        const int64_t to = StrToInt64(Trim(Copy(f, comma + 1, close - comma - 1)));
        const std::string number = IntToStr(GenerateRandomInteger(from, to, random));
        f = Copy(f, 1, start - 1) + number + Copy(f, close + 1, static_cast<int>(f.size()));
    }
}

} // namespace

void SplitFunctionArguments(const std::string& text, TStringList& arguments) {
    arguments.Clear();
    const int open = Pos("(", text);
    if (open == 0) return;
    SplitString(Copy(text, open + 1, static_cast<int>(text.size()) - open - 1), arguments, ",");
}

TVariant ApplyDateFunction(const std::string& f, const TVariant& value, TRandomSource& random) {
    if (f.empty()) return value;
    // Function names are recognised in any case, with or without a RANDOM inside.
    const std::string resolved = UpperCase(ResolveRandoms(f, random));
    using Increment = TDateTime (*)(TDateTime, int64_t);
    const std::pair<const char*, Increment> functions[] = {
        {"INCWEEK(", IncWeek}, {"INCSECOND(", IncSecond}, {"INCMINUTE(", IncMinute}, {"INCHOUR(", IncHour},
        {"INCDAY(", IncDay},   {"INCMONTH(", IncMonth},   {"INCYEAR(", IncYear},
    };
    for (const auto& [name, increment] : functions) {
        if (!StartsStr(name, resolved)) continue;
        TStringList arguments;
        SplitFunctionArguments(resolved, arguments);
        const int64_t n = StrToInt64(Trim(arguments.Count() > 0 ? arguments[0] : std::string()));
        return TVariant::FromDateTime(increment(ValueAsDateTime(value), n));
    }
    return value;
}

} // namespace fw
