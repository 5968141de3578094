#include "d3d/picture_fit.h"

#include <cstdint>

namespace qm {

PictureRect placePicture(int fw, int fh, PictureFit fit) {
    PictureRect r{0, 0, fw, fh};
    if (fit == PictureFit::Stretch || fw <= 0 || fh <= 0) return r;
    if (int64_t(fw) * 3 >= int64_t(fh) * 4)
        r.width = int((int64_t(fh) * 4 + 1) / 3);
    else
        r.height = int((int64_t(fw) * 3 + 2) / 4);
    r.x = (fw - r.width) / 2;
    r.y = (fh - r.height) / 2;
    return r;
}

}  // namespace qm
