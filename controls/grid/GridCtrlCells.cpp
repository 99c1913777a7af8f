// Rows, columns, cell classes and cell state of the grid.
#include "controls/grid/GridCtrl.h"

#include <algorithm>
#include <new>

namespace {
template <class T>
void EraseAt(std::vector<T>& v, int index)
{
    if (index >= 0 && index < static_cast<int>(v.size()))
        v.erase(v.begin() + index);
}
} // namespace

// Returns null for a column outside the grid, a row RowAt cannot give, or a stored slot past the
// row's end. A filler row not yet built is built, or made the passing row, by RowAt on the way.
CGridCellBase* CGridCtrl::GetCell(int nRow, int nCol) const
{
    if (nCol < 0 || nCol >= m_nCols)
        return nullptr;
    const GRID_ROW* pRow = RowAt(nRow);
    if (!pRow)
        return nullptr;
    // StoredCol maps the shown column to its slot in the row. Row slots and the width array are
    // both indexed by this stored position, not by the shown one.
    const int stored = StoredCol(nCol);
    if (stored < 0 || stored >= static_cast<int>(pRow->size()))
        return nullptr;
    return (*pRow)[static_cast<std::size_t>(stored)];
}

// The four default cells are members, so this const method casts away const to hand out a writable
// pointer. A cell in both a fixed row and a fixed column takes the combined default before either
// single one.
CGridCellBase* CGridCtrl::GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const
{
    auto* self = const_cast<CGridCtrl*>(this);
    if (bFixedRow && bFixedCol)
        return &self->m_cellFixedRowColDef;
    if (bFixedRow)
        return &self->m_cellFixedRowDef;
    if (bFixedCol)
        return &self->m_cellFixedColDef;
    return &self->m_cellDefault;
}

std::wstring CGridCtrl::GetItemText(int nRow, int nCol) const
{
    const CGridCellBase* pCell = GetCell(nRow, nCol);
    // An absent cell reads as empty text rather than as a failure.
    return pCell ? std::wstring(pCell->GetText()) : std::wstring();
}

// Fails in virtual mode, for a missing cell, or when the cell refuses the text. Only a change the
// cell accepts marks the cell and the grid as modified.
BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR str)
{
    if (m_bVirtualMode)
        return FALSE;
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    if (!pCell->SetTextChecked(str))
        return FALSE;
    SetModified(nRow, nCol);
    return TRUE;
}

UINT CGridCtrl::GetItemState(int nRow, int nCol) const
{
    const CGridCellBase* pCell = GetCell(nRow, nCol);
    // A missing cell reports state 0.
    return pCell ? pCell->GetState() : 0;
}

BOOL CGridCtrl::SetItemState(int nRow, int nCol, UINT state)
{
    // The selected-cell map is brought in line before the virtual-mode exit. A virtual grid
    // therefore keeps its selection in the map even though it holds no cells to store the state.
    const BOOL bSelected = IsCellSelected(nRow, nCol);
    if (bSelected && !(state & GCS_SELECTED))
        m_SelectedCellMap.erase(CellKey(nRow, nCol));
    else if (!bSelected && (state & GCS_SELECTED))
        m_SelectedCellMap[CellKey(nRow, nCol)] = CCellID(nRow, nCol);
    if (m_bVirtualMode)
        return FALSE;
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell)
        return FALSE;
    // Replaces the whole state word. Callers that change one flag first read the old state and
    // combine it, as SetModified and RefixCell do.
    pCell->SetState(state);
    return TRUE;
}

BOOL CGridCtrl::IsCellSelected(int nRow, int nCol) const
{
    // With selection turned off, no cell counts as selected, whatever its state or the map say.
    if (!m_bEnableSelection)
        return FALSE;
    // A row not built yet is not built to be asked: only a kept range selects its cells.
    if (IsFillerRow(nRow) && nRow < m_nRows && !IsRowBuilt(nRow))
        return m_KeptSelection.InRange(nRow, nCol) ? TRUE : FALSE;
    // Virtual cells are not stored, so the map alone records their selection.
    if (m_bVirtualMode)
        return m_SelectedCellMap.count(CellKey(nRow, nCol)) != 0;
    const CGridCellBase* pCell = GetCell(nRow, nCol);
    return pCell && pCell->IsSelected();
}

BOOL CGridCtrl::IsCellEditable(const CCellID& cell) const
{
    const CGridCellBase* pCell = GetCell(cell.row, cell.col);
    // A missing cell counts as editable when the grid is. Only a read-only cell vetoes editing.
    return m_bEditable && !(pCell && pCell->IsReadOnly());
}

void CGridCtrl::SetModified(int nRow, int nCol)
{
    // A negative column, or a change in the sorted column, means the order is no longer known. The
    // cell at row 0 of the sort column is redrawn and the sort column is forgotten.
    if (nCol < 0 || nCol == m_nSortColumn) {
        if (m_nSortColumn >= 0)
            InvalidateCellRect(0, m_nSortColumn);
        m_nSortColumn = -1;
    }
    if (nRow >= 0 && nCol >= 0) {
        SetItemState(nRow, nCol, GetItemState(nRow, nCol) | GCS_MODIFIED);
        // Takes the row off the cache list, so TrimCachedRows never drops it and its edited cells
        // survive.
        NoteRowChanged(nRow);
    }
    // Set even for a negative row or column, so the whole-grid calls in this file also count as
    // modifications.
    m_bModified = TRUE;
}

// --- Rows built as they are read ------------------------------------------------------------

CGridCtrl::CPassingReads::~CPassingReads()
{
    // Reads may nest. The passing row is freed only when the outermost scope ends, so a row handed
    // out inside a scope stays valid until then.
    if (--m_Grid.m_nPassingReads == 0)
        m_Grid.DropPassingRow();
}

