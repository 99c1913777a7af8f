/*
 * Tests a layer that provides Win32-style CWnd windows on top of Qt widgets. It covers creation
 * and destruction, painting, frames and scroll bars, mouse and keyboard delivery, mouse capture,
 * key forwarding, timers, notifications and posted messages. CProbeWnd overrides the handlers and
 * appends one text entry per call to its log, and the tests check that log with Has. Notify builds
 * an NMHDR by hand and routes it the way a control would. TwoWindows sets up two side-by-side
 * children in a shown host for the capture tests.
 */
#include "platform/gdi/Colour.h"
#include "platform/win/Keys.h"
#include "platform/wnd/PaintDC.h"
#include "platform/wnd/Wnd.h"

#include "common/CpuDeadline.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QWindow>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>

namespace {

// Each handler records its call in a fixed text form, such as "ldown 1 75,20" or "vscroll 2 20",
// which the tests compare exactly.
class CProbeWnd : public CWnd {
public:
    // Entries are kept in call order; tests clear the log between phases so they can check that a
    // later step added nothing.
    std::vector<std::string> log;
    // OnPaint fills the whole client area with this colour, so a grabbed image shows whether
    // painting covered every pixel.
    COLORREF fill = RGB(255, 0, 0);
    // OnGetDlgCode returns this value; the tests set DLGC_WANTALLKEYS so Tab, Escape and Return
    // reach OnKeyDown instead of the dialog.
    UINT dlgCode = 0;
    int vscrollTo = -1; // position the handler sets on a scroll message, -1 leaves it

    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, fill);
        log.push_back("paint");
    }
    // Reports the background as erased, because OnPaint overwrites the whole client area anyway.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnSize(UINT, int cx, int cy) override
    {
        log.push_back("size " + std::to_string(cx) + "x" + std::to_string(cy));
    }
    void OnLButtonDown(UINT nFlags, CPoint p) override { Log("ldown", nFlags, p); }
    void OnLButtonUp(UINT nFlags, CPoint p) override { Log("lup", nFlags, p); }
    void OnLButtonDblClk(UINT nFlags, CPoint p) override { Log("ldbl", nFlags, p); }
    void OnRButtonUp(UINT nFlags, CPoint p) override { Log("rup", nFlags, p); }
    void OnKeyDown(UINT nChar, UINT, UINT) override { log.push_back("key " + std::to_string(nChar)); }
    void OnChar(UINT nChar, UINT, UINT) override { log.push_back("char " + std::to_string(nChar)); }
    UINT OnGetDlgCode() override { return dlgCode; }
    void OnTimer(UINT_PTR id) override { log.push_back("timer " + std::to_string(id)); }
    void OnVScroll(UINT code, UINT pos, CScrollBar*) override
    {
        log.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos));
        // The bar moves only when the handler sets a position, so tests can see whether the bar
        // follows the handler or stays where it was.
        if (vscrollTo >= 0)
            SetScrollPos(SB_VERT, vscrollTo);
    }
    LRESULT OnNotify(WPARAM id, NMHDR* hdr) override
    {
        log.push_back("notify " + std::to_string(id) + " " + std::to_string(static_cast<int>(hdr->code)));
        // A distinctive answer, so tests can see the handler's return value come back through
        // Notify.
        return 7;
    }
    // A linear search for an exact match against whole entries.
    bool Has(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }

private:
    void Log(const char* what, UINT flags, CPoint p)
    {
        // Format is name, flags, then client x,y: a left press at (75,20) with only the left
        // button down reads "ldown 1 75,20".
        log.push_back(std::string(what) + " " + std::to_string(flags) + " " + std::to_string(p.x) + "," +
                      std::to_string(p.y));
    }
};

