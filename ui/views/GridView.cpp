#include "ui/views/GridView.h"

#include "controls/grid/GridCtrl.h"
#include "core/settings/Settings.h"
#include "ui/views/ResultCell.h"
#include "ui/views/ViewLayout.h"

#include <algorithm>
#include <unordered_set>

CGridView::CGridView()
    : CQELViewBase(VIEW_GRID),
      m_saSinglePosBMSF{L"x Beam (m)", L"Moment (kNm)", L"Shear (kN)"},
      m_saMovingLoadBMSF{L"x Beam",    L"BMD - Max",    L"x Load Model", L"BMD - Min",   L"x Load Model",
                         L"SFD - Max", L"x Load Model", L"SFD - Min",    L"x Load Model"},
      m_saMovingLoadReactions{L"Reaction", L"x Load Model"},
      m_saMultiMLBMSF{L"x Beam",    L"BMD - Max",  L"Load Model", L"BMD - Min", L"Load Model",
                      L"SFD - Max", L"Load Model", L"SFD - Min",  L"Load Model"},
      m_saMultiMLReactions{L"Reaction", L"Load Model", L"x Load Model"},
      m_saCompareBMSF{L"x Beam",         L"Ref BMD - Max",  L"Ref BMD - Min",  L"Ref SFD - Max", L"Ref SFD - Min",
                      L"Prop BMD - Max", L"Prop BMD - Min", L"Prop SFD - Max", L"Prop SFD - Min"},
      m_saCompareReactions{L"Reaction", L"x Load Model"},
      m_saBridgeRangeBMSF{L"Bridge Span",  L"Bridge Length", L"BMD - Max",    L"x Beam",      L"x Load Model",
                          L"BMD - Min",    L"x Beam",        L"x Load Model", L"SFD - Max",   L"x Beam",
                          L"x Load Model", L"SFD - Min",     L"x Beam",       L"x Load Model"},
      m_saBridgeReactions{L"Bridge Span", L"Bridge Length", L"Reaction", L"x Beam", L"x Load Model"},
      m_saBridgeValues{L"Bridge Span", L"Bridge Length", L"BMD - Max", L"BMD - Min", L"SFD - Max", L"SFD - Min"},
      m_saBridgeColumns{L"Bridge Span", L"Bridge Length"},
      m_saSummaryEffects{L"Moment", L"Shear", L"Abutment"},
      m_saSummaryEffectsPier{L"Moment - Sag", L"Moment - Hog", L"Shear", L"Abutment", L"Pier"}
{
}

CGridView::~CGridView()
{
    delete m_pGrid;
}

void CGridView::OnInitialUpdate()
{
    CQELViewBase::OnInitialUpdate();
    if (!m_pGrid) {
        m_pGrid = new CGridCtrl;
        m_pGrid->m_bEditable = FALSE;
    }
}

BOOL CGridView::OnCmdMsg(UINT nID)
{
    constexpr UINT kEditCopy = 0xE122;
    constexpr UINT kEditSelectAll = 0xE12A;
    if (!m_pGrid || !IsWindow(m_pGrid->GetSafeHwnd()))
        return FALSE;
    if (nID == kEditCopy) {
        m_pGrid->OnEditCopy();
        return TRUE;
    }
    if (nID == kEditSelectAll) {
        m_pGrid->OnEditSelectAll();
        return TRUE;
    }
    return FALSE;
}

BOOL CGridView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void CGridView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pGrid)
        m_pGrid->OnBeginPrinting(pDC, pInfo);
}

void CGridView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pGrid)
        m_pGrid->OnPrint(pDC, pInfo);
}

void CGridView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (m_pGrid)
        m_pGrid->OnEndPrinting(pDC, pInfo);
}

void CGridView::CreateGrid(unsigned nDataRows, unsigned nDataCols)
{
    if (!m_pGrid)
        OnInitialUpdate();
    CRect client;
    GetClientRect(&client);
    if (!m_pGrid->GetSafeHwnd())
        m_pGrid->Create(client, this, GRID_CTRL_ID, 0x50810000);
    m_nGridRows = static_cast<unsigned>(m_nFixedRows) + nDataRows;
    m_nGridCols = static_cast<unsigned>(m_nFixedCols) + nDataCols;
    // The headings and the columns first; the data rows are then added without cells, each
    // built by FillRow when it is first read.
    m_pGrid->SetRowCount(m_nFixedRows);
    m_pGrid->SetColumnCount(static_cast<int>(m_nGridCols));
    m_pGrid->SetFixedRowCount(m_nFixedRows);
    m_pGrid->SetFixedColumnCount(m_nFixedCols);
    m_pGrid->SetRowFiller(m_nFixedRows, [this](int row) { FillRow(row); });
    m_pGrid->SetFillerCellClass(RUNTIME_CLASS(CResultCell));
    m_pGrid->SetRowExporter([this](int row, std::vector<std::wstring>& texts) { ExportRow(row, texts); });
    m_pGrid->SetRowCount(static_cast<int>(m_nGridRows));
    m_pGrid->ExpandColumnsToFit(TRUE);
    m_pGrid->m_strPrintHeader = m_sTitle;
    m_pGrid->m_strPrintFooter = m_sHeader;
    RecalcLayout();
}

