// The values a run records for one column, for the later tables that read them (parent fields and
// values from another table of the project, in a run that writes SQL).
//
// Each value is the text of its literal, or NULL. Whole numbers that follow one another by a fixed
// step (keys made in sequence) are kept as runs of three numbers, so a table's keys take the same
// little memory however many rows it has; every other value is kept as its bytes in one block with
// the offset of its end. Once those texts pass a limit they move on to two files in the process's
// private temporary folder (the bytes, and the end of each text), which are removed when closed.
// Values read back in order come through a block of each file read ahead, so they rarely touch the
// disk; values picked at random read just their own bytes.
#pragma once

#include "platform/rtl/rtlVariant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace fw {

class TVORAttribute;

class TFWRecordedValues {
public:
    TFWRecordedValues() = default;
    ~TFWRecordedValues();
    TFWRecordedValues(const TFWRecordedValues&) = delete;
    TFWRecordedValues& operator=(const TFWRecordedValues&) = delete;

    // The bytes of texts (and their ends) kept in memory before they move to the files; 0 restores
    // the default of 4 MB.
    static void SetMemoryLimit(size_t bytes);

    void Clear();
    void AddNull();
    void Add(std::string_view text);
    // The same as Add with the number's digits.
    void AddWholeNumber(int64_t value);
    int64_t Count() const { return count_; }
    // The value at the 0-based index: its text, or NULL for a NULL, an empty text or an index
    // outside the values.
    void Get(int64_t index, TVariant& value) const;
    // Whether the value at the index is kept as a whole number (its text is that number's digits);
    // then value is that number.
    bool GetWholeNumber(int64_t index, int64_t& value) const;

private:
    // A run of values from first on: whole numbers from start by step, or texts from slot on.
    struct Run {
        int64_t first = 0;
        int64_t count = 0;
        bool numbers = false;
        int64_t start = 0, step = 0; // numbers
        uint64_t slot = 0;           // texts: the number of the first value among all texts
    };
    void AddText(std::string_view text);
    void PushText(std::string_view text);
    void NumbersToTexts();
    size_t RunOf(int64_t index) const;
    void Spill();
    void CloseFiles();
    void LoadEnds(uint64_t slot, bool inOrder) const;
    void ReadText(uint64_t slot, TVariant& value) const;

    std::vector<Run> runs_;
    std::string bytes_;          // the texts after those in the files, one after the other
    std::vector<uint64_t> ends_; // the end of each of those texts, counted over all texts
    int64_t count_ = 0;
    mutable size_t lastRun_ = 0; // where the last value was found: rows read in order find the next there
    // texts moved to the files
    int dataFile_ = -1, endsFile_ = -1;
    uint64_t spilledTexts_ = 0, spilledBytes_ = 0;
    mutable std::vector<uint64_t> endsBlock_;
    mutable uint64_t endsBlockAt_ = UINT64_MAX;
    mutable std::string dataBlock_;
    mutable uint64_t dataBlockAt_ = UINT64_MAX;
    mutable uint64_t lastSlot_ = UINT64_MAX; // the text read last
};

// The values recorded per source column, for the tables that read them later. A run keeps its own;
// the previews of one project window share one, so that a child table's preview takes the values
// that its parent's preview recorded. The columns are only compared, never used: whoever keeps one
// across runs empties it (Clear) before the columns it names may be freed (a reload of the tables).
class TFWRecordedColumns {
public:
    // The values of the column, made empty on first use.
    TFWRecordedValues& Recorded(const TVORAttribute* column) { return values_[column]; }
    // The values of the column; nullptr when none were recorded for it.
    const TFWRecordedValues* Find(const TVORAttribute* column) const {
        auto it = values_.find(column);
        return it == values_.end() ? nullptr : &it->second;
    }
    // Forgets every column and its values.
    void Clear() { values_.clear(); }
    bool Empty() const { return values_.empty(); }

private:
    std::unordered_map<const TVORAttribute*, TFWRecordedValues> values_;
};

} // namespace fw
