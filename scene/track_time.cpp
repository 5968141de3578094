#include "scene/track_time.h"

#include <cmath>

namespace qm {

namespace {

float norm(const TrackRecord& q) {
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

}  // namespace

TrackTime TrackTime::at(uint32_t record, uint32_t frameCount, float between) {
    TrackTime time;
    time.record = record;
    time.next = record;
    if (record + 1 >= frameCount || !(between > 0)) return time;
    // A time a hair short of a whole half-frame (66 t computed as k -
    // 1e-12) makes a fraction that rounds to 1: that is the next record.
    if (between >= 1) {
        time.record = time.next = record + 1;
        return time;
    }
    time.next = record + 1;
    time.between = between;
    return time;
}

TrackRecord TrackTime::value(const Track& track) const {
    const size_t n = track.size();
    const TrackRecord& a = track[record % n];
    if (between == 0) return a;
    const TrackRecord& b = track[next % n];
    const float u = 1 - between;
    TrackRecord out = a;
    out.x = a.x * u + b.x * between;
    out.y = a.y * u + b.y * between;
    out.z = a.z * u + b.z * between;
    out.fieldOfView = a.fieldOfView * u + b.fieldOfView * between;
    out.roll = a.roll * u + b.roll * between;
    return out;
}

TrackRecord TrackTime::rotation(const Track& track) const {
    const size_t n = track.size();
    const TrackRecord& a = track[record % n];
    if (between == 0) return a;
    const TrackRecord& b = track[next % n];
    // Two records on either side of a key may hold the same turn with
    // opposite signs.
    const float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const float u = 1 - between;
    const float v = d < 0 ? -between : between;
    TrackRecord out = a;
    out.x = a.x * u + b.x * v;
    out.y = a.y * u + b.y * v;
    out.z = a.z * u + b.z * v;
    out.w = a.w * u + b.w * v;
    // The blend is shorter than either end; it gets the length between
    // theirs, so that a track of unit quaternions stays unit.
    const float length = norm(out);
    if (length > 0) {
        const float scale = (norm(a) * u + norm(b) * between) / length;
        out.x *= scale;
        out.y *= scale;
        out.z *= scale;
        out.w *= scale;
    }
    return out;
}

}  // namespace qm
