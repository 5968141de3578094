/*
 * Feeds the presented frames as raw RGB into an ffmpeg child process and adds the music in a
 * second ffmpeg run. The constructor checks the folder, starts the encoder on a hidden file beside
 * the target and hooks itself into the application's afterPresent, so frames arrive without
 * further calls. finish() has to follow the last frame: it closes the pipe, then muxes or renames
 * the hidden file into place. The destructor only closes a pipe that finish() has not closed.
 */
#include "app/video_export.h"

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/base_app.h"
#include "app/demo.h"
#include "audio/music_player.h"
#include "platform/clock.h"
#include "platform/graphics_context.h"
#include "render/fatal.h"
#include "render/render_device.h"

namespace qm {

namespace fs = std::filesystem;

// Takes the first executable match in PATH order and returns an empty string when there is none.
// An empty entry stands for the current folder, as in a shell.
std::string findFfmpeg() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The test is <= so that an empty last entry counts too: for "/bin:" start becomes 5, the
    // length, and "./ffmpeg" is tried before start 6 ends the loop.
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

// Inside single quotes the shell interprets nothing, so only the quote itself needs care: it
// closes the string, adds an escaped quote and opens a new one. The text it's becomes 'it'\''s'.
std::string shellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

namespace {

// A file beside `file` with `tag` before its extension.
std::string sibling(const std::string& file, const std::string& tag, const std::string& ext) {
    // For "out/demo.mp4" with ".video" and ".mp4" this gives "out/.demo.video.mp4". Staying in the
    // same folder lets finish() move the result with a plain rename.
    const fs::path p(file);
    return (p.parent_path() / ("." + p.stem().string() + tag + ext)).string();
}

// A command that could not be started, was ended by a signal or returned a non-zero code counts as
// failed.
bool run(const std::string& command) {
    const int status = std::system(command.c_str());
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

VideoExport::VideoExport(BaseApp& a, std::string f, std::string program)
    : app(a), file(std::move(f)), ffmpeg(std::move(program)), progress(stderr, 440.0) {
    const fs::path p(file);
    std::error_code ec;
    // A bare file name has an empty parent path, which would fail the folder test, so the current
    // folder stands in for it.
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec))
        fatal("Can't write [%s]: the folder %s does not exist", file.c_str(),
              folder.string().c_str());
    const std::string ext = p.has_extension() ? p.extension().string() : ".mp4";
    videoOnly = sibling(file, ".video", ext);
    const GraphicsContext& context = *app.device->display.context;
    // Raw video has no header, so size and rate are fixed here for the whole run, and each frame
    // must match them. The container is named explicitly: Matroska for .mkv, MP4 for any other
    // extension.
    const std::string command =
        shellQuote(ffmpeg) + " -hide_banner -loglevel error -y -f rawvideo -pix_fmt rgb24 -s " +
        std::to_string(context.width()) + "x" + std::to_string(context.height()) + " -r " +
        std::to_string(app.options.fps) +
        " -i - -an -c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p -f " +
        (ext == ".mkv" ? "matroska" : "mp4") + " " + shellQuote(videoOnly);
    // A dead encoder must show up as a failed write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    pipe = ::popen(command.c_str(), "w");
    if (!pipe) fatal("Can't start ffmpeg [%s]", ffmpeg.c_str());
    // Both hooks capture this, so the object must outlive their last call.
    app.afterPresent = [this] { afterPresent(); };
    app.demo->beforeTrace = [this] { progress.clearLine(); };
}

VideoExport::~VideoExport() {
    if (pipe) ::pclose(pipe);
}

// Runs after each present. The write blocks while the encoder is behind, which keeps frames in
// order and drops none.
void VideoExport::afterPresent() {
    GraphicsContext& context = *app.device->display.context;
    context.readBackBuffer(rgb);
    if (std::fwrite(rgb.data(), 1, rgb.size(), pipe) != rgb.size())
        fatal("ffmpeg stopped taking frames for [%s]", file.c_str());
    lastTime = app.virtualClock->seconds();
    ++frames;
    progress.update(lastTime, frames);
}

void VideoExport::finish() {
    progress.finish(lastTime, frames);
    // pclose waits until the encoder has written the rest of its file, so the hidden file is
    // complete before the steps below read it.
    const int status = ::pclose(pipe);
    // Cleared before the status is checked, so that the destructor cannot close the pipe a second
    // time.
    pipe = nullptr;
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fatal("ffmpeg could not encode [%s]", file.c_str());

    std::error_code ec;
    MusicPlayer* player = app.player.get();
    bool muxed = false;
    if (player && fs::exists(player->path(), ec)) {
        const std::string wav = sibling(file, ".audio", ".wav");
        // The length of the picture in seconds, which bounds the music: frame 1500 at 25 frames a
        // second gives 60.0.
        const double end = double(app.virtualClock->frame()) / app.options.fps;
        if (player->writeWav(wav, end)) {
            muxed = run(shellQuote(ffmpeg) + " -hide_banner -loglevel error -y -i " +
                        shellQuote(videoOnly) + " -i " + shellQuote(wav) +
                        " -c:v copy -c:a aac -b:a 192k -shortest " + shellQuote(file));
            if (!muxed) std::fprintf(stderr, "video: ffmpeg could not add the music\n");
        }
        fs::remove(wav, ec);
    }
    // Without a player, a music file or a successful mux, the silent video itself becomes the
    // result.
    if (!muxed) {
        fs::rename(videoOnly, file, ec);
        if (ec) fatal("Can't write [%s]: %s", file.c_str(), ec.message().c_str());
    }
    // After a mux this deletes the hidden file; after a rename it is already gone, which is no
    // error here.
    fs::remove(videoOnly, ec);
    std::fprintf(stderr, "video: %ld frames in %s%s\n", frames, file.c_str(),
                 muxed ? " with the music" : "");
}

}  // namespace qm
