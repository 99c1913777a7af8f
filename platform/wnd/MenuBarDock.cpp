#include "platform/wnd/MenuBarDock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QWidgetAction>
#include <functional>
#include <utility>

namespace {

// A menu's button, drawn as a menu bar item: without the arrow of a drop-down button. A click
// or its Alt+letter opens the menu as the bar opens its menus, without a loop of its own:
// another menu's letter then takes its place at once, where menus each running a loop would
// nest one in another.
class CMenuButton : public QToolButton {
public:
    CMenuButton(QMenu* menu, std::function<void()> fnOpen, QWidget* parent)
        : QToolButton(parent), m_fnOpen(std::move(fnOpen))
    {
        setMenu(menu);
        setFocusPolicy(Qt::NoFocus);
        connect(menu, &QMenu::aboutToHide, this, [this] { setDown(false); });
        menu->installEventFilter(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        opt.features &= ~QStyleOptionToolButton::HasMenu;
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Shortcut) {
            m_fnOpen();
            return true;
        }
        return QToolButton::event(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() != Qt::LeftButton)
            return QToolButton::mousePressEvent(e);
        e->accept();
        // Where the window system hands on the press on this button that closed its open menu
        // (stamped as it was), that press closes the menu, as on the bar, and does not open
        // it again.
        if (!m_bClosedByPress || e->timestamp() != m_tClosingPress)
            m_fnOpen();
        m_bClosedByPress = false;
    }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && isVisible()) {
            const auto* press = static_cast<QMouseEvent*>(e);
            m_bClosedByPress = QRect(mapToGlobal(QPoint(0, 0)), size()).contains(press->globalPosition().toPoint());
            m_tClosingPress = press->timestamp();
        }
        return false;
    }

private:
    std::function<void()> m_fnOpen;
    bool m_bClosedByPress = false;
    quint64 m_tClosingPress = 0;
};

// Holds the bar in the toolbar. A hidden action counts as disabled, and a widget action
// hands its enabled state to its widget: the bar hidden at the left or the right would be
// disabled, and with it every menu (the bar's children), while the buttons open them. This
// one shows and hides the bar, and leaves it enabled.
class CMenuBarAction : public QWidgetAction {
public:
    using QWidgetAction::QWidgetAction;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::ActionChanged)
            return QAction::event(e);
        return QWidgetAction::event(e);
    }
};

// The letter an Alt+letter key stands for, upper case; none for another key.
QChar AltLetter(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    if (mods != Qt::AltModifier || key.text().size() != 1)
        return {};
    return key.text().at(0).toUpper();
}

QChar MnemonicOf(const QString& text)
{
    for (qsizetype i = text.indexOf(u'&'); i >= 0 && i + 1 < text.size(); i = text.indexOf(u'&', i + 2))
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toUpper();
    return {};
}

}

CMenuBarDock::CMenuBarDock(QWidget* parent) : QToolBar(QStringLiteral("Menu Bar"), parent)
{
    setObjectName(QStringLiteral("MenuBar"));
    m_pMenuBar = new QMenuBar(this);
    // A desktop-wide menu would take the bar out of the window, and out of its dock.
    m_pMenuBar->setNativeMenuBar(false);
    auto* barAction = new CMenuBarAction(this);
    barAction->setDefaultWidget(m_pMenuBar);
    addAction(barAction);
    m_pBarAction = barAction;
    // The menu bar stays: the band's menu offers the toolbars only.
    toggleViewAction()->setVisible(false);
    connect(this, &QToolBar::orientationChanged, this, [this](Qt::Orientation o) { ShowFor(o); });
    connect(this, &QToolBar::topLevelChanged, this, [this](bool bFloating) { SetFloating(bFloating); });
}

CMenuBarDock::~CMenuBarDock()
{
    if (m_bWatchingKeys && qApp)
        qApp->removeEventFilter(this);
}

QMenu* CMenuBarDock::AddMenu(const QString& sTitle)
{
    QMenu* menu = m_pMenuBar->addMenu(sTitle);
    m_Menus << menu;
    menu->installEventFilter(this);
    const int nMenu = int(m_Menus.size()) - 1;
    auto* button = new CMenuButton(
        menu, [this, nMenu] { OpenBesideButton(nMenu); }, this);
    button->setObjectName(QStringLiteral("MenuButton"));
    button->setText(sTitle); // its '&' gives the button the menu's Alt+letter
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QAction* action = addWidget(button);
    action->setVisible(IsUpright());
    m_ButtonActions << action;
    if (QWidget* frame = parentWidget()) {
        // A menu's shortcuts count where one of its widgets stands in the active window: the
        // bar of a floating band stands in a window of its own, so the menu belongs to the
        // main window as well.
        frame->addAction(menu->menuAction());
        // Nor are a floating bar's letters the main window's keys: the main window takes
        // them while the bar floats.
        auto* key = new QShortcut(QKeySequence::mnemonic(sTitle), frame);
        key->setEnabled(isFloating());
        connect(key, &QShortcut::activated, this, [this, menu] { m_pMenuBar->setActiveAction(menu->menuAction()); });
        m_FloatingKeys << key;
    }
    return menu;
}

