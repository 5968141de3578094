#include "shell/base_app.h"
#include "os/window_system.h"
#include "shell/system_display.h"

#include <cstdio>
#include <stdexcept>

#include "audio/music_player.h"
#include "base/fatal.h"
#include "d3d/draw_skipping_device.h"
#include "d3d/graphics_context.h"
#include "data/image_prefetch.h"
#include "data/stored_image_sizes.h"
#include "driver/catch_up_clock.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "driver/loading_screen.h"
#include "fx/rand15.h"
#include "gl/contexts.h"
#include "gl/gl_look.h"
#include "render/render_device.h"
#include "shell/live_player.h"
#include "shell/play_choice.h"
#include "shell/render_scale.h"
#include "shell/stop_signal.h"

namespace qm {

BaseApp* BaseApp::current = nullptr;

namespace {

constexpr const char* kTitle = "Quillmara - Varko '99";

}  // namespace

BaseApp::BaseApp(const AppOptions& opts, const SceneTable& table, Start start,
                 std::span<const SceneSignatures> drawSignatures)
    : options(opts),
      stepwise(start == Start::LoadingScreenFirst),
      scenes(table),
      signatures(drawSignatures) {
    active = true;
    windowed = true;
    quitRequested = false;
    title = kTitle;
    width = 640;
    height = 480;
    if (options.offline()) {
        auto virtualOne = std::make_unique<VirtualClock>(options.fps);
        virtualClock = virtualOne.get();
        clock = std::move(virtualOne);
        startHeadless();
    } else {
        // Live play: real time, except while a start part-way in or a seek
        // catches up, and while paused.
        auto catchUp = std::make_unique<CatchUpClock>(60);
        if (options.start <= 0) catchUp->resume();
        catchUpClock = catchUp.get();
        clock = std::move(catchUp);
        if (!createWindow()) fatal("Error during app init.");
    }
    updateWindowRects();
    fpsLastTime = 0;
    current = this;
}

BaseApp::~BaseApp() {
    if (current == this) current = nullptr;
    renderScaler.reset();
    livePlayer.reset();
    demo.reset();
    device.reset();
    window.reset();
}

bool BaseApp::createWindow() {
    try {
        window = qm::createWindow(title, width, height);
        setWindowIcon();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillmara: %s\n", e.what());
        return false;
    }
    device = std::make_unique<RenderDevice>(window.get(), systemDisplayPlatform());
    if (!chooseSettings()) {
        quitRequested = true;
        messages.postQuit();
        return true;
    }
    if (windowed) window->show();
    startDevice();
    return true;
}

bool BaseApp::chooseSettings() {
    // The set-up dialog makes the choices, unless the command line did.
    if (options.dialog) return runSetupDialog();
    std::string note;
    applyChoice(choiceFromOptions(device->display, options, note));
    if (!note.empty()) std::fprintf(stderr, "quillmara: %s\n", note.c_str());
    return true;
}

void BaseApp::applyChoice(const PlayChoice& choice) {
    loop = choice.loop;
    width = choice.width;
    height = choice.height;
    windowed = choice.windowed;
    if (windowed) window->setClientSize(width, height);
}

void BaseApp::startDevice() {
    device->display.setWindowed(windowed);
    device->vsync = options.vsync;
    device->interpolateAnimation = options.enhanced;
    device->display.fit = pictureFit();
    setGlLook(options.enhanced ? GlLook::enhanced() : GlLook{});
    device->create(width, height, 16);
    updateWindowRects();
    startDemo();
}

void BaseApp::startHeadless() {
    width = options.width;
    height = options.height;
    loop = options.loop;
    windowed = true;
    setGlLook(options.enhanced ? GlLook::enhanced() : GlLook{});
    device = std::make_unique<RenderDevice>(createHeadlessContext(width, height, pictureFit()));
    device->interpolateAnimation = options.enhanced;
    device->create(0, 0, 0);
    startDemo();
}

void BaseApp::startDemo() {
    // The player's notifications come back through the message queue and
    // are handled on the main thread when the loop takes them.
    auto poster = [this](Mp3Kit* kit, uint32_t code) {
        messages.postCall([kit, code] { kit->dispatchNotification(code); });
    };
    player = std::make_unique<MusicPlayer>(
        options.offline() ? Mp3Kit::Output::Offline : Mp3Kit::Output::Device, poster);
    if (virtualClock) {
        VirtualClock* vc = virtualClock;
        player->setOfflineClock([vc] { return vc->seconds(); });
    }
    player->Stop();
    player->SeekPosition(0, 440);

    demo = std::make_unique<Demo>(scenes, *clock);
    demo->device = device.get();
    demo->player = player.get();
    demo->loop = loop;
    demo->messages = &messages;
    demo->signatures = signatures;
    // A player that seeks back needs every scene's assets and entry (and
    // so do the bench's seeks after its run).
    if (!options.offline() || options.bench) {
        demo->keepShared = true;
        demo->keepEntries = true;
        demo->keepExtra = [] { return std::any(rand15Ahead()); };
        demo->restoreExtra = [](const std::any& kept) {
            if (const auto* random = std::any_cast<Rand15>(&kept)) restoreRand15(*random);
        };
    }
    if (!options.offline()) livePlayer = std::make_unique<LivePlayer>(*this);
    if (const AppOptions::RenderScale scale = options.renderScaleInEffect(); !scale.full())
        renderScaler = std::make_unique<RenderScaler>(*this, scale);
    // A segment's renderer leaves the switches to the process that runs it.
    if (!options.inSegment() && (options.trace || !options.captureDir.empty() || options.bench))
        demo->trace = stderr;

    // The pictures decode on the spare cores while the loading screen
    // shows; the scenes' LoadTexture then only copies and uploads them.
    prefetchStoredImages(device->display.redMask);
    reserveStoredTextures();
    device->clear();
    device->lastResult = device->device->BeginScene();
    drawLoadingScreen(*demo);
    device->lastResult = device->device->EndScene();
    device->display.present();
    loadingStep = 0;
    if (stepwise) return;
    while (loadStep()) {
    }
}

void BaseApp::reserveStoredTextures() {
    // Room for a texture of every stored picture, made while the loading
    // screen shows, so that no scene entry has to enlarge the device's
    // texture store.
    D3DDEVICEDESC hardware{}, software{};
    hardware.dwSize = 252;
    software.dwSize = 252;
    device->device->GetCaps(hardware, software);
    for (const ImageSizeCount& size :
         storedImageSizes(hardware.dwMaxTextureWidth, hardware.dwMaxTextureHeight))
        device->device->ReserveTextures(size.width, size.height, size.count);
}

bool BaseApp::loadStep() {
    if (loadingStep < preloadSteps()) {
        preloadStep(*demo, loadingStep++);
        return true;
    }
    loadingStep = -1;
    enterFirstScene();
    player->Play();
    seekToStart();
    return false;
}

int BaseApp::runMessageLoop() {
    for (;;) {
        // Ctrl+C or SIGTERM ends an offline run as the end of the demo would.
        if (const int signal = stopSignal()) return 128 + signal;
        if (!runPass()) return 0;
    }
}

bool BaseApp::runPass() {
    if (loading() && demo && loadStep()) return true;
    // At most one message a pass, window events and application messages
    // alike; then one frame, whether or not there was one.
    WindowEvent event;
    AppMessage message;
    if (window && window->pollEvent(event)) {
        handleEvent(event);
    } else if (messages.take(message)) {
        if (message.type == AppMessage::Type::Quit) return false;
        if (message.call) message.call();
    }
    renderFrame();
    return true;
}

void BaseApp::handleEvent(const WindowEvent& event) {
    switch (event.type) {
        case WindowEventType::Close:
            closeWindow();
            break;
        case WindowEventType::Moved:
        case WindowEventType::Resized:
            if (current) updateWindowRects();
            break;
        case WindowEventType::Key:
            if (livePlayer && livePlayer->handleKey(event.key)) break;
            // Escape ends the demo, as closing the window does.
            if (event.key == Key::Escape) closeWindow();
            if (event.key == Key::Enter && event.alt) toggleFullScreen();
            if (event.key == Key::F12) saveFramePending = true;
            break;
    }
}

void BaseApp::closeWindow() {
    quitRequested = true;
    active = false;
    messages.postQuit();
}

void BaseApp::renderFrame() {
    // Nothing to draw when start-up stopped before the demo (the set-up
    // dialog was quitted); the quit message is already waiting.
    if (!demo) return;
    if (beforeFrame) beforeFrame();
    if (renderScaler) renderScaler->frameStarted();
    if (livePlayer) livePlayer->beforeFrame();
    device->lastResult = device->device->BeginScene();
    // After BeginScene, whose first call may take a while.
    resumeFromStart();
    demo->frame();
    if (livePlayer) livePlayer->drawOverlay();
    device->lastResult = device->device->EndScene();
    countFrame();
    device->display.present();
    if (dialogClosed && demo->trace) {
        const std::chrono::duration<double, std::milli> wait =
            std::chrono::steady_clock::now() - *dialogClosed;
        std::fprintf(demo->trace, "first frame %.0f ms after the set-up dialog closed\n",
                     wait.count());
        dialogClosed.reset();
    }
    // A segment's renderer hands on no frame past its segment, even when a
    // message held up the quit by a pass.
    const bool inRange =
        !options.inSegment() || !virtualClock || virtualClock->frame() < options.segmentEnd;
    if (afterPresent && inRange) afterPresent();
    if (saveFramePending) saveFrame();
    // A new size counts from the next frame's clear on.
    if (livePlayer) livePlayer->frameEnded();
    if (renderScaler) renderScaler->frameEnded();
    device->clear();
    if (virtualClock) {
        // With --to, the run stops after the last frame at or before it; a
        // segment's renderer after the segment's last frame.
        const int64_t next = virtualClock->frame() + 1;
        if (options.to >= 0 && double(next) / options.fps > options.to) messages.postQuit();
        if (options.inSegment() && next >= options.segmentEnd) messages.postQuit();
        virtualClock->advance();
    }
}

void BaseApp::countFrame() {
    const float now = float(systemMilliseconds()) * 0.001f;
    fpsFrames += 1;
    if (now - fpsLastTime > 1.0f) {
        fps = float(fpsFrames) / (now - fpsLastTime);
        fpsFrames = 0;
        fpsLastTime = now;
    }
    // The overlay carries no text in this production, so fps is not shown;
    // only F12's note, for a second.
    device->drawText(10, 10, 0xFFFFFF, "%s", now < noteUntil ? note.c_str() : "");
}

void BaseApp::updateWindowRects() {
    clientRect = {0, 0, width, height};
    if (!device) return;
    Rect outer = window ? window->outerRect() : Rect{0, 0, width, height};
    device->display.setWindowRects(clientRect, outer);
}

}  // namespace qm
