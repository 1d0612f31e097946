// Random sources with known draws for tests.
#pragma once

#include "platform/rtl/rtlRandom.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace fwtest {

// Every draw below n is answered by a function of n (for example always 0, or always n - 1).
class TFunctionRandom : public fw::TRandomSource {
public:
    explicit TFunctionRandom(std::function<int64_t(int64_t)> answer) : answer_(std::move(answer)) {}
    int64_t Below(int64_t n) override {
        if (n <= 0) return 0;
        const int64_t v = answer_(n);
        return v < 0 ? 0 : (v >= n ? n - 1 : v);
    }

private:
    std::function<int64_t(int64_t)> answer_;
};

// The lowest and the highest possible draw every time.
inline TFunctionRandom LowestRandom() {
    return TFunctionRandom([](int64_t) { return int64_t(0); });
}
inline TFunctionRandom HighestRandom() {
    return TFunctionRandom([](int64_t n) { return n - 1; });
}

// The given values in turn (each cut into 0 to n - 1 by taking it modulo n), starting again after
// the last; Draws counts every draw.
class TScriptedRandom : public fw::TRandomSource {
public:
    explicit TScriptedRandom(std::vector<int64_t> values) : values_(std::move(values)) {}
    int64_t Below(int64_t n) override {
        ++Draws;
        if (n <= 0 || values_.empty()) return 0;
        const int64_t v = values_[next_++ % values_.size()];
        return ((v % n) + n) % n;
    }
    int Draws = 0;

private:
    std::vector<int64_t> values_;
    size_t next_ = 0;
};

// A seeded default source whose Randomize keeps the seed: random draws that repeat from run to run.
class TKeptSeedRandom : public fw::TRandomSource {
public:
    explicit TKeptSeedRandom(uint64_t seed) : inner_(seed) {}
    int64_t Below(int64_t n) override { return inner_.Below(n); }

private:
    fw::TDefaultRandom inner_;
};

} // namespace fwtest
