#include "scenes/temporary_scene.h"

#include <cmath>

#include "app/loading_screen.h"
#include "audio/music_player.h"
#include "render/render_device.h"

namespace qm {

uint32_t temporarySceneColour(int32_t key) {
    switch (key) {
        case 2:
            return 0x00203060;  // city: night blue
        case 3:
            return 0x00402810;  // creature: brown
        case 4:
            return 0x00404040;  // unreached: grey
        case 5:
            return 0x00600060;  // spheres: purple
        case 6:
            return 0x00103020;  // vault: dark green
        case 7:
            return 0x00004060;  // water: sea blue
        case 8:
            return 0x00202020;  // title: cave grey
        case 9:
            return 0x00006000;  // matrix: green
        case 10:
            return 0x00000040;  // intro: deep blue
        case 11:
            return 0x00600000;  // end credits: red
        case 12:
            return 0x00505000;  // logo and ghost: olive
        default:
            return 0;
    }
}

void temporarySceneEnter(Demo& demo, int32_t key) {
    TemporarySceneState& s = demo.freshState<TemporarySceneState>();
    if (key == 10) {
        // The intro starts the demo clock, so demo time restarts near 0 at
        // every entry.
        demo.startClock();
        demo.baseTime = demo.elapsed();
    }
    s.enterTime = demo.elapsed() - demo.baseTime;
    demo.device->display.clearColour = temporarySceneColour(key);
}

void temporarySceneFrame(Demo& demo, int32_t key) {
    const TemporarySceneState& s = demo.state<TemporarySceneState>();
    const double t = demo.updateDemoTime();
    demo.device->display.clearColour = temporarySceneColour(key);
    switch (key) {
        case 10:
            if (t > 34) demo.switchScene(8);
            break;
        case 8:
            // The cave animation runs at 66 frame indices a second of scene time.
            if (std::trunc((t - s.enterTime) * 66) > 1548) demo.switchScene(6);
            break;
        case 6:
            if (t > 107) demo.switchScene(3);
            break;
        case 3:
            if (t > 156) demo.switchScene(12);
            break;
        case 12:
            if (t > 210) demo.switchScene(5);
            break;
        case 5:
            if (t > 240.39999997615814) demo.switchScene(7);
            break;
        case 7:
            if (t > 287) demo.switchScene(9);
            break;
        case 9:
            if (t >= 297) demo.switchScene(2);
            break;
        case 2:
            if (t > 395) demo.switchScene(11);
            break;
        case 11:
            if (t > 440) {
                if (demo.loop) {
                    if (demo.player) demo.player->SeekPosition(0, 440);
                    demo.switchScene(10);
                } else {
                    demo.switchScene(1);
                }
            }
            break;
        default:
            break;  // key 4: never entered
    }
}

// Every shared asset now goes with the leave routine of its last user.
void temporarySceneLeave(Demo&, int32_t) {}

}  // namespace qm
