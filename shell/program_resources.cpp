/*
 * Keeps a pointer to one registered table, looks entries up by number and decodes them with
 * libpng's simplified reader.
 */
#include "shell/program_resources.h"

#include <png.h>

#include <cstdio>

namespace qm {

namespace {

// Constant-initialised, so a registration made from another static initialiser is not overwritten
// later.
const ProgramResource* registered = nullptr;
size_t registeredCount = 0;

}  // namespace

void registerProgramResources(const ProgramResource* resources, size_t count) {
    registered = resources;
    // A null table counts as empty, so the lookup never reads through it.
    registeredCount = resources ? count : 0;
}

std::span<const uint8_t> findProgramResource(int id) {
    for (size_t i = 0; i < registeredCount; ++i)
        if (registered[i].id == id) return {registered[i].data, registered[i].size};
    return {};
}

DialogImage loadProgramImage(int id) {
    DialogImage out;
    const std::span<const uint8_t> bytes = findProgramResource(id);
    if (bytes.empty()) return out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        // Set before PNG_IMAGE_SIZE, which works from it: at four bytes a pixel, a 32x32 picture
        // needs 4096.
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
            out.width = int(image.width);
            out.height = int(image.height);
            out.rgba = std::move(rgba);
            return out;
        }
    }
    std::fprintf(stderr, "quillmara: resource %d is not a readable PNG picture (%s)\n", id,
                 image.message);
    png_image_free(&image);
    return out;
}

}  // namespace qm
