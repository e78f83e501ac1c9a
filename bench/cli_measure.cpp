// Times a whole process and reads its peak memory: runs the command given after "--" a few
// times and prints the best wall time in seconds and the largest peak resident set in KiB
// (the child's own rusage, so nothing of this wrapper is counted); with --cpu also the least
// CPU time of a run, all its threads' user and system time, in seconds.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

static double Seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

int main(int argc, char* argv[]) {
    int runs = 3;
    int first = 1;
    bool any_status = false; // a command measured up to where it stops (send at a non-port)
    bool cpu = false;
    for (;;) {
        if (first + 1 < argc && std::strcmp(argv[first], "--runs") == 0) {
            runs = std::atoi(argv[first + 1]);
            first += 2;
        } else if (first < argc && std::strcmp(argv[first], "--any-status") == 0) {
            any_status = true;
            first += 1;
        } else if (first < argc && std::strcmp(argv[first], "--cpu") == 0) {
            cpu = true;
            first += 1;
        } else {
            break;
        }
    }
    if (first >= argc || std::strcmp(argv[first], "--") != 0 || first + 1 >= argc) {
        std::fprintf(
            stderr,
            "usage: cli_measure [--runs N] [--any-status] [--cpu] -- COMMAND [ARGUMENTS]\n");
        return 2;
    }
    std::vector<char*> command(argv + first + 1, argv + argc);
    command.push_back(nullptr);
    double best = 1e30;
    double least_cpu = 1e30;
    long peak = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            execvp(command[0], command.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) {
            std::perror("cli_measure");
            return 1;
        }
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && !any_status)) {
            std::fprintf(stderr, "cli_measure: %s failed\n", command[0]);
            return 1;
        }
        best = wall.count() < best ? wall.count() : best;
        peak = usage.ru_maxrss > peak ? usage.ru_maxrss : peak;
        const double used = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
        least_cpu = used < least_cpu ? used : least_cpu;
    }
    if (cpu)
        std::printf("%.3f %ld %.6f\n", best, peak, least_cpu);
    else
        std::printf("%.3f %ld\n", best, peak);
    return 0;
}
