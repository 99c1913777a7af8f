// Every look readable: text against its background at a contrast of at least 4.5:1 (the
// WCAG level for normal text), measured on the pixels the widgets paint.
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QProgressBar>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestUtil.h"
#include "MovingLoadFixture.h"
#include "app/AppIds.h"
#include "app/AppLook.h"
#include "app/ChildFrame.h"
#include "app/doc/DocWindows.h"
#include "app/doc/QELDoc.h"
#include "app/OutputWnd.h"
#include "app/TabGroups.h"
#include "app/tree/ElementView.h"
#include "app/tree/ViewTree.h"
#include "controls/chart/ChartAxis.h"
#include "controls/chart/ChartAxisLabel.h"
#include "controls/chart/ChartCtrl.h"
#include "controls/chart/ChartLegend.h"
#include "controls/grid/GridCtrl.h"
#include "ui/views/QELViewBase.h"

using namespace qeltest;

namespace {

constexpr double kMinContrast = 4.5;

// WCAG 2 relative luminance of an sRGB colour.
double Luminance(QRgb c)
{
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Measured {
    QRgb text = 0;
    QRgb back = 0;
    double ratio = 0.0;
};

// An area that holds text on a plain ground: the ground is its commonest colour, the text
// the pixel that stands out from it most. Where no pixel stands out there is no text to
// read, and the ratio is 1.
Measured TextOnGround(const QImage& image, const QRect& area)
{
    const QRect r = area.intersected(image.rect());
    std::map<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000u];
    Measured m;
    if (counts.empty())
        return m;
    m.back = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                 return a.second < b.second;
             })->first;
    m.text = m.back;
    m.ratio = 1.0;
    for (const auto& [colour, n] : counts) {
        const double c = Contrast(colour, m.back);
        if (c > m.ratio) {
            m.ratio = c;
            m.text = colour;
        }
    }
    return m;
}

QString Hex(QRgb c)
{
    return QColor(c).name();
}

// The measurements of one look, by what was measured.
class LookReport {
public:
    // An empty area is a place not on show in this layout.
    void Add(const std::string& what, const QImage& image, const QRect& area)
    {
        if (area.isEmpty())
            return;
        m_Rows.push_back({what, TextOnGround(image, area)});
    }
    // The places below the level, each with its colours.
    std::string Failures() const
    {
        std::ostringstream out;
        for (const auto& [what, m] : m_Rows)
            if (m.ratio < kMinContrast)
                out << "  " << what << ": " << Hex(m.text).toStdString() << " on " << Hex(m.back).toStdString() << ", "
                    << m.ratio << ":1\n";
        return out.str();
    }
    size_t Count() const { return m_Rows.size(); }

private:
    std::vector<std::pair<std::string, Measured>> m_Rows;
};

// The area a line of text takes at the left of a rectangle, vertically centred.
QRect TextBox(const QFontMetrics& fm, const QString& text, const QRect& within, int left)
{
    const int h = fm.height();
    return {within.left() + left, within.center().y() - h / 2, fm.horizontalAdvance(text) + 2, h};
}

class AppLookContrast : public MovingLoadFixture {
protected:
    // A table as the result windows show one: a row of reference-set names above the
    // headings, the rows numbered in the fixed first column.
    CGridCtrl* AddTable(const wchar_t* title)
    {
        auto* view = new QWidget;
        view->setProperty("viewKind", 1);
        auto* grid = new CGridCtrl();
        EXPECT_TRUE(grid->Create(CRect(0, 0, 520, 200), view));
        grid->SetRowCount(6);
        grid->SetColumnCount(4);
        grid->SetFixedRowCount(2);
        grid->SetFixedColumnCount(1);
        grid->SetItemText(0, 1, L"Reference HA");
        grid->SetItemText(0, 2, L"Reference HB");
        grid->SetItemText(1, 0, L"Span (m)");
        grid->SetItemText(1, 1, L"Moment (kNm)");
        grid->SetItemText(1, 2, L"Shear (kN)");
        grid->SetItemText(1, 3, L"Reaction (kN)");
        for (int r = 2; r < 6; ++r) {
            grid->SetItemText(r, 0, std::to_wstring(r - 1).c_str());
            for (int c = 1; c < 4; ++c)
                grid->SetItemText(r, c, L"1234.5");
        }
        for (int c = 0; c < 4; ++c)
            grid->SetColumnWidth(c, 125);
        m_Grids.push_back(grid);
        Frame().AddChildFrame(app->GetDocument(), view, false, title);
        return grid;
    }

    void TearDown() override
    {
        if (app)
            Quit();
        for (CGridCtrl* g : m_Grids)
            delete g;
        MovingLoadFixture::TearDown();
    }

