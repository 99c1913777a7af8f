#pragma once
// Docking of a main window's panes beyond what Qt's dock widgets do by themselves:
// - auto-hide: a pane shrinks to a tab on a side bar at the window's edge and slides out
//   over the work area while its tab is pointed at or after it is clicked; the pin on its
//   caption hides it, the pin on the slid-out pane docks it again;
// - smart docking: while a pane's caption is dragged, guide markers over the frame and over
//   the pane under the cursor show where it will dock, and a drop on a marker docks it there.
// Each pane handed to the manager gets a caption of its own that carries the pin.
#include <QDockWidget>
#include <QObject>
#include <QPointer>
#include <QWidgetAction>
#include <QRect>
#include <map>
#include <string>
#include <vector>

class QMainWindow;
class QToolBar;
class QWidget;
class CAutoHideTab;
class CAutoHideFlyout;
class CDockingGuides;
class CPaneCaption;

enum class DockingMode {
    Standard, // Qt's own dragging: the dock widget shows where it goes
    Smart,    // guide markers
};

// Where a dragged pane goes when dropped: a side of the frame, or a side of a docked pane
// (or tabbed into it).
struct CDockTarget {
    QDockWidget* pPane = nullptr; // none: a side of the frame
    Qt::DockWidgetArea side = Qt::NoDockWidgetArea;
    bool bTab = false;
    bool IsValid() const { return bTab || side != Qt::NoDockWidgetArea; }
    bool operator==(const CDockTarget& o) const { return pPane == o.pPane && side == o.side && bTab == o.bTab; }
};

class CDockingManager : public QObject {
    Q_OBJECT
public:
    explicit CDockingManager(QMainWindow& frame);
    ~CDockingManager() override;

    // Gives a pane its caption; the pane is looked after from then on.
    void AddPane(QDockWidget* pane);

    void SetDockingMode(DockingMode mode) { m_Mode = mode; }
    DockingMode GetDockingMode() const { return m_Mode; }

    // ---- auto-hide
    // Hides a docked pane to the side bar of the side it is docked at; false when it is
    // floating, hidden or already auto-hidden.
    bool AutoHide(QDockWidget* pane);
    // Docks an auto-hidden pane again where it was.
    bool Pin(QDockWidget* pane);
    bool IsAutoHidden(const QDockWidget* pane) const;
    Qt::DockWidgetArea AutoHideSide(const QDockWidget* pane) const;
    // Slides an auto-hidden pane out (and gives it the focus when asked); a docked or floating
    // pane is shown and raised.
    void ShowPane(QDockWidget* pane, bool bFocus);
    void SlideIn();
    // The width (left, right) or height (top, bottom) the slid-out pane takes, as its grip
    // is dragged: from a narrow pane up to most of the work area.
    void SetSlideSize(int nSize);
    // The auto-hidden pane that is out (or sliding out), none otherwise.
    QDockWidget* SlidOutPane() const;
    bool IsFullyOut() const;
    // The widget a pane shows, wherever it is now.
    QWidget* PaneContent(const QDockWidget* pane) const;
    QToolBar* SideBar(Qt::DockWidgetArea side) const;
    QWidget* AutoHideTab(const QDockWidget* pane) const;
    QWidget* Flyout() const;
    CPaneCaption* Caption(const QDockWidget* pane) const;

    // The auto-hidden panes as the profile keeps them: "name=side;...", side one of "left",
    // "right", "top", "bottom". Panes not made yet are hidden when they are added.
    std::wstring SaveAutoHideState() const;
    void RestoreAutoHideState(const std::wstring& state);
    // A pane made after the state was restored is hidden as the state says; false when it
    // is not among the hidden ones.
    bool RestorePane(QDockWidget* pane);

    // ---- smart docking
    bool IsDragging() const { return m_pDragged != nullptr; }
    QDockWidget* DraggedPane() const { return m_pDragged; }
    CDockingGuides* Guides() const { return m_pGuides; }
    // A guide marker's rectangle in frame coordinates while a drag is on; empty when that
    // marker is not shown.
    QRect GuideRect(const CDockTarget& target) const;

    // From the captions: a press, a move and a release with the left button, global points.
    // False: not taken (Qt's own dragging goes on).
    bool OnCaptionPress(CPaneCaption* caption, const QPoint& global);
    bool OnCaptionMove(CPaneCaption* caption, const QPoint& global);
    bool OnCaptionRelease(CPaneCaption* caption, const QPoint& global);
    void CancelDrag();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    friend class CAutoHideTab;
    friend class CAutoHideFlyout;
    struct CHidden {
        Qt::DockWidgetArea side = Qt::NoDockWidgetArea;
        QPointer<QWidget> content;
        int nSize = 0; // width (left, right) or height (top, bottom) it slides out to
        QPointer<QWidgetAction> pTabAction;
        QPointer<CAutoHideTab> pTab;
    };
    QRect WorkRect() const;
    QRect FlyoutRect(const CHidden& h, double fraction) const;
    void SetFlyoutFraction(double fraction);
    void UpdateSideBars();
    void OnTabEntered(CAutoHideTab* tab);
    void OnTabClicked(CAutoHideTab* tab);
    void OnPointerLeft();
    void OnFocusChanged(QWidget* now);
    bool PointerOverSlidOut() const;
    void Dock(QDockWidget* pane, const CDockTarget& target);
    void UpdateDrag(const QPoint& global);

    QMainWindow& m_Frame;
    DockingMode m_Mode = DockingMode::Smart;
    std::map<QDockWidget*, CPaneCaption*> m_Captions;
    std::map<QDockWidget*, CHidden> m_Hidden;
    std::map<std::wstring, Qt::DockWidgetArea> m_Pending; // restored before the pane is made
    std::map<Qt::DockWidgetArea, QToolBar*> m_SideBars;
    CAutoHideFlyout* m_pFlyout = nullptr;
    QPointer<QDockWidget> m_pOut; // the pane in the flyout
    double m_dOut = 0.0;          // how far it is out, 0 to 1
    double m_dOutTarget = 0.0;
    int m_nSlideTimer = 0;
    int m_nHideTimer = 0;
    int m_nHoverTimer = 0;
    QPointer<CAutoHideTab> m_pHovered;
    bool m_bPinning = false; // our own show and hide of a pane

    // The drag: pressed caption, where, and once it moved far enough, the pane dragged.
    QPointer<CPaneCaption> m_pPressed;
    QPoint m_PressPos;
    QPoint m_PressOffset; // from the pane's top left
    QPointer<QDockWidget> m_pDragged;
    CDockingGuides* m_pGuides = nullptr;
};
