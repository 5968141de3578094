// The soundtrack: one MP3 beside the program, opened and started when the
// player reports that it is ready, restarted when the sequence loops and
// stopped at the end. Lives until the process ends.
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "driver/soundtrack.h"
#include "os/mp3_kit.h"

namespace qm {

class MusicPlayer : public Mp3Kit, public Soundtrack {
  public:
    // The soundtrack's path relative to the current folder.
    static constexpr const char* kSoundtrack = "sfx/wb-qmara.mp3";

    MusicPlayer(Output output, Poster poster);

    // Opens the soundtrack and plays it, at the decoder's normal priority.
    void onReady() override;

    void Play() override { Mp3Kit::Play(); }
    void Stop() override { Mp3Kit::Stop(); }
    void SeekPosition(uint32_t offset, uint32_t range) override {
        Mp3Kit::SeekPosition(offset, range);
    }

    const std::string& path() const { return soundtrackPath; }

    // Where the music starts when it opens, in seconds (none: at 0): a
    // player that starts part-way in hears the music from where the picture
    // is when the music opens. The soundtrack is 440 s long, the range
    // SeekPosition is given everywhere.
    std::function<double()> startSeconds;
    void seekSeconds(double seconds) {
        SeekPosition(uint32_t(std::max(0.0, seconds) * 1000.0), 440'000);
    }
    // The demo time of the music leaving the output now, and the output's
    // latency (heardFraction); false while nothing plays.
    bool heardSeconds(double& seconds, double& latencySeconds) {
        double fraction = 0;
        if (!heardFraction(fraction, latencySeconds)) return false;
        seconds = fraction * 440.0;
        return true;
    }

  private:
    std::string soundtrackPath;
};

// The soundtrack's path: relative to the current folder when it is there,
// otherwise beside the executable, otherwise in the installed data folder
// (share/quillmara beside the executable's bin folder, or the folder the
// build was configured to install to), so that the music plays wherever the
// program is started from. Unfound, the relative path.
std::string findSoundtrack(const std::string& relative);
// The same search from an executable at `exe` with the data installed in
// `installedData`.
std::string findSoundtrack(const std::string& relative, const std::string& exe,
                           const std::string& installedData);

}  // namespace qm
