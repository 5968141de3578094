#include "data/embedded_store.h"

#include <algorithm>
#include <cstring>

namespace qm {

namespace {

// Plain pointers with constant initialisation, so a registration from
// another file's static initialiser cannot run before these are set up.
const EmbeddedFile* storeFiles = nullptr;
size_t storeCount = 0;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Orders a stored (upper-case) name against a query of any case.
int compareName(const char* stored, std::string_view query) {
    size_t i = 0;
    for (; i < query.size() && stored[i] != '\0'; ++i) {
        const unsigned char a = static_cast<unsigned char>(stored[i]);
        const unsigned char b = static_cast<unsigned char>(upper(query[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    if (stored[i] == '\0') return i == query.size() ? 0 : -1;
    return 1;
}

}  // namespace

void registerEmbeddedStore(const EmbeddedFile* files, size_t count) {
    storeFiles = count ? files : nullptr;
    storeCount = storeFiles ? count : 0;
}

std::span<const EmbeddedFile> embeddedStore() {
    return {storeFiles, storeCount};
}

const EmbeddedFile* findEmbeddedFile(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return nullptr;
    const EmbeddedFile* first = storeFiles;
    const EmbeddedFile* last = storeFiles + storeCount;
    const EmbeddedFile* it = std::lower_bound(
        first, last, name,
        [](const EmbeddedFile& f, std::string_view q) { return compareName(f.name, q) < 0; });
    if (it != last && compareName(it->name, name) == 0) return it;
    return nullptr;
}

}  // namespace qm
