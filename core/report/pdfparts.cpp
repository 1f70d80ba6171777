/*
 * Joins the parts by first reading each one into a Part: parse follows startxref to the
 * cross-reference table, cuts every in-use object's body out of the data and finds the catalogue,
 * information and page list through the trailer. joinPdfParts then gives all objects new numbers,
 * keeping 1 to 3 for the information, the catalogue and one shared page list, rewrites every
 * reference through renumber, and writes the objects, a fresh table and a trailer in one pass. A
 * Part holds views into the caller's byte arrays rather than copies.
 */
#include "pdfparts.h"

#include <QIODevice>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>

namespace {

struct Part
{
    const QByteArray *data = nullptr;
    QMap<int, QByteArrayView> objects;     // number -> its body, after "N 0 obj\n"
    // Object numbers of the catalogue, the information and the page list; 0 when not found.
    int root = 0;
    int info = 0;
    int pages = 0;
    QList<int> kids;
    qsizetype header = 0;                   // bytes before the first object
};

// Finds key in text and reads the "N 0 R" reference just after it, looking at most 32 characters
// on: "/Root 2 0 R" gives 2. Returns 0 when the key or the reference is missing, which callers
// take as not found.
int referenceIn(const QByteArrayView text, const char *key)
{
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)\\s+0\\s+R"));
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return 0;
    const qsizetype from = at + qsizetype(qstrlen(key));
    const QRegularExpressionMatch m = number.match(QString::fromLatin1(text.sliced(from, qMin<qsizetype>(32, text.size() - from))));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

bool parse(const QByteArray &data, Part *part, QString *error)
{
    part->data = &data;
    const qsizetype sx = data.lastIndexOf("startxref");
    if (sx < 0) {
        *error = QStringLiteral("a part of the PDF has no cross-reference table");
        return false;
    }
    bool ok = false;
    // The offset is the first line of up to 24 bytes after the word startxref, which is nine
    // characters long.
    const qsizetype xref = QByteArray(data.mid(sx + 9, 24)).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    // The offset must land inside the data on the word xref, or the table would be read from the
    // wrong place.
    if (!ok || xref <= 0 || xref >= data.size() || !QByteArrayView(data).sliced(xref).startsWith("xref")) {
        *error = QStringLiteral("a part of the PDF has an unreadable cross-reference table");
        return false;
    }
    const qsizetype trailer = data.indexOf("trailer", xref);
    if (trailer < 0) {
        *error = QStringLiteral("a part of the PDF has no trailer");
        return false;
    }
    const QList<QByteArray> lines = data.mid(xref, trailer - xref).split('\n');
    QList<QPair<qsizetype, int>> offsets;
    int number = 0;
    // The first line is the xref keyword itself. A two-field line starts a subsection and sets the
    // next object number; each three-field line is one entry and advances it, but only in-use (n)
    // entries are kept. With "0 6", "0000000000 65535 f" and "0000000015 00000 n", object 0 is
    // skipped and object 1 is recorded at offset 15.
    for (int i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> f = lines[i].simplified().split(' ');
        if (f.size() == 2) {            // a subsection: first number, count
            number = f[0].toInt();
            continue;
        }
        if (f.size() != 3)
            continue;
        if (f[2] == "n")
            offsets.append({f[0].toLongLong(), number});
        ++number;
    }
    // Sorted by offset, each object's body runs up to the next object's start and the last one up
    // to the table, so a body keeps its own endobj and whatever follows it.
    std::sort(offsets.begin(), offsets.end());
    // The bytes before the lowest object are the file's header, copied out first when joining.
    part->header = offsets.isEmpty() ? 0 : offsets.first().first;
    for (int i = 0; i < offsets.size(); ++i) {
        const qsizetype start = offsets[i].first;
        const qsizetype end = i + 1 < offsets.size() ? offsets[i + 1].first : xref;
        const QByteArray head = QByteArray::number(offsets[i].second) + " 0 obj";
        // Each range must begin with "N 0 obj" for the number the table gave it; anything else
        // means the table does not match the bytes.
        if (start <= 0 || end > data.size() || end <= start || !QByteArrayView(data).sliced(start).startsWith(head)) {
            *error = QStringLiteral("a part of the PDF has an object out of place");
            return false;
        }
        qsizetype body = start + head.size();
        // Line breaks after "obj" are dropped so joinPdfParts can write its own "N 0 obj" line in
        // front of the body.
        while (body < end && (data[body] == '\n' || data[body] == '\r'))
            ++body;
        part->objects.insert(offsets[i].second, QByteArrayView(data.constData() + body, end - body));
    }
    const QByteArrayView tail(data.constData() + trailer, sx - trailer);
    part->root = referenceIn(tail, "/Root");
    part->info = referenceIn(tail, "/Info");
    // The page list is reached through the catalogue's /Pages reference, and its /Kids array needs
    // a closing bracket.
    part->pages = part->root ? referenceIn(part->objects.value(part->root), "/Pages") : 0;
    const QByteArrayView pages = part->objects.value(part->pages);
    const qsizetype kids = pages.indexOf("/Kids");
    const qsizetype open = kids < 0 ? -1 : pages.indexOf('[', kids);
    const qsizetype close = open < 0 ? -1 : pages.indexOf(']', open);
    if (!part->root || !part->pages || close < 0) {
        *error = QStringLiteral("a part of the PDF has no page list");
        return false;
    }
    // Every "N 0 R" inside the brackets is one page, kept in array order.
    static const QRegularExpression reference(QStringLiteral("(\\d+)\\s+0\\s+R"));
    for (const QRegularExpressionMatch &m :
         reference.globalMatch(QString::fromLatin1(pages.sliced(open, close - open))))
        part->kids << m.captured(1).toInt();
    return true;
}

// The text of an object with its references renumbered; a stream's data is
// left as it is.
QByteArray renumber(QByteArrayView body, const QMap<int, int> &to)
{
    qsizetype textEnd = body.size();
    const qsizetype stream = body.indexOf("stream");
    // Only a stream keyword with a dictionary's ">>" before it starts stream data; from there to
    // the end, data and endobj alike are copied untouched.
    if (stream >= 0 && body.lastIndexOf(">>", stream) >= 0)
        textEnd = stream;
    // A reference is digits then " 0 R", not preceded by a digit or dot and not followed by a
    // letter or digit, so pieces of longer numbers, decimals and words such as RG do not match.
    static const QRegularExpression reference(QStringLiteral("(?<![\\d.])(\\d+) 0 R(?![A-Za-z0-9])"));
    const QString text = QString::fromLatin1(body.first(textEnd));
    QByteArray out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch &m : reference.globalMatch(text)) {
        out += text.mid(last, m.capturedStart(1) - last).toLatin1();
        // Numbers with no entry in the map stay as they were: with the map 4 to 6, "/Parent 3 0 R
        // /Contents 4 0 R" becomes "/Parent 3 0 R /Contents 6 0 R".
        out += QByteArray::number(to.value(m.captured(1).toInt(), m.captured(1).toInt()));
        last = m.capturedEnd(1);
    }
    out += text.mid(last).toLatin1();
    out.append(body.sliced(textEnd));
    return out;
}

} // namespace

