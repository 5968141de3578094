/*
 * Saves the presented frames of a time window as numbered PNG files and cuts the music to match.
 * After each present the picture is read back and handed to the writer; a failed write is noticed
 * at a later frame, which asks the loop to quit. At the end the writer is waited for, and after a
 * failure the files are trimmed to the unbroken run before it. File names, trimming and soundtrack
 * share the virtual clock's frame index, so a window that starts late does not start at number 0.
 */
#include "shell/frame_capture.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "audio/music_player.h"
#include "base/fatal.h"
#include "d3d/graphics_context.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "render/render_device.h"
#include "shell/base_app.h"
#include "shell/demo_seek.h"
#include "shell/output_files.h"
#include "shell/segment_runner.h"

namespace qm {

FrameCapture::FrameCapture(BaseApp& a, std::string d, double f, double t, TemporaryFiles& tf)
    : app(a),
      temporaries(tf),
      dir(std::move(d)),
      from(f),
      to(t),
      progress(stderr, a.options),
      writer(a.options.threads > 0 ? unsigned(a.options.threads) : WorkerPool::spareCores(), &tf) {
    makeFolder(dir);
    app.afterPresent = [this] { afterPresent(); };
    app.demo->beforeTrace = [this] { progress.clearLine(); };
}

void FrameCapture::makeFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Checked apart from the creation, so that a path which is no folder stops the run here and
    // not at the first frame.
    if (!ec && !std::filesystem::is_directory(dir, ec))
        ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) fatal("Can't make the capture folder [%s]: %s", dir.c_str(), ec.message().c_str());
}

namespace {

// Sixteen characters are "frame_", six digits and ".png", as in frame_000042.png.
bool isFrameFile(const std::filesystem::path& name) {
    const std::string text = name.filename().string();
    return text.size() == 16 && text.rfind("frame_", 0) == 0 && name.extension() == ".png";
}

}  // namespace

// Folder entries come in no set order, so the smallest path is kept; zero padding makes text order
// the frame order. Empty when there is no frame or the folder can't be read.
std::string FrameCapture::firstFrameIn(const std::string& dir) {
    std::error_code ec;
    std::string first;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (isFrameFile(entry.path()) && (first.empty() || entry.path().string() < first))
            first = entry.path().string();
    return first;
}

void FrameCapture::removeFrames(const std::string& dir) {
    std::error_code ec;
    // Collected first and removed afterwards, so that the folder does not change while it is being
    // read.
    std::vector<std::filesystem::path> doomed;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (isFrameFile(entry.path())) doomed.push_back(entry.path());
    doomed.push_back(std::filesystem::path(dir) / "soundtrack.wav");
    for (const auto& path : doomed)
        std::filesystem::remove(path, ec);
}

std::string captureFramePath(const std::string& dir, int64_t index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", static_cast<long long>(index));
    return (std::filesystem::path(dir) / name).string();
}

void FrameCapture::afterPresent() {
    const VirtualClock& clock = *app.virtualClock;
    const double t = clock.seconds();
    const int64_t index = clock.frame();
    lastTime = t;
    ++frames;
    // After a frame failed, nothing more is written: the loop ends at its
    // next pass.
    if (writer.failed()) {
        // The quit message is posted once, however many frames still arrive.
        if (!quitting) app.messages.postQuit();
        quitting = true;
        return;
    }
    // Both ends belong to the window, and a negative `to` leaves it open.
    if (t >= from && (to < 0 || t <= to)) {
        GraphicsContext& context = *app.device->display.context;
        std::vector<uint8_t> rgb = writer.buffer();
        context.readBackBuffer(rgb);
        // The pixels are moved into the writer, so rgb must not be used after this call.
        writer.write(captureFramePath(dir, index), std::move(rgb), context.frameWidth(),
                     context.frameHeight(), index);
        if (firstWritten < 0) firstWritten = index;
        lastWritten = index;
        ++written;
        reportFrame(app.options.reportFd);
    }
    // A segment's renderer has told the process that runs it instead.
    if (!app.options.inSegment()) progress.update(t, frames);
}

void FrameCapture::finish() {
    if (app.options.inSegment()) return writer.finish();
    // Has to come before failed() is asked: a frame still being written can fail until then.
    writer.wait();
    progress.finish(lastTime, frames);
    const int64_t first = firstFrameAt(from, app.options.fps);
    if (!writer.failed()) {
        std::fprintf(stderr, "capture: %s in %s\n", framesText(written).c_str(), dir.c_str());
        writeCaptureSoundtrack(app, temporaries, dir, first, app.virtualClock->frame());
        return;
    }
    // The whole frames from the first on are kept, with their music.
    const int64_t keptEnd = std::max(writer.firstFailed(), first);
    std::error_code ec;
    // Later frames go even if they were written whole, since they would follow a gap: with a
    // failure at 130 and the last frame 135, files 130 to 135 are removed.
    for (int64_t k = keptEnd; k <= lastWritten; ++k)
        std::filesystem::remove(captureFramePath(dir, k), ec);
    // With the first frame at 100 and the failure at 130, 30 frames are kept.
    const long kept = long(keptEnd - std::max<int64_t>(firstWritten, first));
    std::fprintf(stderr, "capture: %s in %s\n", framesText(kept).c_str(), dir.c_str());
    writeCaptureSoundtrack(app, temporaries, dir, first, keptEnd);
    fatal("Can't write [%s]: %s; the %ld whole frames from the first are kept", dir.c_str(),
          writer.failure().c_str(), kept);
}

void writeCaptureSoundtrack(BaseApp& app, TemporaryFiles& temporaries, const std::string& dir,
                            int64_t first, int64_t end) {
    MusicPlayer* player = app.player.get();
    std::error_code ec;
    if (!player) return;
    if (!std::filesystem::exists(player->path(), ec)) {
        std::fprintf(stderr, "capture: no soundtrack at %s; no music written\n",
                     player->path().c_str());
        return;
    }
    // A soundtrack that gives no sound writes nothing; the music player has
    // said why.
    const std::string wav = (std::filesystem::path(dir) / "soundtrack.wav").string();
    // Written under a temporary name and moved only on success, so soundtrack.wav never appears
    // half written.
    const std::string partial = temporaries.make(".wav", wav);
    const double fps = app.options.fps;
    // The end goes before the start: frames 120 to 300 at 60 fps pass 5.0 and 2.0 seconds.
    if (player->writeWav(partial, double(end) / fps, double(first) / fps) &&
        temporaries.moveInto(partial, wav))
        std::fprintf(stderr, "capture: music in %s\n", wav.c_str());
    temporaries.remove(partial);
}

}  // namespace qm
