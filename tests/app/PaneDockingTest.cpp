// The panes' auto-hide side bars and the docking guides, driven with the mouse in the main frame.
#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "AppTestUtil.h"
#include "app/AppIds.h"
#include "platform/wnd/DockingGuides.h"
#include "platform/wnd/DockingManager.h"
#include "platform/wnd/MenuBarDock.h"
#include "platform/wnd/PaneCaption.h"

using namespace qeltest;

namespace {

// The four dock sides that the per-side loops walk, in this order; SideName and Opposite treat any
// value other than left, right or top as bottom.
constexpr Qt::DockWidgetArea kSides[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea,
                                         Qt::BottomDockWidgetArea};

// Label for SCOPED_TRACE messages and screenshot file names; Qt::NoDockWidgetArea also comes out
// as "bottom", so the tab case supplies its own label.
const char* SideName(Qt::DockWidgetArea side)
{
    switch (side) {
    case Qt::LeftDockWidgetArea: return "left";
    case Qt::RightDockWidgetArea: return "right";
    case Qt::TopDockWidgetArea: return "top";
    default: return "bottom";
    }
}

// Each guide drop starts from the far side, so landing on the target side is a real move: for
// left, the pane begins docked on the right.
Qt::DockWidgetArea Opposite(Qt::DockWidgetArea side)
{
    switch (side) {
    case Qt::LeftDockWidgetArea: return Qt::RightDockWidgetArea;
    case Qt::RightDockWidgetArea: return Qt::LeftDockWidgetArea;
    case Qt::TopDockWidgetArea: return Qt::BottomDockWidgetArea;
    default: return Qt::TopDockWidgetArea;
    }
}

// Accessors into the main frame's docking manager, plus a caption drag split into start, move and
// drop so that tests can inspect the guides while the button is still held.
class PaneDocking : public AppFixture {
protected:
    CDockingManager& Docking() { return Frame().GetDockingManager(); }
    QDockWidget* Pane(int nID) { return Frame().GetPane(nID); }
    CPaneCaption* Caption(QDockWidget* pane) { return Docking().Caption(pane); }
    // Geometry of a widget in the main frame's coordinates, so that rectangles of widgets with
    // different parents (tabs, side bars, the flyout, the central widget) can be compared
    // directly.
    QRect InFrame(QWidget* w) { return QRect(w->mapTo(&Frame(), QPoint(0, 0)), w->size()); }
    // Puts a pane at a side of the frame, as the program itself would dock it.
    void DockAt(QDockWidget* pane, Qt::DockWidgetArea side)
    {
        // Removing first takes the pane out of whatever area or tab group it was in, so the add
        // places it alone on the given side; ProcessEvents lets the layout settle before geometry
        // is read.
        Frame().removeDockWidget(pane);
        Frame().addDockWidget(side, pane);
        pane->show();
        ProcessEvents();
    }
    // The pointer onto a widget, without a button: what the user sees as pointing at it.
    void PointAt(QWidget* w) { QTest::mouseMove(w, w->rect().center()); }
    // The MDI area's viewport is the work area, outside every pane and side bar, so pointing here
    // is what leaving a slid-out pane looks like.
    void PointAwayFromPanes() { PointAt(Frame().GetMdiArea()->viewport()); }

