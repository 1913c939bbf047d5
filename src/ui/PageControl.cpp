/*
 * Raises a flag around setCurrentWidget in showPage; currentChanged fires synchronously inside it,
 * so the handler sees the flag and stays silent.
 */
#include "ui/PageControl.h"

PageControl::PageControl(QWidget* parent)
    : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_programmatic)
            emit pageChosen(index);
    });
}

void PageControl::showPage(QWidget* page) {
    m_programmatic = true;
    setCurrentWidget(page);
    m_programmatic = false;
}
