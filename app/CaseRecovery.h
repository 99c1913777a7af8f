#pragma once
// Restart support: while the case has unsaved changes, a copy of it is written to a
// recovery file at an interval and when a long run starts; the next start after a crash
// offers to restore it. Each running QEL keeps its own files (the case, a note of its name
// and a lock) under a name no other run takes (its machine, its process and a random token
// made at its start), and holds a kernel lock on them while it runs: a copy is offered
// when no living process holds its lock, whatever its name says, and the kernel lets go
// of a lock when its process ends, however it ends.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CQELDoc;
class CRecoveryLock;

// A name as the user sees it in a list or a status line: line breaks and other control
// characters shown as symbols, and a long one cut in the middle.
QString CutForDisplay(const QString& sName, int nMaxChars = 160);

class CCaseRecovery : public QObject {
public:
    // What a recovery file holds a copy of.
    struct Orphan {
        QString sCaseFile;    // the copy
        QString sNoteFile;    // its note
        QString sPathName;    // the case's own file, empty for a case never saved
        QString sTitle;       // the name the window showed, empty when the note is lost
        QDateTime written;    // when the copy was made
        QString sNoteProblem; // why the note was not read, for the status log
        // Held while the copy is offered and restored: no other start offers it meanwhile.
        std::shared_ptr<CRecoveryLock> pLock;

        // The name to show the user: the case's file, else its window's name; cut.
        QString DisplayName() const;
    };

    // sFolder: where the files go; pDocument: asked for the open case at each interval.
    CCaseRecovery(QString sFolder, std::function<CQELDoc*()> pDocument, QObject* parent = nullptr);
    ~CCaseRecovery() override;

    // Starts the interval; the first copy comes one interval after a change.
    void Start(int nIntervalMs = kDefaultIntervalMs);
    // Writes the copy now if the case changed since the last one. sTitle: the window's name
    // of the case. True when a copy of the case as it is is in place afterwards. A case
    // being read, written or given a run's results is tried again shortly; a copy that
    // cannot be written is reported once, until a copy is written again, and leaves the
    // one before it in place.
    bool SaveNow(const QString& sTitle);
    bool SaveNow() { return SaveNow(m_Title ? m_Title() : QString()); }
    // The case was saved, closed or left on purpose: nothing to recover.
    void Discard();
    // The user declined to save the case's changes: their copy goes, and no other is made
    // until the case changes again.
    void Decline();

    // Copies no running QEL holds: a copy with its note, or a copy whose note was lost.
    // Each is locked by this start until its Orphan goes.
    std::vector<Orphan> FindOrphans() const;
    // Removes the notes such a QEL left without a copy (it ended while writing the first)
    // and its locks left alone; returns the names the notes held.
    QStringList DropNotesWithoutCopy() const;
    static void Remove(const Orphan& orphan);

    const QString& GetFolder() const { return m_sFolder; }
    const QString& GetCaseFile() const { return m_sCaseFile; }
    void SetTitleSource(std::function<QString()> title) { m_Title = std::move(title); }
    // Where a copy that cannot be written is reported (the status log).
    void SetReporter(std::function<void(const QString&)> report) { m_Report = std::move(report); }

    // The stem of this process's files: the machine's name, the process number and the
    // run's token.
    static QString OwnStem();

    static constexpr int kDefaultIntervalMs = 5 * 60 * 1000;
    static constexpr int kBusyRetryMs = 10 * 1000;
    // Far beyond any note QEL writes (two names): a larger one is not read.
    static constexpr qint64 kMaxNoteBytes = 64 * 1024;

private:
    void Failed(const QString& sTitle, const QString& sReason);

    QString m_sFolder;
    QString m_sCaseFile;
    QString m_sNoteFile;
    QString m_sLockFile;
    std::unique_ptr<CRecoveryLock> m_pLock; // held from the first copy until the last goes
    std::function<CQELDoc*()> m_Document;
    std::function<QString()> m_Title;
    std::function<void(const QString&)> m_Report;
    QTimer m_Timer;
    QTimer m_Retry;
    // The case and change count that need no new copy: the one the copy holds, or the one
    // whose changes the user declined; none yet.
    const CQELDoc* m_pSavedDoc = nullptr;
    std::uint64_t m_nSavedChange = 0;
    bool m_bHaveCopy = false;
    bool m_bFailureReported = false;
};