// A Qt widget that hosts a control and hears its notifications.
class HostWidget : public QWidget, public CNotifyReceiver {
public:
    std::vector<UINT> codes;
    LRESULT OnNotify(WPARAM, NMHDR* hdr) override
    {
        codes.push_back(hdr->code);
        // -1 sets this receiver apart from CProbeWnd's 7 and from the 0 returned when there is no
        // receiver.
        return -1;
    }
};

// Fills the header with the sender's handle, control ID and code, then hands it to the sender's
// notify target and returns that target's answer, or 0 when the sender has none.
LRESULT Notify(CWnd& from, UINT code)
{
    NMHDR hdr;
    hdr.hwndFrom = from.GetSafeHwnd();
    hdr.idFrom = static_cast<UINT_PTR>(from.GetDlgCtrlID());
    hdr.code = code;
    CNotifyReceiver* target = from.GetNotifyTarget();
    return target ? target->OnNotify(hdr.idFrom, &hdr) : 0;
}

} // namespace

TEST(Wnd, WindowExistsBetweenCreateAndDestroy)
{
    CProbeWnd wnd;
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    // The cast chooses the Create overload that takes a QWidget parent; a bare nullptr would also
    // match the one taking a CWnd parent.
    ASSERT_TRUE(wnd.Create(L"Probe", nullptr, WS_VISIBLE, CRect(0, 0, 80, 60), static_cast<QWidget*>(nullptr), 42));
    ASSERT_NE(wnd.GetSafeHwnd(), nullptr);
    EXPECT_EQ(wnd.GetDlgCtrlID(), 42);
    // FromHandle maps the client widget back to the object that owns it.
    EXPECT_EQ(CWnd::FromHandle(wnd.GetClientWidget()), &wnd);
    CRect rc;
    wnd.GetClientRect(&rc);
    EXPECT_EQ(rc, CRect(0, 0, 80, 60));
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_EQ(wnd.GetSafeHwnd(), nullptr);
    // Once the window is destroyed, the client rectangle comes back empty.
    wnd.GetClientRect(&rc);
    EXPECT_TRUE(rc.IsRectEmpty());
}

TEST(Wnd, ParentDeletingTheWidgetLeavesTheObjectWithoutWindow)
{
    auto* host = new QWidget;
    CProbeWnd child;
    child.Create(L"Probe", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), host, 1);
    ASSERT_NE(child.GetSafeHwnd(), nullptr);
    // Deleting the parent deletes the window's widget, but the C++ object survives and only loses
    // its handle.
    delete host;
    EXPECT_EQ(child.GetSafeHwnd(), nullptr);
    child.Invalidate(); // harmless without a window
}

TEST(Wnd, PaintsThroughOnPaint)
{
    CProbeWnd wnd;
    wnd.fill = RGB(10, 200, 30);
    wnd.Create(L"Probe", nullptr, WS_VISIBLE, CRect(0, 0, 40, 30), static_cast<QWidget*>(nullptr), 1);
    // Pixels at opposite corners of the 40x30 grab show that the fill covered the whole client
    // area.
    const QImage img = wnd.GetClientWidget()->grab().toImage();
    ASSERT_EQ(img.width(), 40);
    EXPECT_EQ(FromQRgb(img.pixel(0, 0)), RGB(10, 200, 30));
    EXPECT_EQ(FromQRgb(img.pixel(39, 29)), RGB(10, 200, 30));
    EXPECT_TRUE(wnd.Has("paint"));
}

TEST(Wnd, ClientEdgeFrameShrinksTheClientArea)
{
    CProbeWnd wnd;
    wnd.CreateEx(WS_EX_CLIENTEDGE, L"Probe", nullptr, WS_VISIBLE, CRect(0, 0, 50, 40), static_cast<QWidget*>(nullptr),
                 1);
    CRect rc;
    wnd.GetClientRect(&rc);
    // The client edge takes 2 pixels from each side: 50-4 gives 46 and 40-4 gives 36.
    EXPECT_EQ(rc, CRect(0, 0, 46, 36));
}

