// The values a run records for one column, for the later tables that read them (parent fields and
// values from another table of the project, in a run that writes SQL).
//
// Each value is the text of its literal, or NULL. Whole numbers that follow one another by a fixed
// step (keys made in sequence) are kept as runs of three numbers, so a table's keys take the same
// little memory however many rows it has; every other value is kept as its bytes in one block with
// the offset of its end.
#pragma once

#include "platform/rtl/rtlVariant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

class TFWRecordedValues {
public:
    void Clear();
    void AddNull();
    void Add(std::string_view text);
    int64_t Count() const { return count_; }
    // The value at the 0-based index: its text, or NULL for a NULL, an empty text or an index
    // outside the values.
    void Get(int64_t index, TVariant& value) const;

private:
    // A run of values from first on: whole numbers from start by step, or texts from slot on.
    struct Run {
        int64_t first = 0;
        int64_t count = 0;
        bool numbers = false;
        int64_t start = 0, step = 0; // numbers
        size_t slot = 0;             // texts: the index of the first value's end in ends_
    };
    void AddText(std::string_view text);
    void NumbersToTexts();
    size_t RunOf(int64_t index) const;

    std::vector<Run> runs_;
    std::string bytes_;                 // the texts, one after the other
    std::vector<uint64_t> ends_;        // the end of each text in bytes_
    int64_t count_ = 0;
    mutable size_t lastRun_ = 0;        // where the last value was found: rows read in order find the next there
};

} // namespace fw
