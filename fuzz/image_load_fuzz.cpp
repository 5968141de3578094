// An image through LoadGFX under the name QM_FUZZ_FILE_NAME, whose extension
// picks the decoder: for JPEG the header reader, the size limit, the decoder
// with its own source and error managers and the conversion to 16 bits; for
// TGA the header reader, the size limit and the packet decoder. A refusal is
// a message text naming the file; a damaged image decodes as far as it goes.
#include <cstddef>
#include <cstdint>

#include "base/fatal.h"
#include "data/load_gfx.h"
#include "data/pixel_format.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qm::fuzz::storeInput(QM_FUZZ_FILE_NAME, data, size);
    try {
        qm::LoadGFX(QM_FUZZ_FILE_NAME, qm::kRedMask565);
    } catch (const qm::FatalError&) {
    }
    return 0;
}