TEST(Wnd, ScrollBarsFollowTheRangeSemantics)
{
    CProbeWnd wnd;
    wnd.Create(L"Probe", nullptr, WS_VISIBLE, CRect(0, 0, 100, 80), static_cast<QWidget*>(nullptr), 1);
    CRect rc;
    wnd.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 100);

    // 0..99 with a page of 10: positions 0..90; the bar is needed and shown.
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 95;
    // The largest position is nMax-nPage+1 = 99-10+1 = 90, so the requested 95 is clamped to 90.
    EXPECT_EQ(wnd.SetScrollInfo(SB_VERT, &si), 90);
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 90);
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 90);
    EXPECT_TRUE(wnd.IsScrollBarShown(SB_VERT));
    wnd.GetClientRect(&rc);
    // A shown bar takes its width out of the client area.
    EXPECT_EQ(rc.Width(), 100 - GetSystemMetrics(SM_CXVSCROLL));

    // A page covering the range: hidden, or disabled when asked to stay.
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMax = 9;
    si.nPage = 10;
    // A page of 10 over the range 0..9 leaves nothing to scroll, so the bar hides and the client
    // area gets its width back.
    wnd.SetScrollInfo(SB_VERT, &si);
    EXPECT_FALSE(wnd.IsScrollBarShown(SB_VERT));
    wnd.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 100);
    wnd.ShowScrollBar(SB_VERT, TRUE);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    // SIF_DISABLENOSCROLL keeps the bar that ShowScrollBar forced visible, but disables it.
    wnd.SetScrollInfo(SB_VERT, &si);
    EXPECT_TRUE(wnd.IsScrollBarShown(SB_VERT));
    // For this window the handle is a QAbstractScrollArea, so the cast reaches the real Qt bar.
    EXPECT_FALSE(static_cast<QAbstractScrollArea*>(wnd.GetSafeHwnd())->verticalScrollBar()->isEnabled());

    // Page 0: every position up to nMax.
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMax = 50;
    si.nPage = 0;
    wnd.SetScrollInfo(SB_VERT, &si);
    // With no page, the limit is nMax itself.
    EXPECT_EQ(wnd.GetScrollLimit(SB_VERT), 50);
}

TEST(Wnd, BarClicksReportToTheHandlerWhichMovesTheBar)
{
    CProbeWnd wnd;
    wnd.Create(L"Probe", nullptr, WS_VISIBLE, CRect(0, 0, 100, 80), static_cast<QWidget*>(nullptr), 1);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMax = 199;
    si.nPage = 50;
    si.nPos = 20;
    // Range 0..199 with a page of 50 allows positions 0..150; the bar starts at 20.
    wnd.SetScrollInfo(SB_VERT, &si);
    QScrollBar* bar = static_cast<QAbstractScrollArea*>(wnd.GetSafeHwnd())->verticalScrollBar();

    // The handler ignores the message: the bar stays.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // A line step arrives as code 1 with the current position 20; the handler does not move the
    // bar.
    EXPECT_TRUE(wnd.Has("vscroll 1 20"));
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 20);
    EXPECT_EQ(bar->value(), 20);

    // The handler sets a position: the bar shows it.
    wnd.vscrollTo = 35;
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    // A page-up step arrives as code 2, still reporting 20, and then the handler moves the bar to
    // 35.
    EXPECT_TRUE(wnd.Has("vscroll 2 20"));
    EXPECT_EQ(wnd.GetScrollPos(SB_VERT), 35);
    EXPECT_EQ(bar->value(), 35);

    // Dragging reports the track position.
    wnd.vscrollTo = -1;
    bar->setSliderDown(true);
    bar->setSliderPosition(77);
    // While the slider is held down, moving it reports code 5 with the new position 77.
    EXPECT_TRUE(wnd.Has("vscroll 5 77"));
    SCROLLINFO got;
    wnd.GetScrollInfo(SB_VERT, &got, SIF_TRACKPOS);
    EXPECT_EQ(got.nTrackPos, 77);
}

