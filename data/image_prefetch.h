// Images decoded ahead: while the loading screen shows, worker threads
// decode every picture of the data store into the display's 16-bit layout,
// so that a scene's LoadTexture only copies the pixels and uploads them.
// Which textures are made, when and in what order stays with the scenes.
//
//   prefetchStoredImages(display.redMask);   // at start-up
//   GfxImage image;
//   if (!takePrefetchedImage("lens2.jpg", redMask, image)) image = LoadGFX(...);
//
// A picture that is still queued when it is asked for is decoded by the
// caller at once; one that a worker is decoding is waited for. A picture
// whose decoding failed is not served: the caller's own LoadGFX then fails
// with its message, naming the file as the caller did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/load_gfx.h"

namespace qm {

// Starts decoding the named files (JPEG or TGA; directories in a name are
// ignored) for this pixel layout. Names already prefetched are skipped.
void prefetchImages(const std::vector<std::string>& names, uint32_t redMask);
// The same for every JPEG and TGA file in the embedded store.
void prefetchStoredImages(uint32_t redMask);

// A copy of the picture decoded ahead for `path` in this layout, waiting
// for it if need be; false when it was never prefetched or failed.
bool takePrefetchedImage(const char* path, uint32_t redMask, GfxImage& out);

// Waits for the workers and forgets every picture (tests, and the end).
void dropPrefetchedImages();

}  // namespace qm
