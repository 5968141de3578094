// The ffmpeg steps of a video export and the child processes they run in:
// encoding raw RGB frames from a pipe into H.264 block by block, then
// copying the blocks joined end to end and adding a WAV soundtrack as AAC. Every file is handed to
// ffmpeg through its file protocol with an absolute path, and every output with an explicit
// container, so any legal file name is only ever that file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace qm {

// "file:" and the absolute, normalised path.
std::string ffmpegFileArgument(const std::string& file);

// ffmpeg reading width x height rgb24 frames at fps from standard input and
// writing them, without sound, into `output` in `container` (an ffmpeg
// format name: mp4, mov, matroska). The encoder always runs with the same
// settings and the same number of threads, so the same frames make the
// same bytes in whichever process encodes them.
std::vector<std::string> encodeArguments(const std::string& ffmpeg, int width, int height, int fps,
                                         const std::string& container, const std::string& output);

// The frames of a block of a video at fps: every block is encoded on its
// own, starting on a key frame, and blocks start on multiples of this
// count of the timeline (a whole number of microseconds long), so a video
// is the same blocks however many processes draw it.
int64_t videoBlockFrames(int fps);

// A piece of a joined video: its file, named from the folder of the list
// it goes into, and its frames at fps, from frame `first` of the timeline.
// Its length goes into the list in whole microseconds, as the difference of
// its ends' times rounded, so no seam moves a later frame's time by more
// than half a microsecond.
struct VideoPiece {
    std::string file;
    int64_t frames;
    int fps;
    int64_t first = 0;
};

// The smallest frame count whose length at fps is a whole number of
// microseconds.
int64_t fpsStepForMicroseconds(int fps);

// The text of an ffmpeg concat list that plays `pieces` one after another.
std::string concatList(const std::vector<VideoPiece>& pieces);

// ffmpeg copying the video of the pieces in the concat list `list` one after
// another into `output` in `container`, with `wav` added as AAC when it is
// not empty.
std::vector<std::string> joinArguments(const std::string& ffmpeg, const std::string& list,
                                       const std::string& wav, const std::string& container,
                                       const std::string& output);

// Starts `args[0]` with those arguments, no shell in between, in a process
// group of its own. With `input` set, its standard input is a pipe whose
// writing end is returned there. With `report` set, its descriptor 3 is the
// writing end of a pipe whose reading end is returned there. Returns the
// process id, or -1.
pid_t spawnProcess(const std::vector<std::string>& args, std::FILE** input, int* report = nullptr);

// Waits for the process; true when it ended with status 0.
bool waitForSuccess(pid_t pid);

// The frames of the video stream of `file` as the ffprobe beside `ffmpeg`
// counts them; -1 when it cannot tell. ffmpeg may end with status 0 after
// failing to write the end of a file (a full disk), so what it wrote is
// counted before it is taken.
int64_t videoFrameCount(const std::string& ffmpeg, const std::string& file);

}  // namespace qm
