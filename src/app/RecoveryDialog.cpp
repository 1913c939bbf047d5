/*
 * Builds the recovery form and sets a chosen Administrator's password from a recovery key. fill
 * lists the accounts through the login window's connection, and each item carries the account's
 * rowid. recover checks the form, derives the password hash and key wrapping, ends the reader's
 * transaction, and then writes through a separate connection in one write transaction. The ring is
 * opened with the recovery key before anything is written, so a key that does not open it leaves
 * the database as it was.
 */
#include "app/RecoveryDialog.h"

#include "store/ChangeLog.h"
#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/KeyRing.h"
#include "store/PasswordHash.h"
#include "store/SchemaUpgrade.h"
#include "ui/Environment.h"
#include "ui/ErrorGuard.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

RecoveryDialog::RecoveryDialog(Environment& environment, Connection& reader,
                               std::function<bool()> writable, QWidget* parent)
    : QDialog(parent)
    , m_env(environment)
    , m_reader(reader)
    , m_writable(std::move(writable)) {
    setObjectName(QStringLiteral("RecoveryDialog"));
    setWindowTitle(QStringLiteral("Recover With Recovery Key"));
    auto* form = new QFormLayout(this);
    auto* intro = new QLabel(QStringLiteral("Type the recovery key shown when the database was "
                                            "created, choose an Administrator and give it a new "
                                            "password."),
                             this);
    intro->setWordWrap(true);
    form->addRow(intro);
    edtRecoveryKey = new QLineEdit(this);
    edtRecoveryKey->setObjectName(QStringLiteral("edtRecoveryKey"));
    edtRecoveryKey->setPlaceholderText(
        QStringLiteral("XXXXX-XXXXX-XXXXX-XXXXX-XXXXX-XXXXX-XXXXX-XXXXX"));
    // The whole key in view, so a typing slip can be seen against the printed copy.
    edtRecoveryKey->setMinimumWidth(
        edtRecoveryKey->fontMetrics().horizontalAdvance(edtRecoveryKey->placeholderText()) +
        4 * edtRecoveryKey->fontMetrics().averageCharWidth());
    form->addRow(QStringLiteral("Recovery key"), edtRecoveryKey);
    cmbRecoveryAccount = new QComboBox(this);
    cmbRecoveryAccount->setObjectName(QStringLiteral("cmbRecoveryAccount"));
    form->addRow(QStringLiteral("Administrator"), cmbRecoveryAccount);
    edtRecoveryPassword = new QLineEdit(this);
    edtRecoveryPassword->setObjectName(QStringLiteral("edtRecoveryPassword"));
    edtRecoveryPassword2 = new QLineEdit(this);
    edtRecoveryPassword2->setObjectName(QStringLiteral("edtRecoveryPassword2"));
    for (QLineEdit* box : {edtRecoveryPassword, edtRecoveryPassword2})
        box->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("New password"), edtRecoveryPassword);
    form->addRow(QStringLiteral("New password again"), edtRecoveryPassword2);
    btnRecoveryOk = new QPushButton(QStringLiteral("Set Password"), this);
    btnRecoveryOk->setObjectName(QStringLiteral("btnRecoveryOk"));
    // Return in any box presses Set Password; Cancel is kept from becoming the default button.
    btnRecoveryOk->setDefault(true);
    btnRecoveryCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnRecoveryCancel->setObjectName(QStringLiteral("btnRecoveryCancel"));
    btnRecoveryCancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnRecoveryOk);
    buttons->addWidget(btnRecoveryCancel);
    form->addRow(buttons);

    MessageSink& messages = *m_env.messages;
    connectGuarded(btnRecoveryOk, &QPushButton::clicked, this, messages,
                   [this](bool) { recover(); });
    connectGuarded(btnRecoveryCancel, &QPushButton::clicked, this, messages,
                   [this](bool) { reject(); });
}

