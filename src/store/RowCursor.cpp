#include "store/RowCursor.h"

#include "store/Connection.h"
#include "store/Dataset.h"
#include "store/DbError.h"
#include "store/Utf8Text.h"

#include <QVariant>
#include <sqlite3.h>

namespace {

bool isAscii(const unsigned char* bytes, int size) {
    for (int i = 0; i < size; ++i)
        if (bytes[i] >= 0x80)
            return false;
    return true;
}

} // namespace

RowCursor::RowCursor(Dataset& dataset)
    : m_dataset(dataset) {
    if (dataset.connection().isServer()) {
        m_stream = dataset.serverRowStream();
        m_columns = int(m_stream->columns.size());
        return;
    }
    m_stmt = dataset.prepareRowStream(m_first);
    m_columns = sqlite3_column_count(m_stmt) - m_first;
}

RowCursor::~RowCursor() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

bool RowCursor::next() {
    if (m_stream)
        return m_stream->next();
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw DbError(QString::fromUtf8(sqlite3_errmsg(m_dataset.connection().handle())));
}

QByteArrayView RowCursor::utf8(int column, QByteArray& scratch) const {
    if (m_stream) {
        const int at = m_stream->columns[size_t(column)];
        const ServerResult& rows = m_stream->rows;
        const int row = m_stream->at;
        if (rows.isNull(row, at))
            return QByteArrayView();
        const QByteArrayView raw(rows.bytes(row, at), rows.length(row, at));
        const QByteArray text = QByteArray::fromRawData(raw.data(), raw.size());
        switch (ServerTypes::kindOf(rows.typeOf(at), text)) {
        case ServerTypes::Kind::Text:
            return raw; // the server holds valid UTF-8 only
        case ServerTypes::Kind::Integer:
            if (rows.typeOf(at) != 16)
                return raw;
            break;
        default:
            break;
        }
        scratch = rows.value(row, at).toString().toUtf8();
        return scratch;
    }
    const int at = m_first + column;
    switch (sqlite3_column_type(m_stmt, at)) {
    case SQLITE_INTEGER: // SQLite writes an integer as Qt does: plain decimal digits
        return QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, at)),
                              sqlite3_column_bytes(m_stmt, at));
    case SQLITE_FLOAT:
        scratch = QVariant(sqlite3_column_double(m_stmt, at)).toString().toUtf8();
        return scratch;
    case SQLITE_TEXT: {
        const auto* text = sqlite3_column_text(m_stmt, at);
        const int size = sqlite3_column_bytes(m_stmt, at);
        const char* chars = reinterpret_cast<const char*>(text);
        if (isAscii(text, size))
            return QByteArrayView(chars, size);
        // Decoded as a shown cell is, so malformed bytes come out as the grid shows them.
        scratch = textFromUtf8(chars, size).toUtf8();
        return scratch;
    }
    case SQLITE_BLOB:
        scratch = QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(m_stmt, at)),
                                    sqlite3_column_bytes(m_stmt, at))
                      .toUtf8();
        return scratch;
    default:
        return QByteArrayView();
    }
}

QString RowCursor::text(int column) const {
    QByteArray scratch;
    const QByteArrayView bytes = utf8(column, scratch);
    return textFromUtf8(bytes.data(), bytes.size());
}
