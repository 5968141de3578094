// What the scenes may ask of the music: stop it (the quit row) and send it
// back to its start (the end credits, when the sequence loops). The music
// player implements it; tests put a recording one in its place.
#pragma once

#include <cstdint>

namespace qm {

class Soundtrack {
  public:
    virtual ~Soundtrack() = default;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Moves the music to offset / range of its length.
    virtual void SeekPosition(uint32_t offset, uint32_t range) = 0;
};

}  // namespace qm
