/*
 * Keeps the current employee's ID in nine numbered copies, together with the record and status
 * that the Employee tab shows. Each setter emits changed once per call, and only when something
 * differs. Every copy is written through writeId, and a new ID in copy 1 drops a record of another
 * employee. The free functions read Employee rows by ID and start an edit checked against a shown
 * record.
 */
#include "ui/CurrentEmployee.h"

#include "store/Dataset.h"
#include "store/LikeMatch.h"

#include <stdexcept>

void readEmployeeById(Dataset& query, const QString& id, IdMatch match) {
    query.close();
    if (match == IdMatch::Equal) {
        query.setSql(QStringLiteral("SELECT * FROM Employee WHERE IDNumber = :id"));
        query.setParam(QStringLiteral("id"), id);
    } else {
        // Backslash is declared as the escape character for the pattern that likeLiteral makes
        // from the ID.
        query.setSql(QStringLiteral("SELECT * FROM Employee WHERE IDNumber LIKE :id ESCAPE '\\'"));
        query.setParam(QStringLiteral("id"), likeLiteral(id));
    }
    query.open();
}

void editEmployeeAsShown(Dataset& row, const Dataset::ShownRow& shown) {
    const QString key = QStringLiteral("recordnum");
    // The shown record counts only when its recordnum, compared as text, is the row's own.
    if (!shown.isEmpty() && shown.value(key).toString() == row.field(key))
        row.editAsShown(shown);
    else
        row.edit();
}

CurrentEmployee::CurrentEmployee()
    : m_displayedStatus(QStringLiteral("Status")) {
    // Until start-up fills them, the boxes show their own names, and so do the copies.
    for (int copy = 1; copy <= kCopies; ++copy)
        m_ids[size_t(copy - 1)] = QStringLiteral("Tab%1ID").arg(copy);
}

QString CurrentEmployee::idOn(int copy) const {
    // writeId uses at() instead, which throws std::out_of_range for a bad number as well.
    if (copy < 1 || copy > kCopies)
        throw std::out_of_range("no such copy of the current employee");
    return m_ids[size_t(copy - 1)];
}

bool CurrentEmployee::writeId(const QString& id, int copy) {
    QString& held = m_ids.at(size_t(copy - 1));
    if (held == id)
        return false;
    held = id;
    // Only copy 1 governs the record; for example, setId(id, {2}) leaves the record untouched.
    if (copy == 1 && !m_record.isEmpty() &&
        m_record.value(QStringLiteral("idnumber")).toString() != id)
        m_record.clear();
    return true;
}

void CurrentEmployee::setId(const QString& id, std::initializer_list<int> copies) {
    bool any = false;
    for (int copy : copies)
        any = writeId(id, copy) || any;
    if (any)
        emit changed();
}

void CurrentEmployee::show(const Dataset::ShownRow& record, const QList<int>& copies) {
    // Showing the same record in copies that already hold its ID emits nothing.
    bool any = record != m_record;
    m_record = record;
    const QString id = record.value(QStringLiteral("idnumber")).toString();
    for (int copy : copies)
        any = writeId(id, copy) || any;
    if (any)
        emit changed();
}

void CurrentEmployee::handOver() {
    bool any = false;
    // Going upward carries copy 1's ID into each of copies 2 to 7 in one pass; copies 8 and 9 are
    // left as they are.
    for (int copy = 2; copy <= 7; ++copy) {
        if (m_ids[size_t(copy - 1)] != m_ids[size_t(copy - 2)]) {
            m_ids[size_t(copy - 1)] = m_ids[size_t(copy - 2)];
            any = true;
        }
    }
    if (any)
        emit changed();
}

void CurrentEmployee::setDisplayedStatus(const QString& status) {
    if (status == m_displayedStatus)
        return;
    m_displayedStatus = status;
    emit changed();
}

void CurrentEmployee::setStatusChoice(int item) {
    if (item == m_statusChoice)
        return;
    m_statusChoice = item;
    emit changed();
}
