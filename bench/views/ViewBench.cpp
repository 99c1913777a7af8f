// How long a long result holds the window: the envelopes of an ensemble over a bridge of
// 1,000 spans (101,000 table rows, graphs of 103,000 points; tests/ui/LongResult.h) shown
// as the program shows them, a table window and a graph window each made, handed the
// output and painted once. Each is timed on its own path and on the reference path beside
// it, in the same run:
//   table:  rows built as they come into view  |  every row built as the table opens
//   graphs: a few points per pixel column       |  a line through every point
// Prints the median of the runs in seconds. Then the two envelope tables of the long result
// (every station's moments and shears; the reactions of every support over many load
// positions, 4,006 columns) opened and read whole through GetCell and through Save Grid, in
// CPU seconds, with the memory the read added. Then a table of load positions (the reactions
// of one load model on two spans, by default 1,000,000 positions): the time to open it,
// scroll to its end, read every cell of every row (as a script or a long scroll does), Select
// All and Save Grid, once, with the peak memory of the read beside what the process held
// before the table's window was made (the result's own numbers included).
//
//   qel_view_bench [--runs N] [--spans N] [--reaction-positions N] [--positions N]
//   (offscreen unless QT_QPA_PLATFORM is set)
#include "LongResult.h"

#include "controls/grid/GridCtrl.h"
#include "core/outputs/AOMovingLoad.h"
#include "ui/views/GridView.h"
#include "ui/views/PlotView.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Resident memory of this process in MB, now (VmRSS) or at its peak since the peak was last
// reset (VmHWM).
double ResidentMB(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0.0;
    char line[256];
    double kb = 0.0;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0)
            kb = std::atof(line + n);
    std::fclose(f);
    return kb / 1024.0;
}

double CpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void ResetPeakResident()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// A main window with an MDI area, as the program's, at the size of a large screen.
class Host {
public:
    Host()
    {
        m_Window.resize(1280, 960);
        m_Window.setCentralWidget(m_pArea);
        m_Window.show();
        QCoreApplication::processEvents();
    }

    // A window of the area showing view at 1200 x 860 pixels; null when the view could not
    // be made.
    template <class View>
    QMdiSubWindow* OpenWindow(View& view)
    {
        auto* pSub = new QMdiSubWindow;
        if (!view.CreateView(pSub)) {
            delete pSub;
            return nullptr;
        }
        pSub->setWidget(view.GetSafeHwnd());
        m_pArea->addSubWindow(pSub);
        pSub->resize(1200, 860);
        pSub->show();
        view.OnInitialUpdate();
        return pSub;
    }
    static void CloseWindow(QMdiSubWindow* pSub)
    {
        pSub->close();
        delete pSub;
        QCoreApplication::processEvents();
    }

    // Seconds from making the window to the end of its first paint.
    template <class View, class Show>
    double Time(bool bReference, Show show)
    {
        const auto t0 = Clock::now();
        auto pView = std::make_unique<View>();
        if constexpr (std::is_same_v<View, CGridView>)
            pView->m_bBuildAllRows = bReference;
        else
            pView->m_bThinSeries = !bReference;
        QMdiSubWindow* pSub = OpenWindow(*pView);
        if (!pSub)
            return -1.0;
        show(*pView);
        pSub->grab(); // the first paint, children included
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        CloseWindow(pSub);
        return seconds;
    }

