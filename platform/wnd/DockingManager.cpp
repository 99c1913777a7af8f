/*
 * Adds auto-hide and drag-to-dock handling to a QMainWindow's dock panes. AddPane gives each pane
 * a CPaneCaption; AutoHide moves a pane's content into one shared flyout and leaves a tab on a
 * toolbar at that side, and Pin puts it back. The flyout slides with a timer that steps m_dOut
 * towards m_dOutTarget, while the tab and flyout enter and leave events and focus changes start
 * the hover and hide timers. Caption presses, moves and releases drive the drag: past the drag
 * distance a CDockingGuides overlay appears, UpdateDrag keeps its markers and preview current, and
 * the release docks at the hit marker or floats the pane. Auto-hidden panes are saved and restored
 * as name=side pairs.
 */
#include "platform/wnd/DockingManager.h"

#include <QApplication>
#include <QDockWidget>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMainWindow>
#include <QPainter>
#include <QStringList>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>
#include <cmath>

#include "platform/wnd/DockingGuides.h"
#include "platform/wnd/PaneCaption.h"

namespace {

constexpr Qt::DockWidgetArea kSides[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea,
                                         Qt::BottomDockWidgetArea};

constexpr int kSlideTick = 15;     // ms between the steps of a slide
// Five steps of 0.2 take the flyout from closed to fully out, about 75 ms at one step every 15 ms.
constexpr double kSlideStep = 0.2; // of the way out, each step
constexpr int kHoverDelay = 250;   // pointing at a tab this long slides its pane out
constexpr int kHideDelay = 600;    // the pointer away this long slides it back in
// The smallest slide extent; also the floor of a frame preview's size during a drag.
constexpr int kMinSlideSize = 120;

bool IsVertical(Qt::DockWidgetArea side)
{
    return side == Qt::LeftDockWidgetArea || side == Qt::RightDockWidgetArea;
}

// These names end up in the side bars' object names and in the saved auto-hide state; SideOf reads
// them back.
const wchar_t* SideName(Qt::DockWidgetArea side)
{
    switch (side) {
    case Qt::LeftDockWidgetArea: return L"left";
    case Qt::RightDockWidgetArea: return L"right";
    case Qt::TopDockWidgetArea: return L"top";
    case Qt::BottomDockWidgetArea: return L"bottom";
    default: return L"";
    }
}

Qt::DockWidgetArea SideOf(const std::wstring& name)
{
    for (Qt::DockWidgetArea side : kSides)
        if (name == SideName(side))
            return side;
    // Any text that is not one of the four names gives no side, which RestoreAutoHideState drops.
    return Qt::NoDockWidgetArea;
}

Qt::ToolBarArea ToolBarAreaOf(Qt::DockWidgetArea side)
{
    switch (side) {
    case Qt::LeftDockWidgetArea: return Qt::LeftToolBarArea;
    case Qt::RightDockWidgetArea: return Qt::RightToolBarArea;
    case Qt::TopDockWidgetArea: return Qt::TopToolBarArea;
    // Any value that is not a side falls through to the bottom.
    default: return Qt::BottomToolBarArea;
    }
}

}

// A hidden pane's tab on a side bar; its text runs down the left and right bars.
class CAutoHideTab : public QWidget {
public:
    CAutoHideTab(CDockingManager& manager, QDockWidget* pane, Qt::DockWidgetArea side)
        : m_Manager(manager), m_pPane(pane), m_Side(side)
    {
        setObjectName(QStringLiteral("AutoHideTab"));
        setFocusPolicy(Qt::NoFocus);
        setToolTip(pane->windowTitle());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QDockWidget* Pane() const { return m_pPane; }
    QSize sizeHint() const override
    {
        // The title's width plus 20 along the bar and the font's height plus 8 across it; on the
        // left and right bars the two are swapped, so a title 60 pixels wide in a 14-pixel font
        // gives a tab 22 wide and 80 tall.
        const int along = fontMetrics().horizontalAdvance(m_pPane ? m_pPane->windowTitle() : QString()) + 20;
        const int across = fontMetrics().height() + 8;
        return IsVertical(m_Side) ? QSize(across, along) : QSize(along, across);
    }

protected:
    void enterEvent(QEnterEvent*) override
    {
        update();
        // Entering starts the hover delay, and leaving starts the hide delay, both in the manager.
        m_Manager.OnTabEntered(this);
    }
    void leaveEvent(QEvent*) override
    {
        update();
        m_Manager.OnPointerLeft();
    }
    void mousePressEvent(QMouseEvent*) override { m_Manager.OnTabClicked(this); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The tab stays highlighted while its pane is out, not only while the pointer is on it.
        const bool bOut = m_Manager.SlidOutPane() == m_pPane;
        const QColor back = palette().color(QPalette::Button);
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(underMouse() || bOut ? palette().color(QPalette::Midlight) : back);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        // The side the tab hangs from is marked, as a tab's edge.
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        switch (m_Side) {
        case Qt::LeftDockWidgetArea: p.drawLine(1, 1, 1, height() - 2); break;
        case Qt::RightDockWidgetArea: p.drawLine(width() - 2, 1, width() - 2, height() - 2); break;
        case Qt::TopDockWidgetArea: p.drawLine(1, 1, width() - 2, 1); break;
        default: p.drawLine(1, height() - 2, width() - 2, height() - 2); break;
        }
        p.setPen(palette().color(QPalette::ButtonText));
        const QString text = m_pPane ? m_pPane->windowTitle() : QString();
        if (IsVertical(m_Side)) {
            // Moved to the right edge and turned a quarter turn so the text runs top to bottom;
            // the text rectangle therefore takes the height and width swapped.
            p.translate(width(), 0);
            p.rotate(90);
            p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text);
        } else {
            p.drawText(rect(), Qt::AlignCenter, text);
        }
    }

private:
    CDockingManager& m_Manager;
    QPointer<QDockWidget> m_pPane;
    Qt::DockWidgetArea m_Side;
};

