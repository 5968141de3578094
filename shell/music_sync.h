// Keeping the picture with the music in live play. The music's position as
// the output reports it moves in whole buffers of the device (about 46 ms),
// so one reading says little; over 0.3 s of readings the one taken
// soonest after the device took a buffer says where the sound is: the
// largest of (music position - wall time) in that window, plus the wall
// time now. Against the picture's demo time that gives the error. A small
// error (the two clocks drifting, a device whose rate is a little off) is
// taken out of the picture's clock two milliseconds a frame at most, which no
// eye sees; the first one measured after a reset (right after a seek,
// where a jump is not seen) and any past 15 ms (the output fell behind on a
// busy machine) are taken out at once; a large one (the music's start, a
// seek) moves the music to the picture instead.
#pragma once

#include <deque>

namespace qm {

class MusicSync {
  public:
    // Errors beyond this move the music; below it the picture's clock is
    // nudged.
    static constexpr double kSeekAbove = 0.1;
    // No correction until the readings span this much wall time.
    static constexpr double kWindow = 0.3;
    // The most the picture's clock moves in one frame.
    static constexpr double kMostStep = 0.002;
    // Errors beyond this are taken out at once, but for kMostStep.
    static constexpr double kJumpAbove = 0.015;

    struct Correction {
        bool known = false;      // enough readings since the last reset
        double error = 0;        // music - picture, seconds
        double pictureStep = 0;  // move the picture's clock by this much
        bool seekMusic = false;  // move the music to the picture instead
    };

    // One reading: at wall time `now`, the music at `music` seconds of demo
    // time and the picture at `picture`.
    Correction update(double now, double music, double picture);
    // Forgets the readings: after a seek, a pause or a resume, the music
    // restarts from a new place.
    void reset() {
        readings.clear();
        settled = false;
    }

  private:
    struct Reading {
        double now, offset;  // offset: music - now
    };
    std::deque<Reading> readings;
    bool settled = false;     // a correction was made since the reset
    double firstReading = 0;  // the wall time of the first reading since
};

}  // namespace qm
