// The main window's tab groups: the four Window commands, the tab-drop menu, and the
// active window and document wherever it stands.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QSplitter>
#include <QPainter>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTest>
#include <gmock/gmock.h>

#include "AppTestUtil.h"
#include "ModalAnswer.h"
#include "app/AppIds.h"
#include "app/AppLook.h"
#include "app/ChildFrame.h"
#include "app/TabGroups.h"
#include "app/doc/QELDoc.h"

using namespace qeltest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class TabGroups : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Start();
        for (int i = 1; i <= 3; ++i)
            AddResult(i);
        ProcessEvents();
    }
    void TearDown() override
    {
        CTabGroups::SetMenuRunner(nullptr);
        AppFixture::TearDown();
    }

    CChildFrame* AddResult(int i)
    {
        return Frame().AddChildFrame(app->GetDocument(), new QLabel(QStringLiteral("Result %1").arg(i)), false,
                                     std::to_wstring(i) + L" - result");
    }
    CTabGroups& Groups() { return *Frame().GetTabGroups(); }
    CChildFrame* Window(const QString& title)
    {
        for (CChildFrame* f : Frame().GetChildFrames(app->GetDocument()))
            if (f->windowTitle() == title)
                return f;
        ADD_FAILURE() << "no window " << title.toStdString();
        return nullptr;
    }
    // The windows' titles, group by group.
    std::vector<QStringList> Layout()
    {
        ProcessEvents();
        std::vector<QStringList> layout;
        for (QMdiArea* group : Groups().Groups()) {
            QStringList titles;
            for (QMdiSubWindow* w : Groups().OpenWindows(group))
                titles << w->windowTitle();
            layout.push_back(titles);
            // The window in front fills its group, without a frame of its own.
            if (QMdiSubWindow* front = group->currentSubWindow()) {
                EXPECT_TRUE(front->isMaximized()) << front->windowTitle().toStdString();
            }
        }
        return layout;
    }
    // Which of the four commands the Window menu offers now.
    std::vector<int> Enabled()
    {
        Frame().UpdateCommandUI();
        std::vector<int> ids;
        for (int nID :
             {ID_MDI_NEW_HORZ_TAB_GROUP, ID_MDI_NEW_VERT_GROUP, ID_MDI_MOVE_TO_NEXT_GROUP, ID_MDI_MOVE_TO_PREV_GROUP})
            if (Frame().GetCommandAction(nID)->isEnabled())
                ids.push_back(nID);
        return ids;
    }
    void Activate(const QString& title) { Groups().SetActiveSubWindow(Window(title)); }
    QString ActiveTitle() { return Frame().GetActiveChild() ? Frame().GetActiveChild()->windowTitle() : QString(); }
};

const QString kCase = QStringLiteral("QEL_config1");

}

TEST_F(TabGroups, WindowsMoveBetweenGroupsAsTheCommandsAllow)
{
    ASSERT_EQ(Layout(), (std::vector<QStringList>{{kCase, "1 - result", "2 - result", "3 - result"}}));
    EXPECT_EQ(ActiveTitle(), "3 - result");
    // One group of four: a new group either way, nowhere to move to.
    EXPECT_THAT(Enabled(), ElementsAre(ID_MDI_NEW_HORZ_TAB_GROUP, ID_MDI_NEW_VERT_GROUP));
    EXPECT_FALSE(Frame().ExecuteCommand(ID_MDI_MOVE_TO_NEXT_GROUP));

    ASSERT_TRUE(Frame().ExecuteCommand(ID_MDI_NEW_VERT_GROUP));
    EXPECT_EQ(Layout(), (std::vector<QStringList>{{kCase, "1 - result", "2 - result"}, {"3 - result"}}));
    EXPECT_EQ(Groups().Splitter()->orientation(), Qt::Horizontal); // side by side
    EXPECT_EQ(ActiveTitle(), "3 - result");
    EXPECT_EQ(Frame().GetActiveDoc(), app->GetDocument());
    EXPECT_EQ(Frame().GetMdiArea(), Groups().Groups()[1]);
    // Alone in the last group: it can only go back.
    EXPECT_THAT(Enabled(), ElementsAre(ID_MDI_MOVE_TO_PREV_GROUP));

    // The groups stand one way: from the first group only another vertical group.
    Activate("2 - result");
    EXPECT_THAT(Enabled(), ElementsAre(ID_MDI_NEW_VERT_GROUP, ID_MDI_MOVE_TO_NEXT_GROUP));
    EXPECT_FALSE(Frame().ExecuteCommand(ID_MDI_NEW_HORZ_TAB_GROUP));

    ASSERT_TRUE(Frame().ExecuteCommand(ID_MDI_MOVE_TO_NEXT_GROUP));
    EXPECT_EQ(Layout(), (std::vector<QStringList>{{kCase, "1 - result"}, {"3 - result", "2 - result"}}));
    EXPECT_EQ(ActiveTitle(), "2 - result");

    ASSERT_TRUE(Frame().ExecuteCommand(ID_MDI_NEW_VERT_GROUP));
    EXPECT_EQ(Layout(), (std::vector<QStringList>{{kCase, "1 - result"}, {"3 - result"}, {"2 - result"}}));
    Activate("3 - result");
    EXPECT_THAT(Enabled(), ElementsAre(ID_MDI_MOVE_TO_NEXT_GROUP, ID_MDI_MOVE_TO_PREV_GROUP));
    SaveScreenshot(&Frame(), "tab-groups.png");

    // A group that loses its last window goes.
    ASSERT_TRUE(Frame().ExecuteCommand(ID_MDI_MOVE_TO_PREV_GROUP));
    EXPECT_EQ(Layout(), (std::vector<QStringList>{{kCase, "1 - result", "3 - result"}, {"2 - result"}}));
    Activate("2 - result");
    ASSERT_TRUE(Frame().ExecuteCommand(ID_MDI_MOVE_TO_PREV_GROUP));
    EXPECT_EQ(Layout(), (std::vector<QStringList>{{kCase, "1 - result", "3 - result", "2 - result"}}));
    EXPECT_EQ(Groups().GetAlignment(), CTabGroups::ALIGN_NONE);

    // One group again: horizontal groups, one above another, are offered once more.
    EXPECT_THAT(Enabled(), ElementsAre(ID_MDI_NEW_HORZ_TAB_GROUP, ID_MDI_NEW_VERT_GROUP));
    ASSERT_TRUE(Frame().ExecuteCommand(ID_MDI_NEW_HORZ_TAB_GROUP));
    EXPECT_EQ(Groups().Splitter()->orientation(), Qt::Vertical);
    EXPECT_EQ(Layout(), (std::vector<QStringList>{{kCase, "1 - result", "3 - result"}, {"2 - result"}}));
    SaveScreenshot(&Frame(), "tab-groups-horizontal.png");
}

