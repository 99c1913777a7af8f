#include "platform/win/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <mutex>

namespace {

std::mutex g_mutex;
FileDialogAnswerer g_answerer;

// Qt's dialog reads a typed text that holds a double quote as a list of quoted names and
// takes the first of them; here a name may hold quotes, so such a text is one name.
class CFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // The name taken from such a text; empty when Qt's own reading stood.
    QString m_sTypedPath;

    void accept() override
    {
        auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString text = edit ? edit->text() : QString();
        if (!text.contains(u'"')) {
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
    if (answer)
        return answer(request);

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
