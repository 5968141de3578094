// Keyframe helpers: polyline paths walked at a chosen speed, keys sampled
// from them, and the program's own smoothing of position keys, so the
// modelling code can see where a baked camera or vehicle will really be.
#pragma once

#include <functional>
#include <vector>

#include "tools/assetgen/models/geometry.h"

namespace models {

// A polyline walked by distance; closed paths wrap around.
class Path {
  public:
    explicit Path(std::vector<Vec3> points, bool closed = false);
    float length() const { return total_; }
    Vec3 at(float distance) const;

  private:
    std::vector<Vec3> points_;
    std::vector<float> run_;
    float total_ = 0;
    bool closed_;
};

// Position keys every `step` file frames from `first` to `last` (inclusive),
// valued by where(file frame).
std::vector<mdl::PositionKey> sampleKeys(const std::function<Vec3(float)>& where, uint32_t first,
                                         uint32_t last, uint32_t step);

// The baked track the loader makes from these keys: one value per
// half-frame, `records` long (the uniform cubic B-spline through the keys
// as control points; record r holds the curve at half-frame r + 1).
std::vector<Vec3> bakePositions(const std::vector<mdl::PositionKey>& keys, uint32_t records);

// Rotation keys that turn a mesh about the vertical so that its front
// faces the direction of travel of the baked track, at every position key.
// `front` is the direction the mesh's front points to as modelled, after
// the scene's orientation matrix `orientation` (applied to the mesh before
// its own rotation) has turned it.
std::vector<mdl::RotationKey> headingKeys(const std::vector<mdl::PositionKey>& keys,
                                          uint32_t records, Vec3 frontAfterOrientation);

// Relative rotation keys about one axis from absolute angles at frames.
struct AngleAt {
    uint32_t frame;
    float angle;
};
std::vector<mdl::RotationKey> turnKeys(const std::vector<AngleAt>& angles, Vec3 axis);

}  // namespace models
