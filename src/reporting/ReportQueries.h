#pragma once

#include <QString>

// The SQL of the events, service, accrued-points and dependents lists and of the printed
// reports. Texts are used exactly as the lists and reports need them; the comments name the
// columns a report template can show. Lists without an order of their own come in record
// order, which the Status index gives at no cost.
namespace ReportQueries {

// Birthdays today or in the next 30 days, oldest employee first. The days ahead are month and
// day ranges (ui/ClockDates.h); outside leap years a 29 February birthday comes on 1 March.
// IDNumber, FirstName, LastName, Birthdate, ISOBirthDate
inline const QString kBirthday = QStringLiteral(
    "SELECT Idnumber,FirstName,LastName,Birthdate,ISOBirthDate FROM Employee WHERE "
    "substr(ISOBirthdate, 6, 5) BETWEEN :soonFrom AND :soonTo OR substr(ISOBirthdate, 6, 5) "
    "BETWEEN :soonFrom2 AND :soonTo2 Order by isoBirthdate asc, RecordNum");

// Work anniversaries from today to 30 days ahead, longest serving first.
// IDNumber, FirstName, LastName, HireDate, ISOHireDate
inline const QString kAnniversary = QStringLiteral(
    "SELECT IDNumber, FirstName,LastName,HireDate,ISOHireDate FROM employee WHERE "
    "substr(isohiredate, 6, 5) BETWEEN :soonFrom AND :soonTo OR substr(isohiredate, 6, 5) "
    "BETWEEN :soonFrom2 AND :soonTo2 Order by isohiredate asc, RecordNum");

// Employees aged 62 or more, youngest first. Whole years: one less before this year's birthday.
// IDNumber, FirstName, LastName, Birthdate, Isobirthdate, age
inline const QString kRetirement = QStringLiteral(
    "Select IDNumber,FirstName,LastName, Birthdate,Isobirthdate , age FROM ( SELECT RecordNum, "
    "IDNumber, FirstName, LastName, Birthdate, Isobirthdate, CASE WHEN isobirthdate LIKE "
    "'____-__-__' THEN :thisYear - CAST(substr(isobirthdate, 1, 4) AS INTEGER) - CASE WHEN "
    ":todayMonthDay < substr(isobirthdate, 6, 5) THEN 1 ELSE 0 END END AS age FROM employee ) "
    "AS employee_ages WHERE age >= 61.5 ORDER BY age ASC, RecordNum");

// Active employees with their completed years, from the US hire date.
// IDNumber, FirstName, LastName, HireDate, YearsOfService
inline const QString kYearsOfService = QStringLiteral(
    "SELECT IDNumber, FirstName, LastName, HireDate, CASE WHEN HireDate LIKE '__/__/____' THEN "
    ":thisYear - CAST(substr(HireDate, 7, 4) AS INTEGER) - CASE WHEN :todayMonthDay < "
    "substr(HireDate, 1, 2) || '-' || substr(HireDate, 4, 2) THEN 1 ELSE 0 END END AS "
    "YearsOfService FROM Employee WHERE Status = 'Active' ORDER BY RecordNum");

// Employees whose points between two ISO dates (both included) reach a threshold.
// Parameters start_date, end_date (text) and Many (a number). IDNumber, total_points
inline const QString kAccruedPoints = QStringLiteral(
    "SELECT IDNumber, SUM(points) AS total_points FROM disipline WHERE DisiplineDate BETWEEN "
    ":start_date AND :end_date GROUP BY IDNumber HAVING SUM(points) >= :Many ORDER BY IDNumber "
    "NULLS FIRST");

// Dependents of active employees, each dependent once (grouped by its own row as well, so two
// dependents of one employee with the same age stay two rows), in the order of the grouping
// (the whole of it, so SQLite sorts once).
// FullName, ContactRelationship, ContactAge, IDQuery, Status
inline const QString kActiveDependents = QStringLiteral(
    "SELECT Dependent.FullName, Dependent.ContactRelationship, Dependent.ContactAge, "
    "Dependent.IDQuery, MAX(Employee.Status) AS Status FROM Employee INNER JOIN Dependent ON "
    "(Employee.IDNumber = Dependent.IDQuery) WHERE Employee.Status = 'Active' GROUP BY "
    "Dependent.ContactAge, Dependent.IDQuery, Dependent.rowid, Dependent.FullName, "
    "Dependent.ContactRelationship ORDER BY Dependent.ContactAge NULLS FIRST, Dependent.IDQuery, "
    "Dependent.rowid, Dependent.FullName NULLS FIRST, Dependent.ContactRelationship NULLS FIRST");

// Dependents of all employees, each dependent once.
// ContactFName, ContactLName, ContactAge, ContactRelationship, Status, IDQuery
inline const QString kAllDependents = QStringLiteral(
    "SELECT Dependent.ContactFName, Dependent.ContactLName, Dependent.ContactAge, "
    "Dependent.ContactRelationship, Employee.Status , Dependent.IDQuery FROM Employee INNER JOIN "
    "Dependent ON (Employee.IDNumber = Dependent.IDQuery) GROUP BY Dependent.ContactAge, "
    "Dependent.ContactFName, Dependent.ContactLName, Dependent.ContactRelationship, "
    "Employee.Status, Dependent.IDQuery, Dependent.rowid ORDER BY Dependent.ContactAge NULLS "
    "FIRST, Dependent.ContactFName NULLS FIRST, Dependent.ContactLName NULLS FIRST, "
    "Dependent.ContactRelationship NULLS FIRST, Employee.Status NULLS FIRST, Dependent.IDQuery, "
    "Dependent.rowid");

// Printed reports.

// IDNumber, Status, FirstName, MiddleName, LastName, HireDate, Isohiredate
inline const QString kPrintActive = QStringLiteral(
    "SELECT IDNumber, Status, FirstName,MiddleName,LastName, HireDate, Isohiredate FROM Employee "
    "where Status = 'Active' order by ISOHireDate asc NULLS FIRST, RecordNum");
// IDNumber, FirstName, MiddleName, LastName, TermDate
inline const QString kPrintInactive = QStringLiteral(
    "Select IDNumber, FirstName,MiddleName,LastName,TermDate From Employee where Status = "
    "'InActive' ORDER BY RecordNum");
// IDNumber, FirstName, MiddleName, LastName, TermDate, Status
inline const QString kPrintRetired = QStringLiteral(
    "Select IDNumber,FirstName,MiddleName,LastName,TermDate,Status From Employee where Status = "
    "'Retired' ORDER BY RecordNum");
// IDNumber, FirstName, MiddleName, LastName, TermDate, Deathdate
inline const QString kPrintDeceased = QStringLiteral(
    "Select IDNumber,FirstName,MiddleName,LastName,TermDate,Deathdate from Employee where Status "
    "= 'Deceased' ORDER BY RecordNum");
// Every column of Employee; active employees hired after the same day a year ago.
inline const QString kPrintMinusYear = QStringLiteral(
    "SELECT * FROM employee WHERE status = 'Active' AND isohiredate > :yearAgo ORDER BY RecordNum");
// IDNumber, FirstName, MiddleName, LastName, ISOHireDate, HireDate, Payroll
inline const QString kPrintUnion = QStringLiteral(
    "Select IDNumber, FirstName,MiddleName,LastName,ISOHireDate,HireDate,Payroll From Employee "
    "Where Payroll = 'Union' Order by ISOHireDate asc NULLS FIRST, RecordNum");
// idnumber, firstname, lastname, hiredate, isoHireDate, Years_of_Service, Months_of_Service
inline const QString kPrintService = QStringLiteral(
    "SELECT idnumber, firstname, lastname, hiredate, isoHireDate, CASE WHEN isohiredate LIKE "
    "'____-__-__' THEN :thisYear - CAST(substr(isohiredate, 1, 4) AS INTEGER) - CASE WHEN "
    ":todayMonthDay < substr(isohiredate, 6, 5) THEN 1 ELSE 0 END END AS Years_of_Service, CASE "
    "WHEN isohiredate LIKE '____-__-__' THEN ABS(:thisMonth - CAST(substr(isohiredate, 6, 2) AS "
    "INTEGER) + CASE WHEN :todayMonthDay < substr(isohiredate, 6, 5) THEN 12 ELSE 0 END) % 12 END "
    "AS Months_of_Service FROM employee WHERE status = 'Active' order by ISOHireDate asc NULLS "
    "FIRST, RecordNum");

// The EEO-1 report prints EeoClasses::eeo1Sql().

} // namespace ReportQueries