QList<QToolButton*> CMenuBarDock::GetMenuButtons() const
{
    QList<QToolButton*> buttons;
    for (QAction* a : m_ButtonActions)
        buttons << static_cast<QToolButton*>(widgetForAction(a));
    return buttons;
}

void CMenuBarDock::ShowFor(Qt::Orientation orientation)
{
    const bool bUpright = orientation == Qt::Vertical;
    m_pBarAction->setVisible(!bUpright);
    for (QAction* a : m_ButtonActions)
        a->setVisible(bUpright);
}

void CMenuBarDock::SetFloating(bool bFloating)
{
    for (QShortcut* s : m_FloatingKeys)
        s->setEnabled(bFloating);
    if (bFloating == m_bWatchingKeys)
        return;
    m_bWatchingKeys = bFloating;
    if (bFloating)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool CMenuBarDock::eventFilter(QObject* watched, QEvent* e)
{
    if (IsUpright()) {
        if (auto* menu = qobject_cast<QMenu*>(watched); menu && m_Menus.contains(menu))
            return UprightMenuKey(menu, e);
    }
    if (!m_bWatchingKeys || !watched->isWidgetType())
        return false;
    // A floating bar that the keys have chosen (a menu left by Escape) takes the keys typed
    // into the main window, as the bar takes them there: the arrows, Return, Escape, letters.
    const QWidget* frame = parentWidget();
    const auto* widget = static_cast<QWidget*>(watched);
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (widget->window() != frame || !KeysGoToFloatingBar())
            return false;
        QCoreApplication::sendEvent(m_pMenuBar, e);
        if (!m_pMenuBar->activeAction())
            LeaveFloatingBar();
        return e->type() == QEvent::KeyPress || e->isAccepted();
    // A click elsewhere, or another window, ends the bar's keys, as it does at the top.
    case QEvent::MouseButtonPress:
        if (widget->window() != window() && KeysGoToFloatingBar())
            LeaveFloatingBar();
        return false;
    case QEvent::WindowDeactivate:
        if (widget == frame && KeysGoToFloatingBar())
            LeaveFloatingBar();
        return false;
    default: return false;
    }
}

bool CMenuBarDock::UprightMenuKey(QMenu* menu, QEvent* e)
{
    const bool bPress = e->type() == QEvent::KeyPress;
    if (!bPress && e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyRelease)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*e);
    // A menu closes as Alt goes down, and the letter typed with it would reach whichever
    // window the window system sends it to as the menu goes. The menu stays while Alt is
    // down; Alt pressed and let go alone closes it, as on the bar.
    if (key.key() == Qt::Key_Alt || key.key() == Qt::Key_Meta) {
        if (bPress)
            m_bAltAlone = true;
        else if (e->type() == QEvent::KeyRelease && std::exchange(m_bAltAlone, false))
            menu->hide();
        return e->type() != QEvent::ShortcutOverride;
    }
    if (bPress)
        m_bAltAlone = false;
    // Alt and another menu's letter opens that one instead, as the bar does.
    const int nOther = e->type() == QEvent::KeyRelease ? -1 : MenuForLetter(menu, key);
    if (nOther < 0)
        return false;
    if (bPress)
        OpenBesideButton(nOther);
    e->accept();
    return true;
}

int CMenuBarDock::MenuForLetter(const QMenu* open, const QKeyEvent& key) const
{
    // Another menu's, even where an item of the open menu has the letter: on the bar, Alt
    // closes the open menu before the letter comes, and the letter goes to the bar.
    const QChar letter = AltLetter(key);
    for (int i = 0; i < m_Menus.size() && !letter.isNull(); ++i)
        if (m_Menus[i] != open && MnemonicOf(m_Menus[i]->title()) == letter)
            return i;
    return -1;
}

void CMenuBarDock::OpenBesideButton(int nMenu)
{
    QMenu* menu = m_Menus.value(nMenu);
    auto* button = qobject_cast<QToolButton*>(widgetForAction(m_ButtonActions.value(nMenu)));
    if (!menu || !button)
        return;
    for (QMenu* other : m_Menus)
        if (other != menu && other->isVisible())
            other->hide();
    if (menu->isVisible())
        return;
    // Beside the button, on the side of the window's middle.
    const QWidget* frame = button->window();
    const bool bLeftward = button->mapTo(frame, button->rect().center()).x() > frame->width() / 2;
    const QPoint at = bLeftward ? button->mapToGlobal(QPoint(0, 0)) - QPoint(menu->sizeHint().width(), 0)
                                : button->mapToGlobal(QPoint(button->width(), 0));
    button->setDown(true);
    m_bAltAlone = false;
    menu->popup(at);
}

bool CMenuBarDock::KeysGoToFloatingBar() const
{
    // The bar holds the focus of its own window only while the keys move in it; no menu is open.
    return isFloating() && !QApplication::activePopupWidget() && m_pMenuBar->activeAction() &&
           m_pMenuBar->window()->focusWidget() == m_pMenuBar;
}

void CMenuBarDock::LeaveFloatingBar()
{
    if (m_pMenuBar->activeAction()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(m_pMenuBar, &escape);
    }
    // The bar's window is not the active one: the bar cannot hand the focus back itself.
    m_pMenuBar->clearFocus();
}
