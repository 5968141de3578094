#include "data/disk_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <vector>

namespace qm {

namespace {

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::vector<std::string_view> parts(std::string_view name) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t cut = name.find('\\', start);
        const std::string_view part = name.substr(start, cut - start);
        if (!part.empty()) out.push_back(part);
        if (cut == std::string_view::npos) return out;
        start = cut + 1;
    }
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of `folder` whose name matches `part` without regard to case: the
// exact spelling when it exists, otherwise the first match in byte order, so
// the choice does not depend on the order the folder lists its entries in.
std::optional<std::string> matchEntry(const std::string& folder, std::string_view part) {
    const std::string exact = folder + "/" + std::string(part);
    struct stat st;
    if (::stat(exact.c_str(), &st) == 0) return std::string(part);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (sameLetters(candidate, part) && (!best || candidate < *best))
            best = std::string(candidate);
    }
    ::closedir(dir);
    return best;
}

// Resolves the folder components and then the file, one level at a time.
std::optional<std::string> resolveUnder(std::string folder,
                                        const std::vector<std::string_view>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        const auto entry = matchEntry(folder, names[i]);
        if (!entry) return std::nullopt;
        folder += "/" + *entry;
        if (i + 1 < names.size() && !isDirectory(folder)) return std::nullopt;
    }
    if (!isRegularFile(folder)) return std::nullopt;
    return folder;
}

}  // namespace

bool nameStaysInside(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    if (name.front() == '\\') return false;                // from the root of the drive
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    for (std::string_view part : parts(name))
        if (part == "..") return false;
    return true;
}

std::optional<std::string> findDiskFile(std::string_view name) {
    if (!nameStaysInside(name)) return std::nullopt;
    const std::vector<std::string_view> names = parts(name);
    if (names.empty()) return std::nullopt;
    // "." stands for the bare name, looked up in the current folder.
    static const std::array<const char*, 4> folders = {"GFX", "DATA", ".", "MAPS"};
    for (const char* folder : folders) {
        std::vector<std::string_view> path;
        std::optional<std::string> base;
        if (std::string_view(folder) == ".") {
            base = ".";
        } else {
            base = matchEntry(".", folder);
            if (!base || !isDirectory("./" + *base)) continue;
            base = "./" + *base;
        }
        if (auto found = resolveUnder(*base, names)) return found;
    }
    return std::nullopt;
}

}  // namespace qm
