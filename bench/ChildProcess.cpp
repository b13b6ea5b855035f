/*
 * Starts a command, waits for it and reports what it cost. RunChild does the work: it redirects
 * the output, spawns, drains the pipe if there is one, then reaps the child for its CPU time.
 * PeakResidentBytes builds on it by wrapping the command in /usr/bin/time and reading the figure
 * back from a temporary file.
 */
#include "bench/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace benchpeer {

ChildCost RunChild(const std::vector<std::string>& argv, std::string* out) {
    ChildCost cost;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copies made by dup2
    // stay open. If no pipe can be made, the output goes to /dev/null and out is left untouched.
    if (out && ::pipe2(pipeFds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read loop below would never see end of file.
    if (pipeFds[1] >= 0) ::close(pipeFds[1]);
    if (rc != 0) {
        if (pipeFds[0] >= 0) ::close(pipeFds[0]);
        return cost;
    }
    // Read before waiting: a child that fills the pipe would block on its write and never exit.
    if (pipeFds[0] >= 0) {
        out->clear();
        char buf[4096];
        for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            out->append(buf, static_cast<size_t>(n));
        }
        ::close(pipeFds[0]);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return cost;
    cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    cost.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    // A child that exits with another status still has its times filled in; only ok tells the
    // difference.
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

double PeakResidentBytes(const std::vector<std::string>& argv) {
    char path[] = "/tmp/corvina-bench-peak-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return -1;
    ::close(fd);
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", path};
    timed.insert(timed.end(), argv.begin(), argv.end());
    const bool ok = RunChild(timed).ok;
    double kb = -1;
    if (FILE* f = std::fopen(path, "r")) {
        if (std::fscanf(f, "%lf", &kb) != 1) kb = -1;
        std::fclose(f);
    }
    ::unlink(path);
    // The %M figure is in kilobytes: 2048 becomes 2097152 bytes.
    return ok && kb >= 0 ? kb * 1024.0 : -1;
}

}  // namespace benchpeer
