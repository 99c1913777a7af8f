#pragma once
// The question at start about the recovery copies that QEL left when it ended before their
// changes were saved: one question for all of them. Restore opens the chosen copy (the
// first at the start); Keep for Later, Escape and closing the question keep every copy;
// only Discard deletes them.
#include <QDialog>
#include <vector>

#include "app/CaseRecovery.h"

class QTreeWidget;
class QPushButton;

class CRecoveryQuestion : public QDialog {
    Q_OBJECT
public:
    enum class Answer { Keep, Restore, Discard };

    CRecoveryQuestion(const std::vector<CCaseRecovery::Orphan>& copies, QWidget* parent = nullptr);

    Answer GetAnswer() const { return m_Answer; }
    // The copy to restore, by its place in the list given.
    int GetChosen() const;

    QTreeWidget* GetList() const { return m_pList; }
    QPushButton* GetRestoreButton() const { return m_pRestore; }
    QPushButton* GetKeepButton() const { return m_pKeep; }
    QPushButton* GetDiscardButton() const { return m_pDiscard; }

private:
    QTreeWidget* m_pList;
    QPushButton* m_pRestore;
    QPushButton* m_pKeep;
    QPushButton* m_pDiscard;
    Answer m_Answer = Answer::Keep;
};
