/*
 * Tests the envelope runner and the overstress analysis. The runner runs each load model of an
 * ensemble along one bridge, keeps one result per model, and merges them station by station into
 * one envelope with a total analysis count. A stop flag read by the recorder ends a run early. The
 * overstress analysis gives each bridge of a set a lane load sized by its span, posts one status
 * line per bridge, and returns one result per bridge. The status lines keep bridge order whatever
 * the thread count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnalysisTestUtil.h"
#include "core/analysis/EnvelopeRunner.h"
#include "core/analysis/OverstressAnalysis.h"
#include "TestOptions.h"

using namespace qeltest;

TEST(EnvelopeRunner, MergesEveryLoadModelStationWise)
{
    Recorder rec;
    auto bridge = CBridge::Create(1, L"Ten", BC_ONESPAN, 10.0);
    auto lme = Ensemble({PointLoad(100.0, L"A"), PointLoad(200.0, L"B"), PointLoad(50.0, L"C")});
    CEnvelopeRunner runner(bridge, lme, qeltest::TestOptions());
    const Stepping byStep{.bByStep = true, .step = 1.0, .nSteps = 0};
    auto merged = runner.Run(byStep, rec);
    // One progress call per load model, so three models give three calls.
    EXPECT_EQ(rec.ProgressCount(), 3);
    ASSERT_EQ(runner.GetResults().size(), 3u);
    // The merge keeps the largest, never the sum: 200 x 10 / 4.
    EXPECT_NEAR(MaxMoment(*merged), 500.0, 1e-6);
    EXPECT_EQ(merged->GetEnvBMD()->GetMaxEffect().GetLoadModelName(), L"B");
    // Model C alone is 50 kN on a 10 m simple span: 50 x 10 / 4 = 125.
    EXPECT_NEAR(MaxMoment(*runner.GetResults()[2]), 125.0, 1e-6);
    // Positions -1, 0, 1, ..., 10 for each of the three models.
    EXPECT_EQ(runner.GetNoAnalyses(), 3 * 12);
    EXPECT_EQ(merged->m_nAnalyses, 3 * 12);

    // A second run starts afresh.
    runner.Run(byStep, rec);
    // Counts stay at 3 results and 36 analyses rather than doubling, so each run clears what the
    // last one stored.
    EXPECT_EQ(runner.GetResults().size(), 3u);
    EXPECT_EQ(runner.GetNoAnalyses(), 3 * 12);
}

TEST(EnvelopeRunner, EmptyEnsembleOrStoppedRunLeavesNothingUnfilled)
{
    auto set = OneSpanSet();
    const Stepping byStep{.bByStep = true, .step = 1.0, .nSteps = 0};
    std::atomic<bool> run{true};
    Recorder rec(&run);

    // An empty ensemble gives an envelope holding nothing and no progress calls.
    CEnvelopeRunner empty(set->GetBridge(0), Ensemble({}), qeltest::TestOptions());
    EXPECT_FALSE(empty.Run(byStep, rec)->HasEnvelopes());
    EXPECT_TRUE(empty.GetResults().empty());
    EXPECT_EQ(rec.ProgressCount(), 0);

    // The recorder holds a pointer to this flag, so clearing it before the run stops the run
    // before any model is analysed.
    run = false;
    CEnvelopeRunner stopped(set->GetBridge(0), Ensemble({PointLoad(100.0)}), qeltest::TestOptions());
    EXPECT_FALSE(stopped.Run(byStep, rec)->HasEnvelopes());
    EXPECT_TRUE(stopped.GetResults().empty());
    EXPECT_EQ(rec.ProgressCount(), 0);
}

TEST(EnvelopeRunner, WorksOnTheEnsembleAsItWasWhenStarted)
{
    auto bridge = CBridge::Create(1, L"Ten", BC_ONESPAN, 10.0);
    auto lme = Ensemble({PointLoad(100.0), PointLoad(200.0)});
    CEnvelopeRunner runner(bridge, lme, qeltest::TestOptions());
    // The ensemble is edited (on another thread, in the program) once the run is going.
    struct ClearOnProgress : CAnalysisFeedback {
        std::shared_ptr<CLoadModelEnsemble> lme;
        // Clears the shared ensemble at the first progress call. The run still yields both results
        // and the 500 maximum, so the runner must work on the models as they stood when it
        // started.
        void Progress(int) const override { lme->Clear(); }
    } clear;
    clear.lme = lme;
    auto merged = runner.Run(Stepping{.bByStep = true, .step = 1.0, .nSteps = 0}, clear);
    EXPECT_EQ(runner.GetResults().size(), 2u);
    EXPECT_NEAR(MaxMoment(*merged), 500.0, 1e-6);
}

TEST(Overstress, LaneLoadFollowsTheSpanLength)
{
    struct Case {
        double L, w;
    };
    // Lane load per metre against span: 16 up to 12 m and 24 from 50 m on, with in-between values
    // such as 17 + 2/3 at 20 m.
    for (const Case c :
         {Case{5, 16}, Case{12, 16}, Case{13.5, 16.5}, Case{15, 17}, Case{18, 17}, Case{20, 17 + 2.0 / 3}, Case{21, 18},
          Case{27, 18}, Case{30, 19}, Case{35, 20}, Case{40, 21}, Case{45, 22.5}, Case{50, 24}, Case{80, 24}})
        EXPECT_NEAR(COverstressAnalysis::GetOverstressUDL(c.L), c.w, 1e-12) << c.L;
    // A span that is not a number gets the top value, 24.
    EXPECT_EQ(COverstressAnalysis::GetOverstressUDL(std::nan("")), 24.0);
    auto lm = COverstressAnalysis::MakeOverstressLoadModel(7);
    EXPECT_EQ(lm->m_ID, 7);
    EXPECT_EQ(lm->GetDescription(), L"Internal for O/S");
}

TEST(Overstress, EveryBridgeGetsItsLaneLoadAndAStatusLine)
{
    Recorder rec;
    std::atomic<bool> run{true};
    COverstressAnalysis os(OneSpanSet(), 1.4, qeltest::TestOptions());
    const auto results = os.Run(rec);
    // Each line shows L and w to three decimals, so 17 + 2/3 prints as 17.667.
    EXPECT_EQ(rec.StatusLines(),
              (std::vector<std::wstring>{L"Overstress: L = 10.000, w = 16.000", L"Overstress: L = 20.000, w = 17.667",
                                         L"Overstress: L = 30.000, w = 19.000"}));
    ASSERT_EQ(results.size(), 3u);
    const double L[] = {10.0, 20.0, 30.0};
    const double w[] = {16.0, 17.0 + 2.0 / 3, 19.0};
    for (int i = 0; i < 3; ++i) {
        // Simple span under a full uniform load: wL²/8, for example 16 x 10 x 10 / 8 = 200 kNm for
        // the 10 m bridge.
        EXPECT_NEAR(MaxMoment(*results[i]), w[i] * L[i] * L[i] / 8.0, 1e-6);
        // The lane load is taken at one position only, so the reaction envelope holds a single
        // entry.
        EXPECT_EQ(results[i]->GetEnvReaction(1)->m_vMax.size(), 1u);
        // Each end reaction is wL/2, for example 16 x 10 / 2 = 80 kN.
        EXPECT_NEAR(results[i]->GetEnvReaction(1)->GetMaxEffect().val, w[i] * L[i] / 2.0, 1e-6);
    }

    Recorder quiet(&run);
    run = false;
    // With the flag cleared first, the run returns nothing and posts no line.
    EXPECT_TRUE(os.Run(quiet).empty());
    EXPECT_TRUE(quiet.StatusLines().empty());
}

TEST(Overstress, StatusLineOfA35mSpan)
{
    Recorder rec;
    COverstressAnalysis os(std::make_shared<CBridgeSet>(1, L"35", BC_ONESPAN, 35.0, 35.0, 1.0), 1.4,
                           qeltest::TestOptions());
    os.Run(rec);
    EXPECT_EQ(rec.StatusLines(), (std::vector<std::wstring>{L"Overstress: L = 35.000, w = 20.000"}));
}

namespace {

// Holds back the first bridge's line for a moment, so that on several threads the bridges
// after it reach their lines first.
class SlowFirstLine : public Recorder {
public:
    using Recorder::Recorder;
    void Status(std::wstring line) const override
    {
        // Only the 10 m bridge's line matches; that bridge is the first in the set.
        if (line.starts_with(L"Overstress: L = 10.000,"))
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Recorder::Status(std::move(line));
    }
};

}

// The lines come as one thread posts them, bridge by bridge, whatever the thread count;
// after a stop they are the first lines of that list, one at least for each bridge returned.
TEST(Overstress, StatusLinesComeInBridgeOrderOnAnyNumberOfThreads)
{
    auto set = std::make_shared<CBridgeSet>(1, L"Spans", BC_ONESPAN, 10.0, 32.0, 2.0); // 12 bridges
    ASSERT_EQ(set->m_vBridges.size(), 12u);
    Recorder one;
    COverstressAnalysis(set, 1.4, qeltest::TestOptions(AnalysisPath::Fast, 1)).Run(one);
    const std::vector<std::wstring> oneThread = one.StatusLines();
    ASSERT_EQ(oneThread.size(), 12u);
    for (size_t i = 0; i < oneThread.size(); ++i) {
        // Bridge i has span 10 + 2i, so i = 3 gives "16.000,".
        const std::wstring L = std::to_wstring(10 + 2 * static_cast<int>(i)) + L".000,";
        EXPECT_TRUE(oneThread[i].starts_with(L"Overstress: L = " + L)) << i;
    }

    for (int nThreads : {2, 3, 8}) {
        SlowFirstLine rec;
        const auto results = COverstressAnalysis(set, 1.4, qeltest::TestOptions(AnalysisPath::Fast, nThreads)).Run(rec);
        EXPECT_EQ(results.size(), 12u) << nThreads;
        // The delayed first line still comes first, so lines are posted in bridge order rather
        // than as threads finish.
        EXPECT_EQ(rec.StatusLines(), oneThread) << nThreads << " threads";

        for (int nStopAfter : {1, 4}) {
            SlowFirstLine stopped;
            stopped.StopAfterEvents(nStopAfter);
            const auto part =
                COverstressAnalysis(set, 1.4, qeltest::TestOptions(AnalysisPath::Fast, nThreads)).Run(stopped);
            const auto lines = stopped.StatusLines();
            ASSERT_FALSE(lines.empty()) << nThreads;
            // Under a stop, the lines posted must be the first lines of the single-thread list.
            EXPECT_TRUE(std::equal(lines.begin(), lines.end(), oneThread.begin())) << nThreads << " threads";
            // Every bridge returned has posted at least one line.
            EXPECT_LE(part.size(), lines.size()) << nThreads;
        }
    }
}
