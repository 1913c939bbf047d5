/*
 * Builds only the tool buttons requested in the flags, in First, Prior, Next, Last, Refresh order,
 * and relays their clicks as buttonClicked; the owner then calls perform, which moves the attached
 * dataset. The buttons' enabled state follows the dataset's opened and closed signals and is also
 * recomputed whenever another dataset is attached.
 */
#include "ui/RecordNavigator.h"

#include "store/Dataset.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

RecordNavigator::RecordNavigator(Buttons buttons, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    struct ButtonInfo {
        Button which;
        const char* name;
        QStyle::StandardPixmap icon;
    };
    const ButtonInfo infos[] = {{First, "First", QStyle::SP_MediaSkipBackward},
                                {Prior, "Prior", QStyle::SP_MediaSeekBackward},
                                {Next, "Next", QStyle::SP_MediaSeekForward},
                                {Last, "Last", QStyle::SP_MediaSkipForward},
                                {Refresh, "Refresh", QStyle::SP_BrowserReload}};
    for (const ButtonInfo& info : infos) {
        // A flag left unset produces no button, so button() returns null for it.
        if (!buttons.testFlag(info.which))
            continue;
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(info.name));
        button->setToolTip(QString::fromLatin1(info.name));
        button->setIcon(style()->standardIcon(info.icon));
        layout->addWidget(button);
        m_buttons.insert(info.which, button);
        // The flag is copied so the lambda captures a value rather than the loop's reference into
        // the local array, which is gone once the constructor returns.
        const Button which = info.which;
        connect(button, &QToolButton::clicked, this, [this, which] { emit buttonClicked(which); });
    }
    // The stretch keeps the buttons packed to the left.
    layout->addStretch();
    // No dataset is attached yet, so this starts every button disabled.
    updateEnabled();
}

void RecordNavigator::setDataset(Dataset* dataset) {
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (dataset) {
        connect(dataset, &Dataset::opened, this, &RecordNavigator::updateEnabled);
        connect(dataset, &Dataset::closed, this, &RecordNavigator::updateEnabled);
    }
    updateEnabled();
}

void RecordNavigator::updateEnabled() {
    // m_dataset is a QPointer, so a destroyed dataset reads null here and disables every button.
    const bool open = m_dataset && m_dataset->isOpen();
    for (QToolButton* button : std::as_const(m_buttons))
        button->setEnabled(open);
}

void RecordNavigator::perform(Button which) {
    // Does nothing without an open dataset, matching the disabled buttons.
    if (!m_dataset || !m_dataset->isOpen())
        return;
    switch (which) {
    case First:
        m_dataset->first();
        break;
    case Prior:
        m_dataset->prior();
        break;
    case Next:
        m_dataset->next();
        break;
    case Last:
        m_dataset->last();
        break;
    case Refresh:
        m_dataset->refresh();
        break;
    }
}
