#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// Edits a grid cell with a choice among fixed texts; the model receives the text chosen. A cell
// whose text is none of them starts on the first.
class ChoiceCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ChoiceCellDelegate(QStringList choices, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    QStringList m_choices;
};

// Edits a grid cell that holds 1 or 0 with a check box; the model receives 1 or 0. A cell that
// holds anything but 0 starts checked.
class CheckCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CheckCellDelegate(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};
