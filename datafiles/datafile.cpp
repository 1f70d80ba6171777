/*
 * Reads and writes a line-based, tab-separated data file made of a magic line, seven keyed header
 * lines (version, table, office, date, columns, types, rows), one line per row and an "end"
 * trailer holding the SHA-256 hex of every byte before it. Each value in a row starts with a type
 * letter: N, I, R, T or B. The writer collects rows through add() and endRow(), and bytes() puts
 * the header before them and the checksum after them. save() writes the result under a temporary
 * name, syncs it, reads it back through DataFileReader with the same rules, and only then replaces
 * the target. The reader hashes bytes as it consumes them, and a problem inside the file is
 * reported only once the trailer's checksum has matched.
 */
#include "datafile.h"

#include "core/db/regularfile.h"
#include "core/values/columnvalues.h"
#include "core/values/dates.h"
#include "core/values/money.h"
#include "filewrite.h"

#include <QFile>

#include <openssl/evp.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The first line of every file. readHeader requires these bytes followed by '\n', while isDataFile
// compares only the bytes themselves.
const QByteArray magic = QByteArrayLiteral("ORVALEN DATA FILE");
// Every data row starts with one of the type letters N, I, R, T or B, so a line beginning with
// these four bytes can only be the trailer.
const QByteArray trailerKey = QByteArrayLiteral("end\t");
// bytes() writes this number, and readHeader refuses a file whose version is larger than it.
constexpr int FormatVersion = 1;
// The magic line plus the seven keyed lines; readHeader reads the seven as HeaderLines - 1.
constexpr int HeaderLines = 8;
// A file always ends with these 64 hex characters and a '\n', which is how save() slices the
// checksum out of the content.
constexpr qsizetype ChecksumHex = 64;   // SHA-256 in hex, the trailer's value

QString incomplete()
{
    return QStringLiteral("it is incomplete");
}

QString altered()
{
    return QStringLiteral("its contents do not match its checksum (it was altered or damaged)");
}

QString damagedHeader()
{
    return QStringLiteral("its header is damaged");
}

// The backslash is escaped first, so every backslash in the output begins one of the four escapes.
// A tab inside a value becomes the two bytes backslash and 't', so a raw tab always separates
// values and a raw newline always ends a line.
void appendEscaped(QByteArray &out, const char *s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        switch (s[i]) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += s[i];
        }
    }
}

// The text is converted to UTF-8 first, and its bytes are then escaped as above.
void appendEscaped(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    appendEscaped(out, utf8.constData(), utf8.size());
}

// Appends the unescaped form of s to out; false for a stray backslash.
bool appendUnescaped(QByteArray &out, const char *s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash as the last byte has nothing after it to escape.
        if (++i >= n)
            return false;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        // Only the four escapes that appendEscaped writes are accepted; any other byte after a
        // backslash fails the value.
        default: return false;
        }
    }
    return true;
}

// Used for header values. readHeader has already checked those lines with validUtf8, so fromUtf8
// never has to replace bad bytes here.
bool unescapedText(const char *s, qsizetype n, QString *out)
{
    QByteArray bytes;
    bytes.reserve(n);
    if (!appendUnescaped(bytes, s, n))
        return false;
    *out = QString::fromUtf8(bytes);
    return true;
}

