// What one race frame costs the game's thread on this machine's renderer, in
// a real 900 x 400 window (run it under X: tests/wrappers/with-xvfb.sh does), and how
// that splits between the scene and the status line. Each iteration ends
// with glFinish, so the time includes the renderer's own threads; so does the
// counter process_cpu_us, the whole process's CPU time an iteration (the CPU
// column is the benchmark thread's alone).
//
// Frames here come back to back, so each text's two toolkit size queries (X
// round trips) wait behind the X server's copy of the previous frame: the
// wall times overstate what a frame costs at the game's 100 a second.
//
//   BM_Drawn/empty_frame  the floor: clear and flush, as every frame does
//   BM_Drawn/scene        the race scene alone (road, dashes, edges, stripes, cars)
//   BM_Drawn/status_line  the status line alone: six strings of bitmap text
//   BM_Frame              the whole normal race frame, drawList
#include "draw/frame.h"
#include "draw/scene.h"
#include "draw/status_line.h"
#include "draw/window.h"
#include "race/world.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

// The game's window and scene space, shown before the first benchmark.
void openBenchWindow() {
    int argc = 1;
    char name[] = "frame_bench";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    openGameWindow("Trafvex frame bench");
    setUpSceneSpace();
    glutDisplayFunc([] {});
    for (int i = 0; i < 20; ++i) {
        glutMainLoopEvent();
    }
}

// Process CPU time, the renderer's threads included, in microseconds.
double processCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Reports the process's CPU time an iteration of the loop it was made before.
class ProcessCpu {
  public:
    explicit ProcessCpu(benchmark::State& state)
        : state_(state), began_(processCpuMicroseconds()) {}
    ~ProcessCpu() {
        state_.counters["process_cpu_us"] = benchmark::Counter(processCpuMicroseconds() - began_,
                                                               benchmark::Counter::kAvgIterations);
    }

  private:
    benchmark::State& state_;
    double began_;
};

// A race under way: past the lights, no crash pending, not lost.
void racing() {
    start = 1;
    crash = 0;
    gameOver = 0;
    points = 12345;
}

void nothing() {}

void statusLine() {
    char buffer[12];
    drawStatusLine(buffer);
}

// One part of a frame drawn alone, between the frame's clear and its flush.
void BM_Drawn(benchmark::State& state, void (*draw)()) {
    racing();
    const ProcessCpu cpu(state);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        glFlush();
        glFinish();
    }
}

void BM_Frame(benchmark::State& state) {
    racing();
    const ProcessCpu cpu(state);
    for (auto _ : state) {
        drawList();
        glFinish();
    }
}

BENCHMARK_CAPTURE(BM_Drawn, empty_frame, nothing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Drawn, scene, drawScene)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Drawn, status_line, statusLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    openBenchWindow();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
