// Keyboard navigation, selection shapes, divider hit tests and the auto-scroll of a drag.
#include "controls/grid/GridCtrl.h"

#include "platform/win/Keys.h"

#include <QCursor>
#include <algorithm>
#include <cstdint>

namespace {
// A tick drives the auto-scroll only if it has this ID and is also the grid's live timer.
constexpr UINT_PTR kAutoScrollTimer = 513;
bool CtrlHeld()
{
    // GetKeyState sets the high bit while the key is down, which makes the SHORT negative.
    return GetKeyState(VK_CONTROL) < 0;
}
bool ShiftHeld()
{
    return GetKeyState(VK_SHIFT) < 0;
}
} // namespace

UINT CGridCtrl::OnGetDlgCode()
{
    // Arrows and characters always reach the grid. Tab does so only when the grid handles it and
    // Ctrl is up, so Ctrl+Tab stays with the dialog.
    UINT nCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    if (m_bHandleTabKey && !CtrlHeld())
        nCode |= DLGC_WANTTAB;
    return nCode;
}

void CGridCtrl::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CWnd::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // A typed character opens the current cell's editor and passes the character on. This is
    // skipped when Ctrl is held, during a mouse operation, or for Escape. Tab is also left out
    // when the grid handles Tab, because OnKeyDown moves on it.
    if (!CtrlHeld() && m_MouseMode == MouseIdle && nChar != VK_ESCAPE) {
        if (!m_bHandleTabKey || nChar != VK_TAB)
            OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), nChar);
    }
    CWnd::OnChar(nChar, nRepCnt, nFlags);
}

LRESULT CGridCtrl::OnImeChar(UINT nChar)
{
    // IME characters open the editor under the same conditions, with no Tab exception, and go to
    // no default handler.
    if (!CtrlHeld() && m_MouseMode == MouseIdle && nChar != VK_ESCAPE)
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), nChar);
    return 0;
}

void CGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Without a valid current cell, keys get only the default handling.
    if (!IsValid(m_idCurrentCell)) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    CCellID next = m_idCurrentCell;
    BOOL bChangeLine = FALSE;
    BOOL bHorzScrollAction = FALSE;
    BOOL bVertScrollAction = FALSE;
    const bool ctrl = CtrlHeld();
    const bool shift = ShiftHeld();

    // The Ctrl shortcuts run first, and the key still falls through to the navigation below, so
    // Ctrl+Home and Ctrl+End also move. Ctrl+Insert copies, and Ctrl+Add sizes all columns.
    if (ctrl) {
        switch (nChar) {
        case 'A': OnEditSelectAll(); break;
        case 'X': OnEditCut(); break;
        case VK_INSERT:
        case 'C': OnEditCopy(); break;
        case 'V': OnEditPaste(); break;
        case VK_ADD:
            AutoSizeColumns();
            Invalidate();
            break;
        default: break;
        }
    }
    // Shift+Insert pastes and returns at once, so no navigation follows.
    if (shift && nChar == VK_INSERT) {
        OnEditPaste();
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }

    // Delete removes the selected text; the current cell stays where it is.
    if (nChar == VK_DELETE) {
        CutSelectedText();
    } else if (nChar == VK_DOWN) {
        // Down moves to the next row with positive height and stays put if there is none.
        for (int row = next.row + 1; row < m_nRows; ++row)
            if (GetRowHeight(row) > 0) {
                next.row = row;
                break;
            }
    } else if (nChar == VK_UP) {
        // Up stops at the first non-fixed row; hidden rows are skipped.
        for (int row = next.row - 1; row >= m_nFixedRows; --row)
            if (GetRowHeight(row) > 0) {
                next.row = row;
                break;
            }
    } else if (nChar == VK_RIGHT || (nChar == VK_TAB && !shift)) {
        if (nChar == VK_TAB) {
            // Tab on the last cell of the last row appends a row when that is allowed. The
            // parent's notice carries column m_nCols, one past the last.
            if (m_bAppendRowOnTab && next.col == m_nCols - 1 && next.row == m_nRows - 1) {
                SetRowCount(m_nRows + 1);
                SendMessageToParent(next.row, m_nCols, static_cast<int>(GRIDN_ROWAPPENDED));
            }
            // After an append the row count has grown, so Tab wraps onto the new row. For example,
            // with 5 rows at (4, last column), a sixth row is added and the focus goes to (5,
            // first non-fixed column) if that row has height.
            if (next.col == m_nCols - 1 && next.row < m_nRows - 1) {
                for (int row = next.row + 1; row < m_nRows; ++row)
                    if (GetRowHeight(row) > 0) {
                        next.row = row;
                        next.col = m_nFixedCols;
                        bChangeLine = TRUE;
                        break;
                    }
            } else {
                // A Tab that does not wrap goes to the default handler, then moves right like the
                // Right arrow.
                CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
            }
        }
        if (!bChangeLine)
            for (int col = next.col + 1; col < m_nCols; ++col)
                if (GetColumnWidth(col) > 0) {
                    next.col = col;
                    break;
                }
    } else if (nChar == VK_LEFT || (nChar == VK_TAB && shift)) {
        // Shift+Tab in the first non-fixed column wraps to the last shown column of the previous
        // shown row; this never happens from the first non-fixed row.
        if (nChar == VK_TAB && next.col == m_nFixedCols && next.row > m_nFixedRows) {
            for (int row = next.row - 1; row >= m_nFixedRows; --row)
                if (GetRowHeight(row) > 0) {
                    for (int col = m_nCols - 1; col >= m_nFixedCols; --col)
                        if (GetColumnWidth(col) > 0) {
                            next.row = row;
                            next.col = col;
                            bChangeLine = TRUE;
                            break;
                        }
                    // Only the nearest shown row is tried. If it has no shown column, nothing
                    // wraps and the move falls to the plain left step.
                    break;
                }
        }
        if (!bChangeLine)
            for (int col = next.col - 1; col >= m_nFixedCols; --col)
                if (GetColumnWidth(col) > 0) {
                    next.col = col;
                    break;
                }
    } else if (nChar == VK_NEXT || nChar == VK_PRIOR) {
        // Page keys scroll one page and move the current row by as far as the top row moved,
        // clamped to the non-fixed rows. For example, with the top going from 10 to 30, row 15
        // becomes 35. If the top did not move, the focus jumps to the last or first non-fixed row.
        const CCellID idOldTopLeft = GetTopLeftNonFixedCell();
        SendMessage(WM_VSCROLL, nChar == VK_NEXT ? SB_PAGEDOWN : SB_PAGEUP, 0);
        bVertScrollAction = TRUE;
        const CCellID idNewTopLeft = GetTopLeftNonFixedCell(TRUE);
        const int increment = idNewTopLeft.row - idOldTopLeft.row;
        if (increment != 0) {
            next.row += increment;
            next.row = std::clamp(next.row, m_nFixedRows, m_nRows - 1);
        } else {
            next.row = nChar == VK_NEXT ? m_nRows - 1 : m_nFixedRows;
        }
    } else if (nChar == VK_HOME) {
        // Home scrolls to the left edge and goes to the first shown column. Ctrl+Home also goes to
        // the top, and the row loop skips hidden rows in either case.
        SendMessage(WM_HSCROLL, SB_LEFT, 0);
        bHorzScrollAction = TRUE;
        if (ctrl) {
            SendMessage(WM_VSCROLL, SB_TOP, 0);
            bVertScrollAction = TRUE;
            next.row = m_nFixedRows;
        }
        next.col = m_nFixedCols;
        while (next.col < m_nCols - 1 && GetColumnWidth(next.col) <= 0)
            ++next.col;
        while (next.row < m_nRows - 1 && GetRowHeight(next.row) <= 0)
            ++next.row;
    } else if (nChar == VK_END) {
        // End mirrors Home: it goes to the last shown column and, with Ctrl, to the last row,
        // stepping back over hidden ones.
        SendMessage(WM_HSCROLL, SB_RIGHT, 0);
        bHorzScrollAction = TRUE;
        if (ctrl) {
            SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
            bVertScrollAction = TRUE;
            next.row = m_nRows - 1;
        }
        next.col = m_nCols - 1;
        while (next.col > m_nFixedCols && GetColumnWidth(next.col) <= 0)
            --next.col;
        while (next.row > m_nFixedRows && GetRowHeight(next.row) <= 0)
            --next.row;
    } else if (nChar == VK_F2) {
        // F2 opens the editor with VK_LBUTTON in place of a typed character.
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), VK_LBUTTON);
    } else {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }

    // Nothing below runs unless the key actually moved the current cell.
    if (next != m_idCurrentCell) {
        // When the mouse is idle, a keyboard move reuses the mouse selection path by setting a
        // select mode for the moment, then restoring idle. List mode selects whole rows.
        if (m_MouseMode == MouseIdle) {
            m_PrevSelectedCellMap.clear();
            m_MouseMode = m_bListMode ? MouseSelectRows : MouseSelectCells;
            // Shift, except with Tab, keeps the anchor, so the selection stretches from
            // m_SelectionStartCell; otherwise the anchor moves to the new cell.
            if (!shift || nChar == VK_TAB)
                m_SelectionStartCell = next;
            SendMessageToParent(next.row, next.col, static_cast<int>(LVN_ITEMCHANGING));
            OnSelecting(next);
            SendMessageToParent(next.row, next.col, static_cast<int>(LVN_ITEMCHANGED));
            m_MouseMode = MouseIdle;
        }
        SetFocusCell(next);
        // When the new cell is off screen, the grid first scrolls one line in the key's direction.
        // A Tab that changed line also scrolls a line vertically and snaps the horizontal scroll
        // to the far edge.
        if (!IsCellVisible(next)) {
            switch (nChar) {
            case VK_RIGHT:
                SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
                bHorzScrollAction = TRUE;
                break;
            case VK_LEFT:
                SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
                bHorzScrollAction = TRUE;
                break;
            case VK_DOWN:
                SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
                bVertScrollAction = TRUE;
                break;
            case VK_UP:
                SendMessage(WM_VSCROLL, SB_LINEUP, 0);
                bVertScrollAction = TRUE;
                break;
            case VK_TAB:
                if (shift) {
                    if (bChangeLine) {
                        SendMessage(WM_VSCROLL, SB_LINEUP, 0);
                        SendMessage(WM_HSCROLL, SB_RIGHT, 0);
                        bVertScrollAction = TRUE;
                    } else {
                        SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
                    }
                } else if (bChangeLine) {
                    SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
                    SendMessage(WM_HSCROLL, SB_LEFT, 0);
                    bVertScrollAction = TRUE;
                } else {
                    SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
                }
                bHorzScrollAction = TRUE;
                break;
            default: break;
            }
            EnsureVisible(next);
            Invalidate();
        }
        EnsureVisible(next);
        // The end-scroll messages go out once per axis that scrolled, after all the scrolling is
        // done.
        if (bHorzScrollAction)
            SendMessage(WM_HSCROLL, SB_ENDSCROLL, 0);
        if (bVertScrollAction)
            SendMessage(WM_VSCROLL, SB_ENDSCROLL, 0);
    }
}