bool joinPdfParts(const QList<QByteArray> &parts, QIODevice *out, QString *error)
{
    QList<Part> parsed(parts.size());
    for (int i = 0; i < parts.size(); ++i) {
        if (!parse(parts[i], &parsed[i], error))
            return false;
    }
    // Reached only with an empty list, since a failing parse returns earlier.
    if (parsed.isEmpty()) {
        *error = QStringLiteral("there is no page");
        return false;
    }

    // 1: the first part's information, 2: its catalogue, 3: the page list of
    // every part; then the objects of each part in turn.
    constexpr int Info = 1, Root = 2, Pages = 3;
    int next = Pages + 1;
    QList<QMap<int, int>> to(parsed.size());
    QList<int> kids;
    for (int i = 0; i < parsed.size(); ++i) {
        const Part &p = parsed[i];
        // Every part's information, catalogue and page list map to 1, 2 and 3, so each page's
        // reference to its own page list points to the one shared list.
        to[i].insert(p.info, Info);
        to[i].insert(p.root, Root);
        to[i].insert(p.pages, Pages);
        // The rest get fresh numbers in part order. With two parts of objects 1 to 5, each having
        // information 1, catalogue 2 and page list 3, the first keeps 4 and 5, the second's 4 and
        // 5 become 6 and 7, and next ends at 8.
        for (auto it = p.objects.begin(); it != p.objects.end(); ++it) {
            if (!to[i].contains(it.key()))
                to[i].insert(it.key(), next++);
        }
        for (int k : p.kids)
            kids << to[i].value(k);
    }

    QList<qint64> offsets(next, 0);
    qint64 written = 0;
    bool ok = true;
    // Once a write falls short, ok stays false and later bytes are no longer written, though
    // written still counts them.
    auto write = [&](const QByteArray &bytes) {
        ok = ok && out->write(bytes) == bytes.size();
        written += bytes.size();
    };
    auto object = [&](int number, const QByteArray &body) {
        offsets[number] = written;
        write(QByteArray::number(number) + " 0 obj\n");
        write(body);
    };

    // The first part's leading bytes, its version line among them, start the output.
    write(parts.first().left(parsed.first().header));
    // The information object is written as it was; the catalogue is renumbered so its /Pages
    // points to 3.
    object(Info, parsed.first().objects.value(parsed.first().info).toByteArray());
    object(Root, renumber(parsed.first().objects.value(parsed.first().root), to.first()));
    QByteArray pages = "<<\n/Type /Pages\n/Kids \n[\n";
    for (int k : std::as_const(kids))
        pages += QByteArray::number(k) + " 0 R\n";
    pages += "]\n/Count " + QByteArray::number(kids.size()) + "\n>>\nendobj\n";
    object(Pages, pages);
    for (int i = 0; i < parsed.size(); ++i) {
        const Part &p = parsed[i];
        for (auto it = p.objects.begin(); it != p.objects.end(); ++it) {
            // Skips the three objects already written, together with every later part's
            // information, catalogue and page list.
            if (it.key() == p.info || it.key() == p.root || it.key() == p.pages)
                continue;
            object(to[i].value(it.key()), renumber(it.value(), to[i]));
        }
    }

    const qint64 xref = written;
    // One section from 0: a free entry 0, then one in-use entry per number, each offset ten digits
    // wide.
    QByteArray table = "xref\n0 " + QByteArray::number(next) + "\n0000000000 65535 f \n";
    for (int n = 1; n < next; ++n)
        table += QByteArray::number(offsets[n]).rightJustified(10, '0') + " 00000 n \n";
    table += "trailer\n<<\n/Size " + QByteArray::number(next) + "\n/Info 1 0 R\n/Root 2 0 R\n>>\nstartxref\n"
             + QByteArray::number(xref) + "\n%%EOF\n";
    write(table);
    // Only the device's error is reported; whatever was written stays in out.
    if (!ok)
        *error = out->errorString();
    return ok;
}
