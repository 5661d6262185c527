#include "tests/watchers/process.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/syscall.h>
#include <thread>

namespace process {

char state(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The command name, in parentheses, may hold anything: the state follows
    // its last closing parenthesis.
    const size_t end = line.rfind(')');
    return end == std::string::npos || end + 2 >= line.size() ? 0 : line[end + 2];
}

bool ended(pid_t pid) {
    if (pid <= 0) {
        return false;
    }
    const char now = state(pid);
    return now == 0 || now == 'Z' || now == 'X';
}

bool idle(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/syscall");
    long number = -1;
    if (!(in >> number)) {
        return false;
    }
    static const long waits[] = {
        SYS_nanosleep, SYS_clock_nanosleep, SYS_restart_syscall, SYS_pselect6,
#ifdef SYS_select
        SYS_select,
#endif
    };
    return std::find(std::begin(waits), std::end(waits), number) != std::end(waits);
}

void stop(pid_t pid) {
    kill(pid, SIGSTOP);
    while (state(pid) != 'T' && !ended(pid)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace process