void CGridView::SetNumericCells(int row)
{
    for (unsigned col = static_cast<unsigned>(m_nFixedCols); col < m_nGridCols; ++col)
        SetResultCell(row, static_cast<int>(col));
}

void CGridView::SetResultCell(int row, int col)
{
    // A row the grid builds has its cells of their column's class from the start: a text
    // column's stay text cells.
    const CGridCellBase* pOld = m_pGrid->GetCell(row, col);
    if (pOld && pOld->GetRuntimeClass() == RUNTIME_CLASS(CGridCell) &&
        m_pGrid->FillerCellClass(col) == RUNTIME_CLASS(CGridCell))
        return;
    if (CResultCell* pCell = ResultCellAt(row, col))
        MakeReadOnlyNumber(*pCell);
}

void CGridView::MakeReadOnlyNumber(CResultCell& cell)
{
    cell.SetFormat(0x8825);
    cell.m_dwFlags = CGridCellNumeric::NUMERIC_REAL | CGridCellNumeric::NUMERIC_NEGATIVE;
}

void CGridView::AutoFit()
{
    // Every column fitted to its heading and its texts; the data columns share the room
    // that is left. A table wider than the window scrolls rather than cutting its headings.
    m_pGrid->AutoSizeColumns(3);
    // The row numbers by their texts alone: the empty corner cell measures as a default cell.
    if (m_pGrid->GetRowCount() > m_nFixedRows)
        m_pGrid->AutoSizeColumn(0, 2, TRUE);
    CRect client;
    m_pGrid->GetClientRect(&client);
    if (client.Width() > m_pGrid->GetVirtualWidth())
        m_pGrid->ExpandColumnsToFit(FALSE);
}

void CGridView::RecalcLayout()
{
    if (!GetSafeHwnd() || !m_pGrid || !m_pGrid->GetSafeHwnd())
        return;
    ApplyPendingGeometry(this);
    CQELViewBase::RecalcLayout(); // the title band
    CRect client;
    GetClientRect(&client);
    const int top = m_nTitleHeight + m_nGapTop;
    m_pGrid->MoveWindow(client.left, top, client.Width(), client.bottom - top, TRUE);
    ApplyPendingGeometry(m_pGrid);
    if (!m_pGrid->m_bAllowDraw) {
        m_pGrid->m_bAllowDraw = TRUE;
        m_pGrid->Invalidate(TRUE);
    }
    m_pGrid->ResetScrollBars();
}

void CGridView::OnSize(UINT nType, int cx, int cy)
{
    CQELViewBase::OnSize(nType, cx, cy);
    if (m_pGrid && m_pGrid->GetSafeHwnd())
        AutoFit();
}

// --- Cells ----------------------------------------------------------------------------------

void CGridView::SetHeading(int col, const std::wstring& text)
{
    const int row = m_nFixedRows - 1; // the headings stand right above the data
    m_pGrid->SetItemText(row, col, text.c_str());
    if (CGridCellBase* pCell = m_pGrid->GetCell(row, col))
        pCell->SetFormat(DT_CENTER);
}

void CGridView::StartTable(unsigned nDataRows, unsigned nDataCols, const Headings& headings, RowFunction rows)
{
    m_Rows = std::move(rows);
    m_nFixedRows = 1;
    CreateGrid(nDataRows, nDataCols);
    for (unsigned col = static_cast<unsigned>(m_nFixedCols); col < m_nGridCols && col - 1 < headings.size(); ++col)
        SetHeading(static_cast<int>(col), headings[col - 1]);
    FinishRows();
}

void CGridView::FinishRows()
{
    if (m_bBuildAllRows)
        m_pGrid->BuildAllRows(); // every row is then measured
    else
        m_pGrid->SetSizingTexts(SizingTexts());
}

