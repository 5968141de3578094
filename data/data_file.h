// The one read-only byte source for scenes and images: the store embedded in
// the program first, then files on disk under GFX/, DATA/, the current
// folder and MAPS/. Open on the stack, read it all, Close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qm {

class DataFile {
  public:
    DataFile() = default;
    virtual ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    bool Open(const char* name);
    uint32_t Read(void* destination, uint32_t count);
    void Seek(int32_t offset, int origin);  // origin SEEK_SET, SEEK_CUR or SEEK_END
    void Close();
    // Bytes between the read position and the end of the file (0 when closed).
    uint32_t Remaining();
    const std::string& GetName() const { return name; }

  private:
    bool fromResource = false;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    FILE* file = nullptr;
    uint32_t position = 0;
    std::string name;
};

}  // namespace qm
