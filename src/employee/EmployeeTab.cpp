#include "employee/EmployeeTab.h"

#include "store/DateText.h"
#include "ui/ErrorGuard.h"
#include "ui/ReadOnlyBox.h"
#include "ui/Workspace.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QLabel* displayLabel(QWidget* parent, const QString& name, const QString& designText) {
    auto* label = new QLabel(designText, parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

EmployeeTab::EmployeeTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("Employee"), QStringLiteral("Employee"), parent) {
    buildDisplay();
}

void EmployeeTab::buildDisplay() {
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    Tab1ID = makeIdBox(QStringLiteral("Tab1ID"));
    top->addWidget(new QLabel(QStringLiteral("Current Employee"), this));
    top->addWidget(Tab1ID);
    top->addStretch();
    ISODate = displayLabel(this, QStringLiteral("ISODate"), QStringLiteral("ISODate"));
    TodaysDate = displayLabel(this, QStringLiteral("TodaysDate"), QStringLiteral("TodaysDate"));
    top->addWidget(ISODate);
    top->addSpacing(16);
    top->addWidget(TodaysDate);
    layout->addLayout(top);

    Label56 = displayLabel(this, QStringLiteral("Label56"), QStringLiteral("***"));
    QFont bannerFont = Label56->font();
    bannerFont.setBold(true);
    bannerFont.setPointSize(bannerFont.pointSize() + 4);
    Label56->setFont(bannerFont);
    Label56->setStyleSheet(QStringLiteral("color: #a00000;"));
    layout->addWidget(Label56);

    auto* summary = new QGroupBox(this);
    auto* columns = new QHBoxLayout(summary);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left);
    columns->addSpacing(24);
    columns->addLayout(right);

    Label28 = displayLabel(summary, QStringLiteral("Label28"), QStringLiteral("ID Number"));
    Label40 = displayLabel(summary, QStringLiteral("Label40"), QStringLiteral("Status"));
    Label29 = displayLabel(summary, QStringLiteral("Label29"), QStringLiteral("Name"));
    Label34 = displayLabel(summary, QStringLiteral("Label34"), QStringLiteral("JobPostion"));
    Label30 = displayLabel(summary, QStringLiteral("Label30"), QStringLiteral("Birthdate"));
    Label31 = displayLabel(summary, QStringLiteral("Label31"), QStringLiteral("Age"));
    Label32 = displayLabel(summary, QStringLiteral("Label32"), QStringLiteral("Hire Date"));
    Label33 = displayLabel(summary, QStringLiteral("Label33"), QStringLiteral("Years of Service"));
    Label35 = displayLabel(summary, QStringLiteral("Label35"), QStringLiteral("Address1"));
    Label36 = displayLabel(summary, QStringLiteral("Label36"), QStringLiteral("Address2"));
    Label51 = displayLabel(summary, QStringLiteral("Label51"), QStringLiteral("City, State, Zip"));
    Label37 = displayLabel(summary, QStringLiteral("Label37"), QStringLiteral("PhoneNumber1"));
    Label38 = displayLabel(summary, QStringLiteral("Label38"), QStringLiteral("PhoneNumber2"));
    Label39 = displayLabel(summary, QStringLiteral("Label39"), QStringLiteral("Email"));
    Label60 = displayLabel(summary, QStringLiteral("Label60"), QStringLiteral("xxx-xx-xxxx"));
    Label60->hide();

    left->addRow(QStringLiteral("IDNumber:"), Label28);
    left->addRow(QStringLiteral("Employee Status: "), Label40);
    left->addRow(QStringLiteral("Employee Name:"), Label29);
    left->addRow(QStringLiteral("Job Title: "), Label34);
    left->addRow(QStringLiteral("Birthdate: "), Label30);
    left->addRow(QStringLiteral("Age:"), Label31);
    left->addRow(QStringLiteral("Hire Date: "), Label32);
    left->addRow(QStringLiteral("Years Of Service:"), Label33);
    right->addRow(QStringLiteral("Address 1: "), Label35);
    right->addRow(QStringLiteral("Address 2: "), Label36);
    right->addRow(QStringLiteral("City, State, Zip: "), Label51);
    right->addRow(QStringLiteral("Phone 1: "), Label37);
    right->addRow(QStringLiteral("Phone 2: "), Label38);
    right->addRow(QStringLiteral("EMail: "), Label39);
    auto* ssLabel = new QLabel(QStringLiteral("Show SS#"), summary);
    ssLabel->setObjectName(QStringLiteral("Label61"));
    right->addRow(ssLabel, Label60);

    EDRecord1 = new ReadOnlyBox(summary);
    EDRecord1->setObjectName(QStringLiteral("EDRecord1"));
    EDRecord1->setText(QStringLiteral("Record"));
    EDRecord1->setMaximumWidth(90);
    right->addRow(QStringLiteral("Record"), EDRecord1);
    layout->addWidget(summary);

    Edit5 = new QLineEdit(this);
    Edit5->setObjectName(QStringLiteral("Edit5"));
    Edit5->setReadOnly(true);
    Edit5->setMaximumWidth(110);

    auto* connectionRow = new QHBoxLayout;
    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DriveHDIcon),
                              QStringLiteral("Open Data Connection"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    edMess = new QLineEdit(this);
    edMess->setObjectName(QStringLiteral("edMess"));
    edMess->setReadOnly(true);
    CloseDatabase = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                    QStringLiteral("Close and Lock Database"), this);
    CloseDatabase->setObjectName(QStringLiteral("CloseDatabase"));
    connectionRow->addWidget(Edit5);
    connectionRow->addWidget(BitBtn1);
    connectionRow->addWidget(edMess, 1);
    connectionRow->addWidget(CloseDatabase);
    layout->addStretch();
    layout->addLayout(connectionRow);

    MessageSink& messages = m_ws.messages;
    connectGuarded(EDRecord1, &ReadOnlyBox::clicked, this, messages, [this] {
        m_ws.messages.inform(QStringLiteral("READ ONLY CANNOT BE EDITED"));
    });
    connectGuarded(BitBtn1, &QPushButton::clicked, this, messages,
                   [this](bool) { openDataConnection(); });
    connect(CloseDatabase, &QPushButton::clicked, this, &EmployeeTab::shutdownRequested);
}

