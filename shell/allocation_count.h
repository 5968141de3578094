// Heap allocations made through the global operator new. The bench build
// (quillmara_bench) replaces operator new with one that counts them here;
// in the ordinary program nothing counts and `allocationsCounted` is false.
// Only the program's own C++ allocations are seen: the graphics driver's
// malloc calls are not.
#pragma once

#include <atomic>
#include <cstdint>

namespace qm {

extern std::atomic<uint64_t> allocationCount;
extern std::atomic<bool> allocationsCounted;

}  // namespace qm
