// Sizing to contents, sorting by a column, and the start and end of cell edits.
#include "controls/grid/GridCtrl.h"
#include "controls/grid/InPlaceEdit.h"

#include "platform/win/Keys.h"
#include "platform/wnd/PaintDC.h"

#include <algorithm>

// --- Sizing ---------------------------------------------------------------------------------------

void CGridCtrl::MeasureColumns(const std::vector<int>& cols, UINT nAutoSizeStyle, std::vector<int>& widths)
{
    // One device context serves every extent measured below, so each cell and each sizing text is
    // measured against the same window surface.
    CClientDC dc(this);
    // A style of 0 means the grid's own default style, m_nAutoSizeStyle.
    if (nAutoSizeStyle == 0)
        nAutoSizeStyle = static_cast<UINT>(m_nAutoSizeStyle);
    // Bit 0x1 starts the range at row 0, taking in the fixed rows. Bit 0x2 runs it to the last
    // row. For example, with 1 fixed row and 10 rows: style 0x3 gives rows 0..9, style 0x1 gives
    // 0..0, style 0x2 gives 1..9, and neither bit gives 1..0, which is empty.
    const int nStartRow = (nAutoSizeStyle & 0x1) ? 0 : m_nFixedRows;
    const int nEndRow = (nAutoSizeStyle & 0x2) ? m_nRows - 1 : m_nFixedRows - 1;
    // The widths are parallel to cols and start at zero, so a column with no cells in range
    // measures 0.
    widths.assign(cols.size(), 0);
    // Row by row: a row not built yet is filled once for all the columns, not once each.
    auto measure = [&](int row) {
        for (std::size_t k = 0; k < cols.size(); ++k)
            if (CGridCellBase* pCell = GetCell(row, cols[k]))
                widths[k] = std::max(widths[k], static_cast<int>(pCell->GetCellExtent(&dc).cx));
    };
    // Rows not built yet are measured through the sizing rows only: a table of 100,000 rows
    // is not built to size its columns.
    for (int row = nStartRow; row <= nEndRow; ++row)
        if (IsRowBuilt(row))
            measure(row);
    // This guard lasts to the end of the method, so the unbuilt sizing rows and the sample-cell
    // reads below both happen while it exists.
    const CPassingReads passing(*this);
    // Rows already measured in the built-row pass are skipped here, so no row is counted twice.
    for (const int row : m_vSizingRows)
        if (row >= nStartRow && row <= nEndRow && !IsRowBuilt(row))
            measure(row);
    // The sizing texts, each in a copy of the column's cell in the first row the filler
    // builds: its font, margins and format are those of the rest.
    const int sample = std::max(m_nFillerFirstRow, m_nFixedRows);
    // Returns when there is nothing to add: no texts, no filler, or a sample row outside the
    // measured range. For example, with filler first row 0 and 1 fixed row, the sample is row 1;
    // style 0x1 measures only row 0, so the texts are skipped.
    if (m_vSizingTexts.empty() || !m_RowFiller || sample < nStartRow || sample > nEndRow)
        return;
    // One scratch cell is reused for every column and takes each column's sample cell in turn.
    CGridCell scratch;
    for (std::size_t k = 0; k < cols.size(); ++k) {
        const auto col = static_cast<std::size_t>(cols[k]);
        const CGridCellBase* pCell = col < m_vSizingTexts.size() ? GetCell(sample, cols[k]) : nullptr;
        if (!pCell)
            continue;
        // The copy takes the texts below, so the grid's own cell keeps its text.
        scratch = *pCell;
        for (const std::wstring& text : m_vSizingTexts[col]) {
            scratch.SetText(text.c_str());
            // Widths only grow: a sizing text counts only if it is wider than every cell measured
            // so far.
            widths[k] = std::max(widths[k], static_cast<int>(scratch.GetCellExtent(&dc).cx));
        }
    }
}

BOOL CGridCtrl::AutoSizeColumn(int nCol, UINT nAutoSizeStyle, BOOL bResetScroll)
{
    // A hidden column (width below 1) or an out-of-range index is refused, and its width is left
    // untouched.
    if (nCol < 0 || nCol >= m_nCols || GetColumnWidth(nCol) < 1)
        return FALSE;
    // Measuring needs a window for the device context.
    if (!GetSafeHwnd())
        return FALSE;
    std::vector<int> width;
    // A one-column list, so front() is that column's width; MeasureColumns sizes the output to
    // cols.size().
    MeasureColumns({nCol}, nAutoSizeStyle, width);
    m_arColWidths[static_cast<std::size_t>(nCol)] = width.front();
    // Callers sizing many columns can pass FALSE and reset the scroll bars once at the end.
    if (bResetScroll)
        ResetScrollBars();
    return TRUE;
}

