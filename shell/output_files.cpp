/*
 * Keeps two runs off one output and holds unfinished files under names of their own until they are
 * renamed into place. OutputClaim keeps a bound socket for as long as it lives; TemporaryFiles
 * lists what it made and deletes what is left on destruction. The claim must come before a
 * sweeping TemporaryFiles, as the sweep deletes files by prefix, even those a running process
 * still uses. The mutex guards the list alone, not the file operations.
 */
#include "shell/output_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/fatal.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

// 64-bit FNV-1a, written out so that separate processes get the same name from the same text; the
// multiplication wraps.
uint64_t nameHash(const std::string& text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::string hex(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

OutputClaim::OutputClaim(const std::string& output) {
    // The output's folder by its device and inode, and the name in it: two
    // spellings of one output make one claim.
    const fs::path p(output);
    // A folder stands for itself with an empty name; "a.mp4" gives folder "." and name "a.mp4".
    const fs::path folder =
        fs::is_directory(p) ? p : (p.has_parent_path() ? p.parent_path() : fs::path("."));
    const std::string name = fs::is_directory(p) ? "" : p.filename().string();
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        fatal("Can't write [%s]: %s", output.c_str(), std::strerror(errno));
    // A name of the abstract socket space: the kernel frees it when the
    // process ends, even by kill -9, and no file is left.
    const std::string key = "quillmara-output-" + hex(uint64_t(info.st_dev)) + "-" +
                            hex(uint64_t(info.st_ino)) + "-" + hex(nameHash(name));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The first byte stays zero, which marks the abstract space. The key is 17 + 3 * 16 + 2 = 67
    // bytes, within the 108 of sun_path.
    std::memcpy(address.sun_path + 1, key.data(), key.size());
    socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return;  // no claim to be had: the run goes on unguarded
    // The exact length matters: zeros after the key would count as part of the name.
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + key.size());
    if (::bind(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0) return;
    const int error = errno;
    ::close(socket);
    // A bind that failed for another reason leaves the run without a claim, and -1 keeps the
    // destructor from closing the descriptor again.
    socket = -1;
    if (error == EADDRINUSE) fatal("Can't write [%s]: another run is writing it", output.c_str());
}

OutputClaim::~OutputClaim() {
    if (socket >= 0) ::close(socket);
}

TemporaryFiles::TemporaryFiles(std::string f, const std::string& key, bool sweep)
    : folder(f.empty() ? std::string(".") : std::move(f)),
      start(".qm-" + hex(nameHash(key)).substr(0, 12) + "-") {
    // A process that shares folder and key with a running one, as a segment's renderer may, has to
    // pass false.
    if (!sweep) return;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir))
        if (std::strncmp(entry->d_name, start.c_str(), start.size()) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::closedir(dir);
}

TemporaryFiles::~TemporaryFiles() {
    for (const std::string& file : files)
        ::unlink(file.c_str());
}

std::string TemporaryFiles::make(const std::string& tag, const std::string& about) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    int error = EEXIST;
    // Only a name already taken is worth another try; other errors end the loop and are reported.
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        unsigned char random[6] = {};
        if (::getentropy(random, sizeof random) != 0) {
            error = errno;
            break;
        }
        std::string name = start;
        for (unsigned char r : random)
            name += kLetters[r % (sizeof kLetters - 1)];
        const std::string path = (fs::path(folder) / (name + tag)).string();
        // Exclusive creation follows no link: a planted one is never written
        // through.
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            std::lock_guard lock(mutex);
            files.push_back(path);
            return path;
        }
        error = errno;
    }
    fatal("Can't write [%s]: no temporary file can be made in %s: %s", about.c_str(),
          folder.c_str(), std::strerror(error));
}

void TemporaryFiles::makeNamed(const std::string& path, const std::string& about) {
    // The caller chose the name, so a file already there is an error and nothing is retried.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        fatal("Can't write [%s]: no temporary file can be made in %s: %s", about.c_str(),
              folder.c_str(), std::strerror(errno));
    ::close(fd);
    std::lock_guard lock(mutex);
    files.push_back(path);
}

bool TemporaryFiles::moveInto(const std::string& file, const std::string& target) {
    const bool moved = std::rename(file.c_str(), target.c_str()) == 0;
    // A failed move deletes the file as well: its content is gone, and the caller learns it from
    // the false returned.
    if (!moved) ::unlink(file.c_str());
    std::lock_guard lock(mutex);
    files.erase(std::remove(files.begin(), files.end(), file), files.end());
    return moved;
}

void TemporaryFiles::remove(const std::string& file) {
    ::unlink(file.c_str());
    std::lock_guard lock(mutex);
    files.erase(std::remove(files.begin(), files.end(), file), files.end());
}

}  // namespace qm
