#pragma once

#include "ui/TabPage.h"

#include <QDateTime>

class Dataset;
class QLabel;
class QLineEdit;
class QPushButton;
class ReadOnlyBox;

// The "Employee" tab: the current employee's summary, today's date, the data connection and
// the shutdown button.
class EmployeeTab : public TabPage {
    Q_OBJECT
public:
    EmployeeTab(Workspace& workspace, QWidget* parent = nullptr);

    // The start-up fill from the most recently entered employee's row.
    void showMostRecent(Dataset& row);
    void showToday(const QDate& today);

    // The display, in the order the form shows it.
    QLabel* Label28; // ID number
    QLabel* Label40; // status
    QLabel* Label29; // name
    QLabel* Label34; // job title
    QLabel* Label30; // birthdate
    QLabel* Label31; // age
    QLabel* Label32; // hire date
    QLabel* Label33; // years of service
    QLabel* Label35;
    QLabel* Label36;
    QLabel* Label51; // city, state, zip
    QLabel* Label37;
    QLabel* Label38;
    QLabel* Label39; // email
    QLabel* Label56; // status banner
    QLabel* Label60; // SS#, hidden until asked for
    ReadOnlyBox* EDRecord1;
    QLineEdit* Edit5;
    QLabel* ISODate;
    QLabel* TodaysDate;
    QPushButton* BitBtn1; // Open Data Connection
    QLineEdit* edMess;
    QPushButton* CloseDatabase;
    QLineEdit* Tab1ID;

signals:
    void shutdownRequested();

private:
    void buildDisplay();
    void openDataConnection();
    // Age and service from the texts of the birth and hire labels, at one moment.
    void showAge(const QDateTime& now);
    void showService(const QDateTime& now);
};
