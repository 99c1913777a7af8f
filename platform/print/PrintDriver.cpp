#include "platform/print/PrintDriver.h"

#include "platform/base/CLocale.h"
#include "platform/base/FileReplace.h"
#include "platform/gdi/DC.h"
#include "platform/print/AppPrinter.h"
#include "platform/win/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include <unistd.h>

namespace qelprint {

void SetUpPrinter(QPrinter& printer)
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
}

BOOL DoPreparePrinting(CPrintInfo* pInfo)
{
    if (!pInfo)
        return FALSE;
    if (pInfo->m_bDirect || pInfo->m_bPreview || !pInfo->m_pPrinter)
        return TRUE;
    QPrinter& printer = *pInfo->m_pPrinter;
    printer.setFromTo(0, 0);
    QPrintDialog dialog(&printer, pInfo->m_pDialogParent);
    dialog.setMinMax(static_cast<int>(pInfo->GetMinPage()), static_cast<int>(pInfo->GetMaxPage()));
    if (dialog.exec() != QDialog::Accepted)
        return FALSE;
    if (printer.printRange() == QPrinter::PageRange) {
        pInfo->m_nFromPage = static_cast<UINT>(printer.fromPage());
        pInfo->m_nToPage = static_cast<UINT>(printer.toPage());
    }
    return TRUE;
}

namespace {

// A job printed to a file writes a fresh file beside it, which replaces the file only once
// the job is complete: a failed or empty print keeps what was there.
class CFileOutput {
public:
    explicit CFileOutput(QPrinter& printer) : m_Printer(printer), m_sTarget(printer.outputFileName())
    {
        if (m_sTarget.isEmpty())
            return;
        // A link is followed as every writer follows it: the file it names is replaced.
        int err = 0;
        m_sFile = QString::fromStdWString(PathToWide(LinkedFile(WideToPath(m_sTarget.toStdWString()), err)));
        const QFileInfo target(m_sFile);
        QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                           QStringLiteral(".XXXXXX.tmp"));
        tmp.setAutoRemove(false);
        if (!tmp.open())
            return; // the printer reports the folder it cannot write to
        m_sTemp = tmp.fileName();
        tmp.close();
        m_Printer.setOutputFileName(m_sTemp);
    }
    ~CFileOutput()
    {
        if (m_sTemp.isEmpty())
            return;
        m_Printer.setOutputFileName(m_sTarget);
        QFile::remove(m_sTemp); // left only when the job did not finish
    }
    CFileOutput(const CFileOutput&) = delete;
    CFileOutput& operator=(const CFileOutput&) = delete;

    // After the job: puts the file in place; false when it cannot.
    bool Finish()
    {
        if (m_sTemp.isEmpty())
            return true;
        QFile file(m_sTemp);
        if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0)
            return false;
        file.close();
        const QFile::Permissions rights = QFile::exists(m_sFile)
                                              ? QFile::permissions(m_sFile)
                                              : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                    QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(m_sTemp, rights);
        if (CheckReplaceable(WideToPath(m_sFile.toStdWString())) != 0)
            return false;
        // rename() replaces the target in one step; QFile::rename would not replace it.
        if (std::rename(QFile::encodeName(m_sTemp).constData(), QFile::encodeName(m_sFile).constData()) != 0)
            return false;
        m_sTemp.clear();
        m_Printer.setOutputFileName(m_sTarget);
        return true;
    }

private:
    QPrinter& m_Printer;
    QString m_sTarget;
    QString m_sFile; // the file the target names, links followed
    QString m_sTemp;
};

}

int RunJob(CPrintable& printable, QPrinter& printer, CPrintInfo& info)
{
    info.m_pPrinter = &printer;
    if (!printable.OnPreparePrinting(&info))
        return -1;
    std::unique_ptr<CFileOutput> output;
    if (!info.m_bPreview && !printer.outputFileName().isEmpty()) {
        // A folder, device or pipe is never printed over, nor a file the user may not write;
        // a folder that is not there is the printer's to report.
        const QString target = printer.outputFileName();
        const std::filesystem::path path = WideToPath(target.toStdWString());
        if (const int err = CheckReplaceable(path); IsRefusedBeforeWriting(err)) {
            AfxMessageBox(L"Cannot print to " + target.toStdWString() + L".\n" + Utf8ToWide(ReplaceRefusal(path, err)),
                          MB_OK | MB_ICONERROR);
            return -1;
        }
        output = std::make_unique<CFileOutput>(printer);
    }
    CDC dc;
    if (!dc.AttachDevice(&printer, true))
        return -1;
    printable.OnBeginPrinting(&dc, &info);
    // The range is read after OnBeginPrinting: a grid learns its page count only there.
    const bool bUnknownEnd = info.GetMaxPage() == 0xFFFF;
    const UINT nFrom = std::max(info.GetFromPage(), info.GetMinPage());
    const UINT nTo = bUnknownEnd ? nFrom : std::min(info.GetToPage(), info.GetMaxPage());
    int nPrinted = 0;
    for (UINT page = nFrom; page <= nTo && info.m_bContinuePrinting; ++page) {
        if (nPrinted > 0 && !printer.newPage())
            break;
        info.m_nCurPage = page;
        printable.OnPrint(&dc, &info);
        ++nPrinted;
    }
    printable.OnEndPrinting(&dc, &info);
    dc.DeleteDC();
    if (output && (nPrinted <= 0 || printer.printerState() == QPrinter::Error || !output->Finish()))
        return nPrinted <= 0 ? nPrinted : -1;
    return nPrinted;
}

namespace {
// The program's printer (Print Setup's choices) when the application has one, else a
// landscape A4 printer of the job's own.
template <class Job>
auto WithPrinter(Job&& job)
{
    if (QPrinter* pShared = GetAppPrinter())
        return job(*pShared);
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    return job(printer);
}
} // namespace

int Print(CPrintable& printable, QWidget* pParent)
{
    return WithPrinter([&](QPrinter& printer) {
        CPrintInfo info;
        info.m_pDialogParent = pParent;
        return RunJob(printable, printer, info);
    });
}

QPrintPreviewDialog* MakePreviewDialog(CPrintable& printable, QPrinter& printer, QWidget* pParent)
{
    auto* dialog = new QPrintPreviewDialog(&printer, pParent);
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [&printable](QPrinter* pPrinter) {
        CallHandlerGuarded([&] {
            CPrintInfo info;
            info.m_bPreview = TRUE;
            RunJob(printable, *pPrinter, info);
        });
    });
    return dialog;
}

void PrintPreview(CPrintable& printable, QWidget* pParent)
{
    WithPrinter([&](QPrinter& printer) {
        std::unique_ptr<QPrintPreviewDialog> dialog(MakePreviewDialog(printable, printer, pParent));
        dialog->exec();
        return 0;
    });
}

int PrintToPdf(CPrintable& printable, const QString& path)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    CPrintInfo info;
    info.m_bDirect = TRUE;
    return RunJob(printable, printer, info);
}

} // namespace qelprint
