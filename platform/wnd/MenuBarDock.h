#pragma once
// The menu bar in a toolbar of its own, so that it docks on any side of the main window or
// floats, as the toolbars do. Across the top or the bottom, and floating, it is the menu bar
// itself; at the left or the right its menus stand one above another as buttons that open
// them (the same menus), each with its Alt+letter. Wherever it stands, its menus open with
// their items as at the top, their shortcuts work in the main window, and the keys move
// between them as on the bar.
#include <QList>
#include <QToolBar>

class QKeyEvent;
class QMenu;
class QMenuBar;
class QShortcut;
class QToolButton;

class CMenuBarDock : public QToolBar {
public:
    // Named "MenuBar" for the frame's saved state; the frame adds it where it wants it.
    explicit CMenuBarDock(QWidget* parent = nullptr);
    ~CMenuBarDock() override;

    QMenuBar* GetMenuBar() const { return m_pMenuBar; }
    // A new top-level menu, in the bar and as a button of the upright bar.
    QMenu* AddMenu(const QString& sTitle);
    // Docked at the left or the right: the buttons stand in for the bar.
    bool IsUpright() const { return orientation() == Qt::Vertical; }
    QList<QToolButton*> GetMenuButtons() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ShowFor(Qt::Orientation orientation);
    void SetFloating(bool bFloating);
    void OpenBesideButton(int nMenu);
    bool UprightMenuKey(QMenu* menu, QEvent* e);
    int MenuForLetter(const QMenu* open, const QKeyEvent& key) const;
    bool KeysGoToFloatingBar() const;
    void LeaveFloatingBar();

    QMenuBar* m_pMenuBar;
    QAction* m_pBarAction;
    QList<QMenu*> m_Menus;
    QList<QAction*> m_ButtonActions;
    QList<QShortcut*> m_FloatingKeys;
    bool m_bWatchingKeys = false;
    bool m_bAltAlone = false; // down in an open menu of the upright bar, no other key since
};
