#include "shell/music_sync.h"

#include <algorithm>
#include <cmath>

namespace qm {

MusicSync::Correction MusicSync::update(double now, double music, double picture) {
    if (readings.empty() && !settled) firstReading = now;
    readings.push_back({now, music - now});
    while (readings.size() > 1 && now - readings.front().now > kWindow)
        readings.pop_front();
    Correction c;
    // The window fills once after a reset before anything is corrected.
    if (readings.size() < 2 || now - firstReading < kWindow * 0.9) return c;
    double offset = readings.front().offset;
    for (const Reading& r : readings)
        offset = std::max(offset, r.offset);
    c.known = true;
    c.error = now + offset - picture;
    if (std::abs(c.error) > kSeekAbove) {
        c.seekMusic = true;
        return c;
    }
    // The first measure after a reset follows a seek or the music's start,
    // where a jump of the picture is not seen: the whole error at once.
    // So does an error past kJumpAbove (the output fell behind, a busy
    // machine): the picture goes to within kMostStep of the music at once.
    if (!settled)
        c.pictureStep = c.error;
    else if (std::abs(c.error) > kJumpAbove)
        c.pictureStep = c.error - std::copysign(kMostStep, c.error);
    else
        c.pictureStep = std::clamp(c.error * 0.25, -kMostStep, kMostStep);
    settled = true;
    return c;
}

}  // namespace qm