// A strict UTF-8 check. It refuses truncated sequences, overlong forms, surrogates and code points
// above U+10FFFF. Runs of plain ASCII are skipped 8 bytes at a time.
bool validUtf8(const char *text, qsizetype n)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    qsizetype i = 0;
    while (i < n) {
        // memcpy reads 8 bytes without an unaligned load. If any byte has its high bit set, the
        // loop stops and the byte-by-byte decoding below takes over.
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length;
        quint32 point;
        // C0 and C1 would begin overlong two-byte forms, so two-byte leads start at C2.
        // Continuation bytes (80 to BF) and F5 to FF fall to the else branch and fail.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            point = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            point = c & 0x07;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (s[i + k] & 0x3F);
        }
        // For example, E0 80 80 decodes to 0, which is below 0x800 and so overlong, and ED A0 80
        // decodes to 0xD800, a surrogate. Both are refused.
        if ((length == 3 && (point < 0x800 || (point >= 0xD800 && point <= 0xDFFF)))
            || (length == 4 && (point < 0x10000 || point > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

// Reads n decimal digits, and returns -1 if any byte is not a digit. Callers pass at most 4
// digits, so the value cannot overflow.
int digits(const char *s, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// 'YYYY-MM-DD', a real day.
bool isIsoDate(const char *s, qsizetype n)
{
    // The fixed positions, the digit checks and QDate::isValid together refuse month 13, a day 31
    // in a 30-day month and year 0000.
    if (n != 10 || s[4] != '-' || s[7] != '-')
        return false;
    const int y = digits(s, 4), m = digits(s + 5, 2), d = digits(s + 8, 2);
    return y > 0 && m > 0 && d > 0 && QDate::isValid(y, m, d);
}

// 'YYYY-MM-DD HH:MM:SS'
bool isIsoDateTime(const char *s, qsizetype n)
{
    // The first 10 bytes go through isIsoDate. The seconds must stay below 60, so a leap second 60
    // is refused.
    if (n != 19 || !isIsoDate(s, 10) || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return false;
    const int h = digits(s + 11, 2), m = digits(s + 14, 2), sec = digits(s + 17, 2);
    return h >= 0 && h < 24 && m >= 0 && m < 60 && sec >= 0 && sec < 60;
}

// Both cases are accepted, although the writer's toHex produces only lowercase.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// from_chars has to consume every byte. An empty value, a leading '+', spaces or trailing bytes
// fail, and so does a number out of range for T.
template<typename T>
bool parseNumber(const char *s, qsizetype n, T *out)
{
    if (n == 0)
        return false;
    const auto r = std::from_chars(s, s + n, *out);
    return r.ec == std::errc() && r.ptr == s + n;
}

// A control character (C0, DEL or C1) anywhere, or a byte-order mark at the
// start: no box of the program takes either, and a NUL ends the text where
// it is read as a C string. Every exchanged text column is a code, a type or
// a name typed on one line, so none takes a line break or a tab.
bool isOneLineText(const char *text, qsizetype n)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text);
    if (n >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        // Values reaching this check are already valid UTF-8. There, C1 controls U+0080 to U+009F
        // are always encoded as C2 followed by 80 to 9F, so checking the second byte catches them,
        // and the check below 0x20 catches tab, newline and NUL.
        if (s[i] < 0x20 || s[i] == 0x7F || (s[i] == 0xC2 && i + 1 < n && s[i + 1] <= 0x9F))
            return false;
    }
    return true;
}

// Only the three whole-number kinds map to a WholeNumbers kind; every other kind gives nullopt.
std::optional<WholeNumbers::Kind> wholeNumberKind(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Amount: return WholeNumbers::Kind::Amount;
    case ValueKind::TraNumber: return WholeNumbers::Kind::TraNumber;
    case ValueKind::Count: return WholeNumbers::Kind::Count;
    default: return std::nullopt;
    }
}

// Describes what belongs in a column, for error messages. Whole-number kinds take their wording
// from WholeNumbers, and an unlisted kind gives an empty string.
QString kindName(ValueKind kind)
{
    if (const auto whole = wholeNumberKind(kind))
        return WholeNumbers::described(*whole);
    switch (kind) {
    case ValueKind::Text: return QStringLiteral("text without control characters or a leading byte-order mark");
    case ValueKind::Date: return QStringLiteral("a date (YYYY-MM-DD)");
    case ValueKind::DateTime: return QStringLiteral("a date and time (YYYY-MM-DD HH:MM:SS)");
    default: return QString();
    }
}

} // namespace

// ---- values -------------------------------------------------------------------

QVariant FileValue::toVariant() const
{
    // Text is decoded from UTF-8 and a blob is copied into a new QByteArray, so the result no
    // longer points into the reader's buffers.
    switch (type) {
    case Null: return QVariant();
    case Integer: return QVariant::fromValue<qlonglong>(integer);
    case Real: return real;
    case Blob: return QByteArray(bytes, size);
    case Text: return QString::fromUtf8(bytes, size);
    }
    return QVariant();
}

// Renders a value for error messages. A real is printed with 17 significant digits, so the message
// shows exactly the double that was read.
QString FileValue::shown() const
{
    switch (type) {
    case Null: return QStringLiteral("no value");
    case Integer: return QString::number(integer);
    case Real: return QString::number(real, 'g', 17);
    case Blob: return QStringLiteral("binary data");
    case Text: {
        // What cannot be seen is shown by its code (a leading byte-order
        // mark too, which fromUtf8 would drop).
        const bool mark = size >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0;
        const QString text = QString::fromUtf8(bytes + (mark ? 3 : 0), size - (mark ? 3 : 0));
        QString out = mark ? QStringLiteral("\\uFEFF") : QString();
        // At most 40 characters are shown; the line below adds "..." when the text is longer.
        for (const QChar c : text.left(40)) {
            // Characters that cannot be seen are shown as their code; for example, a tab becomes
            // \x09.
            if (c.category() == QChar::Other_Control)
                out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
            else if (c == QChar(0xFEFF))
                out += QStringLiteral("\\uFEFF");
            else
                out += c;
        }
        return u'"' + out + (text.size() > 40 ? QStringLiteral("...\"") : QStringLiteral("\""));
    }
    }
    return QString();
}

// Returns an empty string when the value suits the rule; otherwise returns a phrase starting with
// "holds", which callers prefix with "line N" or "row N". A null passes in any nullable column
// whatever its kind. Otherwise the stored type must match: dates must be Text, and an Integer in a
// Date column fails.
QString kindMismatch(const FileValue &value, const ColumnRule &rule)
{
    bool ok = false;
    if (value.type == FileValue::Null) {
        if (rule.nullable)
            return QString();
        return QStringLiteral("holds no value in the column %1, which must have one").arg(rule.name);
    }
    switch (rule.kind) {
    case ValueKind::Text: ok = value.type == FileValue::Text && isOneLineText(value.bytes, value.size); break;
    case ValueKind::Amount:
    case ValueKind::TraNumber:
    case ValueKind::Count: {
        // These three cases are exactly the kinds that wholeNumberKind maps, so the optional
        // always holds a value here.
        const WholeNumbers::Kind whole = *wholeNumberKind(rule.kind);
        ok = value.type == FileValue::Integer && WholeNumbers::fits(whole, value.integer);
        // Only an Amount that is too large gets its own message naming the limit. Other kinds that
        // fail, and non-integers, get the general message below.
        if (!ok && value.type == FileValue::Integer && whole == WholeNumbers::Kind::Amount)
            return QStringLiteral("holds %1 in the column %2, beyond %3 paise, the largest amount Orvalen holds")
                .arg(value.shown(), rule.name)
                .arg(Money::MaxMinor);
        break;
    }
    case ValueKind::Date: ok = value.type == FileValue::Text && isIsoDate(value.bytes, value.size); break;
    case ValueKind::DateTime: ok = value.type == FileValue::Text && isIsoDateTime(value.bytes, value.size); break;
    }
    if (ok)
        return QString();
    return QStringLiteral("holds %1 in the column %2, where %3 belongs").arg(value.shown(), rule.name, kindName(rule.kind));
}

// ---- reading ------------------------------------------------------------------

namespace {
// The buffer of the last file read, kept for the next: an append reads
// thousands of small files one after the other.
QByteArray &spareBuffer()
{
    // Being thread_local, each thread reuses its own buffer without any locking.
    thread_local QByteArray buffer;
    return buffer;
}
} // namespace

namespace {

// Fetched once, rather than looked up again by every file's hash.
const EVP_MD *sha256Method()
{
    // Fetched on the first call. If the fetch fails, the method is null and every Sha256 object
    // stays not ok.
    static const EVP_MD *const method = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
    return method;
}

} // namespace

// m_ok records whether the context was created and initialised. Once it is false, addData stops
// feeding data and result() returns an empty array.
Sha256::Sha256() : m_context(EVP_MD_CTX_new())
{
    m_ok = m_context && sha256Method() && EVP_DigestInit_ex(m_context, sha256Method(), nullptr) == 1;
}

Sha256::~Sha256()
{
    EVP_MD_CTX_free(m_context);
}

void Sha256::addData(const char *data, qsizetype size)
{
    m_ok = m_ok && EVP_DigestUpdate(m_context, data, size_t(size)) == 1;
}

// The digest is allocated at the largest size any method can produce, then cut to the length
// reported, which is 32 bytes for SHA-256.
QByteArray Sha256::result()
{
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    m_ok = m_ok && EVP_DigestFinal_ex(m_context, reinterpret_cast<unsigned char *>(digest.data()), &size) == 1;
    return m_ok ? digest.left(size) : QByteArray();
}

// On failure this returns an empty array. Its hex is empty too, so it can never equal a trailer's
// 64 characters.
QByteArray Sha256::hash(const QByteArray &data)
{
    Sha256 h;
    h.addData(data.constData(), data.size());
    return h.result();
}

DataFileReader::DataFileReader() = default;

// The buffer is only handed on when open() got a descriptor. A buffer above 8 MiB is dropped
// instead, so one large file does not keep that memory tied to the thread.
DataFileReader::~DataFileReader()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        if (m_buffer.size() <= (8 << 20))
            spareBuffer() = std::move(m_buffer);
    }
}

