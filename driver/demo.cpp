/*
 * Runs scenes from a table: a switch leaves the current scene, looks up the row for the new key
 * and calls its enter routine, after which frame calls the row's frame routine. The routines are
 * held as members, so leaving uses those of the row entered last. Time is read from the given
 * clock and counts from startClock. With keepEntries set, the conditions of a scene's first entry
 * are recorded, which lets reenterScene go back to them.
 */
#include "driver/demo.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "data/texture.h"
#include "driver/clock.h"
#include "render/render_device.h"
#include "scene/scene.h"

namespace qm {

// The counter is shared by the whole process, and being atomic it gives concurrent callers
// different numbers.
size_t detail::newStateSlotIndex() {
    static std::atomic<size_t> next{0};
    return next++;
}

Demo::Demo(const SceneTable& rows, const Clock& source) : table(rows), clock(source) {}

Demo::~Demo() {
    if (loop || keepShared) releaseSharedScenes();
    // Runs before the states are destroyed, since the routine is handed this object and can still
    // reach them.
    if (leaveRoutine) leaveRoutine(*this);
    // Destroys the states in reverse order of their first request.
    for (auto it = stateOrder.rbegin(); it != stateOrder.rend(); ++it)
        states[*it].reset();
}

void Demo::releaseSharedScenes() {
    releaseSharedScene(towerScene);
    releaseSharedScene(cityScene);
    releaseSharedScene(sphereScene);
    releaseSharedScene(cemeteryScene);
    releaseSharedScene(caveScene);
    releaseSharedScene(particleScene);
}

void Demo::releaseSharedScene(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    scene->ReleaseMaterialTextures();
    scene.reset();
}

// Only a first request enters an index in stateOrder: asking for index 4 while states is empty
// makes five slots but records just 4.
std::unique_ptr<detail::StateSlot>& Demo::stateSlot(size_t index) {
    if (index >= states.size()) states.resize(index + 1);
    if (std::find(stateOrder.begin(), stateOrder.end(), index) == stateOrder.end())
        stateOrder.push_back(index);
    return states[index];
}

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

void Demo::switchScene(int32_t key) {
    const int32_t left = currentKey;
    const auto start = std::chrono::steady_clock::now();
    leaveCurrent(key);
    const double leaveMs = millisecondsSince(start);
    // Taken between leave and enter, and only on the first visit, so it holds what the enter
    // routine first started from.
    if (keepEntries && !entries.contains(key))
        entries[key] = {demoTime, readDeviceState(*device->device), savedWorld,
                        keepExtra ? keepExtra() : std::any()};
    const auto entering = std::chrono::steady_clock::now();
    enterRow(key);
    lastEnterMs = millisecondsSince(entering);
    if (switched) switched(left, key, leaveMs, lastEnterMs);
}

const Demo::EntryState* Demo::entryOf(int32_t key) const {
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

void Demo::reenterScene(int32_t key) {
    // A key without a recorded entry makes at() throw, before anything has been left or changed.
    const EntryState entry = entries.at(key);
    leaveCurrent(key);
    writeDeviceState(*device->device, entry.device);
    savedWorld = entry.savedWorld;
    if (restoreExtra) restoreExtra(entry.extra);
    // Shifts the origin so that elapsed() - baseTime equals the recorded time: at 50 seconds, an
    // entry recorded at 12 gives a base of 38.
    baseTime = elapsed() - entry.time;
    demoTime = entry.time;
    enterRow(key);
}

void Demo::leaveCurrent(int32_t nextKey) {
    if (trace) {
        if (beforeTrace) beforeTrace();
        std::fprintf(trace, "switch %d at %.4f\n", nextKey, demoTime);
    }
    if (leaveRoutine) {
        // Pairs with saveTransforms in enterRow, and comes before the leave routine runs. A scene
        // without a leave routine skips both steps.
        device->restoreTransforms();
        leaveRoutine(*this);
    }
}

void Demo::enterRow(int32_t key) {
    bool found = false;
    // The scan does not stop at a match, so with duplicate keys the last row wins.
    for (const SceneEntry& row : table) {
        if (row.key == key) {
            frameRoutine = row.frame;
            enterRoutine = row.enter;
            leaveRoutine = row.leave;
            found = true;
        }
    }
    // An unknown key keeps the previous enter and leave routines (the enter
    // below runs again) and draws nothing from now on.
    if (!found) frameRoutine = table[0].frame;
    currentKey = key;
    device->saveTransforms();
    if (enterRoutine) enterRoutine(*this);
}

void Demo::prepareDraws(int part, int parts) {
    if (parts <= 0 || part < 0 || part >= parts) return;
    const auto start = std::chrono::steady_clock::now();
    // Integer bounds split the work without gaps: 10 preparations in 3 parts give the bounds 0, 3,
    // 6 and 10, the last part taking the remainder.
    const size_t total = preparationsOf(signatures);
    prepare(*device->device, signatures, total * size_t(part) / size_t(parts),
            total * size_t(part + 1) / size_t(parts));
    preparedMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void Demo::frame() {
    if (frameRoutine) frameRoutine(*this);
}

// When the frequency is refused, ticksPerSecond is left as it was; while that is 0, elapsed
// returns 0.
bool Demo::startClock() {
    int64_t frequency = 0;
    if (!clock.frequency(frequency) || frequency == 0) return false;
    ticksPerSecond = frequency;
    secondsPerTick = 1.0 / double(frequency);
    return clock.counter(clockStart);
}

double Demo::elapsed() const {
    if (ticksPerSecond == 0) return 0.0;
    int64_t now = 0;
    clock.counter(now);
    // Divided rather than multiplied by secondsPerTick: on the virtual clock
    // frame k is then exactly k / fps, so a hand-over at a whole second lands
    // on the frame that reaches it.
    return double(now - clockStart) / double(ticksPerSecond);
}

}  // namespace qm
