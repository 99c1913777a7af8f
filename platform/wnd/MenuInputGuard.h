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
#include <array>
#include <functional>

class QInputEvent;
class QMouseEvent;

class CMenuInputGuard : public QObject {
public:
    // On the application, once; later calls do nothing.
    static void Install();
    static bool IsInstalled();
    // The process clock the guard reads, in ms (tests stand a clock of their own in for it);
    // an empty one restores the real clock.
    static void SetClock(std::function<qint64()> fnNow);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    explicit CMenuInputGuard(QObject* parent);
    qint64 Now() const;
    void NoteTime(const QInputEvent& e);
    qint64 LeastOffset() const;
    void DropClicksUntilNow(quint64 tClosing, qint64 nReceived, bool bClosedByPress);
    bool Drops(const QMouseEvent& e);

    QEvent* m_pDelivering = nullptr; // the event we hand a menu ourselves
    // The window system's clock, read off its events: its time is ours less the least
    // difference seen (the event with the shortest way to us) over the last minute. A least
    // difference kept for good would stay behind a clock that runs slower than ours (a
    // remote display, drift), and the guard's idea of the window system's "now" would run
    // ahead of it: a click made after a command would count as made during it.
    QElapsedTimer m_Clock;
    // The least difference in each second of our clock, the last minute's kept.
    struct SecondsLeast {
        qint64 nSecond = -1; // of our clock
        qint64 nOffset = 0;
    };
    std::array<SecondsLeast, 60> m_Least{};
    qint64 m_nLastOffset = 0; // when none was seen in the last minute
    bool m_bOffsetKnown = false;
    // Clicks stamped after the closing event's time and up to m_tEnd are dropped.
    bool m_bDropping = false;
    bool m_bClosedByPress = false;
    bool m_bPressDropped = false;
    quint64 m_tClosing = 0;
    quint64 m_tEnd = 0;
    qint64 m_nDropUntil = 0; // m_Clock's time after which nothing more is dropped
};