bool DataFileReader::open(const QString &fileName)
{
    // Opened without waiting (a pipe would block) and looked at before a
    // byte is read: only a regular file of a sane size is a data file.
    QString why;
    // RegularFile::open also stores the file's size in m_size. fill() treats that size as the end
    // of the file, so bytes added after opening are never read.
    m_fd = RegularFile::open(fileName, O_RDONLY, &why, &m_size);
    if (m_fd < 0)
        return fail(why);
    if (m_size > MaxFileSize)
        return fail(QStringLiteral("it is larger than %1 MB, far more than an office's data").arg(MaxFileSize >> 20));
    // Takes the thread's spare buffer and leaves an empty one in its place for any other reader on
    // the same thread.
    m_buffer = std::exchange(spareBuffer(), QByteArray());
    // The buffer is the file size plus one, but at least 4096 bytes and at most 1 MiB. For
    // example, a 10,000-byte file gets 10,001 bytes and fits in one buffer. A 5 MB file starts at
    // 1 MiB, and fill() doubles the buffer whenever a line does not fit.
    const qsizetype wanted = qMin<qint64>(qMax<qint64>(m_size + 1, 4096), 1 << 20);
    if (m_buffer.size() < wanted)
        m_buffer.resize(wanted);
    return readHeader();
}

