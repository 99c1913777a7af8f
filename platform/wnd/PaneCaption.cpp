/*
 * A dock pane's caption bar: a title label, a pin button and a close button in one row. The pin
 * asks the docking manager to auto-hide a docked pane or pin back a hidden one, and the close
 * button pins a hidden pane back before closing it. SetPane connects the pane's title, floating
 * and feature signals to UpdateState, which refreshes the text, the pin's icon and tooltip, and
 * which buttons show. Mouse events are offered to the manager first and ignored when it declines,
 * so the dock widget handles them itself. Escape cancels the manager's drag, and a palette change
 * redraws the pin.
 */
#include "platform/wnd/PaneCaption.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QToolButton>

#include "platform/wnd/DockingManager.h"

namespace {

// The pin: upright while the pane is docked (it stays), lying when it is hidden (it slides).
QIcon PinIcon(const QColor& ink, bool bUpright)
{
    // The icon is drawn without antialiasing so its one-pixel lines stay sharp at 16 by 16.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Turning 90 degrees and shifting right by 16 maps each point (x, y) to (16 - y, x), keeping
    // the lying pin on the pixmap; the needle's tip (7, 14) lands at (2, 7).
    if (!bUpright) {
        p.translate(16, 0);
        p.rotate(90);
    }
    // Every stroke uses the one ink with no fill, so the icon's whole colour comes from the
    // caller's palette colour.
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    p.drawRect(5, 1, 5, 7);  // head
    p.drawLine(7, 2, 7, 7);  // its shine
    p.drawLine(3, 8, 12, 8); // collar
    p.drawLine(7, 9, 7, 14); // needle
    return QIcon(pm);
}

}

CPaneCaption::CPaneCaption(CDockingManager& manager, QDockWidget* pane, bool bFlyout, QWidget* parent)
    : QWidget(parent),
      m_Manager(manager),
      m_pPane(pane),
      m_bFlyout(bFlyout),
      m_pTitle(new QLabel(this)),
      m_pPin(new QToolButton(this)),
      m_pClose(new QToolButton(this))
{
    // The object names let style sheets and findChild tell the slid-out caption from the docked
    // one, and the pin from the close button.
    setObjectName(bFlyout ? QStringLiteral("FlyoutCaption") : QStringLiteral("PaneCaption"));
    m_pPin->setObjectName(QStringLiteral("pin"));
    m_pClose->setObjectName(QStringLiteral("close"));
    for (QToolButton* b : {m_pPin, m_pClose}) {
        b->setAutoRaise(true);
        // Without focus, clicking a button leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(12, 12));
        b->setFixedSize(18, 18);
    }
    m_pClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_pClose->setToolTip(QStringLiteral("Close"));
    m_pTitle->setTextFormat(Qt::PlainText);
    // Presses on the title pass through to the caption's own mousePressEvent, so a drag can start
    // anywhere on the caption.
    m_pTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->setSpacing(1);
    // The stretch of 1 lets the title take all spare width and pushes both buttons to the right
    // edge.
    layout->addWidget(m_pTitle, 1);
    layout->addWidget(m_pPin);
    layout->addWidget(m_pClose);

    // The manager's current state decides the action, not the icon: a hidden pane is pinned, a
    // docked one hidden. Nothing happens without a pane.
    QObject::connect(m_pPin, &QToolButton::clicked, this, [this] {
        if (!m_pPane)
            return;
        if (m_Manager.IsAutoHidden(m_pPane))
            m_Manager.Pin(m_pPane);
        else
            m_Manager.AutoHide(m_pPane);
    });
    QObject::connect(m_pClose, &QToolButton::clicked, this, [this] {
        if (!m_pPane)
            return;
        // The local copy keeps the same pointer for all three calls, even if m_pPane changes while
        // Pin runs.
        QDockWidget* pane = m_pPane;
        if (m_Manager.IsAutoHidden(pane))
            m_Manager.Pin(pane);
        pane->close();
    });
    // SetPane also calls UpdateState, so the caption starts with its title and buttons set.
    SetPane(pane);
}

