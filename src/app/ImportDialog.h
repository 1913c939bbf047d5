#pragma once

#include "store/Import.h"

#include <QDialog>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class Workspace;

// "Import…": one CSV file into one table. The dialog shows how the file's columns map to the
// table's fields, every row that fails its checks, and what would change in the employees that
// exist; "Import" writes it all as one transaction, or nothing.
class ImportDialog : public QDialog {
    Q_OBJECT
public:
    // Reads the file's header line; throws CsvError when it cannot.
    ImportDialog(Workspace& workspace, const QString& path, QWidget* parent);
    ~ImportDialog() override;

    // Checks every row as the dialog is set now and shows the outcome.
    void check();

    QLabel* lblImportFile; // the file, its encoding and separator
    QComboBox* cmbImportKind;
    QTableWidget* gridImportMapping; // file column, field (a choice in each row)
    QLabel* lblImportUnplaced;
    QLabel* lblImportCounts;
    QTableWidget* gridImportProblems; // line, column, reason
    QTableWidget* gridImportChanges;  // ID, field, before, after
    QCheckBox* chkOnlyPassing;
    QCheckBox* chkEmptyMeansEmpty;
    QPushButton* btnSaveTemplate;
    QPushButton* btnImport;
    QPushButton* btnImportCancel;

private:
    Import::Options options() const;
    void showMapping();
    void showPreview();
    void enableImport();
    void runImport();
    void saveTemplate();

    Workspace& m_ws;
    Import::File m_file;
    QList<int> m_mapping;
    std::optional<Import::Preview> m_preview;
};
