/*
 * Reads the program's INI settings with QSettings, keeping each default where a key is missing or
 * a number is not valid, and judges whether the configured server hosts are all on this machine. A
 * server password in a file that group or others can read is dropped, and a refusal message naming
 * the file is set in its place.
 */
#include "store/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QStringList>
#include <algorithm>

bool ServerSettings::isLoopback() const {
    // libpq takes a comma-separated list and may use any host in it. A name counts only as
    // "localhost": any other name could resolve to another machine.
    const QStringList hosts = host.split(QLatin1Char(','));
    return std::all_of(hosts.begin(), hosts.end(), [](const QString& one) {
        // A piece with spaces around it (as in "a, b") is refused instead of trimmed.
        if (one.isEmpty() || one != one.trimmed())
            return false;
        if (one.startsWith(QLatin1Char('/')) ||
            one.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
            return true;
        QHostAddress address;
        return address.setAddress(one) && address.isLoopback();
    });
}

Settings Settings::load(const QString& filePath) {
    Settings settings;
    const QSettings file(filePath, QSettings::IniFormat);
    settings.initialAdminUser =
        file.value(QStringLiteral("InitialAdminUser"), settings.initialAdminUser).toString();
    settings.initialAdminPassword =
        file.value(QStringLiteral("InitialAdminPassword"), settings.initialAdminPassword)
            .toString();
    settings.alternateDatabasePath = file.value(QStringLiteral("AlternateDatabasePath")).toString();
    bool number = false;
    // A missing or non-numeric value leaves number false, so the default stays, and a negative
    // count is ignored too.
    const int kept = file.value(QStringLiteral("BackupsKept")).toInt(&number);
    if (number && kept >= 0)
        settings.backupsKept = kept;

    ServerSettings& server = settings.server;
    server.host = file.value(QStringLiteral("Server")).toString().trimmed();
    const int port = file.value(QStringLiteral("Port")).toInt(&number);
    // Ports outside 1 to 65535 keep the default.
    if (number && port > 0 && port < 65536)
        server.port = port;
    server.database = file.value(QStringLiteral("Database"), server.database).toString();
    server.user = file.value(QStringLiteral("User"), server.user).toString();
    server.password = file.value(QStringLiteral("Password")).toString();
    const QString certificate = file.value(QStringLiteral("ServerCertificate")).toString();
    // A relative certificate path is taken from the INI file's folder, not from the working
    // directory.
    if (!certificate.isEmpty())
        server.certificate = QDir(QFileInfo(filePath).absolutePath()).absoluteFilePath(certificate);
    // A password others may read is as good as published.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The password is cleared so that no connection can use it, and the refusal explains why.
    if (!server.password.isEmpty() && (QFile::permissions(filePath) & others)) {
        server.password.clear();
        server.refusal =
            QStringLiteral("%1 holds the database server's password and other users of this "
                           "computer can read it. Make it readable by its owner only "
                           "(chmod 600 %1), then start the program again.")
                .arg(QDir::toNativeSeparators(filePath));
    }
    return settings;
}
