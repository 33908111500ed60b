#include "common/process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef CLOSE_RANGE_CLOEXEC
#define CLOSE_RANGE_CLOEXEC (1U << 2)
#endif

namespace orvida {
namespace {

// Messages to the caller through the close-on-exec pipe; each is written with one write of
// less than PIPE_BUF bytes, so messages of the two processes never interleave. A successful
// exec closes the pipe's last write end, and the caller reads end-of-file.
enum : int32_t { kForked = 0, kNoFolder = 1, kNoExec = 2 };
struct ChildReport {
    int32_t kind;
    int32_t value; // kForked: the program's pid (or -1); otherwise unused
    int32_t error; // errno of the failed step
};

bool writeAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

size_t readAll(int fd, void* data, size_t size)
{
    char* p = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

// Runs in the grandchild between fork and exec: only async-signal-safe calls.
[[noreturn]] void execChild(int reportFd, const char* path, char* const* argv, const char* folder, int maxFd)
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals stay ignored across exec; the new program should start with defaults.
    for (const int sig : {SIGPIPE, SIGCHLD, SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
        ::signal(sig, SIG_DFL);
    }
    // Descriptors we hold (sockets, files) must not leak into the other program.
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        // Kernels before 5.11 lack the flag: mark them one by one.
        for (int fd = 3; fd < maxFd; ++fd) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    ChildReport report {kNoFolder, 0, 0};
    if (folder && ::chdir(folder) != 0) {
        report.error = errno;
    } else {
        ::execv(path, argv);
        report = {kNoExec, 0, errno};
    }
    writeAll(reportFd, &report, sizeof report);
    ::_exit(127);
}

} // namespace

StartResult startDetached(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
                          const std::filesystem::path& workingFolder)
{
    StartResult result;
    std::error_code ec;
    const std::filesystem::path program =
        executable.is_absolute() ? executable : std::filesystem::absolute(executable, ec);
    // Everything the children need is prepared here: after fork only async-signal-safe calls.
    const std::string path = program.string();
    const std::string folder = workingFolder.string();
    std::vector<std::string> args;
    args.reserve(arguments.size() + 1);
    args.push_back(path);
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    // The descriptor limit is read here: getrlimit is not safe to call after fork.
    struct rlimit limit {};
    const int maxFd = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                          ? int(std::min<rlim_t>(limit.rlim_cur, 1 << 20))
                          : 1 << 16;

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.error = StartError::System;
        result.errorNumber = errno;
        result.message = "cannot start " + path + ": " + std::strerror(errno);
        return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        const int err = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        result.error = StartError::System;
        result.errorNumber = err;
        result.message = "cannot start " + path + ": " + std::strerror(err);
        return result;
    }
    if (child == 0) {
        ::close(fds[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            execChild(fds[1], path.c_str(), argv.data(), folder.empty() ? nullptr : folder.c_str(), maxFd);
        }
        // The middle process only passes on the pid (or fork's failure) and leaves at once,
        // so the program is adopted by init and never becomes our zombie.
        const ChildReport forked {kForked, grandchild, grandchild < 0 ? errno : 0};
        writeAll(fds[1], &forked, sizeof forked);
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(fds[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool forked = false;
    ChildReport failure {kForked, 0, 0};
    ChildReport report {};
    while (readAll(fds[0], &report, sizeof report) == sizeof report) {
        if (report.kind == kForked) {
            forked = report.value > 0;
            result.pid = report.value;
            if (!forked) {
                failure = report;
            }
        } else {
            failure = report;
        }
    }
    ::close(fds[0]);

    if (failure.kind == kNoFolder) {
        result.error = StartError::WorkingFolder;
        result.errorNumber = failure.error;
        result.message = "cannot start " + path + " in the folder " + folder + ": " + std::strerror(failure.error);
    } else if (failure.kind == kNoExec) {
        result.error = StartError::Executable;
        result.errorNumber = failure.error;
        result.message = "cannot start " + path + ": " + std::strerror(failure.error);
    } else if (!forked) {
        result.error = StartError::System;
        result.errorNumber = failure.error != 0 ? failure.error : EIO;
        result.message = "cannot start " + path + ": " + std::strerror(result.errorNumber);
    }
    if (!result.ok()) {
        result.pid = -1;
    }
    return result;
}

} // namespace orvida
