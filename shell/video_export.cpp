/*
 * Turns the frames an app presents into a video file by way of ffmpeg child processes. The
 * constructor hooks into the app, and from then on each presented frame is read back and pushed to
 * a feeder that writes into the current encoder's pipe. When the frame number crosses into another
 * block, that pipe is closed and a new encoder started, so encoding overlaps drawing. At the end
 * the remaining encoders are awaited, and outside a segment the blocks are joined through a list
 * file, given music if possible, and moved onto the target. Failures go through fatal, which
 * throws, so process ids and pipes are kept in a state the destructor can still clean up.
 */
#include "shell/video_export.h"

#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "audio/music_player.h"
#include "base/fatal.h"
#include "d3d/graphics_context.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "render/render_device.h"
#include "shell/base_app.h"
#include "shell/ffmpeg_steps.h"
#include "shell/output_files.h"
#include "shell/segment_runner.h"

namespace qm {

namespace fs = std::filesystem;

std::string findFfmpeg() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The bound is inclusive so that an empty last entry is still tried: for "/a:" the second pass
    // has start 3, equal to the size, and looks in ".". After the last entry start is size + 1,
    // which ends the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = dirs.substr(start, end - start);
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/ffmpeg";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

namespace {

bool run(const std::vector<std::string>& args) {
    return waitForSuccess(spawnProcess(args, nullptr));
}

}  // namespace

// The error_code overloads keep the file system calls from throwing, so a bad target is reported
// only through fatal. A parent that exists but is no folder is tested first, since the second test
// would call it missing.
void VideoExport::checkTarget(const std::string& file) {
    const fs::path p(file);
    std::error_code ec;
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec))
        fatal("Can't write [%s]: %s is not a folder", file.c_str(), folder.string().c_str());
    if (!fs::is_directory(folder, ec))
        fatal("Can't write [%s]: the folder %s does not exist", file.c_str(),
              folder.string().c_str());
    if (fs::is_directory(p, ec)) fatal("Can't write [%s]: it is a folder", file.c_str());
}

// The number is padded to six digits: base "out" and block 3 give "out.b000003.mp4". A segment's
// renderer and its parent must both get their names here, or they would not meet on the same
// files.
std::string videoBlockFile(const std::string& base, int64_t block) {
    char tag[32];
    std::snprintf(tag, sizeof tag, ".b%06lld.mp4", static_cast<long long>(block));
    return base + tag;
}

VideoExport::VideoExport(BaseApp& a, std::string f, std::string program, TemporaryFiles* t)
    : app(a),
      temporaries(t),
      file(std::move(f)),
      ffmpeg(std::move(program)),
      progress(stderr, a.options) {
    checkTarget(file);
    base = app.options.inSegment() || !temporaries ? file : temporaries->make(".video", file);
    const GraphicsContext& context = *app.device->display.context;
    width = context.frameWidth();
    height = context.frameHeight();
    blockFrames = videoBlockFrames(app.options.fps);
    // A dead encoder must show up as a failed write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Both hooks capture this, so the app must not call them once the export is gone.
    app.afterPresent = [this] { afterPresent(); };
    app.demo->beforeTrace = [this] { progress.clearLine(); };
}

// Cleans up when an error cut the export short; after a complete finish nothing is left to do. The
// feeder goes before the pipe it writes to, and the pipe is closed before the waits, because an
// encoder whose input never ends would not exit.
VideoExport::~VideoExport() {
    feeder.reset();
    if (pipe) std::fclose(pipe);
    for (Block& block : blocks)
        if (block.encoder >= 0) waitForSuccess(block.encoder);
}

void VideoExport::endFeeding() {
    if (!feeder) return;
    // The outcome is only stored here; endEncoder reports it once the process has been waited for.
    // A second call finds no feeder and does nothing.
    blocks.back().fed = feeder->finish();
    feeder.reset();
    std::fclose(pipe);
    pipe = nullptr;
}

void VideoExport::endEncoder(Block& block) {
    if (block.encoder < 0) return;
    const bool encoded = waitForSuccess(block.encoder);
    // Cleared before the checks below can throw, so that the destructor does not wait for the same
    // process again.
    block.encoder = -1;
    if (!block.fed) fatal("ffmpeg stopped taking frames for [%s]", file.c_str());
    if (!encoded) fatal("ffmpeg could not encode [%s]", file.c_str());
    // A negative count gives nothing to compare with and is let through; otherwise it must equal
    // the frames pushed for this block.
    const int64_t counted = videoFrameCount(ffmpeg, block.file);
    if (counted >= 0 && counted != block.frames)
        fatal("ffmpeg could not encode [%s]: %lld of its %lld frames were written", file.c_str(),
              static_cast<long long>(counted), static_cast<long long>(block.frames));
}

// At most two encoders run at once: starting a third block closes the second one's pipe and waits
// for the first one's encoder. endFeeding must come before the new block is added, as it stores
// its result in the last one.
void VideoExport::startBlock(int64_t k) {
    endFeeding();
    // The encoder before the one just closed has long had its last frame.
    if (blocks.size() >= 2) endEncoder(blocks[blocks.size() - 2]);
    // Blocks are counted from frame 0 of the timeline, not from the start of the run. With 100
    // frames a block, a run starting at frame 250 opens block 2 with first = 250, and its next
    // block starts at 300.
    const int64_t index = k / blockFrames;
    Block block;
    block.file = videoBlockFile(base, index);
    block.first = k;
    // A segment's renderer writes into the files its parent made.
    if (temporaries && !app.options.inSegment()) temporaries->makeNamed(block.file, file);
    block.encoder = spawnProcess(
        encodeArguments(ffmpeg, width, height, app.options.fps, "mp4", block.file), &pipe);
    if (block.encoder < 0 || !pipe) fatal("Can't start ffmpeg [%s]", ffmpeg.c_str());
    blocks.push_back(block);
    feeder = std::make_unique<PipeFeeder>(pipe, 3);
}

