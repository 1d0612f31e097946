#include "generator/run/zFWRecordedValues.h"

#include <algorithm>
#include <charconv>

namespace fw {

namespace {

// A run of numbers shorter than this is kept as texts when the next value does not continue it.
constexpr int64_t ShortestRun = 4;

// The number whose decimal text is exactly the text (no sign "+", no leading zeros, no "-0").
bool ReadWholeNumber(std::string_view text, int64_t& out) {
    if (text.empty() || text.size() > 19) return false;
    const size_t digits = text[0] == '-' ? 1 : 0;
    if (digits == text.size()) return false;
    if (text[digits] == '0' && (text.size() > digits + 1 || digits == 1)) return false;
    for (size_t k = digits; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string_view NumberText(int64_t v, char (&buf)[24]) {
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string_view(buf, static_cast<size_t>(r.ptr - buf));
}

} // namespace

void TFWRecordedValues::Clear() {
    runs_.clear();
    runs_.shrink_to_fit();
    bytes_.clear();
    bytes_.shrink_to_fit();
    ends_.clear();
    ends_.shrink_to_fit();
    count_ = 0;
    lastRun_ = 0;
}

// A NULL reads back like the empty text.
void TFWRecordedValues::AddNull() {
    AddText(std::string_view());
}

void TFWRecordedValues::Add(std::string_view text) {
    int64_t v = 0;
    if (!ReadWholeNumber(text, v)) {
        AddText(text);
        return;
    }
    if (!runs_.empty() && runs_.back().numbers) {
        Run& run = runs_.back();
        if (run.count == 1) {
            int64_t step = 0;
            if (!__builtin_sub_overflow(v, run.start, &step)) {
                run.step = step;
                ++run.count;
                ++count_;
                return;
            }
        } else {
            int64_t offset = 0, expected = 0;
            if (!__builtin_mul_overflow(run.step, run.count, &offset) &&
                !__builtin_add_overflow(run.start, offset, &expected) && expected == v) {
                ++run.count;
                ++count_;
                return;
            }
        }
        if (run.count < ShortestRun) NumbersToTexts();
    }
    Run run;
    run.first = count_;
    run.count = 1;
    run.numbers = true;
    run.start = v;
    runs_.push_back(run);
    ++count_;
}

void TFWRecordedValues::AddText(std::string_view text) {
    if (!runs_.empty() && runs_.back().numbers && runs_.back().count < ShortestRun) NumbersToTexts();
    if (runs_.empty() || runs_.back().numbers) {
        Run run;
        run.first = count_;
        run.slot = ends_.size();
        runs_.push_back(run);
    }
    bytes_.append(text);
    ends_.push_back(bytes_.size());
    ++runs_.back().count;
    ++count_;
}

// The last run, a short one of numbers, becomes texts (joining the texts before it).
void TFWRecordedValues::NumbersToTexts() {
    const Run numbers = runs_.back();
    runs_.pop_back();
    count_ = numbers.first;
    char buf[24];
    for (int64_t k = 0; k < numbers.count; ++k) {
        const int64_t v = numbers.start + numbers.step * k;
        if (runs_.empty() || runs_.back().numbers) {
            Run run;
            run.first = count_;
            run.slot = ends_.size();
            runs_.push_back(run);
        }
        bytes_.append(NumberText(v, buf));
        ends_.push_back(bytes_.size());
        ++runs_.back().count;
        ++count_;
    }
}

size_t TFWRecordedValues::RunOf(int64_t index) const {
    if (lastRun_ < runs_.size()) {
        const Run& run = runs_[lastRun_];
        if (index >= run.first && index < run.first + run.count) return lastRun_;
        if (lastRun_ + 1 < runs_.size() && index >= runs_[lastRun_ + 1].first &&
            index < runs_[lastRun_ + 1].first + runs_[lastRun_ + 1].count)
            return ++lastRun_;
    }
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                               [](int64_t i, const Run& run) { return i < run.first; });
    lastRun_ = static_cast<size_t>(it - runs_.begin()) - 1;
    return lastRun_;
}

void TFWRecordedValues::Get(int64_t index, TVariant& value) const {
    if (index < 0 || index >= count_) {
        value = TVariant::Null();
        return;
    }
    const Run& run = runs_[RunOf(index)];
    const int64_t k = index - run.first;
    if (run.numbers) {
        char buf[24];
        value = TVariant(std::string(NumberText(run.start + run.step * k, buf)));
        return;
    }
    const size_t slot = run.slot + static_cast<size_t>(k);
    const size_t begin = slot == 0 ? 0 : static_cast<size_t>(ends_[slot - 1]);
    const size_t end = static_cast<size_t>(ends_[slot]);
    if (begin == end)
        value = TVariant::Null();
    else
        value = TVariant(bytes_.substr(begin, end - begin));
}

} // namespace fw
