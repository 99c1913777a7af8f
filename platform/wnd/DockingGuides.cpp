/*
 * Draws the guide markers over the frame during a pane drag and reports which marker lies under a
 * point. SetFrameGuides and SetPaneGuides work out marker rectangles in frame coordinates, keep
 * them in maps keyed by side, and ask for a repaint. HitTest and MarkerRect read those same maps,
 * and SetPreview stores the hot target and the outline that paintEvent draws under the markers.
 * The widget ignores the mouse, so the caller feeds it pointer positions and reads the results
 * back.
 */
#include "platform/wnd/DockingGuides.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The sides SetFrameGuides tries; a side gets a marker only when it is set in the mask it is
// given.
constexpr Qt::DockWidgetArea kSides[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea,
                                         Qt::BottomDockWidgetArea};

}

CDockingGuides::CDockingGuides(QWidget* frame) : QWidget(frame)
{
    setObjectName(QStringLiteral("DockingGuides"));
    // The drag's events go to the caption that was pressed; the guides only show.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void CDockingGuides::SetFrameGuides(const QRect& work, Qt::DockWidgetAreas sides)
{
    // Rebuilt on each call, so a side that has left the mask loses its marker.
    m_Frame.clear();
    const int m = 8; // from the work area's edge
    const QPoint c = work.center();
    for (Qt::DockWidgetArea side : kSides) {
        if (!(sides & side))
            continue;
        QRect r(0, 0, kMarker, kMarker);
        switch (side) {
        case Qt::LeftDockWidgetArea: r.moveTo(work.left() + m, c.y() - kMarker / 2); break;
        // QRect::right() is inclusive, hence the +1: for a work area 800 wide, right() is 799 and
        // x = 799 - 8 - 32 + 1 = 760, so the marker ends 8 pixels short of the edge, as on the
        // left.
        case Qt::RightDockWidgetArea: r.moveTo(work.right() - m - kMarker + 1, c.y() - kMarker / 2); break;
        case Qt::TopDockWidgetArea: r.moveTo(c.x() - kMarker / 2, work.top() + m); break;
        default: r.moveTo(c.x() - kMarker / 2, work.bottom() - m - kMarker + 1); break;
        }
        m_Frame.emplace(side, r);
    }
    update();
}

void CDockingGuides::SetPaneGuides(QDockWidget* pane, const QRect& paneRect, bool bSides, bool bTab)
{
    // Reset on each call: a null pane leaves no cross, and an empty m_PaneTab contains no point,
    // so it is neither hit nor drawn.
    m_pPane = pane;
    m_PaneSides.clear();
    m_PaneTab = {};
    if (pane) {
        const QPoint c = m_PaneCenter = paneRect.center();
        // Marker centres of the cross lie 36 pixels apart, which leaves a 4-pixel gap: with the
        // pane centred at (200,150), the middle marker starts at (184,134) and the left one at
        // (148,134).
        const int step = kMarker + kGap;
        const QRect middle(c.x() - kMarker / 2, c.y() - kMarker / 2, kMarker, kMarker);
        if (bTab)
            m_PaneTab = middle;
        if (bSides) {
            m_PaneSides.emplace(Qt::LeftDockWidgetArea, middle.translated(-step, 0));
            m_PaneSides.emplace(Qt::RightDockWidgetArea, middle.translated(step, 0));
            m_PaneSides.emplace(Qt::TopDockWidgetArea, middle.translated(0, -step));
            m_PaneSides.emplace(Qt::BottomDockWidgetArea, middle.translated(0, step));
        }
    }
    update();
}

void CDockingGuides::SetPreview(const CDockTarget& hot, const QRect& preview)
{
    // Called on every pointer move during a drag; repaints only when something changed.
    if (hot == m_Hot && preview == m_Preview)
        return;
    m_Hot = hot;
    m_Preview = preview;
    update();
}

CDockTarget CDockingGuides::HitTest(const QPoint& pos) const
{
    // The cross lies over the pane, so it is looked at before the frame's markers.
    if (m_pPane) {
        if (m_PaneTab.contains(pos))
            return {m_pPane, Qt::NoDockWidgetArea, true};
        for (const auto& [side, r] : m_PaneSides)
            if (r.contains(pos))
                return {m_pPane, side, false};
    }
    // A frame marker is reported with no pane, which marks it as a side of the frame's work area.
    for (const auto& [side, r] : m_Frame)
        if (r.contains(pos))
            return {nullptr, side, false};
    return {};
}

QRect CDockingGuides::MarkerRect(const CDockTarget& target) const
{
    if (!target.pPane) {
        auto it = m_Frame.find(target.side);
        return it == m_Frame.end() ? QRect() : it->second;
    }
    // A target on a pane other than the one under the cross has no marker shown.
    if (target.pPane != m_pPane)
        return {};
    if (target.bTab)
        return m_PaneTab;
    auto it = m_PaneSides.find(target.side);
    return it == m_PaneSides.end() ? QRect() : it->second;
}

void CDockingGuides::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor hl = palette().color(QPalette::Highlight);
    if (!m_Preview.isEmpty()) {
        QColor fill = hl;
        // A hit target gets a stronger fill and a solid line; with none, a faint dashed outline
        // shows where the pane would float.
        fill.setAlpha(m_Hot.IsValid() ? 70 : 25);
        p.setBrush(fill);
        QPen pen(hl, 2, m_Hot.IsValid() ? Qt::SolidLine : Qt::DashLine);
        p.setPen(pen);
        // Inset by one pixel so the 2-pixel pen stays inside the preview rectangle.
        p.drawRect(QRectF(m_Preview).adjusted(1, 1, -1, -1));
    }
    if (m_pPane && (!m_PaneSides.empty() || !m_PaneTab.isEmpty())) {
        // The cross's backing, so it reads over any pane.
        const int step = kMarker + kGap;
        const QPoint mid = m_PaneCenter;
        QPainterPath cross;
        // Half the length of the long arm, with a 3-pixel margin: 36 + 16 + 3 = 55 with side
        // markers, but only 19 around a lone tab marker, which turns the cross into a square.
        const int half = m_PaneSides.empty() ? kMarker / 2 + 3 : step + kMarker / 2 + 3;
        const int arm = kMarker / 2 + 3;
        cross.addRoundedRect(QRectF(mid.x() - half, mid.y() - arm, 2 * half, 2 * arm), 4, 4);
        cross.addRoundedRect(QRectF(mid.x() - arm, mid.y() - half, 2 * arm, 2 * half), 4, 4);
        // The two bars overlap; winding fill plus simplified() merges them into one outline, so no
        // border is drawn where they cross.
        cross.setFillRule(Qt::WindingFill);
        p.setPen(QPen(palette().color(QPalette::Mid), 1));
        p.setBrush(palette().color(QPalette::Window));
        p.drawPath(cross.simplified());
        for (const auto& [side, r] : m_PaneSides)
            PaintMarker(p, r, side, false, m_Hot.pPane == m_pPane && !m_Hot.bTab && m_Hot.side == side);
        if (!m_PaneTab.isEmpty())
            PaintMarker(p, m_PaneTab, Qt::NoDockWidgetArea, true, m_Hot.pPane == m_pPane && m_Hot.bTab);
    }
    for (const auto& [side, r] : m_Frame)
        PaintMarker(p, r, side, false, !m_Hot.pPane && m_Hot.side == side);
}

