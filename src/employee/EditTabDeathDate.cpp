// The edit tab's part in the status "Deceased": the prompt for a date of death and the
// death-date panel (Panel6) that stores the date and the status at once.
#include "employee/EditTab.h"

#include "store/Dataset.h"
#include "store/DateText.h"
#include "store/DbError.h"
#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/PageControl.h"
#include "ui/RadioGroup.h"
#include "ui/ReadOnlyBox.h"
#include "ui/Workspace.h"

#include <QFrame>
#include <QLayout>
#include <QPushButton>

namespace {

constexpr int kDeceasedItem = 3;

} // namespace

void EditTab::buildDeathDate() {
    UpdateBtn = new QPushButton(QStringLiteral("UPDATE"), Panel6);
    UpdateBtn->setObjectName(QStringLiteral("UpdateBtn"));
    ExitDeath = new QPushButton(QStringLiteral("EXIT"), Panel6);
    ExitDeath->setObjectName(QStringLiteral("ExitDeath"));
    Panel6->layout()->addWidget(UpdateBtn);
    Panel6->layout()->addWidget(ExitDeath);

    MessageSink& messages = m_ws.messages;
    connectGuarded(RadioGroup2, &RadioGroup::selectionChanged, this, messages,
                   [this] { statusChoiceChanged(); });
    connectGuarded(UpdateBtn, &QPushButton::clicked, this, messages,
                   [this](bool) { updateDeathDate(); });
    connectGuarded(ExitDeath, &QPushButton::clicked, this, messages,
                   [this](bool) { Panel6->hide(); });
}

void EditTab::statusChoiceChanged() {
    // Fills on other tabs change the choice too; only this tab asks.
    if (m_ws.pages->currentWidget() != this)
        return;
    if (RadioGroup2->itemIndex() != kDeceasedItem || !Deathdate->text().trimmed().isEmpty())
        return;
    Panel6->show();
    m_ws.messages.inform(QStringLiteral("Please enter a death date."));
    m_ws.messages.inform(QStringLiteral("Use The Exit Button If You Entered This Screen in Error"));
}

void EditTab::updateDeathDate() {
    const QString record = edRecords->text();
    bool isNumber = false;
    const qint64 number = record.toLongLong(&isNumber);
    if (!isNumber)
        throw ConversionError(QStringLiteral("\"%1\" is an invalid integer").arg(record));

    Dataset& query = m_record;
    query.close();
    query.setSql(QStringLiteral("SELECT * FROM Employee WHERE RecordNum = :RecNum"));
    query.setParam(QStringLiteral("RecNum"), number);
    query.open();
    if (query.isEmpty()) {
        // Decided: a record number that names no row is refused; nothing is appended.
        query.close();
        m_ws.messages.inform(QStringLiteral("Invalid Record - Cannot Be Updated"));
        return;
    }

    editEmployeeAsShown(query, m_shown);
    // The boxes show the date and the status once they are stored.
    QString date = Deathdate->text();
    Dataset::ShownRow written;
    query.applyOrDiscard([&] {
        const QDate today = m_ws.clock.today();
        // Once a date is stored, a new one must read as a US date and is written in full.
        if (!query.field(QStringLiteral("DeathDate")).isEmpty())
            date = DateText::usForm(DateText::usToDate(date, today));
        query.setField(QStringLiteral("DeathDate"), date);
        // The ISO twin follows the stored text, empty when that is no date.
        const auto read = DateText::readUs(date, today);
        query.setField(QStringLiteral("ISODeathDate"), read ? DateText::isoForm(*read) : QString());
        query.setField(QStringLiteral("Status"), QStringLiteral("Deceased"));
        query.setField(QStringLiteral("Deceased"), QStringLiteral("Deceased"));
        for (const char* flag : {"Active", "InActive", "Retired"})
            query.setField(QString::fromLatin1(flag), QString());
        written = query.shownRow();
    });
    m_ws.commit();
    m_shown = written;
    Deathdate->setText(date);
    RadioGroup2->setItemIndex(kDeceasedItem);

    m_ws.messages.inform(QStringLiteral("Record Updated and Re-Written"));
    m_ws.messages.inform(QStringLiteral("Update EEOC Record If Status Has Changed"));
    Panel6->hide();
    m_ws.reopenEmployeeLists();
}
