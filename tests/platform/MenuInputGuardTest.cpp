// A menu item lying over a toolbar button: the clicks the window system collects while the
// item's command holds the window were made on the menu the user still saw, and reach no
// button under it. Such clicks are stood in for by mouse events posted to the window from
// inside the command, stamped a little after the event that chose the item: they wait, as
// the window system's do, until the command returns.
#include "platform/wnd/MenuInputGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

bool WaitFor(const std::function<bool()>& cond)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < 10000)
        QTest::qWait(10);
    return cond();
}

class MenuOverToolbar : public ::testing::Test {
protected:
    void SetUp() override
    {
        CMenuInputGuard::Install();
        CMenuInputGuard::SetClock({});
        m_pHelp = window.menuBar()->addMenu(QStringLiteral("&Help"));
        m_pPdf = m_pHelp->addAction(QStringLiteral("PDF Help"));
        m_pBar = window.addToolBar(QStringLiteral("Standard"));
        m_pLme = m_pBar->addAction(QStringLiteral("Add Load Model Ensemble"));
        QObject::connect(m_pLme, &QAction::triggered, [this] { ++nLme; });
        QObject::connect(m_pPdf, &QAction::triggered, [this] {
            ++nPdf;
            ClickQueuedOnTheButton();
            // The command takes a while, and the window system's clock runs on meanwhile.
            QThread::msleep(30);
            QTest::lastMouseTimestamp += 1000;
        });
        m_pHelp->installEventFilter(&m_Stamps);
        window.resize(600, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The user clicks again while the command runs: a press and a release over the button,
    // stamped after the last event the menu had.
    void ClickQueuedOnTheButton()
    {
        ulong t = m_Stamps.tLast;
        QWidget* button = m_pBar->widgetForAction(m_pLme);
        QWindow* handle = window.windowHandle();
        const QPointF global = button->mapToGlobal(QPointF(button->rect().center()));
        const QPointF local = handle->mapFromGlobal(global);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            auto* e = new QMouseEvent(type, local, local, global, Qt::LeftButton,
                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            e->setTimestamp(t += 5);
            QCoreApplication::postEvent(handle, e);
        }
    }

    // A key on the shown menu, stamped on the clock of the mouse events.
    void KeyOnTheMenu(int key)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(type, key, Qt::NoModifier);
            e.setTimestamp(ulong(++QTest::lastMouseTimestamp));
            QCoreApplication::sendEvent(m_pHelp, &e);
        }
    }

    // The time stamp of the last mouse or key event a widget had.
    struct Stamps : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                e->type() == QEvent::KeyPress)
                tLast = static_cast<QInputEvent*>(e)->timestamp();
            return false;
        }
        ulong tLast = 0;
    } m_Stamps;

    // The window system's clicks reach a window first: these do, so that the guard learns
    // the window system's clock from them.
    void OpenHelp()
    {
        QMenuBar* bar = window.menuBar();
        const QPoint at = bar->mapTo(&window, bar->actionGeometry(m_pHelp->menuAction()).center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(WaitFor([this] { return m_pHelp->isVisible(); }));
    }

    QMainWindow window;
    QMenu* m_pHelp = nullptr;
    QAction* m_pPdf = nullptr;
    QToolBar* m_pBar = nullptr;
    QAction* m_pLme = nullptr;
    int nPdf = 0;
    int nLme = 0;
};

}

TEST_F(MenuOverToolbar, ClicksMadeWhileAnItemsCommandRunsReachNoButton)
{
    OpenHelp();
    const QPoint item = m_pHelp->actionGeometry(m_pPdf).center();
    QTest::mouseMove(m_pHelp->windowHandle(), item);
    QTest::mouseClick(m_pHelp->windowHandle(), Qt::LeftButton, {}, item);
    QTest::qWait(50);
    EXPECT_EQ(nPdf, 1);
    EXPECT_EQ(nLme, 0);
    EXPECT_FALSE(m_pHelp->isVisible());

    // A click made after the command is the user's own.
    QTest::mouseClick(m_pBar->widgetForAction(m_pLme), Qt::LeftButton);
    EXPECT_EQ(nLme, 1);
}

