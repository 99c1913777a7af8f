/*
 * Draws the tabs that run along the top edge of the window's tab bars in one of two looks, and
 * hands every other element, and every tab on another side, to a fresh instance of the
 * application's current style. drawControl takes over the tab shape and, for STYLE_VS2005, the
 * label, which it shifts right by half the slant. sizeFromContents widens those same tabs by the
 * whole slant, so the shifted text still fits. Both private painters save and restore the painter,
 * so their antialiasing, pens and brushes never reach the base style.
 */
#include "platform/wnd/MdiTabStyle.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionTab>

namespace {

// The tabs are drawn so only where the window's tabs run along its top edge.
bool IsTopTab(const QStyleOption* option)
{
    // A non-tab option casts to null and gives false, as does a tab bar along the left, right or
    // bottom edge; such tabs fall through to the base style.
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    return tab && (tab->shape == QTabBar::RoundedNorth || tab->shape == QTabBar::TriangularNorth);
}

// A fresh instance of the style in force: the proxy owns its base, and the application may
// replace its own style with the next look.
QStyle* CurrentStyle()
{
    const QString name = QApplication::style() ? QApplication::style()->name() : QString();
    QStyle* s = QStyleFactory::create(name);
    // When the factory knows no style by the current name, Fusion is the base.
    return s ? s : QStyleFactory::create(QStringLiteral("Fusion"));
}

}

// The proxy takes ownership of the base that CurrentStyle creates.
CMdiTabStyle::CMdiTabStyle(Kind kind) : QProxyStyle(CurrentStyle()), m_Kind(kind) {}

void CMdiTabStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (!IsTopTab(option)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // IsTopTab has already shown that this cast yields a tab option.
    const auto& tab = *qstyleoption_cast<const QStyleOptionTab*>(option);
    switch (element) {
    case CE_TabBarTabShape:
        if (m_Kind == STYLE_VS2005)
            DrawVS2005Shape(tab, painter);
        else
            DrawThemedShape(tab, painter);
        return;
    case CE_TabBarTabLabel:
        if (m_Kind == STYLE_VS2005) {
            // The text clears the slant.
            QStyleOptionTab shifted = tab;
            // For example, a tab 24 high has a slant of 12, so its text starts 6 further right.
            shifted.rect.adjust(SlantWidth(tab.rect.height()) / 2, 0, 0, 0);
            QProxyStyle::drawControl(element, &shifted, painter, widget);
            return;
        }
        break;
    default: break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QSize CMdiTabStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const
{
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    // With the same slant, a base size of 80 by 24 becomes 92 by 24.
    if (type == CT_TabBarTab && m_Kind == STYLE_VS2005 && IsTopTab(option))
        s.rwidth() += SlantWidth(s.height());
    return s;
}

void CMdiTabStyle::DrawVS2005Shape(const QStyleOptionTab& tab, QPainter* painter) const
{
    const QRect r = tab.rect;
    const bool bSelected = tab.state & State_Selected;
    const int slant = SlantWidth(r.height());
    // Unselected tabs start 2 lower, so the selected one stands taller.
    const int top = r.top() + (bSelected ? 0 : 2);
    QPolygonF shape;
    // The outline climbs the slant, bevels 3 across the top left and 2 at the top right, then runs
    // down to one below the bottom, so it overlaps the bar's edge.
    shape << QPointF(r.left(), r.bottom() + 1) << QPointF(r.left() + slant, top + 2)
          << QPointF(r.left() + slant + 3, top) << QPointF(r.right() - 2, top) << QPointF(r.right(), top + 2)
          << QPointF(r.right(), r.bottom() + 1);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (bSelected) {
        painter->setBrush(tab.palette.base());
    } else {
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0.0, tab.palette.button().color().lighter(104));
        fill.setColorAt(1.0, tab.palette.button().color().darker(106));
        painter->setBrush(fill);
    }
    painter->setPen(QPen(tab.palette.dark().color(), 1.0));
    painter->drawPolygon(shape);
    if (bSelected) {
        // Open towards its window.
        painter->setPen(QPen(tab.palette.base().color(), 1.0));
        // Painting the bottom edge in the base colour erases the outline there, so the selected
        // tab joins its page.
        painter->drawLine(QPointF(r.left() + 1, r.bottom() + 0.5), QPointF(r.right() - 1, r.bottom() + 0.5));
    }
    painter->restore();
}

void CMdiTabStyle::DrawThemedShape(const QStyleOptionTab& tab, QPainter* painter) const
{
    const bool bSelected = tab.state & State_Selected;
    const bool bHot = tab.state & State_MouseOver;
    // The active tab stands higher and wider than its neighbours.
    QRect r = tab.rect.adjusted(1, bSelected ? 0 : 2, -1, 0);
    if (bSelected)
        r.adjust(-1, 0, 1, 0);

    QPainterPath path;
    const qreal radius = 3.0;
    path.moveTo(r.left(), r.bottom() + 1);
    path.lineTo(r.left(), r.top() + radius);
    // The control point at the corner rounds each top corner over 3 pixels.
    path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    path.lineTo(r.right() - radius, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
    path.lineTo(r.right(), r.bottom() + 1);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    const QColor face = tab.palette.button().color();
    fill.setColorAt(0.0, Qt::white);
    // The selected tab fades from white to the base colour; an unselected one reaches the button
    // face at 0.6, then darkens by the bottom.
    fill.setColorAt(bSelected ? 1.0 : 0.6, bSelected ? tab.palette.base().color() : face);
    if (!bSelected)
        fill.setColorAt(1.0, face.darker(110));
    painter->setBrush(fill);
    painter->setPen(QPen(tab.palette.dark().color(), 1.0));
    painter->drawPath(path);
    if (bSelected || bHot) {
        // The themed mark of the active (or pointed-at) tab: a warm top edge.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(bSelected ? ThemedAccent() : ThemedAccent().lighter(130));
        painter->drawRect(QRect(r.left() + 2, r.top(), r.width() - 4, 3));
    }
    painter->restore();
}