    // A drag of a pane's caption: pressed, moved far enough to start, and held at a frame point.
    void StartDrag(QDockWidget* pane)
    {
        // Kept so that later moves, the drop and an Esc key all go to the same caption that
        // received the press.
        m_pDragCaption = Caption(pane);
        ASSERT_NE(m_pDragCaption, nullptr);
        // The press lands a third of the way across the caption; the 30 px diagonal move that
        // follows is what should start the drag, with the button still down.
        const QPoint start(m_pDragCaption->width() / 3, m_pDragCaption->height() / 2);
        QTest::mousePress(m_pDragCaption, Qt::LeftButton, {}, start);
        QTest::mouseMove(m_pDragCaption, start + QPoint(30, 30));
    }
    void DragTo(const QPoint& framePos)
    {
        // QTest events are addressed in the receiving widget's coordinates, so the frame point is
        // mapped into the caption's: frame (400,300) with the caption at (10,200) becomes
        // (390,100).
        QTest::mouseMove(m_pDragCaption, m_pDragCaption->mapFrom(&Frame(), framePos));
    }
    void DropAt(const QPoint& framePos)
    {
        DragTo(framePos);
        // The release uses the same mapped point, so the drop happens exactly where the last move
        // left the pointer.
        QTest::mouseRelease(m_pDragCaption, Qt::LeftButton, {}, m_pDragCaption->mapFrom(&Frame(), framePos));
        ProcessEvents();
    }
    // Drags a pane onto a guide marker and drops it there; false when the marker is not shown.
    bool DropOnGuide(QDockWidget* pane, const CDockTarget& target, const QPoint& overPane = {})
    {
        // A non-null overPane first moves over that pane so its cross can appear; QPoint() is the
        // default and means frame markers only, so the frame origin itself cannot be passed.
        StartDrag(pane);
        if (!overPane.isNull())
            DragTo(overPane);
        // The marker is looked up only after the moves, because which markers exist depends on
        // where the pointer is.
        const QRect marker = Docking().GuideRect(target);
        if (marker.isEmpty()) {
            // Without a marker the drag is still ended, near the frame's corner, so the button is
            // not left held; where the pane ends up is not checked.
            DropAt(QPoint(5, 5));
            return false;
        }
        DropAt(marker.center());
        return true;
    }

    // The caption of the current or last drag; null until the first StartDrag and never reset
    // after a drop.
    CPaneCaption* m_pDragCaption = nullptr;
};

}

// ---------------------------------------------------------------- auto-hide