void CPaneCaption::SetPane(QDockWidget* pane)
{
    // All of the old pane's connections to this caption are dropped, so its changes stop updating
    // this caption.
    if (m_pPane && m_pPane != pane)
        QObject::disconnect(m_pPane, nullptr, this, nullptr);
    m_pPane = pane;
    // With a null pane nothing is connected, and UpdateState returns early, leaving the old text
    // and buttons in place.
    if (pane) {
        QObject::connect(pane, &QDockWidget::windowTitleChanged, this, [this] { UpdateState(); });
        QObject::connect(pane, &QDockWidget::topLevelChanged, this, [this] { UpdateState(); });
        QObject::connect(pane, &QDockWidget::featuresChanged, this, [this] { UpdateState(); });
    }
    UpdateState();
}

void CPaneCaption::UpdateState()
{
    if (!m_pPane)
        return;
    m_pTitle->setText(m_pPane->windowTitle());
    const bool bHidden = m_Manager.IsAutoHidden(m_pPane);
    m_pPin->setIcon(PinIcon(palette().color(QPalette::WindowText), !bHidden));
    // The tooltip names what a click will do: "Dock" while hidden, "Auto Hide" while docked.
    m_pPin->setToolTip(bHidden ? QStringLiteral("Dock") : QStringLiteral("Auto Hide"));
    // A floating pane has no side to hide to.
    m_pPin->setVisible(m_bFlyout || !m_pPane->isFloating());
    // The close button follows the pane's closable feature; the featuresChanged connection
    // re-checks it.
    m_pClose->setVisible(m_pPane->features().testFlag(QDockWidget::DockWidgetClosable));
}

QSize CPaneCaption::sizeHint() const
{
    // The height is the font height plus 6, but never under 22: height 13 gives 22, height 20
    // gives 26. The extra 60 in width leaves room for the two 18-pixel buttons and the margins.
    const int h = std::max(fontMetrics().height() + 6, 22);
    return {fontMetrics().horizontalAdvance(m_pTitle->text()) + 60, h};
}

void CPaneCaption::mousePressEvent(QMouseEvent* e)
{
    // Only a left press is offered to the manager; an ignored event goes on to the parent dock
    // widget.
    if (e->button() == Qt::LeftButton && m_Manager.OnCaptionPress(this, e->globalPosition().toPoint()))
        e->accept();
    else
        e->ignore(); // the dock widget's own handling
}

void CPaneCaption::mouseMoveEvent(QMouseEvent* e)
{
    // Moves are offered whatever the button; the manager decides whether a drag is under way.
    if (m_Manager.OnCaptionMove(this, e->globalPosition().toPoint()))
        e->accept();
    else
        e->ignore();
}

void CPaneCaption::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && m_Manager.OnCaptionRelease(this, e->globalPosition().toPoint()))
        e->accept();
    else
        e->ignore();
}

void CPaneCaption::keyPressEvent(QKeyEvent* e)
{
    // Escape is taken only during a drag; otherwise the base class handles the key.
    if (e->key() == Qt::Key_Escape && m_Manager.IsDragging()) {
        m_Manager.CancelDrag();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void CPaneCaption::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor back = palette().color(QPalette::Window);
    // A light ground (lightness over 128) is darkened and a dark one lightened, so the band stands
    // apart in either look.
    p.fillRect(rect(), back.lightness() > 128 ? back.darker(110) : back.lighter(130));
    p.setPen(palette().color(QPalette::Mid));
    // The bottom line in the Mid colour separates the caption from the pane's content.
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
}

void CPaneCaption::changeEvent(QEvent* e)
{
    // The pin is drawn in the text colour of the look in force.
    if (e->type() == QEvent::PaletteChange)
        UpdateState();
    QWidget::changeEvent(e);
}
