-- Vardeen on the office's PostgreSQL server: the same eight tables as VARDEEN.DB, for a
-- database created with C collation (LIKE and sorting then treat letters as SQLite does).
-- Names are unquoted, so the server keeps them in lower case; the program asks for them in any
-- case. Column order is that of the file: the screens show SELECT * as it comes.
-- Tables without a key of their own carry a hidden identity column, rowkey, last: the program
-- names a row by it, and it grows in the order rows are stored, as SQLite's rowid does.

CREATE TABLE Employee (
    RecordNum     bigint PRIMARY KEY,
    IDNumber      text,
    SSNum         text,
    FirstName     text,
    MiddleName    text,
    LastName      text,
    Suffix        text,
    Title         text,
    JobTitle      text,
    Birthdate     text,
    ISOBirthdate  text,
    HireDate      text,
    ISOHireDate   text,
    ReHireDate    text,
    ISORehireDate text,
    TermDate      text,
    ISOTermDate   text,
    TermReason    text,
    Address1      text,
    Address2      text,
    City          text,
    State         text,
    ZipCode       text,
    Email         text,
    Phone1        text,
    Phone2        text,
    Status        text,
    Active        text,
    InActive      text,
    Retired       text,
    Deceased      text,
    DeathDate     text,
    ISODeathDate  text,
    Payroll       text,
    SecurityLevel text,
    Photo         bytea,
    Datetest      text
);
-- Two desks may type the same new ID at once: the second is refused here.
CREATE UNIQUE INDEX EmployeeIDNumber ON Employee (IDNumber);
-- The searches compare lower(column) LIKE lower(term); on a C-collation database these indexes
-- serve a term that starts with letters or digits.
CREATE INDEX EmployeeLastNameLower ON Employee (lower(LastName));
CREATE INDEX EmployeeIDNumberLower ON Employee (lower(IDNumber));
CREATE INDEX EmployeeSSNumLower ON Employee (lower(SSNum));
CREATE INDEX EmployeeStatus ON Employee (Status);
CREATE INDEX EmployeePayroll ON Employee (Payroll);

CREATE TABLE Dependent (
    IDQuery             text,
    IsEmergencyContact  text,
    ContactFName        text,
    FullName            text,
    Married             text,
    ContactLName        text,
    ContactRelationship text,
    ContactBirthday     text,
    ContactPhone        text,
    ContactPhone2       text,
    ContactAge          text,
    ISOContactBirthday  text,
    Dependent           text,
    ContactAddress      text,
    IDNumber            text,
    rowkey              bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);
CREATE INDEX DependentIDQuery ON Dependent (IDQuery);

CREATE TABLE Disipline (
    IDNumber      text,
    Name          text,
    DisiplineDate text,
    Points        double precision,
    Reason        text,
    rowkey        bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);
CREATE INDEX DisiplineIDNumber ON Disipline (IDNumber);

CREATE TABLE Attendance (
    EmployeeID text,
    StartDate  text,
    EndDate    text,
    Reason     text,
    QueryID    bigint PRIMARY KEY
);
CREATE INDEX AttendanceEmployeeID ON Attendance (EmployeeID);

-- A row stored without its key gets the highest key + 1 at that moment, as SQLite numbers an
-- INTEGER PRIMARY KEY.
CREATE FUNCTION next_employee_number() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.RecordNum IS NULL THEN
        NEW.RecordNum := COALESCE((SELECT max(RecordNum) FROM Employee), 0) + 1;
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER EmployeeNumber BEFORE INSERT ON Employee
    FOR EACH ROW EXECUTE FUNCTION next_employee_number();
CREATE FUNCTION next_attendance_number() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.QueryID IS NULL THEN
        NEW.QueryID := COALESCE((SELECT max(QueryID) FROM Attendance), 0) + 1;
    END IF;
    RETURN NEW;
END $$;
CREATE TRIGGER AttendanceNumber BEFORE INSERT ON Attendance
    FOR EACH ROW EXECUTE FUNCTION next_attendance_number();

CREATE TABLE Promotions (
    EmployeeID text,
    Date       text,
    Type       text,
    Detail     text,
    QueryID    bigint,
    rowkey     bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);
CREATE INDEX PromotionsEmployeeID ON Promotions (EmployeeID);

CREATE TABLE EEOC (
    IDNumber   text,
    QueryID    text,
    Counter    bigint,
    Active     text,
    Categories text,
    Sex        text,
    Race       text,
    Male       text,
    Female     text,
    rowkey     bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);
CREATE INDEX EEOCIDNumber ON EEOC (IDNumber);
CREATE INDEX EEOCIDNumberLower ON EEOC (lower(IDNumber));
CREATE INDEX EEOCActive ON EEOC (Active, Categories, Male, Female, Sex, Race);

CREATE TABLE Setup (
    UserID   text,
    RealName text,
    JobTitle text,
    UserName text,
    UserPass text,
    Role     text DEFAULT 'Administrator',
    SeesSSN  bigint DEFAULT 1,
    rowkey   bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);

CREATE TABLE Timer (
    ShutoffTime bigint,
    AutoShutoff text,
    rowkey      bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);

-- The SS numbers' key, wrapped per account and under the recovery key, as on the file.
CREATE TABLE KeyRing (
    Holder     bigint,
    Salt       text,
    Iterations bigint,
    Sealed     text,
    rowkey     bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY
);
CREATE UNIQUE INDEX KeyRingHolder ON KeyRing (Holder);

-- Keyed hashes of each prefix of an employee's SS number, as on the file.
CREATE TABLE SsnPrefix (
    RecordNum bigint,
    Hash      bigint
);
CREATE INDEX SsnPrefixHash ON SsnPrefix (Hash, RecordNum);
CREATE INDEX SsnPrefixRecord ON SsnPrefix (RecordNum);
CREATE FUNCTION ssnprefix_gone() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM ssnprefix WHERE recordnum = OLD.recordnum;
    RETURN OLD;
END
$$;
CREATE TRIGGER SsnPrefixGone AFTER DELETE ON Employee
    FOR EACH ROW EXECUTE FUNCTION ssnprefix_gone();

-- Who changed what, as on the file. It stays last, as there. The set-up script gives this table to the server's own
-- administrator and lets the program's role only read and add rows; the trigger refuses a
-- change or removal even to an owner.
CREATE TABLE ChangeLog (
    Seq          bigint PRIMARY KEY,
    At           text,
    UserName     text,
    Action       text,
    TableName    text,
    RecordKey    text,
    IDNumber     text,
    Field        text,
    Before       text,
    After        text,
    PreviousHash text,
    Hash         text
);
CREATE INDEX ChangeLogEmployee ON ChangeLog (IDNumber, Seq);
CREATE INDEX ChangeLogUser ON ChangeLog (UserName, Seq);
CREATE INDEX ChangeLogAt ON ChangeLog (At);
CREATE FUNCTION changelog_keep() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'The change log is kept as written: a row cannot be changed or removed.';
END
$$;
CREATE TRIGGER ChangeLogKeep BEFORE UPDATE OR DELETE ON ChangeLog
    FOR EACH STATEMENT EXECUTE FUNCTION changelog_keep();