TEST_F(TabGroups, TheActiveCaseIsFoundInAnyGroup)
{
    ASSERT_TRUE(Frame().ExecuteCommand(ID_MDI_NEW_HORZ_TAB_GROUP));
    Activate("1 - result");
    ASSERT_TRUE(Frame().ExecuteCommand(ID_MDI_NEW_HORZ_TAB_GROUP));
    ASSERT_EQ(Layout(), (std::vector<QStringList>{{kCase, "2 - result"}, {"1 - result"}, {"3 - result"}}));

    // A click in a group makes it the active one, even on a tab that is current there.
    QTabBar* tabs = Groups().Groups()[2]->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(ActiveTitle(), "3 - result");
    EXPECT_EQ(Frame().GetActiveDoc(), app->GetDocument());

    // A new result window opens in the active group.
    AddResult(4);
    EXPECT_EQ(Layout(),
              (std::vector<QStringList>{{kCase, "2 - result"}, {"1 - result"}, {"3 - result", "4 - result"}}));

    // "Close All Tabs" reaches the case's windows in every group; the emptied groups go.
    ASSERT_TRUE(Frame().ExecuteCommand(ID_WINDOW_CLOSE_ALL_TABS));
    EXPECT_EQ(Layout(), (std::vector<QStringList>{{kCase}}));
    EXPECT_EQ(ActiveTitle(), kCase);
    EXPECT_THAT(Enabled(), IsEmpty());
}

TEST_F(TabGroups, ATabDroppedOffItsBarOffersWhatIsAllowed)
{
    std::vector<QStringList> offered;
    QString choose;
    CTabGroups::SetMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
        QStringList texts;
        QAction* chosen = nullptr;
        for (QAction* a : menu.actions()) {
            texts << a->text();
            if (a->text() == choose)
                chosen = a;
        }
        offered.push_back(texts);
        return chosen;
    });
    const auto dropTab = [&](int group, int tab) {
        QTabBar* tabs = Groups().Groups()[group]->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        const QPoint from = tabs->tabRect(tab).center();
        const QPoint to = from + QPoint(0, tabs->height() + 120);
        QTest::mousePress(tabs, Qt::LeftButton, {}, from);
        QTest::mouseMove(tabs, to);
        QTest::mouseRelease(tabs, Qt::LeftButton, {}, to);
        ProcessEvents(); // the menu comes once the bar is done with the drag
        ProcessEvents(); // and the command once the menu is
    };

    choose = QStringLiteral("New &Vertical Tab Group");
    dropTab(0, 1);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (QStringList{"New &Horizontal Tab Group", "New &Vertical Tab Group"}));
    EXPECT_EQ(Layout(), (std::vector<QStringList>{{kCase, "2 - result", "3 - result"}, {"1 - result"}}));

    // Alone in the last group, the dropped tab can only go back.
    choose = QStringLiteral("Move to P&revious Tab Group");
    dropTab(1, 0);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], (QStringList{"Move to P&revious Tab Group"}));
    EXPECT_EQ(Layout(), (std::vector<QStringList>{{kCase, "2 - result", "3 - result", "1 - result"}}));

    // A tab let go on its own bar is no drop; nothing chosen leaves the windows as they were.
    QTabBar* tabs = Groups().Groups()[0]->findChild<QTabBar*>();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    ProcessEvents();
    EXPECT_EQ(offered.size(), 2u);
    choose.clear();
    dropTab(0, 2);
    EXPECT_EQ(offered.size(), 3u);
    EXPECT_EQ(Layout(), (std::vector<QStringList>{{kCase, "2 - result", "3 - result", "1 - result"}}));
}

