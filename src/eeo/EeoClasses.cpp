/*
 * Holds the EEO-1 job categories and races twice: once as display captions and once as the exact
 * texts stored in EEOC rows. The caption and the text at the same position name the same class, so
 * code maps between them by index. Each list is a function-local static, built once on first call
 * and returned by reference. eeo1Sql builds the report query over EEOC from those stored texts.
 */
#include "eeo/EeoClasses.h"

namespace EeoClasses {

// Ten categories. Position i here and in categoryTexts() is the same class, and the demo data's
// job categories 0 to 9 index both lists.
const QStringList& categoryCaptions() {
    static const QStringList captions = {
        QStringLiteral("Executive/Senior Level Officials and Managers"),
        QStringLiteral("First/Mid-Level Officials and Managers"),
        QStringLiteral("Professionals"),
        QStringLiteral("Technicians"),
        QStringLiteral("Sales Workers"),
        QStringLiteral("Admin Support Workers"),
        QStringLiteral("Craft Workers"),
        QStringLiteral("Operatives"),
        QStringLiteral("Laborers & Helpers"),
        QStringLiteral("Service Workers")};
    return captions;
}

// The stored forms held in EEOC.Categories. The EEO-1 query groups on these texts, not on their
// positions.
const QStringList& categoryTexts() {
    static const QStringList texts = {QStringLiteral("Senior Level Manager"),
                                      QStringLiteral("First Level Manager"),
                                      QStringLiteral("Professional"),
                                      QStringLiteral("Technician"),
                                      QStringLiteral("Sales Worker"),
                                      QStringLiteral("Admin Support"),
                                      QStringLiteral("Craft Worker"),
                                      QStringLiteral("Operative"),
                                      QStringLiteral("Laborer"),
                                      QStringLiteral("Service Worker")};
    return texts;
}

// Seven races, matched by position with raceTexts().
const QStringList& raceCaptions() {
    static const QStringList captions = {QStringLiteral("Hispanic or Latino"),
                                         QStringLiteral("White"),
                                         QStringLiteral("Black/African American"),
                                         QStringLiteral("Native Hawaiian or Islander"),
                                         QStringLiteral("Asian"),
                                         QStringLiteral("American Indian or Native Alasksan"),
                                         QStringLiteral("Two or more Races")};
    return captions;
}

// Exactly the literals the EEO-1 query compares Race with. A stored race outside this list still
// counts in Total but in no race column.
const QStringList& raceTexts() {
    static const QStringList texts = {QStringLiteral("Hispanic-Latino"),
                                      QStringLiteral("White"),
                                      QStringLiteral("Black-African American"),
                                      QStringLiteral("Native Hawaiian-Islander"),
                                      QStringLiteral("Asian"),
                                      QStringLiteral("American Indian-Native Alaskan"),
                                      QStringLiteral("Two or More Races")};
    return texts;
}

// Each SUM(CASE ...) counts the rows of a group whose Sex or Race equals one text, so a row adds 1
// to one sex column, at most one race column, and Total. Only rows whose Active is 'Active' count.
// Groups sort by category text, e.g. Admin Support before Craft Worker, with a null category
// first.
QString eeo1Sql() {
    return QStringLiteral(
        "SELECT Categories, SUM(CASE WHEN Sex = 'Female' THEN 1 ELSE 0 END) AS Female_Count, "
        "SUM(CASE WHEN Sex = 'Male' THEN 1 ELSE 0 END) AS Male_Count, SUM(CASE WHEN Race = "
        "'Hispanic-Latino' THEN 1 ELSE 0 END) AS Hispanic_Count, SUM(CASE WHEN Race = 'White' "
        "THEN 1 ELSE 0 END) AS White_Count, SUM(CASE WHEN Race = 'Black-African American' THEN 1 "
        "ELSE 0 END) AS Black_Count, SUM(CASE WHEN Race = 'Native Hawaiian-Islander' THEN 1 ELSE "
        "0 END) AS Hawaiian_Count, SUM(CASE WHEN Race = 'Asian' THEN 1 ELSE 0 END) AS "
        "Asian_Count, SUM(CASE WHEN Race = 'American Indian-Native Alaskan' THEN 1 ELSE 0 END) AS "
        "NativeIndian_Count, SUM(CASE WHEN Race = 'Two or More Races' THEN 1 ELSE 0 END) AS "
        "MutiRace_Count, COUNT(*) AS Total FROM EEOC WHERE Active = 'Active' GROUP BY Categories "
        "ORDER BY Categories NULLS FIRST");
}

} // namespace EeoClasses
