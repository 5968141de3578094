// The application object: the whole start-up runs inside its construction
// (window, display and device, music, demo, loading screen, first scene);
// runMessageLoop then draws one frame per pass and never blocks; destruction
// tears it all down again.
//
// Played, it opens a window through the platform. Offline (capture, video,
// bench) it has no window and no audio device: it draws into a headless
// context on a virtual clock that moves by one frame per pass, and hooks
// take each finished frame.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "d3d/picture_fit.h"
#include "d3d/window.h"
#include "driver/app_messages.h"
#include "driver/scene_entry.h"
#include "driver/scene_signatures.h"
#include "shell/command_line.h"

namespace qm {

class CatchUpClock;
class Clock;
class Demo;
class DrawSkippingDevice;
class LivePlayer;
class MusicPlayer;
struct PlayChoice;
class RenderDevice;
class RenderScaler;
class VirtualClock;

class BaseApp {
  public:
    // How start-up ends. Whole: the loading screen is drawn, the data is
    // loaded and the first scene entered before the constructor returns.
    // LoadingScreenFirst: the constructor returns once the loading screen is
    // presented and the first passes of the loop load the rest, a step each
    // (the progress bar moves between steps), so that a platform which shows
    // a frame only when control returns to it (a web page) shows the loading
    // screen filling while the data loads.
    enum class Start { Whole, LoadingScreenFirst };

    // The whole start-up. Throws "Error during app init." when the window
    // cannot be made, and any other fatal error on the way. `signatures`
    // (the scenes' draw signatures in the order they play) go to the Demo,
    // which has the device prepare each scene's draws during the scene
    // before; without them nothing is prepared.
    BaseApp(const AppOptions& options, const SceneTable& scenes, Start start = Start::Whole,
            std::span<const SceneSignatures> signatures = {});
    virtual ~BaseApp();
    BaseApp(const BaseApp&) = delete;
    BaseApp& operator=(const BaseApp&) = delete;

    // Runs until the quit message is taken (returns 0) or a stop signal is
    // noted (returns 128 + the signal).
    int runMessageLoop();
    // One pass of that loop: at most one message, then one frame. False once
    // the quit message was taken (nothing drawn then). While start-up is
    // still loading (Start::LoadingScreenFirst), a pass is one loading step
    // instead, and the last step's pass goes on to the first frame.
    bool runPass();
    bool loading() const { return loadingStep >= 0; }
    void renderFrame();
    void countFrame();
    void updateWindowRects();

    // The one application, set at the end of construction.
    static BaseApp* current;

    // Called around every frame of the loop (offline work: timing, writing).
    std::function<void()> beforeFrame;
    std::function<void()> afterPresent;

    // The application's message queue; posting Quit ends the loop.
    AppMessageQueue messages;
    // The music lives until the application is gone, after everything that
    // could send it a command (and before the queue its thread posts to).
    std::unique_ptr<MusicPlayer> player;

    std::unique_ptr<Window> window;
    bool active = true;
    bool quitRequested = false;
    bool windowed = true;
    bool loop = false;
    std::string className = "BaseApp";
    std::string title;
    int width = 640, height = 480;
    Rect clientRect;
    float fpsLastTime = 0;
    // When the set-up dialog closed, for the trace's line on how long the
    // first frame took to follow it (empty: no dialog, or already told).
    std::optional<std::chrono::steady_clock::time_point> dialogClosed;
    int fpsFrames = 0;
    float fps = 0;
    std::unique_ptr<Clock> clock;
    VirtualClock* virtualClock = nullptr;  // the clock when offline
    CatchUpClock* catchUpClock = nullptr;  // the clock when playing live
    // The device the seek ran the frames through. Effects made during the
    // seek keep it, so it lives on, passing everything through, until the
    // demo and the device are gone.
    std::unique_ptr<DrawSkippingDevice> drawSkipper;
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<Demo> demo;
    // Live play's keys, the bar and the music kept with the picture; none
    // offline.
    std::unique_ptr<LivePlayer> livePlayer;
    // The render scale (shell/render_scale.h); none when frames are drawn
    // at full size.
    std::unique_ptr<RenderScaler> renderScaler;

    AppOptions options;

  private:
    // The rest of start-up after the loading screen, one step a call: the
    // data a few assets at a time, then the first scene and the music. True
    // while steps are left. With Start::Whole the constructor runs them all.
    bool loadStep();
    bool stepwise = false;
    int loadingStep = -1;  // the next step; -1 when none is left

    bool createWindow();
    // Applies the set-up choices to the display; false when the user quit.
    bool chooseSettings();
    void applyChoice(const PlayChoice& choice);
    void startHeadless();
    void startDevice();
    void startDemo();
    PictureFit pictureFit() const {
        return options.stretch ? PictureFit::Stretch : PictureFit::Keep4x3;
    }
    // Tells the device how many textures of each size the stored pictures make.
    void reserveStoredTextures();
    // shell/demo_seek.cpp: the first scene (the intro, or --scene), then the
    // frames before --from or --start run without being drawn.
    void enterFirstScene();
    void seekToStart();
    // Played from --start: the clock, held at the start time since the
    // seek, runs in real time from the first drawn frame on.
    void resumeFromStart();
    void handleEvent(const WindowEvent& event);
    void closeWindow();

    // shell/base_app_comforts.cpp: the set-up dialog's steps of createWindow,
    // the window icon, and the player's keys (Alt+Enter, F12).
    bool runSetupDialog();
    void setWindowIcon();
    void toggleFullScreen();
    void saveFrame();
    bool saveFramePending = false;
    // A line drawn over the picture until noteUntil (seconds of
    // systemMilliseconds): where F12 saved the frame.
    std::string note;
    float noteUntil = 0;

    SceneTable scenes;
    std::span<const SceneSignatures> signatures;
};

}  // namespace qm
