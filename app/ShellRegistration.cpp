#include "app/ShellRegistration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>

#include "platform/base/CLocale.h"
#include "platform/base/FileReplace.h"

namespace {

// A desktop entry's Exec argument in double quotes: the characters the shell would take
// apart get a backslash; the entry's own escape rule then doubles every backslash.
QString QuoteExecArgument(const QString& sArg)
{
    QString quoted;
    for (const QChar c : sArg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    // A field code starts with '%': a literal one is doubled.
    quoted.replace(u'%', QStringLiteral("%%"));
    return u'"' + quoted + u'"';
}

// True when the file had to be written; sError says why it could not be.
bool WriteIfChanged(const QString& sPath, const QByteArray& data, QString& sError)
{
    // Not even read: a pipe would wait for a writer.
    const std::filesystem::path path = WideToPath(sPath.toStdWString());
    if (IsNotAFile(path)) {
        sError = QStringLiteral("Cannot write ") + sPath + QStringLiteral(": ") + QString::fromUtf8(kNotAFileMessage);
        return false;
    }
    // Read only when it may be the same: one of another size (a huge one among them) is
    // simply written over.
    QFile current(sPath);
    if (current.size() == data.size() && current.open(QIODevice::ReadOnly) && current.read(data.size() + 1) == data)
        return false;
    current.close();
    if (!QDir().mkpath(QFileInfo(sPath).absolutePath())) {
        sError = QStringLiteral("Cannot create the folder of ") + sPath;
        return false;
    }
    try {
        ReplaceFileContents(path, std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    } catch (const CFileWriteError& e) {
        sError = QStringLiteral("Cannot write ") + sPath + QStringLiteral(": ") + QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

// The installed files, compiled in: the program registers exactly what an installation puts
// in place.
QString ReadShellResource(const QString& sPath)
{
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void RunIfInstalled(const QString& sTool, const QStringList& args)
{
    const QString path = QStandardPaths::findExecutable(sTool);
    if (path.isEmpty())
        return;
    QProcess tool;
    tool.setProgram(path);
    tool.setArguments(args);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.setStandardErrorFile(QProcess::nullDevice());
    tool.startDetached();
}

}

QString MakeDesktopEntry(const QString& sExecutable)
{
    // The installed entry starts "qel" from the PATH; the registered one starts this very
    // program, wherever it lies.
    QString entry = ReadShellResource(QStringLiteral(":/shell/qel.desktop"));
    const QString installed = QStringLiteral("\nExec=") + QuoteExecArgument(QStringLiteral("qel")) + u' ';
    const qsizetype at = entry.indexOf(installed);
    if (at >= 0)
        entry.replace(at, installed.size(), QStringLiteral("\nExec=") + QuoteExecArgument(sExecutable) + u' ');
    return entry;
}

QString MakeMimePackage()
{
    return ReadShellResource(QStringLiteral(":/shell/qel-mime.xml"));
}

ShellRegistrationResult RegisterShellFileTypes(const QString& sDataHome, const QString& sExecutable)
{
    ShellRegistrationResult result;
    if (sDataHome.isEmpty() || sExecutable.isEmpty()) {
        result.sError = QStringLiteral("No data folder to register the QEL file type in");
        return result;
    }
    // A line break cannot stand in an entry's value.
    if (sExecutable.contains(u'\n') || sExecutable.contains(u'\r')) {
        result.sError = QStringLiteral("The program's path holds a line break: ") + sExecutable;
        return result;
    }
    const QString entry = MakeDesktopEntry(sExecutable);
    const QString package = MakeMimePackage();
    if (entry.isEmpty() || package.isEmpty()) {
        result.sError = QStringLiteral("The program was built without its desktop entry");
        return result;
    }
    const QString id = QString::fromLatin1(kAppUserModelId);
    const QString applications = sDataHome + QStringLiteral("/applications");
    const QString mime = sDataHome + QStringLiteral("/mime");
    result.bDesktopEntryWritten =
        WriteIfChanged(applications + u'/' + id + QStringLiteral(".desktop"), entry.toUtf8(), result.sError);
    QString sMimeError;
    result.bMimePackageWritten =
        WriteIfChanged(mime + QStringLiteral("/packages/") + id + QStringLiteral(".xml"), package.toUtf8(), sMimeError);
    if (result.sError.isEmpty())
        result.sError = sMimeError;
    // The desktop reads caches, not the files: they are rebuilt only after a change.
    if (result.bMimePackageWritten)
        RunIfInstalled(QStringLiteral("update-mime-database"), {mime});
    if (result.bDesktopEntryWritten)
        RunIfInstalled(QStringLiteral("update-desktop-database"), {applications});
    return result;
}