// The slid-out pane over the work area: a caption with the pin, then the pane's content.
class CAutoHideFlyout : public QFrame {
public:
    CAutoHideFlyout(CDockingManager& manager, QWidget* frame)
        : QFrame(frame), m_Manager(manager), m_pCaption(new CPaneCaption(manager, nullptr, true, this))
    {
        setObjectName(QStringLiteral("AutoHideFlyout"));
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        setLineWidth(1);
        setAutoFillBackground(true);
        setMouseTracking(true); // the cursor shows the grip
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(0);
        layout->addWidget(m_pCaption);
        // Stays hidden until ShowPane shows it.
        hide();
    }
    CPaneCaption* Caption() const { return m_pCaption; }
    void SetContent(QDockWidget* pane, QWidget* content, Qt::DockWidgetArea side)
    {
        // The previous content leaves the layout and is hidden; content passed again is left in
        // place.
        if (m_pContent && m_pContent != content) {
            layout()->removeWidget(m_pContent);
            m_pContent->hide();
        }
        m_pCaption->SetPane(pane);
        m_pContent = content;
        m_Side = side;
        // The edge towards the work area is the grip that makes the pane wider or taller.
        const int g = kGrip;
        switch (side) {
        case Qt::LeftDockWidgetArea: layout()->setContentsMargins(1, 1, g, 1); break;
        case Qt::RightDockWidgetArea: layout()->setContentsMargins(g, 1, 1, 1); break;
        case Qt::TopDockWidgetArea: layout()->setContentsMargins(1, 1, 1, g); break;
        default: layout()->setContentsMargins(1, g, 1, 1); break;
        }
        if (content) {
            // Stretch 1 lets the content take all the height below the caption.
            static_cast<QVBoxLayout*>(layout())->addWidget(content, 1);
            content->show();
        }
    }
    // Gives the content up, before it goes back to its dock.
    void Release(QWidget* content)
    {
        // Content that is not the current one is left alone.
        if (m_pContent == content) {
            layout()->removeWidget(content);
            m_pContent = nullptr;
            m_pCaption->SetPane(nullptr);
        }
    }
    // The grip along the inner edge, in the flyout's coordinates.
    QRect Grip() const
    {
        switch (m_Side) {
        case Qt::LeftDockWidgetArea: return {width() - kGrip, 0, kGrip, height()};
        case Qt::RightDockWidgetArea: return {0, 0, kGrip, height()};
        case Qt::TopDockWidgetArea: return {0, height() - kGrip, width(), kGrip};
        default: return {0, 0, width(), kGrip};
        }
    }

protected:
    // Called with no tab, this only stops a pending hide.
    void enterEvent(QEnterEvent*) override { m_Manager.OnTabEntered(nullptr); }
    void leaveEvent(QEvent*) override { m_Manager.OnPointerLeft(); }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Presses other than the left button, or off the grip, get the frame's usual handling.
        if (e->button() != Qt::LeftButton || !Grip().contains(e->position().toPoint()))
            return QFrame::mousePressEvent(e);
        m_bResizing = true;
        // The extent along the slide axis and the global position are kept, so resizing the flyout
        // during the drag does not move the reference point.
        m_nPressSize = IsVertical(m_Side) ? width() : height();
        m_PressPos = e->globalPosition().toPoint();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (!m_bResizing) {
            const bool bOnGrip = Grip().contains(e->position().toPoint());
            if (bOnGrip)
                setCursor(IsVertical(m_Side) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
            else
                unsetCursor();
            return QFrame::mouseMoveEvent(e);
        }
        const QPoint d = e->globalPosition().toPoint() - m_PressPos;
        int delta = 0;
        switch (m_Side) {
        case Qt::LeftDockWidgetArea: delta = d.x(); break;
        // Right and bottom flyouts grow as the pointer moves towards the middle: a right flyout
        // 300 wide with the pointer 50 pixels further left asks for 350, which SetSlideSize then
        // clamps.
        case Qt::RightDockWidgetArea: delta = -d.x(); break;
        case Qt::TopDockWidgetArea: delta = d.y(); break;
        default: delta = -d.y(); break;
        }
        m_Manager.SetSlideSize(m_nPressSize + delta);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (!m_bResizing)
            return QFrame::mouseReleaseEvent(e);
        m_bResizing = false;
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Esc puts the pane back on its side bar, and the focus back in the frame.
        if (e->key() == Qt::Key_Escape) {
            m_Manager.SlideIn();
            // The flyout's parent is the main window the manager passed to it.
            if (QWidget* c = static_cast<QMainWindow*>(parentWidget())->centralWidget())
                c->setFocus();
            return;
        }
        QFrame::keyPressEvent(e);
    }

private:
    static constexpr int kGrip = 5;
    CDockingManager& m_Manager;
    CPaneCaption* m_pCaption;
    QPointer<QWidget> m_pContent;
    Qt::DockWidgetArea m_Side = Qt::LeftDockWidgetArea;
    bool m_bResizing = false;
    int m_nPressSize = 0;
    QPoint m_PressPos;
};

