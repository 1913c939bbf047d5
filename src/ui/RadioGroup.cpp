/*
 * Builds one radio button per item in an exclusive QButtonGroup, with the item's index as the
 * button id, and mirrors the checked id in m_index so the group can also show no choice.
 */
#include "ui/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

RadioGroup::RadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent)
    , m_items(items)
    , m_group(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        // "&" would mark a shortcut key; the item shows it as written.
        auto* button =
            new QRadioButton(QString(items.at(i)).replace(u'&', QStringLiteral("&&")), this);
        // The object name is the raw item text, without the doubled ampersands of the caption.
        button->setObjectName(items.at(i));
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) {
        // selectionChanged fires only when the clicked item differs from the current one;
        // itemClicked fires on every click, including a repeat click on the item already checked.
        if (id != m_index) {
            m_index = id;
            emit selectionChanged();
        }
        emit itemClicked(id);
    });
}

int RadioGroup::itemIndex() const {
    return m_index;
}

void RadioGroup::setItemIndex(int index) {
    // Any out-of-range index, such as 5 for three items, is treated as -1 and clears the choice.
    if (index < -1 || index >= m_items.size())
        index = -1;
    if (index == m_index)
        return;
    // An exclusive group cannot show no choice; lift exclusivity while clearing.
    m_group->setExclusive(false);
    for (QAbstractButton* button : m_group->buttons())
        button->setChecked(m_group->id(button) == index);
    m_group->setExclusive(true);
    m_index = index;
    emit selectionChanged();
}
