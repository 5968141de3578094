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
    // A process group of its own: Ctrl+C at the terminal stops the demo,
    // which then ends the video properly, instead of killing the encoder.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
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

VideoExport::VideoExport(BaseApp& a, std::string f, std::string program)
    : app(a),
      file(std::move(f)),
      ffmpeg(std::move(program)),
      progress(stderr, app.options.to >= 0 ? app.options.to : kDemoSeconds) {
    checkTarget(file);
    const fs::path p(file);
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
        container(),
        asPath(videoOnly)};
    // A dead encoder must show up as a failed write, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    encoder = spawn(args, &pipe);
    if (encoder < 0 || !pipe) fatal("Can't start ffmpeg [%s]", ffmpeg.c_str());
    feeder = std::make_unique<PipeFeeder>(pipe, 3);
    app.afterPresent = [this] { afterPresent(); };
    app.demo->beforeTrace = [this] { progress.clearLine(); };
}

std::string VideoExport::container() const {
    const char* name = videoContainer(file);
    return name ? name : "mp4";
}

VideoExport::~VideoExport() {
    feeder.reset();
    if (pipe) std::fclose(pipe);
    if (encoder >= 0) succeeded(encoder);
}

void VideoExport::afterPresent() {
    GraphicsContext& context = *app.device->display.context;
    std::vector<uint8_t> rgb = feeder->buffer();
    context.readBackBuffer(rgb);
    if (!feeder->push(std::move(rgb))) fatal("ffmpeg stopped taking frames for [%s]", file.c_str());
    lastTime = app.virtualClock->seconds();
    ++frames;
    progress.update(lastTime, frames);
}

void VideoExport::finish() {
    progress.finish(lastTime, frames);
    const bool fed = feeder->finish();
    std::fclose(pipe);
    pipe = nullptr;
    const bool encoded = succeeded(encoder);
    encoder = -1;
    if (!fed) fatal("ffmpeg stopped taking frames for [%s]", file.c_str());
    if (!encoded) fatal("ffmpeg could not encode [%s]", file.c_str());

    std::error_code ec;
    MusicPlayer* player = app.player.get();
    bool muxed = false;
    if (player && fs::exists(player->path(), ec)) {
        const std::string wav = sibling(file, ".audio", ".wav");
        const double end = double(app.virtualClock->frame()) / app.options.fps;
        if (player->writeWav(wav, end)) {
            // -nostdin: in a process group of its own it must not read the
            // terminal (the terminal would stop it).
            muxed = run({ffmpeg,      "-nostdin",  "-hide_banner", "-loglevel",
                         "error",     "-y",        "-i",           asPath(videoOnly),
                         "-i",        asPath(wav), "-c:v",         "copy",
                         "-c:a",      "aac",       "-b:a",         "192k",
                         "-shortest", "-f",        container(),    asPath(file)});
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
