// Cut, copy and paste of cells as plain text, and the drop-target side of drag and drop.
#include "controls/grid/GridCtrl.h"
#include "controls/grid/InPlaceEdit.h"
#include "controls/grid/NumericLocale.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QString>
#include <algorithm>

namespace {
// Moves grid cells to and from plain text for copy, cut, paste and drag and drop. Copy, cut and
// drag start all go through CopyTextFromGrid, which writes the selected rectangle as tab-separated
// fields and CRLF-separated rows with a trailing NUL that each caller removes. Paste and drop go
// through PasteTextToGrid, which splits text into lines and fields and writes each cell through
// SetItemTextWithNotify, so the parent can veto an edit and a refused edit is rolled back. During
// a drag, m_LastDragOverCell tracks the highlighted cell so each later callback can clear it. This
// key-state bit, when set in dwKeyState, makes OnDragOver offer a copy instead of a move.
constexpr DWORD MK_CONTROL_STATE = 0x08;

// Strips the listed whitespace from both ends, and gives an empty string for empty or
// all-whitespace input. Example: L"  12 \t" has first=2 and last=3, so substr(2, 2) gives L"12".
std::wstring Trimmed(const std::wstring& s)
{
    const auto first = s.find_first_not_of(L" \t\r\n\v\f");
    if (first == std::wstring::npos)
        return {};
    const auto last = s.find_last_not_of(L" \t\r\n\v\f");
    return s.substr(first, last - first + 1);
}

// False when the clipboard has no mime data at all, as well as when that data holds no text.
bool ClipboardHasText()
{
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    return pData && pData->hasText();
}
} // namespace

// Rows with height <= 0 and columns with width <= 0 are left out with no separator. A visible cell
// that is not selected still adds its tab but no text, so the columns stay aligned. An invalid
// selection returns false with text empty.
bool CGridCtrl::CopyTextFromGrid(std::string& text)
{
    text.clear();
    const CCellRange selection = GetSelectedCellRange();
    if (!IsValid(selection))
        return false;
    // Rows not built yet are read without being kept; the text is converted a block of
    // rows at a time.
    const CPassingReads passing(*this);
    std::wstring block;
    // Each call converts the wide block to the local 8-bit encoding and appends it to text. The
    // check runs after whole rows, so one row is never split across two conversions.
    const auto flush = [&] {
        text += QString::fromStdWString(block).toLocal8Bit().toStdString();
        block.clear();
    };
    bool firstRow = true;
    std::vector<std::wstring> texts;
    for (int row = selection.GetMinRow(); row <= selection.GetMaxRow(); ++row) {
        if (GetRowHeight(row) <= 0)
            continue;
        // This is an alias, so separators go straight into block.
        std::wstring& line = block;
        if (!firstRow)
            line += L"\r\n";
        firstRow = false;
        // A row not built yet is selected only through a kept range.
        const bool bExported = ExportRow(row, texts);
        bool first = true;
        for (int col = selection.GetMinCol(); col <= selection.GetMaxCol(); ++col) {
            if (GetColumnWidth(col) <= 0)
                continue;
            if (!first)
                line += L'\t';
            first = false;
            if (bExported) {
                if (m_KeptSelection.InRange(row, col))
                    line += texts[static_cast<std::size_t>(col)];
                continue;
            }
            const CGridCellBase* pCell = GetCell(row, col);
            if (pCell && pCell->IsSelected())
                line += pCell->GetExportText();
        }
        if (block.size() > 1 << 16)
            flush();
    }
    flush();
    // Every caller pops this NUL before using the text.
    text.push_back('\0');
    return true;
}

