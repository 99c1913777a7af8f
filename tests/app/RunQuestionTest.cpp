// The question a finished run asks, "Display grids/plots for the analysis?", waits for a
// modal window that is open when the run ends: what the user types there (a file name and
// Return in Save As) must not answer it.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "AppTestUtil.h"
#include "app/ChildFrame.h"
#include "app/doc/QELDoc.h"
#include "doc/AnalysisTestUtil.h"

using namespace qeltest;

namespace {

constexpr int kRefCollection = 32807;
constexpr int kCriticalRatios = 32809;
const std::wstring kQuestion = L"Display grids/plots for the analysis?";

class RunQuestion : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Start();
        UseAnalysisDialogs(&m_Dialogs);
        m_Dialogs.analyzeRefCollection = [](CAnalyzeRefCollectionDlgInterface&) { return DLG_IDOK; };
        m_Dialogs.critRatios = [](CCritRatioRefCollDlgInterface& d) {
            d.m_bUseLoadModel = true;
            return DLG_IDOK;
        };
        CQELDoc& doc = *app->GetDocument();
        doc.m_vLoadModel.push_back(Axle());
        doc.m_vLoadModelEnsemble.push_back(EnsembleOf({Axle(120.0)}));
        doc.m_vBridgeSet.push_back(SpanRange(10.0, 20.0, 5.0));
        doc.m_vRefCollection.push_back(Collection({doc.m_vBridgeSet[0]}, {doc.m_vLoadModelEnsemble[0]}));
    }
    void TearDown() override
    {
        UseAnalysisDialogs(nullptr);
        if (app && app->GetDocument())
            app->GetDocument()->SetModifiedFlag(false);
        AppFixture::TearDown();
    }

    int Asked() const
    {
        return static_cast<int>(
            std::count_if(boxes.begin(), boxes.end(), [](const Box& b) { return b.text == kQuestion; }));
    }
    int ResultWindows() const
    {
        int n = 0;
        for (CChildFrame* f : app->GetMainFrame()->GetChildFrames(app->GetDocument()))
            n += !f->IsCaseWindow();
        return n;
    }

    // Runs the command with a modal window open over the main window until the run has
    // been delivered; the window stays open.
    void RunUnder(QDialog& dlg, int nCommand)
    {
        dlg.setWindowModality(Qt::ApplicationModal);
        ASSERT_TRUE(Frame().ExecuteCommand(nCommand));
        dlg.show();
        ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
        CQELDoc& doc = *app->GetDocument();
        ASSERT_TRUE(WaitUntil([&] { return !doc.IsWorkerPending() && !doc.IsAnalysisRunning(); }));
        QTest::qWait(300); // a few turns of the wait
    }

    ScriptedAnalysisDialogs m_Dialogs;
};

}

TEST_F(RunQuestion, TheQuestionWaitsForTheModalWindowAndComesWhenItCloses)
{
    for (const int nCommand : {kRefCollection, kCriticalRatios}) {
        SCOPED_TRACE(nCommand == kRefCollection ? "reference collection" : "critical ratios");
        boxes.clear();
        answers = {IDYES};
        const int nWindows = ResultWindows();
        QDialog dlg(&Frame());
        auto* name = new QLineEdit(&dlg);
        RunUnder(dlg, nCommand);
        EXPECT_EQ(Asked(), 0) << "the question came over the open window";
        EXPECT_EQ(ResultWindows(), nWindows);
        // What is typed there goes to the window, not to a question.
        QTest::keyClicks(name, QStringLiteral("case.qel"));
        EXPECT_EQ(name->text(), QStringLiteral("case.qel"));

        dlg.close();
        ASSERT_TRUE(WaitUntil([this] { return Asked() == 1; }));
        ProcessEvents();
        EXPECT_GT(ResultWindows(), nWindows) << "Yes shows the results";
    }
}

// A case that closes while its question waits takes the question with it.
TEST_F(RunQuestion, AQuestionLeftByAClosedCaseIsNotAsked)
{
    answers = {IDYES};
    QDialog dlg(&Frame());
    RunUnder(dlg, kRefCollection);
    ASSERT_EQ(Asked(), 0);
    app->CloseDocument();
    dlg.close();
    QTest::qWait(500);
    EXPECT_EQ(Asked(), 0);
    app->OnFileNew();
    QTest::qWait(300);
    EXPECT_EQ(Asked(), 0) << "the closed case's question came to the new case";
}
