/*
 * Spreads texture loading over frames through a store in the Demo's state. makePicturesAhead is
 * called again with a growing count, which picturesDueBy derives from the time, and loads the
 * names still absent; takePicture moves a texture out to its new owner.
 */
#include "scenes/pictures_ahead.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace qm {

namespace {

struct PicturesAhead {
    // The caller's name pointers are kept, not copies, so the strings must outlive the entries.
    std::vector<std::pair<const char*, std::unique_ptr<Texture>>> made;
};

auto findIn(PicturesAhead& store, const char* name) {
    return std::find_if(store.made.begin(), store.made.end(),
                        [name](const auto& p) { return std::strcmp(p.first, name) == 0; });
}

}  // namespace

void makePicturesAhead(Demo& demo, std::span<const char* const> names, int count) {
    PicturesAhead& store = demo.state<PicturesAhead>();
    const size_t n = std::min(names.size(), size_t(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i)
        if (findIn(store, names[i]) == store.made.end())
            store.made.emplace_back(names[i], LoadTexture(*demo.device, names[i], 0));
}

std::unique_ptr<Texture> takePicture(Demo& demo, const char* name) {
    PicturesAhead& store = demo.state<PicturesAhead>();
    const auto it = findIn(store, name);
    if (it == store.made.end()) return LoadTexture(*demo.device, name, 0);
    std::unique_ptr<Texture> picture = std::move(it->second);
    store.made.erase(it);
    return picture;
}

int picturesDueBy(double t, double start, double end, int total) {
    if (t < start) return 0;
    if (t >= end || end <= start) return total;
    // Rounded up: with 10 pictures over 0.9 s, 0.1 s in gives ceil(1.11) = 2.
    return std::min(total, int(std::ceil((t - start) / (end - start) * total)));
}

}  // namespace qm