TEST_F(MenuOverToolbar, ClicksMadeWhileAnItemChosenByKeyRunsReachNoButton)
{
    OpenHelp();
    KeyOnTheMenu(Qt::Key_Down);
    if (m_pHelp->activeAction() != m_pPdf)
        m_pHelp->setActiveAction(m_pPdf);
    KeyOnTheMenu(Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(nPdf, 1);
    EXPECT_EQ(nLme, 0);
}

// The guard is the menu's: a command run from the toolbar leaves the clicks made meanwhile
// to go where they were made.
TEST_F(MenuOverToolbar, ClicksMadeWhileAToolbarCommandRunsStillCount)
{
    QObject::connect(m_pLme, &QAction::triggered, [this] {
        if (nLme == 1)
            ClickQueuedOnTheButton();
    });
    QTest::mouseClick(m_pBar->widgetForAction(m_pLme), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(nLme, 2);
}

// The menu a toolbar band gives on a right-click is deleted as it closes. A right-button
// press beside it closes it, and the window system's handing on of that press goes on after
// the menu has handled it: the menu must still be there then, gone only afterwards.
TEST_F(MenuOverToolbar, RightPressBesideAMenuThatIsDeletedOnCloseClosesIt)
{
    for (int round = 0; round < 3; ++round) {
        QPointer<QMenu> band = window.createPopupMenu();
        ASSERT_FALSE(band.isNull());
        band->setAttribute(Qt::WA_DeleteOnClose);
        band->popup(window.mapToGlobal(QPoint(40, 60)));
        ASSERT_TRUE(WaitFor([&] { return band && band->isVisible() && band->windowHandle(); }));
        const QPointer<QWindow> popup = band->windowHandle();
        const QPoint beside(band->width() + 60, band->height() / 2);
        const QPoint global = popup->mapToGlobal(beside);
        QTest::mousePress(popup, Qt::RightButton, {}, beside);
        // The release goes where the pointer is: the popup's window, or what lies under it.
        if (popup)
            QTest::mouseRelease(popup, Qt::RightButton, {}, beside);
        else
            QTest::mouseRelease(window.windowHandle(), Qt::RightButton, {},
                                window.windowHandle()->mapFromGlobal(global));
        EXPECT_TRUE(WaitFor([&] { return band.isNull(); }));
    }
    // The window takes clicks as before.
    QTest::mouseClick(m_pBar->widgetForAction(m_pLme), Qt::LeftButton);
    EXPECT_EQ(nLme, 1);
}

namespace {

// The window system's clock against ours after an hour: it lags behind (a remote display
// whose clock runs slower, 100 ppm gathers 0.36 s an hour) or runs ahead.
struct Drift {
    const char* name;
    qint64 nMs; // the window system's time less ours, beyond what it was an hour before
};

class MenuOverToolbarDrift : public MenuOverToolbar, public ::testing::WithParamInterface<Drift> {
protected:
    void TearDown() override { CMenuInputGuard::SetClock({}); }
};

}

// Clicks made during the command still go nowhere, and one made 300 ms after it reaches
// the button beneath. The guard first saw the window system's clock an hour before.
TEST_P(MenuOverToolbarDrift, AClickMadeAfterTheCommandReachesTheButtonBeneath)
{
    // The window system's clock is the one the test's events are stamped with; ours stands
    // ourLessServer from it (its events reach us at once), far from any clock the guard saw
    // in this process before, the test's cases included.
    QTest::lastMouseTimestamp = std::max(QTest::lastMouseTimestamp, 1'500'000'000) + 10'000'000;
    qint64 ourLessServer = -1'000'000'000;
    CMenuInputGuard::SetClock([&] { return qint64(QTest::lastMouseTimestamp) + ourLessServer; });
    QWindow* handle = window.windowHandle();
    QTest::mouseMove(handle, QPoint(300, 250));

    QTest::lastMouseTimestamp += 3'600'000;
    ourLessServer -= GetParam().nMs;
    OpenHelp();
    const QPoint item = m_pHelp->actionGeometry(m_pPdf).center();
    QTest::mouseMove(m_pHelp->windowHandle(), item);
    QTest::mouseClick(m_pHelp->windowHandle(), Qt::LeftButton, {}, item);
    QTest::qWait(50);
    ASSERT_EQ(nPdf, 1);
    EXPECT_EQ(nLme, 0) << "the clicks made while the command ran";

    // 300 ms after the command's end (the test's clock runs on by a double-click interval
    // after each click: set back to that time).
    QTest::lastMouseTimestamp = int(m_Stamps.tLast + 1000 + 300 - 1);
    QWidget* button = m_pBar->widgetForAction(m_pLme);
    QTest::mouseClick(handle, Qt::LeftButton, {}, button->mapTo(&window, button->rect().center()));
    EXPECT_EQ(nLme, 1) << "the click made 300 ms after the command";
}

INSTANTIATE_TEST_SUITE_P(WindowSystemClock, MenuOverToolbarDrift,
                         ::testing::Values(Drift{"Lags400ms", -400}, Drift{"Leads400ms", 400}),
                         [](const ::testing::TestParamInfo<Drift>& info) { return std::string(info.param.name); });