TEST(Wnd, MouseAndKeysReachTheHandlers)
{
    CProbeWnd wnd;
    wnd.Create(L"Probe", nullptr, WS_VISIBLE, CRect(0, 0, 100, 80), static_cast<QWidget*>(nullptr), 1);
    QWidget* client = wnd.GetClientWidget();
    QTest::mousePress(client, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
    // Shift held during the press adds MK_SHIFT to the flags and makes GetKeyState for Shift
    // negative; the release without Shift reads 0 again.
    EXPECT_TRUE(wnd.Has("ldown " + std::to_string(MK_LBUTTON | MK_SHIFT) + " 12,34"));
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, QPoint(12, 34));
    EXPECT_TRUE(wnd.Has("lup 0 12,34"));
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    EXPECT_TRUE(wnd.Has("ldbl 1 5,6"));
    QTest::mouseRelease(client, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    QTest::mouseClick(client, Qt::RightButton, Qt::NoModifier, QPoint(7, 8));
    EXPECT_TRUE(wnd.Has("rup 0 7,8"));

    QWidget* w = wnd.GetSafeHwnd();
    QTest::keyClick(w, Qt::Key_Right);
    // Keys go to the window's own widget, not its client widget; the Right arrow maps to VK_RIGHT.
    EXPECT_TRUE(wnd.Has("key " + std::to_string(VK_RIGHT)));
    QTest::keyClick(w, Qt::Key_A);
    EXPECT_TRUE(wnd.Has("key " + std::to_string('A')));
    // An unshifted A gives key code 'A' and character 'a'.
    EXPECT_TRUE(wnd.Has("char " + std::to_string('a')));
    wnd.log.clear();
    QTest::keyClick(w, Qt::Key_Delete);
    EXPECT_TRUE(wnd.Has("key " + std::to_string(VK_DELETE)));
    EXPECT_EQ(wnd.log.size(), 1u); // Delete types no character
}

TEST(Wnd, TabReachesAWindowThatAsksForIt)
{
    QWidget host;
    CProbeWnd wnd;
    wnd.Create(L"Probe", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &host, 1);
    CProbeWnd other;
    // The second window gives Tab somewhere to move focus to if the first one did not claim the
    // key.
    other.Create(L"Probe", nullptr, WS_CHILD | WS_VISIBLE, CRect(50, 0, 100, 50), &host, 2);
    host.show();
    wnd.dlgCode = DLGC_WANTALLKEYS;
    QTest::keyClick(wnd.GetSafeHwnd(), Qt::Key_Tab);
    EXPECT_TRUE(wnd.Has("key " + std::to_string(VK_TAB)));
    EXPECT_TRUE(wnd.Has("char 9"));
}

namespace {
// Two windows side by side in a shown host: a at x 0..49, b at x 50..99.
struct TwoWindows {
    QWidget host;
    CProbeWnd a, b;
    TwoWindows()
    {
        host.resize(100, 50);
        // WS_TABSTOP makes both windows focus stops.
        a.Create(L"Probe", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 50, 50), &host, 1);
        b.Create(L"Probe", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(50, 0, 100, 50), &host, 2);
        host.show();
        // Making the host active lets the clicks sent to its window handle reach the children.
        QApplication::setActiveWindow(&host);
    }
    // Releases capture so that a capture left by a test does not carry over into the next one.
    ~TwoWindows() { CWnd::ReleaseCapture(); }
    // A click as the windowing system delivers it: to the window, at a point of the host.
    void ClickAt(QPoint p) { QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, p); }
    static std::vector<std::string> Buttons(const CProbeWnd& w)
    {
        std::vector<std::string> v;
        for (const std::string& e : w.log)
            if (e.rfind("ldown", 0) == 0 || e.rfind("lup", 0) == 0)
                v.push_back(e);
        return v;
    }
};
} // namespace

