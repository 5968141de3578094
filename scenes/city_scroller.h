// Key 2, the city scroller: the camera flies through the shared night city
// in black fog, following its four cameras in turn, while picture layers, a
// white flash and twenty scroll lines in seven pages come and go over it.
// Entered from the matrix at 297 s; hands over to the end credits after 395 s.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "data/texture.h"
#include "driver/demo.h"
#include "fx/depth_fade_quad.h"
#include "fx/fade_quad.h"
#include "fx/text_writer.h"
#include "fx/zoom_fade_quad.h"

namespace qm {

// The scene's pictures, made ahead over the matrix's last second
// (scenes/pictures_ahead.h).
inline constexpr std::array<const char*, 6> kCityScrollerPictures = {
    "Layer1.jpg", "Layer2.jpg", "Layer3.jpg", "Layer4.jpg", "envmap.jpg", "blanc.jpg"};

struct CityScrollerState {
    std::unique_ptr<Texture> layer1, layer2, layer3, layer4;  // "Layer1.jpg".."Layer4.jpg"
    std::unique_ptr<Texture> envmap;                          // "envmap.jpg": vehicles and statue
    std::unique_ptr<Texture> flashTexture;                    // "blanc.jpg"
    std::array<std::unique_ptr<TextWriter>, 20> writers;
    std::unique_ptr<FadeQuad> layer1Quad;
    std::unique_ptr<ZoomFadeQuad> layer2Quad;
    std::unique_ptr<DepthFadeQuad> layer4Quad;
    std::unique_ptr<FadeQuad> layer3Quad;
    std::unique_ptr<FadeQuad> flash;
    // The flight: the time and first frame of the current camera's span.
    float t0 = 0;
    int32_t firstFrame = 0;
    int32_t segment = 0;  // 0 to 3: the city camera in use
    double t = 0;
};

// One scroll line: its window in milliseconds, its height and its words.
struct ScrollLine {
    uint32_t start, fadeIn, hold, fadeOut;
    float originY;
    const char* text;
};
extern const std::array<ScrollLine, 20> kCityScrollLines;

// Black linear fog from the eye to `end` (and `density` on vertex fog),
// switched on; nothing on a device with neither table nor vertex fog.
void setCityFog(RenderDevice& rd, float end, float density);

void cityScrollerEnter(Demo& demo);
void cityScrollerFrame(Demo& demo);
void cityScrollerLeave(Demo& demo);

}  // namespace qm
