#include "app/CaseRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "app/doc/QELDoc.h"
#include "platform/base/CLocale.h"
#include "platform/base/FileReplace.h"

namespace {

QString ProcessName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!comm.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(comm.readAll()).trimmed();
}

// A process of that number still runs the same program: its files are in use. A number
// taken since by another program frees them.
bool IsRunningQEL(qint64 pid)
{
    if (pid <= 0)
        return false;
    if (pid == ::getpid())
        return true;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)
        return false;
    const QString name = ProcessName(pid);
    return name.isEmpty() || name == ProcessName(::getpid());
}

// The machine's name as it may stand in a file name, and be told from any other: every
// character but letters, digits and "-._~" percent-encoded.
QString HostPart()
{
    QString host = QSysInfo::machineHostName();
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    return QString::fromLatin1(QUrl::toPercentEncoding(host));
}

}

QString CCaseRecovery::Orphan::DisplayName() const
{
    if (!sPathName.isEmpty())
        return sPathName;
    return sTitle.isEmpty() ? QStringLiteral("a case whose name was not kept") : sTitle;
}

CCaseRecovery::CCaseRecovery(QString sFolder, std::function<CQELDoc*()> pDocument, QObject* parent)
    : QObject(parent), m_sFolder(std::move(sFolder)), m_Document(std::move(pDocument))
{
    const QString stem = m_sFolder + u'/' + OwnStem();
    m_sCaseFile = stem + QStringLiteral(".qel");
    m_sNoteFile = stem + QStringLiteral(".txt");
    connect(&m_Timer, &QTimer::timeout, this, [this] { SaveNow(); });
    m_Retry.setSingleShot(true);
    connect(&m_Retry, &QTimer::timeout, this, [this] { SaveNow(); });
}

CCaseRecovery::~CCaseRecovery() = default;

QString CCaseRecovery::OwnStem()
{
    return HostPart() + QStringLiteral("-%1").arg(::getpid());
}

bool CCaseRecovery::ParseStem(const QString& sStem, Owner& owner)
{
    const qsizetype dash = sStem.lastIndexOf(u'-');
    if (dash <= 0)
        return false;
    bool bNumber = false;
    owner.nPid = sStem.mid(dash + 1).toLongLong(&bNumber);
    owner.sHost = sStem.left(dash);
    return bNumber && owner.nPid > 0;
}

bool CCaseRecovery::IsLeftBehind(const QString& sStem)
{
    Owner owner;
    // A process number says nothing about another machine's processes.
    return ParseStem(sStem, owner) && owner.sHost == HostPart() && !IsRunningQEL(owner.nPid);
}

void CCaseRecovery::Start(int nIntervalMs)
{
    m_Timer.start(nIntervalMs);
}

bool CCaseRecovery::SaveNow(const QString& sTitle)
{
    CQELDoc* pDoc = m_Document ? m_Document() : nullptr;
    if (!pDoc || !pDoc->IsModified())
        return m_bHaveCopy;
    if (m_pSavedDoc == pDoc && m_nSavedChange == pDoc->GetChangeCount())
        return m_bHaveCopy;
    if (!pDoc->CanSaveRecoveryCopy()) {
        m_Retry.start(kBusyRetryMs);
        return false;
    }
    if (!QDir().mkpath(m_sFolder)) {
        Failed(sTitle, QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(m_sFolder)));
        return false;
    }
    // A note that cannot be written is known before the copy is: write neither.
    if (IsNotAFile(WideToPath(m_sNoteFile.toStdWString()))) {
        Failed(sTitle, QString::fromUtf8(kNotAFileMessage));
        return false;
    }
    std::wstring sError;
    // A copy that fails leaves the one before it in place: older changes are better than none.
    if (!pDoc->SaveRecoveryCopy(m_sCaseFile.toStdWString(), sError)) {
        Failed(sTitle, QString::fromStdWString(sError));
        return false;
    }
    const QByteArray text = (QString::fromStdWString(pDoc->GetPathName()) + u'\n' + sTitle + u'\n').toUtf8();
    try {
        ReplaceFileContents(WideToPath(m_sNoteFile.toStdWString()),
                            std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    } catch (const CFileWriteError& e) {
        m_bHaveCopy = true; // the copy is in place; the next start offers it without its name
        Failed(sTitle, QString::fromStdString(e.what()));
        return false;
    }
    m_pSavedDoc = pDoc;
    m_nSavedChange = pDoc->GetChangeCount();
    m_bHaveCopy = true;
    m_bFailureReported = false;
    return true;
}

void CCaseRecovery::Failed(const QString& sTitle, const QString& sReason)
{
    // Every interval tries again; one line says it until a copy is written.
    if (m_bFailureReported)
        return;
    m_bFailureReported = true;
    if (m_Report)
        m_Report(QStringLiteral("The recovery copy of %1 cannot be written to %2: %3")
                     .arg(sTitle, QDir::toNativeSeparators(m_sCaseFile), sReason));
}

void CCaseRecovery::Discard()
{
    QFile::remove(m_sNoteFile);
    QFile::remove(m_sCaseFile);
    m_bHaveCopy = false;
    m_pSavedDoc = nullptr;
    m_Retry.stop();
}

void CCaseRecovery::Decline()
{
    CQELDoc* pDoc = m_Document ? m_Document() : nullptr;
    Discard();
    if (pDoc) {
        m_pSavedDoc = pDoc;
        m_nSavedChange = pDoc->GetChangeCount();
    }
}

namespace {

// The case's file and window name, as far as the note holds them. A note that is no file
// (a pipe would hold the start) is read as lost.
void ReadNote(CCaseRecovery::Orphan& o)
{
    if (IsNotAFile(WideToPath(o.sNoteFile.toStdWString())))
        return;
    QFile note(o.sNoteFile);
    if (!note.open(QIODevice::ReadOnly))
        return;
    const QStringList lines = QString::fromUtf8(note.readAll()).split(u'\n');
    o.sPathName = lines.value(0);
    o.sTitle = lines.value(1);
}

}

std::vector<CCaseRecovery::Orphan> CCaseRecovery::FindOrphans() const
{
    std::vector<Orphan> orphans;
    const QDir dir(m_sFolder);
    for (const QString& name : dir.entryList({QStringLiteral("*.qel")}, QDir::Files, QDir::Name)) {
        const QString stem = QFileInfo(name).completeBaseName();
        if (!IsLeftBehind(stem))
            continue;
        Orphan o;
        o.sCaseFile = dir.filePath(name);
        o.sNoteFile = dir.filePath(stem + QStringLiteral(".txt"));
        o.written = QFileInfo(o.sCaseFile).lastModified();
        // A copy whose note is lost is still the user's work, offered without its name.
        ReadNote(o);
        orphans.push_back(o);
    }
    return orphans;
}

QStringList CCaseRecovery::DropNotesWithoutCopy() const
{
    QStringList names;
    const QDir dir(m_sFolder);
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const QString stem = QFileInfo(name).completeBaseName();
        if (QFileInfo::exists(dir.filePath(stem + QStringLiteral(".qel"))) || !IsLeftBehind(stem))
            continue;
        Orphan o;
        o.sNoteFile = dir.filePath(name);
        ReadNote(o);
        if (QFile::remove(o.sNoteFile))
            names << o.DisplayName();
    }
    return names;
}

void CCaseRecovery::Remove(const Orphan& orphan)
{
    QFile::remove(orphan.sNoteFile);
    QFile::remove(orphan.sCaseFile);
}
