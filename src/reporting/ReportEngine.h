#pragma once

#include "reporting/ReportDocument.h"
#include "reporting/ReportTemplate.h"

#include <optional>

class Clock;
class Dataset;
class MessageSink;
class ReportViewer;

// The report engine as a print button uses it: point the data link at an open query, load a
// template, show the report (fill it and preview it), close the data link.
class ReportEngine {
public:
    ReportEngine(ReportViewer& viewer, MessageSink& messages, Clock& clock);

    // Asked for every named value that is not the engine's own (PrintDate, Page, ...).
    void setValueSource(ReportDocument::ValueSource source) { m_values = std::move(source); }

    void setDataLink(Dataset* query) { m_link = query; }
    void closeDataLink() { m_link = nullptr; }
    Dataset* dataLink() const { return m_link; }

    // Throws ReportError when the file is missing or does not read as a template.
    void loadFromFile(const QString& path);
    // Fills the loaded template from the data link and shows the preview; returns when the
    // preview is closed. A report that cannot be filled is reported in an error box instead.
    void showReport();

private:
    ReportViewer& m_viewer;
    MessageSink& m_messages;
    Clock& m_clock;
    ReportDocument::ValueSource m_values;
    Dataset* m_link = nullptr;
    std::optional<ReportTemplate> m_template;
};
