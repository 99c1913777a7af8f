// What a run lets go of is gone before it starts: the document holds each kind's results
// in one place, a result window keeps the output it shows, and a let-go (or a purge)
// empties the holder and closes the windows that show what it held, saying how many.
//
// Earlier results are made to pass the bound beside any run here by reserving entries
// that touch no page: 23 million entries of 48 bytes are 1,104 MB, over the 1,024 MB bound.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "AnalysisTestUtil.h"
#include "TestOptions.h"

using namespace qeltest;
using ::testing::ElementsAre;

namespace {

constexpr std::size_t kEntries = 23'000'000;

void Inflate(const std::shared_ptr<CEnvelopeResults>& p)
{
    p->GetEnvBMD()->m_vMax.reserve(kEntries);
    ASSERT_GT(HeldEnvelopeBytes({p}), 1024.0 * 1024.0 * 1024.0);
}

const std::wstring kLetGo = L" were let go at the start of the run, to keep within the memory bound";

// How the let-go line ends when n windows closed.
std::wstring Closed(int n)
{
    if (n == 0)
        return L"";
    if (n == 1)
        return L"; the result window that showed them was closed";
    return L"; the " + std::to_wstring(n) + L" result windows that showed them were closed";
}

enum Kind { WindowMovingLoad, Ensemble, BridgeRange, CollectionCalculation, CollectionRatios };

struct KindCase {
    Kind kind;
    const char* name;
    const wchar_t* what; // as the let-go line names the results
    int nWindowsClosed;  // of the first run's windows, all options on
    bool bWorker = true;
};

const KindCase kCases[] = {
    {WindowMovingLoad, "WindowMovingLoad", L"the moving load analysis", 4, false},
    {Ensemble, "Ensemble", L"the moving load analysis of an LME", 4},
    {BridgeRange, "BridgeRange", L"the bridge range analysis", 4},
    // Ratios, reference values, compared envelopes and the enhanced table: 4 + 4 + 4 + 1.
    {CollectionCalculation, "CollectionCalculation", L"reference collection \"Coll\"", 13},
    // The reference values stay: a comparison leaves them.
    {CollectionRatios, "CollectionRatios", L"the critical ratios of reference collection \"Coll\"", 9},
};

void PrintTo(const KindCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResultHoldersTest : public AnalysisDocTest {
protected:
    // The case of a kind, run once through its command, its results shown in windows (unless
    // none can be made); the collection is compared too, and shown in every way.
    void RunFirst(Kind kind, CQELDoc& doc)
    {
        switch (kind) {
        case WindowMovingLoad:
            doc.m_vBridge.push_back(Span(10.0));
            doc.m_vLoadModel.push_back(Axle());
            m_AnalysisDialogs.movingLoad = MovingLoadByStep(0.5);
            doc.OnAnalysisMovingLoad();
            break;
        case Ensemble:
            doc.m_vBridge.push_back(Span(10.0));
            doc.m_vLoadModelEnsemble.push_back(EnsembleOf({Axle(100.0), Axle(200.0)}));
            m_AnalysisDialogs.movingLoad = MovingLoadByStep(0.5, false);
            doc.OnAnalysisMovingLoad();
            break;
        case BridgeRange:
            doc.m_vBridgeSet.push_back(SpanRange(10.0, 20.0, 10.0));
            doc.m_vLoadModel.push_back(Axle());
            m_AnalysisDialogs.bridgeRange = [](CBridgeRangeDlgInterface&) { return DLG_IDOK; };
            doc.OnAnalysisBridgeRange();
            break;
        case CollectionCalculation:
        case CollectionRatios: {
            doc.m_vLoadModel.push_back(Axle(200.0));
            auto pColl = Collection({SpanRange(10.0, 20.0, 10.0)}, {EnsembleOf({Axle(100.0)})});
            doc.m_vRefCollection.push_back(pColl);
            m_AnalysisDialogs.critRatios = [](CCritRatioRefCollDlgInterface& d) {
                d.m_bUseLoadModel = true;
                return DLG_IDOK;
            };
            m_AnalysisDialogs.analyzeRefCollection = [](CAnalyzeRefCollectionDlgInterface&) { return DLG_IDOK; };
            m_AnalysisDialogs.viewRefCollection = [](CViewRefCollectionDlgInterface&) { return DLG_IDOK; };
            doc.OnAnalysisCriticalRatios(); // calculates the collection first, then shows the ratios
            Finish(doc);
            ASSERT_TRUE(pColl->m_bIsCompared);
            doc.ShowRefCollectionValues(pColl);
            doc.ShowCompareEnvelopesOutput(
                std::make_shared<CAOCompareRefSetEnvs>(pColl->m_bUseOverstress, 0, pColl->GetRefSet(0)));
            doc.OnResultsEnhancedGrid();
            break;
        }
        }
        Finish(doc);
    }

    static std::shared_ptr<CEnvelopeResults> Earlier(Kind kind, const CQELDoc& doc)
    {
        switch (kind) {
        case WindowMovingLoad:
            return doc.m_spAOMovingLoad ? doc.m_spAOMovingLoad->GetResults<CEnvelopeResults>() : nullptr;
        case Ensemble:
            return doc.m_spAOMultiMovingLoad ? doc.m_spAOMultiMovingLoad->GetResults<CEnvelopeResults>() : nullptr;
        case BridgeRange:
            return doc.m_spAOBridgeRange
                       ? doc.m_spAOBridgeRange->GetResults<CCriticalValueEnsemble>()->m_vEnvResults.at(0)
                       : nullptr;
        case CollectionCalculation: return doc.m_vRefCollection.at(0)->GetRefSet(0)->m_vLiveLoadCritEnv.at(0);
        case CollectionRatios: return doc.m_vRefCollection.at(0)->GetRefSet(0)->m_vPropCritEnv.at(0);
        }
        return nullptr;
    }

    // The re-run through its command; a worker is held at its first step.
    void Rerun(Kind kind, CQELDoc& doc)
    {
        switch (kind) {
        case WindowMovingLoad:
        case Ensemble: doc.OnAnalysisMovingLoad(); break;
        case BridgeRange: doc.OnAnalysisBridgeRange(); break;
        case CollectionCalculation: doc.OnAnalysisRefCollection(); break;
        case CollectionRatios: doc.OnAnalysisCriticalRatios(); break;
        }
    }

    // Result windows the document has closed, and those still open holding an output.
    int ClosedWindows() const
    {
        int n = 0;
        for (const auto& p : m_Windows.m_vPlots)
            n += p->m_bClosed;
        for (const auto& p : m_Windows.m_vGrids)
            n += p->m_bClosed;
        return n;
    }
    int OpenWindows(const std::string& kind) const
    {
        int n = 0;
        const auto count = [&](const auto& v) {
            for (const auto& p : v)
                n += !p->m_bClosed && p->m_spKept && p->m_vOutputs.at(0).kind == kind;
        };
        count(m_Windows.m_vPlots);
        count(m_Windows.m_vGrids);
        return n;
    }
    std::vector<std::wstring> LetGoLines() const
    {
        std::vector<std::wstring> v;
        for (const auto& s : m_Windows.m_vLog)
            if (s.find(kLetGo) != std::wstring::npos)
                v.push_back(s);
        return v;
    }
};

class ResultLetGo : public ResultHoldersTest, public ::testing::WithParamInterface<std::tuple<KindCase, bool>> {};

// Each kind, its first run's results shown in the windows or in none: a re-run whose results
// would pass the bound beside them lets go of them at its launch. Nothing holds them from
// the let-go's line on, before the run's first step; the windows that showed them are
// closed and the line says how many.
TEST_P(ResultLetGo, EarlierResultsAreGoneBeforeTheRerunsFirstStep)
{
    const auto& [c, bWindows] = GetParam();
    m_Windows.m_bCanCreate = bWindows;
    CQELDoc doc;
    ASSERT_NO_FATAL_FAILURE(RunFirst(c.kind, doc));
    const int nRefValues = OpenWindows("RefSet");
    std::weak_ptr<CEnvelopeResults> wEarlier;
    {
        const auto pEarlier = Earlier(c.kind, doc);
        ASSERT_TRUE(pEarlier);
        ASSERT_NO_FATAL_FAILURE(Inflate(pEarlier));
        wEarlier = pEarlier;
    }
    ASSERT_EQ(ClosedWindows(), 0);
    ASSERT_TRUE(LetGoLines().empty());

    bool bGoneAtTheLine = false;
    m_Windows.m_OnStatus = [&](const std::wstring& s) {
        if (s.find(kLetGo) != std::wstring::npos)
            bGoneAtTheLine = wEarlier.expired();
    };
    m_Ui.m_vProgress.clear();
    if (c.bWorker)
        m_Ui.HoldWorkerAtStep(1);
    Rerun(c.kind, doc);
    EXPECT_TRUE(bGoneAtTheLine);
    if (c.bWorker) {
        ASSERT_TRUE(m_Ui.PumpUntil([&] { return !m_Ui.m_vProgress.empty(); }));
        EXPECT_TRUE(wEarlier.expired()); // the worker waits at its first step
        m_Ui.ReleaseWorker();
    }
    Finish(doc);
    m_Windows.m_OnStatus = nullptr;

    const int nClosed = bWindows ? c.nWindowsClosed : 0;
    EXPECT_THAT(LetGoLines(),
                ElementsAre(L"The earlier results of " + std::wstring(c.what) + kLetGo + Closed(nClosed)));
    EXPECT_EQ(ClosedWindows(), nClosed);
    if (c.kind == CollectionRatios) {
        EXPECT_EQ(OpenWindows("RefSet"), nRefValues);
    }
    EXPECT_TRUE(m_Windows.m_vErrors.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ResultLetGo, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_Windows" : "_NoWindows");
                         });

// Results that a window still shows from a run before the last are counted with the last
// run's, and go with them: run 1's windows stay open through run 2, which lets nothing go.
TEST_F(ResultHoldersTest, AWindowOfAnOlderRunCountsWithItsKindAndClosesWithIt)
{
    CQELDoc doc;
    ASSERT_NO_FATAL_FAILURE(RunFirst(WindowMovingLoad, doc));
    const std::weak_ptr<CEnvelopeResults> wFirst = Earlier(WindowMovingLoad, doc);
    doc.OnAnalysisMovingLoad();
    const std::weak_ptr<CEnvelopeResults> wSecond = Earlier(WindowMovingLoad, doc);
    ASSERT_NE(wFirst.lock(), wSecond.lock());
    ASSERT_TRUE(LetGoLines().empty());
    ASSERT_EQ(OpenWindows("MovingLoad"), 8);

    ASSERT_NO_FATAL_FAILURE(Inflate(wFirst.lock()));
    doc.OnAnalysisMovingLoad();
    EXPECT_TRUE(wFirst.expired());
    EXPECT_TRUE(wSecond.expired());
    EXPECT_THAT(LetGoLines(), ElementsAre(L"The earlier results of the moving load analysis" + kLetGo + Closed(8)));
    EXPECT_EQ(OpenWindows("MovingLoad"), 4); // the third run's
}

// The window's moving load counts and lets go of its own results, not those of an ensemble
// run that came between, which stay.
TEST_F(ResultHoldersTest, TheWindowsMovingLoadLetsGoOfItsOwnResultsNotAnEnsembles)
{
    m_Windows.m_bCanCreate = false;
    CQELDoc doc;
    ASSERT_NO_FATAL_FAILURE(RunFirst(WindowMovingLoad, doc));
    const std::weak_ptr<CEnvelopeResults> wWindowRun = Earlier(WindowMovingLoad, doc);
    doc.m_vLoadModelEnsemble.push_back(EnsembleOf({Axle(100.0), Axle(200.0)}));
    m_AnalysisDialogs.movingLoad = MovingLoadByStep(0.5, false);
    doc.OnAnalysisMovingLoad();
    Finish(doc);
    const std::weak_ptr<CEnvelopeResults> wEnsembleRun = Earlier(Ensemble, doc);
    ASSERT_FALSE(wEnsembleRun.expired());

    ASSERT_NO_FATAL_FAILURE(Inflate(wWindowRun.lock()));
    m_AnalysisDialogs.movingLoad = MovingLoadByStep(0.5);
    doc.OnAnalysisMovingLoad();
    EXPECT_TRUE(wWindowRun.expired());
    EXPECT_FALSE(wEnsembleRun.expired());
    EXPECT_EQ(Earlier(Ensemble, doc), wEnsembleRun.lock());
    EXPECT_THAT(LetGoLines(), ElementsAre(L"The earlier results of the moving load analysis" + kLetGo));
}

class PurgeResults : public ResultHoldersTest, public ::testing::WithParamInterface<bool> {};

// Purge empties every kind's holder, the single position's and the bridge range's among
// them, uncalculates every collection and closes the windows that show any of it.
TEST_P(PurgeResults, NothingHoldsTheResultsOfAnyKindAfterAPurge)
{
    const bool bWindows = GetParam();
    m_Windows.m_bCanCreate = bWindows;
    CQELDoc doc;
    std::vector<std::weak_ptr<CEnvelopeResults>> vEarlier;
    for (const Kind kind : {WindowMovingLoad, Ensemble, BridgeRange, CollectionCalculation}) {
        ASSERT_NO_FATAL_FAILURE(RunFirst(kind, doc));
        vEarlier.push_back(Earlier(kind, doc));
        ASSERT_FALSE(vEarlier.back().expired());
    }
    vEarlier.push_back(Earlier(CollectionRatios, doc));
    m_AnalysisDialogs.singlePosition = [](CSinglePositionDlgInterface& d) { return d.m_dLocation = 3.0, DLG_IDOK; };
    doc.OnAnalysisSinglePosition();
    ASSERT_TRUE(doc.m_spAOSinglePosition);
    const std::weak_ptr<CBeamResults> wSinglePosition = doc.m_spAOSinglePosition->GetResults<CBeamResults>();
    const int nOpen = static_cast<int>(m_Windows.m_vOpened.size());
    ASSERT_EQ(nOpen, bWindows ? 4 + 4 + 4 + 13 + 3 : 0); // the single position: one plot, two grids

    m_Windows.m_vLog.clear();
    doc.OnToolsPurgeResults();
    for (const auto& w : vEarlier)
        EXPECT_TRUE(w.expired());
    EXPECT_TRUE(wSinglePosition.expired());
    EXPECT_FALSE(doc.m_vRefCollection.at(0)->m_bIsCalculated);
    EXPECT_EQ(ClosedWindows(), nOpen);
    EXPECT_THAT(m_Windows.m_vLog, ElementsAre(L"Purged analysis results" + Closed(nOpen)));
}

INSTANTIATE_TEST_SUITE_P(Windows, PurgeResults, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Windows" : "NoWindows"; });

}
