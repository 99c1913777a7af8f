// A worker run reads the case's elements and writes only copies of its load models: the
// user-interface thread reads, copies and saves the case while it runs (under
// ThreadSanitizer no race may be reported), and what a complete run leaves in the case is
// written there when it is delivered.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <utility>

#include "AnalysisTestUtil.h"
#include "CaseFileTestUtil.h"
#include "app/doc/AnalysisWorkers.h"
#include "core/critical/CriticalValueEnsemble.h"
#include "core/envelopes/Envelope.h"
#include "core/critical/CriticalRatioEnsemble.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/outputs/AOBridgeRange.h"
#include "core/reference/ReferenceSet.h"

using namespace qeltest;

namespace {

// Two axles that take the NAASRA extra axle on two-span bridges: the rule cuts the axle
// list to the first axle and appends the extra one at every position, the heaviest write
// a run makes to its model.
std::shared_ptr<CLoadModel> RuleTruck(const wchar_t* name)
{
    auto p = std::make_shared<CLoadModel>(1, name);
    p->AddPointLoad(100.0, 0.0, 0.0);
    p->AddPointLoad(80.0, -3.0, 0.0);
    p->m_bAdjustToBridge = true;
    p->m_lmBridge = BR_NAASRA_PL;
    p->m_bAppliesR = false;
    return p;
}

class RunCopies : public AnalysisDocTest {
protected:
    void SetUp() override
    {
        AnalysisDocTest::SetUp();
        m_Dir = MakeTestDir("run-copies");
        m_pTruck = RuleTruck(L"Truck");
        m_pAxle = Axle(120.0);
        m_pLME = EnsembleOf({m_pTruck, m_pAxle, m_pTruck});
        m_pSet = SpanRange(8.0, 20.0, 0.5, BC_TWOSPAN);
        m_pBridge = Span(18.0, BC_TWOSPAN);
        m_Doc.m_vBridge = {m_pBridge};
        m_Doc.m_vBridgeSet = {m_pSet};
        m_Doc.m_vLoadModel = {m_pTruck, m_pAxle};
        m_Doc.m_vLoadModelEnsemble = {m_pLME};
        m_pColl = Collection({m_pSet}, {m_pLME});
        m_Doc.m_vRefCollection = {m_pColl};
        m_Doc.m_DefStepping = Stepping{.bByStep = true, .step = 0.05, .nSteps = 0};
    }
    void TearDown() override
    {
        RemoveTestDir(m_Dir);
        AnalysisDocTest::TearDown();
    }

    // What the user-interface thread does while a run works, until its completion has
    // been handled: the element tree's selection of every load model (its summary reads
    // the model, the main view copies it and brings the copy up to date), and a save.
    int ReadAndSaveUntilDelivered()
    {
        int nRounds = 0;
        while (m_Doc.IsWorkerPending() && nRounds < 100000) {
            ++nRounds;
            std::vector<std::shared_ptr<CLoadModel>> shown = m_Doc.GetLoadModels();
            for (const auto& pLME : m_Doc.GetLoadModelEnsembles())
                shown.insert(shown.end(), pLME->m_vLoadModel.begin(), pLME->m_vLoadModel.end());
            for (const auto& p : shown) {
                CLoadModel summary(*p);
                summary.Update();
                auto pView = std::make_shared<CLoadModel>(*p);
                pView->Update();
                EXPECT_FALSE(pView->m_vPL.empty());
            }
            for (const auto& pColl : m_Doc.GetRefCollections())
                EXPECT_LE(pColl->m_vRefSet.size(), 1u);
            EXPECT_TRUE(m_Doc.OnSaveDocument(W(m_Dir / "during.qel"))) << m_Doc.GetFileError();
            m_Ui.Pump();
        }
        EXPECT_FALSE(m_Doc.IsWorkerPending());
        return nRounds;
    }

