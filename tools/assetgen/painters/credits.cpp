// The end credits: the girl in the moonlight and the scrolling page.
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

Image paintCreditsArt(const Entry& e) {
    // 4:5, added over the scrolling text: dark in the middle and right where
    // the lines pass, the girl's profile on the left, the moon above her.
    Image c = makeCanvas(512, 0.8f);
    const int w = c.width(), h = c.height();
    paintNightSky(c, 301, 1.0f, 0.25f, 0.4f);
    c.multiply(0.55f);
    paintMoon(c, {118.0f, 110.0f}, 58.0f, 1.4f);
    Layer girl(w, h);
    // Profile facing right: forehead, nose, lips, chin, neck, long hair.
    girl.stamp(0, 0, float(w), float(h), [&](V2 p) {
        const float skull = sdEllipse(p, {92.0f, 250.0f}, {62.0f, 70.0f});
        const float face = sdPolygon(p, {{120.0f, 200.0f},
                                         {150.0f, 226.0f},
                                         {152.0f, 262.0f},
                                         {166.0f, 282.0f},
                                         {153.0f, 290.0f},
                                         {157.0f, 302.0f},
                                         {150.0f, 310.0f},
                                         {154.0f, 318.0f},
                                         {146.0f, 336.0f},
                                         {124.0f, 346.0f},
                                         {100.0f, 330.0f},
                                         {90.0f, 260.0f}});
        const float neck = sdBox(p, {100.0f, 380.0f}, {26.0f, 50.0f});
        const float shoulders = sdEllipse(p, {80.0f, 520.0f}, {150.0f, 90.0f});
        float d = smin(skull, face, 6.0f);
        d = smin(d, neck, 10.0f);
        d = smin(d, shoulders, 30.0f);
        // Hair falling down her back.
        const float hair = sdPolygon(p, {{40.0f, 200.0f},
                                         {80.0f, 175.0f},
                                         {130.0f, 190.0f},
                                         {70.0f, 300.0f},
                                         {60.0f, 460.0f},
                                         {0.0f, 500.0f},
                                         {0.0f, 260.0f}});
        return std::min(d, hair);
    });
    for (int i = 0; i < 14; ++i) {
        const float t = float(i) / 13.0f;
        curveStroke(girl, {50.0f + 30.0f * t, 190.0f + 10.0f * t}, {10.0f + 20.0f * t, 330.0f},
                    {20.0f + 50.0f * t, 480.0f + 20.0f * t}, 3.0f, 0.6f, 20);
    }
    paintSilhouette(c, girl, hex(0x020308), hex(0xA8C0F0) * 1.1f, {0.6f, -1.0f}, 3.5f);
    // A thin line of moonlight on the lashes and a single tear of light.
    addGlow(c, {146.0f, 244.0f}, 2.0f, hex(0xC8D8FF), 0.5f);
    // Dark to the right so the text reads; a soft frame of vignette.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float u = float(x) / float(w);
            c.at(x, y) *= 1.0f - 0.75f * smoothstep(0.3f, 0.55f, u);
        }
    // Wisps of mist near her shoulders.
    addMist(c, 302, 0.7f, 0.4f, hex(0x2A3A60));
    return toStored(c, e);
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
    const float pitch = float(e.height) / float(lines.size());
    const float cx = float(e.width) * 0.56f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].text[0] == 0) continue;
        const float baseline = pitch * (float(i) + 0.5f) + lines[i].size * 0.35f;
        drawTextFit(l, lines[i].font, lines[i].size, lines[i].text, cx, baseline,
                    float(e.width) * 0.42f, 0.5f);
    }
    addLayer(c, l.blurred(2.5f), Rgb(0.45f));
    addLayer(c, l, Rgb(1.0f));
    return c;
}

}  // namespace assetgen
