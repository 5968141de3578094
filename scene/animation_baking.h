// Baking: every animated camera, mesh and light gets tracks of one record per
// half-frame of the scene, so that a draw only picks a record. Positions, roll
// and field of view follow a uniform cubic B-spline through the key values as
// control points; orientations are eased spherical interpolations between the
// accumulated key quaternions.
#pragma once

#include <cstdint>
#include <vector>

#include "d3d/d3d.h"
#include "scene/track.h"

namespace qm {

class Scene;

// The uniform cubic B-spline on segment k of control points p (n >= 2), the
// first and last points repeated past the ends, at t in [0, 1].
D3DVECTOR SplinePoint(const std::vector<D3DVECTOR>& p, size_t k, float t);

// frameCount records of the spline through `points` (at the key frames),
// minus `offset`. Record r holds the curve one record after key time r when
// the first key is at frame 0; the tail repeats the last value.
std::vector<D3DVECTOR> BakeSpline(const std::vector<D3DVECTOR>& points,
                                  const std::vector<TrackRecord>& keys, uint32_t frameCount,
                                  D3DVECTOR offset = {0, 0, 0});

// frameCount records (x, y, z, w) of the eased slerp between rotation keys.
Track BakeRotation(const std::vector<TrackRecord>& keys, uint32_t frameCount);

// The ease of a segment: a the ease-from of its first key, b the ease-to of
// its second, s the linear fraction.
float EaseFraction(float s, float a, float b);

// Records all baked tracks of one scene may hold together: 256 MB of them.
// The longest shipped scene (3,300 frames) holds 5.9 MB.
constexpr uint64_t kMaxBakedRecords = (uint64_t(256) << 20) / sizeof(TrackRecord);

// The three passes over the animations: cameras, meshes, lights. Throws a
// message text naming the file when the scene has no frames, or when its
// tracks would hold more than kMaxBakedRecords records.
void BakeAnimations(Scene& scene, const char* fileName);

}  // namespace qm
