/*
 * Gives grid dialogs their shared grid handling: creating the grid window, sizing rows and
 * columns, filling headings and row numbers, and turning cells numeric, read-only or editable. It
 * also routes the grid's notifications. Texts are written through SetCellText, which applies the
 * dialog cell format and marks the cell modified. InitGrid has to run first, since FillHeadings
 * and the numeric setup index the rows and columns it creates. RouteGridNotify takes the grid's
 * notifications and sends right-clicks to the context menu, whose delete is followed by
 * renumbering the rows.
 */
#include "ui/gridDlg/GridBaseDlg.h"

#include "controls/grid/GridCellNumeric.h"
#include "platform/base/CLocale.h"
#include "platform/win/MessageBox.h"
#include "ui/gridDlg/PopupMenu.h"

#include <QCursor>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <exception>

namespace {
// The columns follow the width the layout gives the grid.
class CFitColumnsOnResize : public QObject {
public:
    // The filter is parented to the grid window, so it is deleted with that window.
    CFitColumnsOnResize(QObject* pParent, CGridCtrl* pGrid) : QObject(pParent), m_pGrid(pGrid) {}
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        // GetSafeHwnd is checked so that a grid without a window is not refitted.
        if (pEvent->type() == QEvent::Resize && m_pGrid->GetSafeHwnd())
            CallHandlerGuarded([this] { m_pGrid->ExpandColumnsToFit(TRUE); });
        // The base result is returned, so the resize still reaches the client widget; the filter
        // never consumes the event.
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    CGridCtrl* m_pGrid;
};
} // namespace

void CGridBaseDlg::CreateGridWindow(QWidget* pParent, CNotifyReceiver* pOwner)
{
    // The 300 by 160 rectangle is only a starting size for the layout to change. The minimum of
    // 200 by 100 keeps the layout from squeezing the grid below that.
    m_Grid.Create(CRect(0, 0, 300, 160), pParent);
    m_Grid.SetOwner(pOwner);
    QWidget* pWnd = m_Grid.GetSafeHwnd();
    pWnd->setMinimumSize(200, 100);
    // The client area takes its new size after the window's own resize event.
    m_Grid.GetClientWidget()->installEventFilter(new CFitColumnsOnResize(pWnd, &m_Grid));
}

void CGridBaseDlg::SetCellText(CGridCtrl* pGrid, int nRow, int nCol, const std::wstring& sText)
{
    // Nothing is written for a grid in virtual mode, and a missing cell is skipped without notice.
    if (pGrid->m_bVirtualMode)
        return;
    CGridCellBase* pCell = pGrid->GetCell(nRow, nCol);
    if (!pCell)
        return;
    pCell->SetFormat(GRIDDLG_CELL_FORMAT);
    pCell->SetText(sText.c_str());
    pGrid->SetModified(nRow, nCol);
}

int CGridBaseDlg::InitGrid(CGridCtrl* pGrid, int nRows, int nCols, const std::vector<std::wstring>* pHeadings, void*)
{
    try {
        // The counts include the fixed rows and columns. With one fixed row and nRows 5, the grid
        // has 6 rows and the data rows are 1 to 5. When the try block throws, a message is shown,
        // 0 comes back and no headings are filled.
        pGrid->SetRowCount(m_nFixedRows + nRows);
        pGrid->SetColumnCount(m_nFixedCols + nCols);
        pGrid->SetFixedRowCount(m_nFixedRows);
        pGrid->SetFixedColumnCount(m_nFixedCols);
        pGrid->m_bAppendRowOnTab = 1;
        pGrid->m_bPasteAddsRows = 1;
        pGrid->m_bPasteAddsColumns = 0;
        pGrid->m_bEditable = 1;
        pGrid->m_bFixedColumnClickSelects = 1;
    } catch (const std::exception& e) {
        AfxMessageBox(QString::fromUtf8(e.what()).toStdWString(), MB_ICONERROR);
        return 0;
    }
    FillHeadings(pGrid, nCols, pHeadings);
    pGrid->ExpandColumnsToFit(TRUE);
    return 1;
}

