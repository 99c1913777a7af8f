// The longest bridge allowed, 1,000 spans of 20 m: the memory of one fast solver
// (solver_bytes: its object and the heap it takes, after a solve of moment and shear) and
// an ensemble of two vehicles stepped at 20 m over it, on the literal path (path:0) and
// on the fast path (path:1).

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <memory>
#include <vector>

#include "MovingLoadCases.h"
#include "core/analysis/EnvelopeRunner.h"
#include "core/beam/FastBeamSolver.h"
#include "core/bridge/Bridge.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/library/LMEFactory.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"

namespace {

constexpr int kSpans = 1000;

std::shared_ptr<CBridge> LongBridge()
{
    auto bridge = CBridge::Create(1, L"1,000 x 20 m", BC_ONESPAN, 20.0);
    bridge->m_vSpans.assign(kSpans, 20.0);
    bridge->MakeBeam();
    return bridge;
}

// Heap in use, mapped blocks included.
double HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

void SolverBytes1000Spans(benchmark::State& state)
{
    const auto bridge = LongBridge();
    double bytes = 0.0;
    for (auto _ : state) {
        const double before = HeapInUse();
        auto solver = std::make_unique<CFastBeamSolver>(*bridge->GetBeam(), 100);
        solver->AddPointLoad(kSpans / 2, 100.0, 7.0);
        solver->Solve(false);
        bytes = sizeof(CFastBeamSolver) + HeapInUse() - before;
        benchmark::DoNotOptimize(solver->GetReactions().data());
    }
    state.counters["solver_bytes"] = bytes;
}

void Ensemble1000Spans(benchmark::State& state)
{
    const AnalysisPath path = state.range(0) == 0 ? AnalysisPath::Literal : AnalysisPath::Fast;
    const auto bridge = LongBridge();
    auto lme = std::make_shared<CLoadModelEnsemble>(1, L"Two vehicles");
    lme->AddLoadModel(
        CLMEFactory::MakeVehicle(1, L"Five-axle", {60.0, 125.0, 125.0, 90.0, 90.0}, {3.7, 1.2, 6.1, 1.2}));
    lme->AddLoadModel(CLMEFactory::MakeVehicle(2, L"Two-axle", {50.0, 100.0}, {4.0}));
    std::atomic<bool> run = true;
    double positions = 0;
    for (auto _ : state) {
        CEnvelopeRunner runner(bridge, lme, qelbench::Options(path, 1));
        runner.KeepModelResults(false);
        auto res = runner.Run(Stepping{.bByStep = true, .step = 20.0, .nSteps = 0}, CStopFlagFeedback(run));
        benchmark::DoNotOptimize(res);
        positions += runner.GetNoAnalyses();
    }
    qelbench::ReportPositions(state, positions);
}

} // namespace

BENCHMARK(SolverBytes1000Spans)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Ensemble1000Spans)->Arg(0)->Arg(1)->ArgName("path")->Unit(benchmark::kMillisecond)->Iterations(1);
