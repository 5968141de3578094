#include "shell/ffmpeg_steps.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <numeric>
#include <system_error>

namespace qm {

namespace fs = std::filesystem;

namespace {

// Two: a process that draws alone keeps up with its renderer better than
// with one, and a renderer of a segment shares its cores with the others.
constexpr int kEncoderThreads = 2;

// A block is four seconds: about as often as x264 puts a key frame of its
// own (every 250 frames at 60 fps), so the blocks add few to the file.
constexpr int kBlockSeconds = 4;

}  // namespace

// Through the file protocol, whole and absolute, no name reads as an option
// ("-x.mp4"), another protocol ("pipe:", "take:1.mp4") or anything but the
// file it names.
std::string ffmpegFileArgument(const std::string& file) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    // In a working folder deeper than the longest path the system opens,
    // the name goes as it is, from the folder ffmpeg starts in (this one).
    const bool whole = !ec && absolute.native().size() < PATH_MAX;
    return "file:" + (whole ? absolute : fs::path(file)).lexically_normal().string();
}

pid_t spawnProcess(const std::vector<std::string>& args, std::FILE** input, int* report) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Both pipes close on exec, so that no other child keeps an end open;
    // the ends a child is given are copied to its 0 or 3.
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    if (input && ::pipe2(in, O_CLOEXEC) != 0) return -1;
    if (report && ::pipe2(out, O_CLOEXEC) != 0) {
        if (input) {
            ::close(in[0]);
            ::close(in[1]);
        }
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input) posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    if (report) posix_spawn_file_actions_adddup2(&actions, out[1], 3);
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
        ::close(in[0]);
        if (err != 0)
            ::close(in[1]);
        else
            *input = ::fdopen(in[1], "w");
    }
    if (report) {
        ::close(out[1]);
        if (err != 0)
            ::close(out[0]);
        else
            *report = out[0];
    }
    return err == 0 ? pid : -1;
}

bool waitForSuccess(pid_t pid) {
    int status = 0;
    if (pid < 0) return false;
    // A stop signal noted while the child works is no reason to stop
    // waiting for it: the child finishes what the run needs.
    pid_t ended = -1;
    while ((ended = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> encodeArguments(const std::string& ffmpeg, int width, int height, int fps,
                                         const std::string& container, const std::string& output) {
    // H.264 at x264's veryfast preset and quality factor 23 with its
    // deblocking filter off, chosen by measuring the demo's own frames at
    // 640x480 (scripts/video-settings): the filter smooths away the 16-bit
    // dither every frame carries, which is what the bits go into, so
    // without it the frames are closer to the drawn ones for the same size
    // and encoding time (the whole demo: SSIM 0.950 against 0.947 in 4:2:0,
    // 94.2 MB with the music at 160 kbit/s). superfast at 26 is as close as
    // veryfast with the filter in 30 % less encoding time; 10-bit or 4:4:4
    // gain little and many players refuse them.
    std::vector<std::string> args = {ffmpeg,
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
                                     "23",
                                     "-pix_fmt",
                                     "yuv420p",
                                     "-x264-params",
                                     "no-deblock=1"};
    // x264 makes the same bytes from the same frames only with the same
    // number of threads.
    args.insert(args.end(), {"-threads", std::to_string(kEncoderThreads)});
    args.insert(args.end(), {"-f", container, ffmpegFileArgument(output)});
    return args;
}

namespace {

// The last step from a video input (its ffmpeg arguments) and a WAV, if
// any: the video copied as it is, the music encoded.
std::vector<std::string> finalArguments(const std::string& ffmpeg,
                                        const std::vector<std::string>& video,
                                        const std::string& wav, const std::string& container,
                                        const std::string& output) {
    // -nostdin: ffmpeg would otherwise read keys from the caller's input
    // and swallow what a script meant for the commands after this one.
    std::vector<std::string> args = {ffmpeg,      "-nostdin", "-hide_banner",
                                     "-loglevel", "error",    "-y"};
    args.insert(args.end(), video.begin(), video.end());
    if (wav.empty()) {
        args.insert(args.end(), {"-c", "copy"});
    } else {
        args.insert(args.end(), {"-f", "wav", "-i", ffmpegFileArgument(wav), "-c:v", "copy", "-c:a",
                                 "aac", "-b:a", "160k", "-shortest"});
    }
    // The index in front, so that a browser plays the file while it loads.
    if (container != "matroska") args.insert(args.end(), {"-movflags", "+faststart"});
    args.insert(args.end(), {"-f", container, ffmpegFileArgument(output)});
    return args;
}

}  // namespace

std::vector<std::string> joinArguments(const std::string& ffmpeg, const std::string& list,
                                       const std::string& wav, const std::string& container,
                                       const std::string& output) {
    // The list names absolute files through the file protocol: "unsafe" to
    // the concat reader, which otherwise takes only plain relative names.
    return finalArguments(ffmpeg, {"-f", "concat", "-safe", "0", "-i", ffmpegFileArgument(list)},
                          wav, container, output);
}

int64_t fpsStepForMicroseconds(int fps) {
    return fps > 0 ? fps / std::gcd(fps, 1000000) : 1;
}

int64_t videoBlockFrames(int fps) {
    const int64_t step = fpsStepForMicroseconds(fps);
    const int64_t frames = std::max<int64_t>(int64_t(kBlockSeconds) * std::max(fps, 1), 1);
    return (frames + step - 1) / step * step;
}

namespace {

// The time of frame k at fps in whole microseconds, rounded.
int64_t microsecondsAt(int64_t k, int fps) {
    return (k * 2000000 + fps) / (2 * int64_t(fps));
}

}  // namespace

std::string concatList(const std::vector<VideoPiece>& pieces) {
    std::string text = "ffconcat version 1.0\n";
    for (const VideoPiece& piece : pieces) {
        // Inside single quotes only a quote needs care: it ends the quoted
        // part, is given escaped, and a new quoted part begins.
        // Named from the list's own folder, so the list holds no line of
        // the folder's path, and no name reads as a protocol.
        text += "file './";
        for (char c : piece.file) {
            if (c == '\'')
                text += "'\\''";
            else
                text += c;
        }
        char duration[64];
        std::snprintf(duration, sizeof duration, "'\nduration %lldus\n",
                      static_cast<long long>(microsecondsAt(piece.first + piece.frames, piece.fps) -
                                             microsecondsAt(piece.first, piece.fps)));
        text += duration;
    }
    return text;
}

}  // namespace qm

namespace qm {

int64_t videoFrameCount(const std::string& ffmpeg, const std::string& file) {
    const std::string ffprobe = (fs::path(ffmpeg).parent_path() / "ffprobe").string();
    if (::access(ffprobe.c_str(), X_OK) != 0) return -1;
    const std::vector<std::string> args = {ffprobe,
                                           "-v",
                                           "error",
                                           "-select_streams",
                                           "v:0",
                                           "-count_packets",
                                           "-show_entries",
                                           "stream=nb_read_packets",
                                           "-of",
                                           "csv=p=0",
                                           ffmpegFileArgument(file)};
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buffer[256];
    while (err == 0) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(out[0]);
    if (err != 0 || !waitForSuccess(pid) || text.empty() || !std::isdigit(uint8_t(text[0])))
        return -1;
    return std::stoll(text);
}

}  // namespace qm
