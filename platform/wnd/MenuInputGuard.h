#pragma once
// Clicks made on a menu while its command runs go nowhere.
//
// A menu's command runs inside the click (or key) that chose it. The menu is hidden first,
// but the screen shows it until the command returns and the window paints again: a command
// that takes a while (the user manual loading) leaves the menu in view. A click made on it
// in that time was meant for the menu, yet the window receives it only afterwards and hands
// it to whatever lies under the menu: a second click on "PDF Help" opened the dialog of the
// toolbar button beneath. The original platform's menu loop takes such clicks itself. Here,
// once the event that closed a menu has been handled, command and all, the clicks the window
// system stamped after that event and before the command returned are dropped as they
// arrive; keys typed meanwhile still count, and so does every click made after it.
//
// The clicks are told by their time stamps, not by running the event loop once more from
// inside the closing event: a loop run there deletes a menu that deletes itself on closing
// while the window system's dispatch of that very event still holds it (a right-click
// beside the toolbar band's menu then crashed in Qt). Only input that comes from the window
// system, through a window, is judged; events a program sends straight to a widget carry
// stamps of their own clock and always count.
#include <QElapsedTimer>
#include <QObject>

class QInputEvent;
class QMouseEvent;

class CMenuInputGuard : public QObject {
public:
    // On the application, once; later calls do nothing.
    static void Install();
    static bool IsInstalled();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit CMenuInputGuard(QObject* parent);
    void NoteTime(const QInputEvent& e);
    void DropClicksUntilNow(quint64 tClosing, qint64 nReceived, bool bClosedByPress);
    bool Drops(const QMouseEvent& e);

    QEvent* m_pDelivering = nullptr; // the event we hand a menu ourselves
    // The window system's clock, read off its events: its time is m_Clock's less m_nOffset,
    // the least difference seen (the one with the shortest way to us).
    QElapsedTimer m_Clock;
    qint64 m_nOffset = 0;
    bool m_bOffsetKnown = false;
    // Clicks stamped after the closing event's time and up to m_tEnd are dropped.
    bool m_bDropping = false;
    bool m_bClosedByPress = false;
    bool m_bPressDropped = false;
    quint64 m_tClosing = 0;
    quint64 m_tEnd = 0;
    qint64 m_nDropUntil = 0; // m_Clock's time after which nothing more is dropped
};
