-- Vardeen database: the tables of VARDEEN.DB.
-- Names are matched without regard to letter case by SQLite, which the program relies on.
-- Everything is text unless declared otherwise; an empty text is stored as NULL.
-- Dates are kept as text: US "mm/dd/yyyy" and ISO "yyyy-mm-dd" (the ISO twins serve SQL).

CREATE TABLE Employee (
    RecordNum     INTEGER PRIMARY KEY,  -- row count + 1 at creation; edits select the row by it
    IDNumber      TEXT,                 -- digits; joins every other table to the employee
    SSNum         TEXT,                 -- "000-00-0000", hyphens stored
    FirstName     TEXT,
    MiddleName    TEXT,
    LastName      TEXT,
    Suffix        TEXT,
    Title         TEXT,
    JobTitle      TEXT,                 -- kept for older files; unused
    Birthdate     TEXT,
    ISOBirthdate  TEXT,
    HireDate      TEXT,
    ISOHireDate   TEXT,
    ReHireDate    TEXT,
    ISORehireDate TEXT,
    TermDate      TEXT,
    ISOTermDate   TEXT,
    TermReason    TEXT,
    Address1      TEXT,
    Address2      TEXT,
    City          TEXT,
    State         TEXT,
    ZipCode       TEXT,
    Email         TEXT,
    Phone1        TEXT,                 -- "(000) 000-0000"; blank is "(   )    -    "
    Phone2        TEXT,
    Status        TEXT,                 -- Active, InActive, Retired, Deceased, PartTime
    Active        TEXT,
    InActive      TEXT,
    Retired       TEXT,
    Deceased      TEXT,
    DeathDate     TEXT,
    ISODeathDate  TEXT,
    Payroll       TEXT,                 -- Hourly, Salaried, Union, Commission or NULL
    SecurityLevel TEXT,
    Photo         BLOB,                 -- kept for older files; unused
    Datetest      TEXT                  -- kept for older files; unused
);
CREATE INDEX EmployeeIDNumber ON Employee (IDNumber);
-- Prefix searches use LIKE, which ignores ASCII case; NOCASE indexes let SQLite serve them.
CREATE INDEX EmployeeLastNameNoCase ON Employee (LastName COLLATE NOCASE);
CREATE INDEX EmployeeIDNumberNoCase ON Employee (IDNumber COLLATE NOCASE);
CREATE INDEX EmployeeSSNumNoCase ON Employee (SSNum COLLATE NOCASE);
-- The status lists and counts of the Reports tab.
CREATE INDEX EmployeeStatus ON Employee (Status);
CREATE INDEX EmployeePayroll ON Employee (Payroll);
-- "Hired within a year" compares the US hire date rebuilt into the ISO form; SQLite uses this
-- index only for the very same expression.
CREATE INDEX EmployeeHireIso
    ON Employee (substr(HireDate, 7, 4) || '-' || substr(HireDate, 1, 2) || '-' || substr(HireDate, 4, 2));

-- Column order is fixed: the contact grid hides positions 0, 3, 4, 11 and 14 and titles
-- position 1 "Emergency Contact"; after the age update it hides 0, 1, 2, 4, 5, 8, 9, 11, 14.
--   0 IDQuery              hidden         8 ContactPhone
--   1 IsEmergencyContact   "Emergency"    9 ContactPhone2
--   2 ContactFName                        10 ContactAge
--   3 FullName             hidden         11 ISOContactBirthday  hidden
--   4 Married              hidden         12 Dependent
--   5 ContactLName                        13 ContactAddress
--   6 ContactRelationship                 14 IDNumber            hidden
--   7 ContactBirthday
-- The age update view therefore shows FullName, relationship, birthday, age, dependent and
-- address. Rows are identified by SQLite's rowid.
CREATE TABLE Dependent (
    IDQuery             TEXT,
    IsEmergencyContact  TEXT,           -- YES, NO, NO DATA
    ContactFName        TEXT,
    FullName            TEXT,
    Married             TEXT,           -- MARRIED, NO, NO DATA
    ContactLName        TEXT,
    ContactRelationship TEXT,
    ContactBirthday     TEXT,
    ContactPhone        TEXT,
    ContactPhone2       TEXT,
    ContactAge          TEXT,
    ISOContactBirthday  TEXT,
    Dependent           TEXT,           -- YES, NO, NO DATA
    ContactAddress      TEXT,
    IDNumber            TEXT            -- kept for older files; unused
);
CREATE INDEX DependentIDQuery ON Dependent (IDQuery);

CREATE TABLE Disipline (
    IDNumber      TEXT,
    Name          TEXT,
    DisiplineDate TEXT,                 -- ISO date
    Points        REAL,
    Reason        TEXT
);
CREATE INDEX DisiplineIDNumber ON Disipline (IDNumber);

