#include "app/CaseRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QUrl>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/LineCoding.h"
#include "app/doc/QELDoc.h"
#include "platform/base/CLocale.h"
#include "platform/base/FileReplace.h"

// An flock on a file of the recovery folder. The lock belongs to the open file, which no
// child inherits past its exec, and ends with the process.
class CRecoveryLock {
public:
    enum class Result { Taken, Held, Failed };

    // Takes the lock of the file at sPath, made when missing; Held when a living process
    // holds it, Failed when it cannot be had at all (then none is returned).
    static std::unique_ptr<CRecoveryLock> Take(const QString& sPath, Result& result)
    {
        const QByteArray path = QFile::encodeName(sPath);
        // A name removed or replaced between the open and the lock is tried again: the
        // lock must be on the file that bears the name.
        for (int attempt = 0; attempt < 3; ++attempt) {
            int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
            if (fd < 0 && (errno == EACCES || errno == EROFS)) {
                // A folder this user may not write: a lock that is there still tells.
                fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0 && errno == ENOENT) {
                    result = Result::Taken; // nobody made one, so nobody holds one
                    return std::unique_ptr<CRecoveryLock>(new CRecoveryLock(-1, sPath));
                }
            }
            if (fd < 0) {
                result = Result::Failed;
                return nullptr;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                result = errno == EWOULDBLOCK ? Result::Held : Result::Failed;
                ::close(fd);
                return nullptr;
            }
            struct stat own {
            }, named{};
            if (::fstat(fd, &own) == 0 && S_ISREG(own.st_mode) && ::stat(path.constData(), &named) == 0 &&
                own.st_dev == named.st_dev && own.st_ino == named.st_ino) {
                result = Result::Taken;
                return std::unique_ptr<CRecoveryLock>(new CRecoveryLock(fd, sPath));
            }
            ::close(fd);
            if (!S_ISREG(own.st_mode))
                break;
        }
        result = Result::Failed;
        return nullptr;
    }

    ~CRecoveryLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CRecoveryLock(const CRecoveryLock&) = delete;
    CRecoveryLock& operator=(const CRecoveryLock&) = delete;

    // Removes the lock's file while it is still held: whoever opened it meanwhile finds,
    // once it has the lock, that the name is gone, and tries again.
    void RemoveFile()
    {
        if (m_fd >= 0)
            ::unlink(QFile::encodeName(m_sPath).constData());
    }

private:
    CRecoveryLock(int fd, QString sPath) : m_fd(fd), m_sPath(std::move(sPath)) {}

    int m_fd;
    QString m_sPath;
};

namespace {

// The first line of a note whose names are encoded; a note without it is of the earlier
// form, the path and the title each on a line of its own.
const QByteArray kNoteHeader = QByteArrayLiteral("QEL-RECOVERY 1\n");

// The machine's name as it may stand in a file name, and be told from any other: every
// character but letters, digits and "-._~" percent-encoded.
QString HostPart()
{
    QString host = QSysInfo::machineHostName();
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    return QString::fromLatin1(QUrl::toPercentEncoding(host));
}

// Made once a run: a process number is taken again by the next run in a container, and
// after a restart of the machine.
const QString& RunToken()
{
    static const QString token =
        QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    return token;
}

}

QString CutForDisplay(const QString& sName, int nMaxChars)
{
    // The start and the end say most of a path: its folder and its file.
    const qsizetype nHead = nMaxChars / 2, nTail = nMaxChars - nHead - 1;
    QString shown = sName.size() <= nMaxChars ? sName : sName.first(nHead) + QChar(0x2026) + sName.last(nTail);
    // U+2400 on: the symbols of the control characters.
    for (QChar& c : shown)
        c = c.unicode() < 0x20 ? QChar(0x2400 + c.unicode()) : c.unicode() == 0x7F ? QChar(0x2421) : c;
    return shown;
}

QString CCaseRecovery::Orphan::DisplayName() const
{
    if (!sPathName.isEmpty())
        return CutForDisplay(sPathName);
    return sTitle.isEmpty() ? QStringLiteral("a case whose name was not kept") : CutForDisplay(sTitle);
}

CCaseRecovery::CCaseRecovery(QString sFolder, std::function<CQELDoc*()> pDocument, QObject* parent)
    : QObject(parent), m_sFolder(std::move(sFolder)), m_Document(std::move(pDocument))
{
    const QString stem = m_sFolder + u'/' + OwnStem();
    m_sCaseFile = stem + QStringLiteral(".qel");
    m_sNoteFile = stem + QStringLiteral(".txt");
    m_sLockFile = stem + QStringLiteral(".lock");
    connect(&m_Timer, &QTimer::timeout, this, [this] { SaveNow(); });
    m_Retry.setSingleShot(true);
    connect(&m_Retry, &QTimer::timeout, this, [this] { SaveNow(); });
}

CCaseRecovery::~CCaseRecovery()
{
    // A copy kept on purpose (the session ended QEL) is offered at the next start, the lock
    // left beside it free; without one, the lock goes too.
    if (m_pLock && !QFileInfo::exists(m_sCaseFile) && !QFileInfo::exists(m_sNoteFile))
        m_pLock->RemoveFile();
}