// Only the start cell is checked for read-only here. Every other cell is checked as it is written.
// Lines split only at '\n', so a "\r" ends the last field and Trimmed removes it. Example:
// "a\tb\r\n" gives fields "a" and "b", then an empty final line.
BOOL CGridCtrl::PasteTextToGrid(int nRow, int nCol, const std::wstring& rawText, BOOL bSelectInsertedCells)
{
    if (!IsValid(nRow, nCol) || !m_bEditable)
        return FALSE;
    if (const CGridCellBase* pCell = GetCell(nRow, nCol); pCell && pCell->IsReadOnly())
        return FALSE;
    // The text ends at its first NUL, as the clipboard's would.
    const std::wstring text = rawText.substr(0, rawText.find(L'\0'));

    // Fields are split at tabs when the text has any, as a spreadsheet's copy has; a comma is
    // then part of the field ("1,234.50"). Without tabs they are split at commas, except in a
    // line that is one number written the user's way (a single copied cell).
    const bool bTabs = text.find(L'\t') != std::wstring::npos;
    int nMaxRow = -1;
    int nMaxCol = -1;
    int nRowVis = nRow;
    std::size_t lineStart = 0;
    for (;;) {
        const std::size_t lineEnd = text.find(L'\n', lineStart);
        const std::wstring line =
            text.substr(lineStart, lineEnd == std::wstring::npos ? std::wstring::npos : lineEnd - lineStart);
        // Skipping rows of height 0 makes pasted lines land only on visible rows.
        while (nRowVis < m_nRows && GetRowHeight(nRowVis) == 0)
            ++nRowVis;
        // An empty line writes nothing, but nRowVis still advances, so that row keeps its
        // contents.
        if (!line.empty()) {
            // Without tabs, "a,b" gives two fields. "1,234.50" stays one field if
            // numloc::IsLocaleNumber accepts the whole line.
            const wchar_t* const separators =
                bTabs || numloc::IsLocaleNumber(QString::fromStdWString(line)) ? L"\t" : L"\t,";
            int nColVis = nCol;
            std::size_t fieldStart = 0;
            for (;;) {
                const std::size_t fieldEnd = line.find_first_of(separators, fieldStart);
                const std::wstring field = line.substr(
                    fieldStart, fieldEnd == std::wstring::npos ? std::wstring::npos : fieldEnd - fieldStart);
                while (nColVis < m_nCols && GetColumnWidth(nColVis) == 0)
                    ++nColVis;
                // The grid grows by one row only when the target is exactly one past the last row
                // and within the columns, and the same holds for columns. A field that is past
                // both the last row and the last column, or past the end with growth disabled, is
                // dropped.
                if (!IsValid(nRowVis, nColVis)) {
                    if (m_bPasteAddsRows && nRowVis == m_nRows && nColVis < m_nCols)
                        SetRowCount(m_nRows + 1);
                    if (m_bPasteAddsColumns && nColVis == m_nCols && nRowVis < m_nRows)
                        SetColumnCount(m_nCols + 1);
                }
                if (IsValid(nRowVis, nColVis)) {
                    SetItemTextWithNotify(nRowVis, nColVis, Trimmed(field).c_str());
                    // Clears the selected flag so the selection at the end is set only by the
                    // calls after the loop.
                    SetItemState(nRowVis, nColVis, GetItemState(nRowVis, nColVis) & ~GCS_SELECTED);
                    nMaxRow = std::max(nMaxRow, nRowVis);
                    nMaxCol = std::max(nMaxCol, nColVis);
                }
                ++nColVis;
                if (fieldEnd == std::wstring::npos)
                    break;
                fieldStart = fieldEnd + 1;
            }
        }
        ++nRowVis;
        if (lineEnd == std::wstring::npos)
            break;
        lineStart = lineEnd + 1;
    }

    // The range runs from the start cell to the furthest row and column actually written.
    if (bSelectInsertedCells) {
        SetSelectedRange(nRow, nCol, nMaxRow, nMaxCol, TRUE, TRUE);
    } else {
        ResetSelectedRange();
        Refresh();
    }
    return TRUE;
}

// It works on a copy of the map, so the loop is unaffected if a call made while clearing changes
// the selection. Read-only cells and refused edits keep their text.
void CGridCtrl::CutSelectedText()
{
    if (!m_bEditable)
        return;
    const CCellMap selected = m_SelectedCellMap;
    for (const auto& entry : selected)
        SetItemTextWithNotify(entry.second.row, entry.second.col, L"");
}

void CGridCtrl::SetItemTextWithNotify(int nRow, int nCol, LPCTSTR str)
{
    if (!m_bEditable)
        return;
    CGridCellBase* pCell = GetCell(nRow, nCol);
    if (!pCell || pCell->IsReadOnly())
        return;
    // A negative reply from the parent vetoes the edit before anything changes.
    if (SendMessageToParent(nRow, nCol, static_cast<int>(LVN_BEGINLABELEDITW)) < 0)
        return;
    const std::wstring strOld = pCell->GetText();
    // Unchanged text returns early, so the parent gets no end message.
    if (strOld == str)
        return;
    // The content is saved before SetText so that a failed ValidateEdit or a negative end reply
    // can restore both the content and the old text.
    const std::unique_ptr<CGridCellBase> saved = pCell->SaveContent();
    pCell->SetText(str);
    if (ValidateEdit(nRow, nCol, str) && SendMessageToParent(nRow, nCol, static_cast<int>(LVN_ENDLABELEDITW)) >= 0) {
        SetModified(nRow, nCol);
        RedrawCell(nRow, nCol);
    } else {
        RestoreContent(nRow, nCol, saved.get(), strOld);
    }
}