    std::filesystem::path m_Dir;
    std::shared_ptr<CLoadModel> m_pTruck, m_pAxle;
    std::shared_ptr<CLoadModelEnsemble> m_pLME;
    std::shared_ptr<CBridgeSet> m_pSet;
    std::shared_ptr<CBridge> m_pBridge;
    std::shared_ptr<CReferenceCollection> m_pColl;
    CQELDoc m_Doc;
};

TEST_F(RunCopies, TheCaseIsReadCopiedAndSavedWhileEachKindOfRunWorks)
{
    m_Doc.StartBridgeRange(m_pSet, m_pTruck);
    ASSERT_TRUE(m_Doc.IsWorkerPending());
    ReadAndSaveUntilDelivered();
    EXPECT_TRUE(m_Doc.m_spAOBridgeRange);

    m_Doc.StartMultiMovingLoad(m_Doc.m_DefStepping, false, m_pBridge, m_pLME);
    ASSERT_TRUE(m_Doc.IsWorkerPending());
    ReadAndSaveUntilDelivered();
    EXPECT_TRUE(m_Doc.m_spAOMultiMovingLoad);

    m_Windows.m_bAnswerYes = false; // no result windows
    m_Doc.StartRefCollection(m_pColl);
    ASSERT_TRUE(m_Doc.IsWorkerPending());
    ReadAndSaveUntilDelivered();
    EXPECT_TRUE(m_pColl->m_bIsCalculated);

    // The critical ratios read the collection's stored results, which a save brings up to
    // date as it writes them.
    m_pColl->SetProposedLoadModel(m_pAxle);
    m_Doc.StartCriticalRatios(m_pColl);
    ASSERT_TRUE(m_Doc.IsWorkerPending());
    ReadAndSaveUntilDelivered();
    EXPECT_TRUE(m_pColl->m_bIsCompared);

    // What was saved last, while nothing ran, opens again.
    ASSERT_TRUE(m_Doc.OnSaveDocument(W(m_Dir / "after.qel"))) << m_Doc.GetFileError();
    CQELDoc reopened;
    EXPECT_TRUE(reopened.OnOpenDocument(W(m_Dir / "after.qel"))) << reopened.GetFileError();
}

// A proposed vehicle longer than every reference one has more load positions on each
// bridge: the ratio step pads the reference's reaction histories to its length and so
// reads their kind. The case is saved again and again while a ratio run works, and a
// second thread reads a working copy's reference envelopes as that step does, so that a
// save writing into an envelope the run reads is seen however the threads are timed.
TEST_F(RunCopies, TheCaseIsSavedWhileTheRatiosOfALongerVehicleReadItsReferenceEnvelopes)
{
    m_Windows.m_bAnswerYes = false; // no result windows
    m_Doc.StartRefCollection(m_pColl);
    Finish(m_Doc);
    ASSERT_TRUE(m_pColl->m_bIsCalculated);
    auto pLong = std::make_shared<CLoadModel>(1, L"Long");
    for (double x : {0.0, -15.0, -30.0})
        pLong->AddPointLoad(100.0, x, 0.0);
    m_Doc.m_vLoadModel.push_back(pLong);
    m_pColl->SetProposedLoadModel(pLong);

    // Each reference reaction history beside one a position longer, as the proposed
    // vehicle's would be.
    const std::shared_ptr<CReferenceCollection> pWork = MakeWorkingCopy(*m_pColl);
    std::vector<std::pair<std::shared_ptr<CEnvelope>, CEnvelope>> pairs;
    for (const auto& pSet : pWork->m_vRefSet)
        for (const auto& pResults : pSet->m_vRefCritEnv)
            for (const auto& pEnv : pResults->m_vEnvReaction) {
                CEnvelope longer(*pEnv);
                longer.m_vMax.push_back(longer.m_vMax.back());
                longer.m_vMin.push_back(longer.m_vMin.back());
                pairs.emplace_back(pEnv, std::move(longer));
            }
    ASSERT_FALSE(pairs.empty());
    std::atomic<bool> bStop = false;
    std::atomic<int> nPasses = 0;
    std::thread reader([&] {
        while (!bStop.load(std::memory_order_relaxed)) {
            for (const auto& [pRef, longer] : pairs)
                EXPECT_EQ(pRef->GetCriticalPairMatching(longer).max.type, LET_REACTION);
            ++nPasses;
        }
    });

    m_Doc.StartCriticalRatios(m_pColl);
    ASSERT_TRUE(m_Doc.IsWorkerPending());
    const int nRounds = ReadAndSaveUntilDelivered();
    // A few saves more with the reader still going, whatever the run took.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_Doc.OnSaveDocument(W(m_Dir / "during.qel"))) << m_Doc.GetFileError();
    bStop = true;
    reader.join();
    EXPECT_GT(nRounds, 0);
    EXPECT_GT(nPasses.load(), 0);
    ASSERT_TRUE(m_pColl->m_bIsCompared);

    // The ratios went through the padding: every proposed history is longer than the
    // reference one of its bridge (the 30 m vehicle against the truck, which the rule
    // makes one span long, at most 20 m).
    const CReferenceSet& set = *m_pColl->m_vRefSet.at(0);
    ASSERT_EQ(set.m_vPropCritEnv.size(), set.m_vRefCritEnv.size());
    for (std::size_t i = 0; i < set.m_vPropCritEnv.size(); ++i)
        EXPECT_GT(set.m_vPropCritEnv[i]->m_vEnvReaction.at(0)->m_vMax.size(),
                  set.m_vRefCritEnv[i]->m_vEnvReaction.at(0)->m_vMax.size());
}

// A bridge range stopped after its first bridge leaves the case's model and stepping as
// they were; a complete one leaves the model as its last bridge left it (with the NAASRA
// extra axle of a two-span bridge) and the count of steps it derived.
TEST_F(RunCopies, OnlyACompleteRunWritesIntoTheCaseAndOnlyWhenItIsDelivered)
{
    const LoadModelRunState before = m_pTruck->RunState();
    ASSERT_EQ(before.m_vPL.size(), 2u);

    m_Ui.HoldWorkerAtStep(1);
    m_Doc.StartBridgeRange(m_pSet, m_pTruck);
    ASSERT_TRUE(m_Ui.WaitForPosted(MsgPBarUpdate()));
    m_Doc.OnStopAnalysis();
    m_Ui.ReleaseWorker();
    Finish(m_Doc);
    EXPECT_TRUE(m_pTruck->RunState() == before);
    EXPECT_EQ(m_Doc.m_DefStepping.nSteps, 0);

    m_Doc.StartBridgeRange(m_pSet, m_pTruck);
    ASSERT_TRUE(m_Ui.WaitForPosted(MsgTFBridgeRange()));
    EXPECT_TRUE(m_pTruck->RunState() == before); // the completion is not handled yet
    Finish(m_Doc);
    // The rule keeps the first axle and puts its copy one span (20 m) behind it.
    EXPECT_FALSE(m_pTruck->RunState() == before);
    ASSERT_EQ(m_pTruck->m_vPL.size(), 2u);
    EXPECT_EQ(m_pTruck->m_nPL, 2u);
    EXPECT_DOUBLE_EQ(m_pTruck->m_vPL[1].magnitude, 100.0);
    EXPECT_DOUBLE_EQ(m_pTruck->m_Length, 20.0);
    // The last bridge has two 20 m spans, and there the truck carries its extra axle one
    // span behind its first: 20 m long. ceil((40 + 20) / 0.05 + 0.5) + 1 positions.
    EXPECT_EQ(m_Doc.m_DefStepping.nSteps, 1202);
    ASSERT_TRUE(m_Doc.m_spAOBridgeRange);
    EXPECT_EQ(m_Doc.m_spAOBridgeRange->GetLoadModel(), m_pTruck);
    EXPECT_EQ(m_Doc.m_spAOBridgeRange->GetBridgeSet(), m_pSet);
}

// The results a collection keeps in the case, and so in its file, name the case's own
// ensembles, bridge sets and load models, as they did when the worker ran on them.
TEST_F(RunCopies, ACollectionsResultsNameTheCasesOwnElements)
{
    m_Windows.m_bAnswerYes = false; // no result windows
    m_Doc.StartRefCollection(m_pColl);
    Finish(m_Doc);
    ASSERT_TRUE(m_pColl->m_bIsCalculated);
    m_pColl->SetProposedLoadModel(m_pAxle);
    m_Doc.StartCriticalRatios(m_pColl);
    Finish(m_Doc);
    ASSERT_TRUE(m_pColl->m_bIsCompared);

    const auto isCaseModel = [&](const PointLoadEffect& e) { return e.pLM == m_pTruck || e.pLM == m_pAxle; };
    ASSERT_EQ(m_pColl->m_vRefSet.size(), 1u);
    const CReferenceSet& set = *m_pColl->m_vRefSet[0];
    EXPECT_EQ(set.GetBridgeSet(), m_pSet);
    EXPECT_EQ(set.GetRefLME(), m_pLME);
    EXPECT_EQ(set.GetPropLME(), m_pColl->m_pPropLME);
    // Without overstress the reference results are the live-load ones, object for object.
    EXPECT_TRUE(set.m_vRefCritEnv == set.m_vLiveLoadCritEnv);
    ASSERT_EQ(set.m_vLiveLoadCritEnv.size(), 25u);
    for (const auto* v : {&set.m_vLiveLoadCritEnv, &set.m_vPropCritEnv})
        for (const auto& pResults : *v) {
            for (const auto& pEnv : {pResults->m_pEnvBMD, pResults->m_pEnvSFD})
                EXPECT_TRUE(std::ranges::all_of(pEnv->m_vMax, isCaseModel));
            for (const auto& pEnv : pResults->m_vEnvReaction)
                EXPECT_TRUE(std::ranges::all_of(pEnv->m_vMin, isCaseModel));
            EXPECT_TRUE(isCaseModel(pResults->m_critBMD.max));
        }
    for (const auto& e : set.m_vPropCritEnv)
        EXPECT_EQ(e->m_critSFD.max.pLM, m_pAxle);
    ASSERT_EQ(m_pColl->m_vCritRatioEnsemble.size(), 1u);
    for (const auto& m : m_pColl->m_vCritRatioEnsemble[0]->m_vMembers) {
        EXPECT_EQ(m.m_BMPair.max.proposed.pLM, m_pAxle);
        EXPECT_TRUE(isCaseModel(m.m_BMPair.max.reference));
    }

    // The file keeps each shared element once: the reopened collection's sets name the
    // reopened case's own ensemble and bridge set.
    ASSERT_TRUE(m_Doc.OnSaveDocument(W(m_Dir / "names.qel"))) << m_Doc.GetFileError();
    CQELDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(W(m_Dir / "names.qel"))) << reopened.GetFileError();
    ASSERT_EQ(reopened.m_vRefCollection.size(), 1u);
    const auto& pSet = reopened.m_vRefCollection[0]->m_vRefSet.at(0);
    EXPECT_EQ(pSet->GetRefLME(), reopened.m_vLoadModelEnsemble.at(0));
    EXPECT_EQ(pSet->GetBridgeSet(), reopened.m_vBridgeSet.at(0));
}

