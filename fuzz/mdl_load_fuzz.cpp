// A scene file through the whole load: the reader, the baking of every track
// and the pre-lighting of every vertex. A refusal (a message text naming the
// file) is a correct answer; anything else that leaves is a fault.
#include <cstddef>
#include <cstdint>

#include "base/fatal.h"
#include "fuzz/fuzz_input.h"
#include "scene/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qm::fuzz::storeInput("FUZZ.MDL", data, size);
    qm::Scene scene(nullptr);
    try {
        scene.Load("FUZZ.MDL");
    } catch (const qm::FatalError&) {
    }
    return 0;
}
