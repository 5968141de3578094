// The special lights' sprites, drawn after the meshes: a camera-facing
// additive quad at every lens-flare light, and the sinking trail of small
// quads of every fly light.
#pragma once

#include <cstdint>

namespace qm {

class RenderDevice;
class Scene;
struct TrackTime;

void DrawLensFlares(Scene& scene, RenderDevice& device);
// Each fly light emits one particle at its baked position at that time,
// then its trail ages and is drawn in order of increasing depth.
void DrawFlyLights(Scene& scene, RenderDevice& device, const TrackTime& time);

}  // namespace qm
