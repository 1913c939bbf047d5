#include "employee/EditTab.h"

#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/RadioGroup.h"
#include "ui/ReadOnlyBox.h"
#include "ui/Workspace.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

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

DateEdit* usDateBox(QWidget* parent, const QString& name, const QString& tip) {
    auto* box = new DateEdit(parent);
    box->setObjectName(name);
    box->setDisplayForm(DateEdit::Form::Us);
    box->setPlaceholderText(QStringLiteral("MM/DD/YYYY"));
    box->setToolTip(tip);
    return box;
}

} // namespace

EditTab::EditTab(Workspace& workspace, QWidget* parent)
    : TabPage(workspace, QStringLiteral("New_Data"), QStringLiteral("Add New or Edit"), parent) {
    const QString dateTip = QStringLiteral("For Instance: May 9 1955 may be entered 05/09/1955");
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    FirstArrow = new QLabel(this);
    FirstArrow->setObjectName(QStringLiteral("FirstArrow"));
    FirstArrow->setPixmap(arrowPicture());
    FirstArrow->hide();
    Tab2ID = makeIdBox(QStringLiteral("Tab2ID"));
    top->addWidget(FirstArrow);
    top->addStretch();
    top->addWidget(Tab2ID);
    layout->addLayout(top);

    auto* form = new QFormLayout;
    IDNumber = new ReadOnlyBox(this);
    IDNumber->setObjectName(QStringLiteral("IDNumber"));
    IDNumber->setText(QStringLiteral("ID Number"));
    HireEdit = usDateBox(this, QStringLiteral("HireEdit"), dateTip);
    HireEdit->setMaxLength(10);
    form->addRow(QStringLiteral("ID/Clock Number"), IDNumber);
    form->addRow(QStringLiteral("Hire Date"), HireEdit);
    layout->addLayout(form);

    RadioGroup2 = new RadioGroup(QStringLiteral("Status"),
                                 {QStringLiteral("ACTIVE"), QStringLiteral("INACTIVE"),
                                  QStringLiteral("RETIRED"), QStringLiteral("DECEASED"),
                                  QStringLiteral("PART TIME")},
                                 this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup4 = new RadioGroup(QStringLiteral("Payroll"),
                                 {QStringLiteral("HOURLY"), QStringLiteral("SALARIED"),
                                  QStringLiteral("UNION"), QStringLiteral("COMMISSION")},
                                 this);
    RadioGroup4->setObjectName(QStringLiteral("RadioGroup4"));
    layout->addWidget(RadioGroup2);
    layout->addWidget(RadioGroup4);

    SearchBox = new QGroupBox(QStringLiteral("Records Search"), this);
    SearchBox->setObjectName(QStringLiteral("SearchBox"));
    SearchBox->hide();
    layout->addWidget(SearchBox);
    EditRecordBtn = new QPushButton(QStringLiteral("Select One From Above and Click Here"), this);
    EditRecordBtn->setObjectName(QStringLiteral("EditRecordBtn"));
    layout->addWidget(EditRecordBtn);

    Panel6 = new QFrame(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFrameShape(QFrame::StyledPanel);
    auto* deathForm = new QFormLayout(Panel6);
    Deathdate = usDateBox(Panel6, QStringLiteral("Deathdate"), QString());
    deathForm->addRow(QStringLiteral("Enter Date Of Death"), Deathdate);
    layout->addWidget(Panel6);

    Panel12 = new QFrame(this);
    Panel12->setObjectName(QStringLiteral("Panel12"));
    Panel12->setFrameShape(QFrame::StyledPanel);
    auto* newForm = new QFormLayout(Panel12);
    NewHireEdit = usDateBox(Panel12, QStringLiteral("NewHireEdit"), dateTip);
    NewHireEdit->setMaxLength(10);
    newForm->addRow(QStringLiteral("HireDate"), NewHireEdit);
    layout->addWidget(Panel12);
    layout->addStretch();

    connectGuarded(IDNumber, &ReadOnlyBox::clicked, this, m_ws.messages, [this] {
        m_ws.messages.inform(QStringLiteral("READ ONLY CANNOT BE EDITED"));
    });
}

void EditTab::setDateLimits(const QDate& today) {
    NewHireEdit->setMinimumDate(today.addDays(-10));
    HireEdit->setMinimumDate(today.addDays(-10));
    Deathdate->setMinimumDate(today.addDays(-180));
}