// A completion that arrives while the case is being saved (the windows keep painting, and
// so handle posted messages) waits for the save to end, as it writes into the case.
TEST_F(RunCopies, ACompletionArrivingDuringASaveIsHandledAfterIt)
{
    const std::uint64_t nAfter = std::exchange(CQELDoc::s_nFileProgressAfterMs, 0);
    m_Doc.StartMultiMovingLoad(m_Doc.m_DefStepping, false, m_pBridge, m_pLME);
    ASSERT_TRUE(m_Ui.WaitForPosted(MsgTFMultiML()));
    bool bHandledDuringSave = false;
    m_Windows.m_OnPaint = [&] {
        m_Ui.Pump();
        bHandledDuringSave = bHandledDuringSave || !m_Doc.IsWorkerPending();
    };
    EXPECT_TRUE(m_Doc.OnSaveDocument(W(m_Dir / "held.qel"))) << m_Doc.GetFileError();
    m_Windows.m_OnPaint = nullptr;
    CQELDoc::s_nFileProgressAfterMs = nAfter;
    EXPECT_GT(m_Windows.m_nPaints, 0);
    EXPECT_FALSE(bHandledDuringSave);
    EXPECT_FALSE(m_Doc.IsModified());
    Finish(m_Doc);
    EXPECT_TRUE(m_Doc.m_spAOMultiMovingLoad);
    EXPECT_TRUE(m_Doc.IsModified()); // the results came after the save
}

}