// The second argument is ignored, and the scroll bars are always reset. The height becomes the
// tallest extent over every column of the row.
BOOL CGridCtrl::AutoSizeRow(int nRow, BOOL)
{
    if (nRow < 0 || nRow >= m_nRows || GetRowHeight(nRow) < 1)
        return FALSE;
    if (!GetSafeHwnd())
        return FALSE;
    CClientDC dc(this);
    int height = 0;
    for (int col = 0; col < m_nCols; ++col)
        if (CGridCellBase* pCell = GetCell(nRow, col))
            height = std::max(height, static_cast<int>(pCell->GetCellExtent(&dc).cy));
    m_arRowHeights[static_cast<std::size_t>(nRow)] = height;
    ResetScrollBars();
    return TRUE;
}

// Only columns with a positive width are measured, so hidden columns stay hidden. All shown
// columns are measured in one pass, so each unbuilt row is filled once.
void CGridCtrl::AutoSizeColumns(UINT nAutoSizeStyle)
{
    std::vector<int> cols;
    for (int col = 0; col < m_nCols; ++col)
        if (GetColumnWidth(col) > 0)
            cols.push_back(col);
    if (GetSafeHwnd() && !cols.empty()) {
        std::vector<int> widths;
        MeasureColumns(cols, nAutoSizeStyle, widths);
        for (std::size_t k = 0; k < cols.size(); ++k)
            m_arColWidths[static_cast<std::size_t>(cols[k])] = widths[k];
    }
    // The scroll bars are reset even when there is no window and no width changed.
    ResetScrollBars();
}

void CGridCtrl::ExpandColumnsToFit(BOOL bExpandFixed)
{
    // Nothing to spread when there are no columns, or no non-fixed columns while fixed ones are
    // excluded.
    if (bExpandFixed ? m_nCols <= 0 : m_nCols <= m_nFixedCols)
        return;
    // Columns are made to fill the client width, so bit 0x1 of the bar state is cleared and the
    // horizontal bar is disabled.
    if (m_nBarState & 0x1) {
        m_nBarState &= ~0x1;
        EnableScrollBarCtrl(SB_HORZ, FALSE);
    }
    const int nFirst = bExpandFixed ? 0 : m_nFixedCols;
    int nShown = 0;
    // Records which columns were shown before any change, for the clamp to width 1 below.
    std::vector<bool> nonZero(static_cast<std::size_t>(m_nCols), false);
    for (int col = nFirst; col < m_nCols; ++col)
        if (GetColumnWidth(col) != 0) {
            ++nShown;
            nonZero[static_cast<std::size_t>(col)] = true;
        }
    if (nShown == 0)
        return;
    CRect rect;
    GetClientRect(&rect);
    // The spare width is negative when the columns are wider than the window, so the loop then
    // shrinks them.
    const long spare = rect.Width() - GetVirtualWidth();
    // Division truncates toward zero. For example, spare 10 over 3 shown columns gives share 3 and
    // remainder 1, step +1; spare -10 gives share -3, remainder 1, step -1.
    const int share = static_cast<int>(spare / nShown);
    for (int col = nFirst; col < m_nCols; ++col)
        if (GetColumnWidth(col) != 0)
            m_arColWidths[static_cast<std::size_t>(col)] += share;
    // The remainder goes one pixel each to the first columns shown.
    int remainder = static_cast<int>((spare <= 0 ? -spare : spare) % nShown);
    const int step = spare <= 0 ? -1 : 1;
    // The span counts column indexes from nFirst, so a hidden column inside it is passed over
    // without taking its pixel.
    for (int col = nFirst; col < nFirst + remainder && col < m_nCols; ++col)
        if (GetColumnWidth(col) != 0)
            m_arColWidths[static_cast<std::size_t>(col)] += step;
    // A narrow window must not push a shown column to zero or below: it would vanish as if
    // hidden, or break every sum of widths that drawing and hit tests rely on.
    for (int col = nFirst; col < m_nCols; ++col)
        if (int& width = m_arColWidths[static_cast<std::size_t>(col)];
            width < 1 && nonZero[static_cast<std::size_t>(col)])
            width = 1;
    // Repainting is skipped while drawing is switched off, but the scroll bars are reset either
    // way.
    if (GetSafeHwnd() && m_bAllowDraw)
        Invalidate();
    ResetScrollBars();
}