QString CCaseRecovery::OwnStem()
{
    return HostPart() + QStringLiteral("-%1-").arg(::getpid()) + RunToken();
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
    // Locked before the copy is there: no other start may take it for one left behind.
    if (!m_pLock) {
        CRecoveryLock::Result result = CRecoveryLock::Result::Failed;
        m_pLock = CRecoveryLock::Take(m_sLockFile, result);
        if (result == CRecoveryLock::Result::Held) {
            // Another start is looking at a name this run gave up; it lets go at once.
            m_Retry.start(kBusyRetryMs);
            return false;
        }
        // A file system without locks still keeps the copy: better offered too early
        // than lost.
    }
    std::wstring sError;
    // A copy that fails leaves the one before it in place: older changes are better than none.
    if (!pDoc->SaveRecoveryCopy(m_sCaseFile.toStdWString(), sError)) {
        // Nothing of this run's to hold: the folder stays as it was.
        if (m_pLock && !m_bHaveCopy) {
            m_pLock->RemoveFile();
            m_pLock.reset();
        }
        Failed(sTitle, QString::fromStdWString(sError));
        return false;
    }
    const QByteArray text =
        kNoteHeader + EncodeLine(QString::fromStdWString(pDoc->GetPathName())) + '\n' + EncodeLine(sTitle) + '\n';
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
    if (m_pLock) {
        m_pLock->RemoveFile();
        m_pLock.reset();
    }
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
// (a pipe would hold the start) is read as lost; one larger than any QEL writes is not read.
void ReadNote(CCaseRecovery::Orphan& o)
{
    if (IsNotAFile(WideToPath(o.sNoteFile.toStdWString())))
        return;
    QFile note(o.sNoteFile);
    if (note.size() > CCaseRecovery::kMaxNoteBytes) {
        o.sNoteProblem = QStringLiteral("The recovery note %1 is larger than any note QEL writes (%2 MB): it is not "
                                        "read, and its copy is offered without its name")
                             .arg(QDir::toNativeSeparators(o.sNoteFile))
                             .arg(note.size() >> 20);
        return;
    }
    if (!note.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = note.read(CCaseRecovery::kMaxNoteBytes);
    if (text.startsWith(kNoteHeader)) {
        const QList<QByteArray> lines = text.sliced(kNoteHeader.size()).split('\n');
        o.sPathName = lines.size() > 0 ? DecodeLine(lines[0]) : QString();
        o.sTitle = lines.size() > 1 ? DecodeLine(lines[1]) : QString();
    } else {
        const QStringList lines = QString::fromUtf8(text).split(u'\n');
        o.sPathName = lines.value(0);
        o.sTitle = lines.value(1);
    }
    // The title only names the window; a path must stay whole to be saved to.
    o.sTitle = CutForDisplay(o.sTitle, 255);
}

}

std::vector<CCaseRecovery::Orphan> CCaseRecovery::FindOrphans() const
{
    std::vector<Orphan> orphans;
    const QDir dir(m_sFolder);
    const QString own = OwnStem();
    for (const QString& name : dir.entryList({QStringLiteral("*.qel")}, QDir::Files, QDir::Name)) {
        const QString stem = QFileInfo(name).completeBaseName();
        if (stem == own)
            continue;
        Orphan o;
        o.sCaseFile = dir.filePath(name);
        o.sNoteFile = dir.filePath(stem + QStringLiteral(".txt"));
        CRecoveryLock::Result result = CRecoveryLock::Result::Failed;
        o.pLock = CRecoveryLock::Take(dir.filePath(stem + QStringLiteral(".lock")), result);
        if (result != CRecoveryLock::Result::Taken)
            continue; // a running QEL's, or one whose lock cannot be told
        const QFileInfo copy(o.sCaseFile);
        if (!copy.isFile()) {
            // Its QEL saved and let go of it meanwhile.
            if (!QFileInfo::exists(o.sNoteFile))
                o.pLock->RemoveFile();
            continue;
        }
        o.written = copy.lastModified();
        // A copy whose note is lost is still the user's work, offered without its name.
        ReadNote(o);
        orphans.push_back(std::move(o));
    }
    return orphans;
}

QStringList CCaseRecovery::DropNotesWithoutCopy() const
{
    QStringList names;
    const QDir dir(m_sFolder);
    const QString own = OwnStem();
    const auto lockOf = [&](const QString& stem) -> std::unique_ptr<CRecoveryLock> {
        if (stem == own || QFileInfo::exists(dir.filePath(stem + QStringLiteral(".qel"))))
            return nullptr;
        CRecoveryLock::Result result = CRecoveryLock::Result::Failed;
        auto lock = CRecoveryLock::Take(dir.filePath(stem + QStringLiteral(".lock")), result);
        // Its QEL may have written the copy before it let go.
        if (result != CRecoveryLock::Result::Taken || QFileInfo::exists(dir.filePath(stem + QStringLiteral(".qel"))))
            return nullptr;
        return lock;
    };
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const QString stem = QFileInfo(name).completeBaseName();
        const std::unique_ptr<CRecoveryLock> lock = lockOf(stem);
        if (!lock)
            continue;
        Orphan o;
        o.sNoteFile = dir.filePath(name);
        ReadNote(o);
        if (QFile::remove(o.sNoteFile))
            names << o.DisplayName();
        lock->RemoveFile();
    }
    // The locks of runs killed before their first copy, and of copies restored or
    // discarded by a start that ended before it could remove them.
    for (const QString& name : dir.entryList({QStringLiteral("*.lock")}, QDir::Files, QDir::Name)) {
        const QString stem = QFileInfo(name).completeBaseName();
        if (QFileInfo::exists(dir.filePath(stem + QStringLiteral(".txt"))))
            continue;
        if (const std::unique_ptr<CRecoveryLock> lock = lockOf(stem))
            lock->RemoveFile();
    }
    return names;
}

void CCaseRecovery::Remove(const Orphan& orphan)
{
    QFile::remove(orphan.sNoteFile);
    QFile::remove(orphan.sCaseFile);
    if (orphan.pLock)
        orphan.pLock->RemoveFile();
}
