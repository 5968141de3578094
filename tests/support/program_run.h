// The program started as a user starts it, in a folder of the test's, with
// its standard output and error read back together.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qm::test {

struct Running {
    pid_t pid = -1;
    int output = -1;  // stdout and stderr together
};

// Starts `program` in `folder` with those arguments, without a display
// (or with DISPLAY set to `display`); `path`, when given, is its PATH.
inline Running startProgram(const char* program, const std::vector<std::string>& args,
                            const std::filesystem::path& folder, const std::string& path = "",
                            const std::string& display = "") {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::unsetenv("SDL_VIDEODRIVER");
        if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
        if (!path.empty()) ::setenv("PATH", path.c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program, argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Waits for the end: the exit status (128 + the signal when killed) and
// everything printed.
inline std::pair<int, std::string> finishProgram(const Running& r) {
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(r.output, buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(n));
    ::close(r.output);
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), out};
}

}  // namespace qm::test