    // What a result window draws itself: the description line above its table or graph,
    // and in a graph the texts of its charts (the first chart stands for them all).
    void MeasureResultWindow(LookReport& report, CChildFrame* f, const std::string& which)
    {
        Activate(f);
        auto* view = dynamic_cast<CQELViewBase*>(CWnd::FromHandle(f->GetView()));
        ASSERT_NE(view, nullptr) << which;
        QWidget* client = view->GetClientWidget();
        const QImage image = client->grab().toImage();
        const QRect title(view->m_nGapLeft, view->m_nGapTop, client->width() - view->m_nGapLeft - view->m_nGapRight,
                          view->m_nTitleHeight);
        EXPECT_GT(title.height(), 0) << which;
        report.Add(which + " description", image, title);
        CChartCtrl* chart = nullptr;
        for (QWidget* w : f->GetView()->findChildren<QWidget*>())
            if ((chart = dynamic_cast<CChartCtrl*>(CWnd::FromHandle(w))) != nullptr)
                break;
        if (!chart)
            return;
        const QImage drawn = chart->GetClientWidget()->grab().toImage();
        for (int side : {CChartCtrl::LeftAxis, CChartCtrl::BottomAxis})
            if (CChartAxis* axis = chart->GetAxis(side); axis && axis->GetLabel())
                report.Add(which + " axis label", drawn, axis->GetLabel()->m_LabelRect.ToQRect());
        report.Add(which + " legend", drawn, chart->GetLegend()->m_ObjectRect.ToQRect().adjusted(2, 2, -2, -2));
    }

    // The fixed cells' texts: the reference-set names, the headings and the row numbers.
    static void MeasureFixedCells(LookReport& report, CGridCtrl& grid, const std::string& which)
    {
        const QImage image = grid.GetClientWidget()->grab().toImage();
        const struct {
            int row, col;
            const char* what;
        } cells[] = {{0, 1, "reference-set row"},
                     {1, 1, "column heading"},
                     {1, 0, "corner heading"},
                     {2, 0, "row number"},
                     {5, 0, "row number"}};
        for (const auto& c : cells) {
            CRect rect;
            ASSERT_TRUE(grid.GetCellRect(c.row, c.col, &rect));
            // Inside the cell's raised frame.
            report.Add(which + " " + c.what, image, rect.ToQRect().adjusted(3, 3, -3, -3));
        }
    }

    void MeasureFrame(LookReport& report)
    {
        CMainFrame& f = Frame();
        ProcessEvents();
        const QImage frame = f.grab().toImage();
        // A widget's area in the frame's picture; none while it is not on show.
        const auto in = [&](QWidget* w, QRect r = {}) {
            const QRect local = r.isNull() ? w->rect() : r;
            if (!w->isVisible() || w->visibleRegion().isEmpty())
                return QRect();
            return QRect(w->mapTo(&f, local.topLeft()), local.size());
        };

        // Pane captions, and what the panes hold.
        for (int id : {ID_PANE_ELEMENTS, ID_PANE_OUTPUT, ID_PANE_SETTINGS}) {
            QDockWidget* dock = f.GetPane(id);
            if (!dock || !dock->isVisible() || !dock->titleBarWidget() || !dock->titleBarWidget()->isVisible())
                continue;
            auto* title = dock->titleBarWidget()->findChild<QLabel*>();
            ASSERT_NE(title, nullptr);
            report.Add("caption " + dock->windowTitle().toStdString(), frame, in(title, title->contentsRect()));
        }
        auto* tree = qobject_cast<CElementView*>(f.GetPaneContent(ID_PANE_ELEMENTS))->Tree();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QRect item = tree->visualItemRect(*it);
            if (item.isEmpty())
                continue;
            const QRect text = TextBox(tree->fontMetrics(), (*it)->text(0), item, tree->iconSize().width() + 6);
            report.Add("tree item " + (*it)->text(0).toStdString(), frame, in(tree->viewport(), text));
            break; // the first visible item stands for them all
        }
        QListWidget* log = f.GetOutputWnd()->GetList();
        if (log->count() > 0) {
            const QRect line = log->visualItemRect(log->item(0));
            report.Add("status log line", frame,
                       in(log->viewport(), TextBox(log->fontMetrics(), log->item(0)->text(), line, 2)));
        }

        // The tabs of the child windows and of panes docked as tabs.
        QTabBar* tabs = CTabGroups::TabBarOf(f.GetMdiArea());
        for (int i = 0; tabs && i < tabs->count(); ++i) {
            const QRect r = tabs->tabRect(i);
            if (!tabs->rect().contains(r))
                continue; // scrolled out of sight
            const int w = tabs->fontMetrics().horizontalAdvance(tabs->tabText(i));
            // Centred in the tab, less the slant and the close button it may carry.
            const QRect text(r.center().x() - w / 2 - 6, r.top() + 4, w + 12, r.height() - 7);
            report.Add("window tab " + tabs->tabText(i).toStdString(), frame, in(tabs, text.intersected(r)));
        }
        for (QTabBar* bar : f.findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
            for (int i = 0; bar->isVisible() && i < bar->count(); ++i) {
                const QRect r = bar->tabRect(i);
                const int w = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
                const QRect text(r.center().x() - w / 2 - 4, r.top() + 4, w + 8, r.height() - 8);
                report.Add("pane tab " + bar->tabText(i).toStdString(), frame, in(bar, text.intersected(r)));
            }
        }

