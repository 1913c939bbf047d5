/*
 * Factory helpers that create a child control of the given parent, set its objectName and return
 * it; the parent owns the result through Qt's object tree, so callers never delete it.
 */
#include "ui/NamedControls.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit* namedTextBox(QWidget* parent, const QString& name, const QString& startText) {
    auto* box = new QLineEdit(startText, parent);
    box->setObjectName(name);
    return box;
}

// A Background panel paints its own palette background; a Hidden panel is already hidden when
// returned, so it stays invisible until a caller shows it.
QFrame* namedPanel(QWidget* parent, const QString& name, PanelStart start, PanelFill fill) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::StyledPanel);
    if (fill == PanelFill::Background)
        frame->setAutoFillBackground(true);
    if (start == PanelStart::Hidden)
        frame->hide();
    return frame;
}
