#include "support/TestSupport.h"

#include <sqlite3.h>

bool RecordingMessages::confirm(const QString& caption, const QString& question) {
    entries.append({Kind::Confirm, question, caption});
    // takeFirst uses the scripted answers in order, one per question; with none left the question
    // counts as answered Yes.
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
    // The counts are taken first and then the text of each page. whileShown runs after the entry
    // is appended, so the callback already finds this report in shown.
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

TableReadDenied::TableReadDenied(sqlite3* connection, const QString& tableName)
    : m_connection(connection)
    , m_table(tableName.toUtf8()) {
    // The authorizer gets the address of m_table as its user data, so the member must outlive the
    // callback; the destructor removes it. sqlite3_set_authorizer replaces any authorizer set on
    // the connection before.
    sqlite3_set_authorizer(
        m_connection,
        [](void* table, int action, const char* name, const char*, const char*, const char*) {
            // For SQLITE_READ the third argument is the table's name. It is compared without case,
            // as SQL names are, and SQLITE_DENY makes the statement's prepare fail.
            const bool refused =
                action == SQLITE_READ && name &&
                sqlite3_stricmp(name, static_cast<QByteArray*>(table)->constData()) == 0;
            return refused ? SQLITE_DENY : SQLITE_OK;
        },
        &m_table);
}

TableReadDenied::~TableReadDenied() {
    // From here on, statements prepared on the connection are authorized as usual again.
    sqlite3_set_authorizer(m_connection, nullptr, nullptr);
}