// Does not check the size, the header or the '\n' after the magic. A file shorter than the magic
// returns false.
bool DataFileReader::isDataFile(const QString &fileName)
{
    // Looked at as open() does, and read no further than the magic.
    const int fd = RegularFile::open(fileName, O_RDONLY, nullptr);
    if (fd < 0)
        return false;
    QByteArray head(magic.size(), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, size_t(head.size() - got));
        // A read interrupted by a signal is retried. A result of 0 means end of file, and a
        // negative result is an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    return got == head.size() && head == magic;
}

// Only the first reason is kept. Setting m_done makes every later call to next() return false.
bool DataFileReader::fail(const QString &why)
{
    if (m_error.isEmpty())
        m_error = why;
    m_done = true;
    return false;
}

// Lines already handed out lie before m_start. They are added to the hash here, before fill()
// moves or overwrites them.
void DataFileReader::hashConsumed()
{
    if (m_start > m_hashed)
        m_hash.addData(m_buffer.constData() + m_hashed, m_start - m_hashed);
    m_hashed = m_start;
}

bool DataFileReader::fill()
{
    // All the bytes the file had when it was opened are here: that is its end.
    if (m_consumed + (m_end - m_start) >= m_size)
        m_eof = true;
    if (m_eof || m_fd < 0)
        return false;
    hashConsumed();
    // The unread tail is moved to the front of the buffer. m_hashed becomes 0 because hashConsumed
    // has just covered everything before m_start.
    if (m_start > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_start, size_t(m_end - m_start));
        m_end -= m_start;
        m_start = 0;
        m_hashed = 0;
    }
    // A buffer full of one unfinished line is doubled, for example from 1 MiB to 2 MiB. Once the
    // buffer is larger than MaxFileSize, fill() fails, and the caller reports the file as
    // incomplete.
    if (m_end == m_buffer.size()) {
        if (m_buffer.size() > MaxFileSize)
            return false;
        m_buffer.resize(m_buffer.size() * 2);
    }
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.data() + m_end, size_t(m_buffer.size() - m_end));
        if (n < 0 && errno == EINTR)
            continue;
        // Any end or error stops further reads. Only an error records its own reason.
        if (n <= 0) {
            m_eof = true;
            if (n < 0)
                fail(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        m_end += n;
        return true;
    }
}

