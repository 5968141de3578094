// The end credits: the girl in the moonlight and the scrolling page.
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

Image paintCreditsArt(const Entry& e) {
    // 4:5, added over the scrolling text: her profile stands against a
    // great moon on the left, the right side stays dark for the lines.
    Image c = makeCanvas(512, 0.8f);
    const int w = c.width(), h = c.height();
    paintNightSky(c, 301, 1.0f, 0.3f, 0.5f);
    c.multiply(0.6f);
    // The text is added over the artwork and crosses the moon: a dim moon
    // (about 40 %) keeps the letters readable where they pass over it.
    const V2 moon{120.0f, 215.0f};
    paintMoon(c, moon, 98.0f, 0.7f, pal::kMoon * 0.4f);
    Layer girl(w, h);
    // Profile facing right: brow, nose, lips, chin, a long neck; hair gathered
    // at the nape and falling down her back.
    girl.polygon({{40.0f, 150.0f},  {86.0f, 128.0f},  {122.0f, 134.0f}, {146.0f, 156.0f},
                  {154.0f, 184.0f}, {156.0f, 200.0f}, {170.0f, 226.0f}, {160.0f, 232.0f},
                  {162.0f, 244.0f}, {156.0f, 250.0f}, {160.0f, 258.0f}, {153.0f, 266.0f},
                  {150.0f, 280.0f}, {136.0f, 290.0f}, {124.0f, 292.0f}, {128.0f, 330.0f},
                  {140.0f, 372.0f}, {190.0f, 410.0f}, {220.0f, 460.0f}, {226.0f, 520.0f},
                  {0.0f, 520.0f},   {0.0f, 300.0f},   {30.0f, 260.0f},  {34.0f, 200.0f}});
    girl.disc({52.0f, 236.0f}, 34.0f);  // the chignon
    for (int i = 0; i < 16; ++i) {
        const float t = float(i) / 15.0f;
        curveStroke(girl, {50.0f + 10.0f * t, 240.0f}, {20.0f - 10.0f * t, 330.0f + 20.0f * t},
                    {30.0f + 30.0f * t, 470.0f + 30.0f * t}, 2.5f, 0.5f, 24);
    }
    // Loose strands lifting in the night air, against the moon.
    for (int i = 0; i < 5; ++i) {
        const float t = float(i) / 4.0f;
        curveStroke(girl, {60.0f + 12.0f * t, 140.0f}, {30.0f + 20.0f * t, 100.0f - 10.0f * t},
                    {5.0f + 30.0f * t, 120.0f + 40.0f * t}, 1.4f, 0.3f, 20);
    }
    paintSilhouette(c, girl, hex(0x020308), hex(0xB8CCF8) * 1.2f, {1.0f, -0.4f}, 3.0f);
    addGlow(c, {150.0f, 196.0f}, 1.5f, hex(0xE0E8FF), 0.5f);
    // Dark to the right so the text reads.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.at(x, y) *= 1.0f - 0.8f * smoothstep(0.42f, 0.62f, float(x) / float(w));
    addMist(c, 302, 0.75f, 0.35f, hex(0x2A3A60));
    // Added to the screen, with its left and right edges in view.
    Image img = toStored(c, e);
    fadeEdgesToBlack(img, 10.0f, 30.0f);
    return img;
}

Image paintCreditsText(const Entry& e) {
    // The page repeats vertically; the screen shows about 0.3 to 0.8 of its
    // width, so the lines are centred a little right of the middle.
    Image c(e.width, e.height);
    Layer l(e.width, e.height);
    struct Line {
        const char* text;
        FontId font;
        float size;
    };
    const std::vector<Line> lines = {
        {"QUILLMARA", FontId::SerifBold, 24.0f},
        {"a Varko production", FontId::SerifItalic, 15.0f},
        {"", FontId::Serif, 8.0f},
        {"code", FontId::SerifItalic, 14.0f},
        {"Morvan  &  Ysolde", FontId::Serif, 18.0f},
        {"graphics", FontId::SerifItalic, 14.0f},
        {"Corbeau", FontId::Serif, 18.0f},
        {"music", FontId::SerifItalic, 14.0f},
        {"Nocturne", FontId::Serif, 18.0f},
        {"3d scenes", FontId::SerifItalic, 14.0f},
        {"Gargouille", FontId::Serif, 18.0f},
        {"", FontId::Serif, 8.0f},
        {"thanks for watching", FontId::SerifItalic, 15.0f},
        {"VARKO", FontId::SerifBold, 22.0f},
    };
    // Sizes are given for a page 512 texels tall; the texels are square on
    // screen, so the page is as tall as it is wide.
    const float k = float(e.height) / 512.0f;
    const float pitch = float(e.height) / float(lines.size());
    const float cx = float(e.width) * 0.56f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text[0] == 0) continue;
        const float baseline = pitch * (float(i) + 0.5f) + lines[i].size * k * 0.35f;
        drawTextFit(l, lines[i].font, lines[i].size * k, lines[i].text, cx, baseline,
                    float(e.width) * 0.42f, 0.5f);
    }
    addLayer(c, l.blurred(2.5f * k), Rgb(0.45f));
    addLayer(c, l, Rgb(1.0f));
    return c;
}

}  // namespace assetgen
