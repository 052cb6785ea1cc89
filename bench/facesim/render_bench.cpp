// SPDX-License-Identifier: GPL-3.0-or-later
// Render cost of one simulated camera frame; it must stay well under a frame period (33 ms at 30 fps).
#include "facesim/facesim.hpp"

#include <benchmark/benchmark.h>

namespace {

void renderFrames(benchmark::State& state, const char* script)
{
    const facesim::Simulator sim(0, facesim::builtInScript(script), {640, 480}, 30.0);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(sim.frame(i).image.data);
        i = (i + 1) % sim.frameCount();
    }
}

void BM_RenderMovingFrame(benchmark::State& state) { renderFrames(state, "sweep-fast"); }
void BM_RenderSmilingFrame(benchmark::State& state) { renderFrames(state, "smile-ramp"); }

BENCHMARK(BM_RenderMovingFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderSmilingFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
