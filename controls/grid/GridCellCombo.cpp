/*
 * A grid cell edited through a drop-down list. Edit opens a CInPlaceList over the cell with its
 * options, style, colours and text; EndEdit and GetEditWnd reach that list through m_pEditWnd, and
 * do nothing when it holds some other editor or none. Draw paints a button with a down arrow at
 * the cell's right edge whenever the cell could be edited now. Reset returns the options and the
 * style to an empty list and CBS_DROPDOWN.
 */
#include "controls/grid/GridCellCombo.h"

#include "controls/grid/GridCtrl.h"

#include "platform/gdi/Colour.h"

IMPLEMENT_DYNCREATE(CGridCellCombo, CGridCell)

void CGridCellCombo::Reset()
{
    CGridCell::Reset();
    m_Strings.clear();
    m_dwStyle = CBS_DROPDOWN;
}

BOOL CGridCellCombo::Edit(int nRow, int nCol, CRect rect, CPoint, UINT nID, UINT nChar)
{
    // A second request while a list is open changes nothing; a new list is made only when
    // m_pEditWnd no longer holds one.
    if (m_bEditing && m_pEditWnd)
        return TRUE;
    m_bEditing = TRUE;
    // nChar, the key that started the edit, goes to the list with the current text.
    m_pEditWnd = new CInPlaceList(GetGrid(), rect, m_dwStyle, nID, nRow, nCol, GetTextClr(), GetBackClr(), m_Strings,
                                  GetText(), nChar);
    return TRUE;
}

void CGridCellCombo::EndEdit()
{
    if (auto* pList = dynamic_cast<CInPlaceList*>(m_pEditWnd.data()))
        pList->EndEdit();
}

QWidget* CGridCellCombo::GetEditWnd() const
{
    auto* pList = dynamic_cast<CInPlaceList*>(m_pEditWnd.data());
    if (!pList || pList->IsDropDownList())
        return nullptr;
    return pList->m_edit;
}

CSize CGridCellCombo::GetCellExtent(CDC* pDC)
{
    CSize size = CGridCell::GetCellExtent(pDC);
    // The width gains room for the button; the height is kept at least the button's height.
    size.cx += GetSystemMetrics(SM_CXVSCROLL);
    size.cy = std::max(static_cast<int>(size.cy), GetSystemMetrics(SM_CYHSCROLL));
    return size;
}

BOOL CGridCellCombo::Draw(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bEraseBkgnd)
{
    const CGridCtrl* pGrid = GetGrid();
    const int cxButton = GetSystemMetrics(SM_CXVSCROLL);
    const int cyButton = GetSystemMetrics(SM_CYHSCROLL);
    // The height check is used for the width as well: the button is drawn only in a cell larger
    // than it both ways.
    if (pGrid && pDC && pGrid->m_bEditable && !IsReadOnly() && !IsEditing() && rect.Width() > cyButton &&
        rect.Height() > cyButton) {
        CRect button(rect.right - cxButton, rect.top, rect.right, rect.top + cyButton);
        pDC->FillSolidRect(&button, GetSysColor(COLOR_3DFACE));
        pDC->DrawEdge(&button, EDGE_RAISED, BF_RECT);
        // The down arrow in the middle of the button.
        const int cx = (button.left + button.right) / 2;
        const int cy = (button.top + button.bottom) / 2;
        // A fifth of the button's width, at least 2 pixels; with cxButton 17, half is 3 and the
        // triangle runs from (cx-3, cy-1) to (cx+3, cy-1) and down to (cx, cy+2).
        const int half = std::max(2, cxButton / 5);
        const POINT arrow[3] = {{cx - half, cy - half / 2}, {cx + half, cy - half / 2}, {cx, cy + half / 2 + 1}};
        CBrush brush(GetSysColor(COLOR_BTNTEXT));
        CPen pen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        CPen* pOldPen = pDC->SelectObject(&pen);
        pDC->Polygon(arrow, 3);
        // The old brush and pen go back before brush and pen are destroyed at the end of the
        // block.
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
        // The text is then drawn to the left of the button, with a pixel between.
        rect.right = button.left - 1;
    }
    if (IsEditing()) {
        // The list shows the text while it is open.
        const std::wstring text = m_strText;
        // The base draws background and frame with the text cleared, and the text is put back
        // before returning.
        m_strText.clear();
        const BOOL result = CGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
        m_strText = text;
        return result;
    }
    return CGridCell::Draw(pDC, nRow, nCol, rect, bEraseBkgnd);
}
