#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <openssl/types.h>

// One table's rows for one office and closing date, as the offices exchange
// them: UTF-8 text with a header (magic line, version, table, office, date,
// column names and types, row count), one line per row with every value
// typed and escaped so that any text survives, and a checksum over all of it.

// What a column may hold. The declared types are only TEXT or INTEGER, so
// dates and time stamps are named as such, and whole numbers by what they
// count.
enum class ValueKind { Text, Amount, TraNumber, Count, Date, DateTime };

struct ColumnRule
{
    QString name;
    ValueKind kind = ValueKind::Text;
    bool nullable = true;
};

struct DataFileHeader
{
    QString table;
    QString office;
    QDate date;
    QStringList columns;
    QStringList types;   // declared types, for the reader's information
    qint64 rows = 0;
};

// One value as a file carries it; text and blob bytes stay valid until the
// reader moves to the next row.
struct FileValue
{
    enum Type : char { Null = 'N', Integer = 'I', Real = 'R', Blob = 'B', Text = 'T' };
    Type type = Null;
    qint64 integer = 0;
    double real = 0;
    const char *bytes = nullptr;   // UTF-8 text or blob
    qsizetype size = 0;

    QVariant toVariant() const;
    // The value as a message shows it.
    QString shown() const;
};

// Empty when value may stand in a column of rule; else what is wrong, as
// "holds 1.5 in the column X, where an amount (a whole number of paise)
// belongs". Only what a window could have stored stands: text holds no
// control character (line breaks and tabs included) and starts with no
// byte-order mark, and a whole number is what its column's window takes.
QString kindMismatch(const FileValue &value, const ColumnRule &rule);

// SHA-256, the checksum of the data files, by libcrypto (which uses the
// processor's SHA instructions where it has them).
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(const char *data, qsizetype size);
    // The 32-byte digest, empty when libcrypto failed (no file then matches
    // it); the object is then spent.
    QByteArray result();

    static QByteArray hash(const QByteArray &data);

private:
    EVP_MD_CTX *m_context;
    bool m_ok;
};

// Reads a data file as a stream: the header at once, then row by row, the
// checksum computed on the way. A fault ends the rows with error() set.
class DataFileReader
{
public:
    // Far above any office's files; a bigger file is refused unread.
    static constexpr qint64 MaxFileSize = qint64(256) << 20;

    DataFileReader();
    ~DataFileReader();
    DataFileReader(const DataFileReader &) = delete;
    DataFileReader &operator=(const DataFileReader &) = delete;

    // A regular file only (no device, pipe or oversized file is opened for
    // reading); reads the header. False with error() when refused.
    bool open(const QString &fileName);
    // Whether fileName is a regular file that starts as a data file does,
    // whatever its name and however damaged past its first line.
    static bool isDataFile(const QString &fileName);

    const DataFileHeader &header() const { return m_header; }
    // From now on every value is checked against its column's rule (one
    // rule per column, in the file's column order).
    void setRules(const QList<ColumnRule> &rules) { m_rules = rules; }

    // Moves to the next row: false after the last row (error() empty when
    // the file proved whole and unaltered) or at a fault.
    bool next();
    const FileValue &value(int column) const { return m_values[column]; }
    const QList<FileValue> &values() const { return m_values; }
    int lineNumber() const { return int(m_line); }
    // Bytes read so far.
    qint64 position() const { return m_consumed; }

    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    // The file's checksum (hex), once it has proved whole and unaltered.
    QByteArray checksum() const { return m_checksum; }

private:
    bool readLine(const char **begin, qsizetype *size);
    bool fill();
    bool fail(const QString &why);
    bool failRow(const QString &why);
    bool readHeader();
    bool parseRow(const char *line, qsizetype size);
    bool finishFile(const char *trailer, qsizetype size);
    void hashConsumed();

    int m_fd = -1;
    QByteArray m_buffer;
    qsizetype m_start = 0;       // first unread byte in m_buffer
    qsizetype m_end = 0;         // end of the bytes read into m_buffer
    qsizetype m_hashed = 0;      // bytes of m_buffer already in the checksum
    bool m_eof = false;
    qint64 m_size = 0;           // the file's size when opened
    qint64 m_consumed = 0;
    qint64 m_line = 0;
    qint64 m_rowsRead = 0;
    bool m_done = false;
    Sha256 m_hash;
    DataFileHeader m_header;
    QList<ColumnRule> m_rules;
    QList<FileValue> m_values;
    QByteArray m_scratch;
    QByteArray m_checksum;
    QString m_error;
};

// Builds one data file in memory and puts it in place: written to a
// temporary name beside the target, every write checked, synced, read back
// and verified, then renamed over the target. A file that fails never
// replaces an earlier good one.
class DataFileWriter
{
public:
    DataFileWriter(const DataFileHeader &header, const QList<ColumnRule> &rules = {});

    // Adds the value of the next column of the current row; false when the
    // value does not suit the column (error() says which row and column).
    bool add(const QVariant &value);
    // A value added to the current row, as the file carries it.
    const FileValue &value(int column) const { return m_values[column]; }
    const QList<FileValue> &values() const { return m_values; }
    void endRow();
    qint64 rowCount() const { return m_rows; }

    // The file's bytes, checksum and all.
    QByteArray bytes() const;
    // Writes fileName, under fileName + temporarySuffix() until it has been
    // written whole and synced; the caller syncs the folder once its files
    // are in place.
    bool save(const QString &fileName);
    static QString temporarySuffix() { return QStringLiteral(".part"); }
    QString error() const { return m_error; }
    // The checksum (hex) of the file saved.
    QByteArray checksum() const { return m_checksum; }

private:
    DataFileHeader m_header;
    QList<ColumnRule> m_rules;
    QByteArray m_body;
    QList<FileValue> m_values;   // the current row's, their text in m_texts
    QList<QByteArray> m_texts;
    int m_column = 0;
    qint64 m_rows = 0;
    QByteArray m_checksum;
    QString m_error;
};
