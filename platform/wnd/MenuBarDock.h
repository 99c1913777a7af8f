#pragma once
// The menu bar in a toolbar of its own, so that it docks on any side of the main window or
// floats, as the toolbars do. Across the top or the bottom, and floating, it is the menu bar
// itself; at the left or the right its menus stand one above another as buttons that open
// them (the same menus), each with its Alt+letter.
#include <QList>
#include <QToolBar>

class QMainWindow;
class QMenu;
class QMenuBar;
class QShortcut;
class QToolButton;

class CMenuBarDock : public QToolBar {
public:
    // Named "MenuBar" for the frame's saved state; the frame adds it where it wants it.
    explicit CMenuBarDock(QWidget* parent = nullptr);

    QMenuBar* GetMenuBar() const { return m_pMenuBar; }
    // A new top-level menu, in the bar and as a button of the upright bar.
    QMenu* AddMenu(const QString& sTitle);
    // Docked at the left or the right: the buttons stand in for the bar.
    bool IsUpright() const { return orientation() == Qt::Vertical; }
    QList<QToolButton*> GetMenuButtons() const;

private:
    void ShowFor(Qt::Orientation orientation);

    QMenuBar* m_pMenuBar;
    QAction* m_pBarAction;
    QList<QAction*> m_ButtonActions;
    QList<QShortcut*> m_FloatingKeys;
};
