// The menu bar docks on every side of the main window, upright at the left and the right,
// and comes back where it was left at the next start. Wherever it stands, its menus work as
// they do at the top: by the pointer and by the keys, with their shortcuts.
#include <QDockWidget>
#include <QMdiArea>
#include <QMenu>
#include <functional>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AppTestUtil.h"
#include "MovingLoadFixture.h"
#include "app/AppIds.h"
#include "app/ChildFrame.h"
#include "app/TabGroups.h"
#include "app/doc/QELDoc.h"
#include "doc/AnalysisTestUtil.h"
#include "platform/wnd/MenuBarDock.h"

using namespace qeltest;

namespace {

class MenuBarDock : public MovingLoadFixture {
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
        if (!WaitUntil([&] { return QApplication::activeWindow() == &Frame(); }))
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
            bOpened = WaitUntil([&] { return menu->isVisible(); });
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

namespace {

enum class Place { Top, Bottom, Left, Right, Floating };

const char* NameOf(Place place)
{
    switch (place) {
    case Place::Top: return "Top";
    case Place::Bottom: return "Bottom";
    case Place::Left: return "Left";
    case Place::Right: return "Right";
    case Place::Floating: return "Floating";
    }
    return "";
}

// One piece of the user's input, made once `ready` holds (at once when it is empty).
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

class MenuBarAnywhere : public MenuBarDock, public ::testing::WithParamInterface<Place> {
protected:
    void TearDown() override
    {
        UseAnalysisDialogs(nullptr);
        MenuBarDock::TearDown();
    }

    void PlaceBar(Place place)
    {
        switch (place) {
        case Place::Top: DockAt(Qt::TopToolBarArea); break;
        case Place::Bottom: DockAt(Qt::BottomToolBarArea); break;
        case Place::Left: DockAt(Qt::LeftToolBarArea); break;
        case Place::Right: DockAt(Qt::RightToolBarArea); break;
        case Place::Floating: {
            // Dragged by its grip into the window's middle.
            const QPoint grip(4, 4);
            QTest::mousePress(&Dock(), Qt::LeftButton, {}, grip);
            for (int step = 1; step <= 20; ++step)
                QTest::mouseMove(&Dock(), grip + QPoint(30 * step, 20 * step));
            QTest::mouseRelease(&Dock(), Qt::LeftButton, {}, grip + QPoint(600, 400));
            ProcessEvents();
            ASSERT_TRUE(Dock().isFloating());
            // Over the window, where the screenshots show it; the window's toolbars close the
            // gap it left.
            Dock().move(Frame().mapToGlobal(QPoint(420, 160)));
            QToolBar* standard = Frame().GetToolBar("Standard");
            ASSERT_TRUE(standard && WaitUntil([&] { return standard->y() == 0; }));
            break;
        }
        }
        EXPECT_EQ(Dock().IsUpright(), place == Place::Left || place == Place::Right);
        // The user goes on working in the main window.
        Frame().activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &Frame(); }));
        Work()->setFocus();
        ProcessEvents();
    }

    QWidget* Work() { return Frame().centralWidget(); }
    QList<QAction*> TopMenus() { return Frame().GetMenuBar()->actions(); }
    QMenu* MenuAt(int i) { return TopMenus().value(i)->menu(); }
    int IndexOf(const QString& title)
    {
        const QList<QAction*> menus = TopMenus();
        for (int i = 0; i < menus.size(); ++i)
            if (menus[i]->text() == title)
                return i;
        ADD_FAILURE() << "no menu " << title.toStdString();
        return 0;
    }

