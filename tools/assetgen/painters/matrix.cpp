// MATRIXGFX1 and 2: green panels of code and machinery, portrait 3:4.
#include <cmath>
#include <string>

#include "tools/assetgen/painters/common.h"
#include "tools/assetgen/painters/painters.h"

namespace assetgen {

namespace {

const char* kListing[] = {
    "mov  eax, [ebp+08]", "xor  ecx, ecx",    "call LoadTexture", "jnz  @@frame",
    "push 0x00FFFFFF",    "fld  dword [t]",   "fmul st, st(1)",   "rep  movsd",
    "cmp  edx, 1549",     "jmp  switchScene", "lea  esi, [quad]", "ret  0010",
    "and  eax, 0xF800",   "shr  ebx, 3",      "int  3",           "nop",
};

void listing(Layer& l, float x0, float y0, float x1, float y1, float size, std::uint32_t seed) {
    Rng rng(seed);
    for (float y = y0 + size; y < y1; y += size * 1.25f) {
        char addr[16];
        std::snprintf(addr, sizeof addr, "%04X:", unsigned(rng.next() & 0xFFFF));
        std::string line = std::string(addr) + "  " + kListing[rng.below(16)];
        const TextMetrics m = measureText(FontId::Mono, size, line);
        if (m.width > x1 - x0) line.resize(std::size_t(float(line.size()) * (x1 - x0) / m.width));
        drawText(l, FontId::Mono, size, line, x0, y);
    }
}

// A wireframe machine: a turning torus of rings, drawn in perspective and
// fitted inside the box x0..x1, y0..y1 (so it never runs off its panel).
void wireTorus(Layer& l, V2 lo, V2 hi, float tilt, float spin) {
    const int rings = 18, seg = 28;
    auto view = [&](float a, float b) {
        const float R = 1.0f, r = 0.38f;
        const float x = (R + r * std::cos(b)) * std::cos(a), y = r * std::sin(b);
        const float z = (R + r * std::cos(b)) * std::sin(a);
        const float xs = x * std::cos(spin) - z * std::sin(spin);
        const float zs = x * std::sin(spin) + z * std::cos(spin);
        const float yt = y * std::cos(tilt) - zs * std::sin(tilt);
        const float zt = y * std::sin(tilt) + zs * std::cos(tilt);
        const float p = 3.0f / (3.0f + zt);
        return V2{xs * p, yt * p};
    };
    V2 min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < seg; ++j) {
            const V2 q =
                view(float(i) * 2.0f * kPi / float(rings), float(j) * 2.0f * kPi / float(seg));
            min = {std::min(min.x, q.x), std::min(min.y, q.y)};
            max = {std::max(max.x, q.x), std::max(max.y, q.y)};
        }
    const float scale = std::min((hi.x - lo.x) / (max.x - min.x), (hi.y - lo.y) / (max.y - min.y));
    const V2 centre = (lo + hi) * 0.5f, mid = (min + max) * 0.5f;
    auto project = [&](float a, float b) { return centre + (view(a, b) - mid) * scale; };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < seg; ++j) {
            const float a = float(i) * 2.0f * kPi / float(rings);
            const float b = float(j) * 2.0f * kPi / float(seg);
            const float b1 = float(j + 1) * 2.0f * kPi / float(seg);
            const float a1 = float(i + 1) * 2.0f * kPi / float(rings);
            l.taper(project(a, b), project(a, b1), 0.6f, 0.6f);
            if (j % 4 == 0) l.taper(project(a, b), project(a1, b), 0.5f, 0.5f);
        }
}

void gear(Layer& l, V2 c, float r, int teeth) {
    l.stamp(c.x - r * 1.2f, c.y - r * 1.2f, c.x + r * 1.2f, c.y + r * 1.2f, [&](V2 p) {
        const V2 q = p - c;
        const float a = std::atan2(q.y, q.x), d = length(q);
        const float tooth = std::cos(a * float(teeth)) > 0.3f ? r * 1.12f : r;
        const float rim = std::fabs(d - tooth * 0.94f) - 1.2f;
        const float hub = std::fabs(d - r * 0.3f) - 1.2f;
        const float spokes = std::fabs(std::sin(a * 3.0f)) * d - 1.0f;
        return std::min({rim, hub, std::max(spokes, d - r * 0.85f)});
    });
}

}  // namespace

// The two panels lie side by side on screen, MATRIXGFX1 on the left, and the
// seam between them crosses the whole view as they slide: they are painted
// as one landscape picture (two 3:4 halves) and each keeps its half, so the
// background, the glow and the lines run on across the cut.
Image paintMatrixPanel(const Entry& e) {
    Image c = makeCanvas(512, 1.5f);
    const int w = c.width(), h = c.height();
    const float fw = float(w), fh = float(h);
    Layer text(w, h), lines(w, h);
    // Left: a listing, and the wireframe machine turning over the middle.
    listing(text, 14.0f, 10.0f, fw * 0.28f, fh - 10.0f, 11.0f, 1001);
    wireTorus(lines, {fw * 0.3f, fh * 0.08f}, {fw * 0.6f, fh * 0.5f}, 0.9f, 0.4f);
    // Across the cut: a train of gears.
    gear(lines, {fw * 0.39f, fh * 0.74f}, 48.0f, 14);
    gear(lines, {fw * 0.5f, fh * 0.8f}, 34.0f, 10);
    gear(lines, {fw * 0.6f, fh * 0.7f}, 60.0f, 16);
    // Right: a circuit whose traces turn at right angles and end in pads,
    // and two more listings.
    Rng rng(1002);
    for (int k = 0; k < 44; ++k) {
        V2 p{rng.range(fw * 0.62f, fw), rng.range(0.0f, fh * 0.58f)};
        for (int s = 0; s < 5; ++s) {
            V2 q = p;
            if (s % 2 == 0)
                q.x += rng.range(-60.0f, 60.0f);
            else
                q.y += rng.range(10.0f, 50.0f);
            lines.taper(p, q, 0.8f, 0.8f);
            p = q;
        }
        lines.stamp(p.x - 4, p.y - 4, p.x + 4, p.y + 4,
                    [&](V2 x) { return std::fabs(sdCircle(x, p, 2.5f)) - 0.7f; });
    }
    listing(text, fw * 0.74f, fh * 0.6f, fw - 10.0f, fh - 10.0f, 10.0f, 1003);
    listing(text, fw * 0.7f, 8.0f, fw - 10.0f, fh * 0.15f, 10.0f, 1004);
    // Phosphor green on black, with glow and scanlines.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float scan = 0.75f + 0.25f * std::sin(float(y) * kPi * 0.5f);
            c.at(x, y) =
                (pal::kCode * text.at(x, y) * 0.9f + pal::kCode * lines.at(x, y) * 0.8f) * scan +
                hex(0x021006) * (0.5f + 0.5f * fbm(float(x) * 0.01f, float(y) * 0.01f, 1005, 3));
        }
    Image glow = c;
    glow.blur(6.0f);
    c.add(glow, 0.7f);
    vignette(c, 0.5f, 1.5f);
    // This panel's half.
    const int half = w / 2, x0 = e.index == 1 ? 0 : half;
    Image part(half, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < half; ++x)
            part.at(x, y) = c.at(x0 + x, y);
    return toStored(part, e);
}

}  // namespace assetgen