// --- Selection ------------------------------------------------------------------------------------

CCellRange CGridCtrl::GetSelectedCellRange() const
{
    // The range starts inverted (minimum = counts, maximum = -1), so the first cell sets every
    // bound. With nothing selected it stays inverted: minimum row m_nRows, maximum row -1.
    CCellRange range(m_nRows, m_nCols, -1, -1);
    for (const auto& entry : m_SelectedCellMap) {
        const CCellID cell = entry.second;
        range.SetMinRow(std::min(range.GetMinRow(), cell.row));
        range.SetMinCol(std::min(range.GetMinCol(), cell.col));
        range.SetMaxRow(std::max(range.GetMaxRow(), cell.row));
        range.SetMaxCol(std::max(range.GetMaxCol(), cell.col));
    }
    // The kept selection joins in as a whole rectangle, not cell by cell.
    if (m_KeptSelection.IsValid()) {
        range.SetMinRow(std::min(range.GetMinRow(), m_KeptSelection.GetMinRow()));
        range.SetMinCol(std::min(range.GetMinCol(), m_KeptSelection.GetMinCol()));
        range.SetMaxRow(std::max(range.GetMaxRow(), m_KeptSelection.GetMaxRow()));
        range.SetMaxCol(std::max(range.GetMaxCol(), m_KeptSelection.GetMaxCol()));
    }
    return range;
}