    // A key as the window system hands it on: to the open menu, else to the focus.
    static void Key(QKeyCombination key)
    {
        QWidget* to = QApplication::activePopupWidget();
        if (!to)
            to = QApplication::focusWidget();
        if (!to)
            to = QApplication::activeWindow();
        QTest::keyClick(to, key.key(), key.keyboardModifiers());
    }
    void AltLetterOf(int i) { Key(QKeySequence::mnemonic(TopMenus()[i]->text())[0]); }
    // A click on the menu's button of the upright bar, else on its item of the bar.
    void ClickOn(int i)
    {
        if (Dock().IsUpright()) {
            QTest::mouseClick(Dock().GetMenuButtons()[i], Qt::LeftButton);
        } else {
            QMenuBar* bar = Frame().GetMenuBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(TopMenus()[i]).center());
        }
    }
    static void ClickOn(QMenu* menu, const QString& item)
    {
        for (QAction* a : menu->actions())
            if (a->text() == item)
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }
    // No menu is open and the keys go to the window again. Offscreen, a closed menu keeps
    // the activation, which a window system hands back to the window: handed back here.
    bool BackInTheWindow()
    {
        if (QApplication::activePopupWidget())
            return false;
        if (QWidget* active = QApplication::activeWindow(); active && !active->isVisible())
            Frame().activateWindow();
        return QApplication::activeWindow() == &Frame();
    }
    static std::function<bool()> Shown(QMenu* menu)
    {
        return [menu] { return menu->isVisible(); };
    }
    static void CloseMenus()
    {
        for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i)
            QApplication::activePopupWidget()->close();
    }

    // The items as the open menu draws them: a greyed one in brackets.
    static std::string Look(const QMenu* menu)
    {
        QStringList items;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator())
                items << (menu->isEnabled() && a->isEnabled() ? a->text() : u'(' + a->text() + u')');
        return items.join(QStringLiteral(" | ")).toStdString();
    }

    // Makes the steps in turn, each once it is ready, polled from timers that fire inside the
    // loop of a menu opened by a button as well (a new timer each time: a timer does not fire
    // again while its own handler runs). Whatever menu is still open at the end is closed.
    // Returns what went wrong: the step that never became ready, judged by CPU time (a menu
    // that never opens, or never closes).
    std::string Play(const std::vector<Step>& steps)
    {
        size_t next = 0;
        std::string failure;
        const CpuDeadline deadline(20.0);
        QObject polling;
        std::function<void()> poll = [&] {
            if (next < steps.size() && deadline.Passed()) {
                failure = "step " + std::to_string(next + 1) + " of " + std::to_string(steps.size()) + " never came";
                next = steps.size();
            }
            if (next == steps.size()) {
                CloseMenus();
                if (QApplication::activePopupWidget())
                    QTimer::singleShot(0, &polling, poll);
                return;
            }
            QTimer::singleShot(0, &polling, poll);
            if (steps[next].ready && !steps[next].ready())
                return;
            if (const Step& step = steps[next++]; step.act)
                step.act();
        };
        QTimer::singleShot(0, &polling, poll);
        while (next < steps.size() || QApplication::activePopupWidget())
            QTest::qWait(1);
        ProcessEvents();
        // Back where the user works, the bar left.
        Frame().activateWindow();
        Work()->setFocus();
        return failure;
    }

    // What the user sees: the window, the floating bar and the open menu over them.
    void SaveWithMenu(QMenu* menu, const QString& name)
    {
        QPixmap shot = Frame().grab();
        QPainter p(&shot);
        const QPoint origin = Frame().mapToGlobal(QPoint(0, 0));
        if (Dock().isFloating())
            p.drawPixmap(Dock().mapToGlobal(QPoint(0, 0)) - origin, Dock().grab());
        p.drawPixmap(menu->mapToGlobal(QPoint(0, 0)) - origin, menu->grab());
        p.end();
        shot.save(ScreenshotFile(name));
    }

    // A table of moving-load results, the active window.
    CChildFrame* OpenGrid()
    {
        RunMovingLoad();
        if (grid) {
            Activate(grid);
            grid->GetView()->setFocus();
        }
        return grid;
    }
};

}

