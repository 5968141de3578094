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

// Whether the batch's triangles that are drawn (not culled) reach the
// centre of every pixel of a width x height target: their sides, but those
// two triangles share from opposite sides, keep clear of the pixel centres
// by more than snapping moves them, and one pixel centre is inside. Only
// with every corner in front of the eye and inside the depth range (nothing
// clipped), in a viewport over the whole target. Whether the pixels are
// written is the caller's question.
bool coversTarget(const GlBatch& batch, int width, int height);

}  // namespace qm