void EmployeeTab::showToday(const QDate& today) {
    ISODate->setText(QStringLiteral("Today is ") + DateText::isoForm(today) +
                     QStringLiteral(" ISO Format"));
    TodaysDate->setText(QStringLiteral("Today is ") + DateText::usForm(today) +
                        QStringLiteral(" US Format"));
}

void EmployeeTab::showMostRecent(Dataset& row) {
    const QString status = row.field(QStringLiteral("Status"));
    Label28->setText(row.field(QStringLiteral("IDNumber")));
    Label29->setText(row.field(QStringLiteral("FirstName")) + QStringLiteral("  ") +
                     row.field(QStringLiteral("LastName")) + QStringLiteral(" ") +
                     row.field(QStringLiteral("Suffix")));
    Label30->setText(row.field(QStringLiteral("Birthdate")));
    Label32->setText(row.field(QStringLiteral("Hiredate")));
    Label34->setText(row.field(QStringLiteral("Title")));
    Label35->setText(row.field(QStringLiteral("Address1")));
    Label36->setText(row.field(QStringLiteral("Address2")));
    Label37->setText(row.field(QStringLiteral("Phone1")));
    Label38->setText(row.field(QStringLiteral("Phone2")));
    Label39->setText(row.field(QStringLiteral("Email")));
    Label40->setText(status);
    Label51->setText(row.field(QStringLiteral("City")) + QStringLiteral(" , ") +
                     row.field(QStringLiteral("State")) + QStringLiteral(". ") +
                     row.field(QStringLiteral("ZipCode")));
    Label60->setText(row.field(QStringLiteral("SSNum")));
    EDRecord1->setText(row.field(QStringLiteral("RecordNum")));
    if (status == QLatin1String("Deceased"))
        Label56->setText(QStringLiteral("DECEASED"));
    else if (status == QLatin1String("InActive"))
        Label56->setText(QStringLiteral("INACTIVE STATUS"));
    else if (status == QLatin1String("Retired"))
        Label56->setText(QStringLiteral("RETIRED"));
    else if (status == QLatin1String("Active"))
        Label56->setText(QStringLiteral("ACTIVE"));
    m_ws.setIds(row.field(QStringLiteral("IDNumber")), {1, 2, 3, 4, 5, 6, 7});

    const QDateTime now = m_ws.clock.now();
    if (!row.field(QStringLiteral("Birthdate")).isEmpty())
        showAge(now);
    if (!row.field(QStringLiteral("Hiredate")).isEmpty()) {
        showService(now);
        Edit5->hide();
    }
}

void EmployeeTab::showAge(const QDateTime& now) {
    const QDate birth = DateText::usToDate(Label30->text(), now.date());
    Label31->setText(QString::number(DateText::wholeYearsBetween(QDateTime(birth, QTime(0, 0)), now)));
}

void EmployeeTab::showService(const QDateTime& now) {
    const QDate hired = DateText::usToDate(Label32->text(), now.date());
    const int years = DateText::wholeYearsBetween(QDateTime(hired, QTime(0, 0)), now);
    Label33->setText(years < 1 ? QStringLiteral("Less Than One Year Service")
                               : QString::number(years));
}

void EmployeeTab::openDataConnection() {
    // Failures are reported in edMess only, never in an error box.
    try {
        Connection& connection = m_ws.connection;
        if (connection.isOpen())
            connection.close();
        connection.setDatabasePath(m_ws.env.settings.alternateDatabasePath);
        connection.open();
        edMess->setText(QStringLiteral("Connection = OK!"));
    } catch (const std::exception& e) {
        edMess->setText(QString::fromUtf8(e.what()));
    }
}
