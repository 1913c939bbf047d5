#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>

// A report template as read from its file (the format is described in docs/REPORTS.md): the
// page, a title, header, summary and footer lines, and the columns, each showing one field of
// the query. Texts may hold named values such as {PrintDate} or {ManyParam}.
struct ReportTemplate {
    // One printed line with up to three parts, each placed on its own side of the page.
    struct Line {
        QString left;
        QString center;
        QString right;
    };
    struct Column {
        QString heading;
        QString field;
        double width = 10; // a share of the printable width, weighed against the others
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    // Reads and checks a template file; throws ReportError naming the file and the fault.
    static ReportTemplate load(const QString& path);
    // The same from the file's bytes; path only names the file in messages.
    static ReportTemplate parse(const QByteArray& json, const QString& path);

    QString path;
    QString title;
    QPageLayout page;
    int fontSize = 9; // points
    QList<Line> header;
    QList<Column> columns;
    QList<Line> summary;
    QList<Line> footer;

    // Every {Name} used in the title and the lines, each once, in order of first use.
    QStringList valueNames() const;
    // The text with each {Name} replaced by value(Name).
    static QString fill(const QString& text, const std::function<QString(const QString&)>& value);
};
