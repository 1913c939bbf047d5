#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class Dataset;
class QToolButton;

// A row of buttons that moves a dataset; every button is disabled while the dataset is
// closed. The owner moves the dataset with perform() inside its guarded handler, so a failing
// fetch is reported like any other handler error.
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First = 0x1, Prior = 0x2, Next = 0x4, Last = 0x8, Refresh = 0x10 };
    Q_DECLARE_FLAGS(Buttons, Button)

    explicit RecordNavigator(Buttons buttons, QWidget* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return m_dataset; }
    // Button children are named "First", "Prior", "Next", "Last" and "Refresh".
    QToolButton* button(Button which) const { return m_buttons.value(which); }
    void perform(Button which);

signals:
    void buttonClicked(RecordNavigator::Button which);

private:
    void updateEnabled();

    QHash<Button, QToolButton*> m_buttons;
    QPointer<Dataset> m_dataset;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RecordNavigator::Buttons)
