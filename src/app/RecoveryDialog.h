#pragma once

#include <QDialog>
#include <functional>

struct Environment;
class Connection;
class QComboBox;
class QLineEdit;
class QPushButton;

// Sets an Administrator's new password with the recovery key, when every password is lost: the
// login hash and a new wrap of the SS numbers' key, in one transaction. A key that does not open
// the ring is refused and nothing is written.
class RecoveryDialog : public QDialog {
    Q_OBJECT
public:
    // reader is the login window's connection, read for the Administrators; writes go through a
    // connection of their own. writable says whether the database may be written now.
    RecoveryDialog(Environment& environment, Connection& reader, std::function<bool()> writable,
                   QWidget* parent);

    // Fills the list of Administrators; throws DbError when the database cannot be read.
    void fill();
    // After a recovery: the user name whose password was set.
    QString recoveredUser() const { return m_recovered; }

private:
    void recover();

    Environment& m_env;
    Connection& m_reader;
    std::function<bool()> m_writable;
    QString m_recovered;
    QLineEdit* edtRecoveryKey = nullptr;
    QComboBox* cmbRecoveryAccount = nullptr;
    QLineEdit* edtRecoveryPassword = nullptr;
    QLineEdit* edtRecoveryPassword2 = nullptr;
    QPushButton* btnRecoveryOk = nullptr;
    QPushButton* btnRecoveryCancel = nullptr;
};
