#include "data/jpeg_source.h"

#include <jerror.h>

namespace qm {

namespace {

// These run inside the library: they may leave through the error manager's
// jump, so they hold nothing that needs destroying.

JpegDataFileSource* sourceOf(j_decompress_ptr cinfo) {
    return reinterpret_cast<JpegDataFileSource*>(cinfo->src);
}

void initSource(j_decompress_ptr cinfo) {
    sourceOf(cinfo)->startOfFile = true;
}

boolean fillInputBuffer(j_decompress_ptr cinfo) {
    JpegDataFileSource* source = sourceOf(cinfo);
    size_t count = source->file->Read(source->buffer, JpegDataFileSource::kBufferSize);
    if (count == 0) {
        if (source->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        // An end-of-image marker, so the decoder stops cleanly.
        source->buffer[0] = JOCTET(0xFF);
        source->buffer[1] = JOCTET(JPEG_EOI);
        count = 2;
    }
    source->pub.next_input_byte = source->buffer;
    source->pub.bytes_in_buffer = count;
    source->startOfFile = false;
    return TRUE;
}

void skipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    while (count > long(src->bytes_in_buffer)) {
        count -= long(src->bytes_in_buffer);
        (void)fillInputBuffer(cinfo);  // never suspends
    }
    src->next_input_byte += size_t(count);
    src->bytes_in_buffer -= size_t(count);
}

void termSource(j_decompress_ptr) {}

}  // namespace

void attachDataFileSource(j_decompress_ptr cinfo, JpegDataFileSource& source, DataFile& file) {
    source.pub.init_source = initSource;
    source.pub.fill_input_buffer = fillInputBuffer;
    source.pub.skip_input_data = skipInputData;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = termSource;
    source.pub.bytes_in_buffer = 0;  // forces a fill on the first read
    source.pub.next_input_byte = nullptr;
    source.file = &file;
    source.startOfFile = true;
    cinfo->src = &source.pub;
}

}  // namespace qm
