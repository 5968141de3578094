// The live player's bar: a dark strip along the bottom of the picture with
// the demo time and the scene's name, and a line for the demo's 440 s with
// a mark at the start of each of the ten scenes and the present time on it.
// Drawn through the device like any scene's quads, over the finished frame;
// the device's states are set back afterwards, so the next frame is drawn
// as if the bar had not been.
#pragma once

#include <string>

namespace qm {

class Direct3DDevice;

struct PlayerBarView {
    double seconds = 0;  // demo time
    std::string scene;   // its name
    bool paused = false;
};

// "1:23.4  Vault", with "  paused" after it when paused.
std::string playerBarText(const PlayerBarView& view);

void drawPlayerBar(Direct3DDevice& device, int width, int height, const PlayerBarView& view);

}  // namespace qm
