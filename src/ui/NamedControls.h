#pragma once

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The small controls every tab builds by the dozen, each carrying the objectName tests and
// handlers find it by.

QPushButton* namedButton(QWidget* parent, const QString& name, const QString& caption);
QLabel* namedLabel(QWidget* parent, const QString& name, const QString& text);
QLineEdit* namedTextBox(QWidget* parent, const QString& name, const QString& startText);

// Whether a panel waits hidden until its button shows it, and whether it paints its own
// background over what lies beneath it.
enum class PanelStart { Shown, Hidden };
enum class PanelFill { Transparent, Background };

// A named StyledPanel frame.
QFrame* namedPanel(QWidget* parent, const QString& name, PanelStart start, PanelFill fill);
