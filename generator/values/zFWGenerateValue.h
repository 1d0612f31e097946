// One value of a column by its generator's fill type, for the fill types that do not draw from a
// source, with the uniqueness retries and the column's counter.
#pragma once

#include "generator/project/zFWGeneratorSettings.h"
#include "platform/rtl/rtlRandom.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlVariant.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

namespace fw {

// The values already given to a column that requires unique values, compared ignoring case.
class TFWUsedValues {
public:
    // Adds the text; false when it was there already.
    bool Add(const std::string& text);
    bool Contains(const std::string& text) const;
    size_t Count() const { return values_.size(); }
    void Clear() { values_.clear(); }

private:
    std::unordered_set<std::string> values_; // folded to upper case
};

class TVORDataType;

using TFWExpressionExpander = std::function<std::string(const std::string& expression, int64_t row)>;

// The number of values made for a column that requires unique values before the row fails.
inline constexpr int UniqueValueAttempts = 51;

// The message of a row whose column found no unused value in UniqueValueAttempts values.
std::string NoUniqueValueMessage();

// Makes one value of the generator's fill type: NULL for the fill types that have no generator of
// their own (and for an empty expression or text). counter is the column's counter (see
// TFWProject::InitialCounter), advanced once per value. usedValues, when given, makes the value
// unique among the column's used values for the fill types 1, 2, 3, 4 and 7: a value already used is
// made again, and when all UniqueValueAttempts values were used already the call raises (the row
// fails) instead of giving a duplicate. dbid is the database id of the target DBMS.
TVariant GenerateGeneratorValue(const TFWGeneratorSettings& generator, const TVORDataType* type,
                                const std::string& dbid, std::string& counter, TFWUsedValues* usedValues,
                                const TFWExpressionExpander& expand, TRandomSource& random);

} // namespace fw

namespace fw {

// Moves the cursor of a list of count items (a pick list, a value file, recorded values): the
// mode "Sequential" (any case) takes the next item and starts again after the last; any other mode
// takes a random item. The cursor starts at -1 (before the first item) and is never below 0
// afterwards.
void AdvanceListCursor(int& cursor, int count, const std::string& mode, TRandomSource& random);

} // namespace fw
