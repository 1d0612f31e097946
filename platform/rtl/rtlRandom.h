// The platform's random number generator. Every random draw of the system goes through a
// TRandomSource, so that tests can replace it with a fixed sequence.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>

namespace fw {

class TDefaultRandom;

class TRandomSource {
public:
    TRandomSource() = default;
    virtual ~TRandomSource() = default;
    // A whole number from 0 to n - 1, each equally likely; 0 when n is 0 or below.
    virtual int64_t Below(int64_t n) = 0;
    // Seeds the source from the clock (a fixed source may ignore it).
    virtual void Randomize() {}
    // The default source when this is one: code that draws many numbers in a row calls its Below
    // directly (inline, no virtual call); nil for every other source.
    TDefaultRandom* AsDefault();

protected:
    explicit TRandomSource(bool isDefault) : isDefault_(isDefault) {}

private:
    bool isDefault_ = false;
};

// The default source: xoshiro256** (fast, 256 bits of state), seeded through splitmix64 from the
// clock and the system's entropy at creation and by Randomize, or from a given seed. Draws below n
// are unbiased (multiply and reject).
class TDefaultRandom final : public TRandomSource {
public:
    TDefaultRandom();
    explicit TDefaultRandom(uint64_t seed) : TRandomSource(true) { Seed(seed); }
    int64_t Below(int64_t n) override {
        if (n <= 0) return 0;
        const auto range = static_cast<uint64_t>(n);
        const unsigned __int128 product = static_cast<unsigned __int128>(Next()) * range;
        // The few low products that would favour the lowest results are drawn again.
        if (static_cast<uint64_t>(product) < range) return BelowRejecting(range, product);
        return static_cast<int64_t>(product >> 64);
    }
    void Randomize() override;

private:
    void Seed(uint64_t seed);
    int64_t BelowRejecting(uint64_t range, unsigned __int128 product);
    uint64_t Next() {
        uint64_t* s = state_;
        const uint64_t result = std::rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = std::rotl(s[3], 45);
        return result;
    }
    uint64_t state_[4] = {};
};

inline TDefaultRandom* TRandomSource::AsDefault() {
    return isDefault_ ? static_cast<TDefaultRandom*>(this) : nullptr;
}

// The source of the process; SetRandomSource replaces it (nil restores the default one). The
// replaced source must outlive its use.
TRandomSource& RandomSource();
void SetRandomSource(TRandomSource* source);

// RandomSource().Below(n) and RandomSource().Randomize().
int64_t Random(int64_t n);
void Randomize();

} // namespace fw
