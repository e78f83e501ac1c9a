// Runs the built stationlink-cli as a process of its own, as a user's shell would: standard
// output into a pipe the test reads line by line, standard error into a file, signals on demand,
// and every wait bounded (a process still running at the end is killed).
#pragma once

#include "support/temp_dir.h"
#include "support/tool_environment.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace serial_test {

class ToolProcess {
public:
    ToolProcess() = default;
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;
    ~ToolProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }

    // Starts STATIONLINK_CLI with `arguments` in `folder`; standard input is the file `input`
    // (relative to `folder`), or /dev/null.
    bool Start(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
               const std::filesystem::path& input = {}) {
        err_file_ = folder / (".stderr-" + std::to_string(++count_));
        int pipe_ends[2];
        if (::pipe(pipe_ends) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string input_name = input.empty() ? "/dev/null" : (folder / input).string();
        posix_spawn_file_actions_addopen(&actions, 0, input_name.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, err_file_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
        posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        std::vector<std::string> words{STATIONLINK_CLI};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        testing_support::ToolEnvironment environment;
        const int spawned =
            posix_spawn(&pid_, STATIONLINK_CLI, &actions, nullptr, argv.data(), environment.Get());
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipe_ends[1]);
        out_ = pipe_ends[0];
        if (spawned != 0)
            pid_ = -1;
        return spawned == 0;
    }

    // The next line of standard output without its line end; nothing at its end or timeout.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const std::size_t line_end = out_text_.find('\n');
            if (line_end != std::string::npos) {
                std::string line = out_text_.substr(0, line_end);
                out_text_.erase(0, line_end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadOutput(static_cast<int>(left.count())))
                return std::nullopt;
        }
    }

    // Everything on standard output until the process closes it (bounded by `timeout`).
    std::string RestOfOutput(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadOutput(static_cast<int>(left.count())))
                break;
        }
        return std::exchange(out_text_, {});
    }

    std::string ErrorText() const { return testing_support::ReadBytes(err_file_); }

    // Waits until standard error holds `text` (or the timeout).
    bool WaitForError(const std::string& text, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (ErrorText().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    void Signal(int signal_number) {
        if (pid_ > 0)
            ::kill(pid_, signal_number);
    }

    // The exit status (128 + the signal for a killed process); nothing if it is still running
    // after `timeout`, when it is killed.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = ::waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (std::chrono::steady_clock::now() >= end)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }

private:
    // Reads what is there within `timeout_ms`; false at the end of the output or on timeout.
    bool ReadOutput(int timeout_ms) {
        pollfd ready{out_, POLLIN, 0};
        if (::poll(&ready, 1, timeout_ms) <= 0)
            return false;
        char block[4096];
        const ssize_t count = ::read(out_, block, sizeof block);
        if (count <= 0)
            return false;
        out_text_.append(block, static_cast<std::size_t>(count));
        return true;
    }

    inline static int count_ = 0;
    pid_t pid_ = -1;
    int out_ = -1;
    std::string out_text_;
    std::filesystem::path err_file_;
};

} // namespace serial_test