    // The steps of a long table of load positions, each in seconds.
    struct PositionTimes {
        double open = 0, scroll = 0, readAll = 0, selectAll = 0, save = 0;
        double heldMB = 0, peakMB = 0; // before the window; at the peak of the read
        int rows = 0, built = 0;
    };
    // Every row of a table read whole, through GetCell (as painting, scrolling and the keys
    // read it) and through Save Grid, each in seconds of this process's CPU time.
    struct WholeRead {
        double open = 0, cells = 0, save = 0;
        double heldMB = 0, peakMB = 0; // before the read; at its peak
        int rows = 0, built = 0;       // data rows; built at the end of the read
    };
    template <class Show>
    WholeRead TimeWholeRead(Show show)
    {
        WholeRead t;
        auto pView = std::make_unique<CGridView>();
        QMdiSubWindow* pSub = OpenWindow(*pView);
        if (!pSub)
            return t;
        const double opened = CpuSeconds();
        show(*pView);
        pSub->grab();
        t.open = CpuSeconds() - opened;
        CGridCtrl* grid = pView->m_pGrid;
        ResetPeakResident();
        t.heldMB = ResidentMB("VmRSS:");
        double start = CpuSeconds();
        std::size_t chars = 0;
        for (int row = 0; row < grid->GetRowCount(); ++row)
            for (int col = 0; col < grid->GetColumnCount(); ++col)
                if (const CGridCellBase* pCell = grid->GetCell(row, col))
                    chars += std::wcslen(pCell->GetText());
        t.cells = CpuSeconds() - start;
        t.peakMB = ResidentMB("VmHWM:");
        t.built = grid->GetBuiltRowCount();
        if (chars == 0)
            std::printf("(the table read empty)\n");
        QTemporaryDir dir;
        start = CpuSeconds();
        grid->Save(dir.filePath(QStringLiteral("table.csv")).toStdWString().c_str());
        t.save = CpuSeconds() - start;
        t.rows = grid->GetRowCount() - 1;
        CloseWindow(pSub);
        return t;
    }

    PositionTimes TimePositionTable(const std::shared_ptr<CAOMovingLoad>& out)
    {
        PositionTimes t;
        auto lap = [last = Clock::now()]() mutable {
            const auto now = Clock::now();
            const double seconds = std::chrono::duration<double>(now - last).count();
            last = now;
            return seconds;
        };
        ResetPeakResident();
        t.heldMB = ResidentMB("VmRSS:");
        auto pView = std::make_unique<CGridView>();
        QMdiSubWindow* pSub = OpenWindow(*pView);
        if (!pSub)
            return t;
        lap();
        pView->SetMovingLoadOutput(0, false, out);
        pSub->grab();
        t.open = lap();
        CGridCtrl* grid = pView->m_pGrid;
        grid->OnVScroll(SB_BOTTOM, 0, nullptr);
        pSub->grab();
        t.scroll = lap();
        std::size_t chars = 0;
        for (int row = 0; row < grid->GetRowCount(); ++row)
            for (int col = 0; col < grid->GetColumnCount(); ++col)
                chars += grid->GetItemText(row, col).size();
        t.readAll = lap();
        t.peakMB = ResidentMB("VmHWM:");
        if (chars == 0)
            std::printf("(the table read empty)\n");
        grid->OnEditSelectAll();
        pSub->grab();
        t.selectAll = lap();
        QTemporaryDir dir;
        grid->Save(dir.filePath(QStringLiteral("positions.csv")).toStdWString().c_str());
        t.save = lap();
        t.rows = grid->GetRowCount() - 1;
        t.built = grid->GetBuiltRowCount();
        CloseWindow(pSub);
        return t;
    }

private:
    QMainWindow m_Window;
    QMdiArea* m_pArea = new QMdiArea;
};

