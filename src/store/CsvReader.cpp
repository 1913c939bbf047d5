/*
 * Reads a delimited text file record by record in blocks of 256 KiB. Opening settles the encoding
 * and the separator first: detectEncoding scans the raw bytes and rewinds, then detectSeparator
 * decodes blocks until the first record ends. The text decoded for that scan stays in m_text with
 * m_pos at 0, so next() starts on it and fill() reads further blocks only once it is used up.
 * m_decoder is kept across blocks so a UTF-8 sequence split between two blocks still decodes
 * whole. Every record then goes through next(), which reads characters from the current block and
 * counts lines as it goes.
 */
#include "store/CsvReader.h"

#include <QDir>
#include <QStringDecoder>
#include <array>

namespace {

// Size of each read from the file, for the encoding scan and for decoding alike.
constexpr qint64 kBlock = 256 * 1024;

// Windows-1252 where it differs from Latin-1; the five bytes it leaves undefined stay as
// Latin-1 reads them.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Checks bytes as UTF-8 from `from`; gives the bytes of a sequence cut off at the end (to be
// checked with the next block), or -1 at the first byte that is not UTF-8.
qsizetype checkUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    // Walks one sequence at a time; ASCII bytes take one step each.
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Lead bytes follow the UTF-8 standard: C0 and C1 (overlong forms) and F5 to FF are
        // refused outright.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            // Only the first continuation byte is narrowed: after E0 it must be A0..BF (no
            // overlong form), after ED 80..9F (no surrogates), after F0 90..BF and after F4 80..8F
            // (nothing past U+10FFFF).
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return -1;
        }
        for (int k = 1; k <= more; ++k) {
            // A block ending in E2 82 returns 2; detectEncoding puts those two bytes in front of
            // the next block and checks the sequence again there.
            if (i + k >= n)
                return n - i;
            const unsigned char next = p[i + k];
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return -1;
        }
        i += more + 1;
    }
    return 0;
}

} // namespace

QString encodingName(CsvReader::Encoding encoding) {
    switch (encoding) {
    case CsvReader::Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case CsvReader::Encoding::Utf8WithMark:
        return QStringLiteral("UTF-8 with byte-order mark");
    case CsvReader::Encoding::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    // Reached only for a value outside the enum.
    return QString();
}

CsvReader::CsvReader(const QString& path)
    : m_file(path) {
    if (!m_file.open(QIODevice::ReadOnly))
        throw CsvError(QStringLiteral("The file %1 could not be read: %2")
                           .arg(QDir::toNativeSeparators(path), m_file.errorString()));
    // The order matters: detectSeparator needs the encoding to decode, and the scan leaves the
    // file at its start.
    detectEncoding();
    detectSeparator();
}

void CsvReader::detectEncoding() {
    const QByteArray mark = m_file.read(3);
    // With a mark found the file stays after those three bytes; detectSeparator seeks there again
    // anyway.
    if (mark == QByteArrayLiteral("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8WithMark;
        return;
    }
    // One pass over the bytes, a block at a time; the first that is not UTF-8 decides.
    m_file.seek(0);
    QByteArray carried;
    while (true) {
        QByteArray block = carried + m_file.read(kBlock);
        // Nothing new was read, so the file has ended: a clean end means UTF-8, while bytes still
        // carried are a sequence cut off by the end of the file, which is not UTF-8.
        if (block.size() == carried.size()) {
            m_encoding = carried.isEmpty() ? Encoding::Utf8 : Encoding::Windows1252;
            break;
        }
        const qsizetype cut = checkUtf8(block);
        if (cut < 0) {
            m_encoding = Encoding::Windows1252;
            break;
        }
        // With cut 0 nothing is carried, so the next block starts fresh.
        carried = block.right(cut);
    }
    m_file.seek(0);
}

QString CsvReader::decode(const QByteArray& bytes) {
    if (m_encoding != Encoding::Windows1252) {
        // The decoder keeps a sequence cut by the block's end for the next block.
        return m_decoder(bytes);
    }
    // One character per byte: bytes 0x80..0x9F come from the table, all others are the Latin-1
    // character of the same value.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        *out++ = (c >= 0x80 && c < 0xA0) ? QChar(kHighControls[c - 0x80]) : QChar(c);
    }
    return text;
}

bool CsvReader::fill() {
    if (m_pos < m_text.size())
        return true;
    const QByteArray block = m_file.read(kBlock);
    m_text = decode(block);
    m_pos = 0;
    // A block can decode to no text when the decoder holds back all of its bytes as an unfinished
    // sequence; then the next block is read, until one gives text or the file ends.
    return !m_text.isEmpty() || (!block.isEmpty() && fill());
}

bool CsvReader::atEnd() {
    return !fill();
}

QChar CsvReader::take() {
    return m_text[m_pos++];
}

// The quote flag just toggles, so a doubled quote inside a quoted field flips it twice and leaves
// it unchanged.
void CsvReader::detectSeparator() {
    if (m_encoding == Encoding::Utf8WithMark)
        m_file.seek(3);
    int commas = 0;
    int semicolons = 0;
    int tabs = 0;
    bool quoted = false;
    // The first record may be longer than a block: blocks are added until it ends.
    for (qsizetype i = 0;; ++i) {
        while (i >= m_text.size()) {
            const QByteArray block = m_file.read(kBlock);
            if (block.isEmpty())
                break;
            m_text += decode(block);
        }
        if (i >= m_text.size())
            break;
        const QChar c = m_text[i];
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u'\t')
            ++tabs;
    }
    // Ties favour the comma, except that semicolons equal to tabs still win: "a;b\tc" gives ';',
    // while "a\tb,c" stays ','.
    if (semicolons > commas && semicolons >= tabs)
        m_separator = u';';
    else if (tabs > commas && tabs > semicolons)
        m_separator = u'\t';
}

