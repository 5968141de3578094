/*
 * Drives child processes from one loop in run(): it polls their pipes, counts the bytes as frames,
 * takes the end of a pipe as the end of its process, collects the status and fills the free place.
 * The results are updated as the loop goes, so the progress callback can read them. Once
 * `stopping` is set it stays set, and the loop just drains what still runs.
 */
#include "shell/segment_runner.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "shell/ffmpeg_steps.h"
#include "shell/stop_signal.h"

namespace qm {

void reportFrame(int fd) {
    if (fd < 0) return;
    const char frame = 'f';
    // A parent that is gone is no reason to stop drawing.
    while (::write(fd, &frame, 1) < 0 && errno == EINTR) {
    }
}

SegmentRunner::SegmentRunner(std::vector<std::vector<std::string>> j, unsigned n)
    : jobs(std::move(j)), atOnce(n < 1 ? 1 : n), outcome(jobs.size()) {}

// Processes are left here when run() was not called to its end, for instance when the progress
// callback threw.
SegmentRunner::~SegmentRunner() {
    for (Running& r : running) {
        ::kill(r.pid, SIGKILL);
        reap(r);
    }
}

bool SegmentRunner::start(size_t job) {
    int report = -1;
    const pid_t pid = spawnProcess(jobs[job], nullptr, &report);
    outcome[job].started = pid >= 0;
    if (pid < 0) {
        if (failed < 0) failed = int(job);
        stopAll(SIGTERM);
        return false;
    }
    // Added at the back, which run() relies on when it restarts a job in the middle of its scan.
    running.push_back({job, pid, report});
    return true;
}

void SegmentRunner::startMore() {
    while (!stopping && running.size() < atOnce && next < jobs.size())
        if (!start(next++)) return;
}

void SegmentRunner::stopAll(int signal) {
    stopping = true;
    for (const Running& r : running)
        ::kill(r.pid, signal);
}

// Blocks until the process has ended, so call it after a kill or once the pipe has closed. An exit
// with 3 is stored as 3, a death by SIGKILL (9) as 137.
void SegmentRunner::reap(Running& r) {
    ::close(r.report);
    int status = 0;
    while (::waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome[r.job].status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int SegmentRunner::run(const std::function<void(int64_t)>& progress) {
    startMore();
    int64_t total = 0;
    while (!running.empty()) {
        if (!stopping && stopSignal()) {
            stoppedBySignal = true;
            stopAll(SIGTERM);
        }
        std::vector<pollfd> fds;
        for (const Running& r : running)
            fds.push_back({r.report, POLLIN, 0});
        // The 100 ms limit lets a stop signal be noticed while no frames come. An interrupted poll
        // leaves revents at 0, so the scan below passes over the pipes.
        if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) break;
        // fds[i] belongs to running[i], so the scan goes from the back: erasing entry 1 of 3 moves
        // entry 2, already handled, and leaves entry 0 in place.
        for (size_t i = fds.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            // A closed pipe still hands out its remaining bytes before read gives 0, so the last
            // frames are counted before the process is reaped.
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                outcome[running[i].job].frames += n;
                total += n;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The process has closed its end: it has ended.
            Running r = running[i];
            running.erase(running.begin() + long(i));
            reap(r);
            const int status = outcome[r.job].status;
            const bool askedToStop = stopping && status == 128 + SIGTERM;
            if (status == 0 || askedToStop || failed >= 0 || stoppedBySignal) continue;
            // A renderer killed or failed once may have met a passing
            // shortage: its segment is drawn again from its start.
            if (!outcome[r.job].retried && !stopping) {
                outcome[r.job].retried = true;
                // The segment is drawn from its start again: had it reported 40 frames, they leave
                // the total here and are counted afresh.
                total -= outcome[r.job].frames;
                outcome[r.job].frames = 0;
                if (start(r.job)) continue;
            }
            if (failed < 0 || int(r.job) < failed) failed = int(r.job);
            stopAll(SIGTERM);
        }
        startMore();
        progress(total);
    }
    return failed;
}

}  // namespace qm