void CGridBaseDlg::FillHeadings(CGridCtrl* pGrid, int nCols, const std::vector<std::wstring>* pHeadings)
{
    // pHeadings must not be null and must hold one entry per column, fixed columns included. at()
    // throws std::out_of_range for a shorter list, and this loop runs outside InitGrid's try.
    for (int c = 0; c < m_nFixedCols + nCols; ++c)
        SetCellText(pGrid, 0, c, pHeadings->at(static_cast<std::size_t>(c)));
    // NumberRows always works on m_Grid, whichever grid was passed in.
    NumberRows();
}

void CGridBaseDlg::NumberRows()
{
    // Each number is the row index itself, so with one fixed row the first data row shows 1. Rerun
    // after a deletion, it closes the gap in the numbers.
    for (int r = m_nFixedRows; r < m_Grid.GetRowCount(); ++r)
        SetCellText(&m_Grid, r, 0, std::to_wstring(r));
}

void CGridBaseDlg::SetRowNumericCells(CGridCtrl* pGrid, int nRow, int nCols)
{
    if (pGrid->m_bVirtualMode)
        return;
    for (int c = m_nFixedCols; c < m_nFixedCols + nCols; ++c) {
        // The text is read before the cell type is replaced and written back into the new cell
        // afterwards.
        const std::wstring sText = pGrid->GetItemText(nRow, c);
        pGrid->SetCellType(nRow, c, RUNTIME_CLASS(CGridCellNumeric));
        auto* pCell = dynamic_cast<CGridCellNumeric*>(pGrid->GetCell(nRow, c));
        // When the new cell is not numeric, the cast gives null and the column is skipped.
        if (!pCell)
            continue;
        pCell->SetFormat(GRIDDLG_CELL_FORMAT);
        pCell->m_dwFlags = CGridCellNumeric::NUMERIC_REAL | CGridCellNumeric::NUMERIC_NEGATIVE;
        pCell->SetText(sText.c_str());
        pGrid->SetModified(nRow, c);
    }
}

void CGridBaseDlg::SetNumericCells(CGridCtrl* pGrid, int nRows, int nCols)
{
    for (int r = m_nFixedRows; r < m_nFixedRows + nRows; ++r)
        SetRowNumericCells(pGrid, r, nCols);
}

void CGridBaseDlg::AddRow(CGridCtrl* pGrid, int nRow, int nCols)
{
    // The row's index goes into every fixed column. Data columns m_nFixedCols to m_nFixedCols +
    // nCols - 1 then turn numeric, and the columns are refitted.
    for (int c = 0; c < m_nFixedCols; ++c)
        SetCellText(pGrid, nRow, c, std::to_wstring(nRow));
    SetRowNumericCells(pGrid, nRow, nCols);
    pGrid->ExpandColumnsToFit(TRUE);
}