// Line breaks before a record are skipped, and each one still counts a line, so a blank line gives
// no record.
bool CsvReader::next(QStringList& fields) {
    fields.clear();
    while (true) {
        if (atEnd())
            return false;
        const QChar c = m_text[m_pos];
        if (c != u'\n' && c != u'\r')
            break;
        take();
        // CR LF counts as one line break, and a lone CR or LF counts as one too.
        if (c == u'\r' && !atEnd() && m_text[m_pos] == u'\n')
            take();
        ++m_line;
    }
    // The record's own line is kept apart from m_line, which moves on past any line breaks inside
    // quoted fields.
    m_recordLine = m_line;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    while (true) {
        if (atEnd()) {
            if (quoted)
                throw CsvError(
                    QStringLiteral("The file ends inside the quoted field that begins on line %1.")
                        .arg(m_recordLine));
            // A last record without a final line break still ends here with its last field.
            fields.append(field);
            return true;
        }
        const QChar c = take();
        if (quoted) {
            if (c == u'"') {
                // A doubled quote inside quotes is one literal quote; any other quote closes the
                // field, and the characters after it are added unquoted.
                if (!atEnd() && m_text[m_pos] == u'"') {
                    take();
                    field += u'"';
                } else {
                    quoted = false;
                }
                continue;
            }
            // For CR LF, the CR goes through takeRun, which stops at once at the LF; the LF then
            // counts the line, so the pair is counted once and both characters are kept.
            if (c == u'\n' || (c == u'\r' && (atEnd() || m_text[m_pos] != u'\n'))) {
                ++m_line;
                field += c;
                continue;
            }
            field += takeRun(m_pos - 1, false);
            continue;
        }
        if (c == m_separator) {
            fields.append(field);
            field.clear();
            fieldStarted = false;
        } else if (c == u'"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && !atEnd() && m_text[m_pos] == u'\n')
                take();
            ++m_line;
            fields.append(field);
            return true;
        } else {
            field += takeRun(m_pos - 1, true);
            fieldStarted = true;
        }
    }
}

QStringView CsvReader::takeRun(qsizetype start, bool unquoted) {
    // Characters that end nothing are taken together: one append per run, not per character.
    while (m_pos < m_text.size()) {
        const QChar n = m_text[m_pos];
        if (n == u'"' || n == u'\n' || n == u'\r' || (unquoted && n == m_separator))
            break;
        ++m_pos;
    }
    // The view points into m_text, so the caller appends it before the next fill replaces the
    // block.
    return QStringView(m_text).mid(start, m_pos - start);
}