TEST_F(PaneDocking, APaneHiddenToEachSideSlidesOutWhenItsTabIsPointedAtAndIsPinnedBack)
{
    Start();
    QDockWidget* pane = Pane(ID_PANE_OUTPUT);
    // The pane's inner widget, held for the whole loop to check that it moves between dock widget
    // and flyout rather than being remade.
    QWidget* content = Frame().GetPaneContent(ID_PANE_OUTPUT);
    ASSERT_NE(content, nullptr);
    // Each pass starts from the previous pass's end state, the pane pinned back on the previous
    // side, and DockAt moves it on.
    for (Qt::DockWidgetArea side : kSides) {
        SCOPED_TRACE(SideName(side));
        DockAt(pane, side);
        ASSERT_EQ(Frame().dockWidgetArea(pane), side);
        // The docked size, recorded before hiding, is what the flyout's width or height is later
        // compared against.
        const QRect docked = InFrame(pane);

        // The pin on the caption hides it to the side bar of its side.
        QTest::mouseClick(Caption(pane)->PinButton(), Qt::LeftButton);
        ProcessEvents();
        ASSERT_TRUE(Docking().IsAutoHidden(pane));
        EXPECT_FALSE(pane->isVisible());
        // Lookups of the pane's content keep returning the same widget while its dock widget is
        // hidden.
        EXPECT_EQ(Frame().GetPaneContent(ID_PANE_OUTPUT), content); // still found where it is
        QToolBar* bar = Docking().SideBar(side);
        QWidget* tab = Docking().AutoHideTab(pane);
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_TRUE(tab->isVisible());
        // Each dock side maps to the tool bar area of the same edge, since the side bar is a tool
        // bar placed in the frame.
        EXPECT_EQ(Frame().toolBarArea(bar), side == Qt::LeftDockWidgetArea    ? Qt::LeftToolBarArea
                                            : side == Qt::RightDockWidgetArea ? Qt::RightToolBarArea
                                            : side == Qt::TopDockWidgetArea   ? Qt::TopToolBarArea
                                                                              : Qt::BottomToolBarArea);
        // Only this pane is hidden, so side bars without tabs must stay hidden.
        for (Qt::DockWidgetArea other : kSides) {
            if (other != side) {
                EXPECT_FALSE(Docking().SideBar(other)->isVisible()) << SideName(other);
            }
        }
        // The tab lies on the window's edge, outside the work area it slides over.
        const QRect tabRect = InFrame(tab);
        const QRect central = InFrame(Frame().centralWidget());
        // For left, the tab's right edge must be at or left of the work area's left edge; the
        // other sides mirror this.
        switch (side) {
        case Qt::LeftDockWidgetArea: EXPECT_LE(tabRect.right(), central.left()); break;
        case Qt::RightDockWidgetArea: EXPECT_GE(tabRect.left(), central.right()); break;
        case Qt::TopDockWidgetArea: EXPECT_LE(tabRect.bottom(), central.top()); break;
        default: EXPECT_GE(tabRect.top(), central.bottom()); break;
        }
        // Its text fits: across the bar for top and bottom, along it for left and right.
        const int textWidth = tab->fontMetrics().horizontalAdvance(QStringLiteral("Diagnostics"));
        EXPECT_GT(side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea ? tab->height() : tab->width(),
                  textWidth);

        // Pointing at the tab slides the pane out over the work area, from that side.
        PointAt(tab);
        // Sliding out is not instant, so the test polls until the manager reports the pane fully
        // out.
        ASSERT_TRUE(WaitUntil([&] { return Docking().IsFullyOut(); }));
        QWidget* flyout = Docking().Flyout();
        EXPECT_EQ(Docking().SlidOutPane(), pane);
        // The content is reparented into the flyout rather than the dock widget being shown.
        EXPECT_TRUE(flyout->isAncestorOf(content));
        EXPECT_TRUE(content->isVisible());
        // It hangs from its side bar, over the other panes and the work area, as wide (or
        // high) as it was docked.
        const QRect out = InFrame(flyout);
        const QRect barRect = InFrame(bar);
        EXPECT_FALSE(out.intersects(barRect));
        EXPECT_FALSE(out.intersects(InFrame(Frame().GetMenuBarDock())));
        EXPECT_FALSE(out.intersects(InFrame(Frame().statusBar())));
        switch (side) {
        case Qt::LeftDockWidgetArea:
            EXPECT_NEAR(out.left(), barRect.right() + 1, 4);
            EXPECT_NEAR(out.width(), docked.width(), 2);
            break;
        case Qt::RightDockWidgetArea:
            EXPECT_NEAR(out.right(), barRect.left() - 1, 4);
            EXPECT_NEAR(out.width(), docked.width(), 2);
            break;
        case Qt::TopDockWidgetArea:
            EXPECT_NEAR(out.top(), barRect.bottom() + 1, 4);
            EXPECT_NEAR(out.height(), std::max(120, docked.height()), 2);
            break;
        default:
            EXPECT_NEAR(out.bottom(), barRect.top() - 1, 4);
            EXPECT_NEAR(out.height(), std::max(120, docked.height()), 2);
            break;
        }
        // One screenshot per side, for example pane-auto-hidden-left.png.
        SaveScreenshot(&Frame(), (std::string("pane-auto-hidden-") + SideName(side) + ".png").c_str());

        // The pointer away, it slides back in.
        PointAwayFromPanes();
        // The same flyout widget is reused for the next slide-out, which is why the pointer taken
        // earlier stays valid below.
        ASSERT_TRUE(WaitUntil([&] { return !flyout->isVisible(); }));
        EXPECT_EQ(Docking().SlidOutPane(), nullptr);
        EXPECT_TRUE(Docking().IsAutoHidden(pane));

        // Out again, its own pin docks it where it was.
        PointAt(tab);
        ASSERT_TRUE(WaitUntil([&] { return Docking().IsFullyOut(); }));
        // The flyout's own pin is found by its object name among the flyout's children.
        auto* flyoutPin = flyout->findChild<QToolButton*>(QStringLiteral("pin"));
        ASSERT_NE(flyoutPin, nullptr);
        QTest::mouseClick(flyoutPin, Qt::LeftButton);
        ProcessEvents();
        EXPECT_FALSE(Docking().IsAutoHidden(pane));
        EXPECT_FALSE(flyout->isVisible());
        EXPECT_TRUE(pane->isVisible());
        EXPECT_EQ(Frame().dockWidgetArea(pane), side);
        EXPECT_EQ(pane->widget(), content);
        EXPECT_TRUE(content->isVisible());
        // Pinned back, the tab is gone and the bar, now without tabs, hides itself.
        EXPECT_EQ(Docking().AutoHideTab(pane), nullptr);
        EXPECT_FALSE(bar->isVisible());
    }
}