// The returned line is a pointer into m_buffer without its '\n'. It is valid only until the next
// fill(), which may move or reallocate the buffer. A last line without '\n' is never returned, so
// a file cut off mid-line reads as incomplete.
bool DataFileReader::readLine(const char **begin, qsizetype *size)
{
    qsizetype from = m_start;
    for (;;) {
        const char *data = m_buffer.constData();
        const void *nl = std::memchr(data + from, '\n', size_t(m_end - from));
        if (nl) {
            const char *end = static_cast<const char *>(nl);
            *begin = data + m_start;
            *size = end - *begin;
            m_consumed += *size + 1;
            m_start = end - data + 1;
            ++m_line;
            return true;
        }
        const qsizetype scanned = m_end - m_start;
        if (!fill())
            return false;
        // fill() has moved the tail to offset 0, so the search resumes just past the bytes already
        // scanned.
        from = m_start + scanned;
    }
}

bool DataFileReader::readHeader()
{
    // The magic line first, before anything else of a foreign file is read.
    while (m_end - m_start < magic.size() + 2 && fill()) {
    }
    const QByteArrayView start(m_buffer.constData() + m_start, qMin<qsizetype>(m_end - m_start, magic.size() + 2));
    if (start.startsWith(magic + "\r\n"))
        return fail(QStringLiteral("its line ends were changed when it was copied (copy it again, unchanged)"));
    if (!start.startsWith(magic + '\n'))
        return fail(start.size() > 0 && (magic + '\n').startsWith(start) ? incomplete()
                                                                         : QStringLiteral("it is not an Orvalen data file"));
    const char *line = nullptr;
    qsizetype size = 0;
    // The magic line has just been found, so this read always succeeds and only moves past it.
    readLine(&line, &size);

    QByteArrayView values[HeaderLines - 1];
    // The keys must come in this order. Each line must hold the key, a tab and then the value,
    // which may be empty.
    static const char *const keys[HeaderLines - 1] = {"version", "table", "office", "date", "columns", "types", "rows"};
    for (int i = 0; i < HeaderLines - 1; ++i) {
        if (!readLine(&line, &size))
            return fail(incomplete());
        const QByteArrayView l(line, size);
        const QByteArrayView key(keys[i]);
        if (!validUtf8(line, size) || !l.startsWith(key) || l.size() <= key.size() || l[key.size()] != '\t')
            return failRow(damagedHeader());
        values[i] = l.sliced(key.size() + 1);
    }
    int fileVersion = 0;
    if (!parseNumber(values[0].data(), values[0].size(), &fileVersion) || fileVersion < 1)
        return failRow(damagedHeader());
    if (fileVersion > FormatVersion)
        return failRow(QStringLiteral("it was written by a newer version of Orvalen"));
    // Each thread caches lists by their raw escaped line. The cache is cleared once it holds more
    // than 256 entries, so its memory stays bounded. A bad escape returns false.
    auto list = [](QByteArrayView value, QStringList *items) {
        // The files of one table carry the same list again and again.
        thread_local QHash<QByteArray, QStringList> seen;
        const QByteArray line(value.data(), value.size());
        if (const auto known = seen.constFind(line); known != seen.cend()) {
            *items = *known;
            return true;
        }
        items->clear();
        for (QByteArrayView part : line.split('\t')) {
            QString s;
            if (!unescapedText(part.data(), part.size(), &s))
                return false;
            *items << s;
        }
        if (seen.size() > 256)
            seen.clear();
        seen.insert(line, *items);
        return true;
    };
    DataFileHeader &h = m_header;
    // The date is set only when the text is a valid ISO date. Otherwise h.date stays invalid, and
    // the check below refuses the header.
    if (isIsoDate(values[3].data(), values[3].size()))
        h.date = QDate(digits(values[3].data(), 4), digits(values[3].data() + 5, 2), digits(values[3].data() + 8, 2));
    if (!unescapedText(values[1].data(), values[1].size(), &h.table)
        || !unescapedText(values[2].data(), values[2].size(), &h.office) || !list(values[4], &h.columns)
        || !list(values[5], &h.types) || !parseNumber(values[6].data(), values[6].size(), &h.rows) || h.rows < 0
        || !h.date.isValid() || h.columns.size() != h.types.size())
        return failRow(damagedHeader());
    // Sized once for the whole file. parseRow overwrites each FileValue in place for every row.
    m_values.resize(h.columns.size());
    return true;
}

