// Focus cell and selected range of the grid.
#include "controls/grid/GridCtrl.h"

#include <algorithm>
#include <iterator>

CCellID CGridCtrl::SetFocusCell(int nRow, int nCol)
{
    const CCellID idPrev = m_idCurrentCell;
    // Asking for the current focus changes nothing and returns it.
    if (nRow == idPrev.row && nCol == idPrev.col)
        return idPrev;
    // The focus never rests on a fixed cell.
    if (nRow != -1 && nRow < GetFixedRowCount())
        nRow = GetFixedRowCount();
    // A -1 row or column (no focus) passes through. Any other index inside the fixed area moves to
    // the first non-fixed one: with 1 fixed column, column 0 becomes 1.
    if (nCol != -1 && nCol < GetFixedColumnCount())
        nCol = GetFixedColumnCount();
    m_idCurrentCell = CCellID(nRow, nCol);

    // The old cell loses its focus flag and is redrawn. With heading highlighting, the fixed
    // headings of its column and row are redrawn only when the focus leaves that column or row.
    if (IsValid(idPrev)) {
        SetItemState(idPrev.row, idPrev.col, GetItemState(idPrev.row, idPrev.col) & ~GCS_FOCUSED);
        RedrawCell(idPrev);
        if (m_bHighlightFocusHeadings) {
            if (idPrev.col != nCol)
                for (int row = 0; row < m_nFixedRows; ++row)
                    RedrawCell(row, idPrev.col);
            if (idPrev.row != nRow)
                for (int col = 0; col < m_nFixedCols; ++col)
                    RedrawCell(idPrev.row, col);
        }
    }
    if (IsValid(m_idCurrentCell)) {
        SetItemState(nRow, nCol, GetItemState(nRow, nCol) | GCS_FOCUSED);
        RedrawCell(m_idCurrentCell);
        if (m_bHighlightFocusHeadings) {
            if (idPrev.col != nCol)
                for (int row = 0; row < m_nFixedRows; ++row)
                    RedrawCell(row, nCol);
            if (idPrev.row != nRow)
                for (int col = 0; col < m_nFixedCols; ++col)
                    RedrawCell(nRow, col);
        }
    }
    // The previous focus is returned even when the new one is invalid.
    return idPrev;
}

void CGridCtrl::SetSelectedRange(const CCellRange& range, BOOL bForceRepaint, BOOL bSelectCells)
{
    SetSelectedRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol(), bForceRepaint,
                     bSelectCells);
}

void CGridCtrl::SetSelectedRange(int nMinRow, int nMinCol, int nMaxRow, int nMaxCol, BOOL, BOOL bSelectCells)
{
    if (!m_bEnableSelection)
        return;
    // Cells are redrawn through invalidation; the next paint shows the new selection.
    if (nMinRow >= 0 && nMinRow < GetFixedRowCount())
        nMinRow = GetFixedRowCount();
    // Negative bounds are left as they are, so (-1, -1, -1, -1) makes an invalid range that clears
    // the selection. Other bounds inside the fixed area move past it: with 2 fixed rows, row 0
    // becomes 2.
    if (nMaxRow >= 0 && nMaxRow < GetFixedRowCount())
        nMaxRow = GetFixedRowCount();
    if (nMinCol >= 0 && nMinCol < GetFixedColumnCount())
        nMinCol = GetFixedColumnCount();
    if (nMaxCol >= 0 && nMaxCol < GetFixedColumnCount())
        nMaxCol = GetFixedColumnCount();
    const CCellRange range(nMinRow, nMinCol, nMaxRow, nMaxCol);
    const bool inGrid = IsValid(range);

    if (bSelectCells) {
        DropKeptSelection();
        // A copy is iterated because entries for cells no longer in the grid are erased from the
        // map during the loop. Each old cell loses its flag, and those outside the new range are
        // redrawn here.
        const CCellMap previous = m_SelectedCellMap;
        for (const auto& entry : previous) {
            const CCellID cell = entry.second;
            if (!IsValid(cell)) {
                m_SelectedCellMap.erase(entry.first);
                continue;
            }
            SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GCS_SELECTED);
            if (!(inGrid && range.InRange(cell)))
                RedrawCell(cell);
        }
        // Cells in m_PrevSelectedCellMap get their selection back, adding the new range to them,
        // except in single-row list mode.
        if (!(m_bListMode && m_bSingleRowSelection)) {
            for (const auto& entry : m_PrevSelectedCellMap) {
                const CCellID cell = entry.second;
                if (IsValid(cell))
                    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GCS_SELECTED);
            }
        }
        if (inGrid && HasRowsNotBuilt(nMinRow, nMaxRow)) {
            // Kept as a range: the rows built so far take the state now, the others as
            // they are built.
            for (auto it = m_SelectedCellMap.begin(); it != m_SelectedCellMap.end();)
                it = range.InRange(it->second) ? m_SelectedCellMap.erase(it) : std::next(it);
            m_KeptSelection = range;
            for (int row = nMinRow; row <= nMaxRow; ++row)
                if (IsRowBuilt(row))
                    MarkKeptSelection(row, *m_RowData[static_cast<std::size_t>(row)]);
            if (GetSafeHwnd())
                Invalidate();
        } else if (inGrid) {
            for (int row = nMinRow; row <= nMaxRow; ++row)
                for (int col = nMinCol; col <= nMaxCol; ++col) {
                    const UINT state = GetItemState(row, col);
                    // A cell is flagged and redrawn only if it is unselected now or was not in the
                    // previous selection.
                    if (!(state & GCS_SELECTED) || !previous.count(CellKey(row, col))) {
                        SetItemState(row, col, state | GCS_SELECTED);
                        RedrawCell(row, col);
                    }
                }
        }
    } else if (inGrid) {
        // Cells leave a kept range one by one: the range becomes its cells first.
        if (m_KeptSelection.IsValid()) {
            // The kept range is cleared and its cells flagged one by one, so the loop below can
            // unflag single cells.
            const CCellRange kept = m_KeptSelection;
            m_KeptSelection = CCellRange();
            for (int row = kept.GetMinRow(); row <= kept.GetMaxRow(); ++row)
                for (int col = kept.GetMinCol(); col <= kept.GetMaxCol(); ++col)
                    SetItemState(row, col, GetItemState(row, col) | GCS_SELECTED);
        }
        for (int row = nMinRow; row <= nMaxRow; ++row)
            for (int col = nMinCol; col <= nMaxCol; ++col) {
                const UINT state = GetItemState(row, col);
                if (state & GCS_SELECTED) {
                    SetItemState(row, col, state & ~GCS_SELECTED);
                    RedrawCell(row, col);
                }
            }
    }
}

void CGridCtrl::ResetSelectedRange()
{
    // The previous map is cleared first, so SetSelectedRange has nothing to re-add; the invalid
    // range then empties the selection, and the focus is removed.
    m_PrevSelectedCellMap.clear();
    SetSelectedRange(-1, -1, -1, -1);
    SetFocusCell(-1, -1);
}
