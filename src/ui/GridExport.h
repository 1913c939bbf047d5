#pragma once

#include <QObject>
#include <QString>

class DataGrid;
class FileChooser;
class MessageSink;
class QAction;

// Copy and export on a grid's context menu. "Copy" (Ctrl+C) puts the selected rows on the
// clipboard as tab-separated text under a header line, as spreadsheet programs paste it;
// "Export to CSV…" writes every row of the grid's list, not only the rows fetched so far, to a
// comma-separated file the clerk chooses. Both take the columns the grid shows, titled as it
// titles them; a concealed column is left out.
class GridExport : public QObject {
    Q_OBJECT
public:
    GridExport(DataGrid* grid, FileChooser& files, MessageSink& messages);

    // Gives every grid in the window its copy and export.
    static void addToGrids(QWidget* window, FileChooser& files, MessageSink& messages);

    QAction* actionCopy;
    QAction* actionExportCsv;

    // Lists longer than this show their export's progress.
    static constexpr int kProgressFrom = 5000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<int> shownColumns() const;
    QByteArray headerLine(const QList<int>& columns, char separator) const;
    void copy();
    void exportCsv();
    // Writes the list to path, replacing the file only when every row is written. False when
    // the clerk cancelled or it failed.
    bool writeCsv(const QString& path, int& rowsWritten, int& fullNumbers);
    // The shown column of SS numbers when the account sees them in full, else -1.
    int fullNumbersColumn(const QList<int>& columns) const;
    // The tab's caption or the window's title, and the grid's name.
    QString listName() const;
    // Enters the copy or export in the change log of the list's connection.
    // The change log's line of the list let out; how many full SS numbers it held, if any.
    void record(const QString& action, qsizetype rows, qsizetype fullNumbers);

    DataGrid* m_grid;
    FileChooser& m_files;
    MessageSink& m_messages;
};
