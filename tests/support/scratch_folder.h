// A scratch folder for a test program that writes files and reads them back
// by name from the current folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qm::test {

// <temp>/<prefix><process id>: made, and made the current folder, on the
// first call; removed with all it holds when the program ends. A program has
// one: the first call's prefix names it.
inline const std::filesystem::path& scratchFolder(const std::string& prefix) {
    static const std::filesystem::path dir = [&] {
        auto d = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::filesystem::current_path(d);
        return d;
    }();
    static const struct Sweep {
        std::filesystem::path dir;
        ~Sweep() {
            std::error_code ignored;
            std::filesystem::current_path(dir.parent_path(), ignored);
            std::filesystem::remove_all(dir, ignored);
        }
    } sweep{dir};
    return dir;
}

}  // namespace qm::test
