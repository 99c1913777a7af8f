// The recovery copy of a case is written while a worker run goes, as a save is (the run
// reads the case and writes only copies of its load models; under ThreadSanitizer no race
// may be reported), and holds the case as it is then. It waits only while a file runs or a run's results go into the case.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AnalysisTestUtil.h"
#include "CaseFileTestUtil.h"

using namespace qeltest;

namespace {

// Windows whose questions can look at the case while they are asked.
class AskingWindows : public RecordingWindows {
public:
    bool AskYesNo(const std::wstring& s) override
    {
        if (m_OnAsk)
            m_OnAsk();
        return RecordingWindows::AskYesNo(s);
    }
    std::function<void()> m_OnAsk;
};

class RecoveryCopy : public AnalysisDocTest {
protected:
    void SetUp() override
    {
        AnalysisDocTest::SetUp();
        SetDocHost({&m_Asking, &m_Dialogs, &m_AnalysisDialogs});
        m_Asking.m_bAnswerYes = false; // no result windows
        m_Dir = MakeTestDir("recovery-copy");
        m_pAxle = Axle(120.0);
        m_pLME = EnsembleOf({Axle(100.0, L"A"), Axle(150.0, L"B"), Axle(200.0, L"C")});
        m_pSet = SpanRange(8.0, 20.0, 0.5, BC_TWOSPAN);
        m_pBridge = Span(18.0, BC_TWOSPAN);
        m_pColl = Collection({m_pSet}, {m_pLME});
        m_Doc.m_vBridge = {m_pBridge};
        m_Doc.m_vBridgeSet = {m_pSet};
        m_Doc.m_vLoadModel = {m_pAxle};
        m_Doc.m_vLoadModelEnsemble = {m_pLME};
        m_Doc.m_vRefCollection = {m_pColl};
        m_Doc.m_DefStepping = Stepping{.bByStep = true, .step = 0.05, .nSteps = 0};
    }
    void TearDown() override
    {
        RemoveTestDir(m_Dir);
        AnalysisDocTest::TearDown();
    }

    std::wstring Copy() const { return W(m_Dir / "copy.qel"); }

    bool WriteCopy()
    {
        std::wstring sError;
        const bool bOk = m_Doc.SaveRecoveryCopy(Copy(), sError);
        EXPECT_TRUE(bOk) << WideToUtf8(sError);
        return bOk;
    }

    AskingWindows m_Asking;
    std::filesystem::path m_Dir;
    std::shared_ptr<CLoadModel> m_pAxle;
    std::shared_ptr<CLoadModelEnsemble> m_pLME;
    std::shared_ptr<CBridgeSet> m_pSet;
    std::shared_ptr<CBridge> m_pBridge;
    std::shared_ptr<CReferenceCollection> m_pColl;
    CQELDoc m_Doc;
};

TEST_F(RecoveryCopy, IsWrittenWhileEachKindOfRunGoesAndHoldsTheCaseAsItIs)
{
    const std::vector<std::pair<const char*, std::function<void()>>> runs = {
        {"bridge range", [&] { m_Doc.StartBridgeRange(m_pSet, m_pAxle); }},
        {"ensemble", [&] { m_Doc.StartMultiMovingLoad(m_Doc.m_DefStepping, false, m_pBridge, m_pLME); }},
        {"collection", [&] { m_Doc.StartRefCollection(m_pColl); }},
        {"critical ratios",
         [&] {
             m_pColl->SetProposedLoadModel(m_pAxle);
             m_Doc.StartCriticalRatios(m_pColl);
         }},
    };
    int nAdded = 0;
    for (const auto& [name, start] : runs) {
        SCOPED_TRACE(name);
        // The worker is held inside its first step: the run is under way for certain.
        m_Ui.HoldWorkerAtStep(1);
        start();
        ASSERT_TRUE(m_Doc.IsWorkerPending());
        ASSERT_TRUE(m_Ui.WaitForPosted(MsgPBarUpdate()));
        EXPECT_TRUE(WriteCopy());
        // A change made while it runs is in the next copy.
        const std::wstring sAdded = L"Added during the " + Utf8ToWide(name) + L" run";
        m_Doc.AddLoadModel(Axle(90.0 + ++nAdded, sAdded.c_str()));
        m_Ui.ReleaseWorker();
        // Copies while the worker computes, until its results are in the case.
        while (m_Doc.IsWorkerPending()) {
            if (!WriteCopy())
                break;
            m_Ui.Pump();
        }
        Finish(m_Doc);

        CQELDoc reopened;
        ASSERT_TRUE(reopened.OnOpenDocument(Copy())) << WideToUtf8(reopened.GetFileError());
        ASSERT_EQ(reopened.m_vLoadModel.size(), m_Doc.m_vLoadModel.size());
        EXPECT_EQ(reopened.m_vLoadModel.back()->GetDescription(), sAdded);
        EXPECT_EQ(reopened.m_vBridgeSet.size(), 1u);
        EXPECT_EQ(reopened.m_vLoadModelEnsemble.size(), 1u);
        EXPECT_EQ(reopened.m_vRefCollection.size(), 1u);
    }
    EXPECT_TRUE(m_Doc.m_spAOBridgeRange);
    EXPECT_TRUE(m_Doc.m_spAOMultiMovingLoad);
    EXPECT_TRUE(m_pColl->m_bIsCalculated);
    EXPECT_TRUE(m_pColl->m_bIsCompared);
    // The copy left the case's own file, name and unsaved state alone.
    EXPECT_TRUE(m_Doc.GetPathName().empty());
}

TEST_F(RecoveryCopy, WaitsWhileAFileRunsOrARunsResultsGoIntoTheCase)
{
    std::wstring sError;
    {
        const CQELDoc::CFileBusyScope busy(&m_Doc);
        EXPECT_FALSE(m_Doc.SaveRecoveryCopy(Copy(), sError));
        EXPECT_FALSE(sError.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "copy.qel"));

    // The collection's completion asks whether to show its results: the case is being given
    // them, and its question lets the windows run.
    bool bAsked = false;
    m_Asking.m_OnAsk = [&] {
        bAsked = true;
        EXPECT_FALSE(m_Doc.CanSaveRecoveryCopy());
        EXPECT_FALSE(m_Doc.SaveRecoveryCopy(Copy(), sError));
    };
    m_Doc.StartRefCollection(m_pColl);
    EXPECT_TRUE(m_Doc.CanSaveRecoveryCopy()) << "while the worker computes";
    Finish(m_Doc);
    EXPECT_TRUE(bAsked);
    EXPECT_TRUE(m_Doc.CanSaveRecoveryCopy());
    EXPECT_TRUE(WriteCopy());
}

}
