// Where the demo's picture lies in a frame (a window, a capture, a video):
// the largest 4:3 rectangle that fits, centred, black around it; or, when
// stretched, the whole frame whatever its shape.
// The projection has no aspect term, so only a 4:3 back buffer keeps the
// picture's shape.
#pragma once

namespace qm {

enum class PictureFit { Stretch, Keep4x3 };

struct PictureRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The 4:3 side is rounded to the nearest pixel; an odd margin leaves the
// extra pixel right or below. A 4:3 frame is its own picture either way.
PictureRect placePicture(int frameWidth, int frameHeight, PictureFit fit);

}  // namespace qm
