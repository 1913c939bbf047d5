#include "support/TestSupport.h"

bool RecordingMessages::confirm(const QString& caption, const QString& question) {
    entries.append({Kind::Confirm, question, caption});
    return answers.isEmpty() ? true : answers.takeFirst();
}

QStringList RecordingMessages::texts() const {
    QStringList all;
    for (const Entry& entry : entries)
        all.append(entry.text);
    return all;
}

QStringList RecordingMessages::errors() const {
    QStringList found;
    for (const Entry& entry : entries)
        if (entry.kind == Kind::Error)
            found.append(entry.text);
    return found;
}

void RecordingReports::show(PagedReport& report) {
    Shown entry;
    entry.title = report.title();
    entry.pageCount = report.pageCount();
    entry.rowCount = report.rowCount();
    entry.values = report.values();
    for (int page = 0; page < report.pageCount(); ++page)
        entry.pages.append(report.pageText(page));
    shown.append(entry);
    if (whileShown)
        whileShown(report);
}

QString ScriptedFiles::saveFile(const QString& caption, const QString& suggested,
                                const QString& filter) {
    asked.append({true, caption, suggested, filter});
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

QString ScriptedFiles::openFile(const QString& caption, const QString& folder,
                                const QString& filter) {
    asked.append({false, caption, folder, filter});
    return answers.isEmpty() ? QString() : answers.takeFirst();
}
