/*
 * A frame holding the new-employee form, plus controls created on the parent instead of the frame:
 * the Add New button, two arrows and two mode captions, which are left for the edit tab to place.
 * Add New shows the frame and proposes a record number in RecordNewCount. Continue checks the form
 * and then does its checks and the insert inside one write transaction. It commits only when
 * neither the ID nor the record number is already stored. RecordNewCount carries the proposed
 * number from addNewClick to continueBtnClick. Label62 and Label26 are always switched together so
 * that only one caption shows.
 */
#include "employee/NewEmployeePanel.h"

#include "employee/EditTab.h"
#include "employee/FieldChecks.h"
#include "store/Dataset.h"
#include "store/DateText.h"
#include "store/RecordNumbers.h"
#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/MaskedEdit.h"
#include "ui/ReadOnlyBox.h"
#include "ui/Workspace.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Draws a 64 by 32 transparent picture holding a red arrow that points left. The tip is at (0,16),
// the head spans x 0 to 24, and the shaft runs from y 10 to 22 out to x 64.
QPixmap arrowPicture() {
    QPixmap picture(64, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xd0, 0x20, 0x20));
    painter.setPen(Qt::NoPen);
    const QPointF points[] = {{0, 16}, {24, 0}, {24, 10}, {64, 10}, {64, 22}, {24, 22}, {24, 32}};
    painter.drawPolygon(points, 7);
    return picture;
}

QLabel* arrow(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(arrowPicture());
    // The arrows start hidden. continueBtnClick shows SecondArrow and hides FirstArrow.
    label->hide();
    return label;
}

DateEdit* usDateBox(QWidget* parent, const QString& name, const QString& tip) {
    auto* box = new DateEdit(name, DateEdit::Form::Us, parent);
    box->setToolTip(tip);
    // Ten characters fit the mm/dd/yyyy form the tip shows, as in 05/09/1955.
    box->setMaxLength(10);
    return box;
}

} // namespace

