// The demo's time source, read like a performance counter: a tick count and
// the number of ticks per second. Playing reads the real high-resolution
// counter; capture and benchmark read a virtual one that moves by exactly
// one tick per rendered frame at `fps` ticks per second, so frame k is at
// k / fps seconds and every capture is the same at every run.
#pragma once

#include <cstdint>

namespace qm {

class Clock {
  public:
    virtual ~Clock() = default;
    // Ticks per second; false (and nothing written) without a counter.
    virtual bool frequency(int64_t& ticksPerSecond) const = 0;
    virtual bool counter(int64_t& ticks) const = 0;
};

// The monotonic system counter, in nanoseconds.
class RealClock : public Clock {
  public:
    bool frequency(int64_t& ticksPerSecond) const override;
    bool counter(int64_t& ticks) const override;
};

// One tick per frame; `advance` after each frame. Frequency 0 is refused
// like a missing counter.
class VirtualClock : public Clock {
  public:
    explicit VirtualClock(int fps) : fps(fps) {}
    bool frequency(int64_t& ticksPerSecond) const override;
    bool counter(int64_t& ticks) const override;
    void advance() { ++ticks; }
    int64_t frame() const { return ticks; }
    // Seconds at the current tick: frame() / fps.
    double seconds() const { return fps > 0 ? double(ticks) / fps : 0.0; }

  private:
    int fps;
    int64_t ticks = 0;
};

// Milliseconds of system time, for the frame-rate counter.
uint32_t systemMilliseconds();

}  // namespace qm