CDockingManager::CDockingManager(QMainWindow& frame) : QObject(&frame), m_Frame(frame)
{
    setObjectName(QStringLiteral("DockingManager"));
    // One hidden toolbar per side; UpdateSideBars shows a bar while it holds a tab.
    for (Qt::DockWidgetArea side : kSides) {
        auto* bar = new QToolBar(&frame);
        bar->setObjectName(QStringLiteral("AutoHideBar_%1").arg(QString::fromWCharArray(SideName(side))));
        bar->setWindowTitle(QStringLiteral("Auto Hide"));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setContextMenuPolicy(Qt::PreventContextMenu);
        bar->setContentsMargins(0, 0, 0, 0);
        // Not a toolbar to show or hide from the pane menu: it shows while it holds a tab.
        bar->toggleViewAction()->setVisible(false);
        // The top and bottom bars take a line of their own beside the toolbars.
        if (side == Qt::TopDockWidgetArea || side == Qt::BottomDockWidgetArea)
            frame.addToolBarBreak(ToolBarAreaOf(side));
        frame.addToolBar(ToolBarAreaOf(side), bar);
        bar->hide();
        m_SideBars.emplace(side, bar);
    }
    m_pFlyout = new CAutoHideFlyout(*this, &frame);
    // A focus change outside the flyout can slide it back in.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    // The frame's resizes and layout changes refit the flyout and the guides.
    frame.installEventFilter(this);
}

CDockingManager::~CDockingManager() = default;

void CDockingManager::AddPane(QDockWidget* pane)
{
    // Null panes and panes already added are ignored.
    if (!pane || m_Captions.count(pane))
        return;
    auto* caption = new CPaneCaption(*this, pane, false, pane);
    pane->setTitleBarWidget(caption);
    m_Captions.emplace(pane, caption);
    pane->installEventFilter(this);
    // The pane is only used here as a key, never dereferenced; deleting the tab's action also
    // removes the tab from its bar.
    connect(pane, &QObject::destroyed, this, [this, pane] {
        m_Captions.erase(pane);
        auto it = m_Hidden.find(pane);
        if (it != m_Hidden.end()) {
            if (QWidgetAction* a = it->second.pTabAction)
                delete a;
            m_Hidden.erase(it);
        }
    });
}

