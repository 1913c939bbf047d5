#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <stdexcept>

// A file that cannot be read as a list of records.
class CsvError : public std::runtime_error {
public:
    explicit CsvError(const QString& message)
        : std::runtime_error(message.toStdString()) {}
};

// A comma-, semicolon- or tab-separated file read one record at a time (RFC 4180: a quoted field
// may hold separators, doubled quotes and line breaks), so a long file is never held whole.
//
// Opening looks at the file first. Its encoding: UTF-8 after a byte-order mark; else UTF-8 when
// every byte of the file reads as UTF-8; else Windows-1252 (a spreadsheet's "CSV" on Windows).
// Its separator: the one of comma, semicolon and tab that the first record holds most often
// outside quotes, a comma when none is there.
class CsvReader {
public:
    enum class Encoding { Utf8, Utf8WithMark, Windows1252 };

    // Throws CsvError naming the file when it cannot be opened.
    explicit CsvReader(const QString& path);

    Encoding encoding() const { return m_encoding; }
    QChar separator() const { return m_separator; }
    // The next record's fields; false at the end. A line without any character is no record.
    // Throws CsvError when the file ends inside a quoted field.
    bool next(QStringList& fields);
    // The line of the file on which the record last read starts, counted from 1.
    qint64 line() const { return m_recordLine; }

private:
    // Makes the decoded text hold at least one character past m_pos; false at the file's end.
    bool fill();
    QChar take();
    // From start (already taken) on, every character that is not a quote or a line break (nor,
    // unquoted, the separator); stops at the block's end.
    QStringView takeRun(qsizetype start, bool unquoted);
    bool atEnd();
    void detectEncoding();
    void detectSeparator();
    QString decode(const QByteArray& bytes);

    QFile m_file;
    Encoding m_encoding = Encoding::Utf8;
    QChar m_separator = u',';
    QString m_text;
    qsizetype m_pos = 0;
    // A mark the reader skipped itself; the text's own U+FEFF is kept.
    QStringDecoder m_decoder{QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom};
    qint64 m_line = 1;
    qint64 m_recordLine = 0;
};

// How the dialog names the encoding, e.g. "Windows-1252".
QString encodingName(CsvReader::Encoding encoding);