void VideoExport::afterPresent() {
    const int64_t k = app.virtualClock->frame();
    if (blocks.empty() || k / blockFrames != blocks.back().first / blockFrames) startBlock(k);
    GraphicsContext& context = *app.device->display.context;
    // Taken only after startBlock, which makes the feeder on the first frame and replaces it at
    // each block change.
    std::vector<uint8_t> rgb = feeder->buffer();
    context.readBackBuffer(rgb);
    if (!feeder->push(std::move(rgb))) fatal("ffmpeg stopped taking frames for [%s]", file.c_str());
    ++blocks.back().frames;
    lastTime = app.virtualClock->seconds();
    ++frames;
    // A segment's renderer tells the process that runs it instead of
    // drawing a bar of its own.
    if (app.options.inSegment())
        reportFrame(app.options.reportFd);
    else
        progress.update(lastTime, frames);
}

void VideoExport::finish() {
    const bool segment = app.options.inSegment();
    if (!segment) progress.finish(lastTime, frames);
    endFeeding();
    // Encoders already awaited during the run are skipped, so this waits for the last two at most.
    for (Block& block : blocks)
        endEncoder(block);
    // Stopped before the first frame: there is no video to make.
    if (frames == 0 && !segment) {
        std::fprintf(stderr, "video: no frames made; [%s] not written\n", file.c_str());
        return;
    }
    // The process that runs the segments joins them and adds the music.
    if (segment) return;

    std::vector<VideoPiece> pieces;
    for (const Block& block : blocks)
        pieces.push_back(
            {fs::path(block.file).filename().string(), block.frames, app.options.fps, block.first});
    // Frames are taken to be consecutive: first 250 and 120 frames give the range [250, 370).
    const int64_t first = blocks.front().first;
    finishJoinedVideo(app, *temporaries, ffmpeg, file, first, first + frames, pieces);
    for (const Block& block : blocks)
        temporaries->remove(block.file);
    temporaries->remove(base);
}

void finishJoinedVideo(BaseApp& app, TemporaryFiles& temporaries, const std::string& ffmpeg,
                       const std::string& file, int64_t first, int64_t end,
                       const std::vector<VideoPiece>& pieces) {
    const std::string list = temporaries.make(".segments.txt", file);
    const std::string text = concatList(pieces);
    std::FILE* f = std::fopen(list.c_str(), "w");
    const bool listed = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Buffered text may fail to reach the disk only at the close, so a failed close counts as a
    // failed write.
    if (f && std::fclose(f) != 0) f = nullptr;
    if (!listed || !f) fatal("Can't write [%s]: no room for the list of its blocks", file.c_str());
    const char* container = videoContainer(file);
    finishVideoFile(
        app, temporaries, ffmpeg, file, first, end,
        [&](const std::string& wav, const std::string& out) {
            return run(joinArguments(ffmpeg, list, wav, container ? container : "mp4", out));
        });
    temporaries.remove(list);
}

void finishVideoFile(
    BaseApp& app, TemporaryFiles& temporaries, const std::string& ffmpeg, const std::string& file,
    int64_t first, int64_t end,
    const std::function<bool(const std::string& wav, const std::string& out)>& makeOut) {
    // A step is done when its file holds every frame.
    const auto step = [&](const std::string& wav, const std::string& out) {
        if (!makeOut(wav, out)) return false;
        const int64_t counted = videoFrameCount(ffmpeg, out);
        return counted < 0 || counted == end - first;
    };
    std::error_code ec;
    MusicPlayer* player = app.player.get();
    const std::string out = temporaries.make(fs::path(file).extension().string(), file);
    bool muxed = false;
    if (player && !fs::exists(player->path(), ec))
        std::fprintf(stderr, "video: no soundtrack at %s; the video has no music\n",
                     player->path().c_str());
    if (player && fs::exists(player->path(), ec)) {
        const std::string wav = temporaries.make(".audio.wav", file);
        const double fps = app.options.fps;
        // The end time is passed before the start time: frames [250, 370) at 25 fps ask for 14.8
        // and 10 seconds.
        if (player->writeWav(wav, double(end) / fps, double(first) / fps)) {
            muxed = step(wav, out);
            if (!muxed) std::fprintf(stderr, "video: ffmpeg could not add the music\n");
        }
        temporaries.remove(wav);
    }
    // Reached with muxed false when there is no player, no soundtrack, no WAV, or a failed or
    // short mux; the video is then made without music into the same temporary.
    if (!muxed && !step("", out)) fatal("Can't write [%s]", file.c_str());
    if (!temporaries.moveInto(out, file))
        fatal("Can't write [%s]: %s", file.c_str(), std::strerror(errno));
    std::fprintf(stderr, "video: %s in %s%s\n", framesText(end - first).c_str(), file.c_str(),
                 muxed ? " with the music" : " without music");
}

}  // namespace qm
