#pragma once
// The app fixture with a case that has results to save and print.
#include "AppTestUtil.h"
#include "app/doc/QELDoc.h"
#include "doc/AnalysisTestUtil.h"

namespace qeltest {

// A case with results to save and print: one 20 m span, one axle, its moving load run
// through the menu in steps of 1 m. The run's dialogs stay scripted until the test ends.
class MovingLoadFixture : public AppFixture {
protected:
    void TearDown() override
    {
        UseAnalysisDialogs(nullptr);
        AppFixture::TearDown();
    }

    // Call in ASSERT_NO_FATAL_FAILURE: grid and plot are then the two result windows.
    void RunMovingLoad()
    {
        UseAnalysisDialogs(&dialogs);
        CQELDoc* doc = app->GetDocument();
        doc->m_vBridge.push_back(Span(20.0));
        doc->m_vLoadModel.push_back(Axle());
        dialogs.movingLoad = MovingLoadByStep(1.0);
        ASSERT_TRUE(Frame().ExecuteCommand(32772)); // Analysis > Moving Load
        ProcessEvents();
        grid = ResultWindow(QStringLiteral("Grid"));
        plot = ResultWindow(QStringLiteral("Plot"));
        ASSERT_TRUE(grid && plot);
    }

    ScriptedAnalysisDialogs dialogs;
    CChildFrame* grid = nullptr;
    CChildFrame* plot = nullptr;
};

}
