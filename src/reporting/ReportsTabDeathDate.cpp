// The Reports tab's correction of a stored date of death (DeathPanel). Whether the employee
// is deceased is read from the edit tab's status choice, the employee last shown there.
#include "reporting/ReportsTab.h"

#include "store/Dataset.h"
#include "store/DateText.h"
#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/RadioGroup.h"
#include "ui/Workspace.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kDeceasedItem = 3;

} // namespace

void ReportsTab::wireDeathDate() {
    MessageSink& messages = m_ws.messages;
    connectGuarded(FixDeathDate, &QPushButton::clicked, this, messages,
                   [this](bool) { fixDeathDateClick(); });
    connectGuarded(ChangeDeathOK, &QPushButton::clicked, this, messages,
                   [this](bool) { changeDeathOkClick(); });
    connectGuarded(CloseDeath, &QPushButton::clicked, this, messages,
                   [this](bool) { DeathPanel->hide(); });
    m_ws.tabChangePrologue.push_back([this] { DeathPanel->hide(); });
}

void ReportsTab::fixDeathDateClick() {
    m_ws.messages.inform(QStringLiteral(
        "Go to Employee or Edit Tab and make sure you have selected the correct employee"));
    DeathPanel->show();
    EReports->hide();

    const QString id = m_ws.currentEmployee();
    Dataset row(m_ws.connection, QStringLiteral("DeathDateRecord"));
    readEmployeeById(row, id);
    const QString stored = row.field(QStringLiteral("DeathDate"));
    m_deathShown = row.isEmpty() ? Dataset::ShownRow() : row.shownRow();
    row.close();
    if (m_ws.employee().statusChoice() == kDeceasedItem) {
        m_ws.messages.inform(
            QStringLiteral("You Are About To Change The Date Of Death For Employee ID: ") + id);
        DeathEdit1->setText(stored);
        DeathNum->setText(QStringLiteral("ID# ") + id);
    } else {
        m_ws.messages.inform(QStringLiteral(
            "The Employee You Selected Is Not Marked Deceased - Nothing To Correct "));
        m_ws.messages.inform(
            QStringLiteral("Go To The AddNew/Edit Tab If Correction Is Required "));
        DeathPanel->hide();
        EReports->hide();
    }
}

void ReportsTab::changeDeathOkClick() {
    if (m_ws.employee().statusChoice() != kDeceasedItem) {
        m_ws.messages.inform(QStringLiteral(
            "This Employee Has Never Been Listed As Deceased -TRY A DIFFRENT EMPLOYEE"));
        return;
    }

    Dataset row(m_ws.connection, QStringLiteral("DeathDateRecord"));
    readEmployeeById(row, m_ws.currentEmployee());
    if (row.isEmpty()) {
        // Editing no row would append one holding only a date of death.
        row.close();
        m_ws.messages.inform(QStringLiteral("Invalid Record - Cannot Be Updated"));
        return;
    }
    // The date is written only over the one the panel showed; a date another desk stored
    // meanwhile is not replaced unseen.
    editEmployeeAsShown(row, m_deathShown);
    const QString oldDate = row.field(QStringLiteral("DeathDate"));
    const QString date = DeathEdit1->text();
    row.applyOrDiscard([&] {
        row.setField(QStringLiteral("DeathDate"), date);
        // The ISO twin follows the stored text, empty when that is no date.
        const auto read = DateText::readUs(date, m_ws.clock.today());
        row.setField(QStringLiteral("ISODeathDate"), read ? DateText::isoForm(*read) : QString());
    });
    m_ws.commit();
    m_ws.messages.inform(QStringLiteral("Updated To ") + date);

    readEmployeeById(row, m_ws.currentEmployee());
    const QString newDate = row.field(QStringLiteral("DeathDate"));
    row.close();
    m_ws.messages.inform(QStringLiteral("Date was changed from ") + oldDate +
                         QStringLiteral(" to ") + newDate);
    DeathPanel->hide();
}