NewEmployeePanel::NewEmployeePanel(Workspace& workspace, EditTab& editTab, QWidget* parent)
    : QFrame(parent)
    , m_ws(workspace)
    , m_editTab(editTab) {
    setObjectName(QStringLiteral("Panel12"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    // These five are parented to the parent widget, not to this frame, so hiding the panel in
    // continueBtnClick or bitBtn5Click does not hide them.
    AddNew = new QPushButton(QStringLiteral("Add New Employee"), parent);
    AddNew->setObjectName(QStringLiteral("AddNew"));
    FirstArrow = arrow(parent, QStringLiteral("FirstArrow"));
    SecondArrow = arrow(parent, QStringLiteral("SecondArrow"));
    Label62 = new QLabel(QStringLiteral("ADD NEW EMPLOYEE"), parent);
    Label62->setObjectName(QStringLiteral("Label62"));
    // The captions start in edit mode, the same state as showAddingCaption(false).
    Label62->hide();
    Label26 = new QLabel(QStringLiteral("EDIT THIS EMPLOYEE"), parent);
    Label26->setObjectName(QStringLiteral("Label26"));

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("ADD NEW EMPLOYEE"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(title);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    NewIDNumber = new QLineEdit(this);
    NewIDNumber->setObjectName(QStringLiteral("NewIDNumber"));
    NewIDNumber->setStyleSheet(QStringLiteral("color: red;"));
    NewSocSecMask = new MaskedEdit(QStringLiteral("000-00-0000;1;_"), this);
    NewSocSecMask->setObjectName(QStringLiteral("NewSocSecMask"));
    NewSocSecMask->setToolTip(QStringLiteral("IE:  123-45-6789"));
    NewFirstName = new QLineEdit(this);
    NewFirstName->setObjectName(QStringLiteral("NewFirstName"));
    NewMI = new QLineEdit(this);
    NewMI->setObjectName(QStringLiteral("NewMI"));
    NewLastName = new QLineEdit(this);
    NewLastName->setObjectName(QStringLiteral("NewLastName"));
    NewBirthEdit = usDateBox(this, QStringLiteral("NewBirthEdit"),
                             QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955 "));
    NewHireEdit = usDateBox(this, QStringLiteral("NewHireEdit"),
                            QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955"));
    RecordNewCount = new ReadOnlyBox(this);
    RecordNewCount->setObjectName(QStringLiteral("RecordNewCount"));
    RecordNewCount->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    ContinueBtn = new QPushButton(QStringLiteral("Continue"), this);
    ContinueBtn->setObjectName(QStringLiteral("ContinueBtn"));
    ContinueBtn->setStyleSheet(QStringLiteral("color: white; background-color: green;"));
    BitBtn5 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn5->setStyleSheet(QStringLiteral("color: white; background-color: red;"));
    auto* warning =
        new QLabel(QStringLiteral("Triple Check Your Work This Cannot be Undone"), this);
    warning->setObjectName(QStringLiteral("NewEmployeeWarning"));
    warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-style: italic;"));
    form->addRow(QStringLiteral("Input New ID Number"), NewIDNumber);
    form->addRow(QStringLiteral("Input New SS#"), NewSocSecMask);
    form->addRow(warning);
    form->addRow(QStringLiteral("First Name"), NewFirstName);
    form->addRow(QStringLiteral("MI"), NewMI);
    form->addRow(QStringLiteral("Last Name"), NewLastName);
    form->addRow(QStringLiteral("Birthdate"), NewBirthEdit);
    form->addRow(QStringLiteral("HireDate"), NewHireEdit);
    form->addRow(QStringLiteral("Append Data To Record"), RecordNewCount);
    form->addRow(ContinueBtn, BitBtn5);

    // Every button and check below runs through connectGuarded with this sink.
    MessageSink& sink = m_ws.messages;
    connectGuarded(AddNew, &QPushButton::clicked, this, sink, [this](bool) { addNewClick(); });
    connectGuarded(ContinueBtn, &QPushButton::clicked, this, sink,
                   [this](bool) { continueBtnClick(); });
    connectGuarded(BitBtn5, &QPushButton::clicked, this, sink, [this](bool) { bitBtn5Click(); });
    FieldChecks::reportIncomplete(m_ws, NewSocSecMask, FieldChecks::MaskPair::SocialSecurity);
    // The record number box is read-only, and clicking it only shows the notice.
    FieldChecks::noticeOnClick(m_ws, RecordNewCount, FieldChecks::kReadOnlyNotice);
}

void NewEmployeePanel::showAddingCaption(bool adding) {
    Label62->setVisible(adding);
    Label26->setVisible(!adding);
}

void NewEmployeePanel::addNewClick() {
    show();
    showAddingCaption(true);
    // The number is a proposal only. continueBtnClick checks it again inside its transaction
    // before storing it.
    Dataset numbers(m_ws.connection, QStringLiteral("EmployeeNumbers"));
    RecordNewCount->setText(QString::number(
        RecordNumbers::next(numbers, QStringLiteral("Employee"), QStringLiteral("RecordNum"))));
}

void NewEmployeePanel::continueBtnClick() {
    // Compared as bytes: a blank date pattern or an empty box sorts at or before this text.
    const QByteArray blankDate("  /  /   ");
    // Only the ID, SS#, and the two dates are checked, and the name fields may stay empty. The
    // comparison works on the first differing byte. For example, "05/09/1955" begins with '0'
    // (0x30), which sorts after the space (0x20) that begins blankDate, so that date passes.
    const bool valid =
        !NewIDNumber->text().isEmpty() && NewSocSecMask->text() != QStringLiteral("   -  -    ") &&
        NewBirthEdit->text().toUtf8() > blankDate && NewHireEdit->text().toUtf8() > blankDate;
    if (!valid) {
        m_ws.messages.inform(
            QStringLiteral("ERROR Found In ID Number, SS#, Birth or Hire Date - please correct"));
        return;
    }

    const QString id = NewIDNumber->text();
    Dataset employee(m_ws.connection, QStringLiteral("NewEmployee"));
    bool numbered = false;
    // When the box text is not a number, numbered is false. The taken check below is then skipped
    // and the text is stored as it stands.
    const long long recordNum = RecordNewCount->text().toLongLong(&numbered);
    bool idTaken = false;
    long long nextNumber = 0;
    // The checks and the insert are one transaction: another program cannot store the same ID
    // or record number between them.
    m_ws.connection.writeTransaction([&] {
        // The ID number joins every other table to the employee, so a second row under it
        // would merge two people's records.
        employee.close();
        // Only the existence of a row matters, so one row is enough.
        employee.setSql(QStringLiteral("SELECT 1 FROM Employee WHERE IDNumber = :id LIMIT 1"));
        employee.setParam(QStringLiteral("id"), id);
        employee.open();
        idTaken = !employee.isEmpty();
        employee.close();
        // Returning from the lambda ends the transaction with nothing appended. The message is
        // shown after the transaction, at the idTaken check.
        if (idTaken)
            return;
        const QString table = QStringLiteral("Employee");
        const QString column = QStringLiteral("RecordNum");
        // If the number is taken, the next free number is computed under the same lock and no row
        // is added.
        if (numbered && RecordNumbers::taken(employee, table, column, recordNum)) {
            nextNumber = RecordNumbers::next(employee, table, column);
            return;
        }

        // Read both dates before the row is started, so an unreadable one leaves nothing
        // pending.
        const QDate today = m_ws.clock.today();
        const QString birth = NewBirthEdit->text();
        const QString hire = NewHireEdit->text();
        // An empty date box stores an empty ISO date instead of passing empty text to usToIso.
        const QString isoBirth = birth.isEmpty() ? QString() : DateText::usToIso(birth, today);
        const QString isoHire = hire.isEmpty() ? QString() : DateText::usToIso(hire, today);

        // The ID check above found no row under this ID in the same transaction, so this opens an
        // empty result that the new row is appended to.
        employee.setSql(QStringLiteral("SELECT * FROM Employee WHERE IDNumber = :id"));
        employee.setParam(QStringLiteral("id"), id);
        employee.open();
        employee.append();
        employee.setField(QStringLiteral("IDNumber"), id);
        employee.setField(QStringLiteral("SSNum"), NewSocSecMask->text());
        employee.setField(column,
                          numbered ? QVariant(recordNum) : QVariant(RecordNewCount->text()));
        employee.setField(QStringLiteral("FirstName"), NewFirstName->text());
        employee.setField(QStringLiteral("MiddleName"), NewMI->text());
        employee.setField(QStringLiteral("LastName"), NewLastName->text());
        employee.setField(QStringLiteral("Birthdate"), birth);
        employee.setField(QStringLiteral("HireDate"), hire);
        employee.setField(QStringLiteral("ISOBirthdate"), isoBirth);
        employee.setField(QStringLiteral("ISOHireDate"), isoHire);
        // The new ID is handed to the workspace before the row is applied.
        m_ws.setIds(id, {1, 2, 3});
        employee.applyOrDiscard();
    });
    // Both early exits leave the panel open with the typed values, so the user can correct them
    // and press Continue again.
    if (idTaken) {
        m_ws.messages.inform(QStringLiteral("ID Number Already In Use - please correct"));
        return;
    }
    // nextNumber stays 0 unless the record-number check hit a stored number.
    if (nextNumber > 0) {
        // The typed entry stays in the panel, under the next free number.
        RecordNewCount->setText(QString::number(nextNumber));
        m_ws.messages.inform(RecordNumbers::takenMessage(QString::number(recordNum), nextNumber));
        return;
    }
    // The commit is reached only after the row was built without an early exit.
    m_ws.commit();

    hide();
    FirstArrow->hide();
    m_ws.messages.inform(QStringLiteral("NEW ID AND SOCIAL SECURITY NUMBER SUCCESSFULLY INSERTED"));
    m_ws.messages.inform(
        QStringLiteral("SELECT *GET LAST EMPLOYEE RECORD* ABOVE TO COMPLETE THE NEW ENTRY"));
    // The second arrow appears only when the edit tab has no record text yet.
    if (m_editTab.edRecords->text().isEmpty())
        SecondArrow->show();
    showAddingCaption(false);
}

// Cancel stores nothing and only hides the panel and restores the edit caption.
void NewEmployeePanel::bitBtn5Click() {
    hide();
    showAddingCaption(false);
}

void NewEmployeePanel::setDateLimits(const QDate& today) {
    // Hire dates may be up to ten days back. For example, if today is the 20th, the earliest is
    // the 10th.
    NewHireEdit->setMinimumDate(today.addDays(-10));
}