        // The status bar: its text, and the progress percentage on the empty and on the full bar.
        auto* label = f.statusBar()->findChildren<QLabel*>().value(0);
        ASSERT_NE(label, nullptr);
        report.Add("status text", frame, in(label, TextBox(label->fontMetrics(), label->text(), label->rect(), 0)));
        auto* progress = f.statusBar()->findChild<QProgressBar*>(QStringLiteral("StatusProgress"));
        ASSERT_NE(progress, nullptr);
        for (int value : {0, 100}) {
            progress->setValue(value);
            const QImage bar = progress->grab().toImage();
            // Where the style writes the percentage: centred in its label's place.
            QStyleOptionProgressBar option;
            option.initFrom(progress);
            option.state |= QStyle::State_Horizontal;
            option.minimum = progress->minimum();
            option.maximum = progress->maximum();
            option.progress = progress->value();
            option.text = progress->text();
            option.textVisible = true;
            option.textAlignment = progress->alignment();
            const QRect label = progress->style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, progress);
            const int w = progress->fontMetrics().horizontalAdvance(progress->text());
            const QRect text(label.center().x() - w / 2 - 2, label.top() + 3, w + 4, label.height() - 6);
            report.Add("progress " + progress->text().toStdString(), bar, text);
        }
        progress->setValue(0);
    }

    // The case window's main view with a load model on show: its summary of the model.
    void MeasureCaseWindow(LookReport& report, int nLook)
    {
        CChildFrame* pCase = nullptr;
        for (CChildFrame* f : Frame().GetChildFrames(app->GetDocument()))
            if (f->IsCaseWindow())
                pCase = f;
        ASSERT_NE(pCase, nullptr);
        Activate(pCase);
        app->GetDocument()->GetMainView()->FillAxleGrid(app->GetDocument()->m_vLoadModel.front());
        ProcessEvents();
        QWidget* view = pCase->GetView();
        auto* summary = view->findChild<QLabel*>(QStringLiteral("ElementSummary"));
        ASSERT_NE(summary, nullptr);
        const QImage image = view->grab().toImage();
        const QString first = summary->text().section(QLatin1Char('\n'), 0, 0);
        const QRect line(summary->geometry().topLeft(),
                         QSize(summary->fontMetrics().horizontalAdvance(first) + 2, summary->fontMetrics().height()));
        report.Add("case window summary", image, line);
        pCase->grab().save(ScreenshotFile(QStringLiteral("look-%1-case.png").arg(nLook)));
    }

    std::vector<CGridCtrl*> m_Grids;
};

TEST_F(AppLookContrast, EveryLookShowsItsTextsReadably)
{
    Start();
    Frame().showNormal();
    Frame().resize(1200, 820);
    // Result windows with their description lines: a moving load's table and graph.
    ASSERT_NO_FATAL_FAILURE(RunMovingLoad());
    // A grid made before the looks change, as one the user keeps open while picking them.
    CGridCtrl* kept = AddTable(L"1 - kept table");
    // Diagnostics and Settings share their place as tabs.
    Frame().ShowPane(ID_PANE_SETTINGS);
    Frame().tabifyDockWidget(Frame().GetPane(ID_PANE_OUTPUT), Frame().GetPane(ID_PANE_SETTINGS));
    Frame().GetPane(ID_PANE_OUTPUT)->raise();
    ProcessEvents();

    std::string failures;
    size_t nMeasured = 0;
    for (const CAppLook& look : GetAppLooks()) {
        ASSERT_TRUE(Frame().ExecuteCommand(look.nID)) << look.nID;
        LookReport report;
        MeasureResultWindow(report, grid, "result table");
        MeasureResultWindow(report, plot, "result graph");
        MeasureCaseWindow(report, look.nID);
        for (CChildFrame* f : {grid, plot}) {
            Activate(f);
            f->grab().save(ScreenshotFile(
                QStringLiteral("look-%1-result-%2.png").arg(look.nID).arg(f == grid ? "table" : "graph")));
        }
        // A grid made in the look.
        CGridCtrl* fresh = AddTable((L"2 - table in look " + std::to_wstring(look.nID)).c_str());
        ProcessEvents();
        MeasureFixedCells(report, *kept, "kept table");
        MeasureFixedCells(report, *fresh, "new table");
        MeasureFrame(report);
        nMeasured = std::max(nMeasured, report.Count());
        if (const std::string f = report.Failures(); !f.empty())
            failures += QString::fromWCharArray(look.text).remove(QLatin1Char('&')).toStdString() + ":\n" + f;

        // A table with its headings in each look, and the one made in the first look, for a
        // person to look at.
        Frame().grab().save(ScreenshotFile(QStringLiteral("look-%1-table.png").arg(look.nID)));
        kept->GetClientWidget()->grab().save(ScreenshotFile(QStringLiteral("look-%1-kept-table.png").arg(look.nID)));
        Frame().GetActiveChild()->close();
        ProcessEvents();
    }
    EXPECT_GE(nMeasured, 23u) << "some of the places were not found";
    EXPECT_TRUE(failures.empty()) << "text below " << kMinContrast << ":1 against its ground\n" << failures;
    Frame().ExecuteCommand(kDefaultAppLook);
}

}
