// Prints, for each blend the demo's fades and flashes use, how far two ways
// of writing a blended 5-6-5 pixel lie apart, in 8-bit levels of the
// displayed (widened) value:
//   now:    the source colour dithered to a 5-6-5 step, then blended with the
//           stored destination and rounded to the nearest step (what the
//           device does: the shader dithers, the blend unit rounds);
//   after:  the exact source blended with the destination, then dithered.
// Every source level 0..255, every destination step and all 16 places of
// the 4x4 pattern, for a 5-bit and the 6-bit channel. Also the error of the
// 4x4 mean (what the eye averages) against the exact blend, and a stack of
// translucent layers, where rounding each layer drifts. `--device` draws
// the same blends on the GL device (a headless context) and compares its
// pixels with the model's two ways.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "gl/contexts.h"
#include "render/render_device.h"

namespace qm {
namespace {

int widen(int k, int bits) {
    return bits == 5 ? (k << 3 | k >> 2) : (k << 2 | k >> 4);
}

// The device's ordered dither of an 8-bit level at pattern place (x, y), as
// its fragment shaders compute it: the 5-6-5 step.
int ditherStep(double c8, int x, int y, int bits) {
    const int cx = x & 3, cy = y & 3, a = cx ^ cy;
    const double b[4] = {double((cy >> 1) & 1), double((a >> 1) & 1), double(cy & 1),
                         double(a & 1)};
    const double v = std::round(std::clamp(c8, 0.0, 255.0));
    if (bits == 5) {
        const double o = 3.25 / 33 + (0.5 * b[0] + 4 * b[1] + 8.5 * b[2] + 16.5 * b[3]) / 33;
        return int(std::floor(v * 4 / 33 + o));
    }
    const double o = 91.0 / 390 + (2 * b[0] + 4 * b[1] + 98 * b[2] + 194 * b[3]) / 390;
    return int(std::floor(v * 16 / 65 + o));
}

int roundedStep(double c8, int bits) {
    const int top = bits == 5 ? 31 : 63;
    return int(std::lround(std::clamp(c8, 0.0, 255.0) * top / 255.0));
}

enum class Blend { Add, SrcAlphaSrcColor, DestColorSrcColor };

// src x SRCBLEND + dst x DESTBLEND on 8-bit levels (alpha 1: the demo's
// textures are opaque).
double blend(Blend mode, double src, double dst) {
    switch (mode) {
        case Blend::Add:
            return src + dst;
        case Blend::SrcAlphaSrcColor:
            return src + dst * src / 255;
        default:
            return 2 * src * dst / 255;
    }
}

struct Figures {
    double meanApart = 0, maxApart = 0;
    double meanErrNow = 0, maxErrNow = 0, meanErrAfter = 0, maxErrAfter = 0;
};

Figures measure(Blend mode, int bits) {
    Figures f;
    const int steps = bits == 5 ? 32 : 64;
    long pixels = 0, cells = 0;
    for (int d = 0; d < steps; ++d)
        for (int s = 0; s < 256; ++s) {
            const double dst = widen(d, bits);
            const double exact = std::min(blend(mode, s, dst), 255.0);
            double sumNow = 0, sumAfter = 0;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    const double ditheredSrc = widen(ditherStep(s, x, y, bits), bits);
                    const int now = widen(roundedStep(blend(mode, ditheredSrc, dst), bits), bits);
                    const int after = widen(ditherStep(exact, x, y, bits), bits);
                    const double apart = std::abs(now - after);
                    f.meanApart += apart;
                    f.maxApart = std::max(f.maxApart, apart);
                    sumNow += now;
                    sumAfter += after;
                    ++pixels;
                }
            const double errNow = std::abs(sumNow / 16 - exact);
            const double errAfter = std::abs(sumAfter / 16 - exact);
            f.meanErrNow += errNow;
            f.meanErrAfter += errAfter;
            f.maxErrNow = std::max(f.maxErrNow, errNow);
            f.maxErrAfter = std::max(f.maxErrAfter, errAfter);
            ++cells;
        }
    f.meanApart /= double(pixels);
    f.meanErrNow /= double(cells);
    f.meanErrAfter /= double(cells);
    return f;
}

// `layers` layers of grey `grey` at alpha `alpha` (SRCALPHA, INVSRCALPHA)
// over `under`, the 4x4 mean of a 5-bit channel both ways and exactly.
void stack(int layers, int grey, int alpha, int under) {
    const double a = alpha / 255.0;
    double exact = under, sumNow = 0, sumAfter = 0;
    for (int i = 0; i < layers; ++i)
        exact = grey * a + exact * (1 - a);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            int now = ditherStep(under, x, y, 5), after = now;
            for (int i = 0; i < layers; ++i) {
                const double src = widen(ditherStep(grey, x, y, 5), 5);
                now = roundedStep(src * a + widen(now, 5) * (1 - a), 5);
                after = ditherStep(grey * a + widen(after, 5) * (1 - a), x, y, 5);
            }
            sumNow += widen(now, 5);
            sumAfter += widen(after, 5);
        }
    std::printf("%d layers of %d at alpha %d over %d: exact %.1f, now %.1f, after %.1f\n", layers,
                grey, alpha, under, exact, sumNow / 16, sumAfter / 16);
}

