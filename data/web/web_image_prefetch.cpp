// The page has no worker threads: nothing is decoded ahead, and each scene's
// LoadTexture decodes its pictures when it makes them.
#include "data/image_prefetch.h"

namespace qm {

void prefetchImages(const std::vector<std::string>&, uint32_t) {}

void prefetchStoredImages(uint32_t) {}

bool takePrefetchedImage(const char*, uint32_t, GfxImage&) {
    return false;
}

void dropPrefetchedImages() {}

}  // namespace qm
