// What one race tick costs: update() against the world state, with the
// toolkit's timer and redisplay requests taken by its recording
// stand-in (cleared every iteration, so it never grows).
//
//   BM_Tick          a tick of a race in progress, the opponent on its way
//   BM_TickLostGame  a tick after the game is lost: it still moves the road
#include "doubles/toolkit_double.h"
#include "race/tick.h"
#include "race/world.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Tick(benchmark::State& state) {
    for (auto _ : state) {
        // Keep the race going whatever the last tick hit.
        life = 3;
        gameOver = 0;
        crash = 0;
        update(0);
        toolkitCalls.clear();
    }
    benchmark::DoNotOptimize(xMinOpponent);
}

void BM_TickLostGame(benchmark::State& state) {
    life = 0;
    gameOver = 1;
    for (auto _ : state) {
        update(0);
        toolkitCalls.clear();
    }
    benchmark::DoNotOptimize(lanePixel1);
}

BENCHMARK(BM_Tick);
BENCHMARK(BM_TickLostGame);

} // namespace

BENCHMARK_MAIN();