void CGridCtrl::OnEditCopy()
{
    std::string text;
    if (!CopyTextFromGrid(text))
        return;
    text.pop_back(); // the clipboard adds its own end
    QApplication::clipboard()->setText(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
}

// If the copy fails, no cell is cleared.
void CGridCtrl::OnEditCut()
{
    if (!m_bEditable)
        return;
    std::string text;
    if (!CopyTextFromGrid(text))
        return;
    text.pop_back();
    QApplication::clipboard()->setText(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    CutSelectedText();
}

void CGridCtrl::OnEditPaste()
{
    if (!m_bEditable)
        return;
    const CCellRange selection = GetSelectedCellRange();
    // The anchor is the selection's top-left cell, otherwise the current cell, otherwise the first
    // non-fixed cell.
    CCellID cell = IsValid(selection) ? selection.GetTopLeft() : m_idCurrentCell;
    if (!IsValid(cell))
        cell = GetTopLeftNonFixedCell();
    if (!IsValid(cell))
        return;
    if (CGridCellBase* pCell = GetCell(cell.row, cell.col); pCell && pCell->IsEditing()) {
        // If the anchor cell is being edited in a QLineEdit, the clipboard goes into that editor
        // and the cells are left unchanged.
        if (auto* pEdit = dynamic_cast<QLineEdit*>(pCell->GetEditWnd())) {
            pEdit->paste();
            return;
        }
    }
    if (!ClipboardHasText())
        return;
    PasteTextToGrid(cell.row, cell.col, QApplication::clipboard()->text().toStdWString(), TRUE);
}

BOOL CGridCtrl::CanEditCopy() const
{
    return GetSelectedCount() > 0;
}

BOOL CGridCtrl::CanEditCut() const
{
    return m_bEditable && GetSelectedCount() > 0;
}

BOOL CGridCtrl::CanEditPaste() const
{
    // Checks the current cell, which can differ from the anchor OnEditPaste uses when a selection
    // exists.
    if (!IsValid(m_idCurrentCell) || !m_bEditable)
        return FALSE;
    const CGridCellBase* pCell = GetCell(m_idCurrentCell.row, m_idCurrentCell.col);
    if (pCell && pCell->IsReadOnly())
        return FALSE;
    return ClipboardHasText();
}

// --- Drag and drop --------------------------------------------------------------------------------

void CGridCtrl::OnBeginDrag()
{
    if (!m_bAllowDragAndDrop || !GetSafeHwnd())
        return;
    std::string text;
    if (!CopyTextFromGrid(text))
        return;
    text.pop_back();
    const CCellRange selection = GetSelectedCellRange();
    SendMessageToParent(selection.GetMinRow(), selection.GetMinCol(), static_cast<int>(LVN_BEGINDRAG));
    m_MouseMode = MouseDragging;
    auto* pDrag = new QDrag(GetClientWidget());
    auto* pData = new QMimeData;
    pData->setText(QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())));
    pDrag->setMimeData(pData);
    // The drag takes the mouse, and the release that ends it never reaches the grid.
    if (GetCapture() == this)
        ReleaseCapture();
    // exec blocks until the drag ends, so m_MouseMode stays MouseDragging for the whole drag. Move
    // is the default action.
    pDrag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    m_MouseMode = MouseIdle;
}

int CGridCtrl::OnDragEnter(const QMimeData* pDataObject, DWORD, CPoint point)
{
    // The cell is recorded even when the drop is then refused.
    const CCellID cell = GetCellFromPt(point, FALSE);
    m_LastDragOverCell = cell;
    if (!m_bAllowDragAndDrop || !pDataObject || !pDataObject->hasText())
        return DROPEFFECT_NONE;
    return DROPEFFECT_MOVE;
}

int CGridCtrl::OnDragOver(const QMimeData*, DWORD dwKeyState, CPoint point)
{
    const CCellID cell = GetCellFromPt(point);
    // Over fixed rows or columns, or over no cell, the highlight is cleared and no cell is
    // remembered.
    if (!IsValid(cell) || cell.row < m_nFixedRows || cell.col < m_nFixedCols) {
        OnDragLeave();
        m_LastDragOverCell = CCellID(-1, -1);
        return DROPEFFECT_NONE;
    }
    if (cell != m_LastDragOverCell) {
        // On moving to a new cell, the previous cell's highlight is removed first, so only one
        // cell stays highlighted.
        if (IsValid(m_LastDragOverCell)) {
            SetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col,
                         GetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col) & ~GCS_DROPHILITED);
            RedrawCell(m_LastDragOverCell);
        }
        m_LastDragOverCell = cell;
    }
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GCS_DROPHILITED);
    RedrawCell(cell);
    return (dwKeyState & MK_CONTROL_STATE) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// m_LastDragOverCell is kept, so a later OnDragOver on the same cell skips the unhighlight step.
void CGridCtrl::OnDragLeave()
{
    if (IsValid(m_LastDragOverCell)) {
        SetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col,
                     GetItemState(m_LastDragOverCell.row, m_LastDragOverCell.col) & ~GCS_DROPHILITED);
        RedrawCell(m_LastDragOverCell);
    }
}

BOOL CGridCtrl::OnDrop(const QMimeData* pDataObject, int, CPoint point)
{
    m_MouseMode = MouseIdle;
    // Refused or not, the drag is over: its highlight must not stay behind.
    OnDragLeave();
    if (!m_bAllowDragAndDrop || !pDataObject || !pDataObject->hasText())
        return FALSE;
    const CCellID cell = GetCellFromPt(point, FALSE);
    if (!IsValid(cell))
        return FALSE;
    // With drops allowed, the dropped text is pasted where it lands.
    return PasteTextToGrid(cell.row, cell.col, pDataObject->text().toStdWString(), TRUE);
}