// Returns true with the next row in m_values. Returns false both at a clean end and on failure;
// failed() and error() tell the two apart.
bool DataFileReader::next()
{
    if (m_done)
        return false;
    const char *line = nullptr;
    qsizetype size = 0;
    if (!readLine(&line, &size))
        return fail(incomplete());
    if (size >= trailerKey.size() && std::memcmp(line, trailerKey.constData(), size_t(trailerKey.size())) == 0) {
        if (!finishFile(line, size))
            return false;
        if (m_rowsRead != m_header.rows)
            return fail(QStringLiteral("it holds %1 rows where its header announces %2").arg(m_rowsRead).arg(m_header.rows));
        m_done = true;
        return false;
    }
    // A row beyond the announced count is counted here, and failRow with an empty reason counts
    // the rest. For example, with a header of 3 rows and 5 rows in the file, the 4th row reaches
    // this point and the message reports 5 rows where 3 were announced.
    if (m_rowsRead == m_header.rows) {
        ++m_rowsRead;
        return failRow(QString());
    }
    if (!parseRow(line, size))
        return false;
    ++m_rowsRead;
    return true;
}

bool DataFileReader::finishFile(const char *trailer, qsizetype size)
{
    // The checksum covers every byte before the trailer line.
    const qsizetype trailerStart = m_start - size - 1;
    if (trailerStart > m_hashed)
        m_hash.addData(m_buffer.constData() + m_hashed, trailerStart - m_hashed);
    m_hashed = m_start;
    const QByteArrayView sum(trailer + trailerKey.size(), size - trailerKey.size());
    // Nothing may follow the trailer.
    const bool last = m_start == m_end && !fill() && m_start == m_end;
    // Compared with lowercase hex, so a trailer written in uppercase hex is refused as altered.
    if (!last || sum != m_hash.result().toHex())
        return fail(altered());
    m_checksum = sum.toByteArray();
    return true;
}

// A fault inside the file: it is reported as such only when the file is
// whole and unaltered; otherwise the damage is the cause. Rows past the
// announced count are counted on the way.
bool DataFileReader::failRow(const QString &why)
{
    // An empty reason means the rows are being counted for the row-count message rather than a
    // reason being reported.
    const bool counting = why.isEmpty();
    const char *line = nullptr;
    qsizetype size = 0;
    for (;;) {
        // Without a trailer, the file is reported as incomplete whatever problem was met, since a
        // cut-off file explains that problem.
        if (!readLine(&line, &size))
            return fail(incomplete());
        if (size >= trailerKey.size() && std::memcmp(line, trailerKey.constData(), size_t(trailerKey.size())) == 0)
            break;
        if (counting)
            ++m_rowsRead;
    }
    if (!finishFile(line, size))
        return false;
    if (counting)
        return fail(QStringLiteral("it holds %1 rows where its header announces %2").arg(m_rowsRead).arg(m_header.rows));
    return fail(why);
}

