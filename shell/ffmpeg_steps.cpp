#include "shell/ffmpeg_steps.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace qm {

namespace fs = std::filesystem;

// Through the file protocol, whole and absolute, no name reads as an option
// ("-x.mp4"), another protocol ("pipe:", "take:1.mp4") or anything but the
// file it names.
std::string ffmpegFileArgument(const std::string& file) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    return "file:" + (ec ? fs::path(file) : absolute).lexically_normal().string();
}

pid_t spawnProcess(const std::vector<std::string>& args, std::FILE** input) {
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

bool waitForSuccess(pid_t pid) {
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> encodeArguments(const std::string& ffmpeg, int width, int height, int fps,
                                         const std::string& container, const std::string& output) {
    return {ffmpeg,
            "-hide_banner",
            "-loglevel",
            "error",
            "-y",
            "-f",
            "rawvideo",
            "-pix_fmt",
            "rgb24",
            "-s",
            std::to_string(width) + "x" + std::to_string(height),
            "-r",
            std::to_string(fps),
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
            container,
            ffmpegFileArgument(output)};
}

std::vector<std::string> muxArguments(const std::string& ffmpeg, const std::string& video,
                                      const std::string& wav, const std::string& container,
                                      const std::string& output) {
    return {ffmpeg,
            "-hide_banner",
            "-loglevel",
            "error",
            "-y",
            "-i",
            ffmpegFileArgument(video),
            "-f",
            "wav",
            "-i",
            ffmpegFileArgument(wav),
            "-c:v",
            "copy",
            "-c:a",
            "aac",
            "-b:a",
            "192k",
            "-shortest",
            "-f",
            container,
            ffmpegFileArgument(output)};
}

}  // namespace qm
