// The player's keys in live play and what goes with them: Space pauses and
// resumes picture and music together; Left / Right seek 5 s back / ahead;
// Page Up / Page Down go to the start of the previous / next scene; Home
// starts again from 0. After any of them the bar (shell/player_bar.h) shows
// for 2 s, and it stays while paused. Every frame the music's position is
// compared with the picture's demo time and the two are kept together
// (shell/music_sync.h). With --trace, every scene played to its end gets
// a line on stderr with its frames' times, as the bench's table gives them.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "d3d/window.h"
#include "shell/music_sync.h"

namespace qm {

class BaseApp;

class LivePlayer {
  public:
    static constexpr double kSeekStep = 5.0;
    static constexpr double kBarSeconds = 2.0;

    explicit LivePlayer(BaseApp& app) : app(app) {}

    // Acts on a player key; false for any other key.
    bool handleKey(Key key);
    // Before each frame: the music and the picture compared and corrected.
    void beforeFrame();
    // After the demo's frame: the bar, when it shows.
    void drawOverlay();
    // After the frame was presented.
    void frameEnded();

    bool paused() const;
    bool barShown() const;
    // The last comparison of music and picture (error: music - picture).
    const MusicSync::Correction& lastSync() const { return sync; }

  private:
    using Steady = std::chrono::steady_clock;
    void togglePause();
    void seekTo(double seconds, int32_t untilKey = 0);
    void stepScene(int direction);
    double demoTime() const;
    static double wallSeconds();

    BaseApp& app;
    MusicSync music;
    MusicSync::Correction sync;
    double outputLatency = 0;  // as the music last told it
    Steady::time_point barUntil{};
    // --trace: the frames of the scene playing, and when this one began.
    Steady::time_point frameStart{};
    int32_t frameKey = 0;
    std::vector<double> sceneMs;
};

}  // namespace qm