bool DataFileReader::parseRow(const char *line, qsizetype size)
{
    const int lineNo = int(m_line);
    if (!validUtf8(line, size))
        return failRow(QStringLiteral("line %1 is not UTF-8 text").arg(lineNo));
    // Reserving the whole line's length means appends during this row never reallocate. Unescaped
    // text and decoded blobs are never longer than their source, so the pointers of earlier values
    // in the row stay valid.
    m_scratch.resize(0);   // the room stays for the next row
    if (m_scratch.capacity() < size)
        m_scratch.reserve(size);
    const qsizetype columns = m_values.size();
    const char *p = line;
    const char *const end = line + size;
    for (qsizetype c = 0; c < columns; ++c) {
        // Every column except the last ends at the next tab. The last runs to the end of the line
        // and must hold no tab, so a row with too few or too many values is refused.
        const char *tab = c + 1 < columns ? static_cast<const char *>(std::memchr(p, '\t', size_t(end - p))) : end;
        if (!tab || (c + 1 == columns && std::memchr(p, '\t', size_t(end - p))))
            return failRow(QStringLiteral("line %1 does not have %2 values").arg(lineNo).arg(columns));
        FileValue &v = m_values[c];
        const qsizetype n = tab - p;
        // An empty field has no type letter.
        if (n == 0)
            return failRow(QStringLiteral("line %1 holds an unreadable value").arg(lineNo));
        const char *body = p + 1;
        const qsizetype bodySize = n - 1;
        bool ok = true;
        switch (p[0]) {
        case 'N':
            v.type = FileValue::Null;
            // A null is the single letter N, with nothing after it.
            ok = bodySize == 0;
            break;
        case 'I':
            v.type = FileValue::Integer;
            ok = parseNumber(body, bodySize, &v.integer);
            break;
        case 'R':
            v.type = FileValue::Real;
            ok = parseNumber(body, bodySize, &v.real);
            break;
        case 'T':
            v.type = FileValue::Text;
            // Text without escapes points straight into the read buffer with no copy, so it is
            // valid only until the next readLine.
            if (!std::memchr(body, '\\', size_t(bodySize))) {
                v.bytes = body;
                v.size = bodySize;
            } else {
                const qsizetype at = m_scratch.size();
                ok = appendUnescaped(m_scratch, body, bodySize);
                v.bytes = m_scratch.constData() + at;
                v.size = m_scratch.size() - at;
            }
            break;
        case 'B': {
            v.type = FileValue::Blob;
            // Each byte is two hex digits, so an odd length fails. For example, the body 0aff
            // decodes to the two bytes 0x0A and 0xFF.
            ok = bodySize % 2 == 0;
            const qsizetype at = m_scratch.size();
            for (qsizetype i = 0; ok && i < bodySize; i += 2) {
                const int hi = hexDigit(body[i]);
                const int lo = hexDigit(body[i + 1]);
                ok = hi >= 0 && lo >= 0;
                m_scratch += char(hi << 4 | lo);
            }
            v.bytes = m_scratch.constData() + at;
            v.size = m_scratch.size() - at;
            break;
        }
        default:
            ok = false;
        }
        if (!ok)
            return failRow(QStringLiteral("line %1 holds an unreadable value").arg(lineNo));
        // Only the first m_rules.size() columns are checked against a rule. With no rules set, any
        // value that parses is accepted.
        if (c < m_rules.size()) {
            const QString wrong = kindMismatch(v, m_rules[c]);
            if (!wrong.isEmpty())
                return failRow(QStringLiteral("line %1 %2").arg(lineNo).arg(wrong));
        }
        p = tab + 1;
    }
    return true;
}

// ---- writing ------------------------------------------------------------------

DataFileWriter::DataFileWriter(const DataFileHeader &header, const QList<ColumnRule> &rules)
    : m_header(header), m_rules(rules)
{
}

namespace {

// A value as a file carries it; text's bytes are kept in *text.
FileValue fileValueOf(const QVariant &value, QByteArray *text)
{
    // A bool becomes the integer 0 or 1. Every type not listed is written as text through
    // toString's UTF-8. Text and blob values point into *text, so they last only as long as that
    // array is unchanged.
    FileValue v;
    if (value.isNull())
        return v;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        v.type = FileValue::Integer;
        v.integer = value.toLongLong();
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        v.type = FileValue::Real;
        v.real = value.toDouble();
        break;
    case QMetaType::QByteArray:
        v.type = FileValue::Blob;
        *text = value.toByteArray();
        v.bytes = text->constData();
        v.size = text->size();
        break;
    default:
        v.type = FileValue::Text;
        *text = value.toString().toUtf8();
        v.bytes = text->constData();
        v.size = text->size();
    }
    return v;
}

} // namespace