void CDockingGuides::PaintMarker(QPainter& p, const QRect& r, Qt::DockWidgetArea side, bool bTab, bool bHot) const
{
    const QColor hl = palette().color(QPalette::Highlight);
    p.setPen(QPen(bHot ? hl.darker(130) : palette().color(QPalette::Dark), 1));
    p.setBrush(bHot ? hl.lighter(160) : palette().color(QPalette::Base));
    // Half-pixel inset puts the 1-pixel pen on pixel centres for a crisp edge.
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // The pane's place: a small window with its docked part filled.
    const QRectF w = QRectF(r).adjusted(6, 6, -6, -6);
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(w);
    QRectF part = w;
    // The filled part is a third of the window on the marker's side, about 6.7 pixels of the 20;
    // other sides leave the whole window, which the tab case replaces.
    switch (side) {
    case Qt::LeftDockWidgetArea: part.setWidth(w.width() / 3); break;
    case Qt::RightDockWidgetArea: part.setLeft(w.right() - w.width() / 3); break;
    case Qt::TopDockWidgetArea: part.setHeight(w.height() / 3); break;
    case Qt::BottomDockWidgetArea: part.setTop(w.bottom() - w.height() / 3); break;
    default: break;
    }
    if (bTab)
        part = w.adjusted(3, 3, -3, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(hl);
    p.drawRect(part);
    if (bTab) {
        // A tab below the filled page.
        p.drawRect(QRectF(w.left() + 3, w.bottom() - 2, w.width() / 3, 2));
    }
}
