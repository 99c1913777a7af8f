#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RecordingFeedback.h"
#include "TestOptions.h"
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

Stepping ByStep(double step)
{
    return Stepping{.bByStep = true, .step = step, .nSteps = 0};
}

std::shared_ptr<CLoadModel> Axles(std::vector<double> at, const wchar_t* name = L"Axles")
{
    auto lm = std::make_shared<CLoadModel>(1, name);
    for (double x : at)
        lm->AddPointLoad(100.0, x, 0.0);
    return lm;
}

std::shared_ptr<CBridge> SixLongSpans()
{
    auto bridge = std::make_shared<CBridge>(1, L"Six long spans", BC_CUSTOM, 1000.0);
    bridge->SetSpans(std::vector<double>(6, 1.0), 1000.0);
    return bridge;
}

// Bytes the envelope entries of the results hold, as allocated.
double HeldEntryBytes(const CEnvelopeResults& r)
{
    double n = 0.0;
    for (const auto& env : {r.GetEnvBMD(), r.GetEnvSFD()})
        n += double(env->m_vMax.capacity() + env->m_vMin.capacity());
    for (const auto& env : r.GetEnvReactions())
        n += double(env->m_vMax.capacity() + env->m_vMin.capacity());
    return n * double(sizeof(PointLoadEffect));
}

std::string Refusal(const std::function<void()>& run)
{
    try {
        run();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return {};
}

} // namespace

