// One value of a column by its generator's fill type, for the fill types that do not draw from a
// source, with the uniqueness retries and the column's counter.
#pragma once

#include "generator/project/zFWGeneratorSettings.h"
#include "platform/rtl/rtlRandom.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlVariant.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// The values already given to a column that requires unique values, compared ignoring case (or
// with their case, for a store made so).
//
// A run may remember millions of them, so they are kept compactly, each text in exactly one place:
// a text that is a whole number in its plain decimal form ("0", "42", "-7"; no sign "+", no leading
// zero) is kept as the number; a text of the form "yyyy-mm-dd hh:nn:ss" or "yyyy-mm-dd
// hh:nn:ss.zzz" (digits) as a number made of its digits, so a date-time value needs no text;
// every other text folded to upper case in an arena of chunks. All three are found through
// open-addressing tables of 8-byte slots.
// The number a text stands for when it is a whole number in its plain decimal form ("0", "42",
// "-7"; no sign "+", no leading zero): the text is then exactly that number's digits.
bool PlainWholeNumber(std::string_view text, int64_t& value);

class TFWUsedValues {
public:
    explicit TFWUsedValues(bool ignoreCase = true) : ignoreCase_(ignoreCase) {}
    // Adds the text; false when it was there already.
    bool Add(std::string_view text);
    bool Add(const std::string& text) { return Add(std::string_view(text)); }
    bool Add(const char* text) { return Add(std::string_view(text)); }
    // Adds the whole number as its text (the same as Add(IntToStr(value))).
    bool Add(int64_t value);
    // Adds the text of the value (TVariant::AsString) without making it where it can be avoided.
    bool AddValue(const TVariant& value);
    bool Contains(std::string_view text) const;
    // Makes room for that many whole numbers that come in rising order (at most 2^24), so that
    // keeping them never moves those kept before.
    void ReserveRising(size_t count) { numbers_.ReserveRising(count); }
    // Whether the whole number (as its text) is there.
    bool Contains(int64_t value) const { return numbers_.Contains(value); }
    size_t Count() const { return numbers_.Count() + dates_.Count() + textCount_; }
    void Clear();
    // The bytes held (tables and arena), for tests of the cost per value.
    size_t MemoryUsed() const;

private:
    // A set of 64-bit whole numbers. Numbers that come in rising order (a sequence, the keys of
    // rows numbered in turn) are kept in that order, one after the other, and need no hashing: a
    // number above the last of them is none of the set's. Any other number goes into a hash table.
    class TNumberSet {
    public:
        bool Add(int64_t value);
        bool Contains(int64_t value) const;
        size_t Count() const { return count_; }
        size_t MemoryUsed() const { return (slots_.capacity() + rising_.size()) * sizeof(int64_t); }
        void ReserveRising(size_t count) { rising_.reserve(std::min(count, size_t(1) << 24)); }
        void Clear();

    private:
        void Grow();
        std::vector<int64_t> rising_; // in rising order; every number of slots_ is below the last
        std::vector<int64_t> slots_;  // the lowest 64-bit number marks a free slot
        bool hasFreeMarkValue_ = false; // that number itself was added
        size_t count_ = 0;
        size_t hashed_ = 0; // the numbers in slots_
    };

    // The text as the store compares it: folded into folded_, or the text itself for a store that
    // compares with case.
    std::string_view Fold(std::string_view text) const;
    bool FindText(std::string_view folded, uint64_t hash, size_t& slot) const;
    std::string_view StoredText(uint64_t entry) const;
    uint64_t StoreText(std::string_view folded);
    void GrowTexts();

    TNumberSet numbers_;
    TNumberSet dates_;
    // The texts, folded, each as its length (7 bits a byte) and its bytes, in chunks of growing
    // size up to 1 MB (a longer text has a chunk of its own); a text's place is its chunk's number
    // times 2^20 plus its position in the chunk.
    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t chunkSize_ = 0, chunkUsed_ = 0, chunkBytes_ = 0;
    std::vector<uint64_t> texts_; // 0 free, else hash tag (high 24 bits) | place + 1
    size_t textCount_ = 0;
    bool ignoreCase_ = true;
    mutable std::string folded_;  // reused buffer of the folded text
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
// The same, made in place in value (whose text storage is reused).
void GenerateGeneratorValue(const TFWGeneratorSettings& generator, const TVORDataType* type,
                            const std::string& dbid, std::string& counter, TFWUsedValues* usedValues,
                            const TFWExpressionExpander& expand, TRandomSource& random, TVariant& value);

} // namespace fw

namespace fw {

// Moves the cursor of a list of count items (a pick list, a value file, recorded values): the
// mode "Sequential" (any case) takes the next item and starts again after the last; any other mode
// takes a random item. The cursor starts at -1 (before the first item) and is never below 0
// afterwards.
void AdvanceListCursor(int& cursor, int count, const std::string& mode, TRandomSource& random);
// The same with the mode already read: sequential for "Sequential".
inline void AdvanceListCursorInMode(int& cursor, int count, bool sequential, TRandomSource& random) {
    if (sequential) {
        ++cursor;
        if (cursor >= count) cursor = 0;
    } else {
        TDefaultRandom* source = random.AsDefault();
        cursor = static_cast<int>(source ? source->Below(count) : random.Below(count));
    }
    if (cursor < 0) cursor = 0;
}
bool IsSequentialListMode(const std::string& mode);

} // namespace fw
