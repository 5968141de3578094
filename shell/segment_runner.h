// The renderer processes of a run cut into segments: started in the order
// of their segments, a given number at a time, each with a pipe on its
// descriptor 3 through which it sends one byte for every frame it has
// handed on. A stop signal noted here is passed on to the running ones
// (which end their segment properly) and starts no more; a process that
// fails is run once more, and when it fails again the others stop too.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qm {

// In a renderer process: tells the process that started it that one more
// frame is on its way (nothing when `fd` is negative).
void reportFrame(int fd);

class SegmentRunner {
  public:
    struct Result {
        int64_t frames = 0;  // frames the process reported
        bool started = false;
        int status = -1;  // its exit status, 128 + the signal when killed
        bool retried = false;
    };

    // `jobs` are the processes' command lines, in segment order.
    SegmentRunner(std::vector<std::vector<std::string>> jobs, unsigned atOnce);
    // Kills and waits for any process still running.
    ~SegmentRunner();
    SegmentRunner(const SegmentRunner&) = delete;
    SegmentRunner& operator=(const SegmentRunner&) = delete;

    // Starts processes until `atOnce` run (none once stopping).
    void startMore();
    // Runs every job to its end, calling `progress` with the frames reported
    // so far. Returns the index of the first job that failed (could not
    // start, or ended twice with a status other than 0 without being asked
    // to stop), or -1.
    int run(const std::function<void(int64_t frames)>& progress);
    const std::vector<Result>& results() const { return outcome; }
    // Whether a stop signal ended the run early.
    bool stopped() const { return stoppedBySignal; }

  private:
    struct Running {
        size_t job;
        pid_t pid;
        int report;
    };
    bool start(size_t job);
    void stopAll(int signal);
    void reap(Running& r);

    std::vector<std::vector<std::string>> jobs;
    unsigned atOnce;
    size_t next = 0;
    std::vector<Result> outcome;
    std::vector<Running> running;
    bool stopping = false, stoppedBySignal = false;
    int failed = -1;
};

}  // namespace qm