// --- Rows -------------------------------------------------------------------------------------

// Writes a row's cells into the grid.
class CGridView::CGridRowCells final : public CRowCells {
public:
    CGridRowCells(CGridView& view, int row) : m_View(view), m_nRow(row) {}
    void Number(int col, double value, Quantity quantity) override { m_View.SetNumber(m_nRow, col, value, quantity); }
    void NotAvailable(int col) override { m_View.SetNotAvailable(m_nRow, col); }
    void Text(int col, const std::wstring& text) override { m_View.SetTextCell(m_nRow, col, text); }
    void Heading(const std::wstring& text) override { m_View.m_pGrid->SetItemText(m_nRow, 0, text.c_str()); }

private:
    CGridView& m_View;
    const int m_nRow;
};

void CGridView::FillRow(int row)
{
    SetRowNumber(row);
    SetNumericCells(row);
    if (!m_Rows || row < m_nFixedRows)
        return;
    CGridRowCells cells(*this, row);
    m_Rows(static_cast<std::size_t>(row - m_nFixedRows), cells);
    // The classes the first row's cells took are those the grid gives the rest.
    if (!m_pGrid->HasFillerColumnClasses()) {
        std::vector<const CRuntimeClass*> classes(m_nGridCols, nullptr);
        for (unsigned col = static_cast<unsigned>(m_nFixedCols); col < m_nGridCols; ++col)
            if (const CGridCellBase* pCell = m_pGrid->GetCell(row, static_cast<int>(col)))
                classes[col] = pCell->GetRuntimeClass();
        m_pGrid->SetFillerColumnClasses(std::move(classes));
    }
}

// Writes a row's cells as the texts its cells would give a file: the same numbers, without
// making a cell.
class CGridView::CExportCells final : public CRowCells {
public:
    explicit CExportCells(std::vector<std::wstring>& texts) : m_Texts(texts) {}
    void Number(int col, double value, Quantity quantity) override
    {
        if (std::wstring* t = At(col))
            PutResultExportText(value, Decimals(quantity), *t);
    }
    void NotAvailable(int col) override
    {
        if (std::wstring* t = At(col))
            t->clear();
    }
    void Text(int col, const std::wstring& text) override
    {
        if (std::wstring* t = At(col))
            *t = text;
    }
    void Heading(const std::wstring& text) override { Text(0, text); }

private:
    std::wstring* At(int col)
    {
        return col >= 0 && static_cast<std::size_t>(col) < m_Texts.size() ? &m_Texts[static_cast<std::size_t>(col)]
                                                                          : nullptr;
    }
    std::vector<std::wstring>& m_Texts;
};

void CGridView::ExportRow(int row, std::vector<std::wstring>& texts)
{
    if (!texts.empty())
        texts[0] = std::to_wstring(row - m_nFixedRows + 1);
    if (!m_Rows || row < m_nFixedRows)
        return;
    CExportCells cells(texts);
    m_Rows(static_cast<std::size_t>(row - m_nFixedRows), cells);
}

// Finds, over every row, the texts that are the widest of their column: a number's text is
// widest at the column's largest or smallest value (most digits, or a sign), a text
// column's at one of its distinct texts.
class CGridView::CWidestCells final : public CRowCells {
public:
    explicit CWidestCells(std::size_t nCols) : m_vColumns(nCols + 1) {}

    void Number(int col, double value, Quantity quantity) override
    {
        Column* c = At(col);
        if (!c)
            return;
        const int decimals = Decimals(quantity);
        if (!c->bNumber || value > c->max) {
            c->max = value;
            c->maxDecimals = decimals;
        }
        if (!c->bNumber || value < c->min) {
            c->min = value;
            c->minDecimals = decimals;
        }
        c->bNumber = true;
    }
    void NotAvailable(int col) override { Text(col, L"n/a"); }
    void Text(int col, const std::wstring& text) override
    {
        if (Column* c = At(col))
            Take(*c, text);
    }
    void Heading(const std::wstring& text) override { Take(m_vColumns[0], text); }

    // By column: the texts to measure.
    std::vector<std::vector<std::wstring>> Texts() const
    {
        std::vector<std::vector<std::wstring>> texts(m_vColumns.size());
        for (std::size_t col = 0; col < m_vColumns.size(); ++col) {
            const Column& c = m_vColumns[col];
            if (c.bNumber) {
                texts[col].push_back(ResultText(c.max, c.maxDecimals));
                texts[col].push_back(ResultText(c.min, c.minDecimals));
            }
            for (const auto& text : c.texts)
                texts[col].push_back(text);
            if (!c.longest.empty())
                texts[col].push_back(c.longest);
        }
        return texts;
    }

private:
    // Past this many distinct texts a column keeps only its longest one.
    static constexpr std::size_t kDistinctTexts = 32;

