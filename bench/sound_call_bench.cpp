// How long platform::PlaySoundA keeps its caller, the game's frame routine,
// for each kind of file the game could be pointed at.
//
// The device is always SDL's "dummy" driver, set in main() before the first
// call: what is measured is the call, not the speakers, and a benchmark run
// should not make noise.
//
//   BM_Call/<kind>        calls back to back (the worker competes for its lock)
//   BM_CallSpaced/<kind>  one call every 2 ms, as frames would make them, each
//                         timed on its own; counters p50_us, p99_us, max_us
#include "platform/sound.h"
#include "sounds/wav_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Files {
    std::string dir;
    std::string song = TRAFVEX_SONG;
    std::string missing;
    std::string pipe;
    std::string huge;
};

Files files;

// A 500 MB mono 16-bit WAV: a header and a hole, so it costs no disk space.
bool writeHugeWav(const std::string& path) {
    constexpr uint32_t size = 500u << 20;
    return wav::writeFile(path, wav::header({}, static_cast<uint32_t>(size - wav::headerBytes)),
                          size);
}

bool makeFiles() {
    char pattern[] = "/tmp/trafvex_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return false;
    }
    files.dir = pattern;
    files.missing = files.dir + "/missing.wav";
    files.pipe = files.dir + "/pipe.wav";
    files.huge = files.dir + "/huge.wav";
    return mkfifo(files.pipe.c_str(), 0644) == 0 && writeHugeWav(files.huge);
}

void removeFiles() {
    std::remove(files.pipe.c_str());
    std::remove(files.huge.c_str());
    rmdir(files.dir.c_str());
}

void BM_Call(benchmark::State& state, const std::string* name) {
    for (auto _ : state) {
        platform::PlaySoundA(name->c_str(), nullptr, platform::SND_ASYNC);
    }
}

void BM_CallSpaced(benchmark::State& state, const std::string* name) {
    std::vector<double> took;
    took.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        platform::PlaySoundA(name->c_str(), nullptr, platform::SND_ASYNC);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        took.push_back(seconds);
        // Untimed: the worker gets the request to itself, as between frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::sort(took.begin(), took.end());
    const auto percentile = [&](double p) {
        return took[static_cast<size_t>(p * static_cast<double>(took.size() - 1))] * 1e6;
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["max_us"] = took.back() * 1e6;
}

void registerAll() {
    const std::pair<const char*, const std::string*> kinds[] = {
        {"good_wav", &files.song},
        {"missing", &files.missing},
        {"pipe_no_writer", &files.pipe},
        {"sparse_500MB_wav", &files.huge},
    };
    for (const auto& kind : kinds) {
        benchmark::RegisterBenchmark((std::string("BM_Call/") + kind.first).c_str(), BM_Call,
                                     kind.second);
    }
    for (const auto& kind : kinds) {
        benchmark::RegisterBenchmark((std::string("BM_CallSpaced/") + kind.first).c_str(),
                                     BM_CallSpaced, kind.second)
            ->UseManualTime()
            ->Iterations(1000)
            ->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!makeFiles()) {
        std::perror("making the benchmark's files");
        return 1;
    }
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        removeFiles();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::PlaySoundA(nullptr, nullptr, platform::SND_ASYNC); // let go of the huge file
    removeFiles();
    return 0;
}