// ---- the same on the device

constexpr int kLevels = 256, kSteps = 32, kCell = 4;
constexpr int kWidth = kLevels * kCell, kHeight = kSteps * kCell;

void drawRect(Direct3DDevice& dev, int x1, int y1, int x2, int y2, D3DCOLOR c) {
    auto nx = [](int x) { return float(x) / (kWidth / 2.0f) - 1; };
    auto ny = [](int y) { return 1 - float(y) / (kHeight / 2.0f); };
    D3DLVERTEX v[4] = {{nx(x1), ny(y1), 0.5f, 0, c, 0, 0, 0},
                       {nx(x2), ny(y1), 0.5f, 0, c, 0, 0, 0},
                       {nx(x1), ny(y2), 0.5f, 0, c, 0, 0, 0},
                       {nx(x2), ny(y2), 0.5f, 0, c, 0, 0, 0}};
    dev.DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, v, 4, 0);
}

// Rows: destination step d (red and blue d, green 2d); columns: source
// grey s, each a 4x4 cell; one blended quad per column over the rows.
struct DeviceRig {
    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<RenderDevice> rd;
    Direct3DDevice* dev = nullptr;
};

// A headless device drawing pre-lit vertices in screen space, their colour
// and alpha as given.
DeviceRig deviceRig() {
    DeviceRig r;
    r.context = createHeadlessContext(kWidth, kHeight);
    r.dev = &r.context->device();
    r.rd = std::make_unique<RenderDevice>(r.context.get(), r.dev, kWidth, kHeight);
    r.rd->create(0, 0, 0);
    Direct3DDevice& dev = *r.dev;
    const D3DMATRIX id = D3DMATRIX::identity();
    dev.SetTransform(D3DTRANSFORMSTATE_WORLD, id);
    dev.SetTransform(D3DTRANSFORMSTATE_VIEW, id);
    dev.SetTransform(D3DTRANSFORMSTATE_PROJECTION, id);
    dev.SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
    dev.SetRenderState(D3DRENDERSTATE_ZENABLE, 0);
    dev.SetRenderState(D3DRENDERSTATE_SPECULARENABLE, 0);
    dev.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    dev.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    return r;
}

