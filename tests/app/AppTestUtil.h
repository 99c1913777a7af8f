#pragma once
// A fixture that starts and stops the application in the test process: empty profile and
// settings folder, recorded message boxes and file dialogs with scripted answers.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QMdiArea>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <climits>
#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScreenshotFile.h"
#include "app/ChildFrame.h"
#include "common/CpuDeadline.h"
#include "app/MainFrame.h"
#include "app/OutputWnd.h"
#include "app/QELApp.h"
#include "core/settings/Settings.h"
#include "platform/profile/Profile.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MessageBox.h"

namespace qeltest {

struct Box {
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
};

inline std::filesystem::path ConfigDir()
{
    return std::filesystem::path(std::getenv("XDG_CONFIG_HOME"));
}
inline std::filesystem::path SettingsFile()
{
    return ConfigDir() / "QEL" / "QEL.xml";
}

// Deletes what closed windows left for later.
inline void ProcessEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Handles events until done() holds; false once the process has used cpuSeconds meanwhile
// (workers included), which only a hang comes near.
inline bool WaitUntil(const std::function<bool()>& done, double cpuSeconds = 30.0)
{
    const CpuDeadline deadline(cpuSeconds);
    (void)QTest::qWaitFor([&] { return done() || deadline.Passed(); }, INT_MAX);
    return done();
}

inline void SaveScreenshot(QWidget* w, const char* name)
{
    w->grab().save(ScreenshotFile(QString::fromLatin1(name)));
}

// A window's title as shown, with "[*]" turned into the mark of unsaved changes or removed.
inline QString ShownTitle(QWidget* w)
{
    return w->windowHandle() ? w->windowHandle()->title() : w->windowTitle();
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        CProfile::Clear();
        std::filesystem::remove_all(ConfigDir() / "QEL");
        g_pSettings->SetDefaults();
        m_prevBox = SetMessageBoxAnswerer([this](const std::wstring& t, const std::wstring& c, UINT type) {
            boxes.push_back({t, c, type});
            if (answers.empty())
                return (type & 0x0F) == MB_OK ? IDOK : IDCANCEL;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        m_prevFile = SetFileDialogAnswerer([this](const FileDialogRequest& r) {
            fileRequests.push_back(r);
            if (filterAnswer && r.pSelectedFilter)
                *r.pSelectedFilter = *filterAnswer;
            if (!fileAnswers.empty()) {
                const std::optional<std::wstring> a = fileAnswers.front();
                fileAnswers.pop_front();
                return a;
            }
            return fileAnswer;
        });
    }

    void TearDown() override
    {
        if (app)
            Quit();
        SetMessageBoxAnswerer(m_prevBox);
        SetFileDialogAnswerer(m_prevFile);
    }

    CQELApp& Start(const QStringList& args = {})
    {
        app = std::make_unique<CQELApp>();
        EXPECT_TRUE(app->InitInstance(args));
        ProcessEvents();
        return *app;
    }

    // As the user quits: the main window closes, then the application exits.
    void Quit()
    {
        app->GetMainFrame()->close();
        ProcessEvents();
        app->ExitInstance();
        app.reset();
        ProcessEvents();
    }

    CMainFrame& Frame() { return *app->GetMainFrame(); }

    // Whether a line of the status log holds text.
    bool Logged(const QString& text)
    {
        QListWidget* list = Frame().GetOutputWnd()->GetList();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().contains(text))
                return true;
        return false;
    }

    // The case's result window whose title ends with kind ("Grid", "Plot").
    CChildFrame* ResultWindow(const QString& kind)
    {
        for (CChildFrame* f : Frame().GetChildFrames(app->GetDocument()))
            if (f->windowTitle().endsWith(kind))
                return f;
        return nullptr;
    }
    // As a click on the window: the commands then act on it.
    void Activate(CChildFrame* f)
    {
        Frame().GetMdiArea()->setActiveSubWindow(f);
        ProcessEvents();
        Frame().UpdateCommandUI();
    }

    std::unique_ptr<CQELApp> app;
    std::vector<Box> boxes;
    std::deque<int> answers;
    std::vector<FileDialogRequest> fileRequests;
    std::optional<std::wstring> fileAnswer;
    // Answers for the dialogs to come, one each, before fileAnswer.
    std::deque<std::optional<std::wstring>> fileAnswers;
    std::optional<std::wstring> filterAnswer; // the filter chosen, when not the first

private:
    MessageBoxAnswerer m_prevBox;
    FileDialogAnswerer m_prevFile;
};

}
