#pragma once
// Work that may hang, die or change the process's limits runs in a forked
// child, so the test binary itself never does.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <exception>
#include <string>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs body (returning a std::string) in a child process and returns what it
// returned, "exception: ..." if it threw, or "timed out" if it had not
// finished after `seconds` (the child is then killed).
template <typename Body>
std::string inChild(Body body, int seconds = 60)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        try {
            result = body();
        } catch (const std::exception& e) {
            result = std::string("exception: ") + e.what();
        }
        [[maybe_unused]] ssize_t ignored = ::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            ::kill(pid, SIGKILL);
            result = "timed out";
            break;
        }
        char buffer[512];
        const ssize_t got = ::read(fds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return result;
}
