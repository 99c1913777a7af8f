// The result windows of the real program and a run's let-go: the windows that show what a
// re-run lets go of close, their views gone before the run starts, and the case keeps a
// window; with the windows of the first run open, a re-run near the memory bound keeps
// within it.
#include <QAbstractItemModel>
#include <QListWidget>
#include <QPointer>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "MovingLoadFixture.h"
#include "app/OutputWnd.h"
#include "core/envelopes/EnvelopeResults.h"
#include "core/outputs/AOMovingLoad.h"
#include "core/reference/ReferenceCollection.h"

using namespace qeltest;

namespace {

class ResultWindowsLetGo : public MovingLoadFixture {
protected:
    std::vector<QPointer<CChildFrame>> ResultWindows()
    {
        std::vector<QPointer<CChildFrame>> v;
        for (CChildFrame* f : Frame().GetChildFrames(app->GetDocument()))
            if (!f->IsCaseWindow())
                v.emplace_back(f);
        return v;
    }
    int CaseWindows()
    {
        int n = 0;
        for (CChildFrame* f : Frame().GetChildFrames(app->GetDocument()))
            n += f->IsCaseWindow();
        return n;
    }
};

// The case window closed first, so that the four result windows are all the case has:
// the re-run's let-go closes them without closing the case (no save question), which gets
// its window back, and nothing holds the first run's results when the re-run begins.
// 23 million reserved entries of 48 bytes (1,104 MB, no page touched) pass the bound.
TEST_F(ResultWindowsLetGo, TheWindowsShowingWhatARerunLetsGoCloseAndTheCaseKeepsAWindow)
{
    Start();
    ASSERT_NO_FATAL_FAILURE(RunMovingLoad());
    CQELDoc& doc = *app->GetDocument();
    const auto earlier = ResultWindows();
    ASSERT_EQ(earlier.size(), 4u);
    for (CChildFrame* f : Frame().GetChildFrames(&doc))
        if (f->IsCaseWindow())
            f->close();
    ProcessEvents();
    ASSERT_EQ(CaseWindows(), 0);
    ASSERT_EQ(doc.m_nWindowCount, 4);

    std::weak_ptr<CEnvelopeResults> wEarlier = doc.m_spAOMovingLoad->GetResults<CEnvelopeResults>();
    wEarlier.lock()->GetEnvBMD()->m_vMax.reserve(23'000'000);
    bool bGoneAtTheLine = false;
    // The line comes after the windows closed and before the analysis.
    QObject::connect(Frame().GetOutputWnd()->GetList()->model(), &QAbstractItemModel::rowsInserted,
                     [&] { bGoneAtTheLine = bGoneAtTheLine || wEarlier.expired(); });
    ASSERT_TRUE(Frame().ExecuteCommand(32772)); // the same moving load again
    EXPECT_TRUE(bGoneAtTheLine);
    EXPECT_TRUE(wEarlier.expired());
    for (const auto& f : earlier)
        EXPECT_TRUE(f.isNull()); // deleted, not waiting for the event loop
    ProcessEvents();
    EXPECT_EQ(app->GetDocument(), &doc);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(CaseWindows(), 1);
    EXPECT_EQ(ResultWindows().size(), 4u); // the re-run's
    EXPECT_EQ(doc.m_nWindowCount, 4);
    EXPECT_TRUE(Logged(QStringLiteral("The earlier results of the moving load analysis were let go at the start of "
                                      "the run, to keep within the memory bound; the 4 result windows that showed "
                                      "them were closed")));
    Frame().resize(1200, 700);
    ProcessEvents();
    SaveScreenshot(&Frame(), "let-go-closed-result-windows.png");
}

// Resident and peak memory of this process, in MB; the peak is set back to the resident
// by ResetPeak.
double StatusMB(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atof(line.c_str() + std::strlen(key)) / 1024.0;
    return 0.0;
}
bool ResetPeak()
{
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    out.close();
    return static_cast<bool>(out);
}

// Six axles, the spacings and loads varied by i.
std::shared_ptr<CLoadModel> SixAxles(int i)
{
    auto p = std::make_shared<CLoadModel>(i + 1, L"Six-axle truck " + std::to_wstring(i + 1));
    const double s = 1.2 + 0.05 * i;
    const double x[6] = {0.0, -3.5, -3.5 - s, -3.5 - 2 * s - 4.0, -3.5 - 3 * s - 4.0, -3.5 - 4 * s - 4.0};
    for (int k = 0; k < 6; ++k)
        p->AddPointLoad(k == 0 ? 50.0 : 80.0 + i, x[k], 0.0);
    return p;
}

// A collection of 501 two-span bridges (spans 11 m to 61 m in steps of 0.1 m) against 30
// six-axle trucks, stepped every 0.02 m: each run's results are some 600 MB, two of them
// past the 1,024 MB bound. The first run's four result windows stay open through the
// second: its peak keeps within the bound over what the program held before the first.
TEST_F(ResultWindowsLetGo, ACollectionRerunWithItsWindowsOpenKeepsWithinTheBound)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(NDEBUG)
    if (!std::getenv("QEL_FULL_SETS"))
        GTEST_SKIP() << "left to the release build";
#endif
    Start();
    UseAnalysisDialogs(&dialogs);
    CQELDoc& doc = *app->GetDocument();
    auto pColl =
        std::make_shared<CReferenceCollection>(1, L"Two spans", Stepping{.bByStep = true, .step = 0.02, .nSteps = 0});
    pColl->m_vBS.push_back(std::make_shared<CBridgeSet>(1, L"11-61 m 2-span", BC_TWOSPAN, 11.0, 61.0, 0.1));
    ASSERT_EQ(pColl->m_vBS[0]->m_nBridge, 501);
    auto pLME = std::make_shared<CLoadModelEnsemble>(1, L"Six-axle trucks");
    for (int i = 0; i < 30; ++i)
        pLME->AddLoadModel(SixAxles(i));
    pColl->m_vLME.push_back(pLME);
    doc.m_vRefCollection.push_back(pColl);
    dialogs.analyzeRefCollection = [](CAnalyzeRefCollectionDlgInterface&) { return DLG_IDOK; };
    ProcessEvents();
    const double start = StatusMB("VmRSS:");

