#pragma once

#include <QStyledItemDelegate>
#include <functional>

// Edits a grid cell that shows nothing, such as a password: a masked box that starts empty.
// What is typed reaches the model only through the transform (for a password its stored form),
// so the typed text itself is never kept. An editor left empty changes nothing.
class SecretCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Transform = std::function<QString(const QString&)>;

    // placeholder is the hint the empty editor shows.
    SecretCellDelegate(Transform transform, const QString& placeholder, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

signals:
    // The transform failed; the cell keeps its value. The text is the error's message.
    void failed(const QString& message) const;

private:
    Transform m_transform;
    QString m_placeholder;
};
