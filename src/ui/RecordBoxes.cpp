/*
 * Keeps for each column a pair of closures that read and write a box, plus what the last fill
 * stored and showed; the edited test compares the live text with that snapshot.
 */
#include "ui/RecordBoxes.h"

#include "store/Dataset.h"

#include <stdexcept>

void RecordBoxes::add(const QString& column, std::function<QString()> text,
                      std::function<void(const QString&)> setText) {
    m_boxes.push_back(Box{column, std::move(text), std::move(setText), false, {}, {}});
}

void RecordBoxes::fill(const Row& row, const QStringList& kept) {
    for (Box& b : m_boxes) {
        // A kept column is marked unfilled, which makes it count as edited whatever its text.
        if (kept.contains(b.column, Qt::CaseInsensitive)) {
            b.filled = false;
            continue;
        }
        b.value = row(b.column);
        b.setText(b.value.isNull() ? QString() : b.value.toString());
        // The shown text is read back after setText rather than copied from the value, so a mask
        // or length limit that altered it does not count as an edit.
        b.shown = b.text();
        b.filled = true;
    }
}

const RecordBoxes::Box& RecordBoxes::box(const QString& column) const {
    for (const Box& b : m_boxes)
        if (b.column.compare(column, Qt::CaseInsensitive) == 0)
            return b;
    // Lookup is case-insensitive and takes the first matching box; an unknown column throws.
    throw std::logic_error("no box for column " + column.toStdString());
}

bool RecordBoxes::edited(const Box& box) {
    return !box.filled || box.text() != box.shown;
}

bool RecordBoxes::isEdited(const QString& column) const {
    return edited(box(column));
}

QVariant RecordBoxes::value(const QString& column) const {
    const Box& b = box(column);
    return edited(b) ? QVariant(b.text()) : b.value;
}

void RecordBoxes::assignEdited(Dataset& target) const {
    for (const Box& b : m_boxes)
        if (edited(b))
            target.setField(b.column, b.text());
}

QString RecordBoxes::text(const QString& column) const {
    return box(column).text();
}

void RecordBoxes::assignAll(Dataset& target) const {
    for (const Box& b : m_boxes)
        target.setField(b.column, b.text());
}
