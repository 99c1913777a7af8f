// What a run is counted to keep against what it holds: for a moving load, an ensemble, a
// bridge range and a reference collection at two sizes each, the estimate the run is
// refused by and the peak resident memory of a child process that makes the run and keeps
// its results. Each run has a process of its own, so the peaks are separate; the parent
// only prints. Then the two runs past the bound, refused before they start.
//
//     qel_memory_bench [threads]      (0, the default: every core, as the program runs)

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ChildOutput.h"
#include "core/analysis/EnvelopeRunner.h"
#include "core/analysis/MovingLoadAnalysis.h"
#include "core/analysis/MultiBridgeAnalysis.h"
#include "core/analysis/RunMemory.h"
#include "core/bounds/Bounds.h"
#include "core/bridge/Bridge.h"
#include "core/bridge/BridgeSet.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModel.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/reference/ReferenceCollection.h"

namespace {

// Set once in main, before any Options() call. 0 is passed on as the thread count.
int g_threads = 0;

AnalysisOptions Options()
{
    return {100, AnalysisPath::Fast, g_threads};
}

// nSteps is 0 here because bByStep selects stepping by step length.
Stepping ByStep(double step)
{
    return Stepping{.bByStep = true, .step = step, .nSteps = 0};
}

// The bridge is labelled "6 x 1,000 m": six equal entries of 1.0, with 1000.0 passed beside them.
std::shared_ptr<CBridge> SixLongSpans()
{
    auto bridge = std::make_shared<CBridge>(1, L"6 x 1,000 m", BC_CUSTOM, 1000.0);
    bridge->SetSpans(std::vector<double>(6, 1.0), 1000.0);
    return bridge;
}

// Two axles of 100 kN, 1,000 m apart.
std::shared_ptr<CLoadModel> FarAxles()
{
    // The second axle sits 1,000 behind the first, so the pair spans a whole span.
    auto lm = std::make_shared<CLoadModel>(1, L"Two axles 1,000 m apart");
    lm->AddPointLoad(100.0, 0.0, 0.0);
    lm->AddPointLoad(100.0, -1000.0, 0.0);
    return lm;
}

// Each axle is a (kN, x) pair, with x behind the first axle as a negative offset. FiveAxle's axles
// reach back 12.2.
std::shared_ptr<CLoadModel> Truck(int id, const wchar_t* name, const std::vector<std::pair<double, double>>& axles)
{
    auto lm = std::make_shared<CLoadModel>(id, name);
    for (const auto& [kN, x] : axles)
        lm->AddPointLoad(kN, x, 0.0);
    return lm;
}

std::shared_ptr<CLoadModel> FiveAxle()
{
    return Truck(2, L"Five-axle semi-trailer", {{60, 0}, {110, -3.7}, {110, -4.9}, {85, -11.0}, {85, -12.2}});
}

std::shared_ptr<CLoadModel> ThreeAxle()
{
    return Truck(3, L"Three-axle rigid", {{60, 0}, {110, -4.0}, {110, -5.2}});
}

std::shared_ptr<CLoadModelEnsemble> Ensemble(std::vector<std::shared_ptr<CLoadModel>> models)
{
    auto lme = std::make_shared<CLoadModelEnsemble>(1, L"Bench ensemble");
    for (auto& m : models)
        lme->AddLoadModel(std::move(m));
    return lme;
}

// atof skips the spaces after "VmRSS:" and stops at " kB". The result is 0 when the file cannot be
// opened or has no such line.
double ResidentKB()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0.0;
    char line[256];
    double kb = 0.0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::atof(line + 6);
    std::fclose(f);
    return kb;
}

struct Peak {
    double startMB = 0.0; // the child's own before the run
    double peakMB = 0.0;
    std::string error; // the run's refusal, empty when it ran
};

