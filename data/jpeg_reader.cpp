#include "data/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "data/jpeg_source.h"

namespace qm {

namespace {

MessageBoxFunction messageBox = nullptr;

struct JpegErrors {
    jpeg_error_mgr pub;  // first, so the library's pointer is ours
    std::jmp_buf back;
    const char* name;
    char message[JMSG_LENGTH_MAX];  // why the library gave up
};

// One image's decompressor with everything the library points into. It
// lives in the caller's frame, above the function that sets the jump
// target, so nothing with a destructor is skipped by the jump.
struct JpegJob {
    jpeg_decompress_struct cinfo;
    JpegErrors errors;
    JpegDataFileSource source;
    DataFile* file;
    uint8_t* destination;
    uint32_t width, height;  // header size, or the size of the destination
    int components;
};

JpegErrors* errorsOf(j_common_ptr cinfo) {
    return reinterpret_cast<JpegErrors*>(cinfo->err);
}

// Fatal errors return to the load routine, which abandons the image.
void errorExit(j_common_ptr cinfo) {
    JpegErrors* errors = errorsOf(cinfo);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->back, 1);
}

// Warnings (the library's standard emit_message lets only the first of an
// image through).
void outputMessage(j_common_ptr cinfo) {
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    std::fprintf(stderr, "JPEG Error [%s] : %s\n", errorsOf(cinfo)->name, text);
    if (messageBox) {
        try {
            messageBox("JPEG Error", text);
        } catch (...) {
            // The box is a courtesy; the line on stderr already says it.
        }
    }
}

void prepare(JpegJob& job, const char* name, DataFile& file) {
    std::memset(&job.cinfo, 0, sizeof job.cinfo);
    job.cinfo.err = jpeg_std_error(&job.errors.pub);
    job.errors.pub.error_exit = errorExit;
    job.errors.pub.output_message = outputMessage;
    job.errors.name = name;
    job.errors.message[0] = '\0';
    job.file = &file;
    job.components = 0;
}

// Decodes the started image row by row into the destination, cut to its
// size; a library error jumps from here back to runLibrary.
void copyRows(JpegJob& job) {
    const JDIMENSION stride = job.cinfo.output_width * JDIMENSION(job.components);
    JSAMPARRAY row = (*job.cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&job.cinfo),
                                                    JPOOL_IMAGE, stride, 1);
    const uint32_t columns =
        job.cinfo.output_width < job.width ? job.cinfo.output_width : job.width;
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        jpeg_read_scanlines(&job.cinfo, row, 1);
        const uint32_t y = job.cinfo.output_scanline - 1;
        if (y >= job.height) continue;
        uint8_t* out = job.destination + size_t(y) * job.width * 3;
        const JSAMPLE* in = row[0];
        if (job.components == 3) {
            std::memcpy(out, in, size_t(columns) * 3);
        } else {
            for (uint32_t x = 0; x < columns; ++x)
                out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = in[x];
        }
    }
    jpeg_finish_decompress(&job.cinfo);
}

// The one routine that runs the library: the header only (its size goes to
// the job), or the whole image into the destination. Every library call is
// made from here, after the jump target is set; on a fatal error it destroys
// the decompressor and returns false.
bool runLibrary(JpegJob& job, bool headerOnly) {
    if (setjmp(job.errors.back)) {
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    jpeg_create_decompress(&job.cinfo);
    attachDataFileSource(&job.cinfo, job.source, *job.file);
    jpeg_read_header(&job.cinfo, TRUE);
    if (headerOnly) {
        job.width = job.cinfo.image_width;
        job.height = job.cinfo.image_height;
    } else {
        jpeg_start_decompress(&job.cinfo);
        job.components = job.cinfo.output_components;
        if (job.components == 1 || job.components == 3) copyRows(job);
    }
    jpeg_destroy_decompress(&job.cinfo);
    return true;
}

void openImage(DataFile& file, const char* name) {
    if (file.Open(name)) return;
    const std::string inGfx = std::string("gfx\\") + name;
    if (file.Open(inGfx.c_str())) return;
    fatal("Error opening file : [%s]", name);
}

}  // namespace

void setJpegMessageBox(MessageBoxFunction show) {
    messageBox = show;
}

void ReadJPGSize(const char* name, uint16_t& width, uint16_t& height) {
    DataFile file;
    openImage(file, name);
    JpegJob job;
    prepare(job, name, file);
    const bool read = runLibrary(job, true);
    file.Close();
    if (!read) fatal("LoadJPG : Unable to read file [%s]\n%s", name, job.errors.message);
    // Sizes above the limit are refused by the caller before any cut to 16 bits.
    width = job.width > 0xFFFF ? 0xFFFF : uint16_t(job.width);
    height = job.height > 0xFFFF ? 0xFFFF : uint16_t(job.height);
}

void LoadJPG(const char* name, uint8_t* destination, uint16_t width, uint16_t height) {
    std::memset(destination, 0, size_t(width) * height * 3);
    DataFile file;
    openImage(file, name);
    JpegJob job;
    prepare(job, name, file);
    job.destination = destination;
    job.width = width;
    job.height = height;
    const bool done = runLibrary(job, false);
    file.Close();
    if (!done)
        std::fprintf(stderr, "LoadJPG : [%s] abandoned (%s); what was not decoded is black\n", name,
                     job.errors.message);
    else if (job.components != 1 && job.components != 3)
        std::fprintf(stderr, "LoadJPG : [%s] has %d colour components; it is left black\n", name,
                     job.components);
}

}  // namespace qm
