// An MP3 through the path the program reads ./sfx/wb-qmara.mp3 by for a
// capture or a video: the reader opens the file, decodes it a block at a
// time to its end, counts its length by a pass of its own and seeks back
// and forth as the loop's restarts do. A damaged stream plays as far as it
// decodes, or is refused with one line; anything else is a fault.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os/mp3_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input as a file of its own, in memory.
    static const int fd = ::memfd_create("fuzz.mp3", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ::ftruncate(fd, 0) != 0) return 0;
    if (size && ::pwrite(fd, data, size, 0) != ssize_t(size)) return 0;
    qm::Mp3Reader reader;
    if (!reader.open(path)) return 0;
    std::vector<int16_t> block(4096 * 2);
    while (reader.read(block.data(), 4096) > 0) {
    }
    const uint64_t frames = reader.length();
    reader.seek(frames / 2);
    reader.read(block.data(), 4096);
    reader.seek(0);
    reader.read(block.data(), 4096);
    return 0;
}