TEST(Wnd, CaptureTakesTheMouseOfTheWholeProgramUntilReleased)
{
    TwoWindows w;
    w.a.SetCapture();
    // At x 75 the pointer is over b, but a holds the capture.
    w.ClickAt(QPoint(75, 20));
    // In a's client coordinates.
    EXPECT_EQ(TwoWindows::Buttons(w.a), (std::vector<std::string>{"ldown 1 75,20", "lup 0 75,20"}));
    EXPECT_TRUE(TwoWindows::Buttons(w.b).empty());
    CWnd::ReleaseCapture();
    w.ClickAt(QPoint(75, 20));
    // Without capture, b gets the click at 75-50 = 25.
    EXPECT_TRUE(w.b.Has("ldown 1 25,20"));
}

TEST(Wnd, AWindowThatCannotTakeInputLosesTheCapture)
{
    {
        // Hidden under the pointer.
        TwoWindows w;
        w.a.SetCapture();
        // Hiding the capturing window drops its capture, so the click goes to the window under the
        // pointer.
        w.a.ShowWindow(SW_HIDE);
        w.ClickAt(QPoint(75, 20));
        EXPECT_TRUE(w.b.Has("ldown 1 25,20"));
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
    {
        // Blocked by a modal dialog, whose button still takes the click.
        TwoWindows w;
        w.a.SetCapture();
        QDialog modal;
        auto* button = new QPushButton(QStringLiteral("Cancel"), &modal);
        button->setGeometry(10, 10, 80, 30);
        bool clicked = false;
        QObject::connect(button, &QPushButton::clicked, [&] { clicked = true; });
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        QApplication::setActiveWindow(&modal);
        // While the modal dialog is up, its button gets the click, the capture ends, and a
        // receives nothing.
        QTest::mouseClick(modal.windowHandle(), Qt::LeftButton, {}, QPoint(50, 25));
        EXPECT_TRUE(clicked);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_TRUE(TwoWindows::Buttons(w.a).empty());
    }
}

TEST(Wnd, KeysTheWindowDoesNotUseGoOnToItsParent)
{
    // The host hears what its children leave.
    struct Host : QDialog {
        std::vector<int> keys;
        void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
    } host;
    CProbeWnd wnd;
    wnd.Create(L"Probe", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 50, 50), &host, 1);
    host.show();
    // The probe's own key handler uses every key.
    QTest::keyClick(wnd.GetSafeHwnd(), Qt::Key_F5);
    // OnKeyDown uses the key, so the host hears nothing.
    EXPECT_TRUE(host.keys.empty());
    wnd.log.clear();
    // In a dialog, Escape and Enter are the dialog's unless the window asks for every key.
    QTest::keyClick(wnd.GetSafeHwnd(), Qt::Key_Escape);
    QTest::keyClick(wnd.GetSafeHwnd(), Qt::Key_Return);
    // Inside a dialog both keys go to the host, and the probe logs nothing.
    EXPECT_EQ(host.keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_Return}));
    EXPECT_TRUE(wnd.log.empty());
    wnd.dlgCode = DLGC_WANTALLKEYS;
    QTest::keyClick(wnd.GetSafeHwnd(), Qt::Key_Escape);
    // With DLGC_WANTALLKEYS the probe keeps Escape and the host's count stays at 2.
    EXPECT_EQ(host.keys.size(), 2u);
    EXPECT_TRUE(wnd.Has("key " + std::to_string(VK_ESCAPE)));

    // A window that leaves a key to default handling passes it on when it typed nothing.
    CWnd plain;
    // A plain CWnd overrides no handlers, so its keys fall to default handling.
    plain.Create(L"Plain", nullptr, WS_CHILD | WS_VISIBLE, CRect(50, 0, 100, 50), &host, 2);
    QTest::keyClick(plain.GetSafeHwnd(), Qt::Key_F5);
    EXPECT_EQ(host.keys.back(), Qt::Key_F5);
    host.keys.clear();
    QTest::keyClick(plain.GetSafeHwnd(), Qt::Key_A);
    // A types a character, so unlike F5 it does not pass to the host.
    EXPECT_TRUE(host.keys.empty());
}

