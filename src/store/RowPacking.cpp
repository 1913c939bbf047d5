/*
 * Packs one fetched row into a single buffer and reads single cells back out of it. pack writes a
 * header for each column, a type byte and then the running end offset of that column's bytes,
 * followed by all the cell bytes. unpack finds a column's start as the end offset stored in the
 * header before it, so one cell is read without walking the rest of the row. nullRow gives the
 * same layout with no data bytes at all.
 */
#include "store/RowPacking.h"

#include "store/Utf8Text.h"

#include <cstring>

namespace RowPacking {

QByteArray pack(const Cell* cells, int count) {
    // Integers and floats take eight bytes each, text and blobs their length, and NULL none. For
    // example an integer and three-byte text give 2 * 5 header bytes + 8 + 3 = 21 bytes.
    int size = count * kCellHeader;
    for (int c = 0; c < count; ++c)
        size += cells[c].type == IntegerCell || cells[c].type == FloatCell ? 8 : cells[c].length;
    QByteArray packed(size, Qt::Uninitialized);
    char* header = packed.data();
    char* data = header + count * kCellHeader;
    quint32 end = 0;
    for (int c = 0; c < count; ++c, header += kCellHeader) {
        const Cell& cell = cells[c];
        int length = 0;
        switch (cell.type) {
        case IntegerCell:
            memcpy(data + end, &cell.integer, 8);
            length = 8;
            break;
        case FloatCell:
            memcpy(data + end, &cell.real, 8);
            length = 8;
            break;
        case TextCell:
        case BlobCell:
            if (cell.length > 0)
                memcpy(data + end, cell.bytes, size_t(cell.length));
            length = cell.length;
            break;
        default:
            break;
        }
        // end is cumulative, so each header holds where its own cell ends. A NULL cell keeps the
        // previous end and reads back as a zero-length cell.
        end += quint32(length);
        header[0] = cell.type;
        memcpy(header + 1, &end, sizeof end);
    }
    return packed;
}

QByteArray nullRow(int columns) {
    QByteArray packed(columns * kCellHeader, '\0');
    for (int c = 0; c < columns; ++c)
        packed[c * kCellHeader] = NullCell;
    return packed;
}

QVariant unpack(const QByteArray& packed, int column, int columns) {
    if (column < 0 || column >= columns)
        return QVariant();
    const char* header = packed.constData() + column * kCellHeader;
    const char* data = packed.constData() + columns * kCellHeader;
    quint32 end = 0;
    quint32 start = 0;
    memcpy(&end, header + 1, sizeof end);
    // Column 0 starts at offset 0; every later column starts where the header before it says its
    // cell ended.
    if (column > 0)
        memcpy(&start, header - kCellHeader + 1, sizeof start);
    switch (CellType(header[0])) {
    case IntegerCell: {
        qint64 v = 0;
        memcpy(&v, data + start, 8);
        return QVariant(v);
    }
    case FloatCell: {
        double v = 0;
        memcpy(&v, data + start, 8);
        return QVariant(v);
    }
    case TextCell:
        return QVariant(textFromUtf8(data + start, qsizetype(end - start)));
    case BlobCell:
        return QVariant(QByteArray(data + start, qsizetype(end - start)));
    default:
        return QVariant();
    }
}

} // namespace RowPacking
