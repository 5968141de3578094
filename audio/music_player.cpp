#include "audio/music_player.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace qm {

std::string findSoundtrack(const std::string& relative) {
    std::error_code ec;
    if (std::filesystem::exists(relative, ec)) return relative;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = exe.parent_path() / relative;
        if (std::filesystem::exists(beside, ec)) return beside.string();
    }
    return relative;
}

MusicPlayer::MusicPlayer(Output output, Poster poster)
    : Mp3Kit(output, std::move(poster)), soundtrackPath(findSoundtrack(kSoundtrack)) {}

void MusicPlayer::onReady() {
    SetDecoderPriority(2);
    OpenInput(soundtrackPath);
    SetPlayerMode(MODE_RELEASE_OUTPUT_WHEN_STOPPED);
    if (startSeconds > 0) seekSeconds(startSeconds);
    Play();
}

}  // namespace qm
