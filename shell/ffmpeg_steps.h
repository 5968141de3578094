// The two ffmpeg steps of a video export and the child processes they run
// in: encoding raw RGB frames from a pipe into H.264, then copying that video
// and adding a WAV soundtrack as AAC. Every file is handed to ffmpeg through
// its file protocol with an absolute path, and every output with an explicit
// container, so any legal file name is only ever that file.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qm {

// "file:" and the absolute, normalised path.
std::string ffmpegFileArgument(const std::string& file);

// ffmpeg reading width x height rgb24 frames at fps from standard input and
// writing them, without sound, into `output` in `container` (an ffmpeg
// format name: mp4, mov, matroska).
std::vector<std::string> encodeArguments(const std::string& ffmpeg, int width, int height, int fps,
                                         const std::string& container, const std::string& output);

// ffmpeg copying the video of `video`, adding `wav` as AAC and writing both
// into `output` in `container`.
std::vector<std::string> muxArguments(const std::string& ffmpeg, const std::string& video,
                                      const std::string& wav, const std::string& container,
                                      const std::string& output);

// Starts `args[0]` with those arguments, no shell in between, in a process
// group of its own. With `input` set, its standard input is a pipe whose
// writing end is returned there. Returns the process id, or -1.
pid_t spawnProcess(const std::vector<std::string>& args, std::FILE** input);

// Waits for the process; true when it ended with status 0.
bool waitForSuccess(pid_t pid);

}  // namespace qm
