// How long the window waits for a moving load of one load model at the most work it admits:
// for each bridge, load model and number of points per span, the smallest step the run is
// admitted with, and the CPU time of that run as the first one of a fresh process (as the
// window's run usually is), then of a repeat in the same process. The parent finds the
// steps and prints; every run is a new process of this program, so that nothing an
// earlier run left in the heap makes a later one cheaper.
//
//     qel_window_bench            the whole table
//     qel_window_bench <row>      one row of it

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/ChildOutput.h"
#include "core/analysis/MovingLoadAnalysis.h"
#include "core/bounds/Bounds.h"
#include "core/bridge/Bridge.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/loads/LoadModel.h"

namespace {

struct BridgeShape {
    const char* name;
    int spans;
    double span; // m
};

struct ModelShape {
    const char* name;
    int kind;      // 0 one axle, 1 two axles, 2 a lane load
    double length; // m: between the axles, or of the lane
};

constexpr BridgeShape kBridges[] = {{"1 x 1,000 m", 1, 1000.0}, {"1,000 x 30 m", 1000, 30.0}};
constexpr ModelShape kModels[] = {{"1 axle", 0, 0.0},
                                  {"2 axles 1.2 m apart", 1, 1.2},
                                  {"2 axles 1,000 m apart", 1, 1000.0},
                                  {"lane load 1,000 m", 2, 1000.0}};
constexpr int kPoints[] = {21, 100, 10000};

struct Row {
    BridgeShape bridge;
    ModelShape model;
    int points;
};

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    for (const BridgeShape& b : kBridges)
        for (const ModelShape& m : kModels)
            for (int k : kPoints)
                rows.push_back({b, m, k});
    return rows;
}

std::shared_ptr<CBridge> MakeBridge(const BridgeShape& b)
{
    auto bridge = std::make_shared<CBridge>(1, L"Bench", BC_CUSTOM, b.span);
    bridge->SetSpans(std::vector<double>(static_cast<size_t>(b.spans), 1.0), b.span);
    return bridge;
}

std::shared_ptr<CLoadModel> MakeModel(const ModelShape& m)
{
    auto lm = std::make_shared<CLoadModel>(1, L"Bench");
    if (m.kind == 2) {
        lm->AddPartialUDL(10.0, -m.length, m.length);
        return lm;
    }
    lm->AddPointLoad(100.0, 0.0, 0.0);
    if (m.kind == 1)
        lm->AddPointLoad(100.0, -m.length, 0.0);
    return lm;
}

AnalysisOptions Options(int points)
{
    return {points, AnalysisPath::Fast, 1};
}

Stepping ByStep(double step)
{
    return Stepping{.bByStep = true, .step = step, .nSteps = 0};
}

// The analysis as the window sets it up.
std::unique_ptr<CMovingLoadAnalysis> WindowAnalysis(const Row& row)
{
    auto analysis =
        std::make_unique<CMovingLoadAnalysis>(MakeBridge(row.bridge), MakeModel(row.model), Options(row.points));
    analysis->m_MostStationVisits = Bounds::MostWindowStationVisits;
    return analysis;
}

// Empty when the step is admitted, else the refusal. A stopped run checks everything and
// analyses no position.
std::string Refusal(const Row& row, double step)
{
    std::atomic<bool> stopped = false;
    try {
        WindowAnalysis(row)->Analyse(ByStep(step), CStopFlagFeedback(stopped));
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// The smallest step admitted, to a thousandth of itself, and what stops a smaller one.
double SmallestStep(const Row& row, std::string& binds)
{
    double lo = Bounds::Step.lo, hi = Bounds::Step.hi;
    if (Refusal(row, lo).empty()) {
        binds = "smallest step";
        return lo;
    }
    if (!Refusal(row, hi).empty()) {
        binds = "refused";
        return 0.0;
    }
    while (hi / lo > 1.001) {
        const double mid = std::sqrt(lo * hi);
        (Refusal(row, mid).empty() ? hi : lo) = mid;
    }
    const std::string why = Refusal(row, lo);
    binds = why.find("window waits") != std::string::npos ? "window"
            : why.find(" MB") != std::string::npos        ? "memory"
                                                          : "positions";
    return hi;
}

double CpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + 1e-6 * double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

// In the child: the run twice, its positions and the CPU of each.
int RunChild(const Row& row, double step)
{
    // The program has other threads, so that every shared count it changes is changed
    // atomically; a process that never had a second thread skips that.
    std::thread([] {}).join();
    std::atomic<bool> going = true;
    double cpu[2] = {};
    unsigned positions = 0;
    for (double& c : cpu) {
        auto analysis = WindowAnalysis(row);
        const double start = CpuSeconds();
        auto results = analysis->Analyse(ByStep(step), CStopFlagFeedback(going));
        c = CpuSeconds() - start;
        positions = analysis->m_nSteps;
    }
    std::printf("%u %.3f %.3f\n", positions, cpu[0], cpu[1]);
    return 0;
}

void Report(const char* self, size_t index, const Row& row)
{
    std::string binds;
    const double step = SmallestStep(row, binds);
    std::printf("%-13s %-22s %6d ", row.bridge.name, row.model.name, row.points);
    if (step == 0.0) {
        std::printf("%10s\n", "refused");
        return;
    }
    std::fflush(stdout);
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("no pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        char s[32];
        std::snprintf(s, sizeof s, "%.17g", step); // the step found, to the last bit
        const std::string arg = std::to_string(index);
        execl(self, self, "--child", arg.c_str(), s, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    const std::string text = ReadToEndAndReap(fds[0], pid);
    unsigned positions = 0;
    double first = 0.0, repeat = 0.0;
    if (std::sscanf(text.c_str(), "%u %lf %lf", &positions, &first, &repeat) != 3) {
        std::printf("%10.4f  the run failed: %s", step, text.c_str());
        return;
    }
    std::printf("%10.4f %-14s %10u %8.2f %8.2f %s\n", step, binds.c_str(), positions, first, repeat,
                first <= 1.5 ? "" : "SLOW");
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<Row> rows = Rows();
    if (argc == 4 && std::string(argv[1]) == "--child") {
        try {
            return RunChild(rows.at(std::stoul(argv[2])), std::strtod(argv[3], nullptr));
        } catch (const std::exception& e) {
            std::printf("%s\n", e.what());
            return 1;
        }
    }
    std::printf("A moving load of one load model at the smallest step the window admits; CPU seconds of the\n"
                "first run in a fresh process and of a repeat in it.\n\n");
    std::printf("%-13s %-22s %6s %10s %-14s %10s %8s %8s\n", "bridge", "load model", "points", "step (m)", "limited by",
                "positions", "first", "repeat");
    const char* self = "/proc/self/exe";
    if (argc == 2) {
        const size_t i = std::stoul(argv[1]);
        Report(self, i, rows.at(i));
        return 0;
    }
    for (size_t i = 0; i < rows.size(); ++i)
        Report(self, i, rows[i]);
    return 0;
}