// The run in a child of its own: its resident memory at the start and at its peak.
Peak MeasureInChild(const std::function<void()>& run)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("no pipe");
    // Each run gets a fresh process, so one run's peak never includes another's. The parent keeps
    // no run state.
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // A shared machine: a run that the count let through by mistake fails instead.
        const rlimit most{rlim_t{3} << 30, rlim_t{3} << 30};
        // 3 << 30 is 3 GiB of address space, for both the soft and the hard limit.
        setrlimit(RLIMIT_AS, &most);
        char out[1024] = {};
        const double start = ResidentKB();
        std::string error;
        try {
            run();
        } catch (const std::exception& e) {
            error = e.what();
        }
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        // ru_maxrss is in kilobytes on Linux, so dividing by 1024 gives MB. The text is "start
        // peak error". When there is no error it ends in a single trailing space.
        const int n = std::snprintf(out, sizeof out, "%.1f %.1f %s", start / 1024.0, double(ru.ru_maxrss) / 1024.0,
                                    error.c_str());
        if (write(fds[1], out, static_cast<size_t>(n)) < 0)
            _exit(2);
        // _exit keeps the child from running the parent's remaining code and from flushing stdio
        // buffers inherited from the parent a second time.
        _exit(0);
    }
    close(fds[1]);
    const std::string text = ReadToEndAndReap(fds[0], pid);
    Peak p;
    char* end = nullptr;
    p.startMB = std::strtod(text.c_str(), &end);
    p.peakMB = std::strtod(end, &end);
    // With no error, end points at the trailing space, and end + 1 is an empty string. That is how
    // Report tells a run that finished from a refused one.
    if (end && *end == ' ')
        p.error = end + 1;
    return p;
}

struct Case {
    std::string kind;
    std::string size;
    RunMemory estimate;
    std::function<void()> run;
};

// The ratio divides the peak by the estimate in MB (bytes / 1048576). OVER marks a peak more than
// 25% above the estimate: an estimate of 400 with a peak of 520 exceeds 500.
void Report(const Case& c)
{
    const Peak p = MeasureInChild(c.run);
    const double est = c.estimate.bytes / 1048576.0;
    if (!p.error.empty()) {
        std::printf("%-18s %-36s %12.0f %10.1f  refused: %s\n", c.kind.c_str(), c.size.c_str(), c.estimate.positions,
                    est, p.error.c_str());
        return;
    }
    std::printf("%-18s %-36s %12.0f %10.1f %9.1f %9.1f %7.2f %s\n", c.kind.c_str(), c.size.c_str(),
                c.estimate.positions, est, p.startMB, p.peakMB, p.peakMB / est, p.peakMB <= 1.25 * est ? "" : "OVER");
}

