/*
 * Serves bytes from a table entry in memory, tracked by position, or from a C stream, which keeps
 * its own place. Open picks one; Read, Seek and Remaining branch on that choice and do nothing or
 * give 0 when neither is set. Close resets both, so the object can be opened again.
 */
#include "data/data_file.h"

#include <algorithm>
#include <cstdint>

#include "data/disk_search.h"
#include "data/embedded_store.h"

namespace qm {

DataFile::~DataFile() {
    // Callers close before they let go of the object; a file still open here
    // (a load left by an exception) is closed rather than leaked.
    if (file) std::fclose(file);
}

bool DataFile::Open(const char* fileName) {
    // An open object refuses another Open until Close. A refused call keeps the old name; a failed
    // search keeps the new one.
    if (fromResource || file || !fileName || !*fileName) return false;
    name = fileName;

    if (const EmbeddedFile* found = findEmbeddedFile(name)) {
        data = found->data;
        size = found->size;
        position = 0;
        fromResource = true;
        return true;
    }

    if (const auto path = findDiskFile(name)) {
        file = std::fopen(path->c_str(), "rb");
        if (file) {
            fromResource = false;
            return true;
        }
    }
    return false;
}

uint32_t DataFile::Read(void* destination, uint32_t count) {
    if (fromResource) {
        // With size 10 and position 8, a count of 5 copies 2 bytes.
        const uint32_t n = std::min(count, size - position);
        std::copy_n(data + position, n, static_cast<uint8_t*>(destination));
        position += n;
        return n;
    }
    if (file) return uint32_t(std::fread(destination, 1, count, file));
    return 0;
}

void DataFile::Seek(int32_t offset, int origin) {
    if (fromResource) {
        int64_t base = 0;
        if (origin == SEEK_CUR) base = position;
        if (origin == SEEK_END) base = size;
        // Clamping in 64 bits keeps size - position from wrapping: size 10, SEEK_END and -12 give
        // 0.
        position = uint32_t(std::clamp<int64_t>(base + offset, 0, size));
        return;
    }
    if (file) std::fseek(file, offset, origin);
}

uint32_t DataFile::Remaining() {
    if (fromResource) return size - position;
    if (!file) return 0;
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(file);
    // Measuring moved the stream to its end, so the read position is restored.
    std::fseek(file, here, SEEK_SET);
    return end > here ? uint32_t(std::min<long>(end - here, UINT32_MAX)) : 0;
}

void DataFile::Close() {
    if (file) std::fclose(file);
    file = nullptr;
    data = nullptr;
    size = 0;
    position = 0;
    fromResource = false;
}

}  // namespace qm