TEST_F(PaneDocking, AClickedTabKeepsThePaneOutUntilTheFocusGoesElsewhere)
{
    Start();
    QDockWidget* pane = Pane(ID_PANE_ELEMENTS);
    QWidget* content = Frame().GetPaneContent(ID_PANE_ELEMENTS);
    // Hidden to the left side bar, its docked side, which the final check relies on.
    ASSERT_TRUE(Docking().AutoHide(pane));
    QWidget* tab = Docking().AutoHideTab(pane);
    QTest::mouseClick(tab, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Docking().IsFullyOut(); }));
    // A click, unlike pointing, hands the focus to the content or one of its children.
    EXPECT_TRUE(content->isAncestorOf(QApplication::focusWidget()) || content == QApplication::focusWidget());
    // The pointer leaving does not take it away while it has the focus.
    PointAwayFromPanes();
    // A fixed wait, since the check is that nothing happens; polling could not show that.
    QTest::qWait(1500);
    EXPECT_TRUE(Docking().IsFullyOut());
    // The focus elsewhere in the frame does.
    Frame().GetMdiArea()->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return !Docking().Flyout()->isVisible(); }));

    // "Analysis Elements" (command 133) slides it out again rather than docking it.
    ASSERT_TRUE(Frame().ExecuteCommand(ID_PANE_ELEMENTS));
    ASSERT_TRUE(WaitUntil([&] { return Docking().IsFullyOut(); }));
    EXPECT_TRUE(Docking().IsAutoHidden(pane));
    // Shown from the pane menu, it is docked again.
    pane->toggleViewAction()->trigger();
    ProcessEvents();
    EXPECT_FALSE(Docking().IsAutoHidden(pane));
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->widget(), content);
    EXPECT_EQ(Frame().dockWidgetArea(pane), Qt::LeftDockWidgetArea);
}

