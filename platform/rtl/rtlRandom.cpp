#include "platform/rtl/rtlRandom.h"

#include <chrono>
#include <random>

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

TDefaultRandom::TDefaultRandom() : TRandomSource(true) {
    Seed(ClockSeed());
}

void TDefaultRandom::Seed(uint64_t seed) {
    // splitmix64 spreads one word over the four of the state (never all zero).
    for (uint64_t& word : state_) {
        seed += 0x9E3779B97F4A7C15ull;
        uint64_t z = seed;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
}

int64_t TDefaultRandom::BelowRejecting(uint64_t range, unsigned __int128 product) {
    const uint64_t threshold = (0 - range) % range;
    auto low = static_cast<uint64_t>(product);
    while (low < threshold) {
        product = static_cast<unsigned __int128>(Next()) * range;
        low = static_cast<uint64_t>(product);
    }
    return static_cast<int64_t>(product >> 64);
}

void TDefaultRandom::Randomize() {
    Seed(ClockSeed());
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
