#pragma once

#include <QString>

// The SQL of the events, service, accrued-points and dependents lists and of the printed
// reports. Texts are used exactly as the lists and reports need them; the comments name the
// columns a report template can show.
namespace ReportQueries {

// Birthdays today or in the next 30 days, oldest employee first. Next year's birthday is
// built as "yyyy-mm-dd": the year is added to before it is joined to the month and day.
// IDNumber, FirstName, LastName, Birthdate, ISOBirthDate
inline const QString kBirthday = QStringLiteral(
    "SELECT Idnumber,FirstName,LastName,Birthdate,ISOBirthDate FROM Employee WHERE CASE WHEN "
    "strftime('%m-%d', ISOBirthdate) >= strftime('%m-%d', 'now') THEN "
    "julianday(strftime('%Y', 'now') || '-' || strftime('%m-%d', ISOBirthdate)) - "
    "julianday(strftime('%Y-%m-%d', 'now')) ELSE julianday((CAST(strftime('%Y', 'now') AS "
    "INTEGER) + 1) || '-' || strftime('%m-%d', ISOBirthdate)) - "
    "julianday(strftime('%Y-%m-%d', 'now')) END BETWEEN 0 AND 30 Order by isoBirthdate asc");

// Work anniversaries from today to 30 days ahead, longest serving first.
// IDNumber, FirstName, LastName, HireDate, ISOHireDate
inline const QString kAnniversary = QStringLiteral(
    "SELECT IDNumber, FirstName,LastName,HireDate,ISOHireDate FROM employee WHERE "
    "(STRFTIME('%m-%d', isohiredate) BETWEEN STRFTIME('%m-%d', 'now') AND STRFTIME('%m-%d', "
    "'now', '+30 days')) OR (STRFTIME('%m', 'now') > STRFTIME('%m', 'now', '+30 days') AND "
    "(STRFTIME('%m-%d', isohiredate) >= STRFTIME('%m-%d', 'now') OR STRFTIME('%m-%d', "
    "isohiredate) <= STRFTIME('%m-%d', 'now', '+30 days')))Order by isohiredate asc");

// Employees aged 62 or more, youngest first.
// IDNumber, FirstName, LastName, Birthdate, Isobirthdate, age
inline const QString kRetirement = QStringLiteral(
    "Select IDNumber,FirstName,LastName, Birthdate,Isobirthdate , age FROM ( SELECT "
    "*,(strftime('%Y', 'now') - strftime('%Y', isobirthdate)) -(strftime('%m-%d', 'now') < "
    "strftime('%m-%d', isobirthdate)) AS age FROM employee ) AS employee_ages WHERE age >= 61.5 "
    "ORDER BY age ASC");

// Active employees with their completed years, from the US hire date.
// IDNumber, FirstName, LastName, HireDate, YearsOfService
inline const QString kYearsOfService = QStringLiteral(
    "SELECT IDNumber, FirstName, LastName, HireDate, CAST((strftime('%Y', 'now') - "
    "strftime('%Y', substr(HireDate, 7, 4) || '-' || substr(HireDate, 1, 2) || '-' || "
    "substr(HireDate, 4, 2))) - (strftime('%m-%d', 'now') < strftime('%m-%d', substr(HireDate, "
    "7, 4) || '-' || substr(HireDate, 1, 2) || '-' || substr(HireDate, 4, 2))) AS INTEGER) AS "
    "YearsOfService FROM Employee WHERE Status = 'Active'");

// Employees whose points between two ISO dates (both included) reach a threshold.
// Parameters start_date, end_date (text) and Many (a number). IDNumber, total_points
inline const QString kAccruedPoints = QStringLiteral(
    "SELECT IDNumber, SUM(points) AS total_points FROM disipline WHERE DisiplineDate BETWEEN "
    ":start_date AND :end_date GROUP BY IDNumber HAVING SUM(points) >= :Many");

// Dependents of active employees, each dependent once (grouped by its own row as well, so two
// dependents of one employee with the same age stay two rows).
// FullName, ContactRelationship, ContactAge, IDQuery, Status
inline const QString kActiveDependents = QStringLiteral(
    "SELECT Dependent.FullName, Dependent.ContactRelationship, Dependent.ContactAge, "
    "Dependent.IDQuery, Employee.Status FROM Employee INNER JOIN Dependent ON (Employee.IDNumber "
    "= Dependent.IDQuery) WHERE Employee.Status = 'Active' GROUP BY Dependent.ContactAge, "
    "Dependent.IDQuery, Dependent.rowid");

// Dependents of all employees, each dependent once.
// ContactFName, ContactLName, ContactAge, ContactRelationship, Status, IDQuery
inline const QString kAllDependents = QStringLiteral(
    "SELECT Dependent.ContactFName, Dependent.ContactLName, Dependent.ContactAge, "
    "Dependent.ContactRelationship, Employee.Status , Dependent.IDQuery FROM Employee INNER JOIN "
    "Dependent ON (Employee.IDNumber = Dependent.IDQuery) GROUP BY Dependent.ContactAge, "
    "Dependent.ContactFName, Dependent.ContactLName, Dependent.ContactRelationship, "
    "Employee.Status, Dependent.IDQuery, Dependent.rowid");

// Printed reports.

// IDNumber, Status, FirstName, MiddleName, LastName, HireDate, Isohiredate
inline const QString kPrintActive = QStringLiteral(
    "SELECT IDNumber, Status, FirstName,MiddleName,LastName, HireDate, Isohiredate FROM Employee "
    "where Status = 'Active' order by ISOHireDate asc");
// IDNumber, FirstName, MiddleName, LastName, TermDate
inline const QString kPrintInactive = QStringLiteral(
    "Select IDNumber, FirstName,MiddleName,LastName,TermDate From Employee where Status = "
    "'InActive'");
// IDNumber, FirstName, MiddleName, LastName, TermDate, Status
inline const QString kPrintRetired = QStringLiteral(
    "Select IDNumber,FirstName,MiddleName,LastName,TermDate,Status From Employee where Status = "
    "'Retired'");
// IDNumber, FirstName, MiddleName, LastName, TermDate, Deathdate
inline const QString kPrintDeceased = QStringLiteral(
    "Select IDNumber,FirstName,MiddleName,LastName,TermDate,Deathdate from Employee where Status "
    "= 'Deceased'");
// Every column of Employee.
inline const QString kPrintMinusYear = QStringLiteral(
    "SELECT * FROM employee WHERE status = 'Active' AND isohiredate > date('now', '-1 year')");
// IDNumber, FirstName, MiddleName, LastName, ISOHireDate, HireDate, Payroll
inline const QString kPrintUnion = QStringLiteral(
    "Select IDNumber, FirstName,MiddleName,LastName,ISOHireDate,HireDate,Payroll From Employee "
    "Where Payroll = 'Union' Order by ISOHireDate asc");
// idnumber, firstname, lastname, hiredate, isoHireDate, Years_of_Service, Months_of_Service
inline const QString kPrintService = QStringLiteral(
    "SELECT idnumber, firstname, lastname, hiredate, isoHireDate,(strftime('%Y', 'now') - "
    "strftime('%Y', isohiredate)) - (strftime('%m-%d', 'now') < strftime('%m-%d', isohiredate)) "
    "AS Years_of_Service, ABS((strftime('%m', 'now') - strftime('%m', isohiredate)) + "
    "(strftime('%m-%d', 'now') < strftime('%m-%d', isohiredate)) * 12) % 12 AS "
    "Months_of_Service FROM employee WHERE status = 'Active' order by ISOHireDate asc");

// The EEO-1 report prints EeoClasses::eeo1Sql().

} // namespace ReportQueries
