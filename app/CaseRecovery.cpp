#include "app/CaseRecovery.h"

#include <QDir>
#include <QFile>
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

}

CCaseRecovery::CCaseRecovery(QString sFolder, std::function<CQELDoc*()> pDocument, QObject* parent)
    : QObject(parent), m_sFolder(std::move(sFolder)), m_Document(std::move(pDocument))
{
    const QString stem = m_sFolder + QStringLiteral("/%1").arg(::getpid());
    m_sCaseFile = stem + QStringLiteral(".qel");
    m_sNoteFile = stem + QStringLiteral(".txt");
    connect(&m_Timer, &QTimer::timeout, this, [this] { SaveNow(m_Title ? m_Title() : QString()); });
}

CCaseRecovery::~CCaseRecovery() = default;

void CCaseRecovery::Start(int nIntervalMs)
{
    m_Timer.start(nIntervalMs);
}

bool CCaseRecovery::SaveNow(const QString& sTitle)
{
    CQELDoc* pDoc = m_Document ? m_Document() : nullptr;
    if (!pDoc || !pDoc->IsModified())
        return m_bHaveCopy;
    if (m_bHaveCopy && m_pSavedDoc == pDoc && m_nSavedChange == pDoc->GetChangeCount())
        return true;
    if (!QDir().mkpath(m_sFolder))
        return false;
    std::wstring sError;
    if (!pDoc->SaveRecoveryCopy(m_sCaseFile.toStdWString(), sError))
        return false;
    const QByteArray text = (QString::fromStdWString(pDoc->GetPathName()) + u'\n' + sTitle + u'\n').toUtf8();
    try {
        ReplaceFileContents(WideToPath(m_sNoteFile.toStdWString()),
                            std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    } catch (const CFileWriteError&) {
        QFile::remove(m_sCaseFile);
        return false;
    }
    m_pSavedDoc = pDoc;
    m_nSavedChange = pDoc->GetChangeCount();
    m_bHaveCopy = true;
    return true;
}

void CCaseRecovery::Discard()
{
    QFile::remove(m_sNoteFile);
    QFile::remove(m_sCaseFile);
    m_bHaveCopy = false;
    m_pSavedDoc = nullptr;
}

std::vector<CCaseRecovery::Orphan> CCaseRecovery::FindOrphans() const
{
    std::vector<Orphan> orphans;
    const QDir dir(m_sFolder);
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        bool bNumber = false;
        const qint64 pid = QFileInfo(name).completeBaseName().toLongLong(&bNumber);
        if (!bNumber || IsRunningQEL(pid))
            continue;
        Orphan o;
        o.sNoteFile = dir.filePath(name);
        o.sCaseFile = dir.filePath(QStringLiteral("%1.qel").arg(pid));
        QFile note(o.sNoteFile);
        if (!note.open(QIODevice::ReadOnly) || !QFile::exists(o.sCaseFile)) {
            Remove(o); // half written: nothing to offer
            continue;
        }
        const QStringList lines = QString::fromUtf8(note.readAll()).split(u'\n');
        o.sPathName = lines.value(0);
        o.sTitle = lines.value(1);
        orphans.push_back(o);
    }
    return orphans;
}

void CCaseRecovery::Remove(const Orphan& orphan)
{
    QFile::remove(orphan.sNoteFile);
    QFile::remove(orphan.sCaseFile);
}