TEST(Wnd, TimersCallOnTimerWithTheirId)
{
    CProbeWnd wnd;
    wnd.Create(L"Probe", nullptr, 0, CRect(0, 0, 10, 10), static_cast<QWidget*>(nullptr), 1);
    // SetTimer returns the ID it was given.
    EXPECT_EQ(wnd.SetTimer(513, 5), 513u);
    const qeltest::CpuDeadline deadline(30.0);
    (void)QTest::qWaitFor([&] { return wnd.Has("timer 513") || deadline.Passed(); }, INT_MAX);
    EXPECT_TRUE(wnd.Has("timer 513"));
    EXPECT_TRUE(wnd.KillTimer(513));
    // The second KillTimer fails because the timer is already gone.
    EXPECT_FALSE(wnd.KillTimer(513));
}

TEST(Wnd, NotificationsGoToTheOwnerElseTheParent)
{
    HostWidget host;
    CProbeWnd parentWnd;
    parentWnd.Create(L"Probe", nullptr, WS_CHILD, CRect(0, 0, 50, 50), &host, 5);
    CProbeWnd child;
    child.Create(L"Probe", nullptr, WS_CHILD, CRect(0, 0, 10, 10), &parentWnd, 100);

    // The parent window hears it and its answer comes back.
    EXPECT_EQ(Notify(child, NM_CLICK), 7);
    // NM_CLICK reaches the parent window, logged with the child's ID 100 and code -2.
    EXPECT_TRUE(parentWnd.Has("notify 100 -2"));
    EXPECT_EQ(child.GetParent(), &parentWnd);

    // With an owner set, only the owner hears it.
    CProbeWnd owner;
    // The owner need not have been created; once set, it takes notifications in place of the
    // parent.
    child.SetOwner(&owner);
    parentWnd.log.clear();
    Notify(child, NM_DBLCLK);
    EXPECT_TRUE(owner.Has("notify 100 -3"));
    EXPECT_TRUE(parentWnd.log.empty());

    // A Qt widget that receives notifications can be the parent.
    CProbeWnd direct;
    direct.Create(L"Probe", nullptr, WS_CHILD, CRect(0, 0, 10, 10), &host, 100);
    // A child placed straight in a HostWidget notifies that widget, and the widget's -1 comes
    // back.
    EXPECT_EQ(Notify(direct, LVN_BEGINLABELEDITW), -1);
    ASSERT_EQ(host.codes.size(), 1u);
    EXPECT_EQ(static_cast<int>(host.codes[0]), -175);

    // No receiver anywhere: the notification counts as 0.
    CProbeWnd lonely;
    lonely.Create(L"Probe", nullptr, 0, CRect(0, 0, 10, 10), static_cast<QWidget*>(nullptr), 100);
    // Without a parent or owner the window has no notify target, so Notify returns 0.
    EXPECT_EQ(Notify(lonely, NM_CLICK), 0);
}

TEST(Wnd, PostedMessagesArriveLaterAndOnlyWhileTheWindowLives)
{
    CProbeWnd wnd;
    wnd.Create(L"Probe", nullptr, 0, CRect(0, 0, 10, 10), static_cast<QWidget*>(nullptr), 1);
    wnd.PostMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    // PostMessage queues the message; it is handled only when events are processed.
    EXPECT_FALSE(wnd.Has("vscroll 1 0"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(wnd.Has("vscroll 1 0"));

    wnd.log.clear();
    wnd.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 4));
    wnd.DestroyWindow();
    QCoreApplication::processEvents();
    // A message posted before DestroyWindow is dropped instead of delivered.
    EXPECT_TRUE(wnd.log.empty());
}
