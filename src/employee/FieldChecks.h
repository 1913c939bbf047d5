#pragma once

#include <QDate>
#include <QString>

class DateEdit;
class MaskedEdit;
class ReadOnlyBox;
class Workspace;

// The checks on typed fields shared by the tabs. They inform the user and never store
// anything or refuse a value.
namespace FieldChecks {

enum class MaskPair { SocialSecurity, Phone1, Phone2 };
enum class IsoWording {
    DateString, // "The date string ... correct yyyy-mm-dd format."
    DateEntered // "The date entered ... Correct yyyy-mm-dd format."
};

// Shows the two messages of a masked box's validation error.
void showMaskPair(Workspace& workspace, MaskPair pair);
// The message for an ISO date box's text; true when the text reads as a date.
bool isoDateMessage(const QString& text, IsoWording wording, const QDate& today, QString* message);

// Wiring, each through the error guard.
void reportIncomplete(Workspace& workspace, MaskedEdit* box, MaskPair pair);
void noticeOnClick(Workspace& workspace, ReadOnlyBox* box, const QString& notice);
void noticeOnClick(Workspace& workspace, MaskedEdit* box, const QString& notice);
// Leaving the box runs the ISO date check; a failing text puts the focus back.
void checkIsoDateOnLeave(Workspace& workspace, DateEdit* box, IsoWording wording);

inline const QString kReadOnlyNotice = QStringLiteral("READ ONLY CANNOT BE EDITED");
inline const QString kSecurityNotice = QStringLiteral("Disabled for security");

} // namespace FieldChecks