// m_values and m_texts grow to one entry per column and are reused for every row, and m_texts[c]
// owns the bytes that m_values[c] points to. The value goes into m_body before it is checked, so a
// value that fails is already in the body when add returns false. The error names row m_rows + 1,
// counted from 1.
bool DataFileWriter::add(const QVariant &value)
{
    if (m_column >= m_values.size()) {
        m_values.resize(m_column + 1);
        m_texts.resize(m_column + 1);
    }
    QByteArray &text = m_texts[m_column];
    const FileValue &v = m_values[m_column] = fileValueOf(value, &text);
    if (m_column > 0)
        m_body += '\t';
    switch (v.type) {
    case FileValue::Null: m_body += 'N'; break;
    case FileValue::Integer: m_body += 'I' + QByteArray::number(v.integer); break;
    // 17 significant digits, so the reader's from_chars gets back the same double.
    case FileValue::Real: m_body += 'R' + QString::number(v.real, 'g', 17).toLatin1(); break;
    // toHex writes lowercase digits, which hexDigit reads back.
    case FileValue::Blob: m_body += 'B' + text.toHex(); break;
    case FileValue::Text:
        m_body += 'T';
        appendEscaped(m_body, text.constData(), text.size());
        break;
    }
    const int column = m_column++;
    if (column < m_rules.size()) {
        const QString wrong = kindMismatch(v, m_rules[column]);
        if (!wrong.isEmpty()) {
            m_error = QStringLiteral("row %1 %2").arg(m_rows + 1).arg(wrong);
            return false;
        }
    }
    return true;
}

// The newline ends the row, the next add starts again at column 0, and m_rows supplies the
// header's rows line.
void DataFileWriter::endRow()
{
    m_body += '\n';
    m_column = 0;
    ++m_rows;
}

// The header lines are written in the order readHeader expects them, with the row count taken from
// m_rows.
QByteArray DataFileWriter::bytes() const
{
    QByteArray out;
    out.reserve(m_body.size() + 512);
    out += magic + '\n';
    out += "version\t" + QByteArray::number(FormatVersion) + '\n';
    out += "table\t";
    appendEscaped(out, m_header.table);
    out += "\noffice\t";
    appendEscaped(out, m_header.office);
    out += "\ndate\t" + Dates::toIso(m_header.date).toLatin1() + '\n';
    for (const auto &[key, items] : {std::pair{"columns\t", &m_header.columns}, std::pair{"types\t", &m_header.types}}) {
        out += key;
        for (qsizetype i = 0; i < items->size(); ++i) {
            if (i > 0)
                out += '\t';
            appendEscaped(out, items->at(i));
        }
        out += '\n';
    }
    out += "rows\t" + QByteArray::number(m_rows) + '\n';
    out += m_body;
    // The hash covers everything from the magic line to the last row, exactly the bytes that
    // finishFile hashes before the trailer.
    out += trailerKey + Sha256::hash(out).toHex() + '\n';
    return out;
}

bool DataFileWriter::save(const QString &fileName)
{
    const QString temporary = fileName + temporarySuffix();
    const QByteArray content = bytes();
    QString why;
    // O_TRUNC clears any leftover file under the temporary name. O_NOFOLLOW refuses to open
    // through a symbolic link placed under that name.
    const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // The data is synced before close, so it is on the disk before the rename in replace.
    bool ok = FileWrite::writeAll(fd, content.constData(), content.size(), &why) && FileWrite::sync(fd, &why);
    // A failed close is recorded only if nothing failed before it, which keeps the first reason.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (ok) {
        // What is on the disk is what was meant: read back and checked.
        DataFileReader check;
        // The file is read back with the writer's own rules, and its rows are read to the end.
        // failed() then tells a clean end from an error.
        ok = check.open(temporary);
        check.setRules(m_rules);
        while (ok && check.next()) {
        }
        if (ok && check.failed())
            ok = false;
        if (!ok)
            why = QStringLiteral("it did not read back as written (%1)").arg(check.error());
    }
    if (ok) {
        FileWrite::step("data file under its temporary name");
        // The target is replaced only after the temporary file has read back whole.
        ok = FileWrite::replace(temporary, fileName, &why);
    }
    if (!ok) {
        // On any failure the temporary file is removed, and the target is left as it was.
        QFile::remove(temporary);
        m_error = why;
        return false;
    }
    // The last 64 characters before the final '\n', which are the hex checksum bytes() wrote.
    m_checksum = content.sliced(content.size() - 1 - ChecksumHex, ChecksumHex);
    return true;
}
