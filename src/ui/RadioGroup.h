#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;

// A titled list of choices that may have no choice at all. itemIndex() is -1 then.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    int itemIndex() const;
    // -1 clears the choice.
    void setItemIndex(int index);
    QString itemText(int index) const { return m_items.value(index); }
    QString chosenText() const { return itemText(itemIndex()); }
    int count() const { return int(m_items.size()); }

signals:
    // The choice changed, by the user or by the program.
    void selectionChanged();
    // The user clicked an item.
    void itemClicked(int index);

private:
    QStringList m_items;
    QButtonGroup* m_group;
    int m_index = -1;
};
