/*
 * Turns waypoints into keyframes and works out where those keys put a moving thing. A Path is
 * measured once on construction and read by distance; sampleKeys turns a function of the frame
 * into position keys. headingKeys bakes such keys with bakePositions, reads the travel direction
 * off the smoothed track and hands absolute yaws to turnKeys, which stores differences. Keys count
 * in file frames, baked records in half-frames, hence the doublings.
 */
#include "tools/assetgen/models/animation.h"

#include <algorithm>

namespace models {

Path::Path(std::vector<Vec3> points, bool closed) : points_(std::move(points)), closed_(closed) {
    // Repeating the first point makes the closing side an ordinary segment; the list must not be
    // empty.
    if (closed_) points_.push_back(points_.front());
    run_.push_back(0);
    for (std::size_t i = 1; i < points_.size(); ++i)
        run_.push_back(run_.back() + models::length(points_[i] - points_[i - 1]));
    total_ = run_.back();
}

Vec3 Path::at(float d) const {
    if (closed_) {
        d = std::fmod(d, total_);
        if (d < 0) d += total_;
    }
    if (d <= 0) return points_.front();
    if (d >= total_) return points_.back();
    // Here 0 < d < total_, so the search lands past run_[0] and before the end. Its strict
    // comparison steps over zero-length segments, so the division below is never by zero.
    const auto it = std::upper_bound(run_.begin(), run_.end(), d);
    const std::size_t i = static_cast<std::size_t>(it - run_.begin());
    const float t = (d - run_[i - 1]) / (run_[i] - run_[i - 1]);
    return lerp(points_[i - 1], points_[i], t);
}

std::vector<mdl::PositionKey> sampleKeys(const std::function<Vec3(float)>& where, uint32_t first,
                                         uint32_t last, uint32_t step) {
    std::vector<mdl::PositionKey> keys;
    for (uint32_t f = first; f <= last; f += step)
        keys.push_back({f, where(float(f))});
    return keys;
}

std::vector<Vec3> bakePositions(const std::vector<mdl::PositionKey>& keys, uint32_t records) {
    std::vector<Vec3> track;
    const int n = static_cast<int>(keys.size());
    if (n < 2) return track;
    auto P = [&](int i) { return keys[std::clamp(i, 0, n - 1)].value; };
    Vec3 last = P(0);
    for (int k = 0; k + 1 < n && track.size() < records; ++k) {
        // Keys at frames 0 and 20 give m = 40 records; a key that does not advance in time adds
        // none.
        const int32_t m = int32_t(keys[k + 1].frame * 2) - int32_t(keys[k].frame * 2);
        if (m <= 0) continue;
        float t = 0;
        for (int32_t j = 0; j < m && track.size() < records; ++j) {
            // Stepping t before evaluating makes the first record half-frame 1, not 0.
            t += 1.0f / m;
            const float u = 1 - t;
            const float b0 = u * u * u * 0.1666666666f;
            const float b1 = t * t * t / 2 - t * t + 0.6666666666f;
            const float b2 = -t * t * t / 2 + t * t / 2 + t / 2 + 0.1666666666f;
            const float b3 = t * t * t * 0.1666666666f;
            last = P(k - 1) * b0 + P(k) * b1 + P(k + 1) * b2 + P(k + 2) * b3;
            track.push_back(last);
        }
    }
    track.resize(records, last);
    return track;
}

std::vector<mdl::RotationKey> headingKeys(const std::vector<mdl::PositionKey>& keys,
                                          uint32_t records, Vec3 front) {
    const std::vector<Vec3> track = bakePositions(keys, records);
    std::vector<AngleAt> angles;
    const float frontYaw = std::atan2(-front.z, front.x);
    float previous = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const uint32_t h = std::min<uint32_t>(keys[i].frame * 2, records - 1);
        // Direction of travel over a few half-frames around the key.
        const uint32_t a = h >= 4 ? h - 4 : 0, b = std::min<uint32_t>(h + 4, records - 1);
        const Vec3 d = track[b] - track[a];
        // While the track stands still there is no direction to read, so the last yaw is kept.
        float yaw = previous;
        if (d.x * d.x + d.z * d.z > 1e-10f) yaw = std::atan2(-d.z, d.x) - frontYaw;
        // Keep every step below half a turn so the interpolation turns the short way.
        while (yaw - previous > kPi)
            yaw -= 2 * kPi;
        while (yaw - previous < -kPi)
            yaw += 2 * kPi;
        angles.push_back({keys[i].frame, yaw});
        previous = yaw;
    }
    return turnKeys(angles, {0, 1, 0});
}

std::vector<mdl::RotationKey> turnKeys(const std::vector<AngleAt>& angles, Vec3 axis) {
    std::vector<mdl::RotationKey> keys;
    float previous = 0;
    for (const AngleAt& a : angles) {
        // Absolute angles 0.5, 0.8, 0.6 become turns of 0.5, 0.3, -0.2.
        keys.push_back({a.frame, axis, a.angle - previous, 0, 0});
        previous = a.angle;
    }
    return keys;
}

}  // namespace models