void CGridCtrl::SetRowFiller(int nFirstRow, RowFiller filler)
{
    // The passing row was filled by the old filler, so it goes before the filler changes.
    DropPassingRow();
    m_RowFiller = std::move(filler);
    // A negative first row clamps to 0. HasRowsNotBuilt starts its scan no earlier than this row.
    m_nFillerFirstRow = std::max(0, nFirstRow);
    // The classes were those of the rows of the filler before.
    m_pRtcFiller = nullptr;
    m_vRtcFillerCols.clear();
    // Rows built so far stay: only what the new filler builds is a cache.
    m_vCachedRows.clear();
    m_vSpareRows.clear(); // of the classes of the filler before
    // With no filler there is nothing to size from or export through, so the sizing rows, their
    // texts and the exporter are cleared too.
    if (!m_RowFiller) {
        m_vSizingRows.clear();
        m_vSizingTexts.clear();
        m_RowExporter = nullptr;
    }
}

bool CGridCtrl::IsRowBuilt(int nRow) const
{
    // Checks both the row count and the storage size, since m_RowData may be shorter than m_nRows.
    // A null entry means the row has not been built.
    return nRow >= 0 && nRow < m_nRows && static_cast<std::size_t>(nRow) < m_RowData.size() &&
           m_RowData[static_cast<std::size_t>(nRow)];
}

// Walks every row, so the cost is one check per row.
int CGridCtrl::GetBuiltRowCount() const
{
    int n = 0;
    for (int row = 0; row < m_nRows; ++row)
        if (IsRowBuilt(row))
            ++n;
    return n;
}

void CGridCtrl::BuildAllRows()
{
    // While this is set, BuildRow skips the cache list and trimming, so no row built here is
    // dropped before all are built.
    m_bBuildingAll = true;
    // The loop also stops if the filler is cleared while rows are being built.
    for (int row = 0; row < m_nRows && m_RowFiller; ++row)
        if (!IsRowBuilt(row))
            BuildRow(row);
    m_bBuildingAll = false;
    // Every row is now plain storage. Clearing the filler also empties the cache list, the spare
    // pool and the sizing state.
    SetRowFiller(0, nullptr);
}

CGridCtrl::GRID_ROW* CGridCtrl::RowAt(int nRow) const
{
    // Out-of-range rows, and rows beyond the storage, give null without building anything.
    if (nRow < 0 || nRow >= m_nRows || static_cast<std::size_t>(nRow) >= m_RowData.size())
        return nullptr;
    if (GRID_ROW* pRow = m_RowData[static_cast<std::size_t>(nRow)].get()) {
        // Each read of a built row stamps it with the next read count. TrimCachedRows keeps the
        // rows with the newest stamps.
        if (static_cast<std::size_t>(nRow) < m_vRowReads.size())
            m_vRowReads[static_cast<std::size_t>(nRow)] = ++m_nReadCount;
        return pRow;
    }
    // A missing row outside the filler's rows cannot be built here, so it stays null.
    if (!IsFillerRow(nRow))
        return nullptr;
    // Building a row changes what the grid holds, not what it shows.
    auto* self = const_cast<CGridCtrl*>(this);
    // Inside a CPassingReads scope the row is built into the single passing slot and kept out of
    // m_RowData. Otherwise it is built and stored like any other row.
    return m_nPassingReads > 0 ? self->PassingRow(nRow) : self->BuildRow(nRow);
}

std::unique_ptr<CGridCtrl::GRID_ROW> CGridCtrl::NewRow(int nRow)
{
    // Fixed rows never take the filler classes, even where the filler covers them. They get the
    // default class in every column.
    const bool bFillerClass = IsFillerRow(nRow) && nRow >= m_nFixedRows;
    // SpareRow returns null for a spare that does not fit, and a fresh row is made instead.
    if (bFillerClass && !m_vSpareRows.empty())
        if (auto pSpare = SpareRow(nRow))
            return pSpare;
    // Every slot starts null, so on a throw the clean-up below frees only the cells made so far.
    auto pRow = std::make_unique<GRID_ROW>(static_cast<std::size_t>(m_nCols), nullptr);
    try {
        for (int col = 0; col < m_nCols; ++col) {
            // Fixed columns, and every column of a non-filler row, take the default class.
            // MakeCell may give null, which leaves an empty slot.
            const CRuntimeClass* pClass = bFillerClass && col >= m_nFixedCols ? FillerCellClass(col) : nullptr;
            (*pRow)[static_cast<std::size_t>(StoredCol(col))] =
                pClass ? MakeCell(nRow, col, pClass) : CreateCell(nRow, col);
        }
    } catch (...) {
        // Deleting a null slot does nothing, so only cells made before the throw are freed. The
        // exception then reaches the caller.
        for (CGridCellBase* pCell : *pRow)
            delete pCell;
        throw;
    }
    return pRow;
}

void CGridCtrl::FillRow(int nRow)
{
    // Reached from painting and key handlers: a failure must not leave them.
    try {
        // Only std::exception is swallowed. The row keeps whatever the filler wrote before it
        // threw.
        if (m_RowFiller)
            m_RowFiller(nRow);
    } catch (const std::exception&) {
    }
}

