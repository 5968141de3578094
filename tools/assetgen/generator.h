#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/image.h"
#include "tools/assetgen/manifest.h"

namespace assetgen {

// Paints one manifest picture and checks that it came out at its size.
Image paintEntry(const Entry& entry);

// Writes every data file into dataDir and the list of those written into
// dataDir/manifest.txt (one name per line, sorted); also the set-up dialog's
// picture and the window icon into resourceDir. Pictures are painted on up
// to `threads` threads; the output does not depend on their number.
void generateAll(const std::filesystem::path& dataDir, const std::filesystem::path& resourceDir,
                 unsigned threads);

// A grid of the pictures of the manifest (all, or those named), read back
// from dataDir, with their names under them.
void writeContactSheet(const std::filesystem::path& dataDir, const std::filesystem::path& out,
                       const std::vector<std::string>& only = {}, int thumb = 112,
                       int columns = 16);

// Runs f(i) for i in 0..count-1 on a pool of threads; rethrows the first failure.
void parallelFor(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& f);

}  // namespace assetgen