// The count before a run covers every position the run visits and every entry its
// results hold, and does not count many times what they hold.
TEST(RunMemory, CountCoversWhatTheResultsHold)
{
    auto partial = std::make_shared<CLoadModel>(1, L"Lane");
    partial->AddPartialUDL(10.0, -6.0, 6.0);
    partial->AddPointLoad(50.0, 0.0, 0.0);
    auto naasra = Axles({0.0, -1.2});
    naasra->m_bAdjustToBridge = true;
    naasra->m_lmBridge = BR_NAASRA_PL; // adds an axle a span ahead on two spans
    naasra->m_bAppliesR = false;       // (only to a model that does not count for reactions)
    struct Case {
        const char* what;
        std::shared_ptr<CBridge> bridge;
        std::shared_ptr<CLoadModel> lm;
        Stepping stepping;
    };
    const Case cases[] = {
        {"one span, one axle", CBridge::Create(1, L"B", BC_ONESPAN, 20.0), Axles({0.0}), ByStep(0.01)},
        {"three spans, five axles", CBridge::Create(1, L"B", BC_THREESPAN, 30.0),
         Axles({0.0, -3.7, -4.9, -11.0, -12.2}), ByStep(0.02)},
        {"partial load, by count", CBridge::Create(1, L"B", BC_TWOSPAN, 15.0), partial,
         Stepping{.bByStep = false, .step = 0.0, .nSteps = 3000}},
        {"rule adds an axle", CBridge::Create(1, L"B", BC_TWOSPAN, 25.0), naasra, ByStep(0.01)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AnalysisOptions options = qeltest::TestOptions();
        const RunMemory counted = EstimateMovingLoad(*c.bridge, *c.lm, c.stepping, options);
        CMovingLoadAnalysis ml(c.bridge, c.lm, options);
        auto res = ml.Analyse(c.stepping, CAnalysisFeedback::None());
        EXPECT_GE(counted.positions, double(ml.m_nSteps));
        EXPECT_LE(counted.positions, 1.1 * double(ml.m_nSteps));
        const double held = HeldEntryBytes(*res);
        EXPECT_GE(counted.bytes, held);
        // Besides the entries: the builder's buffers, 8 bytes a position and two a support.
        const double reactions = double(res->GetEnvReactions().size());
        EXPECT_LE(counted.bytes, 1.25 * (held + 8.0 * double(ml.m_nSteps) * (1.0 + 2.0 * reactions)) + 65536.0);
    }
}

// Runs that each fit but together do not are refused before their first position, with
// what they would need and the bound.
TEST(RunMemory, RunsTogetherPastTheBoundAreRefusedBeforeTheyStart)
{
    const AnalysisOptions options = qeltest::TestOptions();
    const std::string bound = "; the largest is 1,024 MB";

    // Six spans of 1,000 m, two axles 1,000 m apart, 0.01 m: 700,000 positions of 14
    // entries of 48 bytes, 470 MB: one run fits, two with their merge do not.
    auto bridge = SixLongSpans();
    auto a = Axles({0.0, -1000.0}, L"Far axles A");
    auto b = Axles({0.0, -1000.0}, L"Far axles B");
    EXPECT_TRUE(WithinResultBound(EstimateMovingLoad(*bridge, *a, ByStep(0.01), options)));
    auto lme = std::make_shared<CLoadModelEnsemble>(1, L"Pair");
    lme->AddLoadModel(a);
    lme->AddLoadModel(b);
    qeltest::RecordingFeedback feedback;
    CEnvelopeRunner runner(bridge, lme, options);
    const std::string ensemble = Refusal([&] { runner.Run(ByStep(0.01), feedback); });
    EXPECT_NE(ensemble.find("The results of ensemble \"Pair\" on bridge \"Six long spans\" (1,400,"), std::string::npos)
        << ensemble;
    EXPECT_NE(ensemble.find(bound), std::string::npos) << ensemble;
    EXPECT_EQ(feedback.ProgressCount(), 0); // no model was run

    // One model at the smallest step the dialogs take: 7,000,000 positions, 9.4 GB.
    CMovingLoadAnalysis one(bridge, a, options);
    const std::string single = Refusal([&] { one.Analyse(ByStep(0.001), CAnalysisFeedback::None()); });
    EXPECT_NE(single.find("The results of load model \"Far axles A\" on bridge \"Six long spans\" (7,000,"),
              std::string::npos)
        << single;
    EXPECT_NE(single.find(bound), std::string::npos) << single;
    EXPECT_EQ(one.m_nSteps, 0u);

    // Every bridge of the set fits alone (the longest: 2 x 50 m, 10,500 positions of 6
    // entries); all 5,000 of them (27,500,000 positions) do not.
    auto set = std::make_shared<CBridgeSet>(1, L"Short spans", BC_TWOSPAN, 0.1, 50.09, 0.01);
    ASSERT_EQ(set->m_vBridges.size(), 5000u);
    auto truck = Axles({0.0, -5.0}, L"Truck");
    EXPECT_TRUE(WithinResultBound(EstimateMovingLoad(*set->m_vBridges.back(), *truck, ByStep(0.01), options)));
    CMultiBridgeAnalysis range(set, truck, options);
    const std::string bridges = Refusal([&] { range.Run(ByStep(0.01), CAnalysisFeedback::None()); });
    EXPECT_NE(bridges.find("The results of load model \"Truck\" on the 5,000 bridges of set \"Short spans\""),
              std::string::npos)
        << bridges;
    EXPECT_NE(bridges.find(bound), std::string::npos) << bridges;

    // A collection keeps each set's live load and, with the overstress lane load, their
    // combination too: one set that fits alone is refused with the overstress. Spans of 10
    // to 100 m at 0.005 m: 2,100,000 positions of 6 entries, 600 MB.
    auto half = std::make_shared<CBridgeSet>(1, L"Fewer", BC_TWOSPAN, 10.0, 100.0, 1.0);
    const double once = CMultiBridgeAnalysis(half, truck, options).Estimate(ByStep(0.005)).bytes;
    ASSERT_LT(once, double(Bounds::MaxResultBytes));
    ASSERT_GT(2.0 * once, double(Bounds::MaxResultBytes));
    auto trucks = std::make_shared<CLoadModelEnsemble>(1, L"Trucks");
    trucks->AddLoadModel(truck);
    CReferenceCollection coll(1, L"Collection", ByStep(0.005));
    coll.m_vLME = {trucks};
    coll.m_vBS = {half};
    coll.m_bUseOverstress = true;
    const std::string collection = Refusal([&] { coll.Calculate(CAnalysisFeedback::None(), options); });
    EXPECT_NE(collection.find("The results of reference collection \"Collection\""), std::string::npos) << collection;
    EXPECT_NE(collection.find(bound), std::string::npos) << collection;
    EXPECT_FALSE(coll.m_bIsCalculated);
    EXPECT_TRUE(coll.GetRefSets().empty());

    // The comparison counts the proposed model over every bridge of the collection's sets:
    // ten bridges of 2 x 10 to 2 x 100 m, axles 1,000 m apart at 0.0005 m, 2,200,000
    // positions each (630 MB), 22,000,000 in all. The reference results stay.
    auto ten = std::make_shared<CBridgeSet>(1, L"Ten", BC_TWOSPAN, 10.0, 100.0, 10.0);
    CReferenceCollection small(1, L"Small", ByStep(0.5));
    small.m_vLME = {trucks};
    small.m_vBS = {ten};
    ASSERT_TRUE(small.Calculate(CAnalysisFeedback::None(), options));
    small.SetProposedLoadModel(a);
    small.SetStepping(ByStep(0.0005));
    const std::string compare = Refusal([&] { small.CompareProposed(CAnalysisFeedback::None(), 1.0, options); });
    EXPECT_NE(compare.find("The results of reference collection \"Small\" (22,"), std::string::npos) << compare;
    EXPECT_NE(compare.find(bound), std::string::npos) << compare;
    EXPECT_EQ(small.GetRefSets().size(), 1u);
    EXPECT_FALSE(small.m_bIsCompared);
}

// The window waits for one load model's run: its work counts the loads as well as the
// positions, spans and stations.
TEST(RunMemory, TheWindowsLimitCountsTheLoads)
{
    const AnalysisOptions options = qeltest::TestOptions();
    auto bridge = CBridge::Create(1, L"Twenty", BC_ONESPAN, 20.0);
    auto heavy = std::make_shared<CLoadModel>(1, L"Heavy");
    for (int i = 0; i < 1000; ++i) {
        heavy->AddPointLoad(10.0, -0.01 * i, 0.0);
        heavy->AddUDL(1.0);
        heavy->AddPartialUDL(1.0, -0.01 * i, 1.0);
    }
    const Stepping steps{.bByStep = false, .step = 0.0, .nSteps = 10000};
    CMovingLoadAnalysis waited(bridge, heavy, options);
    waited.m_MostStationVisits = Bounds::MostWindowStationVisits;
    const std::string refusal = Refusal([&] { waited.Analyse(steps, CAnalysisFeedback::None()); });
    EXPECT_NE(refusal.find("load positions of load model \"Heavy\" (3,000 loads) on bridge \"Twenty\", more than "
                           "one load model's run can take while the window waits"),
              std::string::npos)
        << refusal;

    // The same count of steps with a truck's axles is well within it.
    CMovingLoadAnalysis light(bridge, Axles({0.0, -3.7, -4.9}), options);
    light.m_MostStationVisits = Bounds::MostWindowStationVisits;
    EXPECT_NO_THROW(light.Analyse(steps, CAnalysisFeedback::None()));
    EXPECT_GT(light.m_nSteps, 10000u);
}

// Each position also solves every span and adds to every support's reaction history: on
// 1,000 spans of 30 m at 21 points a span (24,000 stations), two axles stop on each of
// the 2,000 event points, over 4,000 positions even at the largest step. The stations
// alone (9.7e7 visits) looked like a second of work; the spans and supports make the run
// take longer, so the window refuses it. One axle stops half as often and still runs.
TEST(RunMemory, TheWindowsLimitCountsTheSupports)
{
    const AnalysisOptions options{21, AnalysisPath::Fast, 1};
    auto bridge = std::make_shared<CBridge>(1, L"Viaduct", BC_CUSTOM, 30.0);
    bridge->SetSpans(std::vector<double>(1000, 1.0), 30.0);
    std::atomic<bool> stopped = false; // the limits are checked, no position is analysed
    CMovingLoadAnalysis pair(bridge, Axles({0.0, -1.2}), options);
    pair.m_MostStationVisits = Bounds::MostWindowStationVisits;
    const std::string refusal = Refusal([&] { pair.Analyse(ByStep(1000.0), CStopFlagFeedback(stopped)); });
    EXPECT_NE(refusal.find("on bridge \"Viaduct\", more than one load model's run can take while the window waits"),
              std::string::npos)
        << refusal;

    CMovingLoadAnalysis single(bridge, Axles({0.0}), options);
    single.m_MostStationVisits = Bounds::MostWindowStationVisits;
    EXPECT_NO_THROW(single.Analyse(ByStep(1000.0), CStopFlagFeedback(stopped)));
}