// One axle of 100 kN crossing two spans of 20 m in nPositions equal steps, its reactions
// shaped like influence lines: the table's size is measured, not its values.
std::shared_ptr<CAOMovingLoad> PositionResult(int nPositions)
{
    auto bridge = CBridge::Create(1, L"2 x 20 m", BC_TWOSPAN, 20.0);
    auto lm = std::make_shared<CLoadModel>(1, L"Axle 100");
    lm->AddPointLoad(100.0, 0.0, 0.0);
    auto results = std::make_shared<CEnvelopeResults>();
    results->m_pBridge = bridge;
    results->m_pBeam = bridge->GetBeam();
    const double length = 40.0;
    for (int j = 0; j < 3; ++j) {
        auto reaction = std::make_shared<CEnvelope>(bridge, LET_REACTION);
        reaction->m_vMax.reserve(static_cast<std::size_t>(nPositions));
        reaction->m_vMin.reserve(static_cast<std::size_t>(nPositions));
        for (int p = 0; p < nPositions; ++p) {
            const double a = length * p / std::max(1, nPositions - 1);
            const double d = std::fabs(a - 20.0 * j) / 20.0;
            const double r = d < 1.0 ? 100.0 * (1.0 - d) : -10.0 * std::sin(3.14159 * (d - 1.0));
            reaction->m_vMax.emplace_back(r, 20.0 * j, a, LET_REACTION, lm);
            reaction->m_vMin.emplace_back(r, 20.0 * j, a, LET_REACTION, lm);
        }
        results->m_vEnvReaction.push_back(reaction);
    }
    results->m_nReactions = 3;
    return std::make_shared<CAOMovingLoad>(results, bridge, lm, nPositions);
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int runs = 3;
    int spans = longresult::kSpans;
    int positions = 1'000'000;
    int reactionPositions = 20'000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--spans") == 0)
            spans = std::clamp(std::atoi(argv[i + 1]), 1, longresult::kSpans);
        else if (std::strcmp(argv[i], "--reaction-positions") == 0)
            reactionPositions = std::clamp(std::atoi(argv[i + 1]), 2, 1'000'000);
        else if (std::strcmp(argv[i], "--positions") == 0)
            positions = std::clamp(std::atoi(argv[i + 1]), 1, 10'000'000);
    }
    QApplication app(argc, argv);
    Host host;
    const auto out = longresult::LongEnsembleResult(spans);
    const auto pResults = out->GetResults<CEnvelopeResults>();
    std::printf("Long result: %d spans, %zu stations; a window of 1200 x 860 pixels, median of %d runs\n\n", spans,
                pResults->GetEnvBMD()->m_vMax.size(), runs);

    auto table = [&](CGridView& view) { view.SetMultiMovingLoadOutput(0, true, out); };
    auto graphs = [&](CPlotView& view) {
        view.SetLayout(2, 1);
        view.SetMultiMovingLoadOutput(0, true, out);
    };
    double times[2][2] = {}; // [table, graphs][path, reference]
    for (int reference = 0; reference < 2; ++reference) {
        std::vector<double> t[2];
        for (int run = 0; run < runs; ++run) {
            t[0].push_back(host.Time<CGridView>(reference != 0, table));
            t[1].push_back(host.Time<CPlotView>(reference != 0, graphs));
        }
        times[0][reference] = Median(t[0]);
        times[1][reference] = Median(t[1]);
    }
    std::printf("%-30s %12s %12s\n", "window held (s)", "as built", "reference");
    std::printf("%-30s %12.3f %12.3f\n", "table (rows as they are read)", times[0][0], times[0][1]);
    std::printf("%-30s %12.3f %12.3f\n", "graphs (thinned to columns)", times[1][0], times[1][1]);
    std::printf("%-30s %12.3f %12.3f\n", "both, as a result opens", times[0][0] + times[1][0],
                times[0][1] + times[1][1]);

    std::printf("\nThe envelope tables of the long result read whole (CPU s; MB above what was held)\n");
    std::printf("%-30s %8s %8s %8s %8s %8s %8s\n", "table", "rows", "open", "GetCell", "built", "peak MB", "Save");
    const auto wide = longresult::LongEnsembleResult(spans, reactionPositions);
    for (const bool bBMSF : {true, false}) {
        const Host::WholeRead w =
            host.TimeWholeRead([&](CGridView& view) { view.SetMultiMovingLoadOutput(0, bBMSF, bBMSF ? out : wide); });
        std::printf("%-30s %8d %8.2f %8.2f %8d %8.0f %8.2f\n", bBMSF ? "moments and shears" : "reactions", w.rows,
                    w.open, w.cells, w.built, w.peakMB - w.heldMB, w.save);
    }

    const Host::PositionTimes t = host.TimePositionTable(PositionResult(positions));
    std::printf("\nReactions table of %d load positions (%d rows; %d built at the end)\n", positions, t.rows, t.built);
    std::printf("%-30s %12.3f\n", "open (s)", t.open);
    std::printf("%-30s %12.3f\n", "scroll to the end (s)", t.scroll);
    std::printf("%-30s %12.3f\n", "read every row (s)", t.readAll);
    std::printf("%-30s %12.3f\n", "Select All (s)", t.selectAll);
    std::printf("%-30s %12.3f\n", "Save Grid (s)", t.save);
    std::printf("%-30s %12.0f\n", "held before the window (MB)", t.heldMB);
    std::printf("%-30s %12.0f\n", "peak reading every row (MB)", t.peakMB);
    std::printf("%-30s %12.0f\n", "peak above what was held (MB)", t.peakMB - t.heldMB);
    return 0;
}