TEST_P(MenuBarAnywhere, EveryMenuOpensByItsButtonAndItsLetterWithItsItemsAsAtTheTop)
{
    const int n = int(TopMenus().size());
    std::vector<std::string> atTop(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(Play({{{}, [&] { AltLetterOf(i); }}, {Shown(MenuAt(i)), [&] { atTop[i] = Look(MenuAt(i)); }}}), "");
    ASSERT_TRUE(atTop[0].starts_with("&New |") && atTop[0].ends_with("| E&xit")) << atTop[0];

    PlaceBar(GetParam());
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(TopMenus()[i]->text().toStdString());
        QMenu* menu = MenuAt(i);
        std::string byClick, byLetter;
        EXPECT_EQ(Play({{{}, [&] { ClickOn(i); }},
                        {Shown(menu),
                         [&] {
                             byClick = Look(menu);
                             if (i == 0)
                                 SaveWithMenu(menu, QStringLiteral("menu-bar-%1-file.png")
                                                        .arg(QString::fromLatin1(NameOf(GetParam())).toLower()));
                         }}}),
                  "")
            << "by a click";
        EXPECT_EQ(byClick, atTop[i]) << "by a click";
        EXPECT_EQ(Play({{{}, [&] { AltLetterOf(i); }}, {Shown(menu), [&] { byLetter = Look(menu); }}}), "")
            << "by its Alt+letter";
        EXPECT_EQ(byLetter, atTop[i]) << "by its Alt+letter";
    }
}

TEST_P(MenuBarAnywhere, ACommandChosenFromItsMenuRunsByKeysAndByThePointer)
{
    PlaceBar(GetParam());
    QDockWidget* diagnostics = Frame().GetPane(ID_PANE_OUTPUT);
    ASSERT_NE(diagnostics, nullptr);
    const int view = IndexOf(QStringLiteral("&View"));
    QMenu* menu = MenuAt(view);

    diagnostics->close();
    ASSERT_FALSE(diagnostics->isVisible());
    EXPECT_EQ(Play({{{}, [&] { AltLetterOf(view); }}, {Shown(menu), [] { Key(Qt::Key_D); }}}), "");
    EXPECT_TRUE(diagnostics->isVisible()) << "Alt+V, D: View > Diagnostics";

    diagnostics->close();
    EXPECT_EQ(
        Play({{{}, [&] { ClickOn(view); }}, {Shown(menu), [&] { ClickOn(menu, QStringLiteral("&Diagnostics")); }}}),
        "");
    EXPECT_TRUE(diagnostics->isVisible()) << "View > Diagnostics by the pointer";
}

TEST_P(MenuBarAnywhere, EscapeClosesTheOpenMenuAndASecondLeavesTheBar)
{
    PlaceBar(GetParam());
    QMenu* file = MenuAt(0);
    QMenu* edit = MenuAt(IndexOf(QStringLiteral("&Edit")));
    QWidget* work = Work();
    bool bLeft = false;
    EXPECT_EQ(Play({{{}, [&] { AltLetterOf(0); }},
                    {Shown(file), [] { Key(Qt::Key_Escape); }},
                    {[&] { return !file->isVisible() && BackInTheWindow(); }, [] { Key(Qt::Key_Escape); }},
                    {[&] { return BackInTheWindow(); },
                     [&] {
                         bLeft = QApplication::focusWidget() == work && !Frame().GetMenuBar()->activeAction();
                         // The letters work on.
                         AltLetterOf(IndexOf(QStringLiteral("&Edit")));
                     }},
                    {Shown(edit), {}}}),
              "");
    EXPECT_TRUE(bLeft) << "the keys are back where the user typed, the bar shows no menu chosen";
}

TEST_P(MenuBarAnywhere, AltLettersSwitchBetweenMenus)
{
    PlaceBar(GetParam());
    QMenu* file = MenuAt(0);
    QMenu* edit = MenuAt(IndexOf(QStringLiteral("&Edit")));
    QMenu* help = MenuAt(IndexOf(QStringLiteral("&Help")));
    EXPECT_EQ(Play({{{}, [&] { AltLetterOf(0); }},
                    {Shown(file), [] { Key(Qt::ALT | Qt::Key_E); }},
                    {[&] { return edit->isVisible() && !file->isVisible(); }, [] { Key(Qt::ALT | Qt::Key_H); }},
                    {[&] { return help->isVisible() && !edit->isVisible(); }, [] { Key(Qt::Key_Escape); }},
                    {[&] { return !help->isVisible(); }, {}}}),
              "");
}