CPaneCaption* CDockingManager::Caption(const QDockWidget* pane) const
{
    auto it = m_Captions.find(const_cast<QDockWidget*>(pane));
    return it == m_Captions.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- auto-hide

bool CDockingManager::AutoHide(QDockWidget* pane)
{
    // Only a registered pane that is docked, shown and not yet hidden can be hidden.
    if (!pane || !m_Captions.count(pane) || IsAutoHidden(pane) || pane->isFloating() || pane->isHidden())
        return false;
    const Qt::DockWidgetArea side = m_Frame.dockWidgetArea(pane);
    if (side == Qt::NoDockWidgetArea)
        return false;
    // A drag under way is ended so the guides never refer to a hidden pane.
    CancelDrag();
    CHidden h;
    h.side = side;
    // The pane's current width or height along the slide axis, at least 120: a left pane 90 wide
    // slides out 120 wide.
    h.nSize = std::max(kMinSlideSize, IsVertical(side) ? pane->width() : pane->height());
    h.content = pane->widget();
    // The content leaves the dock, which keeps its place in the layout while hidden.
    pane->setWidget(nullptr);
    if (h.content)
        h.content->setParent(m_pFlyout);
    m_bPinning = true;
    pane->hide();
    m_bPinning = false;

    // at() cannot fail: the constructor fills all four sides.
    QToolBar* bar = m_SideBars.at(side);
    h.pTab = new CAutoHideTab(*this, pane, side);
    // The bar owns the action and the action owns the tab, so deleting the action removes both.
    h.pTabAction = new QWidgetAction(bar);
    h.pTabAction->setDefaultWidget(h.pTab);
    bar->addAction(h.pTabAction);
    m_Hidden.emplace(pane, h);
    UpdateSideBars();
    if (CPaneCaption* c = Caption(pane))
        c->UpdateState();
    return true;
}

bool CDockingManager::Pin(QDockWidget* pane)
{
    auto it = m_Hidden.find(pane);
    if (it == m_Hidden.end())
        return false;
    // Copied because erasing the entry would destroy it.
    CHidden h = it->second;
    // The slid-out pane is closed at once, with no slide-in, before its content goes back.
    if (m_pOut == pane) {
        killTimer(m_nSlideTimer);
        m_nSlideTimer = 0;
        m_dOut = m_dOutTarget = 0.0;
        m_pFlyout->hide();
        m_pOut = nullptr;
    }
    // Taken out of the flyout's layout before the dock gets it back.
    if (h.content)
        m_pFlyout->Release(h.content);
    m_Hidden.erase(it);
    delete h.pTabAction.data(); // and its tab
    if (h.content)
        pane->setWidget(h.content);
    // m_bPinning marks a show done by the manager itself, so eventFilter does not take it as a
    // request to pin.
    m_bPinning = true;
    pane->show();
    m_bPinning = false;
    UpdateSideBars();
    if (CPaneCaption* c = Caption(pane))
        c->UpdateState();
    return true;
}

bool CDockingManager::IsAutoHidden(const QDockWidget* pane) const
{
    return m_Hidden.count(const_cast<QDockWidget*>(pane)) != 0;
}

Qt::DockWidgetArea CDockingManager::AutoHideSide(const QDockWidget* pane) const
{
    auto it = m_Hidden.find(const_cast<QDockWidget*>(pane));
    return it == m_Hidden.end() ? Qt::NoDockWidgetArea : it->second.side;
}

QWidget* CDockingManager::PaneContent(const QDockWidget* pane) const
{
    if (!pane)
        return nullptr;
    auto it = m_Hidden.find(const_cast<QDockWidget*>(pane));
    return it == m_Hidden.end() ? pane->widget() : it->second.content.data();
}

QToolBar* CDockingManager::SideBar(Qt::DockWidgetArea side) const
{
    auto it = m_SideBars.find(side);
    return it == m_SideBars.end() ? nullptr : it->second;
}

QWidget* CDockingManager::AutoHideTab(const QDockWidget* pane) const
{
    auto it = m_Hidden.find(const_cast<QDockWidget*>(pane));
    return it == m_Hidden.end() ? nullptr : it->second.pTab.data();
}

QWidget* CDockingManager::Flyout() const
{
    return m_pFlyout;
}

QDockWidget* CDockingManager::SlidOutPane() const
{
    // Only a pane sliding out or fully out counts; during a slide-in m_pOut is still set but this
    // returns null.
    return m_dOutTarget > 0.0 ? m_pOut.data() : nullptr;
}

bool CDockingManager::IsFullyOut() const
{
    return m_pOut && m_dOut >= 1.0 && m_pFlyout->isVisible();
}

void CDockingManager::UpdateSideBars()
{
    // operator[] gives 0 for a side with no tabs, so its bar is hidden.
    std::map<Qt::DockWidgetArea, int> counts;
    for (const auto& [pane, h] : m_Hidden)
        ++counts[h.side];
    for (const auto& [side, bar] : m_SideBars)
        bar->setVisible(counts[side] > 0);
}

void CDockingManager::ShowPane(QDockWidget* pane, bool bFocus)
{
    if (!pane)
        return;
    auto it = m_Hidden.find(pane);
    // A pane that is not auto-hidden is simply shown and raised in its dock.
    if (it == m_Hidden.end()) {
        pane->show();
        pane->raise();
        if (bFocus && pane->widget())
            pane->widget()->setFocus();
        return;
    }
    if (m_pOut != pane) {
        // Switching to another pane starts it from closed, so the new pane slides in from the
        // edge.
        if (m_pOut)
            m_dOut = 0.0;
        m_pOut = pane;
        m_pFlyout->SetContent(pane, it->second.content, it->second.side);
    }
    m_dOutTarget = 1.0;
    // Placed at the current fraction before it is shown, so it never appears at an old size or
    // place.
    SetFlyoutFraction(m_dOut);
    m_pFlyout->show();
    m_pFlyout->raise();
    if (!m_nSlideTimer)
        m_nSlideTimer = startTimer(kSlideTick);
    if (bFocus && it->second.content)
        it->second.content->setFocus();
    // Each tab repaints so the highlight follows the pane that is out.
    for (const auto& [p, h] : m_Hidden)
        if (h.pTab)
            h.pTab->update();
}

void CDockingManager::SetSlideSize(int nSize)
{
    auto it = m_Hidden.find(m_pOut.data());
    if (it == m_Hidden.end())
        return;
    const QRect work = WorkRect();
    // At most 80% of the work area's extent and at least 120: with a work area 1000 wide the size
    // stays between 120 and 800. When 80% is below 120, the 120 floor wins.
    const int most = static_cast<int>((IsVertical(it->second.side) ? work.width() : work.height()) * 0.8);
    it->second.nSize = std::max(kMinSlideSize, std::min(nSize, most));
    SetFlyoutFraction(m_dOut);
}

void CDockingManager::SlideIn()
{
    if (!m_pOut)
        return;
    // Only the target changes; the timer steps the flyout closed and hides it when it reaches 0.
    m_dOutTarget = 0.0;
    if (!m_nSlideTimer)
        m_nSlideTimer = startTimer(kSlideTick);
}

QRect CDockingManager::WorkRect() const
{
    // The central widget and the docked panes: what the side bars frame.
    QRect work;
    // In frame coordinates; auto-hidden panes are not visible, so they are left out and the flyout
    // opens over the panes that remain.
    if (QWidget* c = m_Frame.centralWidget())
        work = c->geometry();
    for (QDockWidget* d : m_Frame.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        if (d->isVisible() && !d->isFloating())
            work = work.united(d->geometry());
    return work;
}

QRect CDockingManager::FlyoutRect(const CHidden& h, double fraction) const
{
    const QRect work = WorkRect();
    const bool bVertical = IsVertical(h.side);
    const int full = std::min(h.nSize, static_cast<int>((bVertical ? work.width() : work.height()) * 0.8));
    // Rounded and at least 1 pixel: with nSize 300 and fraction 0.4 the extent is 120, and a right
    // flyout then starts at right() - 119.
    const int extent = std::max(1, static_cast<int>(std::lround(full * std::clamp(fraction, 0.0, 1.0))));
    switch (h.side) {
    case Qt::LeftDockWidgetArea: return {work.left(), work.top(), extent, work.height()};
    case Qt::RightDockWidgetArea: return {work.right() - extent + 1, work.top(), extent, work.height()};
    case Qt::TopDockWidgetArea: return {work.left(), work.top(), work.width(), extent};
    default: return {work.left(), work.bottom() - extent + 1, work.width(), extent};
    }
}

void CDockingManager::SetFlyoutFraction(double fraction)
{
    auto it = m_Hidden.find(m_pOut.data());
    if (it == m_Hidden.end())
        return;
    m_pFlyout->setGeometry(FlyoutRect(it->second, fraction));
}

void CDockingManager::timerEvent(QTimerEvent* e)
{
    const int id = e->timerId();
    // Each timer fires once; the branches below start a new one when they need another tick.
    killTimer(id);
    if (id == m_nSlideTimer) {
        m_nSlideTimer = 0;
        if (!m_pOut)
            return;
        // Moves 0.2 towards the target without passing it: 0.9 going out gives 1.0, and 0.1 going
        // in gives 0.
        m_dOut = m_dOutTarget > m_dOut ? std::min(m_dOutTarget, m_dOut + kSlideStep)
                                       : std::max(m_dOutTarget, m_dOut - kSlideStep);
        // Fully in: the flyout is hidden, m_pOut is cleared, and its tab repaints without the
        // highlight.
        if (m_dOut <= 0.0) {
            m_pFlyout->hide();
            QDockWidget* was = m_pOut;
            m_pOut = nullptr;
            if (auto it = m_Hidden.find(was); it != m_Hidden.end() && it->second.pTab)
                it->second.pTab->update();
            return;
        }
        SetFlyoutFraction(m_dOut);
        // Ticks continue until the fraction reaches its target.
        if (m_dOut != m_dOutTarget)
            m_nSlideTimer = startTimer(kSlideTick);
    } else if (id == m_nHoverTimer) {
        m_nHoverTimer = 0;
        // The pane slides out only if the pointer is still on the tab that started the delay; the
        // focus is not moved.
        if (m_pHovered && m_pHovered->underMouse())
            ShowPane(m_pHovered->Pane(), false);
    } else if (id == m_nHideTimer) {
        m_nHideTimer = 0;
        const bool bFocusInside = m_pFlyout->isAncestorOf(QApplication::focusWidget());
        // Stays out while the pointer is on the flyout or its tab, or while the focus is inside
        // the flyout.
        if (m_pOut && !PointerOverSlidOut() && !bFocusInside)
            SlideIn();
    }
}

void CDockingManager::OnTabEntered(CAutoHideTab* tab)
{
    // Entering any tab, or the flyout, stops a pending slide-in.
    if (m_nHideTimer) {
        killTimer(m_nHideTimer);
        m_nHideTimer = 0;
    }
    if (!tab || tab->Pane() == SlidOutPane())
        return;
    m_pHovered = tab;
    // Restarted, so the delay counts from the last tab entered.
    if (m_nHoverTimer)
        killTimer(m_nHoverTimer);
    m_nHoverTimer = startTimer(kHoverDelay);
}

void CDockingManager::OnTabClicked(CAutoHideTab* tab)
{
    // A click keeps the pane out until the focus goes elsewhere.
    ShowPane(tab->Pane(), true);
}

void CDockingManager::OnPointerLeft()
{
    // A hide delay already running is not restarted by another leave.
    if (!m_pOut || m_nHideTimer)
        return;
    m_nHideTimer = startTimer(kHideDelay);
}

bool CDockingManager::PointerOverSlidOut() const
{
    if (m_pFlyout->underMouse())
        return true;
    auto it = m_Hidden.find(m_pOut.data());
    return it != m_Hidden.end() && it->second.pTab && it->second.pTab->underMouse();
}

void CDockingManager::OnFocusChanged(QWidget* now)
{
    // Focus moving into the flyout, or to no widget, keeps the pane out.
    if (!m_pOut || !now || now == m_pFlyout || m_pFlyout->isAncestorOf(now))
        return;
    // The focus went to a window of the frame outside the slid-out pane.
    if (now->window() == &m_Frame && !PointerOverSlidOut())
        SlideIn();
}

bool CDockingManager::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == &m_Frame) {
        if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest) {
            // The flyout follows the work area as the frame and its layout change, and the guides
            // keep covering the whole frame.
            if (m_pOut && m_pFlyout->isVisible())
                SetFlyoutFraction(m_dOut);
            if (m_pGuides)
                m_pGuides->setGeometry(m_Frame.rect());
        }
        // The filter never takes an event away from the frame or the panes.
        return false;
    }
    if (auto* pane = qobject_cast<QDockWidget*>(watched);
        pane && e->type() == QEvent::Show && !m_bPinning && IsAutoHidden(pane)) {
        // Shown from elsewhere (the pane menu): it is docked again.
        Pin(pane);
    }
    return false;
}

