#pragma once

#include <QMap>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class Connection;
class QPainter;

// A filled report as a preview shows it. Pages are laid out and painted one at a time, on
// demand, so a long report never holds all of its pages at once.
class PagedReport {
public:
    virtual ~PagedReport() = default;

    virtual QString title() const = 0;
    virtual int pageCount() const = 0;
    // Data rows, the summary's row count.
    virtual int rowCount() const = 0;
    // The named values the report asked for while it was filled, with the answers.
    virtual QMap<QString, QString> values() const = 0;

    virtual QPageLayout pageLayout() const = 0;
    // Lays the pages out again for another paper size, orientation or margins.
    virtual void setPageLayout(const QPageLayout& layout) = 0;
    // Paints one page (from 0) with the painter's units in points over the whole sheet.
    virtual void paintPage(QPainter& painter, int page) const = 0;
    // The printed lines of one page, top to bottom; the cells of a line joined by tabs.
    virtual QStringList pageText(int page) const = 0;
    // Pages are about to be painted in order from `first` on, as printing and PDF paint them:
    // the report may read its rows in one pass until endPageRun(). Nobody waits for the user in
    // between.
    virtual void beginPageRun(int first) const { Q_UNUSED(first) }
    virtual void endPageRun() const {}
    // The connection its rows come from, where printing it is entered in the change log; none
    // for a report read from no database.
    virtual Connection* connection() const { return nullptr; }
    // How many SS numbers it prints in full (one per row of a report with that field, when the
    // account sees them so).
    virtual int fullNumbers() const { return 0; }
};

// Shows a filled report; the program opens its preview window and returns when it is closed.
// Tests record what would have been shown.
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    virtual void show(PagedReport& report) = 0;
};
