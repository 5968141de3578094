// Whether the target's blend unit computes the chain blends as the chain
// program does (gl/gl_chain_source.h). The arithmetic of blending onto a
// 5-6-5 target is the driver's own; folding passes is exact only where it
// matches, so the device asks once, by drawing every pair of steps both
// ways into a small 5-6-5 target of its own and comparing.
#pragma once

namespace qm {

// Needs a GL context current; leaves the draw and read framebuffers, the
// viewport and the vertex array as they were, but not the program, blend,
// depth, cull or scissor state (the caller sets its own again).
bool glBlendMatchesChainModel();

}  // namespace qm
