// The platform's random number generator. Every random draw of the system goes through a
// TRandomSource, so that tests can replace it with a fixed sequence.
#pragma once

#include <cstdint>
#include <memory>

namespace fw {

class TRandomSource {
public:
    virtual ~TRandomSource() = default;
    // A whole number from 0 to n - 1, each equally likely; 0 when n is 0 or below.
    virtual int64_t Below(int64_t n) = 0;
    // Seeds the source from the clock (a fixed source may ignore it).
    virtual void Randomize() {}
};

// The default source: xoshiro256** (fast, 256 bits of state), seeded through splitmix64 from the
// clock and the system's entropy at creation and by Randomize, or from a given seed. Draws below n
// are unbiased (multiply and reject).
class TDefaultRandom : public TRandomSource {
public:
    TDefaultRandom();
    explicit TDefaultRandom(uint64_t seed) { Seed(seed); }
    int64_t Below(int64_t n) override;
    void Randomize() override;

private:
    void Seed(uint64_t seed);
    uint64_t Next();
    uint64_t state_[4] = {};
};

// The source of the process; SetRandomSource replaces it (nil restores the default one). The
// replaced source must outlive its use.
TRandomSource& RandomSource();
void SetRandomSource(TRandomSource* source);

// RandomSource().Below(n) and RandomSource().Randomize().
int64_t Random(int64_t n);
void Randomize();

} // namespace fw
