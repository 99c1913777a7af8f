// Closing or replacing the case while an analysis runs: the save question comes first, and
// the run stops only once the close is certain. A Cancel, a failed save or an open that
// cannot read its file leaves the run going, and it delivers its results.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "AppTestUtil.h"
#include "ModalAnswer.h"
#include "app/AppIds.h"
#include "app/doc/QELDoc.h"
#include "common/TestEnv.h"
#include "doc/AnalysisTestUtil.h"
#include "core/outputs/AOMultiMovingLoad.h"

using namespace qeltest;

namespace {

constexpr int kMovingLoad = 32772;

class CloseDuringRun : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_Dir = TempRoot() / ("close-during-run-" + std::to_string(++s_nDir));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        UseAnalysisDialogs(nullptr);
        if (app && app->GetDocument())
            app->GetDocument()->SetModifiedFlag(false); // so that the fixture's quit asks nothing
        AppFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(m_Dir, ec);
    }

    // A changed case whose ensemble run (40 models stepped every 0.01 m) is going.
    CQELDoc& StartRun()
    {
        Start();
        UseAnalysisDialogs(&m_Dialogs);
        CQELDoc& doc = *app->GetDocument();
        AddLongEnsembleRun(doc);
        m_Dialogs.movingLoad = MovingLoadByStep(0.01, false);
        EXPECT_TRUE(Frame().ExecuteCommand(kMovingLoad));
        EXPECT_TRUE(doc.IsWorkerPending());
        doc.SetModifiedFlag(true);
        return doc;
    }

    // The case is still the one given, and its run delivers: the results are the case's.
    void ExpectRunDelivers(CQELDoc& doc)
    {
        ASSERT_EQ(app->GetDocument(), &doc);
        QElapsedTimer timer;
        timer.start();
        while (doc.IsWorkerPending() && timer.elapsed() < 60000)
            ProcessEvents();
        ASSERT_FALSE(doc.IsWorkerPending());
        ASSERT_TRUE(doc.m_spAOMultiMovingLoad);
        EXPECT_EQ(doc.m_spAOMultiMovingLoad->GetLoadModelEnsemble(), doc.m_vLoadModelEnsemble.at(0));
        EXPECT_FALSE(Logged(QStringLiteral("Analysis execution stopped")));
    }

    std::wstring Saved(const char* name)
    {
        CQELDoc doc;
        doc.m_vBridge.push_back(Span(12.5));
        const std::filesystem::path p = m_Dir / name;
        EXPECT_TRUE(doc.OnSaveDocument(p.wstring()));
        return p.wstring();
    }

    std::wstring Damaged(const char* name)
    {
        const std::filesystem::path p = m_Dir / name;
        std::ofstream(p, std::ios::binary) << "QEL? not a case at all";
        return p.wstring();
    }

    std::wstring Question() const { return L"Save changes to " + app->GetDocumentTitle() + L"?"; }

    static inline int s_nDir = 0;
    std::filesystem::path m_Dir;
    ScriptedAnalysisDialogs m_Dialogs;
};

// Cancel at "Save changes?" keeps the case and its run, whatever asked for the close.
TEST_F(CloseDuringRun, CancelAtTheSaveQuestionKeepsTheRunAndItsResults)
{
    const std::vector<std::pair<const char*, std::function<void()>>> closes = {
        {"File > New", [this] { Frame().ExecuteCommand(ID_FILE_NEW); }},
        {"closing the window", [this] { Frame().close(); }},
        {"File > Exit", [this] { Frame().ExecuteCommand(ID_APP_EXIT); }},
    };
    for (const auto& [what, close] : closes) {
        SCOPED_TRACE(what);
        CQELDoc& doc = StartRun();
        const std::wstring question = Question();
        boxes.clear();
        answers = {IDCANCEL};
        close();
        ProcessEvents();
        // The question, then maybe the delivered run's note that no output is chosen.
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, question);
        EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [](const Box& b) { return b.type & MB_YESNOCANCEL; }), 1);
        EXPECT_TRUE(Frame().isVisible());
        ExpectRunDelivers(doc);
        EXPECT_TRUE(doc.IsModified());
        doc.SetModifiedFlag(false);
        Quit();
    }
}

