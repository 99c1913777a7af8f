#include "platform/wnd/MenuInputGuard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace {
CMenuInputGuard* g_pGuard = nullptr;
std::function<qint64()> g_fnClock;

// Clicks the window system collected while a command ran reach us as soon as it returns;
// past this, whatever comes is taken even without a time stamp to judge it by.
constexpr qint64 kDropWindowMs = 1000;
// An event that waited longer than this for us was stamped on another clock.
constexpr qint64 kLongestWaitMs = 60 * 1000;
}

CMenuInputGuard::CMenuInputGuard(QObject* parent) : QObject(parent)
{
    m_Clock.start();
}

void CMenuInputGuard::Install()
{
    if (g_pGuard || !QCoreApplication::instance())
        return;
    g_pGuard = new CMenuInputGuard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_pGuard);
}

bool CMenuInputGuard::IsInstalled()
{
    return g_pGuard != nullptr;
}

void CMenuInputGuard::SetClock(std::function<qint64()> fnNow)
{
    g_fnClock = std::move(fnNow);
}

qint64 CMenuInputGuard::Now() const
{
    return g_fnClock ? g_fnClock() : m_Clock.elapsed();
}

bool CMenuInputGuard::eventFilter(QObject* watched, QEvent* e)
{
    // Input from the window system reaches a window first, and only then its widgets.
    const bool bFromWindowSystem = watched->isWindowType();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (bFromWindowSystem) {
            const auto& mouse = static_cast<const QMouseEvent&>(*e);
            NoteTime(mouse);
            return Drops(mouse);
        }
        break;
    case QEvent::KeyPress:
        if (bFromWindowSystem) {
            NoteTime(static_cast<const QInputEvent&>(*e));
            return false;
        }
        break;
    case QEvent::MouseMove:
        if (bFromWindowSystem)
            NoteTime(static_cast<const QInputEvent&>(*e));
        return false;
    default: return false;
    }
    // A press, release or key that a shown menu takes may close it and run its command.
    // The menu gets it here, so that what follows its handling can be seen to.
    auto* menu = qobject_cast<QMenu*>(watched);
    if (e == m_pDelivering || !menu || !menu->isVisible() || e->type() == QEvent::MouseButtonDblClick)
        return false;
    const QPointer<QMenu> guard(menu);
    const quint64 tClosing = static_cast<const QInputEvent*>(e)->timestamp();
    const qint64 nReceived = Now();
    QEvent* const outer = std::exchange(m_pDelivering, e);
    QCoreApplication::sendEvent(menu, e);
    m_pDelivering = outer;
    if (!guard || !guard->isVisible())
        DropClicksUntilNow(tClosing, nReceived, e->type() == QEvent::MouseButtonPress);
    return true;
}

void CMenuInputGuard::NoteTime(const QInputEvent& e)
{
    if (!e.spontaneous() || e.timestamp() == 0)
        return;
    const qint64 now = Now();
    const qint64 offset = now - static_cast<qint64>(e.timestamp());
    const qint64 second = std::max<qint64>(now, 0) / 1000;
    SecondsLeast& least = m_Least[static_cast<size_t>(second % qint64(m_Least.size()))];
    if (least.nSecond != second)
        least = {second, offset};
    else
        least.nOffset = std::min(least.nOffset, offset);
    m_nLastOffset = offset;
    m_bOffsetKnown = true;
}

qint64 CMenuInputGuard::LeastOffset() const
{
    const qint64 second = std::max<qint64>(Now(), 0) / 1000;
    qint64 offset = m_nLastOffset;
    bool bFound = false;
    for (const SecondsLeast& least : m_Least)
        if (least.nSecond >= 0 && least.nSecond <= second && second - least.nSecond < qint64(m_Least.size())) {
            offset = bFound ? std::min(offset, least.nOffset) : least.nOffset;
            bFound = true;
        }
    return offset;
}

void CMenuInputGuard::DropClicksUntilNow(quint64 tClosing, qint64 nReceived, bool bClosedByPress)
{
    // The window system's time now, on the closing event's clock: its stamp, the time it
    // waited for us beyond the shortest wait seen, and the time we took over it.
    const qint64 nWaited = nReceived - static_cast<qint64>(tClosing) - LeastOffset();
    if (tClosing == 0 || !m_bOffsetKnown || nWaited > kLongestWaitMs) {
        // Stamped on a clock of its own (made by a program, not by the window system):
        // there is nothing to tell the clicks by.
        m_bDropping = false;
        return;
    }
    m_bDropping = true;
    m_bClosedByPress = bClosedByPress;
    m_bPressDropped = false;
    m_tClosing = tClosing;
    m_tEnd = tClosing + static_cast<quint64>(std::max<qint64>(nWaited, 0) + (Now() - nReceived));
    m_nDropUntil = Now() + kDropWindowMs;
}

bool CMenuInputGuard::Drops(const QMouseEvent& e)
{
    if (!m_bDropping)
        return false;
    const quint64 t = e.timestamp();
    if (t > m_tEnd || Now() > m_nDropUntil) {
        m_bDropping = false;
        return false;
    }
    if (e.type() == QEvent::MouseButtonRelease)
        return m_bPressDropped; // a click goes, or comes, whole
    // A press beside a menu closes it and is then handed on to what lies there, stamped
    // as it was: it is the closing event itself, not one made meanwhile. What is stamped
    // before it was made before it, on another clock.
    if (t < m_tClosing || (m_bClosedByPress && t == m_tClosing)) {
        m_bPressDropped = false;
        return false;
    }
    m_bPressDropped = true;
    return true;
}
