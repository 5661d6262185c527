// How long the calling thread has been ready to run but kept waiting for a
// CPU, as the kernel counts it (/proc/thread-self/schedstat: time on a CPU,
// then time waiting for one, in nanoseconds), in milliseconds; 0 where the
// kernel does not say. A time less this is what a piece of code took of its
// own, however busy the machine was: the sound hook logs it with each line,
// and the sound tests subtract it from the calls they time.
#pragma once

#include <cstdio>

namespace cpu_wait {

inline double milliseconds() {
    double onCpuNs = 0;
    double waitedNs = 0;
    if (std::FILE* stat = std::fopen("/proc/thread-self/schedstat", "r")) {
        if (std::fscanf(stat, "%lf %lf", &onCpuNs, &waitedNs) != 2) {
            waitedNs = 0;
        }
        std::fclose(stat);
    }
    return waitedNs / 1e6;
}

} // namespace cpu_wait
