/*
 * Locates the soundtrack once, when the player is constructed, and starts it when onReady() is
 * called. The search falls back from the current folder to places derived from the executable,
 * then to an installed data folder.
 */
#include "audio/music_player.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace qm {

std::string findSoundtrack(const std::string& relative, const std::string& exe,
                           const std::string& installedData) {
    namespace fs = std::filesystem;
    // The error_code overloads make a path that cannot be examined count as absent instead of
    // throwing.
    std::error_code ec;
    if (fs::exists(relative, ec)) return relative;
    std::vector<fs::path> places;
    if (!exe.empty()) {
        const fs::path folder = fs::path(exe).parent_path();
        places.push_back(folder / relative);
        // An executable /opt/q/bin/app is searched first as /opt/q/bin, then as
        // /opt/q/share/quillmara.
        places.push_back(folder.parent_path() / "share" / "quillmara" / relative);
    }
    if (!installedData.empty()) places.push_back(fs::path(installedData) / relative);
    for (const fs::path& p : places)
        if (fs::exists(p, ec)) return p.string();
    return relative;
}

std::string findSoundtrack(const std::string& relative) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
#ifdef QM_INSTALLED_DATA_DIR
    const std::string installed = QM_INSTALLED_DATA_DIR;
#else
    const std::string installed;
#endif
    // If the link cannot be read, the empty name skips the places beside the executable.
    return findSoundtrack(relative, ec ? std::string() : exe.string(), installed);
}

MusicPlayer::MusicPlayer(Output output, Poster poster)
    : Mp3Kit(output, std::move(poster)), soundtrackPath(findSoundtrack(kSoundtrack)) {}

void MusicPlayer::onReady() {
    SetDecoderPriority(2);
    OpenInput(soundtrackPath);
    SetPlayerMode(MODE_RELEASE_OUTPUT_WHEN_STOPPED);
    // The start is asked for only now, after opening, and the seek comes before Play so that
    // playback begins there.
    if (startSeconds) seekSeconds(startSeconds());
    Play();
}

}  // namespace qm
