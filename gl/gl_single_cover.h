// Whether a batch of triangles covers each pixel at most once. A chain of
// passes folded into one draw (gl/gl_pass_chain.h) computes every pass's
// blend once per pixel; drawn pass by pass, a pixel that two triangles of a
// pass cover is blended twice in that pass. So a chain folds only when the
// device can show that no two of its triangles overlap on screen: their
// corners are placed as the vertex shader places them, and every pair of
// triangles near each other must be apart but for the corners and edges
// they share (where the rasteriser's fill rule gives each pixel to one of
// them). Whatever cannot be shown so (a corner behind the eye, two
// triangles that touch without sharing corners, a triangle of almost no
// area, more work than a frame should pay) counts as overlapping; culling
// is not taken into account, so a run that relies on it is not folded.
#pragma once

#include "gl/gl_batch.h"

namespace qm {

bool coversEachPixelOnce(const GlBatch& batch);

}  // namespace qm
