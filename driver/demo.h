// The demo driver: the scene table it runs, the current scene's three
// routines, scene switching with the transforms saved and restored on the
// render context's matrix stack, and the demo clock. The Demo is also the
// one object that holds all shared and per-scene state.
//
// Writing a scene
// ---------------
// A scene is three routines, `void fooEnter(Demo&)`, `void fooFrame(Demo&)`
// and `void fooLeave(Demo&)`, declared in scenes/foo.h and defined in
// scenes/foo.cpp. To put it on the timeline, point its row in
// scenes/scene_table.cpp at the three routines (rows are key, frame, enter,
// leave).
//
// The scene's own state is a struct declared beside it (scenes/foo.h):
//
//     struct FooState {
//         double enterTime = 0;
//         std::unique_ptr<Texture> mask;
//     };
//
// The Demo owns one of each such struct, in a type-erased slot made on first
// use; driver/ never includes the scene. Reach it from any routine:
//
//     void fooEnter(Demo& demo) {
//         FooState& s = demo.freshState<FooState>();  // a new, value-initialised struct
//         s.enterTime = demo.updateDemoTime();
//     }
//     void fooFrame(Demo& demo) {
//         FooState& s = demo.state<FooState>();       // the same struct
//         const double t = demo.updateDemoTime();
//         if (t > 107) return demo.switchScene(3);
//     }
//
// The slots live until the Demo is destroyed, after the current scene's
// leave routine has run, in the reverse order of their making; a scene's
// leave routine releases what its enter made (the struct itself stays, so
// it can be entered again when the sequence loops). What several scenes
// share (the loading screen's scenes and pictures, the quads, the glyph
// table) are plain fields below.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "d3d/d3d.h"
#include "d3d/device_state.h"
#include "driver/scene_entry.h"
#include "driver/scene_signatures.h"

namespace qm {

class AppMessageQueue;
class Clock;
class RenderDevice;
class Scene;
class Soundtrack;
class Texture;

namespace detail {
struct StateSlot {
    virtual ~StateSlot() = default;
};
template <class T>
struct StateHolder final : StateSlot {
    T value{};
};
size_t newStateSlotIndex();
template <class T>
size_t stateSlotIndex() {
    static const size_t index = newStateSlotIndex();
    return index;
}
}  // namespace detail

class Demo {
  public:
    // The table is copied; the clock must outlive the Demo.
    Demo(const SceneTable& table, const Clock& clock);
    virtual ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Leaves the current scene and enters the one with the key; returns
    // once the new enter routine has returned.
    void switchScene(int32_t key);
    // Has the device prepare share `part` (0 to parts - 1) of `parts`
    // nearly equal shares of `signatures`, in the table's order: the
    // loading screen hands over one share between two of its steps.
    void prepareDraws(int part, int parts);
    // Wall-clock milliseconds spent in prepareDraws so far, for the bench.
    double preparingMs() const { return preparedMs; }
    // The current scene's frame routine.
    void frame();
    // (Re)starts the demo clock; false, changing nothing, without a counter.
    bool startClock();
    // Seconds since the last clock start.
    double elapsed() const;
    // demoTime = elapsed() - baseTime, stored and returned; the first line of
    // every frame routine.
    double updateDemoTime() { return demoTime = elapsed() - baseTime; }

    // The scene state struct of type T (made value-initialised on first use).
    template <class T>
    T& state() {
        std::unique_ptr<detail::StateSlot>& slot = stateSlot(detail::stateSlotIndex<T>());
        if (!slot) slot = std::make_unique<detail::StateHolder<T>>();
        return static_cast<detail::StateHolder<T>*>(slot.get())->value;
    }
    // Replaces the struct of type T by a new value-initialised one.
    template <class T>
    T& freshState() {
        std::unique_ptr<detail::StateSlot>& slot = stateSlot(detail::stateSlotIndex<T>());
        slot.reset();
        slot = std::make_unique<detail::StateHolder<T>>();
        return static_cast<detail::StateHolder<T>*>(slot.get())->value;
    }

    // ---- set by start-up
    RenderDevice* device = nullptr;
    Soundtrack* player = nullptr;
    bool loop = false;
    // What each scene draws with, in the order the scenes play
    // (driver/scene_signatures.h). The loading screen has the device
    // prepare all of it (prepareDraws), so that no frame of any scene waits
    // for the device to build a program. Empty: nothing is prepared.
    std::span<const SceneSignatures> signatures;

    // ---- the loading screen's textures (driver/loading_screen.h), never released
    std::unique_ptr<Texture> loadingScreenTexture;  // "isloadingscreen256.jpg"
    std::unique_ptr<Texture> barTexture;            // "lens2.jpg": a filled progress slot
    std::unique_ptr<Texture> slotTexture;           // "lens6.jpg": the glow over every slot