// --- Sorting --------------------------------------------------------------------------------------

BOOL CGridCtrl::SortItems(int nCol, BOOL bAscending, LPARAM data)
{
    // A comparison set on the grid takes precedence over the plain text comparison.
    return SortItems(m_pfnCompare ? m_pfnCompare : &CGridCtrl::SortTextItems, nCol, bAscending, data);
}

BOOL CGridCtrl::SortItems(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM)
{
    // Both the old and the new sort column's row-0 cells are invalidated, so both headers repaint.
    if (m_nSortColumn >= 0)
        InvalidateCellRect(0, m_nSortColumn);
    m_nSortColumn = nCol;
    if (nCol >= 0)
        InvalidateCellRect(0, nCol);
    m_bAscending = bAscending;
    // The selection is cleared because rows are about to move under it.
    ResetSelectedRange();
    // Sorting moves rows away from the filler's numbers, and holds a cell while it reads others.
    if (m_RowFiller)
        BuildAllRows();
    // The user value never reaches the comparison: it always gets 0.
    return SortRange(pfnCompare, nCol, bAscending, 0, m_nFixedRows, -1);
}

// Orders by raw 16-bit code units, with no locale. "B" (0x42) comes before "a" (0x61), and "ab"
// before "abc" because the terminator 0 is below 'c'. A missing cell compares equal to anything.
int CGridCtrl::SortTextItems(LPARAM lParam1, LPARAM lParam2, LPARAM)
{
    const auto* pCell1 = reinterpret_cast<const CGridCellBase*>(lParam1);
    const auto* pCell2 = reinterpret_cast<const CGridCellBase*>(lParam2);
    if (!pCell1 || !pCell2)
        return 0;
    const wchar_t* a = pCell1->GetText();
    const wchar_t* b = pCell2->GetText();
    // Stops at the first differing unit, or at a terminator both strings reach together.
    for (;; ++a, ++b) {
        const auto ua = static_cast<char16_t>(*a);
        const auto ub = static_cast<char16_t>(*b);
        if (ua != ub)
            return ua < ub ? -1 : 1;
        if (ua == 0)
            return 0;
    }
}

BOOL CGridCtrl::SortRange(PFNLVCOMPARE pfnCompare, int nCol, BOOL bAscending, LPARAM data, int low, int high)
{
    // Fails without a comparison or with a column outside the grid.
    if (!pfnCompare || nCol < 0 || nCol >= m_nCols)
        return FALSE;
    // A high of -1 stands for the last row.
    if (high == -1)
        high = m_nRows - 1;
    // A range of one row or none returns FALSE; recursive calls ignore that result.
    if (high <= low || low < 0)
        return FALSE;
    // Cells are handed to the comparison as LPARAM pointers, which SortTextItems casts back.
    auto cellAt = [this, nCol](int row) { return reinterpret_cast<LPARAM>(GetCell(row, nCol)); };
    // The pivot is a cell pointer, not a row. Swaps move pointers between rows, so it keeps naming
    // the same cell even after its row moves.
    const LPARAM pivot = cellAt((low + high) / 2);
    int lo = low;
    int hi = high;
    while (lo <= hi) {
        // Descending order uses the same scans with the comparison signs inverted.
        if (bAscending) {
            // The lo < high and hi > low bounds keep both scans inside the range.
            while (lo < high && pfnCompare(cellAt(lo), pivot, data) < 0)
                ++lo;
            while (hi > low && pfnCompare(cellAt(hi), pivot, data) > 0)
                --hi;
        } else {
            while (lo < high && pfnCompare(cellAt(lo), pivot, data) > 0)
                ++lo;
            while (hi > low && pfnCompare(cellAt(hi), pivot, data) < 0)
                --hi;
        }
        if (lo <= hi) {
            // Rows that compare equal are not swapped, but lo and hi still advance past them.
            if (pfnCompare(cellAt(lo), cellAt(hi), data) != 0) {
                // The whole row moves: every column's cell pointer and the row height swap, so
                // heights stay with their rows.
                for (int col = 0; col < m_nCols; ++col) {
                    CGridCellBase* pCell = GetCell(lo, col);
                    SetCell(lo, col, GetCell(hi, col));
                    SetCell(hi, col, pCell);
                }
                std::swap(m_arRowHeights[static_cast<std::size_t>(lo)], m_arRowHeights[static_cast<std::size_t>(hi)]);
            }
            ++lo;
            --hi;
        }
    }
    // The left part is sorted, then the right; recursion depth follows how the pivots split the
    // data.
    if (low < hi)
        SortRange(pfnCompare, nCol, bAscending, data, low, hi);
    if (lo < high)
        SortRange(pfnCompare, nCol, bAscending, data, lo, high);
    return TRUE;
}

