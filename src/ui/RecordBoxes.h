#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class Dataset;

// The boxes that show the columns of one stored row, for the fill and the record write.
//
// A box shows a stored value in its own form: a masked box puts the digits into its pattern, a
// box with a length limit cuts the text, a read-only box shows what it can. Writing that form
// back would change values nobody edited. So fill() remembers, for every box, the stored value
// and the text the box showed right after the fill; a box counts as edited once its text differs
// from that. assignEdited() assigns edited boxes only, so every other column keeps its stored
// value exactly.
//
//   RecordBoxes boxes;
//   boxes.add(FirstName, "FirstName");       // any box with text() and setText()
//   boxes.add(Phone1Mask, "Phone1");
//   boxes.fill([&](const QString& c) { return row.value(c); });
//   ...                                      // the user edits
//   query.edit();
//   boxes.assignEdited(query);               // only what the user changed
class RecordBoxes {
public:
    using Row = std::function<QVariant(const QString& column)>;

    // Any box with QString text() and setText(const QString&): QLineEdit, MaskedEdit, DateEdit.
    template <typename Box> void add(Box* box, const QString& column) {
        add(
            column, [box] { return box->text(); },
            [box](const QString& text) { box->setText(text); });
    }
    void add(const QString& column, std::function<QString()> text,
             std::function<void(const QString&)> setText);

    // Sets every box from its column of the row (a NULL as empty text). The boxes of the `kept`
    // columns keep their text, which is not the row's, so they count as edited.
    void fill(const Row& row, const QStringList& kept = {});

    // The box's text differs from what the last fill put there, or no fill put it there.
    bool isEdited(const QString& column) const;
    // What a write stores for the column: the box's text when edited, else the stored value.
    QVariant value(const QString& column) const;
    // Assigns each edited box's text to its column of `target` (in edit or insert mode), in the
    // order the boxes were added; the columns of the other boxes are left as they are.
    void assignEdited(Dataset& target) const;
    // The box's text, edited or not.
    QString text(const QString& column) const;
    // Assigns every box's text to its column of `target`, in the order the boxes were added: a
    // new row stores what the boxes show.
    void assignAll(Dataset& target) const;

private:
    struct Box {
        QString column;
        std::function<QString()> text;
        std::function<void(const QString&)> setText;
        bool filled = false;
        QString shown;  // the box's text right after the fill
        QVariant value; // the stored value it was filled from
    };
    const Box& box(const QString& column) const;
    static bool edited(const Box& box);

    std::vector<Box> m_boxes;
};
