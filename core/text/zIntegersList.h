// A list of 32-bit signed integers (duplicates allowed) with add, index-of, clear and ascending sort.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

// -1 when a < b, 0 when equal, 1 otherwise (signed comparison).
int CompareIntegers(int32_t a, int32_t b);

class TIntegersList {
public:
    virtual ~TIntegersList() = default;

    int Count() const { return static_cast<int>(items_.size()); }
    // A bad index raises "List index out of bounds (%d)".
    int32_t GetItem(int index) const;
    void SetItem(int index, int32_t value);
    int32_t operator[](int index) const { return GetItem(index); }

    // Appends; returns the new item's index.
    int Add(int32_t value);
    // Index of the first equal integer, -1 when absent.
    int IndexOf(int32_t value) const;
    virtual void Clear();
    // Sorts ascending with CompareIntegers.
    virtual void Sort();
    // Adds every ","-separated part that is a valid integer; other parts (empty ones too) are skipped.
    // Does not clear first.
    void AddFromText(const std::string& text);

    const std::vector<int32_t>& Items() const { return items_; }

private:
    void CheckIndex(int index) const;

    std::vector<int32_t> items_;
};

} // namespace fw
