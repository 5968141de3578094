/*
 * Gathers hints from the kernel's sound card list, the environment and the runtime directory, then
 * judges from those hints alone whether sound can play; the judgement itself asks the system
 * nothing.
 */
#include "os/audio_presence.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace qm {

AudioHints systemAudioHints() {
    AudioHints h;
    if (std::ifstream cards{"/proc/asound/cards"}) {
        std::ostringstream text;
        text << cards.rdbuf();
        h.cards = text.str();
        h.cardsReadable = true;
    }
    if (const char* driver = std::getenv("SDL_AUDIODRIVER")) h.sdlDriver = driver;
    const char* server = std::getenv("PULSE_SERVER");
    // A variable set to nothing counts as unset.
    h.soundServer = server && *server;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        const std::filesystem::path dir(runtime);
        // With an error code, exists reports a failure as false instead of throwing.
        std::error_code ec;
        h.soundServer = h.soundServer || std::filesystem::exists(dir / "pulse" / "native", ec) ||
                        std::filesystem::exists(dir / "pipewire-0", ec);
    }
    return h;
}

bool audioOutputLikely(const AudioHints& h) {
    if (!h.sdlDriver.empty() || h.soundServer) return true;
    // Without a readable list there is no sign of a card.
    if (!h.cardsReadable) return false;
    // The list reads "--- no soundcards ---" when it is empty.
    return h.cards.find("no soundcards") == std::string::npos &&
           h.cards.find_first_not_of(" \t\n") != std::string::npos;
}

}  // namespace qm
