/*
 * Converts between 8-bit samples and JPEG or PNG files held in memory, and moves such byte vectors
 * to and from disk. The encoders and decoders work on tightly packed rows, width times channels
 * bytes each, from top to bottom. Failures reach callers as exceptions: where libjpeg's decoder or
 * libpng's writer reports an error by a long jump, the function lands in its own setjmp branch,
 * releases the library's structs and throws from there.
 */
#include "tools/assetgen/image_writers.h"

#include <jpeglib.h>
#include <png.h>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace assetgen {

FileBytes encodeJpeg(const Bytes& bytes, int quality, bool fullChroma) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(bytes.width);
    cinfo.image_height = JDIMENSION(bytes.height);
    cinfo.input_components = bytes.channels;
    cinfo.in_color_space = bytes.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so it has to be set before this call; the settings
    // below have to follow it, or they would be overwritten.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Huffman tables are fitted to this picture, which makes the file smaller without changing the
    // decoded pixels.
    cinfo.optimize_coding = TRUE;
    cinfo.write_JFIF_header = TRUE;
    // By default libjpeg stores the colour components of an RGB picture at half resolution in both
    // directions. Equal sampling factors keep them at full size. A grey picture has a single
    // component and needs none of this.
    if (bytes.channels == 3 && fullChroma) {
        for (int c = 0; c < 3; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&cinfo, TRUE);
    const std::size_t stride = std::size_t(bytes.width) * std::size_t(bytes.channels);
    while (cinfo.next_scanline < cinfo.image_height) {
        // next_scanline moves on with every row written. For a 256-pixel RGB picture the stride is
        // 768, so row 10 starts at byte 7680.
        JSAMPROW row = const_cast<JSAMPROW>(bytes.data.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // mem and size are final only after jpeg_finish_compress has flushed the last bytes. The
    // buffer comes from malloc inside libjpeg and is not released by jpeg_destroy_compress, so it
    // is copied and then freed here.
    FileBytes out(mem, mem + size);
    jpeg_destroy_compress(&cinfo);
    std::free(mem);
    return out;
}

namespace {

// mgr must stay the first member: libjpeg hands back a pointer to it, and onJpegError casts that
// pointer to the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the process. An error_exit handler must not
// return to the library, so it jumps back into decodeJpeg.
void onJpegError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// libpng calls this for each piece of output; the io pointer is the FileBytes that encodePng
// passed to png_set_write_fn.
void appendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<FileBytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

}  // namespace

Bytes decodeJpeg(const FileBytes& file) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    Bytes out;
    // Set before the first library call that can fail. cinfo starts zeroed, so destroying it is
    // harmless even if its creation did not get far. out is declared above the setjmp so that no
    // jump skips its construction.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        throw std::runtime_error("not a readable JPEG file");
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Chosen between reading the header and starting the decompressor, so the samples come out
    // with three channels, as the row arithmetic below expects.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.channels = 3;
    out.data.resize(std::size_t(out.width) * std::size_t(out.height) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            out.data.data() + std::size_t(cinfo.output_scanline) * std::size_t(out.width) * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

FileBytes encodePng(const Bytes& bytes) {
    FileBytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng's default error handler jumps here. The throw then destroys out normally, since it
    // was built before this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("PNG encoding failed");
    }
    png_set_write_fn(png, &out, appendPng, nullptr);
    const int type = bytes.channels == 1   ? PNG_COLOR_TYPE_GRAY
                     : bytes.channels == 4 ? PNG_COLOR_TYPE_RGBA
                                           : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(bytes.width), png_uint_32(bytes.height), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = std::size_t(bytes.width) * std::size_t(bytes.channels);
    for (int y = 0; y < bytes.height; ++y)
        png_write_row(png, const_cast<png_bytep>(bytes.data.data() + std::size_t(y) * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes decodePng(const FileBytes& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        throw std::runtime_error(std::string("PNG decoding failed: ") + image.message);
    // The format has to be set before PNG_IMAGE_SIZE, which derives the buffer size from it: a 512
    // x 512 picture needs 786432 bytes. channels keeps its default of 3, which matches.
    image.format = PNG_FORMAT_RGB;
    Bytes out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.data.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data.data(), 0, nullptr))
        throw std::runtime_error(std::string("PNG decoding failed: ") + image.message);
    return out;
}

FileBytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return FileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeIfChanged(const std::filesystem::path& path, const FileBytes& bytes) {
    std::error_code ec;
    // The sizes are compared first, so the old file is read only when it could be equal. The
    // error_code forms do not throw; if a query fails, the code goes on to write the file.
    if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) == bytes.size()) {
        if (readFile(path) == bytes) return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace assetgen