std::wstring CDockingManager::SaveAutoHideState() const
{
    std::wstring s;
    // The entries come in the map's key order, which is by pointer, and look like name=left joined
    // by semicolons.
    for (const auto& [pane, h] : m_Hidden) {
        if (!s.empty())
            s += L';';
        s += pane->objectName().toStdWString() + L'=' + SideName(h.side);
    }
    return s;
}

void CDockingManager::RestoreAutoHideState(const std::wstring& state)
{
    // Earlier pending entries are dropped; an entry needs exactly one '=', a name that is not
    // empty, and a known side.
    m_Pending.clear();
    for (const QString& entry : QString::fromStdWString(state).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList kv = entry.split(QLatin1Char('='));
        if (kv.size() != 2 || kv[0].isEmpty())
            continue; // a damaged entry is skipped
        const Qt::DockWidgetArea side = SideOf(kv[1].toStdWString());
        if (side != Qt::NoDockWidgetArea)
            m_Pending.emplace(kv[0].toStdWString(), side);
    }
    // Each pane registered so far is looked up by its object name.
    for (const auto& [pane, caption] : m_Captions)
        RestorePane(pane);
    // The frame's own state shows the bars as they were; only those with tabs stay.
    UpdateSideBars();
}

bool CDockingManager::RestorePane(QDockWidget* pane)
{
    auto it = m_Pending.find(pane->objectName().toStdWString());
    if (it == m_Pending.end())
        return false;
    // The entry is used up once found, even when the pane cannot be hidden.
    m_Pending.erase(it);
    // The layout kept its side; a pane the layout lost or floats stays where it is.
    if (pane->isFloating() || m_Frame.dockWidgetArea(pane) == Qt::NoDockWidgetArea)
        return false;
    m_bPinning = true;
    pane->show(); // AutoHide takes a docked pane
    m_bPinning = false;
    // True only when AutoHide took the pane.
    return AutoHide(pane);
}