// --- Clicks on fixed cells ------------------------------------------------------------------------

void CGridCtrl::OnFixedRowClick(CCellID& cell)
{
    if (!IsValid(cell))
        return;
    if (m_bSortOnHeaderClick) {
        // Clicking the current sort column flips its order; a new column starts ascending. The
        // cell.col given as data never reaches the comparison.
        const BOOL bAscending = cell.col == m_nSortColumn ? !m_bAscending : TRUE;
        SortItems(cell.col, bAscending, cell.col);
        // Sorting moves rows anywhere in the grid, so the whole control repaints.
        Invalidate();
    }
    if (m_bFixedRowClickSelects) {
        // A click in a fixed corner column selects all cells; otherwise it selects columns from
        // the anchor.
        m_MouseMode = cell.col < m_nFixedCols ? MouseSelectAll : MouseSelectCols;
        OnSelecting(cell);
    }
}

void CGridCtrl::OnFixedColumnClick(CCellID& cell)
{
    if (!IsValid(cell) || !m_bFixedColumnClickSelects)
        return;
    // A click in a fixed corner row selects all cells; otherwise it selects rows from the anchor.
    m_MouseMode = cell.row < m_nFixedRows ? MouseSelectAll : MouseSelectRows;
    OnSelecting(cell);
}

// --- Editing --------------------------------------------------------------------------------------

void CGridCtrl::OnEditCell(int nRow, int nCol, CPoint point, UINT nChar)
{
    // The title tip is hidden and its mouse capture released before anything else, even when no
    // edit follows.
    if (m_TitleTip.GetSafeHwnd()) {
        if (GetCapture() == &m_TitleTip)
            ReleaseCapture();
        m_TitleTip.Hide();
    }
    if (!IsValid(nRow, nCol) || !m_bEditable)
        return;
    CGridCellBase* pCell = GetCell(nRow, nCol);
    // Only a read-only cell stops the edit here. A missing cell still goes on to the parent's
    // notice, and editing happens only if a cell exists afterwards.
    if (pCell && pCell->IsReadOnly())
        return;
    // The cell is scrolled into view first. If it is still not visible, or has no rectangle, no
    // edit starts.
    EnsureVisible(nRow, nCol);
    CRect rect;
    if (!IsCellVisible(nRow, nCol) || !GetCellRect(nRow, nCol, &rect))
        return;
    // The parent vetoes the edit by answering with a negative value.
    if (SendMessageToParent(nRow, nCol, static_cast<int>(LVN_BEGINLABELEDITW)) < 0)
        return;
    // The owner may have put a new cell in its place meanwhile.
    if (CGridCellBase* pNow = GetCell(nRow, nCol))
        pNow->Edit(nRow, nCol, rect, point, IDC_INPLACE_CONTROL, nChar);
}

void CGridCtrl::OnEndEditCell(int nRow, int nCol, std::wstring str)
{
    // The owner's answer may put a new cell in the edited one's place (a dialog rebuilding
    // the row) or fail: the cell is looked up again after it, and the edit is over either way.
    struct EditEnder {
        // The destructor runs on every way out of OnEndEditCell, including unchanged text and a
        // thrown exception.
        CGridCtrl* pGrid;
        int row, col;
        ~EditEnder()
        {
            if (CGridCellBase* pCell = pGrid->GetCell(row, col))
                pCell->OnEndEdit();
        }
    } ender{this, nRow, nCol};
    // When the text is unchanged, the only thing left to do is the ender's OnEndEdit.
    const std::wstring strOld = GetItemText(nRow, nCol);
    if (str != strOld) {
        // The snapshot stays empty when no cell exists, and RestoreContent then falls back to the
        // old text.
        std::unique_ptr<CGridCellBase> saved;
        if (CGridCellBase* pCell = GetCell(nRow, nCol)) {
            saved = pCell->SaveContent();
            // The new text is in the cell before validation and the parent's notice, so both see
            // the edited value.
            pCell->SetText(str.c_str());
            SetModified(nRow, nCol);
        }
        // The parent is asked only when the cell accepts the text; its negative answer rejects the
        // edit.
        if (ValidateEdit(nRow, nCol, str.c_str()) &&
            SendMessageToParent(nRow, nCol, static_cast<int>(LVN_ENDLABELEDITW)) >= 0) {
            SetModified(nRow, nCol);
            RedrawCell(nRow, nCol);
        } else {
            // The cell is marked modified and redrawn on both outcomes.
            RestoreContent(nRow, nCol, saved.get(), strOld);
            SetModified(nRow, nCol);
            RedrawCell(nRow, nCol);
        }
    }
}

