#pragma once

#include <QList>
#include <QString>

// How one of the "Employee" tab's four fills shows an employee's row. Each fill keeps the
// wording and reach the clerk knows; this names every way they differ once.
struct EmployeeFill {
    // How the status banner (Label56) is worded.
    enum class Banner {
        // "DECEASED", "INACTIVE STATUS", "RETIRED" or "ACTIVE" by the Status word, else as it was.
        StatusWord,
        // The same, with the date of death after "DECEASED ".
        StatusWordAndDeathDate,
        // The Deceased column and the date of death; an empty date mask shows three spaces.
        DeceasedColumn,
        // "Deceased  " and the date of death when the Deceased flag is set, else four spaces.
        DeceasedFlag,
    };
    // Where the status label (Label40) is read from.
    enum class Status {
        // The Status word as stored.
        Word,
        // The Active, InActive and Retired flags, the last one set deciding; none keeps the text.
        Flags,
    };
    // How a birth or hire date the row lacks shows in the age and service labels.
    enum class AbsentDate {
        // Empty text: the label keeps what it showed (start-up fills an untouched display).
        EmptyKeepsLabel,
        // Empty text: the label shows its design text again, not another employee's count.
        EmptyShowsDesign,
        // Only a missing date: an empty text is an unreadable date and fails the fill.
        NullShowsDesign,
    };

    // Between the first name and the rest: start-up and the selection put two spaces.
    QString afterFirstName;
    // Start-up's name is first name, last name and suffix only.
    bool middleName = true;
    // The city line's separators: the navigator writes ", " and " ", the others " , " and ". ".
    QString afterCity;
    QString afterState;
    // Each fill words the banner its own way; the clerk reads the deceased date from it.
    Banner banner = Banner::StatusWord;
    // The selection alone reads the status flags, so its label may differ from the word.
    Status status = Status::Word;
    // Start-up fills an untouched display; the others must not keep another employee's count.
    AbsentDate absentDate = AbsentDate::EmptyShowsDesign;
    // Start-up and the navigator show the record number; the others keep the last one shown.
    bool recordNumber = false;
    // The loading step and the navigator make the edit tab's status choice follow the employee.
    bool chooseEditStatus = false;
    // The ID copies the fill makes current; the loading step shows the one that already is.
    QList<int> copies;
    // The selection closes the search and makes its employee current only after the dates read.
    bool closesSearch = false;
    // Start-up hides Edit5 (the picked ID) once it has shown a hire date.
    bool hidesPickedId = false;
    // The loading step and the selection leave both lists full on their first row again.
    bool reopensLists = false;

    // The start-up fill from the most recently entered employee.
    static EmployeeFill startUp() {
        return {.afterFirstName = QStringLiteral("  "),
                .middleName = false,
                .afterCity = QStringLiteral(" , "),
                .afterState = QStringLiteral(". "),
                .banner = Banner::StatusWord,
                .status = Status::Word,
                .absentDate = AbsentDate::EmptyKeepsLabel,
                .recordNumber = true,
                .chooseEditStatus = false,
                .copies = {1, 2, 3, 4, 5, 6, 7},
                .closesSearch = false,
                .hidesPickedId = true,
                .reopensLists = false};
    }
    // The tab's loading step, from the current employee's row.
    static EmployeeFill tabShown() {
        return {.afterFirstName = QStringLiteral(" "),
                .middleName = true,
                .afterCity = QStringLiteral(" , "),
                .afterState = QStringLiteral(". "),
                .banner = Banner::StatusWordAndDeathDate,
                .status = Status::Word,
                .absentDate = AbsentDate::NullShowsDesign,
                .recordNumber = false,
                .chooseEditStatus = true,
                .copies = {},
                .closesSearch = false,
                .hidesPickedId = false,
                .reopensLists = true};
    }
    // After a navigator button, from the list's current row.
    static EmployeeFill navigator() {
        return {.afterFirstName = QStringLiteral(" "),
                .middleName = true,
                .afterCity = QStringLiteral(", "),
                .afterState = QStringLiteral(" "),
                .banner = Banner::DeceasedColumn,
                .status = Status::Word,
                .absentDate = AbsentDate::EmptyShowsDesign,
                .recordNumber = true,
                .chooseEditStatus = true,
                .copies = {1, 2, 3},
                .closesSearch = false,
                .hidesPickedId = false,
                .reopensLists = false};
    }
    // "First Select From Record Above", from the picked employee's row.
    static EmployeeFill selection() {
        return {.afterFirstName = QStringLiteral("  "),
                .middleName = true,
                .afterCity = QStringLiteral(" , "),
                .afterState = QStringLiteral(". "),
                .banner = Banner::DeceasedFlag,
                .status = Status::Flags,
                .absentDate = AbsentDate::EmptyShowsDesign,
                .recordNumber = false,
                .chooseEditStatus = false,
                .copies = {1, 2, 3},
                .closesSearch = true,
                .hidesPickedId = false,
                .reopensLists = true};
    }
};