int CGridCtrl::GetSelectedCount() const
{
    // A 64-bit count keeps a large kept rectangle from overflowing. For example, 100,000 rows by
    // 30,000 columns makes 3,000,000,000 cells, which is capped to INT32_MAX.
    std::int64_t n = static_cast<std::int64_t>(m_SelectedCellMap.size());
    if (m_KeptSelection.IsValid())
        n += static_cast<std::int64_t>(m_KeptSelection.GetMaxRow() - m_KeptSelection.GetMinRow() + 1) *
             (m_KeptSelection.GetMaxCol() - m_KeptSelection.GetMinCol() + 1);
    return static_cast<int>(std::min<std::int64_t>(n, INT32_MAX));
}

void CGridCtrl::SelectAllCells()
{
    if (!m_bEnableSelection)
        return;
    // Only non-fixed cells are selected.
    SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

void CGridCtrl::SelectColumns(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells)
{
    // Columns are selected across all non-fixed rows: either the current column alone, or every
    // column between the anchor and the current one.
    if (!m_bEnableSelection || currentCell.col < m_nFixedCols || !IsValid(currentCell))
        return;
    if (m_bSingleColSelection)
        SetSelectedRange(m_nFixedRows, currentCell.col, m_nRows - 1, currentCell.col, bForceRedraw, bSelectCells);
    else
        SetSelectedRange(m_nFixedRows, std::min(m_SelectionStartCell.col, currentCell.col), m_nRows - 1,
                         std::max(m_SelectionStartCell.col, currentCell.col), bForceRedraw, bSelectCells);
}

void CGridCtrl::SelectRows(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells)
{
    if (!m_bEnableSelection || currentCell.row < m_nFixedRows || !IsValid(currentCell))
        return;
    // A single row is selected only when list mode and single-row selection are both on; otherwise
    // the span runs from the anchor row.
    if (m_bListMode && m_bSingleRowSelection)
        SetSelectedRange(currentCell.row, m_nFixedCols, currentCell.row, m_nCols - 1, bForceRedraw, bSelectCells);
    else
        SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row), m_nFixedCols,
                         std::max(m_SelectionStartCell.row, currentCell.row), m_nCols - 1, bForceRedraw, bSelectCells);
}

void CGridCtrl::SelectCells(CCellID currentCell, BOOL bForceRedraw, BOOL bSelectCells)
{
    if (!m_bEnableSelection || currentCell.row < m_nFixedRows || currentCell.col < m_nFixedCols ||
        !IsValid(currentCell))
        return;
    // The rectangle always spans from the anchor to the current cell, in whichever direction the
    // cell lies.
    SetSelectedRange(std::min(m_SelectionStartCell.row, currentCell.row),
                     std::min(m_SelectionStartCell.col, currentCell.col),
                     std::max(m_SelectionStartCell.row, currentCell.row),
                     std::max(m_SelectionStartCell.col, currentCell.col), bForceRedraw, bSelectCells);
}

void CGridCtrl::OnSelecting(const CCellID& currentCell)
{
    if (!m_bEnableSelection)
        return;
    // Any mode other than the four select modes leaves the selection as it is.
    switch (m_MouseMode) {
    case MouseSelectAll: SelectAllCells(); break;
    case MouseSelectCols: SelectColumns(currentCell); break;
    case MouseSelectRows: SelectRows(currentCell); break;
    case MouseSelectCells: SelectCells(currentCell); break;
    default: break;
    }
}

void CGridCtrl::OnEditSelectAll()
{
    // The changing notice names the cell of the last left-button press, while the changed notice
    // names the current cell.
    SendMessageToParent(m_LeftClickDownCell.row, m_LeftClickDownCell.col, static_cast<int>(LVN_ITEMCHANGING));
    SelectAllCells();
    SendMessageToParent(m_idCurrentCell.row, m_idCurrentCell.col, static_cast<int>(LVN_ITEMCHANGED));
}

// --- Divider hit tests ------------------------------------------------------------------------------

