/*
 * The view base keeps one analysis output, a result type and a title, and paints only the title
 * over a face-coloured client area. Each Set...Output call first stores the output through
 * TakeOutput, which builds the title from a prefix, a BM & SF or Reactions label and the output's
 * description. It then passes the output or its extracted results to the matching Output... method
 * and calls UpdateWindow. OnSize recomputes the title band height before the next paint, and
 * OnDraw paints nothing while a shared active-case test is set and returns false.
 */
#include "ui/views/QELViewBase.h"

#include "ui/views/Outputs.h"
#include "core/settings/Settings.h"
#include "platform/wnd/PaintDC.h"

#include <algorithm>

// The gaps are copied from the settings once, here, so the view keeps the values read at
// construction.
CQELViewBase::CQELViewBase(ViewKind kind) : m_nViewKind(kind)
{
    const CSettings::Plot_Config::Plot_Gap& gap = g_pSettings->Plot.Gap;
    m_nGapTop = gap.TOP;
    m_nGapBottom = gap.BTM;
    m_nGapLeft = gap.LEFT;
    m_nGapRight = gap.RIGHT;
    m_nGapBetween = gap.BETWN;
    m_sTitle = L"View Title";
}

CQELViewBase::~CQELViewBase() = default;

void CQELViewBase::TakeOutput(std::shared_ptr<CAnalysisOutput> pOutput, bool bBMSF, const wchar_t* szPrefix)
{
    m_spOutput = std::move(pOutput);
    // Result type 0 marks bending moment and shear force output, and 1 marks reactions.
    m_nResultType = bBMSF ? 0 : 1;
    // A null output gives an empty description, so the title ends at the label.
    m_sTitle = std::wstring(szPrefix) + (bBMSF ? L"BM & SF | " : L"Reactions | ") +
               (m_spOutput ? m_spOutput->Describe() : std::wstring());
}

void CQELViewBase::SetSinglePositionOutput(bool bBMSF, std::shared_ptr<CAOSinglePosition> pOutput)
{
    TakeOutput(pOutput, bBMSF, L"Single Position Analysis: ");
    if (bBMSF)
        OutputSinglePositionBMSF(pOutput);
    else
        OutputSinglePositionReactions(pOutput);
    UpdateWindow();
}

void CQELViewBase::SetMovingLoadOutput(int nShowEach, bool bBMSF, std::shared_ptr<CAOMovingLoad> pOutput)
{
    TakeOutput(pOutput, bBMSF, L"Moving Load Envelopes: ");
    // With a null output, null results still go to the Output method, so that method must accept
    // null.
    auto pResults = pOutput ? pOutput->GetResults<CEnvelopeResults>() : nullptr;
    if (bBMSF)
        OutputMovingLoadBMSF(pResults, nShowEach);
    else
        OutputMovingLoadReactions(pResults);
    UpdateWindow();
}

void CQELViewBase::SetMultiMovingLoadOutput(int nShowEach, bool bBMSF, std::shared_ptr<CAOMultiMovingLoad> pOutput)
{
    TakeOutput(pOutput, bBMSF, L"Multi Moving Load Envelopes: ");
    if (bBMSF)
        OutputMultiMovingLoadBMSF(pOutput, nShowEach);
    else
        OutputMultiMovingLoadReactions(pOutput, nShowEach);
    UpdateWindow();
}

void CQELViewBase::SetBridgeRangeOutput(bool bBMSF, std::shared_ptr<CAOBridgeRange> pOutput)
{
    TakeOutput(pOutput, bBMSF, L"Reference Values: ");
    auto pEnsemble = pOutput ? pOutput->GetResults<CCriticalValueEnsemble>() : nullptr;
    if (bBMSF)
        OutputBridgeRangeBMSF(pEnsemble);
    else
        OutputBridgeRangeReactions(pEnsemble);
    UpdateWindow();
}

void CQELViewBase::SetRefSetOutput(bool bBMSF, std::shared_ptr<CAOReferenceSet> pOutput)
{
    TakeOutput(pOutput, bBMSF, L"Reference Set Values: ");
    auto pRefSet = pOutput ? pOutput->GetReferenceSet<CReferenceSet>() : nullptr;
    if (bBMSF)
        OutputRefSetBMSF(pRefSet);
    else
        OutputRefSetReactions(pRefSet);
    UpdateWindow();
}

void CQELViewBase::SetCompareEnvelopesOutput(bool bBMSF, std::shared_ptr<CAOCompareRefSetEnvs> pOutput)
{
    TakeOutput(pOutput, bBMSF, L"Compare Envelopes: ");
    if (bBMSF)
        OutputCompareEnvelopesBMSF(pOutput);
    else
        OutputCompareEnvelopesReactions(pOutput);
    UpdateWindow();
}

