/*
 * Lays the bar out in pixels and turns each piece into one blended quad. drawPlayerBar saves the
 * device's state, sets a plain vertex-colour state with identity transforms, draws from back to
 * front through fill and then writes the saved state back. With depth testing off, only the order
 * of the calls decides what lies on top. The text comes from playerBarText, which needs no device.
 */
#include "shell/player_bar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "d3d/device3d.h"
#include "d3d/device_state.h"
#include "driver/scene_order.h"
#include "shell/command_line.h"

namespace qm {

namespace {

// The top byte is alpha: 0xA0 is 160 of 255, so about a third of the picture shows through the
// strip.
constexpr D3DCOLOR kPanel = 0xA0000000;
constexpr D3DCOLOR kLine = 0xFF606060;
constexpr D3DCOLOR kPlayed = 0xFFE0A040;
constexpr D3DCOLOR kMark = 0xFFFFFFFF;
// A COLORREF has no alpha and keeps red in its low byte, unlike the D3DCOLOR values above.
constexpr COLORREF kText = 0x00FFFFFF;

// A rectangle in pixels, rows from the top, as a strip in clip space (the
// transforms are identities while the bar draws).
void fill(Direct3DDevice& device, int width, int height, float left, float top, float right,
          float bottom, D3DCOLOR colour) {
    // At width 640, pixel 0 gives -1, 320 gives 0 and 640 gives 1; y is turned over, so that row 0
    // gives 1.
    auto x = [width](float px) { return 2.0f * px / float(width) - 1.0f; };
    auto y = [height](float py) { return 1.0f - 2.0f * py / float(height); };
    const std::array<D3DLVERTEX, 4> quad = {{
        {x(left), y(top), 0.5f, 0, colour, 0, 0, 0},
        {x(right), y(top), 0.5f, 0, colour, 0, 0, 0},
        {x(left), y(bottom), 0.5f, 0, colour, 0, 0, 0},
        {x(right), y(bottom), 0.5f, 0, colour, 0, 0, 0},
    }};
    device.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, quad.data(), 4, 0);
}

}  // namespace

std::string playerBarText(const PlayerBarView& view) {
    const double t = std::max(0.0, view.seconds);
    const int minutes = int(t / 60);
    char text[96];
    // At 83.4 s this gives 1 minute and 23.4; the width of 4 pads 5 s to "05.0". A long scene name
    // is cut to fit the buffer.
    std::snprintf(text, sizeof text, "%d:%04.1f  %s%s", minutes, t - minutes * 60.0,
                  view.scene.c_str(), view.paused ? "  paused" : "");
    return text;
}

void drawPlayerBar(Direct3DDevice& device, int width, int height, const PlayerBarView& view) {
    // fill divides by both sides.
    if (width <= 0 || height <= 0) return;
    const DeviceState saved = readDeviceState(device);
    // Every quad lies at depth 0.5, so a depth test could hide the bar behind the scene.
    device.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    device.SetRenderState(D3DRENDERSTATE_ZWRITEENABLE, 0);
    device.SetRenderState(D3DRENDERSTATE_FOGENABLE, 0);
    device.SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
    device.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    device.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    device.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The vertex colour alone: whatever texture is bound stays bound.
    device.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device.SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    const D3DMATRIX identity = D3DMATRIX::identity();
    device.SetTransform(D3DTRANSFORMSTATE_WORLD, identity);
    device.SetTransform(D3DTRANSFORMSTATE_VIEW, identity);
    device.SetTransform(D3DTRANSFORMSTATE_PROJECTION, identity);

    // Sizes in pixels of a 640x480 picture, scaled with the height.
    const float s = std::max(1.0f, float(height) / 480.0f);
    const auto w = float(width), h = float(height);
    fill(device, width, height, 0, h - 40 * s, w, h, kPanel);
    const float left = 16 * s, right = w - 16 * s, line = h - 12 * s;
    // Maps demo time to a pixel column, held within the line's ends: in a 640x480 picture the line
    // runs from 16 to 624, and half the demo falls at 320.
    auto at = [&](double seconds) {
        return left + (right - left) * float(std::clamp(seconds / kDemoSeconds, 0.0, 1.0));
    };
    fill(device, width, height, left, line - 1 * s, right, line + 1 * s, kLine);
    // Drawn over the full grey line, so it must come after it.
    fill(device, width, height, left, line - 1 * s, at(view.seconds), line + 1 * s, kPlayed);
    for (const ScenePlace& p : kPlayOrder)
        fill(device, width, height, at(p.start), line - 4 * s, at(p.start) + 1 * s, line + 4 * s,
             kMark);
    const float now = at(view.seconds);
    fill(device, width, height, now - 2 * s, line - 6 * s, now + 2 * s, line + 6 * s, kPlayed);
    device.DrawText(int(left), int(h - 34 * s), kText, playerBarText(view).c_str());

    writeDeviceState(device, saved);
}

}  // namespace qm