BOOL CGridCtrl::MouseOverColumnResizeArea(CPoint point)
{
    return MouseOverResizeArea(point, true);
}

BOOL CGridCtrl::MouseOverRowResizeArea(CPoint point)
{
    return MouseOverResizeArea(point, false);
}

BOOL CGridCtrl::MouseOverResizeArea(CPoint point, bool bColumn)
{
    // Column dividers count only inside the fixed-row band, and row dividers only inside the
    // fixed-column band.
    if (bColumn ? point.y >= GetFixedRowHeight() : point.x >= GetFixedColumnWidth())
        return FALSE;
    const CCellID idCurrentCell = GetCellFromPt(point);
    CPoint start;
    // A point off every cell is over no divider.
    if (!GetCellOrigin(idCurrentCell, &start))
        return FALSE;
    const int pos = bColumn ? point.x : point.y;
    const int begin = bColumn ? start.x : start.y;
    const int index = bColumn ? idCurrentCell.col : idCurrentCell.row;
    // With a capture range of 3, for a column at x 100 with width 50: x 101 is 1 from the start
    // (true unless it is column 0), x 148 is 2 from the end (true), and x 120 is false.
    const int end = begin + (bColumn ? GetColumnWidth(index) : GetRowHeight(index));
    // The first divider, before the first line, is no resize handle.
    return ((pos - begin < m_nResizeCaptureRange && index != 0) || end - pos < m_nResizeCaptureRange) ? TRUE : FALSE;
}

// --- Auto-scroll and capture ------------------------------------------------------------------------

void CGridCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kAutoScrollTimer || nIDEvent != m_nTimerID)
        return;
    // The cursor is read twice, once for each coordinate.
    POINT screen{QCursor::pos().x(), QCursor::pos().y()};
    ScreenToClient(&screen);
    const CPoint origPt(screen);
    CRect rect;
    GetClientRect(&rect);
    const int nFixedRowHeight = GetFixedRowHeight();
    const int nFixedColWidth = GetFixedColumnWidth();

    CPoint pt = origPt;
    // Below the client area, a simulated Down key scrolls and moves the focus, then the selection
    // stretches to the cell on the bottom edge with x clamped. The upper case fires inside the
    // fixed-row band, not just above the window.
    if (pt.y > rect.bottom) {
        SendMessage(WM_KEYDOWN, VK_DOWN, 0);
        pt.x = std::clamp(static_cast<int>(pt.x), static_cast<int>(rect.left), static_cast<int>(rect.right));
        pt.y = rect.bottom;
        OnSelecting(GetCellFromPt(pt));
    } else if (pt.y < nFixedRowHeight) {
        SendMessage(WM_KEYDOWN, VK_UP, 0);
        pt.x = std::clamp(static_cast<int>(pt.x), static_cast<int>(rect.left), static_cast<int>(rect.right));
        pt.y = nFixedRowHeight + 1;
        OnSelecting(GetCellFromPt(pt));
    }
    // Each axis is checked on its own, so a diagonal drag scrolls both ways on the same tick.
    pt = origPt;
    if (pt.x > rect.right) {
        SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
        pt.y = std::clamp(static_cast<int>(pt.y), static_cast<int>(rect.top), static_cast<int>(rect.bottom));
        pt.x = rect.right;
        OnSelecting(GetCellFromPt(pt));
    } else if (pt.x < nFixedColWidth) {
        SendMessage(WM_KEYDOWN, VK_LEFT, 0);
        pt.y = std::clamp(static_cast<int>(pt.y), static_cast<int>(rect.top), static_cast<int>(rect.bottom));
        pt.x = nFixedColWidth + 1;
        OnSelecting(GetCellFromPt(pt));
    }
}

void CGridCtrl::OnCaptureChanged(CWnd* pWnd)
{
    // When another window takes the capture, the auto-scroll timer stops and a drag ends. Zeroing
    // m_nTimerID makes OnTimer ignore any tick still queued.
    if (pWnd != this) {
        if (m_nTimerID != 0)
            KillTimer(m_nTimerID);
        m_nTimerID = 0;
        if (m_MouseMode == MouseDragging)
            m_MouseMode = MouseIdle;
    }
    CWnd::OnCaptureChanged(pWnd);
}