void RecoveryDialog::fill() {
    cmbRecoveryAccount->clear();
    // Without a Role column, every Setup account is listed. With one, all accounts except Clerks
    // are listed, and COALESCE keeps accounts whose Role is NULL.
    const bool roles = SchemaUpgrade::shapeOf(m_reader).roles;
    Dataset administrators(m_reader, QStringLiteral("RecoveryAccounts"));
    administrators.setSql(
        roles ? QStringLiteral("SELECT UserName, rowid AS RowIdentity FROM Setup WHERE "
                               "COALESCE(Role, '') <> 'Clerk' ORDER BY rowid")
              : QStringLiteral("SELECT UserName, rowid AS RowIdentity FROM Setup ORDER BY rowid"));
    administrators.open();
    // Each item's data is the rowid, which recover uses as the account key for both the UPDATE and
    // the new key wrap.
    for (; !administrators.eof(); administrators.next())
        cmbRecoveryAccount->addItem(administrators.field(QStringLiteral("UserName")),
                                    administrators.value(QStringLiteral("RowIdentity")));
    administrators.close();
}

void RecoveryDialog::recover() {
    MessageSink& messages = *m_env.messages;
    const QString password = edtRecoveryPassword->text();
    // Each check returns before any derivation or write and leaves every box as typed.
    if (cmbRecoveryAccount->currentIndex() < 0) {
        messages.inform(QStringLiteral("Choose the Administrator whose password is to be set."));
        return;
    }
    if (password.isEmpty() || password != edtRecoveryPassword2->text()) {
        messages.inform(QStringLiteral("Type the same new password in both boxes."));
        return;
    }
    // Only the key's form is checked here. Whether it opens the ring is learned inside the write
    // transaction.
    if (!KeyRing::recoveryKeyText(edtRecoveryKey->text())) {
        messages.inform(QStringLiteral("That is not a recovery key: it has 40 letters and digits, "
                                       "in eight groups of five. Nothing was changed."));
        return;
    }
    // An unset writable callback counts as writable.
    if (m_writable && !m_writable()) {
        messages.inform(QStringLiteral("The database cannot be written now. Nothing was changed."));
        return;
    }
    const qint64 account = cmbRecoveryAccount->currentData().toLongLong();
    const QString user = cmbRecoveryAccount->currentText();
    // The slow derivations come before the write lock.
    const QString passwordForm = PasswordHash::hash(password, m_env.passwordIterations);
    const KeyRing::Wrapping wrapping = KeyRing::wrappingFor(password, m_env.passwordIterations);
    // The login window's read must not hold the file while another connection writes.
    m_reader.commit();
    Connection writer(Connection::Mode::Implicit);
    // The writer reaches the same file and server as the reader.
    writer.setDatabasePath(m_reader.databasePath());
    writer.setServer(m_env.settings.server);
    writer.open();
    bool opened = false;
    // opened turns true only at the lambda's end. A key that does not open the ring returns before
    // the UPDATE, so no row is touched.
    writer.writeTransaction([&] {
        const std::optional<QByteArray> dataKey =
            KeyRing::openWithRecoveryKey(writer, edtRecoveryKey->text());
        if (!dataKey)
            return;
        Dataset setup(writer, QStringLiteral("RecoveredAccount"));
        setup.setSql(QStringLiteral("UPDATE Setup SET UserPass = :pass WHERE rowid = :key"));
        setup.setParam(QStringLiteral("pass"), passwordForm);
        setup.setParam(QStringLiteral("key"), account);
        setup.execRowSql();
        // The new wrap is made for the account's rowid from the data key just opened, so the new
        // password also opens the SS numbers.
        KeyRing::store(writer, {KeyRing::wrap(account, *dataKey, wrapping)});
        // The event is logged only when the schema has a change log, and it is logged under the
        // recovered user's name.
        if (SchemaUpgrade::shapeOf(writer).changeLog)
            ChangeLog::recordEvent(writer, user, m_env.clock->now(),
                                   ChangeLog::event(QStringLiteral("password recovered")));
        opened = true;
    });
    if (!opened) {
        messages.inform(QStringLiteral("That recovery key does not open this database's SS "
                                       "numbers. Nothing was changed."));
        return;
    }
    // recoveredUser returns this after accept. The key and password boxes are cleared so a
    // reopened dialog does not show them.
    m_recovered = user;
    edtRecoveryKey->clear();
    edtRecoveryPassword->clear();
    edtRecoveryPassword2->clear();
    messages.inform(QStringLiteral("The password of %1 was set. Log in with it now.").arg(user));
    accept();
}
