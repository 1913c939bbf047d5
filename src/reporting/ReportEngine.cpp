/*
 * Fills the loaded template from the linked query, today's date and the value source, and hands it
 * to the viewer. A ReportError from any of these steps becomes an error message.
 */
#include "reporting/ReportEngine.h"

#include "reporting/ReportError.h"
#include "ui/Clock.h"
#include "ui/Messages.h"

ReportEngine::ReportEngine(ReportViewer& viewer, MessageSink& messages, Clock& clock)
    : m_viewer(viewer)
    , m_messages(messages)
    , m_clock(clock) {
}

void ReportEngine::loadFromFile(const QString& path) {
    // Cleared first, so that a load that throws leaves no template rather than the previous one.
    m_template.reset();
    m_template = ReportTemplate::load(path);
}

void ReportEngine::showReport() {
    try {
        if (!m_template)
            throw ReportError(QStringLiteral("No report template is loaded"));
        if (!m_link)
            throw ReportError(
                QStringLiteral("Report %1 has no query to print").arg(m_template->path));
        ReportDocument document(*m_template, *m_link, m_clock.today(), m_values);
        m_viewer.show(document);
    } catch (const ReportError& e) {
        m_messages.error(QString::fromUtf8(e.what()));
    }
}