// ---------------------------------------------------------------- smart docking

bool CDockingManager::OnCaptionPress(CPaneCaption* caption, const QPoint& global)
{
    // Outside Smart mode, or for a caption with no pane, the press is not claimed.
    if (m_Mode != DockingMode::Smart || !caption->Pane())
        return false;
    if (IsAutoHidden(caption->Pane()))
        return true; // a slid-out pane is not dragged
    m_pPressed = caption;
    m_PressPos = global;
    // The pointer's offset from the pane's top-left corner; a floating preview and a floated pane
    // keep the pane at that offset from the cursor.
    m_PressOffset = global - caption->Pane()->mapToGlobal(QPoint(0, 0));
    return true;
}

bool CDockingManager::OnCaptionMove(CPaneCaption* caption, const QPoint& global)
{
    // Moves from a caption with no recorded press are still claimed in Smart mode.
    if (m_pPressed != caption)
        return m_Mode == DockingMode::Smart;
    if (!m_pDragged) {
        // Nothing starts until the pointer has moved the platform's drag distance.
        if ((global - m_PressPos).manhattanLength() < QApplication::startDragDistance())
            return true;
        QDockWidget* pane = caption->Pane();
        // A pane that cannot move keeps its press, but no drag starts.
        if (!(pane->features() & QDockWidget::DockWidgetMovable))
            return true;
        SlideIn();
        m_pDragged = pane;
        // The guides are a child of the frame that covers all of it; CancelDrag deletes them.
        m_pGuides = new CDockingGuides(&m_Frame);
        m_pGuides->setGeometry(m_Frame.rect());
        m_pGuides->show();
        m_pGuides->raise();
        // The caption holds the keyboard for the drag; CancelDrag releases it.
        caption->grabKeyboard();
    }
    UpdateDrag(global);
    return true;
}