void CGridCtrl::RestoreContent(int nRow, int nCol, const CGridCellBase* pSaved, const std::wstring& strOld)
{
    // The owner may have put a new cell in its place meanwhile.
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return;
    // A full snapshot restores all saved content; without one, only the old text comes back.
    if (pSaved)
        pCell->CopyContentFrom(*pSaved);
    else
        pCell->SetText(strOld.c_str());
}

BOOL CGridCtrl::ValidateEdit(int nRow, int nCol, LPCTSTR str)
{
    CGridCellBase* pCell = GetCell(nRow, nCol);
    // Without a cell, any text is accepted.
    return pCell ? pCell->ValidateEdit(str) : TRUE;
}

LRESULT CGridCtrl::OnNotify(WPARAM wParam, NMHDR* pNMHDR)
{
    // Only the end-edit notice from the in-place control is taken here; every other notice goes to
    // the default handler.
    if (pNMHDR && pNMHDR->code == LVN_ENDLABELEDITW && wParam == IDC_INPLACE_CONTROL)
        return OnEndInPlaceEdit(pNMHDR);
    return CWnd::OnNotify(wParam, pNMHDR);
}

LRESULT CGridCtrl::OnEndInPlaceEdit(NMHDR* pNMHDR)
{
    // The NMHDR is the leading header of a GRID_DISPINFO.
    const auto* pDispInfo = reinterpret_cast<const GRID_DISPINFO*>(pNMHDR);
    const GRID_ITEM& item = pDispInfo->item;
    // While the grid is being destroyed or has no window, the typed text is dropped and the cell
    // only ends its edit.
    if (GetSafeHwnd() && !m_bDestroying)
        OnEndEditCell(item.row, item.col, item.strText);
    else if (CGridCellBase* pCell = GetCell(item.row, item.col))
        pCell->OnEndEdit();
    // item.lParam carries the key that ended the edit. Tab, or any key from VK_PRIOR to VK_DOWN
    // (PageUp, PageDown, End, Home and the arrows), moves the focus and opens an editor on the new
    // current cell.
    const auto key = static_cast<UINT>(item.lParam);
    if (GetSafeHwnd() && !m_bDestroying && (key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN))) {
        OnKeyDown(key, 0, 0);
        OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, CPoint(-1, -1), key);
    }
    return 0;
}

// --- Cursor ---------------------------------------------------------------------------------------

BOOL CGridCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Outside the client area, the default cursor handling applies.
    if (nHitTest != HTCLIENT)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    switch (m_MouseMode) {
    // Over a divider the resize cursor shows; during a drag the cursor is left as it is.
    case MouseOverRowDivider: SetCursor(IDC_SIZENS); return TRUE;
    case MouseOverColDivider: SetCursor(IDC_SIZEWE); return TRUE;
    case MouseDragging: return TRUE;
    default: break;
    }
    // Virtual-mode grids skip the per-cell cursor and always show the arrow.
    if (!m_bVirtualMode) {
        POINT pt;
        // The cursor position comes in screen coordinates and is turned into client coordinates.
        QPoint global = QCursor::pos();
        pt.x = global.x();
        pt.y = global.y();
        ScreenToClient(&pt);
        const CCellID cell = GetCellFromPt(CPoint(pt), TRUE);
        if (IsValid(cell))
            if (CGridCellBase* pCell = GetCell(cell.row, cell.col))
                return pCell->OnSetCursor();
    }
    SetCursor(IDC_ARROW);
    return TRUE;
}
