#include "datafile.h"

#include "core/dates.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

const QByteArray magic = QByteArrayLiteral("ORVALEN DATA FILE");

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

bool unescaped(QStringView text, QString *out)
{
    out->clear();
    out->reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            *out += c;
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i].unicode()) {
        case '\\': *out += u'\\'; break;
        case 't': *out += u'\t'; break;
        case 'n': *out += u'\n'; break;
        case 'r': *out += u'\r'; break;
        default: return false;
        }
    }
    return true;
}

// A value carries its kind in its first character, so an empty text, a null
// and a number stay what they were.
QString encodedValue(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("N");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return u'I' + QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return u'R' + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return u'B' + QString::fromLatin1(v.toByteArray().toHex());
    default:
        return u'T' + escaped(v.toString());
    }
}

bool decodedValue(QStringView field, QVariant *out)
{
    if (field.isEmpty())
        return false;
    const QStringView body = field.mid(1);
    bool ok = true;
    switch (field[0].unicode()) {
    case 'N':
        *out = QVariant();
        return body.isEmpty();
    case 'I':
        *out = body.toLongLong(&ok);
        return ok;
    case 'R':
        *out = body.toDouble(&ok);
        return ok;
    case 'B': {
        const QByteArray hex = body.toLatin1();
        *out = QByteArray::fromHex(hex);
        return hex.size() % 2 == 0;
    }
    case 'T': {
        QString text;
        if (!unescaped(body, &text))
            return false;
        *out = text;
        return true;
    }
    default:
        return false;
    }
}

QString joinedEscaped(const QStringList &items)
{
    QStringList out;
    for (const QString &s : items)
        out << escaped(s);
    return out.join(u'\t');
}

} // namespace

QByteArray DataFile::serialise() const
{
    QString text;
    text += QString::fromLatin1(magic) + u'\n';
    text += QStringLiteral("version\t%1\n").arg(version);
    text += QStringLiteral("table\t") + escaped(table) + u'\n';
    text += QStringLiteral("office\t") + escaped(office) + u'\n';
    text += QStringLiteral("date\t") + Dates::toIso(date) + u'\n';
    text += QStringLiteral("columns\t") + joinedEscaped(columns) + u'\n';
    text += QStringLiteral("types\t") + joinedEscaped(types) + u'\n';
    text += QStringLiteral("rows\t%1\n").arg(rows.size());
    for (const auto &row : rows) {
        QStringList fields;
        for (const QVariant &v : row)
            fields << encodedValue(v);
        text += fields.join(u'\t') + u'\n';
    }
    QByteArray bytes = text.toUtf8();
    const QByteArray sum = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    bytes += "end\t" + sum + '\n';
    return bytes;
}

bool DataFile::save(const QString &fileName, QString *error) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(serialise()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool DataFile::parse(const QByteArray &bytes, DataFile *out, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        *out = DataFile();
        return false;
    };
    *out = DataFile();
    if (!bytes.startsWith(magic + '\n'))
        return fail(QStringLiteral("it is not an Orvalen data file"));

    // The trailer: "end", a tab, the checksum of every byte before it.
    if (!bytes.endsWith('\n'))
        return fail(QStringLiteral("it is incomplete"));
    const qsizetype trailer = bytes.lastIndexOf("\nend\t", bytes.size() - 2);
    if (trailer < 0)
        return fail(QStringLiteral("it is incomplete"));
    const QByteArray body = bytes.left(trailer + 1);
    const QByteArray sum = bytes.mid(trailer + 5, bytes.size() - trailer - 6);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() != sum)
        return fail(QStringLiteral("its contents do not match its checksum (it was altered or damaged)"));

    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(body);
    if (decoder.hasError())
        return fail(QStringLiteral("it is not UTF-8 text"));
    QStringList lines = text.split(u'\n');
    lines.removeLast();   // after the final line break

    auto header = [&](int index, const QString &key, QString *value) {
        if (index >= lines.size())
            return false;
        const QString &line = lines[index];
        if (!line.startsWith(key + u'\t'))
            return false;
        *value = line.mid(key.size() + 1);
        return true;
    };
    auto list = [](const QString &value, QStringList *items) {
        items->clear();
        for (const QString &part : value.split(u'\t')) {
            QString s;
            if (!unescaped(part, &s))
                return false;
            *items << s;
        }
        return true;
    };

    QString v;
    if (!header(1, QStringLiteral("version"), &v))
        return fail(QStringLiteral("its header is damaged"));
    bool ok = false;
    const int fileVersion = v.toInt(&ok);
    if (!ok || fileVersion < 1)
        return fail(QStringLiteral("its header is damaged"));
    if (fileVersion > version)
        return fail(QStringLiteral("it was written by a newer version of Orvalen"));

    DataFile f;
    QString dateText, rowsText, cols, types;
    if (!header(2, QStringLiteral("table"), &v) || !unescaped(v, &f.table)
        || !header(3, QStringLiteral("office"), &v) || !unescaped(v, &f.office)
        || !header(4, QStringLiteral("date"), &dateText)
        || !header(5, QStringLiteral("columns"), &cols) || !list(cols, &f.columns)
        || !header(6, QStringLiteral("types"), &types) || !list(types, &f.types)
        || !header(7, QStringLiteral("rows"), &rowsText))
        return fail(QStringLiteral("its header is damaged"));
    f.date = Dates::fromIso(dateText);
    const int rowCount = rowsText.toInt(&ok);
    if (!f.date.isValid() || !ok || rowCount < 0 || f.columns.size() != f.types.size())
        return fail(QStringLiteral("its header is damaged"));
    if (lines.size() - 8 != rowCount)
        return fail(QStringLiteral("it holds %1 rows where its header announces %2")
                        .arg(lines.size() - 8).arg(rowCount));

    f.rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        const QStringList fields = lines[8 + r].split(u'\t');
        if (fields.size() != f.columns.size())
            return fail(QStringLiteral("row %1 does not have %2 values").arg(r + 1).arg(f.columns.size()));
        QList<QVariant> row;
        row.reserve(fields.size());
        for (const QString &field : fields) {
            QVariant value;
            if (!decodedValue(field, &value))
                return fail(QStringLiteral("row %1 holds an unreadable value").arg(r + 1));
            row << value;
        }
        f.rows << row;
    }
    *out = f;
    return true;
}

bool DataFile::load(const QString &fileName, DataFile *out, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        *out = DataFile();
        return false;
    }
    return parse(file.readAll(), out, error);
}
