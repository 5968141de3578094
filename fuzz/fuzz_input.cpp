/*
 * Serves the input through one static entry, so each call overwrites the one before.
 */
#include "fuzz/fuzz_input.h"

#include "data/embedded_store.h"

namespace qm::fuzz {

namespace {

EmbeddedFile input;

}  // namespace

void storeInput(const char* name, const uint8_t* data, size_t size) {
    input = {name, data, uint32_t(size)};
    registerEmbeddedStore(&input, 1);
}

}  // namespace qm::fuzz
