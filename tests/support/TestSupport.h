#pragma once

#include "ui/Clock.h"
#include "ui/FileChooser.h"
#include "ui/Messages.h"
#include "ui/ReportViewer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

struct sqlite3;

// Records every box in order; confirmations are answered from a script (Yes when it runs out).
class RecordingMessages : public MessageSink {
public:
    enum class Kind { Info, Confirm, Error };
    struct Entry {
        Kind kind;
        QString text;
        QString caption;
    };

    void inform(const QString& text) override { entries.append({Kind::Info, text, {}}); }
    bool confirm(const QString& caption, const QString& question) override;
    void error(const QString& text) override { entries.append({Kind::Error, text, {}}); }

    // All texts, information, questions and errors alike, in the order shown.
    QStringList texts() const;
    QStringList errors() const;
    void clear() { entries.clear(); }

    QList<Entry> entries;
    QList<bool> answers;
};

// Records every report that would have been previewed: its pages' text, row count and the
// named values it asked for.
class RecordingReports : public ReportViewer {
public:
    struct Shown {
        QString title;
        int pageCount = 0;
        int rowCount = 0;
        QMap<QString, QString> values;
        QList<QStringList> pages; // each page's printed lines, cells joined by tabs
    };

    void show(PagedReport& report) override;

    QList<Shown> shown;
    // Runs while the report is shown, e.g. to write it as a PDF.
    std::function<void(PagedReport&)> whileShown;
};

// Answers file choices from a script (cancel when it runs out) and records what was asked.
class ScriptedFiles : public FileChooser {
public:
    struct Request {
        bool save = false;
        QString caption;
        QString suggested; // the offered file (save) or folder (open)
        QString filter;
    };

    QString saveFile(const QString& caption, const QString& suggested,
                     const QString& filter) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;

    QList<Request> asked;
    QStringList answers;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime& at)
        : moment(at) {}
    QDateTime now() const override { return moment; }
    QDateTime moment;
};

// While it lives, the connection may not read the table: statements prepared from then on (a
// row read again by its rowid among them) fail with SQLite's "prohibited" error. Statements
// already running go on.
class TableReadDenied {
public:
    TableReadDenied(sqlite3* connection, const QString& table);
    ~TableReadDenied();
    TableReadDenied(const TableReadDenied&) = delete;
    TableReadDenied& operator=(const TableReadDenied&) = delete;

private:
    sqlite3* m_connection;
    QByteArray m_table;
};

// A widget's child by objectName; fails the running test when it is missing.
template <typename T> T* child(QObject* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    if (!found)
        qFatal("no child %s", qPrintable(name));
    return found;
}