// Estimates are made here, in the parent. The lambdas capture the shared_ptrs by value, which
// keeps bridge, model and set alive until the child runs them.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (double step : {0.1, 0.02}) {
        auto bridge = SixLongSpans();
        auto lm = FarAxles();
        // std::to_string(0.1) gives "0.100000", and substr(0, 4) cuts it to "0.10".
        cases.push_back({"moving load", "6 x 1,000 m, 2 axles, step " + std::to_string(step).substr(0, 4),
                         EstimateMovingLoad(*bridge, *lm, ByStep(step), Options()), [=] {
                             CMovingLoadAnalysis analysis(bridge, lm, Options());
                             // keep holds the results until the lambda returns, so they count in
                             // the child's peak.
                             auto keep = analysis.Analyse(ByStep(step), CAnalysisFeedback::None());
                         }});
    }
    for (double step : {0.2, 0.05}) {
        auto bridge = SixLongSpans();
        auto lme = Ensemble({FarAxles(), FiveAxle(), ThreeAxle()});
        cases.push_back({"ensemble", "6 x 1,000 m, 3 models, step " + std::to_string(step).substr(0, 4),
                         EstimateEnsemble(*bridge, lme->m_vLoadModel, ByStep(step), Options(), true), [=] {
                             CEnvelopeRunner runner(bridge, lme, Options());
                             auto keep = runner.Run(ByStep(step), CAnalysisFeedback::None());
                         }});
    }
    for (double step : {0.05, 0.01}) {
        auto set = std::make_shared<CBridgeSet>(1, L"Two spans 10:1:100 m", BC_TWOSPAN, 10.0, 100.0, 1.0);
        auto lm = FiveAxle();
        // Used only for the estimate; the child builds its own analysis.
        CMultiBridgeAnalysis counted(set, lm, Options());
        cases.push_back({"bridge range", "91 two-span bridges, 5 axles, step " + std::to_string(step).substr(0, 4),
                         counted.Estimate(ByStep(step)), [=] {
                             CMultiBridgeAnalysis analysis(set, lm, Options());
                             auto keep = analysis.Run(ByStep(step), CAnalysisFeedback::None());
                         }});
    }
    for (double step : {0.05, 0.01}) {
        auto set = std::make_shared<CBridgeSet>(1, L"Two spans 10:2:100 m", BC_TWOSPAN, 10.0, 100.0, 2.0);
        auto lme = Ensemble({FiveAxle(), ThreeAxle()});
        RunMemory est = CMultiBridgeAnalysis(set, lme, Options()).Estimate(ByStep(step), 2.0);
        cases.push_back({"ref. collection",
                         "46 bridges, 2 models, overstress, step " + std::to_string(step).substr(0, 4), est, [=] {
                             CReferenceCollection coll(1, L"Bench", ByStep(step));
                             coll.m_vLME = {lme};
                             coll.m_vBS = {set};
                             coll.m_bUseOverstress = true;
                             // The collection keeps its results until the lambda returns, so they
                             // count in the peak.
                             coll.Calculate(CAnalysisFeedback::None(), Options());
                         }});
    }
    return cases;
}

} // namespace

int main(int argc, char** argv)
{
    // A non-numeric argument gives 0, the default.
    g_threads = argc > 1 ? std::atoi(argv[1]) : 0;
    std::printf("Bound: %.0f MB of results a run. Sizes in MB; peak = the child's largest resident set.\n\n",
                double(Bounds::MaxResultBytes) / 1048576.0);
    std::printf("%-18s %-36s %12s %10s %9s %9s %7s\n", "run", "size", "positions", "estimate", "start", "peak",
                "peak/est");
    // One child per case, run one after the other.
    for (const Case& c : Cases())
        Report(c);

    std::printf("\nPast the bound, refused before they start:\n");
    {
        auto bridge = SixLongSpans();
        auto lme = Ensemble({FarAxles()});
        // If either run over the bound actually completes, the lambda throws "ran". That shows as
        // "refused: ran" in place of a peak.
        Report({"ensemble", "6 x 1,000 m, 2 axles 1,000 m apart, 0.001",
                EstimateEnsemble(*bridge, lme->m_vLoadModel, ByStep(0.001), Options(), true), [=] {
                    CEnvelopeRunner runner(bridge, lme, Options());
                    runner.Run(ByStep(0.001), CAnalysisFeedback::None());
                    throw std::runtime_error("ran");
                }});
    }
    {
        // 0.1 m to 100.09 m by 0.01 m: 10,000 bridges.
        auto set = std::make_shared<CBridgeSet>(1, L"10,000 bridges", BC_TWOSPAN, 0.1, 100.09, 0.01);
        auto lm = FiveAxle();
        // The size label counts the bridges the set actually built.
        Report({"bridge range", std::to_string(set->m_vBridges.size()) + " two-span bridges, 5 axles, 0.001",
                CMultiBridgeAnalysis(set, lm, Options()).Estimate(ByStep(0.001)), [=] {
                    CMultiBridgeAnalysis analysis(set, lm, Options());
                    analysis.Run(ByStep(0.001), CAnalysisFeedback::None());
                    throw std::runtime_error("ran");
                }});
    }
    return 0;
}
