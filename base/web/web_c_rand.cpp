// The C library's rand() on the web, made the same as the native one: the
// effects draw their random numbers from rand() (fx/rand15.h), never seeded,
// and the page must draw the frames the native program draws. The native C
// library's generator is an additive feedback generator over 34 words
// seeded from 1 by a multiplicative congruential step; the web's C library
// has another generator, so this definition takes its place in the page.
#include <cstdint>
#include <cstdlib>

namespace {

class NativeRand {
  public:
    NativeRand() {
        state[0] = 1;
        for (int i = 1; i < 31; ++i) {
            // 16807 * previous mod (2^31 - 1), without overflow.
            const int32_t hi = state[i - 1] / 127773, lo = state[i - 1] % 127773;
            int32_t word = 16807 * lo - 2836 * hi;
            if (word < 0) word += 2147483647;
            state[i] = word;
        }
        for (int i = 31; i < 34; ++i)
            state[i] = state[i - 31];
        position = 34;
        // The first 310 outputs are thrown away.
        for (int i = 0; i < 310; ++i)
            step();
    }
    int next() { return int(step() >> 1); }

  private:
    uint32_t step() {
        const uint32_t word = uint32_t(at(position - 31)) + uint32_t(at(position - 3));
        at(position) = int32_t(word);
        ++position;
        return word;
    }
    int32_t& at(long i) { return state[i % 34]; }

    int32_t state[34];
    long position;
};

NativeRand& generator() {
    static NativeRand rand;
    return rand;
}

}  // namespace

extern "C" int rand() {
    return generator().next();
}
