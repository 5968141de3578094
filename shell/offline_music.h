// The music of a headless run (capture or video): whether the soundtrack
// gives any, so that each case is said once and in the same words.
#pragma once

#include <string>

namespace qm {

class MusicPlayer;

// Why the run has no music to write ("no soundtrack at sfx/wb-qmara.mp3",
// "the soundtrack ... cannot be decoded"), or "" when it has some.
std::string whyNoMusic(const MusicPlayer* player);

}  // namespace qm