    // ---- the current scene; leaveRoutine non-null means a scene is current
    SceneRoutine frameRoutine = nullptr;
    SceneRoutine enterRoutine = nullptr;
    SceneRoutine leaveRoutine = nullptr;

    D3DMATRIX savedWorld = D3DMATRIX::identity();
    double demoTime = 0;
    double baseTime = 0;
    int64_t clockStart = 0;
    double secondsPerTick = 0;  // a record of the clock: elapsed() divides by ticksPerSecond

    // ---- the shared scenes and pictures, loaded once by preload
    // (driver/loading_screen.h). With loop off the last scene to use one
    // releases it on leave (releaseSharedScene); with loop on they survive
    // every pass and the destruction releases the six scenes.
    std::unique_ptr<Scene> cityScene;                   // "ville.mdl": key 2
    std::array<std::unique_ptr<Texture>, 18> pictures;  // "pic1.jpg".."pic18.jpg": key 5
    std::unique_ptr<Scene> sphereScene;                 // "MetaBall.mdl": key 5
    std::unique_ptr<Scene> cemeteryScene;               // "Cimetierre.mdl": key 6
    std::unique_ptr<Scene> particleScene;               // "Particle.mdl": key 7
    std::unique_ptr<Scene> caveScene;                   // "Grotte.mdl": key 8
    std::unique_ptr<Scene> towerScene;                  // "tour.mdl": key 12

    // Its material textures released, then the scene destroyed; nothing when
    // it is already gone.
    static void releaseSharedScene(std::unique_ptr<Scene>& scene);

    // ---- drawing buffers that every scene may fill in its enter routine
    std::array<D3DLVERTEX, 4> scratchQuad{};
    std::array<D3DVERTEX, 4> litQuad{};
    std::array<D3DCOLORTEX2VERTEX, 4> overlayQuad{};
    std::array<std::unique_ptr<Texture>, 255> glyphTable;

    // ---- seeking back (live play)
    // Set by start-up for a player that can seek: the scenes keep the shared
    // scenes and pictures for another pass, as with loop on, whether or not
    // the sequence loops; the destruction releases them.
    bool keepShared = false;
    // Also set for a player that can seek: every switch to a scene not
    // entered before keeps the state it is entered with, so that the scene
    // can be entered again the same way (reenterScene).
    bool keepEntries = false;
    // A scene's entry as first reached: the demo time, the device's states
    // and transforms, and savedWorld, as they were just before its enter
    // routine ran.
    struct EntryState {
        double time = 0;
        DeviceState device;
        D3DMATRIX savedWorld = D3DMATRIX::identity();
        std::any extra;  // keepExtra's
    };
    // What else an entry depends on that the driver does not know (the
    // effects' random generator): kept with each entry and set back.
    std::function<std::any()> keepExtra;
    std::function<void(const std::any&)> restoreExtra;
    // The kept entry of the scene `key`; null when it was never entered
    // since keepEntries was set.
    const EntryState* entryOf(int32_t key) const;
    // Leaves the current scene and enters `key` (which must have a kept
    // entry) as its first switch did: the device's states and transforms and
    // savedWorld set back, the demo clock moved to the entry's time, then the
    // enter routine. The transforms saved for the scene's leave are those of
    // that entry.
    void reenterScene(int32_t key);

    // ---- links to the application
    AppMessageQueue* messages = nullptr;  // the quit row posts its quit here
    std::FILE* trace = nullptr;           // "switch KEY at SECONDS" lines when set
    std::function<void()> beforeTrace;    // e.g. clears a progress line first
    int32_t currentKey = 0;               // the key last switched to, 0 before the first
    // Told after every switch: the key left (0 for none), the key entered and
    // the milliseconds its leave and enter routines took on this thread.
    std::function<void(int32_t left, int32_t entered, double leaveMs, double enterMs)> switched;
    // The milliseconds the last switch's enter routine took (-1 before the first).
    double lastEnterMs = -1;

  private:
    std::unique_ptr<detail::StateSlot>& stateSlot(size_t index);
    // The two halves of a switch.
    void leaveCurrent(int32_t nextKey);
    void enterRow(int32_t key);
    std::map<int32_t, EntryState> entries;
    void releaseSharedScenes();

    SceneTable table;
    const Clock& clock;
    int64_t ticksPerSecond = 0;
    std::vector<std::unique_ptr<detail::StateSlot>> states;
    std::vector<size_t> stateOrder;  // slot indices in the order they were made
    double preparedMs = 0;
};

}  // namespace qm
