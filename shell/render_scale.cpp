/*
 * With a fixed share the size is set once in the constructor, and the calls around each frame
 * return at once. With auto, RenderScaler times each frame and hands the time to
 * RenderScaleChooser, which steps through a list of sizes and says when its choice changed. apply
 * then resizes the context and tells the device. The chooser touches no graphics itself.
 */
#include "shell/render_scale.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "driver/demo.h"
#include "gl/contexts.h"
#include "render/render_device.h"
#include "shell/base_app.h"

namespace qm {

DrawnSize scaledSize(int width, int height, double share) {
    return {std::max(1, int(std::lround(width * share))),
            std::max(1, int(std::lround(height * share)))};
}

RenderScaleChooser::RenderScaleChooser(int fullWidth, int fullHeight, double budgetMs,
                                       int64_t minPixels)
    : budget(budgetMs) {
    const DrawnSize full{fullWidth, fullHeight};
    levels.push_back(full);
    // A single level remains, so the size never changes.
    if (full.pixels() <= minPixels) return;
    // The smallest: each side rounded up, so that its pixels are no fewer.
    const double least = std::sqrt(double(minPixels) / double(full.pixels()));
    const DrawnSize floor{int(std::ceil(fullWidth * least)), int(std::ceil(fullHeight * least))};
    // For 1280x960 and a floor of 640x480 the steps run 1152x864, 1037x778 and on to 680x510; the
    // next would pass under the floor, which is then added itself.
    for (double share = 0.9;; share *= 0.9) {
        const DrawnSize next = scaledSize(fullWidth, fullHeight, share);
        if (next.pixels() <= floor.pixels()) break;
        levels.push_back(next);
    }
    // Unless the last step is about as small already.
    if (double(floor.pixels()) < 0.95 * double(levels.back().pixels())) levels.push_back(floor);
}

void RenderScaleChooser::moveTo(size_t next) {
    // Times measured at the old size say nothing about the new one, so the history starts afresh.
    level = next;
    framesHere = 0;
    calm = 0;
    lastThree = 0;
}

bool RenderScaleChooser::frameDone(double ms, bool switchedScenes) {
    if (switchedScenes) return false;
    ++framesHere;
    const bool over = ms > budget;
    // Over, within, over gives binary 101: two of three.
    lastThree = ((lastThree << 1) | unsigned(over)) & 7u;
    if (over && level + 1 < levels.size() && (std::popcount(lastThree) >= 2 || ms > 1.5 * budget)) {
        // A size left soon after going up to it is tried again later.
        if (cameUp && framesHere <= 2 * upWait)
            upWait = std::min(2 * upWait, kMaxUpWaitFrames);
        else
            upWait = kUpWaitFrames;
        cameUp = false;
        // A frame at twice the budget asks for 0.375 of the pixels: from 1280x960 that is 460800,
        // and the first level within it is 756x567. If none is small enough, the last is taken.
        const double wanted = double(size().pixels()) * 0.75 * budget / ms;
        size_t next = level + 1;
        while (next + 1 < levels.size() && double(levels[next].pixels()) > wanted)
            ++next;
        moveTo(next);
        return true;
    }
    if (level == 0) return false;
    // A step up has about 1.23 times the pixels, so with a budget of 16.7 ms a frame must stay
    // under about 10.8 ms; one slower frame restarts the count.
    const double larger = ms * double(levels[level - 1].pixels()) / double(size().pixels());
    calm = larger < 0.8 * budget ? calm + 1 : 0;
    if (calm < upWait) return false;
    moveTo(level - 1);
    cameUp = true;
    return true;
}

RenderScaler::RenderScaler(BaseApp& a, AppOptions::RenderScale scale) : app(a) {
    const GraphicsContext* context = app.device->display.context;
    if (!context) return;
    current = {context->width(), context->height()};
    if (scale.automatic)
        chooser.emplace(current.width, current.height, kBudgetMs);
    else if (scale.share != 1)
        apply(scaledSize(current.width, current.height, scale.share));
}

void RenderScaler::apply(DrawnSize size) {
    GraphicsContext* context = app.device->display.context;
    if (!context || !setDrawnSize(*context, size.width, size.height)) return;
    // Read back from the context, so that the device is given the size it really has.
    current = {context->width(), context->height()};
    app.device->setScreenSize(current.width, current.height);
    if (app.options.trace && !app.options.offline())
        std::fprintf(stderr, "render size %dx%d\n", current.width, current.height);
}

void RenderScaler::frameStarted() {
    if (!chooser) return;
    startKey = app.demo->currentKey;
    startSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void RenderScaler::frameEnded() {
    if (!chooser) return;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // A changed key marks a frame that switched scenes, whose time the chooser leaves out.
    const bool switched = app.demo->currentKey != startKey;
    if (chooser->frameDone((now - startSeconds) * 1000.0, switched)) apply(chooser->size());
}

}  // namespace qm