CREATE TABLE Attendance (
    EmployeeID TEXT,
    StartDate  TEXT,                    -- ISO date
    EndDate    TEXT,                    -- ISO date
    Reason     TEXT,
    QueryID    INTEGER PRIMARY KEY      -- row count + 1 when the entry panel opens
);
CREATE INDEX AttendanceEmployeeID ON Attendance (EmployeeID);

CREATE TABLE Promotions (
    EmployeeID TEXT,
    Date       TEXT,                    -- ISO date
    Type       TEXT,                    -- NEW HIRE, PROMOTION, DEMOTION, TRANSFER, ...
    Detail     TEXT,
    QueryID    INTEGER
);
CREATE INDEX PromotionsEmployeeID ON Promotions (EmployeeID);

CREATE TABLE EEOC (
    IDNumber   TEXT,
    QueryID    TEXT,
    Counter    INTEGER,
    Active     TEXT,
    Categories TEXT,
    Sex        TEXT,
    Race       TEXT,
    Male       TEXT,
    Female     TEXT
);
CREATE INDEX EEOCIDNumber ON EEOC (IDNumber);
-- The tab reads an employee's record with LIKE, which a NOCASE index serves.
CREATE INDEX EEOCIDNumberNoCase ON EEOC (IDNumber COLLATE NOCASE);
-- The counts of active records by race within each sex, and by category, grouped or not
-- (the last index holds every column those read).
CREATE INDEX EEOCMale ON EEOC (Male, Active);
CREATE INDEX EEOCFemale ON EEOC (Female, Active);
CREATE INDEX EEOCActive ON EEOC (Active, Categories, Male, Female, Sex, Race);

CREATE TABLE Setup (
    UserID   TEXT,
    RealName TEXT,
    JobTitle TEXT,
    UserName TEXT,
    UserPass TEXT,                      -- "pbkdf2-sha256$<iterations>$<salt>$<key>", base64
    Role     TEXT DEFAULT 'Administrator', -- Administrator or Clerk
    SeesSSN  INTEGER DEFAULT 1          -- 1 or 0
);

CREATE TABLE Timer (
    ShutoffTime INTEGER,                -- milliseconds
    AutoShutoff TEXT                    -- "True" or "False"
);

-- The key the SS numbers are sealed with, wrapped once per account under a key derived from
-- that account's password, and once under the recovery key; none of it opens without one of them.
CREATE TABLE KeyRing (
    Holder     INTEGER,                 -- the account's rowid in Setup; 0 for the recovery key
    Salt       TEXT,                    -- base64; the wrap's own, never the login hash's
    Iterations INTEGER,                 -- PBKDF2-SHA256 rounds
    Sealed     TEXT                     -- base64; NULL: no key yet, told at the next log-in
);
CREATE UNIQUE INDEX KeyRingHolder ON KeyRing (Holder);

-- Keyed hashes of each prefix (1 to 9 digits) of an employee's SS number, for the prefix search
-- of sealed numbers; written with the number, removed with the employee.
CREATE TABLE SsnPrefix (
    RecordNum INTEGER,
    Hash      INTEGER
);
CREATE INDEX SsnPrefixHash ON SsnPrefix (Hash, RecordNum);
CREATE INDEX SsnPrefixRecord ON SsnPrefix (RecordNum);
CREATE TRIGGER SsnPrefixGone AFTER DELETE ON Employee
BEGIN DELETE FROM SsnPrefix WHERE RecordNum = old.RecordNum; END;

-- Who changed what: a row for each added record, changed field and removed record, written in
-- the transaction of the change. Each row's hash covers the previous row's hash and its own
-- fields. Rows are never changed or removed.
-- The change log stays last: an older database gets it by running this text from its CREATE
-- TABLE to the end.
CREATE TABLE ChangeLog (
    Seq          INTEGER PRIMARY KEY,   -- 1, 2, ... in the order rows were written
    At           TEXT,                  -- UTC, "yyyy-MM-ddTHH:mm:ss.zzzZ"
    UserName     TEXT,
    Action       TEXT,
    TableName    TEXT,
    RecordKey    TEXT,
    IDNumber     TEXT,
    Field        TEXT,
    Before       TEXT,
    After        TEXT,
    PreviousHash TEXT,
    Hash         TEXT                   -- lower-case hex SHA-256
);
CREATE INDEX ChangeLogEmployee ON ChangeLog (IDNumber, Seq);
CREATE INDEX ChangeLogUser ON ChangeLog (UserName, Seq);
CREATE INDEX ChangeLogAt ON ChangeLog (At);
CREATE TRIGGER ChangeLogNoUpdate BEFORE UPDATE ON ChangeLog
BEGIN SELECT RAISE(ABORT, 'The change log is kept as written: a row cannot be changed.'); END;
CREATE TRIGGER ChangeLogNoDelete BEFORE DELETE ON ChangeLog
BEGIN SELECT RAISE(ABORT, 'The change log is kept as written: a row cannot be removed.'); END;
