/*
 * Builds the inputs that the data tests load: files registered in memory, files on disk, and JPEG
 * and TGA pictures computed from a paint function of x and y. The two classes change state of the
 * whole process, the embedded store and the current folder, and undo it in their destructors, so
 * their lifetime must span the loading under test. The picture makers return plain bytes that can
 * go into a TestStore or through writeFile.
 */
#include "tests/data/data_fixtures.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <jpeglib.h>

namespace qm::test {

namespace fs = std::filesystem;

TestStore::TestStore(std::map<std::string, Bytes> files) : contents(std::move(files)) {
    // The table points into the names and bytes held by contents, so contents must stay unchanged
    // while the store is registered. std::map walks its keys in ascending order, which leaves the
    // table sorted by name.
    for (const auto& [name, bytes] : contents)
        table.push_back({name.c_str(), bytes.data(), uint32_t(bytes.size())});
    registerEmbeddedStore(table.data(), table.size());
}

TestStore::~TestStore() {
    registerEmbeddedStore(nullptr, 0);
}

ScratchFolder::ScratchFolder(bool enterWork) {
    previous = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "qm-data-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, so the folder's real name is known only after
    // the call.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    rootPath = pattern;
    fs::create_directory(fs::path(rootPath) / "work");
    fs::current_path(enterWork ? fs::path(rootPath) / "work" : fs::path(rootPath));
}

ScratchFolder::~ScratchFolder() {
    // Leave the folder before deleting it; the error_code form keeps a failed removal from
    // throwing out of the destructor.
    fs::current_path(previous);
    std::error_code ignored;
    fs::remove_all(rootPath, ignored);
}

void writeFile(const std::string& path, const Bytes& bytes) {
    const fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes makeJpeg(int width, int height, const Painter& paint, JpegOptions options) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates the output with malloc, and buffer and size hold their
    // final values only after jpeg_finish_compress. Hence the copy after that call and std::free
    // at the end.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = options.grey ? 1 : options.cmyk ? 4 : 3;
    cinfo.in_color_space = options.grey ? JCS_GRAYSCALE : options.cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, options.quality, TRUE);
    if (options.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(size_t(width) * cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            const Rgb c = paint(x, y);
            JSAMPLE* p = row.data() + size_t(x) * cinfo.input_components;
            if (options.grey) {
                p[0] = c.r;
            } else if (options.cmyk) {
                p[0] = JSAMPLE(255 - c.r);
                p[1] = JSAMPLE(255 - c.g);
                p[2] = JSAMPLE(255 - c.b);
                p[3] = 0;
            } else {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

void appendBgr(Bytes& out, Rgb c) {
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
}

Bytes makeTga(int width, int height, const Painter& paint) {
    Bytes out = tgaHeader(width, height);
    std::vector<Rgb> order;  // file order: bottom row first
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
            order.push_back(paint(x, y));
    // Packets run across row ends: 300 pixels give packets of 128, 128 and 44 with headers 0x7F,
    // 0x7F and 0x2B. A count of at most 128 keeps the header's top bit clear, which marks the
    // packet as raw.
    for (size_t i = 0; i < order.size(); i += 128) {
        const size_t n = std::min<size_t>(128, order.size() - i);
        out.push_back(uint8_t(n - 1));
        for (size_t k = 0; k < n; ++k)
            appendBgr(out, order[i + k]);
    }
    return out;
}

}  // namespace qm::test