BOOL CGridBaseDlg::DeleteRow(int nRow)
{
    // A fixed row is refused with an error. A negative or out-of-range row falls to the IsDataRow
    // test below.
    if (nRow >= 0 && nRow < m_nFixedRows) {
        MessageBox(m_Grid.GetSafeHwnd(), L"Cannot delete the fixed row", L"QEL", MB_OK | MB_ICONERROR);
        return FALSE;
    }
    // No such row: nothing to ask about (the grid would ignore the deletion anyway).
    if (!IsDataRow(nRow))
        return FALSE;
    // For row 3 the question reads "Delete row 3?". TRUE comes back only when the user answers yes
    // and the row is deleted.
    const std::wstring sAsk = L"Delete row " + std::to_wstring(nRow) + L"?";
    if (MessageBox(m_Grid.GetSafeHwnd(), sAsk, L"QEL", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return FALSE;
    m_Grid.DeleteRow(nRow);
    return TRUE;
}

void CGridBaseDlg::OnGridContextMenu(NMHDR* pNotifyStruct, LRESULT* pResult)
{
    // The clicked row is read from the notification; CanDeleteRow decides whether the delete item
    // is enabled.
    const int nRow = reinterpret_cast<const NM_GRIDVIEW*>(pNotifyStruct)->iRow;
    const std::vector<PopupMenuItem> items = {
        {ID_GRID_DELETEROW, QStringLiteral("&Delete Row"), CanDeleteRow(nRow)},
        {ID_GRID_SELECTALL, QStringLiteral("Select &All\tCtrl+A"), true},
    };
    QWidget* pGridWnd = m_Grid.GetSafeHwnd();
    // The chosen command ID comes back; anything else, such as a dismissed menu, falls to default.
    // The menu's parent is the grid window's parent, or null when there is no grid window.
    switch (TrackPopupMenu(items, QCursor::pos(), pGridWnd ? pGridWnd->parentWidget() : nullptr)) {
    case ID_GRID_DELETEROW:
        DeleteRow(nRow);
        // Renumbering runs whether or not the user confirmed the deletion.
        NumberRows();
        break;
    case ID_GRID_SELECTALL: m_Grid.OnEditSelectAll(); break;
    default: break;
    }
    // pResult may be null, and then nothing is written.
    if (pResult)
        *pResult = 0;
}

void CGridBaseDlg::SetCellReadOnly(int nRow, int nCol, bool bReset)
{
    // With bReset, the cell first becomes a plain cell with empty text, which drops a numeric
    // type, before it is greyed.
    if (bReset) {
        m_Grid.SetCellType(nRow, nCol, RUNTIME_CLASS(CGridCell));
        SetCellText(&m_Grid, nRow, nCol, L"");
    }
    if (CGridCellBase* pCell = m_Grid.GetCell(nRow, nCol)) {
        pCell->SetBackClr(GRIDDLG_READONLY_BACK);
        // The grey stays light in every look: the light text of a dark look would not read on it.
        pCell->SetTextClr(RGB(0, 0, 0));
    }
    // GCS_READONLY is added to the cell's existing state bits. SetCellEditable clears only that
    // bit and restores the window colour and the default text colour.
    m_Grid.SetItemState(nRow, nCol, m_Grid.GetItemState(nRow, nCol) | GCS_READONLY);
}

void CGridBaseDlg::SetCellEditable(int nRow, int nCol)
{
    if (CGridCellBase* pCell = m_Grid.GetCell(nRow, nCol)) {
        pCell->SetBackClr(GetSysColor(COLOR_WINDOW));
        pCell->SetTextClr(CLR_DEFAULT);
    }
    m_Grid.SetItemState(nRow, nCol, m_Grid.GetItemState(nRow, nCol) & ~GCS_READONLY);
}

double CGridBaseDlg::GetCellNumber(int nRow, int nCol) const
{
    const auto* pCell = dynamic_cast<const CGridCellNumeric*>(m_Grid.GetCell(nRow, nCol));
    // A missing or non-numeric cell reads as 0.0, the same as a numeric cell holding zero.
    return pCell ? pCell->m_dValue : 0.0;
}

void CGridBaseDlg::SetCellNumberText(int nRow, int nCol, double dValue)
{
    if (CGridCellBase* pCell = m_Grid.GetCell(nRow, nCol)) {
        // The value is written with nine decimal places and the cell is marked modified. A missing
        // cell is skipped.
        pCell->SetText(FormatDoubleCW("%.9f", dValue).c_str());
        m_Grid.SetModified(nRow, nCol);
    }
}

LRESULT CGridBaseDlg::RouteGridNotify(NMHDR* pNMHDR)
{
    // Only notifications from this dialog's grid are handled; anything else, including null, gives
    // 0.
    if (!pNMHDR || pNMHDR->hwndFrom != m_Grid.GetSafeHwnd())
        return 0;
    LRESULT result = 0;
    bool bDone = false;
    CallHandlerGuarded([&] {
        if (pNMHDR->code == NM_RCLICK)
            OnGridContextMenu(pNMHDR, &result);
        else if (pNMHDR->code == LVN_ENDLABELEDITW)
            OnGridEndEdit(pNMHDR, &result);
        else if (pNMHDR->code == GRIDN_ROWAPPENDED)
            OnGridRowAppended(pNMHDR, &result);
        // bDone is set only when the handler body runs to its end, so -1 reports a handler that
        // did not complete. Codes that none of the branches handle give 0.
        bDone = true;
    });
    return bDone ? result : -1;
}