CGridCtrl::GRID_ROW* CGridCtrl::BuildRow(int nRow)
{
    try {
        // The caller must pass a row inside m_RowData. Out of memory gives null, and the row stays
        // unbuilt.
        m_RowData[static_cast<std::size_t>(nRow)] = NewRow(nRow);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The row is in place before it is filled: the filler reaches its cells through the grid.
    const int outerFilling = m_nFillingRow;
    m_nFillingRow = nRow;
    FillRow(nRow);
    m_nFillingRow = outerFilling;
    // The filler works through the grid, so the row may be gone by the time it returns. In that
    // case there is nothing to hand back.
    if (!IsRowBuilt(nRow))
        return nullptr;
    GRID_ROW* pRow = m_RowData[static_cast<std::size_t>(nRow)].get();
    // Cells of a row inside the kept selection range get their selected flags set, matching what
    // IsCellSelected reported before the row existed.
    MarkKeptSelection(nRow, *pRow);
    if (!m_bBuildingAll) {
        try {
            // The read stamps grow to the row count lazily, the first time a row is cached.
            if (m_vRowReads.size() < static_cast<std::size_t>(m_nRows))
                m_vRowReads.resize(static_cast<std::size_t>(m_nRows), 0);
            m_vCachedRows.push_back(nRow);
        } catch (const std::bad_alloc&) {
            return pRow; // kept, as before there was a cache
        }
        // The new row counts as the most recent read, so the trim that may follow keeps it.
        m_vRowReads[static_cast<std::size_t>(nRow)] = ++m_nReadCount;
        // Not while a filler is at work: the row it fills must stay where it is.
        if (outerFilling < 0)
            TrimCachedRows();
    }
    return pRow;
}

void CGridCtrl::NoteRowChanged(int nRow)
{
    // A filler writing its own row reaches SetModified. Without this exemption, the row would be
    // taken off the cache list in the middle of being built.
    if (nRow == m_nFillingRow || m_vCachedRows.empty())
        return;
    const auto it = std::find(m_vCachedRows.begin(), m_vCachedRows.end(), nRow);
    if (it != m_vCachedRows.end())
        m_vCachedRows.erase(it);
}

bool CGridCtrl::IsRowDroppable(int nRow) const
{
    // The focus row and any unbuilt row are never dropped.
    if (nRow == m_idCurrentCell.row || !IsRowBuilt(nRow))
        return false;
    const GRID_ROW& row = *m_RowData[static_cast<std::size_t>(nRow)];
    for (int col = 0; col < m_nCols; ++col) {
        const int stored = StoredCol(col);
        const CGridCellBase* pCell =
            stored >= 0 && stored < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(stored)] : nullptr;
        if (!pCell)
            continue;
        const UINT state = pCell->GetState();
        // Focused or drop-highlighted cells carry state that rebuilding the row would not restore.
        if (state & (GCS_FOCUSED | GCS_DROPHILITED))
            return false;
        // A selection the kept range gives is given again when the row is built again.
        if ((state & GCS_SELECTED) && !m_KeptSelection.InRange(nRow, col))
            return false;
    }
    return true;
}

