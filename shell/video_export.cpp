#include "shell/video_export.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "audio/music_player.h"
#include "base/fatal.h"
#include "d3d/graphics_context.h"
#include "driver/clock.h"
#include "driver/demo.h"
#include "render/render_device.h"
#include "shell/base_app.h"

namespace qm {

namespace fs = std::filesystem;

std::string findFfmpeg() {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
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

// A file beside `file` with `tag` before its extension.
std::string sibling(const std::string& file, const std::string& tag, const std::string& ext) {
    const fs::path p(file);
    std::string name(1, '.');
    name.append(p.stem().string()).append(tag).append(ext);
    return (p.parent_path() / name).string();
}

// A path ffmpeg cannot take for an option.
std::string asPath(const std::string& file) {
    return !file.empty() && file[0] == '-' ? "./" + file : file;
}

// Starts `args[0]` with those arguments, no shell in between, so a file name
// is only ever a file name. With `input` set, its standard input is a pipe
// whose writing end is returned there. Returns the process id, or -1.
pid_t spawn(const std::vector<std::string>& args, std::FILE** input) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input) {
        if (::pipe(fds) != 0) return -1;
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    }
    pid_t pid = -1;
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (input) {
        ::close(fds[0]);
        if (err != 0) {
            ::close(fds[1]);
            return -1;
        }
        *input = ::fdopen(fds[1], "w");
    }
    return err == 0 ? pid : -1;
}

bool succeeded(pid_t pid) {
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool run(const std::vector<std::string>& args) {
    return succeeded(spawn(args, nullptr));
}

}  // namespace

VideoExport::VideoExport(BaseApp& a, std::string f, std::string program)
    : app(a), file(std::move(f)), ffmpeg(std::move(program)), progress(stderr, 440.0) {
    const fs::path p(file);
    std::error_code ec;
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec))
        fatal("Can't write [%s]: the folder %s does not exist", file.c_str(),
              folder.string().c_str());
    const std::string ext = p.has_extension() ? p.extension().string() : ".mp4";
    videoOnly = sibling(file, ".video", ext);
    const GraphicsContext& context = *app.device->display.context;
    const std::vector<std::string> args = {
        ffmpeg,
        "-hide_banner",
        "-loglevel",
        "error",
        "-y",
        "-f",
        "rawvideo",
        "-pix_fmt",
        "rgb24",
        "-s",
        std::to_string(context.width()) + "x" + std::to_string(context.height()),
        "-r",
        std::to_string(app.options.fps),
        "-i",
        "-",
        "-an",
        "-c:v",
        "libx264",
        "-preset",
        "veryfast",
        "-crf",
        "18",
        "-pix_fmt",
        "yuv420p",
        "-f",
        ext == ".mkv" ? "matroska" : "mp4",
        asPath(videoOnly)};
    // A dead encoder must show up as a failed write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    encoder = spawn(args, &pipe);
    if (encoder < 0 || !pipe) fatal("Can't start ffmpeg [%s]", ffmpeg.c_str());
    app.afterPresent = [this] { afterPresent(); };
    app.demo->beforeTrace = [this] { progress.clearLine(); };
}

VideoExport::~VideoExport() {
    if (pipe) std::fclose(pipe);
    if (encoder >= 0) succeeded(encoder);
}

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
    std::fclose(pipe);
    pipe = nullptr;
    const bool encoded = succeeded(encoder);
    encoder = -1;
    if (!encoded) fatal("ffmpeg could not encode [%s]", file.c_str());

    std::error_code ec;
    MusicPlayer* player = app.player.get();
    bool muxed = false;
    if (player && fs::exists(player->path(), ec)) {
        const std::string wav = sibling(file, ".audio", ".wav");
        const double end = double(app.virtualClock->frame()) / app.options.fps;
        if (player->writeWav(wav, end)) {
            muxed = run({ffmpeg, "-hide_banner", "-loglevel", "error", "-y", "-i",
                         asPath(videoOnly), "-i", asPath(wav), "-c:v", "copy", "-c:a", "aac",
                         "-b:a", "192k", "-shortest", asPath(file)});
            if (!muxed) std::fprintf(stderr, "video: ffmpeg could not add the music\n");
        }
        fs::remove(wav, ec);
    }
    if (!muxed) {
        fs::rename(videoOnly, file, ec);
        if (ec) fatal("Can't write [%s]: %s", file.c_str(), ec.message().c_str());
    }
    fs::remove(videoOnly, ec);
    std::fprintf(stderr, "video: %ld frames in %s%s\n", frames, file.c_str(),
                 muxed ? " with the music" : "");
}

}  // namespace qm
