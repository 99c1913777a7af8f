// The menu bar docks on every side of the main window, upright at the left and the right,
// and comes back where it was left at the next start.
#include <QMenu>
#include <functional>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AppTestUtil.h"
#include "app/TabGroups.h"
#include "platform/wnd/MenuBarDock.h"

using namespace qeltest;

namespace {

class MenuBarDock : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Start();
        Frame().resize(1000, 700);
        Frame().show();
        ProcessEvents();
    }
    CMenuBarDock& Dock() { return *Frame().GetMenuBarDock(); }
    QStringList MenuTitles()
    {
        QStringList titles;
        for (QAction* a : Frame().GetMenuBar()->actions())
            titles << a->text();
        return titles;
    }
    // Alt+F typed into the main window opens the File menu.
    bool AltLetterOpensFileMenu()
    {
        QMenu* file = Frame().GetMenuBar()->actions().value(0)->menu();
        if (!file)
            return false;
        Frame().activateWindow();
        // A closed popup hands the activation back a moment later.
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &Frame(); }, 5000))
            return false;
        // Typed where the user works: in the window's middle.
        QWidget* target = Frame().centralWidget();
        target->setFocus();
        return Opens(file, [&] { QTest::keyClick(target, Qt::Key_F, Qt::AltModifier); });
    }
    // Whether act opens the menu. A menu opened by a button runs its own loop (the bar's does
    // not): it is looked at and closed from there. The timer goes with this function.
    bool Opens(QMenu* menu, const std::function<void()>& act)
    {
        bool bOpened = false;
        QTimer inLoop;
        inLoop.setSingleShot(true);
        QObject::connect(&inLoop, &QTimer::timeout, menu, [&] {
            bOpened = QTest::qWaitFor([&] { return menu->isVisible(); }, 5000);
            menu->close();
        });
        inLoop.start(0);
        act();
        if (!bOpened && menu->isVisible()) {
            inLoop.stop();
            bOpened = true;
            // Left as a user leaves it: Escape closes the menu, a second one the bar's keys.
            QTest::keyClick(menu, Qt::Key_Escape);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Frame().centralWidget(),
                            Qt::Key_Escape);
        }
        menu->close();
        ProcessEvents();
        return bOpened;
    }
    void DockAt(Qt::ToolBarArea area)
    {
        Frame().addToolBar(area, &Dock());
        ProcessEvents();
    }
};

}

TEST_F(MenuBarDock, ItStartsAcrossTheTopInARowOfItsOwnAboveTheToolbars)
{
    EXPECT_EQ(Frame().toolBarArea(&Dock()), Qt::TopToolBarArea);
    EXPECT_FALSE(Dock().IsUpright());
    EXPECT_TRUE(Frame().GetMenuBar()->isVisible());
    for (QToolButton* b : Dock().GetMenuButtons())
        EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(MenuTitles().value(0), QStringLiteral("&File"));
    QToolBar* standard = Frame().GetToolBar("Standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_GE(standard->geometry().top(), Dock().geometry().bottom()) << "the toolbars stand below it";
    // The band's menu offers the toolbars, not the menu bar.
    std::unique_ptr<QMenu> band(Frame().createPopupMenu());
    for (QAction* a : band->actions())
        EXPECT_FALSE(a == Dock().toggleViewAction() && a->isVisible());
}

TEST_F(MenuBarDock, AtTheLeftAndTheRightItsMenusStandOneAboveAnotherAsButtons)
{
    for (Qt::ToolBarArea area : {Qt::LeftToolBarArea, Qt::RightToolBarArea}) {
        SCOPED_TRACE(area);
        DockAt(area);
        EXPECT_EQ(Frame().toolBarArea(&Dock()), area);
        ASSERT_TRUE(Dock().IsUpright());
        EXPECT_FALSE(Frame().GetMenuBar()->isVisible());
        const QList<QToolButton*> buttons = Dock().GetMenuButtons();
        const QList<QAction*> menus = Frame().GetMenuBar()->actions();
        ASSERT_EQ(buttons.size(), menus.size());
        for (int i = 0; i < buttons.size(); ++i) {
            QToolButton* b = buttons[i];
            EXPECT_TRUE(b->isVisible());
            EXPECT_EQ(b->menu(), menus[i]->menu()) << "the same menu, not a copy";
            EXPECT_EQ(b->shortcut(), QKeySequence::mnemonic(menus[i]->text()));
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(menus[i]->text().remove(u'&')))
                << "its text is not cut";
            if (i > 0) {
                EXPECT_GT(b->geometry().top(), buttons[i - 1]->geometry().top()) << "one above another";
            }
        }
    }
    SaveScreenshot(&Frame(), "menu-bar-right.png");
    DockAt(Qt::LeftToolBarArea);
    SaveScreenshot(&Frame(), "menu-bar-left.png");

    DockAt(Qt::BottomToolBarArea);
    EXPECT_FALSE(Dock().IsUpright());
    EXPECT_TRUE(Frame().GetMenuBar()->isVisible());
    EXPECT_GT(Dock().geometry().top(), Frame().GetTabGroups()->geometry().bottom());
}

TEST_F(MenuBarDock, AClickOnAButtonOfTheUprightBarOpensItsMenu)
{
    DockAt(Qt::LeftToolBarArea);
    QToolButton* help = Dock().GetMenuButtons().value(Dock().GetMenuButtons().size() - 1);
    ASSERT_NE(help, nullptr);
    QMenu* menu = help->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu, Frame().GetMenuBar()->actions().constLast()->menu());
    EXPECT_TRUE(Opens(menu, [&] { QTest::mouseClick(help, Qt::LeftButton); }));
}

TEST_F(MenuBarDock, AnAltLetterOpensItsMenuFromTheUprightBar)
{
    EXPECT_TRUE(AltLetterOpensFileMenu()) << "at the top";
    DockAt(Qt::LeftToolBarArea);
    EXPECT_TRUE(AltLetterOpensFileMenu()) << "at the left";
    DockAt(Qt::TopToolBarArea);
    EXPECT_TRUE(AltLetterOpensFileMenu()) << "at the top again";
}

TEST_F(MenuBarDock, ItFloatsAndComesBackWhereItWasLeftAtTheNextStart)
{
    DockAt(Qt::RightToolBarArea);
    Quit();
    Start();
    Frame().show();
    ProcessEvents();
    EXPECT_EQ(Frame().toolBarArea(&Dock()), Qt::RightToolBarArea);
    EXPECT_TRUE(Dock().IsUpright());
    EXPECT_FALSE(Frame().GetMenuBar()->isVisible());

    // Dragged by its handle well away from the window's edges, it floats, lying flat.
    const QPoint handle(4, 4);
    QTest::mousePress(&Dock(), Qt::LeftButton, {}, handle);
    for (int step = 1; step <= 20; ++step)
        QTest::mouseMove(&Dock(), handle - QPoint(30 * step, -20 * step));
    QTest::mouseRelease(&Dock(), Qt::LeftButton, {}, handle - QPoint(600, -400));
    ProcessEvents();
    if (!Dock().isFloating())
        GTEST_SKIP() << "this window system does not move toolbars by the pointer";
    EXPECT_FALSE(Dock().IsUpright());
    EXPECT_TRUE(Frame().GetMenuBar()->isVisible());
    EXPECT_TRUE(AltLetterOpensFileMenu()) << "the keys reach a floating bar from the main window";
}
