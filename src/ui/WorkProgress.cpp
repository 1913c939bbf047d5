#include "ui/WorkProgress.h"

#include <QApplication>
#include <QProgressDialog>

namespace {

// How often the window repaints and looks for a Cancel click while it is up.
constexpr int kUpdateMs = 50;

} // namespace

WorkProgress::WorkProgress(QWidget* parent, const QString& name, const QString& title,
                           const QString& label, int showFrom)
    : m_parent(parent)
    , m_name(name)
    , m_title(title)
    , m_label(label)
    , m_showFrom(showFrom) {
}

WorkProgress::~WorkProgress() {
    delete m_dialog;
}

bool WorkProgress::advance(int done) {
    if (done < m_showFrom)
        return true;
    if (!m_dialog) {
        show();
        update(done);
    } else if (m_sinceUpdate.elapsed() >= kUpdateMs) {
        update(done);
    }
    return m_dialog && !m_dialog->wasCanceled();
}

void WorkProgress::show() {
    m_dialog = new QProgressDialog(m_parent);
    m_dialog->setObjectName(m_name);
    m_dialog->setWindowTitle(m_title);
    m_dialog->setWindowModality(Qt::WindowModal);
    // Shown and closed here, not by the values it is given.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->show();
}

void WorkProgress::update(int done) {
    m_dialog->setRange(0, m_total > 0 ? m_total : 0);
    if (m_total > 0)
        m_dialog->setValue(std::min(done, m_total));
    m_dialog->setLabelText(m_label.contains(QLatin1String("%2")) ? m_label.arg(done).arg(m_total)
                                                                 : m_label.arg(done));
    // The window repaints and a Cancel click arrives; the work's own window takes no input.
    QApplication::processEvents();
    m_sinceUpdate.restart();
}
