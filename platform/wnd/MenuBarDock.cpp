#include "platform/wnd/MenuBarDock.h"

#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

namespace {

// A menu's button, drawn as a menu bar item: without the arrow of a drop-down button.
class CMenuButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionToolButton opt;
        initStyleOption(&opt);
        opt.features &= ~QStyleOptionToolButton::HasMenu;
        p.drawComplexControl(QStyle::CC_ToolButton, opt);
    }
};

}

CMenuBarDock::CMenuBarDock(QWidget* parent) : QToolBar(QStringLiteral("Menu Bar"), parent)
{
    setObjectName(QStringLiteral("MenuBar"));
    m_pMenuBar = new QMenuBar(this);
    // A desktop-wide menu would take the bar out of the window, and out of its dock.
    m_pMenuBar->setNativeMenuBar(false);
    m_pBarAction = addWidget(m_pMenuBar);
    // The menu bar stays: the band's menu offers the toolbars only.
    toggleViewAction()->setVisible(false);
    connect(this, &QToolBar::orientationChanged, this, [this](Qt::Orientation o) { ShowFor(o); });
    connect(this, &QToolBar::topLevelChanged, this, [this](bool bFloating) {
        for (QShortcut* s : m_FloatingKeys)
            s->setEnabled(bFloating);
    });
}

QMenu* CMenuBarDock::AddMenu(const QString& sTitle)
{
    QMenu* menu = m_pMenuBar->addMenu(sTitle);
    auto* button = new CMenuButton(this);
    button->setObjectName(QStringLiteral("MenuButton"));
    button->setText(sTitle); // its '&' gives the button the menu's Alt+letter
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QAction* action = addWidget(button);
    action->setVisible(IsUpright());
    m_ButtonActions << action;
    // A floating bar is a window of its own, so its letters are not the main window's keys:
    // the main window takes them while the bar floats.
    if (QWidget* frame = parentWidget()) {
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