void CDockingManager::UpdateDrag(const QPoint& global)
{
    if (!m_pDragged || !m_pGuides)
        return;
    const QPoint pos = m_Frame.mapFromGlobal(global);
    const QRect work = WorkRect();
    // Frame markers appear only on sides the dragged pane may dock to.
    m_pGuides->SetFrameGuides(work, m_pDragged->allowedAreas());

    // The cross stays while the pointer is on one of its markers, even where they reach
    // beyond a small pane.
    const CDockTarget onCross = m_pGuides->HitTest(pos);
    if (!(onCross.pPane && onCross.pPane->isVisible())) {
        QDockWidget* under = nullptr;
        // The last visible, docked pane that contains the pointer wins; the dragged pane itself
        // never gets a cross.
        for (QDockWidget* d : m_Frame.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
            if (d != m_pDragged && d->isVisible() && !d->isFloating() && d->geometry().contains(pos))
                under = d;
        if (under) {
            const bool bAllowed = m_pDragged->isAreaAllowed(m_Frame.dockWidgetArea(under));
            // Over a pane in an area the dragged pane may not use, the cross is removed.
            m_pGuides->SetPaneGuides(bAllowed ? under : nullptr, under->geometry(), true, true);
        } else {
            m_pGuides->SetPaneGuides(nullptr, {}, false, false);
        }
    }

    const CDockTarget hot = m_pGuides->HitTest(pos);
    QRect preview;
    if (!hot.pPane && hot.IsValid()) {
        const bool bVertical = IsVertical(hot.side);
        const int current = bVertical ? m_pDragged->width() : m_pDragged->height();
        // At least 120 but at most a third of the work area: a pane 80 wide over a work area 900
        // wide previews 120 wide. When a third is below 120, the third wins.
        const int size = std::min(std::max(current, kMinSlideSize), (bVertical ? work.width() : work.height()) / 3);
        switch (hot.side) {
        case Qt::LeftDockWidgetArea: preview = QRect(work.left(), work.top(), size, work.height()); break;
        case Qt::RightDockWidgetArea: preview = QRect(work.right() - size + 1, work.top(), size, work.height()); break;
        case Qt::TopDockWidgetArea: preview = QRect(work.left(), work.top(), work.width(), size); break;
        default: preview = QRect(work.left(), work.bottom() - size + 1, work.width(), size); break;
        }
    } else if (hot.pPane) {
        // A tab covers the whole pane and a side half of it; an odd size gives the extra pixel to
        // the right or bottom half, so 301 splits into 150 and 151.
        const QRect r = hot.pPane->geometry();
        if (hot.bTab)
            preview = r;
        else if (hot.side == Qt::LeftDockWidgetArea)
            preview = QRect(r.left(), r.top(), r.width() / 2, r.height());
        else if (hot.side == Qt::RightDockWidgetArea)
            preview = QRect(r.left() + r.width() / 2, r.top(), r.width() - r.width() / 2, r.height());
        else if (hot.side == Qt::TopDockWidgetArea)
            preview = QRect(r.left(), r.top(), r.width(), r.height() / 2);
        else
            preview = QRect(r.left(), r.top() + r.height() / 2, r.width(), r.height() - r.height() / 2);
    } else {
        // Where it floats if dropped here.
        preview = QRect(pos - m_PressOffset, m_pDragged->size());
    }
    m_pGuides->SetPreview(hot, preview);
}

bool CDockingManager::OnCaptionRelease(CPaneCaption* caption, const QPoint& global)
{
    if (m_pPressed != caption)
        return m_Mode == DockingMode::Smart;
    // The press is cleared first; a release without a drag was only a click.
    m_pPressed = nullptr;
    if (!m_pDragged)
        return true;
    // Run once more at the release point, so the hit test sees the cross for that spot.
    UpdateDrag(global);
    const CDockTarget target = m_pGuides->HitTest(m_Frame.mapFromGlobal(global));
    QDockWidget* pane = m_pDragged;
    // The guides are deleted here, which is why the target and the pane were taken first.
    CancelDrag();
    if (target.IsValid()) {
        Dock(pane, target);
    } else if (pane->features() & QDockWidget::DockWidgetFloatable) {
        // Away from the markers the pane floats where it was dropped.
        const QSize size = pane->size();
        pane->setFloating(true);
        pane->resize(size);
        pane->move(global - m_PressOffset);
        pane->show();
    }
    return true;
}

void CDockingManager::CancelDrag()
{
    if (m_pPressed)
        m_pPressed->releaseKeyboard();
    if (m_pDragged)
        if (CPaneCaption* c = Caption(m_pDragged))
            c->releaseKeyboard();
    m_pPressed = nullptr;
    m_pDragged = nullptr;
    delete m_pGuides;
    m_pGuides = nullptr;
}

QRect CDockingManager::GuideRect(const CDockTarget& target) const
{
    // Empty whenever no drag is under way.
    return m_pGuides ? m_pGuides->MarkerRect(target) : QRect();
}

void CDockingManager::Dock(QDockWidget* pane, const CDockTarget& target)
{
    // Taken out of the layout first: the layout's own calls add a pane, they do not move it.
    m_Frame.removeDockWidget(pane);
    if (!target.pPane) {
        m_Frame.addDockWidget(target.side, pane);
    } else if (target.bTab) {
        m_Frame.tabifyDockWidget(target.pPane, pane);
    } else {
        // Left and right place the panes side by side, which is a horizontal split.
        const Qt::Orientation o = IsVertical(target.side) ? Qt::Horizontal : Qt::Vertical;
        m_Frame.splitDockWidget(target.pPane, pane, o);
        // splitDockWidget puts its second pane after the first, so for left and top the split is
        // done again with the two panes swapped.
        if (target.side == Qt::LeftDockWidgetArea || target.side == Qt::TopDockWidgetArea) {
            // The split puts the new pane after the other one; the two change places.
            QDockWidget* other = target.pPane;
            m_Frame.removeDockWidget(other);
            m_Frame.splitDockWidget(pane, other, o);
            other->show();
        }
    }
    // A pane that floated before is docked, shown and brought to the front.
    pane->setFloating(false);
    pane->show();
    pane->raise();
}
