// A libjpeg source manager that reads a DataFile through a 4,096-byte
// buffer and otherwise behaves like the library's own file source: an empty
// file is the fatal error "Empty input file"; running out of data later is
// the warning "Premature end of JPEG file", after which an end-of-image
// marker is supplied; restart markers use the library's resynchronisation.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "data/data_file.h"

namespace qm {

struct JpegDataFileSource {
    static constexpr size_t kBufferSize = 4096;

    jpeg_source_mgr pub;  // first, so the library's pointer is ours
    DataFile* file;
    bool startOfFile;
    JOCTET buffer[kBufferSize];
};

// Points the decompressor at `file` through `source`, which must outlive it.
void attachDataFileSource(j_decompress_ptr cinfo, JpegDataFileSource& source, DataFile& file);

}  // namespace qm
