#pragma once
// Restart support: while the case has unsaved changes, a copy of it is written to a
// recovery file at an interval; the next start after a crash offers to restore it. Each
// running QEL keeps its own pair of files (the case and a note of its name) named after
// its process, so that two at once never take each other's.
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <vector>

class CQELDoc;

class CCaseRecovery : public QObject {
public:
    // What a recovery file holds a copy of.
    struct Orphan {
        QString sCaseFile; // the copy
        QString sNoteFile; // its note
        QString sPathName; // the case's own file, empty for a case never saved
        QString sTitle;    // the name the window showed
    };

    // sFolder: where the files go; pDocument: asked for the open case at each interval.
    CCaseRecovery(QString sFolder, std::function<CQELDoc*()> pDocument, QObject* parent = nullptr);
    ~CCaseRecovery() override;

    // Starts the interval; the first copy comes one interval after a change.
    void Start(int nIntervalMs = kDefaultIntervalMs);
    // Writes the copy now if the case changed since the last one. sTitle: the window's name
    // of the case. True when a copy is in place afterwards.
    bool SaveNow(const QString& sTitle);
    // The case was saved, closed or left on purpose: nothing to recover.
    void Discard();

    // Files left by a QEL that is no longer running.
    std::vector<Orphan> FindOrphans() const;
    static void Remove(const Orphan& orphan);

    const QString& GetCaseFile() const { return m_sCaseFile; }
    void SetTitleSource(std::function<QString()> title) { m_Title = std::move(title); }

    static constexpr int kDefaultIntervalMs = 5 * 60 * 1000;

private:
    QString m_sFolder;
    QString m_sCaseFile;
    QString m_sNoteFile;
    std::function<CQELDoc*()> m_Document;
    std::function<QString()> m_Title;
    QTimer m_Timer;
    // The change count of the case the copy holds; none yet.
    const CQELDoc* m_pSavedDoc = nullptr;
    std::uint64_t m_nSavedChange = 0;
    bool m_bHaveCopy = false;
};
