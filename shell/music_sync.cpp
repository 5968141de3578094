#include "shell/music_sync.h"

#include <algorithm>
#include <cmath>

namespace qm {

MusicSync::Correction MusicSync::update(double now, double music, double picture) {
    readings.push_back({now, music - now});
    while (readings.size() > 1 && now - readings.front().now > kWindow)
        readings.pop_front();
    Correction c;
    // The window fills once after a reset before anything is corrected.
    if (readings.size() < 2 || now - readings.front().now < kWindow * 0.9) return c;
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
    c.pictureStep = settled ? std::clamp(c.error * 0.25, -kMostStep, kMostStep) : c.error;
    settled = true;
    return c;
}

}  // namespace qm
