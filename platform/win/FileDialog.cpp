#include "platform/win/FileDialog.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <cerrno>
#include <filesystem>
#include <mutex>

#include "platform/base/CLocale.h"
#include "platform/base/FileReplace.h"
#include "platform/win/MessageBox.h"

namespace {

std::mutex g_mutex;
FileDialogAnswerer g_answerer;

// A save's name the user may not write (a read-only file, a folder without the right to
// write in it) is refused in the dialog, which stays open for another name: the box's
// words, or empty for a name that may be tried.
std::wstring ReadOnlyRefusal(const std::wstring& sPath)
{
    const std::filesystem::path path = WideToPath(sPath);
    return CheckReplaceable(path) == EACCES ? Utf8ToWide(ReplaceRefusal(path, EACCES)) : std::wstring();
}

bool RefusedAsReadOnly(const QString& path)
{
    const std::wstring sRefusal = ReadOnlyRefusal(path.toStdWString());
    if (sRefusal.empty())
        return false;
    AfxMessageBox(sRefusal, MB_OK | MB_ICONERROR);
    return true;
}

// Qt's dialog reads a typed text that holds a double quote as a list of quoted names and
// takes the first of them; here a name may hold quotes, so such a text is one name.
class CFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The name taken from such a text; empty when Qt's own reading stood.
    QString m_sTypedPath;

private:
    // After a refused name: the file the name picked in the list is picked no more, so the
    // next name typed is the one taken, and the name stands selected to be typed over.
    void StayForAnotherName(QLineEdit* edit)
    {
        for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
            if (view->selectionModel())
                view->selectionModel()->clearSelection();
        if (edit) {
            edit->setFocus();
            edit->selectAll();
        }
    }

public:
    void accept() override
    {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString text = edit ? edit->text() : QString();
        if (!text.contains(u'"')) {
            // The name Qt's own reading takes, before it asks whether to replace it.
            const QStringList files = selectedFiles();
            if (acceptMode() == AcceptSave && !files.isEmpty() && !QFileInfo(files.front()).isDir() &&
                RefusedAsReadOnly(files.front())) {
                StayForAnotherName(edit);
                return;
            }
            QFileDialog::accept();
            return;
        }
        QString path = QDir::isAbsolutePath(text) ? text : directory().absoluteFilePath(text);
        QFileInfo info(path);
        if (info.isDir()) {
            setDirectory(info.absoluteFilePath());
            edit->clear();
            return;
        }
        if (!defaultSuffix().isEmpty() && !info.fileName().contains(u'.')) {
            path += u'.' + defaultSuffix();
            info.setFile(path);
        }
        // The questions the dialog asks of any other name.
        if (acceptMode() == AcceptSave && RefusedAsReadOnly(path)) {
            StayForAnotherName(edit);
            return;
        }
        if (acceptMode() == AcceptOpen && !info.exists()) {
            QMessageBox::warning(
                this, windowTitle(),
                tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(info.fileName()));
            return;
        }
        if (acceptMode() == AcceptSave && info.exists() && !testOption(DontConfirmOverwrite) &&
            QMessageBox::warning(this, windowTitle(),
                                 tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        m_sTypedPath = path;
        QDialog::accept();
    }
};

}

FileDialogAnswerer SetFileDialogAnswerer(FileDialogAnswerer answerer)
{
    std::lock_guard lock(g_mutex);
    std::swap(g_answerer, answerer);
    return answerer;
}

std::optional<std::wstring> RunFileDialog(QWidget* parent, const FileDialogRequest& request)
{
    FileDialogAnswerer answer;
    {
        std::lock_guard lock(g_mutex);
        answer = g_answerer;
    }
    if (request.pSelectedFilter) {
        const std::wstring& all = request.sFilter;
        *request.pSelectedFilter = all.substr(0, all.find(L";;"));
    }
    if (answer) {
        // As the dialog: a refused name is said, and the dialog asks again. An answer that
        // stays on the refused name is taken as Cancel, as a user would give up.
        std::optional<std::wstring> path = answer(request);
        std::wstring sRefused;
        while (request.bSave && path) {
            const std::wstring sRefusal = ReadOnlyRefusal(*path);
            if (sRefusal.empty())
                return path;
            if (*path == sRefused)
                return std::nullopt;
            AfxMessageBox(sRefusal, MB_OK | MB_ICONERROR);
            sRefused = *path;
            path = answer(request);
        }
        return path;
    }

    CFileDialog dlg(parent, QString::fromStdWString(request.sTitle));
    dlg.setNameFilter(QString::fromStdWString(request.sFilter));
    dlg.setDefaultSuffix(QString::fromStdWString(request.sDefaultSuffix));
    if (!request.sDefaultSuffix.empty())
        QObject::connect(&dlg, &QFileDialog::filterSelected, &dlg, [&dlg](const QString& filter) {
            static const QRegularExpression onePattern(QStringLiteral("\\(\\*\\.(\\w+)\\)$"));
            const QRegularExpressionMatch m = onePattern.match(filter.trimmed());
            if (m.hasMatch())
                dlg.setDefaultSuffix(m.captured(1));
        });
    dlg.setAcceptMode(request.bSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(request.bSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.sInitialName.empty()) {
        const QFileInfo info(QString::fromStdWString(request.sInitialName));
        if (info.isAbsolute())
            dlg.setDirectory(info.absolutePath());
        dlg.selectFile(info.fileName());
    }
    if (dlg.exec() != QDialog::Accepted || (dlg.m_sTypedPath.isEmpty() && dlg.selectedFiles().isEmpty()))
        return std::nullopt;
    if (request.pSelectedFilter)
        *request.pSelectedFilter = dlg.selectedNameFilter().toStdWString();
    return (dlg.m_sTypedPath.isEmpty() ? dlg.selectedFiles().front() : dlg.m_sTypedPath).toStdWString();
}