void CGridCtrl::DropRow(int nRow)
{
    // The slot in m_RowData becomes null, so the row reads as not built from here on.
    std::unique_ptr<GRID_ROW> pRow = std::move(m_RowData[static_cast<std::size_t>(nRow)]);
    // The spare pool holds at most half as many rows as the cache. If MostCachedRows gives 40, up
    // to 20 spares are kept and any further dropped rows are deleted outright.
    if (m_vSpareRows.size() < MostCachedRows() / 2) {
        try {
            // Ownership passes to the pool only after the emplace succeeds, and release follows so
            // the row is not freed twice. On bad_alloc the row falls through to be deleted.
            m_vSpareRows.emplace_back(pRow.get());
            pRow.release();
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    // Cells are held as raw pointers, so each is deleted before the unique_ptr frees the vector.
    for (CGridCellBase* pCell : *pRow)
        delete pCell;
}

std::unique_ptr<CGridCtrl::GRID_ROW> CGridCtrl::SpareRow(int nRow)
{
    // The last spare leaves the pool whatever the outcome. A spare that does not match goes to its
    // SpareRowDelete deleter when this function returns.
    std::unique_ptr<GRID_ROW, SpareRowDelete> pSpare = std::move(m_vSpareRows.back());
    m_vSpareRows.pop_back();
    // Only a row whose every cell is of the class the row would be made in.
    if (pSpare->size() != static_cast<std::size_t>(m_nCols))
        return nullptr;
    for (int col = 0; col < m_nCols; ++col) {
        const CGridCellBase* pCell = (*pSpare)[static_cast<std::size_t>(StoredCol(col))];
        const CRuntimeClass* pClass = col >= m_nFixedCols ? FillerCellClass(col) : nullptr;
        // Compared against the class NewRow would choose for that column. A spare made before the
        // fixed column count or the filler classes changed is therefore not reused.
        if (!pCell || pCell->GetRuntimeClass() != (pClass ? pClass : m_pRtcDefault))
            return nullptr;
    }
    // Every cell is checked before any is touched, so a rejected spare is never half reset.
    for (int col = 0; col < m_nCols; ++col) {
        CGridCellBase* pCell = (*pSpare)[static_cast<std::size_t>(StoredCol(col))];
        // Reset clears the old row's content, and InitCell gives the cell its new coordinates and
        // fixed flags.
        pCell->Reset();
        InitCell(pCell, nRow, col);
    }
    return std::unique_ptr<GRID_ROW>(pSpare.release());
}

std::size_t CGridCtrl::MostCachedRows() const
{
    // At least 1, so a grid with no columns does not divide by zero.
    const std::size_t nCols = static_cast<std::size_t>(std::max(1, m_nCols));
    // The cache is budgeted in cells: wider rows mean fewer cached rows, kept between the fewest
    // and most row limits.
    return std::clamp(kMostCachedCells / nCols, kFewestCachedRows, kMostCachedRows);
}

void CGridCtrl::TrimCachedRows()
{
    // Nothing happens until the cache outgrows its limit, so trimming comes in bursts rather than
    // on every build.
    if (m_vCachedRows.size() <= MostCachedRows())
        return;
    // Keep the half read most recently; drop the rest that may go.
    std::vector<std::uint64_t> reads;
    reads.reserve(m_vCachedRows.size());
    for (const int row : m_vCachedRows)
        reads.push_back(m_vRowReads[static_cast<std::size_t>(row)]);
    // Example: six cached rows with stamps 10, 20, 30, 40, 50 and 60. The middle is index 3,
    // nth_element puts 40 there, and the rows stamped 10, 20 and 30 are dropped if droppable,
    // leaving three.
    const auto middle = reads.begin() + static_cast<std::ptrdiff_t>(reads.size() / 2);
    std::nth_element(reads.begin(), middle, reads.end());
    const std::uint64_t oldestKept = *middle;
    std::size_t kept = 0;
    // Compacts the list in place. Dropped rows and rows no longer built leave the list, while rows
    // that may not be dropped stay even when old.
    for (const int row : m_vCachedRows) {
        if (m_vRowReads[static_cast<std::size_t>(row)] < oldestKept && IsRowDroppable(row))
            DropRow(row);
        else if (IsRowBuilt(row))
            m_vCachedRows[kept++] = row;
    }
    m_vCachedRows.resize(kept);
}

bool CGridCtrl::ExportRow(int nRow, std::vector<std::wstring>& texts) const
{
    // Only for filler rows that are not built. A built row returns false so the caller reads its
    // cells instead, and nothing is built here.
    if (!m_RowExporter || !IsFillerRow(nRow) || nRow >= m_nRows || IsRowBuilt(nRow))
        return false;
    // Cleared, not made anew: each text keeps its room for the next row.
    texts.resize(static_cast<std::size_t>(m_nCols));
    for (std::wstring& text : texts)
        text.clear();
    try {
        m_RowExporter(nRow, texts);
    } catch (const std::exception&) {
        // As a failing filler leaves its row as far as it got.
    }
    // Resized again in case the exporter changed the count, so the caller gets exactly one text
    // per column.
    texts.resize(static_cast<std::size_t>(m_nCols));
    return true;
}

void CGridCtrl::MarkKeptSelection(int nRow, GRID_ROW& row)
{
    // Rows outside the kept range are left as they are.
    if (nRow < m_KeptSelection.GetMinRow() || nRow > m_KeptSelection.GetMaxRow())
        return;
    // The column loop also stops at the grid width, since the kept range may reach past a column
    // count that has since shrunk.
    for (int col = m_KeptSelection.GetMinCol(); col <= m_KeptSelection.GetMaxCol() && col < m_nCols; ++col) {
        const int stored = StoredCol(col);
        if (stored >= 0 && stored < static_cast<int>(row.size()))
            if (CGridCellBase* pCell = row[static_cast<std::size_t>(stored)])
                pCell->SetState(pCell->GetState() | GCS_SELECTED);
    }
}

bool CGridCtrl::HasRowsNotBuilt(int nMinRow, int nMaxRow) const
{
    if (!m_RowFiller)
        return false;
    // Scans from the later of nMinRow and the filler's first row, up to nMaxRow or the last row,
    // whichever comes first.
    for (int row = std::max(nMinRow, m_nFillerFirstRow); row <= nMaxRow && row < m_nRows; ++row)
        if (!IsRowBuilt(row))
            return true;
    return false;
}

void CGridCtrl::DropKeptSelection()
{
    if (!m_KeptSelection.IsValid())
        return;
    // Cleared before any cell is touched, so IsCellSelected no longer reports selection for
    // unbuilt rows in the range.
    const CCellRange kept = m_KeptSelection;
    m_KeptSelection = CCellRange();
    for (int row = kept.GetMinRow(); row <= kept.GetMaxRow() && row < m_nRows; ++row) {
        // Unbuilt rows hold no cells: their selection came only from the range just cleared.
        if (!IsRowBuilt(row))
            continue;
        GRID_ROW& cells = *m_RowData[static_cast<std::size_t>(row)];
        for (int col = kept.GetMinCol(); col <= kept.GetMaxCol() && col < m_nCols; ++col) {
            const int stored = StoredCol(col);
            if (stored >= 0 && stored < static_cast<int>(cells.size()))
                if (CGridCellBase* pCell = cells[static_cast<std::size_t>(stored)])
                    pCell->SetState(pCell->GetState() & ~GCS_SELECTED);
        }
    }
    if (GetSafeHwnd())
        Invalidate();
}

CGridCtrl::GRID_ROW* CGridCtrl::PassingRow(int nRow)
{
    // Reading the same row again returns the current passing row without refilling it.
    if (m_pPassingRow && m_nPassingRow == nRow)
        return m_pPassingRow.get();
    // A filler reads its own row only: another would take the passing row from under it.
    if (m_bFillingPassingRow)
        return nullptr;
    // Only one passing row exists at a time. Reading a different row frees the previous one and
    // invalidates any pointer to it.
    DropPassingRow();
    try {
        m_pPassingRow = NewRow(nRow);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    m_nPassingRow = nRow;
    // Set during the fill so that the filler's reads of other rows return null instead of
    // replacing this row.
    m_bFillingPassingRow = true;
    FillRow(nRow);
    m_bFillingPassingRow = false;
    // The row is not added to m_RowData, the cache or the read stamps. It lives until the next
    // passing row or DropPassingRow.
    MarkKeptSelection(nRow, *m_pPassingRow);
    return m_pPassingRow.get();
}

void CGridCtrl::DropPassingRow()
{
    if (m_pPassingRow)
        for (CGridCellBase* pCell : *m_pPassingRow)
            delete pCell;
    m_pPassingRow.reset();
    // -1 marks that there is no passing row.
    m_nPassingRow = -1;
}

// --- Counts ---------------------------------------------------------------------------------

BOOL CGridCtrl::SetRowCount(int nRows)
{
    if (nRows < 0)
        return FALSE;
    if (nRows == m_nRows)
        return TRUE;
    BOOL bResult = TRUE;
    // -1 makes the top-left cell be worked out again for the new size.
    m_idTopLeftCell.row = -1;
    if (nRows < m_nFixedRows)
        m_nFixedRows = nRows;
    // The focus cell moves off a row that is about to disappear.
    if (m_idCurrentCell.row >= nRows)
        SetFocusCell(-1, -1);

    // The passing row may be one of the rows being removed.
    DropPassingRow();
    const int addedRows = nRows - m_nRows;
    // The kept range is cut to end at the new last row. Example: rows 5 to 9 with nRows 4 give 5
    // to 3, which is invalid, so the range is cleared.
    if (addedRows < 0 && m_KeptSelection.GetMaxRow() >= nRows) {
        m_KeptSelection.SetMaxRow(nRows - 1);
        if (!m_KeptSelection.IsValid())
            m_KeptSelection = CCellRange();
    }
    if (addedRows < 0) {
        // Only built rows own cells to destroy. Unbuilt rows are null entries.
        for (int row = nRows; row < m_nRows; ++row) {
            if (static_cast<std::size_t>(row) < m_RowData.size() && m_RowData[static_cast<std::size_t>(row)]) {
                for (int col = 0; col < m_nCols; ++col)
                    DestroyCell(row, col);
            }
        }
        m_RowData.resize(static_cast<std::size_t>(nRows));
        m_nRows = nRows;
        m_arRowHeights.resize(static_cast<std::size_t>(nRows));
    } else {
        // Each new row is complete before it counts: a failure keeps the rows built so far.
        // A row the filler builds gets its cells when it is first read.
        try {
            // Reserved up front so the push_backs below do not reallocate. A bad_alloc here leaves
            // every count as it was.
            m_arRowHeights.reserve(static_cast<std::size_t>(nRows));
            m_RowData.reserve(static_cast<std::size_t>(nRows));
            for (int row = m_nRows; row < nRows; ++row) {
                // Rows that are not filler rows are built at once. Filler rows go in as null until
                // first read.
                m_RowData.push_back(IsFillerRow(row) ? nullptr : NewRow(row));
                // Each new row starts at the default cell's height.
                m_arRowHeights.push_back(m_cellDefault.GetHeight());
                ++m_nRows;
            }
        } catch (const std::bad_alloc&) {
            bResult = FALSE;
        }
    }

    SetModified();
    ResetScrollBars();
    Refresh();
    return bResult;
}

BOOL CGridCtrl::SetColumnCount(int nCols)
{
    if (nCols < 0)
        return FALSE;
    if (nCols == m_nCols)
        return TRUE;
    BOOL bResult = TRUE;
    DropPassingRow();
    // Shrinking drops the kept range, since it may cover columns that are being removed.
    if (nCols < m_nCols && m_KeptSelection.IsValid())
        DropKeptSelection();
    m_idTopLeftCell.row = -1;
    if (nCols < m_nFixedCols)
        m_nFixedCols = nCols;
    if (m_idCurrentCell.col >= nCols)
        SetFocusCell(-1, -1);

    if (nCols < m_nCols) {
        // Cells in the removed columns are destroyed only in built rows.
        for (int row = 0; row < m_nRows; ++row)
            if (IsRowBuilt(row))
                for (int col = nCols; col < m_nCols; ++col)
                    DestroyCell(row, col);
    }
    try {
        // Columns below this index already have cells; columns from here on are new.
        const int oldCols = std::min(m_nCols, nCols);
        // New columns take their width from the fixed-column default cell.
        m_arColWidths.resize(static_cast<std::size_t>(nCols), m_cellFixedColDef.GetWidth());
        for (auto& pRow : m_RowData)
            if (pRow)
                pRow->resize(static_cast<std::size_t>(nCols), nullptr);
        m_arColOrder.resize(static_cast<std::size_t>(nCols));
        // Column order resets to identity, so after any count change each shown column is its own
        // stored column.
        for (int i = 0; i < nCols; ++i)
            m_arColOrder[static_cast<std::size_t>(i)] = i;
        m_nCols = nCols;
        // Only built rows get new cells here. Unbuilt rows get a full set of the new width when
        // NewRow builds them.
        for (int row = 0; row < m_nRows; ++row) {
            GRID_ROW* pRow = m_RowData[static_cast<std::size_t>(row)].get();
            if (!pRow)
                continue;
            for (int col = oldCols; col < nCols; ++col)
                (*pRow)[static_cast<std::size_t>(col)] = CreateCell(row, col);
        }
    } catch (const std::bad_alloc&) {
        bResult = FALSE;
    }
    m_nCols = nCols;

    SetModified();
    ResetScrollBars();
    Refresh();
    return bResult;
}

void CGridCtrl::RefixCell(int nRow, int nCol, UINT nState)
{
    // The state is set first, then both colours go back to the defaults so the cell draws as its
    // new fixed or non-fixed kind.
    SetItemState(nRow, nCol, nState);
    if (CGridCellBase* pCell = GetCell(nRow, nCol)) {
        pCell->SetBackClr(CLR_DEFAULT);
        pCell->SetTextClr(CLR_DEFAULT);
    }
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows)
{
    if (nFixedRows < 0)
        return FALSE;
    if (m_nFixedRows == nFixedRows)
        return TRUE;
    DropPassingRow();
    ResetSelectedRange();
    m_idTopLeftCell.row = -1;

    // Growing past the row count first adds rows. If that fails, the fixed count is unchanged.
    if (nFixedRows > GetRowCount() && !SetRowCount(nFixedRows))
        return FALSE;

    // A row not built yet gets the fixed state of its place when it is built.
    if (!m_bVirtualMode) {
        if (nFixedRows > m_nFixedRows) {
            // The inner loop's condition skips an unbuilt row. InitCell gives such a row the fixed
            // flags when it is built.
            for (int i = m_nFixedRows; i < nFixedRows; ++i)
                for (int j = 0; j < GetColumnCount() && IsRowBuilt(i); ++j)
                    RefixCell(i, j, GetItemState(i, j) | GCS_FIXED | GCS_FIXEDROW);
        } else {
            // For rows leaving the fixed set, fixed columns keep GCS_FIXED and lose only the row
            // flag. Other columns lose both flags and get their colours reset.
            for (int i = nFixedRows; i < m_nFixedRows; ++i) {
                if (!IsRowBuilt(i))
                    continue;
                for (int j = 0; j < GetFixedColumnCount(); ++j)
                    SetItemState(i, j, GetItemState(i, j) & ~GCS_FIXEDROW);
                for (int j = GetFixedColumnCount(); j < GetColumnCount(); ++j)
                    RefixCell(i, j, GetItemState(i, j) & ~(GCS_FIXED | GCS_FIXEDROW));
            }
        }
    }
    // Set after the cells change, so InitCell on rows built later uses the new count.
    m_nFixedRows = nFixedRows;
    Refresh();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols)
{
    if (nFixedCols < 0)
        return FALSE;
    if (m_nFixedCols == nFixedCols)
        return TRUE;
    DropPassingRow();
    ResetSelectedRange();
    m_idTopLeftCell.row = -1;

    if (nFixedCols > GetColumnCount() && !SetColumnCount(nFixedCols))
        return FALSE;

    if (!m_bVirtualMode) {
        // Newly fixed columns in built rows gain the column flags and the default colours.
        if (nFixedCols > m_nFixedCols) {
            for (int i = 0; i < GetRowCount(); ++i)
                for (int j = m_nFixedCols; j < nFixedCols && IsRowBuilt(i); ++j)
                    RefixCell(i, j, GetItemState(i, j) | GCS_FIXED | GCS_FIXEDCOL);
        } else {
            // In fixed rows, columns leaving the fixed set stay GCS_FIXED and drop only the column
            // flag.
            for (int i = 0; i < GetFixedRowCount(); ++i)
                for (int j = nFixedCols; j < m_nFixedCols && IsRowBuilt(i); ++j)
                    SetItemState(i, j, GetItemState(i, j) & ~GCS_FIXEDCOL);
            for (int i = GetFixedRowCount(); i < GetRowCount(); ++i)
                for (int j = nFixedCols; j < m_nFixedCols && IsRowBuilt(i); ++j)
                    RefixCell(i, j, GetItemState(i, j) & ~(GCS_FIXED | GCS_FIXEDCOL));
        }
    }
    m_nFixedCols = nFixedCols;
    Refresh();
    return TRUE;
}

// --- Cell classes ------------------------------------------------------------------------------

const CRuntimeClass* CGridCtrl::FillerCellClass(int nCol) const
{
    // A class set for the column wins. Otherwise the filler's common class applies, and null there
    // means the default class.
    if (nCol >= 0 && static_cast<std::size_t>(nCol) < m_vRtcFillerCols.size() &&
        m_vRtcFillerCols[static_cast<std::size_t>(nCol)])
        return m_vRtcFillerCols[static_cast<std::size_t>(nCol)];
    return m_pRtcFiller;
}

CGridCellBase* CGridCtrl::CreateCell(int nRow, int nCol)
{
    // Cells made here have the grid's default runtime class, which is the class SpareRow checks
    // non-filler columns against.
    return MakeCell(nRow, nCol, m_pRtcDefault);
}

CGridCellBase* CGridCtrl::MakeCell(int nRow, int nCol, const CRuntimeClass* pClass)
{
    // A class not derived from the cell base gives null, leaving an empty slot in the caller's
    // row.
    if (!pClass || !pClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return nullptr;
    CObject* pObject = pClass->CreateObject();
    // CreateObject's result may fail the cast; then no cell is made and the object is freed.
    auto* pCell = dynamic_cast<CGridCellBase*>(pObject);
    if (!pCell) {
        delete pObject;
        return nullptr;
    }
    InitCell(pCell, nRow, nCol);
    return pCell;
}

void CGridCtrl::InitCell(CGridCellBase* pCell, int nRow, int nCol)
{
    // Used both for fresh cells and for reused spares, so everything that depends on the cell's
    // place is set here.
    pCell->SetGrid(this);
    pCell->SetCoords(nRow, nCol);
    if (nCol < m_nFixedCols)
        pCell->SetState(pCell->GetState() | GCS_FIXED | GCS_FIXEDCOL);
    if (nRow < m_nFixedRows)
        pCell->SetState(pCell->GetState() | GCS_FIXED | GCS_FIXEDROW);
    // Takes the format of the cell's default cell, read after the fixed flags are set.
    pCell->SetFormat(pCell->GetDefaultCell()->GetFormat());
}

void CGridCtrl::DestroyCell(int nRow, int nCol)
{
    // Clearing the state first also removes a selected cell's key from the selected map.
    SetItemState(nRow, nCol, 0);
    // The slot still holds the freed pointer. The callers in this file then discard the row or the
    // slots.
    delete GetCell(nRow, nCol);
}

BOOL CGridCtrl::SetCellType(int nRow, int nCol, const CRuntimeClass* pRuntimeClass)
{
    // Virtual grids hold no cells, so changing a cell's type fails there.
    if (m_bVirtualMode || !IsValid(nRow, nCol))
        return FALSE;
    if (!pRuntimeClass || !pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CGridCellBase)))
        return FALSE;
    CObject* pObject = pRuntimeClass->CreateObject();
    auto* pNewCell = dynamic_cast<CGridCellBase*>(pObject);
    if (!pNewCell) {
        delete pObject;
        return FALSE;
    }
    CGridCellBase* pCurrCell = GetCell(nRow, nCol);
    // Assignment carries the old cell's settings into the new class. The old cell is deleted only
    // after the new one is in place.
    if (pCurrCell)
        *pNewCell = *pCurrCell;
    else
        pNewCell->SetGrid(this);
    SetCell(nRow, nCol, pNewCell);
    delete pCurrCell;
    return TRUE;
}

// --- Rows ------------------------------------------------------------------------------------

BOOL CGridCtrl::DeleteRow(int nRow)
{
    if (nRow < 0 || nRow >= GetRowCount())
        return FALSE;
    // The filler knows a row by its number, which the rows after this one are about to lose.
    if (m_RowFiller)
        BuildAllRows();
    ResetSelectedRange();

    if (!m_bVirtualMode) {
        // A row still not built after the step above cannot be deleted, and the call fails without
        // changes.
        if (!m_RowData[static_cast<std::size_t>(nRow)])
            return FALSE;
        for (int col = 0; col < GetColumnCount(); ++col)
            DestroyCell(nRow, col);
        m_RowData.erase(m_RowData.begin() + nRow);
    } else {
        // In virtual mode only the row order list shifts, since no cells exist.
        AdjustRowOrder(nRow, -1);
    }
    EraseAt(m_arRowHeights, nRow);
    --m_nRows;
    // Deleting a fixed row reduces the fixed count.
    if (nRow < m_nFixedRows)
        --m_nFixedRows;

    ResetScrollBars();
    // Deleting a row breaks the sort order, as SetModified does, but without marking a cell.
    if (m_nSortColumn >= 0)
        InvalidateCellRect(0, m_nSortColumn);
    m_nSortColumn = -1;
    m_bModified = TRUE;
    return TRUE;
}

BOOL CGridCtrl::ClearGrid()
{
    // Dropping the filler first empties its cache list, spare rows and sizing state.
    SetRowFiller(0, nullptr);
    m_PrevSelectedCellMap.clear();
    m_arRowHeights.clear();
    m_arColWidths.clear();
    if (!m_bVirtualMode) {
        for (int row = 0; row < static_cast<int>(m_RowData.size()); ++row) {
            if (!m_RowData[static_cast<std::size_t>(row)])
                continue;
            for (int col = 0; col < m_nCols; ++col)
                DestroyCell(row, col);
        }
        m_RowData.clear();
    } else {
        m_arRowOrder.clear();
    }
    m_SelectedCellMap.clear();
    // Otherwise the kept range would mark rows of a later grid as selected.
    m_KeptSelection = CCellRange();
    m_idCurrentCell = CCellID(-1, -1);
    m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
    m_arColOrder.clear();
    ResetScrollBars();
    SetModified();
    return TRUE;
}

void CGridCtrl::AdjustRowOrder(int nRow, int nDelta)
{
    if (!m_bVirtualMode)
        return;
    // Entries above nRow shift by nDelta, then a delete erases position nRow. Example: [0,1,2,3]
    // with nRow 1 and nDelta -1 becomes [0,1,1,2], then [0,1,2].
    for (int& entry : m_arRowOrder)
        if (entry > nRow)
            entry += nDelta;
    if (nDelta <= 0)
        EraseAt(m_arRowOrder, nRow);
    else if (nRow >= 0 && nRow <= static_cast<int>(m_arRowOrder.size()))
        m_arRowOrder.insert(m_arRowOrder.begin() + nRow, nRow);
}

void CGridCtrl::MoveRowOrderEntry(int nFrom, int nTo)
{
    if (nFrom < 0 || nFrom >= static_cast<int>(m_arRowOrder.size()))
        return;
    const int value = m_arRowOrder[static_cast<std::size_t>(nFrom)];
    m_arRowOrder.erase(m_arRowOrder.begin() + nFrom);
    // Moving down inserts at nTo in the shortened list, and moving up inserts one past nTo.
    // Example: [a,b,c,d] from 1 to 3 gives [a,c,d,b]; from 3 to 0 gives [a,d,b,c].
    int at = nFrom < nTo ? nTo : nTo + 1;
    at = std::clamp(at, 0, static_cast<int>(m_arRowOrder.size()));
    m_arRowOrder.insert(m_arRowOrder.begin() + at, value);
}

// --- Sizes and geometry ------------------------------------------------------------------------

int CGridCtrl::GetRowHeight(int nRow) const
{
    // -1 is returned for a row out of range.
    if (nRow < 0 || nRow >= m_nRows || nRow >= static_cast<int>(m_arRowHeights.size()))
        return -1;
    return m_arRowHeights[static_cast<std::size_t>(nRow)];
}

int CGridCtrl::GetColumnWidth(int nCol) const
{
    if (nCol < 0 || nCol >= m_nCols)
        return -1;
    // Widths are stored by storage slot, so the shown column is mapped first.
    const int stored = StoredCol(nCol);
    if (stored < 0 || stored >= static_cast<int>(m_arColWidths.size()))
        return -1;
    return m_arColWidths[static_cast<std::size_t>(stored)];
}

BOOL CGridCtrl::SetRowHeight(int nRow, int height)
{
    if (nRow < 0 || nRow >= m_nRows || height < 0 || nRow >= static_cast<int>(m_arRowHeights.size()))
        return FALSE;
    m_arRowHeights[static_cast<std::size_t>(nRow)] = height;
    ResetScrollBars();
    return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int nCol, int width)
{
    if (nCol < 0 || nCol >= m_nCols || width < 0)
        return FALSE;
    const int stored = StoredCol(nCol);
    if (stored < 0 || stored >= static_cast<int>(m_arColWidths.size()))
        return FALSE;
    m_arColWidths[static_cast<std::size_t>(stored)] = width;
    ResetScrollBars();
    return TRUE;
}

int CGridCtrl::GetFixedRowHeight() const
{
    int nHeight = 0;
    for (int i = 0; i < m_nFixedRows; ++i)
        nHeight += GetRowHeight(i);
    return nHeight;
}

int CGridCtrl::GetFixedColumnWidth() const
{
    int nWidth = 0;
    for (int i = 0; i < m_nFixedCols; ++i)
        nWidth += GetColumnWidth(i);
    return nWidth;
}

long CGridCtrl::GetVirtualHeight() const
{
    long lVirtualHeight = 0;
    for (int i = 0; i < m_nRows; ++i)
        lVirtualHeight += GetRowHeight(i);
    return lVirtualHeight;
}

long CGridCtrl::GetVirtualWidth() const
{
    long lVirtualWidth = 0;
    for (int i = 0; i < m_nCols; ++i)
        lVirtualWidth += GetColumnWidth(i);
    return lVirtualWidth;
}

BOOL CGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect)
{
    CPoint CellOrigin;
    if (!GetCellOrigin(nRow, nCol, &CellOrigin))
        return FALSE;
    pRect->left = CellOrigin.x;
    pRect->top = CellOrigin.y;
    // Right and bottom are inclusive: an origin x of 10 with width 50 gives right 59.
    pRect->right = CellOrigin.x + GetColumnWidth(nCol) - 1;
    pRect->bottom = CellOrigin.y + GetRowHeight(nRow) - 1;
    return TRUE;
}

BOOL CGridCtrl::IsCellVisible(int nRow, int nCol)
{
    if (!GetSafeHwnd() || !IsValid(nRow, nCol))
        return FALSE;
    CRect rect;
    GetClientRect(&rect);
    int x = 0, y = 0;
    // Scrolled columns are measured from the top-left non-fixed cell, after the fixed width. Fixed
    // columns are measured from 0.
    if (nCol >= m_nFixedCols) {
        const CCellID TopLeft = GetTopLeftNonFixedCell();
        if (nCol < TopLeft.col)
            return FALSE;
        x = GetFixedColumnWidth();
        // Stops as soon as the running x passes the client width, so a far column costs no more
        // than a screenful of steps.
        for (int i = TopLeft.col; i < nCol; ++i) {
            if (x >= rect.right)
                return FALSE;
            x += GetColumnWidth(i);
        }
    } else {
        for (int i = 0; i < nCol; ++i) {
            if (x >= rect.right)
                return FALSE;
            x += GetColumnWidth(i);
        }
    }
    if (nRow >= m_nFixedRows) {
        const CCellID TopLeft = GetTopLeftNonFixedCell();
        if (nRow < TopLeft.row)
            return FALSE;
        y = GetFixedRowHeight();
        for (int i = TopLeft.row; i < nRow; ++i) {
            if (y >= rect.bottom)
                return FALSE;
            y += GetRowHeight(i);
        }
    } else {
        for (int i = 0; i < nRow; ++i) {
            if (y >= rect.bottom)
                return FALSE;
            y += GetRowHeight(i);
        }
    }
    // A cell counts as visible when its top-left corner lies inside the client area, even if the
    // rest is cut off.
    return x < rect.right && y < rect.bottom;
}

BOOL CGridCtrl::InvalidateCellRect(int nRow, int nCol)
{
    if (!GetSafeHwnd() || !m_bAllowDraw)
        return FALSE;
    if (!IsValid(nRow, nCol) || !IsCellVisible(nRow, nCol))
        return FALSE;
    CRect rect;
    if (!GetCellRect(nRow, nCol, &rect))
        return FALSE;
    // Turns the inclusive edges from GetCellRect back into the exclusive ones InvalidateRect
    // takes: right 59 becomes 60.
    rect.right++;
    rect.bottom++;
    InvalidateRect(&rect, TRUE);
    return TRUE;
}

void CGridCtrl::EnsureVisible(int nRow, int nCol)
{
    if (!m_bAllowDraw || !GetSafeHwnd())
        return;
    // The window that has focus now is given focus again at the end.
    CWnd* pFocusWnd = CWnd::GetFocus();
    CCellRange VisibleCells = GetVisibleNonFixedCellRange();
    // Positive values give how many columns or rows the cell lies past each edge. Example: visible
    // columns 3 to 7 and nCol 9 give right 2, so columns 8 and 9 are each checked.
    const int right = nCol - VisibleCells.GetMaxCol();
    const int left = VisibleCells.GetMinCol() - nCol;
    const int down = nRow - VisibleCells.GetMaxRow();
    const int up = VisibleCells.GetMinRow() - nRow;

    // One line step per column or row of width/height above 0 between the edge and the cell.
    for (int iColumnStart = VisibleCells.GetMaxCol() + 1, n = right; n > 0; --n, ++iColumnStart) {
        // A column of width 0 takes no scroll step.
        if (GetColumnWidth(iColumnStart) > 0)
            OnHScroll(SB_LINERIGHT, 0, nullptr);
    }
    for (int iColumnStart = VisibleCells.GetMinCol() - 1, n = left; n > 0; --n, --iColumnStart) {
        if (GetColumnWidth(iColumnStart) > 0)
            OnHScroll(SB_LINELEFT, 0, nullptr);
    }
    for (int iRowStart = VisibleCells.GetMaxRow() + 1, n = down; n > 0; --n, ++iRowStart) {
        if (GetRowHeight(iRowStart) > 0)
            OnVScroll(SB_LINEDOWN, 0, nullptr);
    }
    for (int iRowStart = VisibleCells.GetMinRow() - 1, n = up; n > 0; --n, --iRowStart) {
        if (GetRowHeight(iRowStart) > 0)
            OnVScroll(SB_LINEUP, 0, nullptr);
    }

    // Partly visible at the right or bottom edge: keep stepping while the bars allow.
    CRect rectCell;
    if (!GetCellRect(nRow, nCol, &rectCell)) {
        if (pFocusWnd && pFocusWnd->GetSafeHwnd())
            pFocusWnd->SetFocus();
        return;
    }
    CRect rectWindow;
    GetClientRect(&rectWindow);
    // Each loop is capped at one step per column or row, and also ends once the scroll position
    // stops moving.
    int guard = GetColumnCount();
    // Stops when the cell's left edge reaches the fixed columns, since scrolling further would
    // push it under them.
    while (rectCell.right > rectWindow.right && rectCell.left > GetFixedColumnWidth() && IsVisibleHScroll() &&
           guard-- > 0) {
        const int before = GetScrollPos32(SB_HORZ);
        OnHScroll(SB_LINERIGHT, 0, nullptr);
        if (GetScrollPos32(SB_HORZ) == before || !GetCellRect(nRow, nCol, &rectCell))
            break;
    }
    guard = GetRowCount();
    while (rectCell.bottom > rectWindow.bottom && rectCell.top > GetFixedRowHeight() && IsVisibleVScroll() &&
           guard-- > 0) {
        const int before = GetScrollPos32(SB_VERT);
        OnVScroll(SB_LINEDOWN, 0, nullptr);
        if (GetScrollPos32(SB_VERT) == before || !GetCellRect(nRow, nCol, &rectCell))
            break;
    }
    if (pFocusWnd && pFocusWnd->GetSafeHwnd())
        pFocusWnd->SetFocus();
}

CPoint CGridCtrl::GetPointInCell(int nRow, int nCol, CPoint point)
{
    CPoint PointCellOrigin;
    // A cell without an origin gives (0,0).
    if (!GetCellOrigin(nRow, nCol, &PointCellOrigin))
        return CPoint(0, 0);
    return point - PointCellOrigin;
}

void CGridCtrl::Refresh()
{
    if (GetSafeHwnd() && m_bAllowDraw)
        Invalidate();
}

void CGridCtrl::OnSetFont(CFont* pFont, BOOL bRedraw)
{
    // The base class gets FALSE so that at most one redraw follows, after the default cells have
    // the font.
    CWnd::OnSetFont(pFont, FALSE);
    LOGFONT lf;
    // A null font, or one whose LOGFONT cannot be read, leaves the default cells' fonts unchanged.
    if (pFont && pFont->GetLogFont(&lf)) {
        m_cellDefault.SetFont(&lf);
        m_cellFixedColDef.SetFont(&lf);
        m_cellFixedRowDef.SetFont(&lf);
        m_cellFixedRowColDef.SetFont(&lf);
        if (GetSafeHwnd() && m_bAllowDraw && bRedraw)
            Invalidate();
    }
}

CFont* CGridCtrl::OnGetFont()
{
    // The grid's font is the default cell's font object.
    return m_cellDefault.GetFontObject();
}