TEST_P(MenuBarAnywhere, AShortcutOnlyAMenuHoldsWorksOnAGrid)
{
    PlaceBar(GetParam());
    ASSERT_NE(OpenGrid(), nullptr);
    Key(Qt::CTRL | Qt::Key_G);
    ASSERT_EQ(fileRequests.size(), 1u) << "Ctrl+G (File > Save Grid) asks where to save";
    EXPECT_TRUE(fileRequests[0].bSave);
    EXPECT_NE(fileRequests[0].sFilter.find(L"*.csv"), std::wstring::npos);
}

INSTANTIATE_TEST_SUITE_P(Places, MenuBarAnywhere,
                         ::testing::Values(Place::Top, Place::Bottom, Place::Left, Place::Right, Place::Floating),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(NameOf(info.param)); });

// The floating bar takes the main window's keys only while they move in it: a click in the
// window ends that, as it does at the top, and a letter typed then opens no menu.
TEST_F(MenuBarAnywhere, AClickInTheWindowEndsTheFloatingBarsKeys)
{
    PlaceBar(Place::Floating);
    QMenu* file = MenuAt(0);
    bool bOpened = false;
    EXPECT_EQ(Play({{{}, [&] { AltLetterOf(0); }},
                    {Shown(file), [] { Key(Qt::Key_Escape); }},
                    {[&] { return BackInTheWindow(); },
                     [&] {
                         EXPECT_NE(Frame().GetMenuBar()->activeAction(), nullptr) << "the bar shows File chosen";
                         QTest::mouseClick(Work(), Qt::LeftButton);
                         Key(Qt::Key_F);
                     }},
                    {{}, [&] { bOpened = QApplication::activePopupWidget() != nullptr; }}}),
              "");
    EXPECT_FALSE(bOpened) << "F typed after the click opened a menu";
    EXPECT_EQ(Frame().GetMenuBar()->activeAction(), nullptr);
}

// A click on the button of the open menu closes it, as a click on the bar's item does; the
// next click opens it again.
TEST_F(MenuBarAnywhere, ASecondClickOnAnUprightButtonClosesItsMenuAndAThirdOpensIt)
{
    PlaceBar(Place::Left);
    QToolButton* button = Dock().GetMenuButtons().value(0);
    QMenu* file = MenuAt(0);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return file->isVisible(); }));
    // The window system hands the press to the open menu, which holds the pointer.
    QWindow* popup = file->windowHandle();
    const QPoint onButton = popup->mapFromGlobal(button->mapToGlobal(button->rect().center()));
    QTest::mouseClick(popup, Qt::LeftButton, {}, onButton);
    ProcessEvents();
    EXPECT_FALSE(file->isVisible()) << "the second click";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return file->isVisible(); })) << "the third click";
    CloseMenus();
}

// In an open menu of the upright bar, Alt and another menu's letter opens that menu even
// where an item of the open one has the letter (View's "Analysis &Elements", Edit's &E), as
// on the bar, where Alt closes the open menu before the letter comes; Alt alone closes it.
TEST_F(MenuBarAnywhere, InAnUprightMenuAltAndAMenusLetterSwitchesAndAltAloneCloses)
{
    PlaceBar(Place::Left);
    QMenu* view = MenuAt(IndexOf(QStringLiteral("&View")));
    QMenu* edit = MenuAt(IndexOf(QStringLiteral("&Edit")));
    EXPECT_EQ(Play({{{}, [&] { AltLetterOf(IndexOf(QStringLiteral("&View"))); }},
                    {Shown(view), [] { Key(Qt::ALT | Qt::Key_E); }},
                    {[&] { return edit->isVisible() && !view->isVisible(); },
                     [edit] {
                         QTest::keyPress(edit, Qt::Key_Alt, Qt::AltModifier);
                         QTest::keyRelease(edit, Qt::Key_Alt, Qt::NoModifier);
                     }},
                    {[&] { return !edit->isVisible(); }, {}}}),
              "");
}
