// Window, creation and notifications of the grid.
#include "controls/grid/GridCtrl.h"

#include <QApplication>
#include <new>

IMPLEMENT_DYNCREATE(CGridCtrl, CWnd)

CGridCtrl::CGridCtrl(int, int, int, int)
{
    RegisterWindowClass();
    m_nRowsPerWheelNotch = GetMouseScrollLines();
    m_crWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_crWindowColour = GetSysColor(COLOR_WINDOW);
    m_cr3DFace = GetSysColor(COLOR_3DFACE);
    m_crShadow = GetSysColor(COLOR_3DSHADOW);
    m_pRtcDefault = RUNTIME_CLASS(CGridCell);
    SetClassBackground(COLOR_3DFACE);
    ResetDefaultColours();
    // The grid background starts as the shadow colour; OnSysColorChange treats it as following the
    // system only while it still equals m_crShadow.
    m_crGridBkColour = m_crShadow;
    // The grid starts with no rows or columns, whatever counts the constructor was given.
    SetRowCount(0);
    SetColumnCount(0);
    SetFixedRowCount(0);
    SetFixedColumnCount(0);
}

CGridCtrl::~CGridCtrl()
{
    m_bDestroying = TRUE;
    ClearGrid();
    if (m_bTitleTips && m_TitleTip.GetSafeHwnd())
        m_TitleTip.DestroyWindow();
    DestroyWindow();
    m_arRowOrder.clear();
    m_arColOrder.clear();
}

BOOL CGridCtrl::RegisterWindowClass()
{
    // Window classes need no registration here; the class's background is set in the
    // constructor (the 3-D face colour).
    return TRUE;
}

BOOL CGridCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle)
{
    return Create(rect, pParentWnd ? pParentWnd->GetClientWidget() : static_cast<QWidget*>(nullptr), nID, dwStyle);
}

BOOL CGridCtrl::Create(const RECT& rect, QWidget* pParentWnd, UINT, DWORD dwStyle)
{
    if (!CWnd::Create(L"GridCtrl", nullptr, dwStyle, rect, pParentWnd, GRID_CTRL_ID))
        return FALSE;
    try {
        // Every row and column gets the default cell's height or width; when allocation fails
        // Create returns FALSE although the window already exists.
        m_arRowHeights.assign(static_cast<std::size_t>(m_nRows), m_cellDefault.GetHeight());
        m_arColWidths.assign(static_cast<std::size_t>(m_nCols), m_cellDefault.GetWidth());
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    ResetScrollBars();
    return TRUE;
}

void CGridCtrl::PreSubclassWindow()
{
    CWnd::PreSubclassWindow();
    // The flag is shared by every grid: a nested call made while one runs does only the base
    // class's part.
    static bool s_bInReset = false;
    if (s_bInReset)
        return;
    s_bInReset = true;
    m_TitleTip.SetParentWnd(this);
    if (GetSafeHwnd())
        ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    s_bInReset = false;
}

int CGridCtrl::GetMouseScrollLines()
{
    const int lines = QApplication::wheelScrollLines();
    // A wheel setting of zero or less falls back to 3 lines.
    return lines > 0 ? lines : 3;
}

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) const
{
    if (!GetSafeHwnd())
        return 0;
    NM_GRIDVIEW nmgv;
    nmgv.iRow = nRow;
    nmgv.iColumn = nCol;
    nmgv.hdr.hwndFrom = GetSafeHwnd();
    nmgv.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nmgv.hdr.code = static_cast<UINT>(nMessage);
    CNotifyReceiver* pTarget = GetNotifyTarget();
    // The receiver answers at once, and its result is returned; with no receiver the answer is 0.
    return pTarget ? pTarget->OnNotify(nmgv.hdr.idFrom, &nmgv.hdr) : 0;
}

BOOL CGridCtrl::SetCell(int nRow, int nCol, CGridCellBase* pCell)
{
    // The column is checked against the displayed count; RowAt may build a row the filler has not
    // built yet, and returns null outside the grid.
    if (nCol < 0 || nCol >= m_nCols)
        return FALSE;
    GRID_ROW* pRow = RowAt(nRow);
    if (!pRow)
        return FALSE;
    if (pCell)
        pCell->SetCoords(nRow, nCol);
    // Marks the row as changed, so the row cache keeps it from now on.
    NoteRowChanged(nRow);
    GRID_ROW& row = *pRow;
    // The displayed column is mapped to its stored place through m_arColOrder; a column beyond
    // that order maps to itself.
    const int stored = StoredCol(nCol);
    if (stored < 0 || stored >= static_cast<int>(row.size()))
        return FALSE;
    // The row then holds pCell, which may be null.
    row[static_cast<std::size_t>(stored)] = pCell;
    return TRUE;
}

void CGridCtrl::ResetDefaultColours()
{
    // Each default cell is tied to this grid before it takes its colours.
    m_cellDefault.SetGrid(this);
    m_cellFixedColDef.SetGrid(this);
    m_cellFixedRowDef.SetGrid(this);
    m_cellFixedRowColDef.SetGrid(this);
    m_cellDefault.SetTextClr(m_crWindowText);
    m_cellDefault.SetBackClr(m_crWindowColour);
    // The fixed kinds share the window text colour but take the 3-D face colour as background.
    for (CGridDefaultCell* pCell : {&m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef}) {
        pCell->SetTextClr(m_crWindowText);
        pCell->SetBackClr(m_cr3DFace);
    }
}

void CGridCtrl::OnSysColorChange()
{
    CWnd::OnSysColorChange();
    // Colours the program set itself stay; those that followed the system follow it again.
    // The fixed cells' face follows too: white headings of a dark look were left on the
    // light face of the look before.
    const auto follow = [&](CGridDefaultCell& cell, COLORREF crBack, int nBack) {
        // A colour equal to the system colour last remembered is taken as following the system: a
        // default background equal to the old m_crWindowColour takes the new COLOR_WINDOW, while
        // one the program set stays.
        if (cell.GetTextClr() == m_crWindowText)
            cell.SetTextClr(GetSysColor(COLOR_WINDOWTEXT));
        if (cell.GetBackClr() == crBack)
            cell.SetBackClr(GetSysColor(nBack));
    };
    follow(m_cellDefault, m_crWindowColour, COLOR_WINDOW);
    for (CGridDefaultCell* pCell : {&m_cellFixedColDef, &m_cellFixedRowDef, &m_cellFixedRowColDef})
        follow(*pCell, m_cr3DFace, COLOR_3DFACE);
    if (m_crGridBkColour == m_crShadow)
        m_crGridBkColour = GetSysColor(COLOR_3DSHADOW);
    // The remembered colours change only after every comparison above, which needs the old values.
    m_crWindowText = GetSysColor(COLOR_WINDOWTEXT);
    m_crWindowColour = GetSysColor(COLOR_WINDOW);
    m_cr3DFace = GetSysColor(COLOR_3DFACE);
    m_crShadow = GetSysColor(COLOR_3DSHADOW);
}

void CGridCtrl::EndEditing()
{
    // Without a valid focus cell there is no edit to end.
    if (!IsValid(m_idCurrentCell))
        return;
    if (CGridCellBase* pCell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col))
        pCell->EndEdit();
}
