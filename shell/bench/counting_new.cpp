// The bench build's global operator new: every allocation the program's
// own code makes through it adds one to qm::allocationCount, so the bench
// can print how many a frame makes. The graphics driver's shader compiler
// allocates through the same operator new; calls with the driver's
// libraries among their callers are not counted. Memory comes from malloc
// as usual. Finding the callers costs a few microseconds an allocation,
// which the bench build's start-up time includes.
#include <execinfo.h>
#include <link.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "shell/allocation_count.h"

namespace {

// Where code lies: the program's own and the C and C++ libraries'.
struct CodeRange {
    uintptr_t begin, end;
};
CodeRange ranges[16];
int rangeCount = -1;

int collectRange(dl_phdr_info* info, size_t, void*) {
    const char* name = info->dlpi_name;
    const bool program = !name || name[0] == '\0';
    if (!program && !std::strstr(name, "libstdc++") && !std::strstr(name, "libc.so")) return 0;
    for (int i = 0; i < info->dlpi_phnum && rangeCount < 16; ++i) {
        const ElfW(Phdr)& h = info->dlpi_phdr[i];
        if (h.p_type != PT_LOAD || !(h.p_flags & PF_X)) continue;
        const uintptr_t begin = info->dlpi_addr + h.p_vaddr;
        ranges[rangeCount++] = {begin, begin + h.p_memsz};
    }
    return 0;
}

bool inOurCode(const void* address) {
    if (rangeCount < 0) {
        rangeCount = 0;
        dl_iterate_phdr(collectRange, nullptr);
    }
    const auto a = reinterpret_cast<uintptr_t>(address);
    for (int i = 0; i < rangeCount; ++i)
        if (a >= ranges[i].begin && a < ranges[i].end) return true;
    return false;
}

thread_local bool walking = false;

// The graphics driver's compiler calls operator new both directly and
// through the C++ library's string and container code (which the program
// carries copies of): an allocation counts only when no caller among the
// nearest sixteen lies in another library.
bool fromOurCode(const void* caller) {
    if (!inOurCode(caller) || walking) return false;
    walking = true;
    void* frames[16];
    const int n = backtrace(frames, 16);
    walking = false;
    for (int i = 0; i < n; ++i)
        if (!inOurCode(frames[i])) return false;
    return true;
}

inline void count(const void* caller) {
    if (fromOurCode(caller)) qm::allocationCount.fetch_add(1, std::memory_order_relaxed);
}

void* allocate(std::size_t size) {
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    const std::size_t a = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

const bool counting = [] {
    qm::allocationsCounted = true;
    return true;
}();

}  // namespace

void* operator new(std::size_t size) {
    count(__builtin_return_address(0));
    return allocate(size);
}
void* operator new[](std::size_t size) {
    count(__builtin_return_address(0));
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    count(__builtin_return_address(0));
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    count(__builtin_return_address(0));
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t a) {
    count(__builtin_return_address(0));
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    count(__builtin_return_address(0));
    return allocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
