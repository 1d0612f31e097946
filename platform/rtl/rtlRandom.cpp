#include "platform/rtl/rtlRandom.h"

#include <chrono>

namespace fw {

namespace {

uint64_t ClockSeed() {
    std::random_device device;
    const auto ticks = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    return ticks ^ (static_cast<uint64_t>(device()) << 32) ^ device();
}

TRandomSource*& CurrentSource() {
    static TRandomSource* source = nullptr;
    return source;
}

} // namespace

TDefaultRandom::TDefaultRandom() : engine_(ClockSeed()) {}

int64_t TDefaultRandom::Below(int64_t n) {
    if (n <= 0) return 0;
    std::uniform_int_distribution<int64_t> draw(0, n - 1);
    return draw(engine_);
}

void TDefaultRandom::Randomize() {
    engine_.seed(ClockSeed());
}

TRandomSource& RandomSource() {
    if (CurrentSource()) return *CurrentSource();
    static thread_local TDefaultRandom fallback;
    return fallback;
}

void SetRandomSource(TRandomSource* source) {
    CurrentSource() = source;
}

int64_t Random(int64_t n) {
    return RandomSource().Below(n);
}

void Randomize() {
    RandomSource().Randomize();
}

} // namespace fw