    const auto run = [&] {
        answers.push_back(IDYES); // "Display grids/plots for the analysis?"
        ASSERT_TRUE(Frame().ExecuteCommand(32807));
        ASSERT_TRUE(WaitUntil([&] { return !doc.IsWorkerPending(); }, 20000.0));
        ProcessEvents();
        ASSERT_TRUE(pColl->m_bIsCalculated);
    };
    ASSERT_NO_FATAL_FAILURE(run());
    const double first = StatusMB("VmHWM:");
    ASSERT_EQ(ResultWindows().size(), 4u);
    const double held = HeldEnvelopeBytes(pColl->ReplacedResults(true)) / 1048576.0;
    ASSERT_GT(2.0 * held, 1024.0) << "two runs' results together pass the bound";
    ASSERT_TRUE(ResetPeak());
    const double before = StatusMB("VmRSS:");
    ASSERT_NO_FATAL_FAILURE(run());
    const double second = StatusMB("VmHWM:");
    std::printf("  results %.0f MB; resident at start %.0f MB, peak of run 1 %.0f MB, before run 2 %.0f MB, "
                "peak of run 2 %.0f MB (bound 1,024 MB over the start: %.0f MB)\n",
                held, start, first, before, second, start + 1024.0);
    EXPECT_LE(second, start + 1024.0);
    EXPECT_TRUE(Logged(QStringLiteral("; the 4 result windows that showed them were closed")));
    EXPECT_EQ(ResultWindows().size(), 4u); // the second run's
}

}