// A Yes whose save fails (Save As, then no name chosen) keeps the run as a Cancel does; a No
// closes the case and stops the run, which the status log says.
TEST_F(CloseDuringRun, TheRunStopsOnlyWhenTheCloseIsCertain)
{
    CQELDoc& doc = StartRun();
    answers = {IDYES};
    fileAnswer.reset();
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_NEW));
    EXPECT_EQ(fileRequests.size(), 1u);
    ExpectRunDelivers(doc);

    ASSERT_TRUE(Frame().ExecuteCommand(kMovingLoad));
    ASSERT_TRUE(doc.IsWorkerPending());
    doc.SetModifiedFlag(true);
    answers = {IDNO};
    ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_NEW));
    ProcessEvents();
    ASSERT_NE(app->GetDocument(), nullptr);
    EXPECT_TRUE(app->GetDocument()->m_vBridge.empty()); // a new case, wherever it lives
    EXPECT_FALSE(app->GetDocument()->IsWorkerPending());
    EXPECT_TRUE(Logged(QStringLiteral("Analysis execution stopped to close the case")));
}

// An open whose file cannot be read leaves the case as it was, changes and run included;
// the save question came first and was answered No.
TEST_F(CloseDuringRun, AnOpenThatCannotReadItsFileKeepsTheRun)
{
    const std::vector<std::pair<const char*, std::wstring>> files = {
        {"missing", (m_Dir / "no such case.qel").wstring()},
        {"damaged", Damaged("damaged.qel")},
    };
    for (const auto& [what, path] : files) {
        SCOPED_TRACE(what);
        CQELDoc& doc = StartRun();
        const std::wstring question = Question();
        boxes.clear();
        answers = {IDNO};
        fileAnswer = path;
        ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN));
        ASSERT_GE(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, question);
        EXPECT_NE(boxes[1].text.find(L"Problem loading file"), std::wstring::npos) << boxes[1].text;
        EXPECT_EQ(boxes[1].type & 0x0F, MB_OK);
        ExpectRunDelivers(doc);
        EXPECT_TRUE(doc.IsModified());
        doc.SetModifiedFlag(false);
        Quit();
    }
}

// "Save changes?" of an open answered No opens the chosen file in place of the changed case,
// whether the No is clicked or typed as the box's letter, and the program goes on.
TEST_F(CloseDuringRun, NoAtTheSaveQuestionOfAnOpenOpensTheFileAndTheProgramGoesOn)
{
    const std::wstring chosen = Saved("chosen.qel");
    for (const bool bTyped : {false, true}) {
        SCOPED_TRACE(bTyped ? "typed n" : "clicked No");
        Start();
        CQELDoc* pChanged = app->GetDocument();
        pChanged->m_vBridge.push_back(Span(30.0));
        pChanged->SetModifiedFlag(true);
        const std::wstring question = Question();
        fileAnswer = chosen;
        boxes.clear();
        QString shown;
        MessageBoxAnswerer recorder;
        std::unique_ptr<ModalAnswer> typed;
        if (bTyped) {
            // The real box, with the letter typed into it as a user would.
            recorder = SetMessageBoxAnswerer(nullptr);
            typed = std::make_unique<ModalAnswer>([&](QDialog& box) {
                ASSERT_NE(qobject_cast<QMessageBox*>(&box), nullptr);
                shown = static_cast<QMessageBox&>(box).text();
                QTest::keyClick(&box, Qt::Key_N);
                // The letter clicks its button as a click would look: a moment later.
                for (int i = 0; i < 500 && box.isVisible(); ++i)
                    QTest::qWait(10);
            });
        } else {
            answers = {IDNO};
        }
        ASSERT_TRUE(Frame().ExecuteCommand(ID_FILE_OPEN));
        if (bTyped) {
            SetMessageBoxAnswerer(recorder);
            EXPECT_TRUE(typed->Answered());
            EXPECT_EQ(shown.toStdWString(), question);
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, question);
        }
        ProcessEvents();
        ASSERT_NE(app->GetDocument(), nullptr);
        EXPECT_EQ(app->GetDocument()->GetPathName(), chosen);
        EXPECT_EQ(app->GetDocument()->m_vBridge.size(), 1u);
        EXPECT_FALSE(app->GetDocument()->IsModified());
        EXPECT_TRUE(Frame().isVisible());
        EXPECT_EQ(app->GetMainFrame(), &Frame());
        Quit();
    }
}

}
