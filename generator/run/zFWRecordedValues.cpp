#include "generator/run/zFWRecordedValues.h"

#include "core/text/zFileUtils.h"
#include "platform/rtl/rtlFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace fw {

namespace {

constexpr size_t DefaultMemoryLimit = 4u << 20;
size_t memoryLimit = DefaultMemoryLimit;
// The ends read back at a time, and the bytes.
constexpr uint64_t EndsBlock = 4096;
constexpr uint64_t DataBlock = 1 << 16;

[[noreturn]] void FileFailure() {
    throw std::runtime_error(
        std::string("Cannot keep the values recorded for later tables in a temporary file. ") +
        std::strerror(errno));
}

// The whole of size bytes at the offset, through pread or pwrite (interrupted calls repeated).
template <typename Buffer, typename Transfer>
void TransferAll(Transfer transfer, int fd, Buffer* data, size_t size, uint64_t at) {
    auto* p = reinterpret_cast<std::conditional_t<std::is_const_v<Buffer>, const char*, char*>>(data);
    while (size > 0) {
        const ssize_t n = transfer(fd, p, size, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) FileFailure();
        p += n;
        size -= static_cast<size_t>(n);
        at += static_cast<uint64_t>(n);
    }
}

void WriteAll(int fd, const void* data, size_t size, uint64_t at) {
    TransferAll(::pwrite, fd, data, size, at);
}

void ReadAll(int fd, void* data, size_t size, uint64_t at) {
    TransferAll(::pread, fd, data, size, at);
}

// A file of the private temporary folder that is gone as soon as it is closed; -1 without one.
int AnonymousFile() {
    const std::string folder = GetTempFolder();
    if (folder.empty()) return -1;
    std::string path = ToOsPath(folder + "recorded-XXXXXX");
    const int fd = ::mkstemp(path.data());
    if (fd < 0) FileFailure();
    ::unlink(path.c_str());
    return fd;
}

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

void TFWRecordedValues::SetMemoryLimit(size_t bytes) {
    memoryLimit = bytes == 0 ? DefaultMemoryLimit : bytes;
}

TFWRecordedValues::~TFWRecordedValues() {
    CloseFiles();
}

void TFWRecordedValues::CloseFiles() {
    if (dataFile_ >= 0) ::close(dataFile_);
    if (endsFile_ >= 0) ::close(endsFile_);
    dataFile_ = endsFile_ = -1;
    spilledTexts_ = spilledBytes_ = 0;
    endsBlock_.clear();
    endsBlockAt_ = UINT64_MAX;
    dataBlock_.clear();
    dataBlockAt_ = UINT64_MAX;
    lastSlot_ = UINT64_MAX;
}

void TFWRecordedValues::Clear() {
    CloseFiles();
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
    AddWholeNumber(v);
}

void TFWRecordedValues::AddWholeNumber(int64_t v) {
    if (v < -999999999999999999) { // twenty characters: kept as a text, as Add keeps them
        char buf[24];
        AddText(NumberText(v, buf));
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
        run.slot = spilledTexts_ + ends_.size();
        runs_.push_back(run);
    }
    PushText(text);
    ++runs_.back().count;
    ++count_;
}

void TFWRecordedValues::PushText(std::string_view text) {
    bytes_.append(text);
    ends_.push_back(spilledBytes_ + bytes_.size());
    if (bytes_.size() + ends_.size() * sizeof(uint64_t) > memoryLimit) Spill();
}

// The texts in memory move on to the files (kept in memory when there is no private folder).
void TFWRecordedValues::Spill() {
    if (dataFile_ < 0) {
        dataFile_ = AnonymousFile();
        if (dataFile_ < 0) return;
        endsFile_ = AnonymousFile();
        if (endsFile_ < 0) {
            ::close(dataFile_);
            dataFile_ = -1;
            return;
        }
    }
    WriteAll(dataFile_, bytes_.data(), bytes_.size(), spilledBytes_);
    WriteAll(endsFile_, ends_.data(), ends_.size() * sizeof(uint64_t), spilledTexts_ * sizeof(uint64_t));
    spilledBytes_ += bytes_.size();
    spilledTexts_ += ends_.size();
    bytes_.clear();
    ends_.clear();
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
            run.slot = spilledTexts_ + ends_.size();
            runs_.push_back(run);
        }
        PushText(NumberText(v, buf));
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
    ReadText(run.slot + static_cast<uint64_t>(k), value);
}

bool TFWRecordedValues::GetWholeNumber(int64_t index, int64_t& value) const {
    if (index < 0 || index >= count_) return false;
    const Run& run = runs_[RunOf(index)];
    if (!run.numbers) return false;
    value = run.start + run.step * (index - run.first);
    return true;
}

// Makes the ends of the texts before and at the slot readable in endsBlock_: a whole block when
// the texts are read in order, else just those two.
void TFWRecordedValues::LoadEnds(uint64_t slot, bool inOrder) const {
    const uint64_t first = slot == 0 ? 0 : slot - 1;
    if (endsBlockAt_ != UINT64_MAX && first >= endsBlockAt_ && slot < endsBlockAt_ + endsBlock_.size())
        return;
    const uint64_t n = inOrder ? std::min(EndsBlock, spilledTexts_ - first) : slot - first + 1;
    endsBlock_.resize(static_cast<size_t>(n));
    endsBlockAt_ = UINT64_MAX;
    ReadAll(endsFile_, endsBlock_.data(), static_cast<size_t>(n) * sizeof(uint64_t),
            first * sizeof(uint64_t));
    endsBlockAt_ = first;
}

void TFWRecordedValues::ReadText(uint64_t slot, TVariant& value) const {
    uint64_t begin = 0, end = 0;
    if (slot >= spilledTexts_) {
        const size_t k = static_cast<size_t>(slot - spilledTexts_);
        begin = k == 0 ? spilledBytes_ : ends_[k - 1];
        end = ends_[k];
        if (begin == end)
            value = TVariant::Null();
        else
            value = TVariant(
                bytes_.substr(static_cast<size_t>(begin - spilledBytes_), static_cast<size_t>(end - begin)));
        return;
    }
    // Texts read in order (or the same again) are read ahead in blocks; picks at random read only
    // what they need.
    const bool inOrder = lastSlot_ != UINT64_MAX && (slot == lastSlot_ || slot == lastSlot_ + 1);
    lastSlot_ = slot;
    LoadEnds(slot, inOrder);
    begin = slot == 0 ? 0 : endsBlock_[static_cast<size_t>(slot - 1 - endsBlockAt_)];
    end = endsBlock_[static_cast<size_t>(slot - endsBlockAt_)];
    if (begin == end) {
        value = TVariant::Null();
        return;
    }
    const size_t size = static_cast<size_t>(end - begin);
    if (dataBlockAt_ != UINT64_MAX && begin >= dataBlockAt_ && end <= dataBlockAt_ + dataBlock_.size()) {
        value = TVariant(dataBlock_.substr(static_cast<size_t>(begin - dataBlockAt_), size));
        return;
    }
    if (!inOrder || size > DataBlock) {
        std::string text(size, '\0');
        ReadAll(dataFile_, text.data(), size, begin);
        value = TVariant(std::move(text));
        return;
    }
    const uint64_t n = std::min<uint64_t>(DataBlock, spilledBytes_ - begin);
    dataBlock_.resize(static_cast<size_t>(n));
    dataBlockAt_ = UINT64_MAX;
    ReadAll(dataFile_, dataBlock_.data(), static_cast<size_t>(n), begin);
    dataBlockAt_ = begin;
    value = TVariant(dataBlock_.substr(0, size));
}

} // namespace fw
