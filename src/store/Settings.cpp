#include "store/Settings.h"

#include <QSettings>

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
    const int kept = file.value(QStringLiteral("BackupsKept")).toInt(&number);
    if (number && kept >= 0)
        settings.backupsKept = kept;
    return settings;
}
