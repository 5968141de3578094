/*
 * Tries player, file and decoding in that order and tells the first that fails; a file that can't
 * be looked up counts as missing.
 */
#include "shell/offline_music.h"

#include <filesystem>
#include <system_error>

#include "audio/music_player.h"

namespace qm {

std::string whyNoMusic(const MusicPlayer* player) {
    if (!player) return "no music player";
    std::error_code ec;
    if (!std::filesystem::exists(player->path(), ec)) return "no soundtrack at " + player->path();
    if (!player->offlineHasMusic())
        return "the soundtrack " + player->path() + " cannot be decoded";
    return "";
}

}  // namespace qm
