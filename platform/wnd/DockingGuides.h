#pragma once
// The guide markers shown over a main window while a pane is dragged: one at each side of
// the frame's work area, and a cross of five over the pane under the cursor (its four sides
// and its middle, where the dragged pane joins it as a tab). Drawn on one see-through
// widget over the frame that lets every mouse event through.
#include <QWidget>
#include <map>

#include "platform/wnd/DockingManager.h"

class CDockingGuides : public QWidget {
public:
    static constexpr int kMarker = 32; // a marker's side
    static constexpr int kGap = 4;     // between the markers of the cross

    explicit CDockingGuides(QWidget* frame);

    // Markers at the given sides of the work area (frame coordinates).
    void SetFrameGuides(const QRect& work, Qt::DockWidgetAreas sides);
    // The cross over a pane (its rectangle in frame coordinates); none: no cross.
    void SetPaneGuides(QDockWidget* pane, const QRect& paneRect, bool bSides, bool bTab);
    // Where the pane would go (highlighted) or, with no target, its outline at the cursor.
    void SetPreview(const CDockTarget& hot, const QRect& preview);

    CDockTarget HitTest(const QPoint& pos) const;
    // Empty when that marker is not shown.
    QRect MarkerRect(const CDockTarget& target) const;
    QDockWidget* PaneUnderGuides() const { return m_pPane; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void PaintMarker(QPainter& p, const QRect& r, Qt::DockWidgetArea side, bool bTab, bool bHot) const;

    std::map<Qt::DockWidgetArea, QRect> m_Frame;
    QDockWidget* m_pPane = nullptr;
    std::map<Qt::DockWidgetArea, QRect> m_PaneSides;
    QRect m_PaneTab;
    QPoint m_PaneCenter;
    CDockTarget m_Hot;
    QRect m_Preview;
};
