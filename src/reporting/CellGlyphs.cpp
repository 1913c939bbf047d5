/*
 * Builds lookup tables of glyph index and horizontal advance for the code points 0x20 to 0xFF and
 * for the ellipsis from a single raw-font query, then answers map, covers and elided from those
 * tables without shaping. load must run before the other calls. A zero glyph marks a character the
 * tables cannot place, and map and covers refuse any text that contains one.
 */
#include "reporting/CellGlyphs.h"

#include <QFont>

namespace {

constexpr char16_t kEllipsis = 0x2026;

} // namespace

void CellGlyphs::load(const QFont& font) {
    m_font = QRawFont::fromFont(font);
    m_glyph.fill(0);
    m_advance.fill(0);
    m_ellipsisGlyph = 0;
    if (!m_font.isValid())
        return;
    QString all;
    for (int c = 0x20; c < 0x100; ++c)
        all.append(QChar(c));
    all.append(QChar(kEllipsis));
    const QList<quint32> glyphs = m_font.glyphIndexesForString(all);
    // When the counts differ, every table stays zeroed, so covers and map refuse all text and
    // callers take the shaped path.
    if (glyphs.size() != all.size())
        return;
    const QList<QPointF> advances = m_font.advancesForGlyphIndexes(glyphs);
    // The last entry is the ellipsis, which is stored apart from the 256-entry tables.
    for (int i = 0; i + 1 < all.size(); ++i) {
        const int c = all.at(i).unicode();
        m_glyph[size_t(c)] = glyphs.at(i);
        m_advance[size_t(c)] = advances.at(i).x();
    }
    m_ellipsisGlyph = glyphs.last();
    m_ellipsisAdvance = advances.last().x();
    // Control characters and the soft hyphen are shaped into nothing or something else.
    m_glyph[0xAD] = 0;
}

bool CellGlyphs::map(QStringView text, Glyphs& glyphs, Advances& advances) const {
    glyphs.clear();
    advances.clear();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        quint32 glyph = 0;
        double advance = 0;
        if (c < 0x100) {
            glyph = m_glyph[c];
            advance = m_advance[c];
        } else if (c == kEllipsis) {
            glyph = m_ellipsisGlyph;
            advance = m_ellipsisAdvance;
        }
        if (glyph == 0)
            return false;
        glyphs.append(glyph);
        advances.append(advance);
    }
    return true;
}

bool CellGlyphs::covers(QStringView text) const {
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x100 ? m_glyph[c] == 0 : (c != kEllipsis || m_ellipsisGlyph == 0))
            return false;
    }
    return true;
}

QString CellGlyphs::elided(const QString& text, double width) const {
    const auto advance = [this](QChar ch) {
        return ch.unicode() < 0x100 ? m_advance[ch.unicode()] : m_ellipsisAdvance;
    };
    double total = 0;
    for (const QChar ch : text)
        total += advance(ch);
    if (total <= width)
        return text;
    // The ellipsis's room is reserved first, then characters are kept while they fit: at width
    // 100, with advances of 30 and an ellipsis of 20, "ABCDE" keeps "AB" (20+30+30=80), because a
    // third character would reach 110.
    double used = m_ellipsisAdvance;
    qsizetype kept = 0;
    while (kept < text.size() && used + advance(text.at(kept)) <= width)
        used += advance(text.at(kept++));
    return text.left(kept) + QChar(kEllipsis);
}
