// SPDX-License-Identifier: GPL-3.0-or-later
// Times whole processes, for commands whose arguments are not UTF-8 (an EUC-JP key for
// look or grep), which hyperfine refuses.
//
//   proc_bench RUNS WARMUP COMMAND ARGS... [--- COMMAND ARGS...]...
//
// Each round runs every command once, in a shuffled order, standard output to a file in
// memory emptied before each run (not /dev/null: GNU grep, seeing its output go there,
// stops at its first match); prints each command's median wall time and median CPU time (user +
// system, less disturbed by a busy machine) in ms, and the wall time's ratio to the first
// command's.
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

struct Times {
    double wall = 0;
    double cpu = 0;
};

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; }

Times RunOnce(const std::vector<char*>& argv, int output) {
    if (::ftruncate(output, 0) != 0 || ::lseek(output, 0, SEEK_SET) != 0) {
        std::perror("proc_bench: output file");
        std::exit(2);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "proc_bench: cannot start %s\n", argv[0]);
        std::exit(2);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            Ms(usage.ru_utime) + Ms(usage.ru_stime)};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: proc_bench RUNS WARMUP COMMAND ARGS... [--- COMMAND ARGS...]...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int warmup = std::atoi(argv[2]);
    std::vector<std::vector<char*>> commands(1);
    for (int i = 3; i < argc; ++i) {
        if (std::string_view(argv[i]) == "---") {
            commands.emplace_back();
        } else {
            commands.back().push_back(argv[i]);
        }
    }
    for (auto& command : commands) command.push_back(nullptr);
    std::vector<std::vector<double>> wall(commands.size());
    std::vector<std::vector<double>> cpu(commands.size());
    std::vector<std::size_t> order(commands.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const int output = ::memfd_create("proc_bench output", MFD_CLOEXEC);
    if (output < 0) {
        std::perror("proc_bench: memfd_create");
        return 2;
    }
    std::mt19937 random(1);
    for (int round = 0; round < warmup + runs; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (std::size_t i : order) {
            const Times t = RunOnce(commands[i], output);
            if (round >= warmup) {
                wall[i].push_back(t.wall);
                cpu[i].push_back(t.cpu);
            }
        }
    }
    auto median = [](std::vector<double>& t) {
        std::sort(t.begin(), t.end());
        return t[t.size() / 2];
    };
    double first = 0;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const double wallMs = median(wall[i]);
        const double cpuMs = median(cpu[i]);
        if (i == 0) first = wallMs;
        std::string name = commands[i][0];
        name = name.substr(name.rfind('/') + 1);
        if (commands[i].size() > 2 && std::string_view(commands[i][1]) == "lookup")
            name += " lookup";
        std::printf("%24s  wall %9.3f ms  cpu %9.3f ms  %6.2f x the first\n", name.c_str(), wallMs,
                    cpuMs, wallMs / first);
    }
    return 0;
}
