/*
 * Supplies a password-masked editor that never shows the cell's value and writes back only the
 * transform of non-empty input; a throwing transform is reported through failed and leaves the
 * model untouched.
 */
#include "ui/SecretCellDelegate.h"

#include <QLineEdit>
#include <exception>

SecretCellDelegate::SecretCellDelegate(Transform transform, const QString& placeholder,
                                       QObject* parent)
    : QStyledItemDelegate(parent)
    , m_transform(std::move(transform))
    , m_placeholder(placeholder) {
}

QWidget* SecretCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex&) const {
    auto* editor = new QLineEdit(parent);
    editor->setObjectName(QStringLiteral("SecretCellEditor"));
    editor->setEchoMode(QLineEdit::Password);
    editor->setPlaceholderText(m_placeholder);
    editor->setFrame(false);
    return editor;
}

void SecretCellDelegate::setEditorData(QWidget* editor, const QModelIndex&) const {
    // The cell's value is never loaded, so the editor starts empty every time it opens.
    static_cast<QLineEdit*>(editor)->clear();
}

void SecretCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    const QString typed = static_cast<QLineEdit*>(editor)->text();
    // An empty editor leaves the cell as it was, so opening the cell and leaving it keeps the
    // stored value.
    if (typed.isEmpty())
        return;
    QString stored;
    try {
        stored = m_transform(typed);
    } catch (const std::exception& e) {
        // Only std::exception is caught; its message is read as UTF-8.
        emit failed(QString::fromUtf8(e.what()));
        return;
    }
    model->setData(index, stored, Qt::EditRole);
}
