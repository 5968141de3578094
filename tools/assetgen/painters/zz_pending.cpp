#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"
namespace assetgen {
// The name is centred with float halves, so a width of 65 puts it at 32.5, and its width limit is
// 90% of the image, 180 for 200.
#define PENDING(fn)                                                                              \
    Image fn(const Entry& e) {                                                                   \
        Image i(e.width, e.height, Rgb(0.2f, 0.1f, 0.1f));                                       \
        Layer l(e.width, e.height);                                                              \
        drawTextFit(l, FontId::Sans, 14, e.name, e.width / 2.f, e.height / 2.f, e.width * 0.9f); \
        paintLayer(i, l, Rgb(1));                                                                \
        return i;                                                                                \
    }
// Each use expands to a whole function definition, so no semicolon follows.
PENDING(paintMatrixPanel)
PENDING(paintPicture) PENDING(paintTombstone) PENDING(paintCityTexture) PENDING(paintCarTexture)
    PENDING(paintCemeteryTexture) PENDING(paintCaveTexture) PENDING(paintTowerTexture)

        PENDING(paintExtra) Image paintDialogPicture(int w, int h) {
    // No Entry comes in here, so there is no name to draw.
    return Image(w, h);
}
Image paintIcon(int s) {
    return Image(s, s);
}
}  // namespace assetgen