TEST_F(PaneDocking, TheSlidOutPaneIsWidenedByItsInnerEdgeAndEscSlidesItIn)
{
    Start();
    QDockWidget* pane = Pane(ID_PANE_ELEMENTS);
    ASSERT_TRUE(Docking().AutoHide(pane));
    QTest::mouseClick(Docking().AutoHideTab(pane), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Docking().IsFullyOut(); }));
    QWidget* flyout = Docking().Flyout();
    const int before = flyout->width();
    // The grip is the edge towards the work area: dragged 100 px to the right.
    const QPoint grip(flyout->width() - 2, flyout->height() / 2);
    QTest::mousePress(flyout, Qt::LeftButton, {}, grip);
    QTest::mouseMove(flyout, grip + QPoint(100, 0));
    QTest::mouseRelease(flyout, Qt::LeftButton, {}, grip + QPoint(100, 0));
    // Exactly 100 px wider while the left edge stays against the bar: only the inner edge moves.
    EXPECT_EQ(flyout->width(), before + 100);
    EXPECT_EQ(flyout->x(), InFrame(Docking().SideBar(Qt::LeftDockWidgetArea)).right() + 1);
    // Never past most of the work area, never narrower than a usable pane.
    QTest::mousePress(flyout, Qt::LeftButton, {}, QPoint(flyout->width() - 2, 10));
    // 5000 px past the edge: the width is capped below the frame's width yet still grows beyond
    // the earlier 100 px step.
    QTest::mouseMove(flyout, QPoint(flyout->width() + 5000, 10));
    QTest::mouseRelease(flyout, Qt::LeftButton, {}, QPoint(flyout->width() + 5000, 10));
    EXPECT_LT(flyout->width(), Frame().width());
    EXPECT_GT(flyout->width(), before + 100);
    QTest::mousePress(flyout, Qt::LeftButton, {}, QPoint(flyout->width() - 2, 10));
    // Dragged far to the left, the width stops at the 120 px minimum, the same figure as the top
    // and bottom flyout height.
    QTest::mouseMove(flyout, QPoint(-5000, 10));
    QTest::mouseRelease(flyout, Qt::LeftButton, {}, QPoint(-5000, 10));
    EXPECT_EQ(flyout->width(), 120);

    // Esc in the pane puts it back on its side bar.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus && flyout->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !flyout->isVisible(); }));
    EXPECT_TRUE(Docking().IsAutoHidden(pane));
}

