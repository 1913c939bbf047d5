/*
 * Provides two item delegates for grid cells: one edits with a combo box of fixed texts, the other
 * with a check box for cells holding 1 or 0. Each reads the cell's EditRole value into its editor
 * and writes back only when the edited value differs, so opening and leaving an editor on a
 * matching cell changes nothing.
 */
#include "ui/ChoiceCellDelegate.h"

#include <QCheckBox>
#include <QComboBox>

ChoiceCellDelegate::ChoiceCellDelegate(QStringList choices, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_choices(std::move(choices)) {
}

QWidget* ChoiceCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex&) const {
    auto* editor = new QComboBox(parent);
    editor->setObjectName(QStringLiteral("ChoiceCellEditor"));
    editor->addItems(m_choices);
    editor->setFrame(false);
    return editor;
}

void ChoiceCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const qsizetype at = m_choices.indexOf(index.data(Qt::EditRole).toString());
    // A text not in the list makes indexOf give -1, so the first choice shows. Leaving the editor
    // then writes that choice, because it differs from the stored text.
    static_cast<QComboBox*>(editor)->setCurrentIndex(at < 0 ? 0 : int(at));
}

void ChoiceCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    const QString chosen = static_cast<QComboBox*>(editor)->currentText();
    // A cell left as it was changes nothing.
    if (chosen != index.data(Qt::EditRole).toString())
        model->setData(index, chosen, Qt::EditRole);
}

CheckCellDelegate::CheckCellDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {
}

QWidget* CheckCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex&) const {
    auto* editor = new QCheckBox(parent);
    editor->setObjectName(QStringLiteral("CheckCellEditor"));
    editor->setAutoFillBackground(true);
    return editor;
}

void CheckCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // Anything but the text "0" checks the box, an empty or NULL cell included.
    static_cast<QCheckBox*>(editor)->setChecked(index.data(Qt::EditRole).toString() !=
                                                QLatin1String("0"));
}

void CheckCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    const qint64 checked = static_cast<QCheckBox*>(editor)->isChecked() ? 1 : 0;
    const QVariant stored = index.data(Qt::EditRole);
    // A NULL cell shows checked, so leaving it writes 1 even though nothing was clicked.
    if (stored.isNull() || stored.toString() != QString::number(checked))
        model->setData(index, checked, Qt::EditRole);
}
