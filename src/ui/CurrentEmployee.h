#pragma once

#include "store/Dataset.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <initializer_list>

// How a read by ID compares the stored IDNumber with the ID it is given.
enum class IdMatch {
    // Literally, as a stored ID is found again (LIKE without wildcards, ASCII case folded).
    Literal,
    // Exactly equal: the loading steps of "Employee" and "Add New or Edit" compare with "=",
    // so an ID differing only in letter case is another employee to them.
    Equal,
};

// Opens `query` on the Employee rows whose IDNumber matches `id`, standing on the first; its
// fields read as empty text when none matches. The one read of an employee by ID.
void readEmployeeById(Dataset& query, const QString& id, IdMatch match = IdMatch::Literal);

// Starts the edit of the Employee row `row` stands on. When `shown` (empty for none) is that
// record as the clerk was shown it (the same record number), the write is checked against what
// was shown, so a change another desk made meanwhile is neither overwritten unseen nor lost;
// else against the row as just read.
void editEmployeeAsShown(Dataset& row, const Dataset::ShownRow& shown);

// The employee the main window's tabs work on. Tab1ID's value is the current employee; every
// other tab works on its own copy, which follows on a tab change or when a handler that chooses
// an employee writes it directly. The ID boxes only show these copies. Beside the ID it holds
// the employee's record and status as the "Employee" tab shows them.
class CurrentEmployee : public QObject {
    Q_OBJECT

public:
    // Copies 1 to 9, as the boxes Tab1ID to Tab9ID are numbered (there is no Tab8ID).
    static constexpr int kCopies = 9;
    CurrentEmployee();

    QString id() const { return idOn(1); }
    // The copy a tab's handlers work on, e.g. idOn(5) for "Attendance".
    QString idOn(int copy) const;
    // Writes the ID into the numbered copies, e.g. setId(id, {1, 2, 3}). Another employee in
    // copy 1 clears the record: it is no longer the one shown.
    void setId(const QString& id, std::initializer_list<int> copies);
    // The tab change's hand-over: each of copies 2 to 7 from the one before it.
    void handOver();

    // The current employee's record as the "Employee" tab's last fill showed it (by lower-case
    // column name); empty before a fill and once copy 1 names another employee.
    const Dataset::ShownRow& record() const { return m_record; }
    // A fill shows `record` and makes its employee current in `copies` (none: it is already).
    void show(const Dataset::ShownRow& record, const QList<int>& copies);

    // The status the "Employee" tab displays (its Label40), as that tab's fills word it.
    QString displayedStatus() const { return m_displayedStatus; }
    void setDisplayedStatus(const QString& status);

    // The status item the "Add New or Edit" form has chosen, -1 for none.
    int statusChoice() const { return m_statusChoice; }
    void setStatusChoice(int item);

signals:
    void changed();

private:
    // Writes one copy; true when it changed.
    bool writeId(const QString& id, int copy);

    std::array<QString, kCopies> m_ids;
    Dataset::ShownRow m_record;
    QString m_displayedStatus;
    int m_statusChoice = -1;
};
