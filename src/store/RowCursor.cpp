/*
 * Walks a dataset's rows through the stream the dataset hands out, reading columns as UTF-8 bytes
 * or as QString; the column count is read once, at construction.
 */
#include "store/RowCursor.h"

#include "store/Dataset.h"
#include "store/RowSource.h"
#include "store/Utf8Text.h"

RowCursor::RowCursor(Dataset& dataset)
    : m_stream(dataset.rowStream())
    , m_columns(m_stream->columnCount()) {
}

RowCursor::~RowCursor() = default;

bool RowCursor::next() {
    return m_stream->next();
}

QByteArrayView RowCursor::utf8(int column, QByteArray& scratch) const {
    return m_stream->utf8(column, scratch);
}

QString RowCursor::text(int column) const {
    QByteArray scratch;
    const QByteArrayView bytes = utf8(column, scratch);
    return textFromUtf8(bytes.data(), bytes.size());
}