    struct Column {
        bool bNumber = false;
        double max = 0.0;
        double min = 0.0;
        int maxDecimals = 0;
        int minDecimals = 0;
        std::unordered_set<std::wstring> texts;
        std::wstring longest;
        std::wstring last;
    };

    Column* At(int col)
    {
        return col >= 0 && static_cast<std::size_t>(col) < m_vColumns.size()
                   ? &m_vColumns[static_cast<std::size_t>(col)]
                   : nullptr;
    }
    static void Take(Column& c, const std::wstring& text)
    {
        // Next rows mostly repeat a text column's text: no look-up for each.
        if (text == c.last)
            return;
        c.last = text;
        if (c.texts.size() < kDistinctTexts)
            c.texts.insert(text);
        if (text.size() > c.longest.size())
            c.longest = text;
    }

    std::vector<Column> m_vColumns;
};

std::vector<std::vector<std::wstring>> CGridView::SizingTexts() const
{
    const unsigned nRows = m_nGridRows - static_cast<unsigned>(m_nFixedRows);
    if (!m_Rows || nRows == 0)
        return {};
    // A long table is measured on a sample spread over all of it: the texts of a column
    // change little from one load position or station to the next, and reading every row
    // of a million would hold the window for as long as building them.
    const std::size_t nSample = std::min<std::size_t>(nRows, kSizingSample);
    CWidestCells widest(m_nGridCols);
    for (std::size_t k = 0; k < nSample; ++k)
        m_Rows(nSample == nRows ? k : k * (nRows - 1) / (nSample - 1), widest);
    std::vector<std::vector<std::wstring>> texts = widest.Texts();
    // The last row's number is the longest.
    if (!texts.empty())
        texts[0].push_back(std::to_wstring(nRows));
    return texts;
}

void CGridView::SetRowNumber(int row)
{
    m_pGrid->SetItemText(row, 0, std::to_wstring(row - m_nFixedRows + 1).c_str());
    if (CGridCellBase* pCell = m_pGrid->GetCell(row, 0))
        pCell->SetFormat(DT_CENTER);
}

int CGridView::Decimals(Quantity quantity)
{
    const auto& places = g_pSettings->General.DecimalPlaces;
    switch (quantity) {
    case Q_SPAN: return places.SPAN;
    case Q_LENGTH: return places.DISTANCE;
    case Q_EFFECT: return places.GVW;
    case Q_RATIO: return places.FACTOR;
    }
    return places.GVW;
}

CResultCell* CGridView::ResultCellAt(int row, int col)
{
    CGridCellBase* pOld = m_pGrid->GetCell(row, col);
    // The class the grid made the cell in, without a cast for each of millions of cells.
    if (pOld && pOld->GetRuntimeClass() == RUNTIME_CLASS(CResultCell))
        return static_cast<CResultCell*>(pOld);
    if (auto* pCell = dynamic_cast<CResultCell*>(pOld))
        return pCell;
    // A text column's cell, in a row that has a number there.
    m_pGrid->SetCellType(row, col, RUNTIME_CLASS(CResultCell));
    auto* pCell = dynamic_cast<CResultCell*>(m_pGrid->GetCell(row, col));
    if (pCell)
        MakeReadOnlyNumber(*pCell);
    return pCell;
}

void CGridView::SetNumber(int row, int col, double value, Quantity quantity)
{
    if (CResultCell* pCell = ResultCellAt(row, col))
        pCell->SetValue(value, Decimals(quantity));
}

void CGridView::SetNotAvailable(int row, int col)
{
    if (CResultCell* pCell = ResultCellAt(row, col))
        pCell->SetNotAvailable();
}

void CGridView::SetTextCell(int row, int col, const std::wstring& text)
{
    // A cell of a text column is made a text cell by the grid.
    const CGridCellBase* pOld = m_pGrid->GetCell(row, col);
    if ((!pOld || pOld->GetRuntimeClass() != RUNTIME_CLASS(CGridCell)) &&
        !m_pGrid->SetCellType(row, col, RUNTIME_CLASS(CGridCell)))
        return;
    if (CGridCellBase* pCell = m_pGrid->GetCell(row, col)) {
        pCell->SetFormat(0x8824);
        pCell->SetText(text.c_str());
    }
}
