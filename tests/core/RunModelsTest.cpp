// A run given copies of its load models works on the copies: the models it is given stay
// as they were, its results name them, and the copies' states carried back make the same
// models and the same results as the run made on the models themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FastPathCases.h"
#include "TestOptions.h"
#include "core/analysis/AnalysisOptions.h"
#include "core/analysis/EnvelopeRunner.h"
#include "core/analysis/MovingLoadAnalysis.h"
#include "core/analysis/MultiBridgeAnalysis.h"
#include "core/analysis/RunModels.h"
#include "core/bridge/BridgeSet.h"
#include "core/critical/CriticalRatioEnsemble.h"
#include "core/loads/LoadModelEnsemble.h"
#include "core/reference/ReferenceCollection.h"
#include "core/reference/ReferenceSet.h"

using namespace fastcases;

namespace {

std::vector<LoadModelRunState> StatesOf(const CLoadModelEnsemble& lme)
{
    std::vector<LoadModelRunState> states;
    for (const auto& lm : lme.m_vLoadModel)
        states.push_back(lm->RunState());
    return states;
}

struct Runs {
    std::vector<std::shared_ptr<CEnvelopeResults>> results;
    Stepping used;
};

// An ensemble over one bridge (its merge and each model's results) or over a set; the
// results of two runs name one bridge.
Runs RunOver(bool bRange, const std::shared_ptr<CLoadModelEnsemble>& lme, const AnalysisOptions& options)
{
    static const std::shared_ptr<CBridge> bridge = CBridge::Create(1, L"B", BC_THREESPAN, 18.0);
    static const std::shared_ptr<CBridgeSet> set = ShorteningSet(4);
    const Stepping stepping{.bByStep = true, .step = 0.4, .nSteps = 0};
    if (bRange) {
        CMultiBridgeAnalysis mba(set, lme, options);
        Runs r{mba.Run(stepping, CAnalysisFeedback::None()), {}};
        r.used = mba.GetUsedStepping();
        return r;
    }
    CEnvelopeRunner runner(bridge, lme, options);
    Runs r{{runner.Run(stepping, CAnalysisFeedback::None())}, runner.GetUsedStepping()};
    const std::vector<std::shared_ptr<CEnvelopeResults>> each = runner.GetResults();
    r.results.insert(r.results.end(), each.begin(), each.end());
    return r;
}

TEST(RunModels, ARunOnCopiesNamesTheModelsGivenLeavesThemAndCarriesBackWhatARunOnThemLeaves)
{
    for (const bool bRange : {false, true})
        for (const int threads : {1, 3}) {
            const std::string what =
                std::string(bRange ? "bridge range" : "ensemble") + " on " + std::to_string(threads) + " threads";
            const std::shared_ptr<CLoadModelEnsemble> direct = EveryModel(true);
            ModelMap map;
            const std::shared_ptr<CLoadModelEnsemble> given = CopyOf(*direct, map);
            const std::vector<LoadModelRunState> before = StatesOf(*given);

            const Runs a = RunOver(bRange, direct, qeltest::TestOptions(AnalysisPath::Fast, threads));
            ASSERT_FALSE(StatesOf(*direct) == before) << what << ": the rules re-shape the models";

            AnalysisOptions onCopies = qeltest::TestOptions(AnalysisPath::Fast, threads);
            auto pModels = std::make_shared<CRunModels>();
            pModels->Add(given);
            onCopies.pRunModels = pModels;
            const Runs b = RunOver(bRange, given, onCopies);

            EXPECT_TRUE(StatesOf(*given) == before) << what << ": the models given are only read";
            EXPECT_EQ(a.used.nSteps, b.used.nSteps) << what;
            ASSERT_EQ(a.results.size(), b.results.size()) << what;
            ASSERT_FALSE(a.results.empty()) << what;
            // The map pairs each model with the one given in its place: an entry naming a
            // copy fails.
            for (size_t i = 0; i < a.results.size(); ++i)
                ExpectSameResults(*a.results[i], *b.results[i], map, what + ", results " + std::to_string(i));

            pModels->LeaveAsRun();
            EXPECT_TRUE(StatesOf(*given) == StatesOf(*direct)) << what;
        }
}

// Reference envelopes with overstress, then the ratios of a proposed vehicle that is also
// listed in the reference ensemble.
TEST(RunModels, ACollectionRunOnCopiesIsTheRunOnItsModels)
{
    const std::shared_ptr<CBridgeSet> set = ShorteningSet(4);
    const auto make = [&](const std::shared_ptr<CLoadModelEnsemble>& lme) {
        auto coll =
            std::make_shared<CReferenceCollection>(1, L"C", Stepping{.bByStep = true, .step = 0.5, .nSteps = 0});
        coll->m_vLME = {lme};
        coll->m_vBS = {set};
        coll->m_bUseOverstress = true;
        return coll;
    };
    for (const int threads : {1, 3}) {
        const std::string what = std::to_string(threads) + " threads";
        const std::shared_ptr<CLoadModelEnsemble> direct = EveryModel(true);
        ModelMap map;
        const std::shared_ptr<CLoadModelEnsemble> given = CopyOf(*direct, map);
        const std::vector<LoadModelRunState> before = StatesOf(*given);
        const auto a = make(direct);
        const auto b = make(given);

        const AnalysisOptions options = qeltest::TestOptions(AnalysisPath::Fast, threads);
        ASSERT_TRUE(a->Calculate(CAnalysisFeedback::None(), options));
        a->SetProposedLoadModel(direct->m_vLoadModel[6]);
        ASSERT_TRUE(a->CompareProposed(CAnalysisFeedback::None(), 1.1, options));

        AnalysisOptions onCopies = options;
        auto pModels = std::make_shared<CRunModels>();
        pModels->Add(given);
        onCopies.pRunModels = pModels;
        ASSERT_TRUE(b->Calculate(CAnalysisFeedback::None(), onCopies));
        b->SetProposedLoadModel(given->m_vLoadModel[6]);
        ASSERT_TRUE(b->CompareProposed(CAnalysisFeedback::None(), 1.1, onCopies));
        EXPECT_TRUE(StatesOf(*given) == before) << what;

        const CReferenceSet& sa = *a->GetRefSets().at(0);
        const CReferenceSet& sb = *b->GetRefSets().at(0);
        EXPECT_EQ(sb.GetRefLME(), given);
        for (const auto& [x, y] :
             {std::pair(&sa.m_vRefCritEnv, &sb.m_vRefCritEnv), std::pair(&sa.m_vPropCritEnv, &sb.m_vPropCritEnv)}) {
            ASSERT_EQ(x->size(), 4u) << what;
            ASSERT_EQ(y->size(), x->size()) << what;
            for (size_t i = 0; i < x->size(); ++i)
                ExpectSameResults(*(*x)[i], *(*y)[i], map, what + ", bridge " + std::to_string(i));
        }
        const auto& ra = a->GetCriticalRatioEnsembles().at(0)->m_vMembers;
        const auto& rb = b->GetCriticalRatioEnsembles().at(0)->m_vMembers;
        ASSERT_EQ(ra.size(), rb.size()) << what;
        for (size_t i = 0; i < ra.size(); ++i) {
            EXPECT_TRUE(SameBits(ra[i].GetMomentPair().max.ratio, rb[i].GetMomentPair().max.ratio)) << what << i;
            EXPECT_EQ(rb[i].GetMomentPair().max.proposed.pLM, given->m_vLoadModel[6]) << what << i;
        }

        pModels->LeaveAsRun();
        EXPECT_TRUE(StatesOf(*given) == StatesOf(*direct)) << what;
    }
}

// A model the table does not hold would be written beside the window: the run refuses it
// by name instead.
TEST(RunModels, AModelWithoutACopyIsRefusedByName)
{
    AnalysisOptions options = qeltest::TestOptions();
    options.pRunModels = std::make_shared<CRunModels>();
    auto lm = std::make_shared<CLoadModel>(FiveAxles());
    try {
        CMovingLoadAnalysis analysis(CBridge::Create(1, L"B", BC_ONESPAN, 10.0), lm, options);
        FAIL() << "a run on a model without a copy";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Semi-trailer\""), std::string::npos) << e.what();
    }
    // An internal model of the run's own goes without copies.
    EXPECT_NO_THROW(CMovingLoadAnalysis(CBridge::Create(1, L"B", BC_ONESPAN, 10.0), lm, options.OnOwnModels()));
}

} // namespace