TEST_F(PaneDocking, APaneHiddenFromATabGroupGoesBackIntoIt)
{
    Start();
    QDockWidget* output = Pane(ID_PANE_OUTPUT);
    // The settings pane is created on first request and returned, already docked.
    QDockWidget* settings = Frame().ShowPane(ID_PANE_SETTINGS);
    Frame().tabifyDockWidget(output, settings);
    ProcessEvents();
    ASSERT_TRUE(Frame().tabifiedDockWidgets(output).contains(settings));
    // Raising makes output the current tab, so it is the one that gets hidden.
    output->raise();
    ProcessEvents();
    ASSERT_TRUE(Docking().AutoHide(output));
    // A hidden tab goes to the side bar of its group's area, bottom here.
    EXPECT_EQ(Docking().AutoHideSide(output), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(settings->isVisible()); // the other tab takes the place
    // Pinned back, it rejoins the same tab group rather than opening a new area.
    ASSERT_TRUE(Docking().Pin(output));
    ProcessEvents();
    EXPECT_TRUE(Frame().tabifiedDockWidgets(output).contains(settings));
    EXPECT_EQ(Frame().GetPaneContent(ID_PANE_OUTPUT), output->widget());
}

TEST_F(PaneDocking, TheHiddenPanesAreKeptInTheProfileAndHiddenAgainAtTheNextStart)
{
    Start();
    ASSERT_TRUE(Docking().AutoHide(Pane(ID_PANE_ELEMENTS)));
    QDockWidget* settings = Frame().ShowPane(ID_PANE_SETTINGS); // made on first use, on the right
    ProcessEvents();
    ASSERT_EQ(Frame().dockWidgetArea(settings), Qt::RightDockWidgetArea);
    ASSERT_TRUE(Docking().AutoHide(settings));
    // Quitting writes the profile; the checks only look for "Pane<id>=<side>" substrings, so order
    // and separators are not fixed by this test.
    Quit();
    const std::wstring stored = CProfile::GetString(L"Workspace", L"AutoHide", L"");
    // 133 is the elements pane's ID, 160 is the settings pane's, stored with their side names.
    EXPECT_NE(stored.find(L"Pane133=left"), std::wstring::npos);
    EXPECT_NE(stored.find(L"Pane160=right"), std::wstring::npos);

    Start();
    QDockWidget* elements = Pane(ID_PANE_ELEMENTS);
    EXPECT_TRUE(Docking().IsAutoHidden(elements));
    EXPECT_EQ(Docking().AutoHideSide(elements), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(Docking().SideBar(Qt::LeftDockWidgetArea)->isVisible());
    EXPECT_NE(Frame().GetPaneContent(ID_PANE_ELEMENTS), nullptr);
    // Only panes listed in the stored value are hidden again.
    EXPECT_FALSE(Docking().IsAutoHidden(Pane(ID_PANE_OUTPUT)));
    // The settings pane, made when first asked for, slides out from its side bar.
    settings = Frame().ShowPane(ID_PANE_SETTINGS);
    EXPECT_TRUE(Docking().IsAutoHidden(settings));
    EXPECT_EQ(Docking().AutoHideSide(settings), Qt::RightDockWidgetArea);
    ASSERT_TRUE(WaitUntil([&] { return Docking().IsFullyOut(); }));
    EXPECT_EQ(Docking().SlidOutPane(), settings);
}

TEST_F(PaneDocking, ADamagedAutoHideValueHidesNothing)
{
    // Every entry is bad in some way: a side word that is not one of the four, empty entries, no
    // '=', an empty name, and a name with no side. None of them may hide a pane or show a bar.
    CProfile::WriteString(L"Workspace", L"AutoHide", L"Pane149=middle;;garbage;=left;Pane999=left;Pane133");
    Start();
    for (int id : {ID_PANE_ELEMENTS, ID_PANE_OUTPUT}) {
        EXPECT_FALSE(Docking().IsAutoHidden(Pane(id))) << id;
        EXPECT_TRUE(Pane(id)->isVisible()) << id;
    }
    for (Qt::DockWidgetArea side : kSides)
        EXPECT_FALSE(Docking().SideBar(side)->isVisible());
}

TEST_F(PaneDocking, ASideBarTheFrameStateShowsStaysHiddenWithoutItsTabs)
{
    Start();
    ASSERT_TRUE(Docking().AutoHide(Pane(ID_PANE_ELEMENTS)));
    // Between the runs the auto-hide list is emptied while the saved frame state still has the
    // left bar shown; a bar with no tabs must stay hidden regardless.
    Quit(); // the frame's state keeps the left bar shown
    CProfile::WriteString(L"Workspace", L"AutoHide", L"");
    Start();
    EXPECT_FALSE(Docking().IsAutoHidden(Pane(ID_PANE_ELEMENTS)));
    EXPECT_FALSE(Docking().SideBar(Qt::LeftDockWidgetArea)->isVisible());
}

TEST_F(PaneDocking, AFloatingPaneHasNoPinAndCannotBeHidden)
{
    Start();
    QDockWidget* pane = Pane(ID_PANE_OUTPUT);
    // The pin is shown only while docked, and AutoHide refuses a floating pane by returning false.
    pane->setFloating(true);
    ProcessEvents();
    EXPECT_FALSE(Caption(pane)->PinButton()->isVisibleTo(Caption(pane)));
    EXPECT_FALSE(Docking().AutoHide(pane));
    pane->setFloating(false);
    ProcessEvents();
    EXPECT_TRUE(Caption(pane)->PinButton()->isVisibleTo(Caption(pane)));
}

// ---------------------------------------------------------------- docking guides

TEST_F(PaneDocking, APaneDroppedOnEachFrameGuideLandsOnThatSide)
{
    Start();
    QDockWidget* pane = Pane(ID_PANE_OUTPUT);
    for (Qt::DockWidgetArea side : kSides) {
        SCOPED_TRACE(SideName(side));
        // Starting on the opposite side makes the drop a real move across the frame.
        DockAt(pane, Opposite(side));
        StartDrag(pane);
        // The 30 px move in StartDrag is enough to begin a guided drag in the default mode.
        ASSERT_TRUE(Docking().IsDragging());
        CDockingGuides* guides = Docking().Guides();
        ASSERT_NE(guides, nullptr);
        EXPECT_TRUE(guides->isVisible());
        // A null pane with a side and no tab names a marker at the frame's edge rather than one in
        // a cross over a pane.
        const QRect marker = Docking().GuideRect({nullptr, side, false});
        ASSERT_FALSE(marker.isEmpty());
        // The marker lies inside the work area, near its side.
        const QRect central = InFrame(Frame().centralWidget());
        // For left, the marker's centre lies left of the work area's centre; the other sides
        // mirror this.
        switch (side) {
        case Qt::LeftDockWidgetArea: EXPECT_LT(marker.center().x(), central.center().x()); break;
        case Qt::RightDockWidgetArea: EXPECT_GT(marker.center().x(), central.center().x()); break;
        case Qt::TopDockWidgetArea: EXPECT_LT(marker.center().y(), central.center().y()); break;
        default: EXPECT_GT(marker.center().y(), central.center().y()); break;
        }
        DragTo(marker.center());
        if (side == Qt::LeftDockWidgetArea)
            SaveScreenshot(&Frame(), "docking-guides.png");
        DropAt(marker.center());
        EXPECT_FALSE(Docking().IsDragging());
        // After the drop the guides are destroyed, not merely hidden.
        EXPECT_EQ(Docking().Guides(), nullptr);
        EXPECT_FALSE(pane->isFloating());
        EXPECT_TRUE(pane->isVisible());
        EXPECT_EQ(Frame().dockWidgetArea(pane), side);
    }
}

TEST_F(PaneDocking, APaneDroppedOnTheCrossOverAnotherPaneDocksBesideItOrAsItsTab)
{
    Start();
    QDockWidget* elements = Pane(ID_PANE_ELEMENTS);
    QDockWidget* output = Pane(ID_PANE_OUTPUT);
    // The side picks a marker of the cross over the element pane; bTab picks its centre, where the
    // side is unused.
    struct Case {
        Qt::DockWidgetArea side;
        bool bTab;
    };
    for (const Case c :
         {Case{Qt::RightDockWidgetArea, false}, Case{Qt::LeftDockWidgetArea, false}, Case{Qt::TopDockWidgetArea, false},
          Case{Qt::BottomDockWidgetArea, false}, Case{Qt::NoDockWidgetArea, true}}) {
        SCOPED_TRACE(c.bTab ? "tab" : SideName(c.side));
        // Output returns to the bottom before each case, so every drop moves it into the left
        // area.
        DockAt(output, Qt::BottomDockWidgetArea);
        // Held over the element pane's centre, so the cross over that pane is shown.
        ASSERT_TRUE(DropOnGuide(output, {elements, c.side, c.bTab}, InFrame(elements).center()));
        // Beside the element pane means in its area, the element pane's own side.
        EXPECT_EQ(Frame().dockWidgetArea(output), Qt::LeftDockWidgetArea);
        EXPECT_TRUE(output->isVisible());
        // As a tab, output may cover the element pane, which is then not visible.
        EXPECT_TRUE(elements->isVisible() || c.bTab);
        const QRect e = InFrame(elements);
        const QRect o = InFrame(output);
        switch (c.side) {
        case Qt::LeftDockWidgetArea: EXPECT_LT(o.center().x(), e.center().x()); break;
        case Qt::RightDockWidgetArea: EXPECT_GT(o.center().x(), e.center().x()); break;
        case Qt::TopDockWidgetArea: EXPECT_LT(o.center().y(), e.center().y()); break;
        case Qt::BottomDockWidgetArea: EXPECT_GT(o.center().y(), e.center().y()); break;
        default: EXPECT_TRUE(Frame().tabifiedDockWidgets(elements).contains(output)); break;
        }
    }
}

TEST_F(PaneDocking, TheGuidesOfferOnlyTheSidesAPaneMayDockAt)
{
    Start();
    // "Analysis Elements" docks at the left only: one frame marker, and no cross over the
    // output pane at the bottom.
    QDockWidget* elements = Pane(ID_PANE_ELEMENTS);
    QDockWidget* output = Pane(ID_PANE_OUTPUT);
    StartDrag(elements);
    DragTo(InFrame(output).center());
    EXPECT_FALSE(Docking().GuideRect({nullptr, Qt::LeftDockWidgetArea, false}).isEmpty());
    for (Qt::DockWidgetArea side : {Qt::RightDockWidgetArea, Qt::TopDockWidgetArea, Qt::BottomDockWidgetArea})
        EXPECT_TRUE(Docking().GuideRect({nullptr, side, false}).isEmpty()) << SideName(side);
    EXPECT_TRUE(Docking().GuideRect({output, Qt::NoDockWidgetArea, true}).isEmpty());
    // Escape ends the drag and leaves the pane where it was.
    QTest::keyClick(m_pDragCaption, Qt::Key_Escape);
    EXPECT_FALSE(Docking().IsDragging());
    QTest::mouseRelease(m_pDragCaption, Qt::LeftButton);
    ProcessEvents();
    EXPECT_FALSE(elements->isFloating());
    EXPECT_EQ(Frame().dockWidgetArea(elements), Qt::LeftDockWidgetArea);
}

TEST_F(PaneDocking, APaneDroppedAwayFromTheGuidesFloatsWhereItWasDropped)
{
    Start();
    QDockWidget* output = Pane(ID_PANE_OUTPUT);
    StartDrag(output);
    // 60 px right of and 80 px above the work area's centre; the HitTest check proves the point is
    // clear of every marker.
    const QPoint drop = InFrame(Frame().centralWidget()).center() + QPoint(60, -80);
    ASSERT_FALSE(Docking().Guides()->HitTest(drop).IsValid());
    DropAt(drop);
    EXPECT_TRUE(output->isFloating());
    EXPECT_TRUE(output->isVisible());
    // The floating pane lands near the global drop point: for a 300 by 200 pane, within 500 px in
    // Manhattan distance.
    EXPECT_LT((output->pos() - Frame().mapToGlobal(drop)).manhattanLength(), output->width() + output->height());
}

TEST_F(PaneDocking, SmartDockingIsOnAtStartAndTheLooksFromOffice2003SwitchItOn)
{
    Start();
    EXPECT_EQ(Docking().GetDockingMode(), DockingMode::Smart);
    // In the standard mode a drag is the dock widget's own: no guides.
    Docking().SetDockingMode(DockingMode::Standard);
    QDockWidget* output = Pane(ID_PANE_OUTPUT);
    CPaneCaption* caption = Caption(output);
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseMove(caption, QPoint(60, 40));
    EXPECT_FALSE(Docking().IsDragging());
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(60, 40));
    ProcessEvents();

    // These looks switch the mode to standard.
    for (int look : {ID_VIEW_APPLOOK_WIN_2000, ID_VIEW_APPLOOK_OFF_XP, ID_VIEW_APPLOOK_WIN_XP}) {
        ASSERT_TRUE(Frame().ExecuteCommand(look));
        EXPECT_EQ(Docking().GetDockingMode(), DockingMode::Standard) << look;
    }
    for (int look : {ID_VIEW_APPLOOK_OFF_2003, ID_VIEW_APPLOOK_VS_2005, ID_VIEW_APPLOOK_VS_2008,
                     ID_VIEW_APPLOOK_OFF_2007_BLUE, ID_VIEW_APPLOOK_OFF_2007_BLACK, ID_VIEW_APPLOOK_OFF_2007_SILVER,
                     ID_VIEW_APPLOOK_OFF_2007_AQUA, ID_VIEW_APPLOOK_WINDOWS_7}) {
        // Reset to standard before each look, so that the switch back to smart is seen for every
        // one.
        Docking().SetDockingMode(DockingMode::Standard);
        ASSERT_TRUE(Frame().ExecuteCommand(look));
        EXPECT_EQ(Docking().GetDockingMode(), DockingMode::Smart) << look;
    }
}