TEST_F(TabGroups, TheWindowsDialogListsEveryGroup)
{
    ASSERT_TRUE(Frame().ExecuteCommand(ID_MDI_NEW_VERT_GROUP));
    QStringList listed;
    ModalAnswer answer([&](QDialog& dlg) {
        if (auto* list = dlg.findChild<QListWidget*>())
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
        dlg.accept();
    });
    Frame().OnWindowManager();
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(listed, (QStringList{kCase, "1 - result", "2 - result", "3 - result"}));
}

TEST_F(TabGroups, EachLookGivesEveryGroupItsTabStyleAndTheGroupsToComeTooAndItIsKeptAtTheNextStart)
{
    for (const CAppLook& look : GetAppLooks()) {
        SCOPED_TRACE(look.nID);
        app->SetAppLook(look.nID);
        const auto expected = look.nID == 207 ? CMdiTabStyle::STYLE_3D_THEMED : CMdiTabStyle::STYLE_VS2005;
        EXPECT_EQ(Groups().GetTabStyle(), expected);
        for (QMdiArea* group : Groups().Groups()) {
            const auto* style = dynamic_cast<const CMdiTabStyle*>(CTabGroups::TabBarOf(group)->style());
            ASSERT_NE(style, nullptr);
            EXPECT_EQ(style->GetKind(), expected);
        }
    }
    app->SetAppLook(207);
    Groups().SetActiveSubWindow(Window(QStringLiteral("2 - result")));
    ASSERT_TRUE(Groups().NewVerticalGroup());
    const auto* style = dynamic_cast<const CMdiTabStyle*>(CTabGroups::TabBarOf(Groups().Groups().back())->style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetKind(), CMdiTabStyle::STYLE_3D_THEMED);

    Quit();
    Start();
    style = dynamic_cast<const CMdiTabStyle*>(CTabGroups::TabBarOf(Groups().Groups().front())->style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetKind(), CMdiTabStyle::STYLE_3D_THEMED) << "the stored look brings its tabs back";
}

namespace {

// One top tab of 100 x 24 px drawn by the style on magenta, which no style paints.
QImage DrawTab(const CMdiTabStyle& style, bool bSelected)
{
    QImage img(100, 24, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QStyleOptionTab opt;
    opt.rect = img.rect();
    opt.shape = QTabBar::RoundedNorth;
    opt.palette = QApplication::palette();
    opt.state = QStyle::State_Enabled | (bSelected ? QStyle::State_Selected : QStyle::State_None);
    QPainter p(&img);
    style.drawControl(QStyle::CE_TabBarTabShape, &opt, &p, nullptr);
    return img;
}

}

TEST_F(TabGroups, TheTabsAreDrawnInTheirStyle)
{
    const QRgb none = QColor(Qt::magenta).rgb();
    {
        // Visual Studio 2005: the slant (12 px over the 24 px height) cuts the top-left corner
        // away; the top right and the middle are the tab's, the active one white.
        const CMdiTabStyle vs(CMdiTabStyle::STYLE_VS2005);
        const QImage active = DrawTab(vs, true);
        EXPECT_EQ(CMdiTabStyle::SlantWidth(24), 12);
        EXPECT_EQ(active.pixel(1, 4), none);
        EXPECT_NE(active.pixel(95, 4), none);
        EXPECT_EQ(QColor(active.pixel(50, 12)), QApplication::palette().base().color());
        EXPECT_NE(QColor(DrawTab(vs, false).pixel(50, 12)), QApplication::palette().base().color());
    }
    {
        // Themed: the active tab stands 2 px higher with a warm top edge; the others do not.
        const CMdiTabStyle themed(CMdiTabStyle::STYLE_3D_THEMED);
        EXPECT_EQ(QColor(DrawTab(themed, true).pixel(50, 1)), CMdiTabStyle::ThemedAccent());
        const QImage other = DrawTab(themed, false);
        EXPECT_EQ(other.pixel(50, 0), none);
        EXPECT_NE(QColor(other.pixel(50, 4)), CMdiTabStyle::ThemedAccent());
    }

    // The real bars, to look at.
    Frame().resize(900, 500);
    Frame().show();
    QTabBar* tabs = CTabGroups::TabBarOf(Groups().Groups().front());
    app->SetAppLook(210);
    ProcessEvents();
    const QRect first = tabs->tabRect(0);
    EXPECT_GE(first.width(),
              tabs->fontMetrics().horizontalAdvance(tabs->tabText(0)) + CMdiTabStyle::SlantWidth(first.height()))
        << "the tab makes room for its slant";
    tabs->grab().save(ScreenshotFile(QStringLiteral("tabs-vs2005.png")));
    app->SetAppLook(207);
    ProcessEvents();
    tabs->grab().save(ScreenshotFile(QStringLiteral("tabs-3d-themed.png")));
    SaveScreenshot(&Frame(), "main-frame-3d-themed-tabs.png");
}
