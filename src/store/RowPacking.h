#pragma once

#include <QByteArray>
#include <QVariant>

// A fetched row in one buffer: per column a type byte and the end offset of its bytes, then
// the bytes themselves. Holding a large result this way costs one allocation per row instead
// of one per cell.
namespace RowPacking {

enum CellType : char { NullCell, IntegerCell, FloatCell, TextCell, BlobCell };
constexpr int kCellHeader = 1 + int(sizeof(quint32));

struct Cell {
    CellType type = NullCell;
    qint64 integer = 0;
    double real = 0;
    const char* bytes = nullptr;
    int length = 0;
};

QByteArray pack(const Cell* cells, int count);
// A row whose every cell is NULL (a keyed row that is no longer stored).
QByteArray nullRow(int columns);
QVariant unpack(const QByteArray& packed, int column, int columns);

} // namespace RowPacking
