#pragma once

#include <QRawFont>
#include <QStringView>
#include <QVarLengthArray>
#include <array>

class QFont;
class QPainter;

// The glyphs and advances of a font's Latin-1 characters and of the ellipsis, looked up once.
// Report cells made only of those are measured, cut to their column and drawn without shaping:
// shaping every cell twice (to cut it, then to draw it) was most of the time a long report took
// to print. Text with any other character goes the general way.
class CellGlyphs {
public:
    void load(const QFont& font);

    using Glyphs = QVarLengthArray<quint32, 64>;
    using Advances = QVarLengthArray<double, 64>;
    // False when the font has no glyph of its own for a character of text.
    bool map(QStringView text, Glyphs& glyphs, Advances& advances) const;
    bool covers(QStringView text) const;
    // The text cut to width as QFontMetricsF::elidedText cuts it, for text it covers.
    QString elided(const QString& text, double width) const;

    const QRawFont& font() const { return m_font; }
    double ascent() const { return m_font.ascent(); }
    double descent() const { return m_font.descent(); }

private:
    QRawFont m_font;
    std::array<quint32, 256> m_glyph{}; // 0: not in the font
    std::array<double, 256> m_advance{};
    quint32 m_ellipsisGlyph = 0;
    double m_ellipsisAdvance = 0;
};