// The stack of stack() drawn by the device: the mean red of a 4x4 cell.
void stackOnDevice(int layers, int grey, int alpha, int under) {
    DeviceRig r = deviceRig();
    Direct3DDevice& dev = *r.dev;
    dev.BeginScene();
    dev.SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
    dev.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    drawRect(dev, 0, 0, kCell, kCell, 0xFF000000u | uint32_t(under) * 0x010101u);
    dev.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    dev.SetRenderState(D3DRENDERSTATE_SRCBLEND, D3DBLEND_SRCALPHA);
    dev.SetRenderState(D3DRENDERSTATE_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (int i = 0; i < layers; ++i)
        drawRect(dev, 0, 0, kCell, kCell, uint32_t(alpha) << 24 | uint32_t(grey) * 0x010101u);
    dev.EndScene();
    std::vector<uint8_t> rgb;
    r.context->readBackBuffer(rgb);
    double sum = 0;
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            sum += rgb[(size_t(y) * kWidth + size_t(x)) * 3];
    std::printf("%d layers of %d at alpha %d over %d on the device: %.1f\n", layers, grey, alpha,
                under, sum / 16);
}

void measureDevice(Blend mode, const char* name) {
    DeviceRig r = deviceRig();
    Direct3DDevice& dev = *r.dev;
    auto& context = r.context;
    dev.BeginScene();
    dev.SetRenderState(D3DRENDERSTATE_DITHERENABLE, 0);
    dev.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 0);
    for (int d = 0; d < kSteps; ++d) {
        const uint32_t r = uint32_t(widen(d, 5)), g = uint32_t(widen(2 * d, 6));
        drawRect(dev, 0, d * kCell, kWidth, (d + 1) * kCell, 0xFF000000u | r << 16 | g << 8 | r);
    }
    dev.SetRenderState(D3DRENDERSTATE_DITHERENABLE, 1);
    dev.SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
    const uint32_t src = mode == Blend::DestColorSrcColor ? D3DBLEND_DESTCOLOR
                         : mode == Blend::Add             ? D3DBLEND_ONE
                                                          : D3DBLEND_SRCALPHA;
    dev.SetRenderState(D3DRENDERSTATE_SRCBLEND, src);
    dev.SetRenderState(D3DRENDERSTATE_DESTBLEND,
                       mode == Blend::Add ? D3DBLEND_ONE : D3DBLEND_SRCCOLOR);
    for (int s = 0; s < kLevels; ++s)
        drawRect(dev, s * kCell, 0, (s + 1) * kCell, kHeight,
                 0xFF000000u | uint32_t(s) * 0x010101u);
    dev.EndScene();
    std::vector<uint8_t> rgb;
    context->readBackBuffer(rgb);

    for (int channel : {0, 1}) {
        const int bits = channel == 0 ? 5 : 6;
        double apartNow = 0, maxNow = 0, apartAfter = 0, maxAfter = 0, errMean = 0, errMax = 0;
        long pixels = 0, cells = 0;
        for (int d = 0; d < kSteps; ++d)
            for (int s = 0; s < kLevels; ++s) {
                const double dst = widen(bits == 5 ? d : 2 * d, bits);
                const double exact = std::min(blend(mode, s, dst), 255.0);
                double sum = 0;
                for (int y = 0; y < kCell; ++y)
                    for (int x = 0; x < kCell; ++x) {
                        const int px = s * kCell + x, py = d * kCell + y;
                        const double got =
                            rgb[(size_t(py) * kWidth + size_t(px)) * 3 + size_t(channel)];
                        const double ditheredSrc = widen(ditherStep(s, px, py, bits), bits);
                        const int now =
                            widen(roundedStep(blend(mode, ditheredSrc, dst), bits), bits);
                        const int after = widen(ditherStep(exact, px, py, bits), bits);
                        apartNow += std::abs(got - now);
                        maxNow = std::max(maxNow, std::abs(got - now));
                        apartAfter += std::abs(got - after);
                        maxAfter = std::max(maxAfter, std::abs(got - after));
                        sum += got;
                        ++pixels;
                    }
                const double err = std::abs(sum / 16 - exact);
                errMean += err;
                errMax = std::max(errMax, err);
                ++cells;
            }
        std::printf(
            "%-50s %d-bit  device vs model now: mean %.2f max %.0f; vs after: mean %.2f "
            "max %.0f; 4x4 error mean %.2f max %.2f\n",
            name, bits, apartNow / double(pixels), maxNow, apartAfter / double(pixels), maxAfter,
            errMean / double(cells), errMax);
    }
}

}  // namespace
}  // namespace qm

int main(int argc, char** argv) {
    using namespace qm;
    const struct {
        const char* name;
        Blend mode;
    } blends[] = {{"ONE, ONE (flashes, added layers)", Blend::Add},
                  {"SRCALPHA, SRCCOLOR (alpha fades, title, credits)", Blend::SrcAlphaSrcColor},
                  {"DESTCOLOR, SRCCOLOR (the water's light)", Blend::DestColorSrcColor}};
    std::printf(
        "8-bit levels of the displayed value; 'apart': now against after, per pixel;\n"
        "'4x4 error': the mean of the 16 places against the exact blend\n\n");
    for (const auto& b : blends)
        for (int bits : {5, 6}) {
            const Figures f = measure(b.mode, bits);
            std::printf(
                "%-50s %d-bit  apart mean %.2f max %.0f  4x4 error now mean %.2f max "
                "%.2f, after mean %.2f max %.2f\n",
                b.name, bits, f.meanApart, f.maxApart, f.meanErrNow, f.maxErrNow, f.meanErrAfter,
                f.maxErrAfter);
        }
    std::printf("\n");
    stack(8, 20, 64, 200);
    stack(1, 20, 64, 200);
    if (argc > 1 && std::strcmp(argv[1], "--device") == 0) {
        std::printf("\n");
        for (const auto& b : blends)
            measureDevice(b.mode, b.name);
        stackOnDevice(8, 20, 64, 200);
        stackOnDevice(1, 20, 64, 200);
    }
    return 0;
}