void CQELViewBase::SetCriticalRatiosOutput(bool bBMSF, std::shared_ptr<CAOCriticalRatios> pOutput)
{
    TakeOutput(pOutput, bBMSF, L"Critical Ratios: ");
    if (bBMSF)
        OutputCriticalRatiosBMSF(pOutput);
    else
        OutputCriticalRatiosReactions(pOutput);
    UpdateWindow();
}

namespace {
// This function-local static is one test shared by every view. It starts empty, so drawing is
// never blocked until a test is set.
CQELViewBase::ActiveCaseTest& TheActiveCaseTest()
{
    static CQELViewBase::ActiveCaseTest test;
    return test;
}
} // namespace

void CQELViewBase::SetActiveCaseTest(ActiveCaseTest test)
{
    TheActiveCaseTest() = std::move(test);
}

void CQELViewBase::OnDraw(CDC* pDC)
{
    // An empty test lets drawing go on. A set test that returns false leaves the whole client area
    // unpainted.
    if (const ActiveCaseTest& hasCase = TheActiveCaseTest(); hasCase && !hasCase())
        return;
    CRect client;
    GetClientRect(&client);
    CBrush face(GetSysColor(COLOR_3DFACE));
    pDC->FillRect(&client, &face);

    CFont bold;
    MakeTitleFont(bold);
    CFont* pOldFont = pDC->SelectObject(&bold);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    // The ground is the look's face colour, so the text takes the look's colour for it.
    const COLORREF crOldText = pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    CRect text = TitleRect();
    // TitleRect has zero height. The band's height comes from m_nTitleHeight, which already
    // includes the top gap.
    text.bottom = text.top + m_nTitleHeight;
    pDC->DrawText(m_sTitle, &text, TitleFormat());
    pDC->SetTextColor(crOldText);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldFont);
}

void CQELViewBase::MakeTitleFont(CFont& font)
{
    LOGFONT lf{};
    GetMessageFont(&lf);
    // A weight of 700 is the standard bold weight.
    lf.lfWeight = 700;
    font.CreateFontIndirect(&lf);
}

CRect CQELViewBase::TitleRect()
{
    CRect client;
    GetClientRect(&client);
    // The right edge is kept at least one pixel past the left so word-breaking still has a width.
    // For example, with right 30, left gap 20 and right gap 15, the result is max(15, 21) = 21.
    return {m_nGapLeft, m_nGapTop, std::max(client.right - m_nGapRight, m_nGapLeft + 1), m_nGapTop};
}

UINT CQELViewBase::TitleFormat() const
{
    // A title wider than the view goes on over further lines rather than off its edge.
    return DT_LEFT | DT_NOPREFIX | DT_WORDBREAK;
}

CSize CQELViewBase::MeasureText(const std::wstring& text, CFont* pFont)
{
    CClientDC dc(this);
    // Without a font, the stock GUI font is measured, and the previous object is restored
    // afterwards.
    CGdiObject* pOld =
        pFont ? static_cast<CGdiObject*>(dc.SelectObject(pFont)) : dc.SelectStockObject(DEFAULT_GUI_FONT);
    const CSize extent = dc.GetTextExtent(text);
    if (pOld)
        dc.SelectGdiObject(pOld);
    return extent;
}

int CQELViewBase::TitleTextHeight()
{
    // The one-line height in the stock font is the floor, and it is the only answer when there is
    // no window yet.
    const int nOneLine = MeasureText(m_sTitle, nullptr).cy;
    if (m_sTitle.empty() || !GetSafeHwnd())
        return nOneLine;
    CClientDC dc(this);
    CFont bold;
    MakeTitleFont(bold);
    CFont* pOld = dc.SelectObject(&bold);
    CRect text = TitleRect();
    // DT_CALCRECT measures the word-wrapped text at the title width without drawing it.
    const int nHeight = dc.DrawText(m_sTitle, &text, TitleFormat() | DT_CALCRECT);
    dc.SelectObject(pOld);
    return std::max(nOneLine, nHeight);
}

void CQELViewBase::RecalcLayout()
{
    // With a 10-pixel top gap and two 16-pixel lines, the height is 10 + 32 = 42.
    m_nTitleHeight = m_nGapTop + TitleTextHeight();
}

void CQELViewBase::OnSize(UINT nType, int cx, int cy)
{
    CQELViewPrintBase::OnSize(nType, cx, cy);
    RecalcLayout();
    // FALSE skips erasing because OnDraw fills the background itself.
    InvalidateRect(nullptr, FALSE);
}
