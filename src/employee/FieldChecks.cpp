/*
 * Builds the messages shown for the masked and ISO-date fields and connects them to the boxes'
 * signals through connectGuarded, with the workspace's message sink as the last argument.
 * showMaskPair and isoDateMessage only produce and show text; the four wiring functions attach
 * lambdas that call them or show a fixed notice. The lambdas hold the workspace by reference, so
 * the workspace has to stay alive for as long as any wired box can emit.
 */
#include "employee/FieldChecks.h"

#include "store/DateText.h"
#include "ui/DateEdit.h"
#include "ui/ErrorGuard.h"
#include "ui/MaskedEdit.h"
#include "ui/ReadOnlyBox.h"
#include "ui/Workspace.h"

#include <QLineEdit>

namespace FieldChecks {

void showMaskPair(Workspace& workspace, MaskPair pair) {
    // Shared by both phone cases, so the two phone pairs differ only in their first message.
    const QString phoneFormat =
        QStringLiteral("Valid Input Must Be In This Format -> (123)123-1234");
    // Each case shows two messages in order: what was wrong, then the expected format.
    switch (pair) {
    case MaskPair::SocialSecurity:
        workspace.messages.inform(QStringLiteral(
            "Soc Sec Number Invalid Input Detected. Please RE-ENTER according to the mask."));
        workspace.messages.inform(
            QStringLiteral("Valid Input Must Be In This Format -> 333-33-3333"));
        break;
    case MaskPair::Phone1:
        workspace.messages.inform(QStringLiteral("Phone Number 1 Invalid Input Detected. Please "
                                                 "RE-ENTER according to correct format."));
        workspace.messages.inform(phoneFormat);
        break;
    case MaskPair::Phone2:
        workspace.messages.inform(QStringLiteral("Phone Number 2 Invalid Input Detected. Please "
                                                 "RE-ENTER according to correct format."));
        workspace.messages.inform(phoneFormat);
        break;
    }
}

// The check itself is only whether DateText::readIso, given today, returns a value; the wording
// only picks the sentence. A passing text gets "correct" under DateString but "Correct" under
// DateEntered, while a failing text gets the same ending under both. For example, if readIso
// rejects "2021/05/09" under DateEntered, message becomes: The date entered "2021/05/09" is NOT in
// the correct yyyy-mm-dd format. The message pointer is written on every call, so it must not be
// null.
bool isoDateMessage(const QString& text, IsoWording wording, const QDate& today, QString* message) {
    const bool passes = DateText::readIso(text, today).has_value();
    const bool entered = wording == IsoWording::DateEntered;
    const QString opening =
        entered ? QStringLiteral("The date entered \"") : QStringLiteral("The date string \"");
    const QString ending =
        passes ? (entered ? QStringLiteral("\" is in the Correct yyyy-mm-dd format.")
                          : QStringLiteral("\" is in the correct yyyy-mm-dd format."))
               : QStringLiteral("\" is NOT in the correct yyyy-mm-dd format.");
    *message = opening + text + ending;
    return passes;
}

void reportIncomplete(Workspace& workspace, MaskedEdit* box, MaskPair pair) {
    // The pair is captured by value, so each box keeps the pair it was wired with.
    connectGuarded(box, &MaskedEdit::validationError, box, workspace.messages,
                   [&workspace, pair] { showMaskPair(workspace, pair); });
}

void noticeOnClick(Workspace& workspace, ReadOnlyBox* box, const QString& notice) {
    connectGuarded(box, &ReadOnlyBox::clicked, box, workspace.messages,
                   [&workspace, notice] { workspace.messages.inform(notice); });
}

void noticeOnClick(Workspace& workspace, MaskedEdit* box, const QString& notice) {
    connectGuarded(box, &MaskedEdit::clicked, box, workspace.messages,
                   [&workspace, notice] { workspace.messages.inform(notice); });
}

void checkIsoDateOnLeave(Workspace& workspace, DateEdit* box, IsoWording wording) {
    // The text is read when focus leaves, not when the box is wired. The message is shown whether
    // the date passes or not.
    connectGuarded(box, &DateEdit::focusLeft, box, workspace.messages, [&workspace, box, wording] {
        QString message;
        const bool passes = isoDateMessage(box->text(), wording, workspace.clock.today(), &message);
        workspace.messages.inform(message);
        // Focus goes back to the inner line edit so the user stays in the box until the date
        // reads. The value is never cleared or refused.
        if (!passes)
            box->lineEdit()->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace FieldChecks
