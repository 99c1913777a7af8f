/*
 * Walks a window's widgets in the order its layouts read, and uses that order to chain Tab and to
 * pick the control a dialog opens with. InLayoutOrder starts from the root's layout, or from the
 * root itself when it has none. CollectLayout picks a reading order by layout kind and hands each
 * item to CollectItem, which sends widgets to CollectWidget and nested layouts back to
 * CollectLayout. CollectWidget stops at the first widget that takes Tab focus, so a focusable
 * container is one stop and its children are never visited. SetTabOrderByLayout chains the list
 * pair by pair, and FirstField filters it.
 */
#include "ui/dialogs/TabOrder.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>
#include <algorithm>
#include <tuple>
#include <vector>

namespace {

// Declared ahead because CollectWidget and CollectLayout call each other.
void CollectLayout(const QLayout* pLayout, std::vector<QWidget*>& out);

bool TakesTab(const QWidget* w)
{
    // Only the TabFocus bit counts, so StrongFocus and WheelFocus, which include it, pass, while
    // ClickFocus and NoFocus fail.
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

void CollectWidget(QWidget* w, std::vector<QWidget*>& out)
{
    // A top-level window keeps a tab chain of its own, so it and everything under it are left out
    // of this one.
    if (w->isWindow())
        return;
    // A control that takes the focus is one stop, whatever it holds inside.
    if (TakesTab(w)) {
        out.push_back(w);
        return;
    }
    if (w->layout()) {
        CollectLayout(w->layout(), out);
        return;
    }
    // Children placed by hand: as they stand.
    std::vector<QWidget*> children;
    // children() lists widgets in creation order. Sorting by (y, x) reads them row by row, left to
    // right, and stable_sort keeps creation order for widgets at the same position.
    for (QObject* o : w->children())
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow())
            children.push_back(c);
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return std::make_tuple(a->y(), a->x()) < std::make_tuple(b->y(), b->x());
    });
    for (QWidget* c : children)
        CollectWidget(c, out);
}

void CollectItem(QLayoutItem* pItem, std::vector<QWidget*>& out)
{
    if (!pItem)
        return;
    if (QWidget* w = pItem->widget())
        CollectWidget(w, out);
    else if (QLayout* l = pItem->layout())
        CollectLayout(l, out);
}

void CollectLayout(const QLayout* pLayout, std::vector<QWidget*>& out)
{
    // Each form row reads label, then field. A spanning row fills only SpanningRole, and itemAt
    // gives null for an empty role, which CollectItem drops.
    if (const auto* pForm = qobject_cast<const QFormLayout*>(pLayout)) {
        for (int row = 0; row < pForm->rowCount(); ++row)
            for (QFormLayout::ItemRole role :
                 {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                CollectItem(pForm->itemAt(row, role), out);
        return;
    }
    // Grid items are stored in insertion order, not by position, so they are sorted by their
    // top-left cell. An item added last at (0,1) still comes before one at (1,0), and a spanning
    // item counts at its first cell.
    if (const auto* pGrid = qobject_cast<const QGridLayout*>(pLayout)) {
        struct Cell {
            int row, column, index;
        };
        std::vector<Cell> cells;
        for (int i = 0; i < pGrid->count(); ++i) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            pGrid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            cells.push_back({row, column, i});
        }
        std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
            return std::tie(a.row, a.column) < std::tie(b.row, b.column);
        });
        for (const Cell& c : cells)
            CollectItem(pGrid->itemAt(c.index), out);
        return;
    }
    // Any other layout is read in item index order.
    std::vector<QLayoutItem*> items;
    for (int i = 0; i < pLayout->count(); ++i)
        items.push_back(pLayout->itemAt(i));
    // A reversed box shows its items in the opposite order to their indices, so reversing the list
    // restores the order on screen.
    if (const auto* pBox = qobject_cast<const QBoxLayout*>(pLayout))
        if (pBox->direction() == QBoxLayout::RightToLeft || pBox->direction() == QBoxLayout::BottomToTop)
            std::reverse(items.begin(), items.end());
    for (QLayoutItem* pItem : items)
        CollectItem(pItem, out);
}

std::vector<QWidget*> InLayoutOrder(QWidget* pRoot)
{
    std::vector<QWidget*> order;
    // Without a layout, the root goes through CollectWidget, which gives nothing when the root is
    // itself a window.
    if (pRoot->layout())
        CollectLayout(pRoot->layout(), order);
    else
        CollectWidget(pRoot, order);
    return order;
}

// Enabled as the window will show it (the window itself may not be shown yet).
bool CanTakeFocus(const QWidget* w, const QWidget* pRoot)
{
    // isHidden catches an explicit hide. isVisibleTo checks the ancestors only up to the window,
    // so the test holds before the window is shown.
    return w->isEnabled() && !w->isHidden() && w->isVisibleTo(pRoot->window());
}

} // namespace

void SetTabOrderByLayout(QWidget* pWindow)
{
    const std::vector<QWidget*> order = InLayoutOrder(pWindow);
    // Each call places the second widget right after the first, so consecutive pairs build the
    // whole chain. A list of zero or one widget sets nothing.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QWidget* FirstField(QWidget* pRoot)
{
    const std::vector<QWidget*> order = InLayoutOrder(pRoot);
    QWidget* pFirstControl = nullptr;
    // The first enabled non-button ends the search. A button is only kept as a fallback, and null
    // comes back when nothing can take the focus.
    for (QWidget* w : order) {
        if (!CanTakeFocus(w, pRoot))
            continue;
        if (!qobject_cast<QAbstractButton*>(w))
            return w;
        if (!pFirstControl)
            pFirstControl = w;
    }
    return pFirstControl;
}

void LayOutBesideIcon(QDialog* pDialog, QStyle::StandardPixmap icon, QLayout* pContent, QWidget* pButtons)
{
    auto* pIcon = new QLabel(pDialog);
    pIcon->setPixmap(pDialog->style()->standardIcon(icon).pixmap(48, 48));
    pIcon->setAlignment(Qt::AlignTop);
    // The content gets stretch 1 in the row and the row gets stretch 1 in the column, so spare
    // room goes to the content and the buttons keep their natural height.
    auto* top = new QHBoxLayout;
    top->addWidget(pIcon);
    top->addLayout(pContent, 1);
    // Passing the dialog installs this layout on it, and through it the content and buttons become
    // the dialog's.
    auto* layout = new QVBoxLayout(pDialog);
    layout->addLayout(top, 1);
    layout->addWidget(pButtons);
    // The tab order is set only after the whole layout is built, so the content's controls come
    // before the buttons.
    SetTabOrderByLayout(pDialog);
}
