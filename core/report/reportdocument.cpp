/*
 * Builds a paged report from a query and a layout. ReportDocument::build copies the layout and
 * hands the query to ReportBuilder, whose run checks fields and compiles the text templates, then
 * reads each row once into compact stores (amounts as minor-unit integers, other cells as UTF-8
 * bytes with start offsets) while recording a flat list of entries for group openings, headers,
 * details and totals. measure then sizes the columns and the page header, and paginate cuts the
 * entry list into pages whose first entries may repeat the headers of groups that carry on.
 * ReportDocument::page later rebuilds the lines of one page on demand from those stores and the
 * page's entry range.
 */
#include "reportdocument.h"

#include "reportquery.h"
#include "reporttext.h"

#include "core/values/dates.h"
#include "core/values/money.h"

#include <QPageSize>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Format = ReportColumn::Format;
using Kind = ReportLine::Kind;

// An amount that is not there (a NULL) among the stored amounts.
constexpr qint64 NoAmount = std::numeric_limits<qint64>::min();

// A text of the layout with its {name} and {name:format} places resolved
// against the query's fields, the caller's parameters and the row count.
struct Segment
{
    // Literal and Parameter carry their text ready; Field reads the current row through field and
    // format; Count takes the row count when the text is finished.
    enum class Kind { Literal, Field, Parameter, Count };
    Kind kind = Kind::Literal;
    QString text;               // the literal, or the parameter's value
    int field = -1;
    Format format = Format::Text;
};
using Template = QVector<Segment>;

// Finds a caller's parameter by name, ignoring case, the first match in the map's order winning;
// with none, *found is false and the value empty.
QString parameterValue(const ReportParameters &parameters, const QString &name, bool *found)
{
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return it.value();
        }
    }
    *found = false;
    return {};
}

// Accepts one of the five format names after trimming, ignoring case; an unknown name returns
// false and leaves *format as it was.
bool formatByName(const QString &name, Format *format)
{
    static const QList<QPair<QString, Format>> names = {
        {QStringLiteral("text"), Format::Text}, {QStringLiteral("code"), Format::Code},
        {QStringLiteral("money"), Format::Money}, {QStringLiteral("date"), Format::Date},
        {QStringLiteral("number"), Format::Number},
    };
    for (const auto &[n, f] : names) {
        if (n.compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
            *format = f;
            return true;
        }
    }
    return false;
}

// Cuts text into segments at each brace pair. "Branch {branch:code} ({count})", with branch a
// query field and no parameter of that name, gives Literal "Branch ", Field branch as Code,
// Literal " (", Count and Literal ")". An empty text gives an empty template, and an opening brace
// with no closing one after it makes the rest literal.
bool compile(const QString &text, const ReportQuery &q, const ReportLayout &layout,
             const ReportParameters &parameters, Template *out, QString *error)
{
    out->clear();
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'{', pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'}', open);
        if (open < 0 || close < 0) {
            out->append({Segment::Kind::Literal, text.mid(pos)});
            break;
        }
        if (open > pos)
            out->append({Segment::Kind::Literal, text.mid(pos, open - pos)});
        const QString inner = text.mid(open + 1, close - open - 1);
        const QString name = inner.section(u':', 0, 0).trimmed();
        Segment s;
        // Everything after the first colon is the format's name; without a colon the segment keeps
        // the Text format.
        if (inner.contains(u':') && !formatByName(inner.section(u':', 1), &s.format)) {
            *error = QStringLiteral("The text \"%1\" asks for the unknown format \"%2\".").arg(text, inner.section(u':', 1));
            return false;
        }
        bool passed = false;
        const QString value = parameterValue(parameters, name, &passed);
        const int field = q.indexOf(name);
        // A parameter, passed or only declared, wins over a field of the same name, and count
        // means the row count only when neither exists.
        if (passed || layout.declaresParameter(name)) {
            s.kind = Segment::Kind::Parameter;
            s.text = value;     // a declared parameter the caller left out shows empty
        } else if (field >= 0) {
            s.kind = Segment::Kind::Field;
            s.field = field;
        } else if (name.compare(QLatin1String("count"), Qt::CaseInsensitive) == 0) {
            s.kind = Segment::Kind::Count;
        } else {
            *error = QStringLiteral("The text \"%1\" names \"%2\", which is neither a parameter of the report "
                                    "nor a field of its query.").arg(text, name);
            return false;
        }
        out->append(s);
        pos = close + 1;
    }
    return true;
}

// A NULL reads as zero. The value is taken as minor units: a double is rounded to the nearest
// whole unit, halves away from zero, so 1250.5 gives 1251; anything else goes through toLongLong.
Money moneyOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return Money::fromMinor(qint64(std::llround(v.toDouble())));
    return Money::fromMinor(v.toLongLong());
}

QString amountText(qint64 minor, bool thousands)
{
    const Money m = Money::fromMinor(minor);
    return thousands ? m.toGrouped() : m.toFixed();
}

// A NULL shows empty whatever the format. A date that Dates::fromIso reads as valid is shown
// through Dates::toDisplay, any other text as it is. A number with decimals set is fixed to them,
// 3.14159 with 2 giving "3.14"; otherwise a double shows up to 15 significant digits and other
// types their own text.
QString formatValue(const QVariant &v, Format format, bool thousands = false, int decimals = -1)
{
    if (v.isNull())
        return {};
    switch (format) {
    case Format::Text:
        return v.toString();
    case Format::Code:
        return v.toString().trimmed();
    case Format::Money:
        return amountText(moneyOf(v).minor(), thousands);
    case Format::Date: {
        const QString text = v.toString();
        const QDate d = Dates::fromIso(text);
        return d.isValid() ? Dates::toDisplay(d) : text;
    }
    case Format::Number:
        if (decimals >= 0)
            return QString::number(v.toDouble(), 'f', decimals);
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    }
    return v.toString();
}

// The field values a template shows, taken from the current row; {count} is
// filled in when the text is finished (a footer knows it at its group's end).
QStringList fieldTexts(const Template &t, const ReportQuery &q)
{
    QStringList out;
    for (const Segment &s : t) {
        // One text per Field segment, in template order; with no current row each is empty.
        if (s.kind == Segment::Kind::Field)
            out << (q.isValid() ? formatValue(q.value(s.field), s.format) : QString());
    }
    return out;
}

QString finish(const Template &t, const QStringList &fields, int count)
{
    QString out;
    int f = 0;
    // Field texts are taken in the order fieldTexts made them; a missing one gives an empty
    // string.
    for (const Segment &s : t) {
        switch (s.kind) {
        case Segment::Kind::Literal:
        case Segment::Kind::Parameter: out += s.text; break;
        case Segment::Kind::Field: out += fields.value(f++); break;
        case Segment::Kind::Count: out += QString::number(count); break;
        }
    }
    return out;
}

bool isAsciiSpace(char c)
{
    // The ASCII whitespace bytes: space, tab, line feed, vertical tab, form feed and carriage
    // return.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A heading broken into lines that fit room: at blanks, and inside a word
// only when the word alone is wider than the column.
QStringList wrap(const ReportFace &face, const QString &text, double room)
{
    QStringList lines;
    QString line;
    const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    for (const QString &word : words) {
        // Words join the current line while the joined text still fits the room.
        const QString joined = line.isEmpty() ? word : line + u' ' + word;
        if (face.width(joined) <= room) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word;
        // A word wider than the room is cut into the longest prefixes that fit, at least one
        // character each; if four letters fit, ABCDEFGHIJ gives ABCD and EFGH, and IJ stays as the
        // line the next words may join.
        while (face.width(line) > room && line.size() > 1) {
            qsizetype fit = 1;
            while (fit < line.size() && face.width(line.left(fit + 1)) <= room)
                ++fit;
            lines << line.left(fit);
            line = line.mid(fit);
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace

double ReportDocument::lineHeight(ReportLine::Kind kind)
{
    // Fixed heights for each kind of line; a kind not listed takes the detail height.
    switch (kind) {
    case Kind::Title: return 260;
    case Kind::Subtitle: return 170;
    case Kind::Parameter: return 150;
    case Kind::ColumnHeader: return 200;
    case Kind::Detail: return 140;
    case Kind::GroupHeader: return 210;
    case Kind::GroupTotal: return 180;
    case Kind::GrandTotal: return 240;
    }
    return 140;
}

ReportDocument::~ReportDocument() = default;

QSizeF ReportDocument::paperSize() const
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    // Landscape swaps A4's width and height.
    return m_layout.orientation == QPageLayout::Landscape ? a4.transposed() : a4;
}

QString ReportDocument::footerText(int pageIndex) const
{
    return QStringLiteral("Page %1 of %2").arg(pageIndex + 1).arg(pageCount());
}

QString ReportDocument::amountText(int column, qint64 minor) const
{
    // NoAmount marks a NULL amount and shows as an empty cell.
    return minor == NoAmount ? QString() : ::amountText(minor, m_layout.columns[column].thousands);
}

QString ReportDocument::cellText(quint32 row, int column) const
{
    // A column's slot is its index among the money columns or among the other columns, each store
    // being row-major. With columns Code, Name and a money Amount, Name is text slot 1 of 2, so
    // row 5 starts at m_textStart[11] and ends where m_textStart[12] begins, or at the end of
    // m_bytes for the very last cell.
    const int slot = m_slot[column];
    if (m_isMoney[column])
        return amountText(column, m_money[size_t(row) * m_moneyColumns + slot]);
    const size_t at = size_t(row) * m_textColumns + slot;
    const quint32 start = m_textStart[at];
    const quint32 end = at + 1 < m_textStart.size() ? m_textStart[at + 1] : quint32(m_bytes.size());
    return QString::fromUtf8(m_bytes.constData() + start, end - start);
}

QStringList ReportDocument::totalCells(const Total &t, const QVector<int> &columns) const
{
    QStringList cells;
    for (int c = 0; c < m_layout.columns.size(); ++c)
        cells << QString();
    // Only the columns the total covers get a figure, read from the total's block of sums at the
    // column's slot; the rest stay empty.
    for (int c : columns)
        cells[c] = amountText(c, m_sums[t.sums + m_slot[c]]);
    return cells;
}

ReportPage ReportDocument::page(int index) const
{
    ReportPage out;
    // An index out of range gives an empty page.
    if (index < 0 || index >= pageCount())
        return out;
    const Page &p = m_pages[size_t(index)];
    // Every page starts with the same header lines, then the headers repeated for groups that
    // carry on, then its own entries from first to end.
    out.lines = m_pageHeader;
    double y = m_headerBottom;
    auto place = [&](ReportLine &&l) {
        l.top = float(y);
        // A total whose label stands on its own row takes the extra label row in its height;
        // totalHeight gives paginate the same figure.
        l.height = float(lineHeight(l.kind) + (l.labelAbove ? LabelRowHeight : 0));
        y += l.height;
        out.lines.append(std::move(l));
    };
    for (quint32 i = 0; i < p.continuedCount; ++i) {
        const Continued &c = m_continued[p.continued + i];
        ReportLine l;
        l.kind = Kind::GroupHeader;
        l.level = c.level;
        l.repeated = true;
        l.text = m_texts[int(c.text)] + QStringLiteral(" (continued)");
        place(std::move(l));
    }
    const int columns = int(m_layout.columns.size());
    for (quint32 i = p.first; i < p.end; ++i) {
        const Entry &e = m_entries[i];
        ReportLine l;
        l.level = e.level;
        switch (e.kind) {
        // Open entries only mark for paginate where groups begin and draw nothing.
        case Entry::Open:
            continue;
        case Entry::Detail:
            l.kind = Kind::Detail;
            l.cells.reserve(columns);
            for (int c = 0; c < columns; ++c)
                l.cells << cellText(e.index, c);
            break;
        case Entry::Header:
            l.kind = Kind::GroupHeader;
            l.text = m_texts[int(e.index)];
            break;
        case Entry::Total:
            l.kind = Kind::GroupTotal;
            l.text = m_texts[int(m_totals[e.index].label)];
            l.cells = totalCells(m_totals[e.index], m_groupTotals[e.level]);
            l.labelAbove = m_groupLabelAbove[e.level];
            break;
        case Entry::Grand:
            l.kind = Kind::GrandTotal;
            l.text = m_texts[int(m_totals[e.index].label)];
            l.cells = totalCells(m_totals[e.index], m_grandTotals);
            l.labelAbove = m_grandLabelAbove;
            break;
        }
        place(std::move(l));
    }
    return out;
}

double ReportDocument::totalHeight(const Entry &e) const
{
    // Matches the height page gives the same line, so paginate breaks with the heights that are
    // drawn.
    if (e.kind == Entry::Grand)
        return lineHeight(Kind::GrandTotal) + (m_grandLabelAbove ? LabelRowHeight : 0);
    return lineHeight(Kind::GroupTotal) + (m_groupLabelAbove[e.level] ? LabelRowHeight : 0);
}

// Reads the rows of a query once into the document's store, noting where
// groups open and close, then measures the columns and breaks the result
// into pages.
class ReportBuilder
{
public:
    // m_layout binds to the document's own copy of the layout, which build fills before the
    // builder is made.
    ReportBuilder(ReportDocument &doc, ReportQuery &q, const ReportParameters &parameters)
        : m_doc(doc), m_layout(doc.m_layout), m_q(q), m_parameters(parameters)
    {
    }

    bool run(QString *error);

private:
    using Entry = ReportDocument::Entry;

    // The group open at one level, index 0 being the outermost.
    struct OpenGroup
    {
        QByteArray keyBytes;        // the group's value as the query gives it, when text
        bool keyIsText = false;
        QString key;
        QStringList footerFields;   // the footer's fields from the group's first row
        // Running sums for each money slot, reset when the group opens; count is the rows read
        // into it.
        QVector<qint64> sums;
        int count = 0;
    };
    // Per column, the widest content seen, from which measure sizes the column.
    struct Widest
    {
        qint64 detail = 0;          // largest amount, without its sign
        qint64 total = 0;
        // Whether any amount, detail or total, was negative, so room for a minus sign is kept.
        bool negative = false;
        QString text;               // longest date or number
    };

    bool prepare(QString *error);
    bool sameGroup(int g) const;
    void openGroups(int from);
    void closeGroups(int downTo);
    quint32 addTotal(const QString &label, const QVector<qint64> &sums, const QVector<int> &columns);
    quint32 addText(const QString &text);
    void storeRow();
    void measure();
    void paginate();

    ReportDocument &m_doc;
    const ReportLayout &m_layout;
    ReportQuery &m_q;
    const ReportParameters &m_parameters;
    ReportFaces m_faces;

    QVector<int> m_columnField;                 // query field of each column
    QVector<int> m_groupField;
    QVector<Template> m_groupHeader;
    QVector<Template> m_groupFooter;
    QVector<OpenGroup> m_open;
    // Grand sums per money slot; m_grandFields holds the grand total label's field texts.
    QVector<qint64> m_grand;
    Template m_grandLabel;
    QStringList m_grandFields;
    QVector<Widest> m_widest;
};

bool ReportBuilder::prepare(QString *error)
{
    for (const ReportColumn &c : m_layout.columns) {
        const int f = m_q.indexOf(c.field);
        if (f < 0) {
            *error = QStringLiteral("The report shows the field \"%1\", which its query does not return.").arg(c.field);
            return false;
        }
        m_columnField << f;
        const bool money = c.format == Format::Money;
        m_doc.m_isMoney << money;
        // Slots count up separately for money and other columns: with formats Text, Money, Text,
        // Money the slots are 0, 0, 1, 1.
        m_doc.m_slot << (money ? m_doc.m_moneyColumns++ : m_doc.m_textColumns++);
    }
    for (const ReportGroup &g : m_layout.groups) {
        const int f = m_q.indexOf(g.field);
        if (f < 0) {
            *error = QStringLiteral("The report groups by the field \"%1\", which its query does not return.").arg(g.field);
            return false;
        }
        m_groupField << f;
        Template header, footer;
        // A group with subtotals but no footer text gets the label Total; with neither, its footer
        // template stays empty and closeGroups writes no line for it.
        if (!compile(g.header, m_q, m_layout, m_parameters, &header, error)
            || !compile(g.footer.isEmpty() && !g.subtotals.isEmpty() ? QStringLiteral("Total") : g.footer,
                        m_q, m_layout, m_parameters, &footer, error))
            return false;
        m_groupHeader << header;
        m_groupFooter << footer;
        QVector<int> totals;
        for (const QString &s : g.subtotals)
            totals << m_layout.columnIndex(s);
        m_doc.m_groupTotals << totals;
    }
    for (const QString &s : m_layout.grandTotals)
        m_doc.m_grandTotals << m_layout.columnIndex(s);
    // The grand total label defaults to Grand Total.
    if (!compile(m_layout.grandTotalLabel.isEmpty() ? QStringLiteral("Grand Total") : m_layout.grandTotalLabel,
                 m_q, m_layout, m_parameters, &m_grandLabel, error))
        return false;
    // The label's fields come from the row the query stands on before reading starts, the one run
    // takes first; with no row they are empty.
    m_grandFields = fieldTexts(m_grandLabel, m_q);

    // The page header: title, subtitle and parameters from the first row,
    // then the column headings (their height is known once the columns are
    // measured).
    Template title, subtitle;
    if (!compile(m_layout.title, m_q, m_layout, m_parameters, &title, error)
        || !compile(m_layout.subtitle, m_q, m_layout, m_parameters, &subtitle, error))
        return false;
    auto add = [&](Kind kind, const QString &text) {
        ReportLine l;
        l.kind = kind;
        l.text = text;
        m_doc.m_pageHeader << l;
    };
    // Page header texts have no row count, so {count} there shows 0.
    m_doc.m_title = finish(title, fieldTexts(title, m_q), 0);
    add(Kind::Title, m_doc.m_title);
    const QString sub = finish(subtitle, fieldTexts(subtitle, m_q), 0);
    if (!sub.isEmpty())
        add(Kind::Subtitle, sub);
    for (const ReportParameter &p : m_layout.parameters) {
        bool found = false;
        const QString value = parameterValue(m_parameters, p.name, &found);
        // A parameter shows as "label: value", or as its bare value when the label is empty; one
        // the caller did not pass shows an empty value.
        add(Kind::Parameter, p.label.isEmpty() ? value : p.label + QStringLiteral(": ") + value);
    }
    QStringList headings;
    for (const ReportColumn &c : m_layout.columns)
        headings << c.heading;
    // The column headings go in as the cells of one line; measure later sets its height from how
    // the headings wrap.
    add(Kind::ColumnHeader, QString());
    m_doc.m_pageHeader.last().cells = headings;
    return true;
}

quint32 ReportBuilder::addText(const QString &text)
{
    // Texts are stored once in m_texts and entries refer to them by index.
    m_doc.m_texts << text;
    return quint32(m_doc.m_texts.size() - 1);
}

quint32 ReportBuilder::addTotal(const QString &label, const QVector<qint64> &sums, const QVector<int> &columns)
{
    ReportDocument::Total t;
    t.label = addText(label);
    t.sums = quint32(m_doc.m_sums.size());
    // The whole row of sums, one per money slot, is copied as a block; t.sums is where it begins.
    m_doc.m_sums.insert(m_doc.m_sums.end(), sums.begin(), sums.end());
    // Only the columns the total shows widen their columns' needs.
    for (int c : columns) {
        Widest &w = m_widest[c];
        const qint64 s = sums[m_doc.m_slot[c]];
        w.total = qMax(w.total, s < 0 ? -s : s);
        w.negative = w.negative || s < 0;
    }
    m_doc.m_totals.push_back(t);
    return quint32(m_doc.m_totals.size() - 1);
}

bool ReportBuilder::sameGroup(int g) const
{
    // Values are read as the type they are stored in: asking SQLite for a
    // number as text would convert it in place.
    const int f = m_groupField[g];
    const OpenGroup &o = m_open[g];
    // Non-text values compare by their string form, ignoring case.
    if (!m_q.isText(f))
        return m_q.value(f).toString().compare(o.key, Qt::CaseInsensitive) == 0;
    const QByteArrayView now = m_q.utf8(f);
    // Identical bytes settle it without building a QString; otherwise "ABC" and "abc" still count
    // as the same group.
    if (o.keyIsText && now == QByteArrayView(o.keyBytes))
        return true;
    // Text compares without regard to case, as in the database.
    return QString::fromUtf8(now).compare(o.key, Qt::CaseInsensitive) == 0;
}

void ReportBuilder::openGroups(int from)
{
    const int groups = int(m_layout.groups.size());
    // The Open entry records the outermost level that starts here, which paginate uses to choose
    // the headers it repeats.
    Entry open;
    open.kind = Entry::Open;
    open.level = quint8(from);
    m_doc.m_entries.push_back(open);
    // Every level from the changed one inward opens again: with groups Region and Branch, a new
    // branch in the same region opens level 1 only, a new region opens both.
    for (int g = from; g < groups; ++g) {
        OpenGroup &o = m_open[g];
        const int f = m_groupField[g];
        o.keyIsText = m_q.isText(f);
        o.keyBytes = o.keyIsText ? m_q.utf8(f).toByteArray() : QByteArray();
        o.key = m_q.value(f).toString();
        // Footer fields are read now, from the group's first row, because the footer is finished
        // only after the query has moved past the group.
        o.footerFields = fieldTexts(m_groupFooter[g], m_q);
        o.sums.fill(0, m_doc.m_moneyColumns);
        o.count = 0;
        // An empty header template adds no header entry.
        if (!m_groupHeader[g].isEmpty()) {
            Entry e;
            e.kind = Entry::Header;
            e.level = quint8(g);
            e.index = addText(finish(m_groupHeader[g], fieldTexts(m_groupHeader[g], m_q), 0));
            m_doc.m_entries.push_back(e);
        }
    }
}

void ReportBuilder::closeGroups(int downTo)
{
    // Innermost first, so a branch total comes before its region's.
    for (int g = int(m_layout.groups.size()) - 1; g >= downTo; --g) {
        const OpenGroup &o = m_open[g];
        if (m_groupFooter[g].isEmpty() && m_doc.m_groupTotals[g].isEmpty())
            continue;
        Entry e;
        e.kind = Entry::Total;
        e.level = quint8(g);
        // The footer's {count} is the number of rows in this group.
        e.index = addTotal(finish(m_groupFooter[g], o.footerFields, o.count), o.sums, m_doc.m_groupTotals[g]);
        m_doc.m_entries.push_back(e);
    }
}

void ReportBuilder::storeRow()
{
    ReportDocument &d = m_doc;
    const int columns = int(m_layout.columns.size());
    for (int c = 0; c < columns; ++c) {
        const ReportColumn &col = m_layout.columns[c];
        const int f = m_columnField[c];
        if (col.format == Format::Money) {
            // Amounts are read as the type they are stored in: integers as they are, reals
            // rounded, anything else through moneyOf. A NULL stays NoAmount, enters no sum and
            // leaves the widths alone.
            qint64 minor = NoAmount;
            if (m_q.isInteger(f))
                minor = m_q.toInt64(f);
            else if (m_q.isReal(f))
                minor = qint64(std::llround(m_q.toDouble(f)));
            else if (!m_q.isNull(f))
                minor = moneyOf(m_q.value(f)).minor();
            d.m_money.push_back(minor);
            if (minor != NoAmount) {
                const int slot = d.m_slot[c];
                m_grand[slot] += minor;
                // Each open level's running sum takes the amount.
                for (OpenGroup &o : m_open)
                    o.sums[slot] += minor;
                Widest &w = m_widest[c];
                w.detail = qMax(w.detail, minor < 0 ? -minor : minor);
                w.negative = w.negative || minor < 0;
            }
            continue;
        }
        // Every non-money cell gets a start offset, even an empty one, so the row times columns
        // plus slot indexing in cellText holds.
        d.m_textStart.push_back(quint32(d.m_bytes.size()));
        const bool text = m_q.isText(f);
        // Text shown as text is copied as its stored bytes.
        if (text && col.format == Format::Text) {
            d.m_bytes.append(m_q.utf8(f));
            continue;
        }
        if (text && col.format == Format::Code) {
            // Codes are trimmed; plain ASCII ends need no QString.
            const QByteArrayView v = m_q.utf8(f);
            // When both ends are ASCII the trim works on bytes; a multibyte character at either
            // end sends the value to formatValue, which trims it as a QString.
            if (v.isEmpty() || (uchar(v.front()) < 0x80 && uchar(v.back()) < 0x80)) {
                qsizetype b = 0, e = v.size();
                while (b < e && isAsciiSpace(v[b]))
                    ++b;
                while (e > b && isAsciiSpace(v[e - 1]))
                    --e;
                d.m_bytes.append(v.sliced(b, e - b));
                continue;
            }
        }
        const QString shown = formatValue(m_q.value(f), col.format, col.thousands, col.decimals);
        d.m_bytes.append(shown.toUtf8());
        // Only dates and numbers widen their column; text columns keep their layout width.
        if ((col.format == Format::Date || col.format == Format::Number) && shown.size() > m_widest[c].text.size())
            m_widest[c].text = shown;
    }
    for (OpenGroup &o : m_open)
        ++o.count;
    Entry e;
    e.kind = Entry::Detail;
    // A detail entry's index is its row number in the stores.
    e.index = quint32(d.m_rows++);
    d.m_entries.push_back(e);
}

// Columns grow to hold their widest amount, date or number (an amount is
// never shortened: a shortened figure is a wrong figure); the table then
// scales down to the paper when it is wider. Headings wrap inside their
// columns.
void ReportBuilder::measure()
{
    ReportDocument &d = m_doc;
    const double pad = ReportDocument::CellPadding;
    double width = 0;
    for (int c = 0; c < m_layout.columns.size(); ++c) {
        const ReportColumn &col = m_layout.columns[c];
        const Widest &w = m_widest[c];
        double need = 0;
        if (col.format == Format::Money) {
            // A minus sign is reserved when any figure in the column was negative, and the width
            // is the larger of the widest detail and the widest total, each in its own face.
            const QString sign = w.negative ? QStringLiteral("-") : QString();
            need = qMax(m_faces.detail.width(sign + amountText(w.detail, col.thousands)),
                        m_faces.total.width(sign + amountText(w.total, col.thousands)));
        } else if (!w.text.isEmpty()) {
            need = m_faces.detail.width(w.text);
        }
        // A column is never narrower than its layout width nor than its widest figure plus padding
        // on both sides.
        d.m_columnWidth << qMax(ReportDocument::mmToUnits(col.widthMm), need + 2 * pad);
        width += d.m_columnWidth.last();
    }
    int lines = 1;
    for (int c = 0; c < m_layout.columns.size(); ++c) {
        d.m_headingLines << wrap(m_faces.heading, m_layout.columns[c].heading, d.m_columnWidth[c] - 2 * pad);
        lines = qMax(lines, int(d.m_headingLines.last().size()));
    }
    // The column header keeps at least its usual height and grows when a heading wraps to more
    // lines.
    d.m_columnHeaderHeight = qMax(ReportDocument::lineHeight(Kind::ColumnHeader),
                                  lines * ReportDocument::HeadingLinePitch + 60);

    // Page geometry: a column set wider than the paper is drawn smaller, so
    // the page it is laid out on grows by the same factor.
    const QSizeF paper = d.paperSize() * ReportDocument::UnitsPerPoint;
    d.m_tableWidth = width;
    const double room = paper.width() - 2 * ReportDocument::Margin;
    // A table wider than the room between the margins is scaled so that, with a margin each side,
    // it spans the paper's width; otherwise it is centred at full size.
    if (width > room) {
        d.m_scale = paper.width() / (width + 2 * ReportDocument::Margin);
        d.m_tableLeft = ReportDocument::Margin;
    } else {
        d.m_scale = 1.0;
        d.m_tableLeft = (paper.width() - width) / 2;
    }
    // Dividing by the scale enlarges the page in units to match: with scale 0.8 a page 1000 units
    // wide becomes 1250.
    d.m_pageSize = paper / d.m_scale;
    double x = d.m_tableLeft;
    for (double w : std::as_const(d.m_columnWidth)) {
        d.m_columnLeft << x;
        x += w;
    }

    // A total's label goes on a row of its own when it does not fit left of
    // the total's first figure: a label cut to nothing leaves figures no one
    // can place.
    d.m_groupLabelAbove.fill(false, m_layout.groups.size());
    // One total at a level whose label does not fit puts the labels of every total at that level
    // on their own row.
    for (const Entry &e : d.m_entries) {
        if (e.kind != Entry::Total && e.kind != Entry::Grand)
            continue;
        const bool grand = e.kind == Entry::Grand;
        const QVector<int> &columns = grand ? d.m_grandTotals : d.m_groupTotals[e.level];
        const double labelLeft = d.m_tableLeft + pad + (grand ? 0 : e.level * ReportDocument::GroupIndent);
        // The label's room ends at the left edge of the leftmost totalled column, or at the
        // table's right edge when the total shows no figures.
        const double labelRight = columns.isEmpty() ? d.m_tableLeft + d.m_tableWidth
                                                    : d.m_columnLeft[*std::min_element(columns.begin(), columns.end())];
        if (m_faces.total.width(d.m_texts[int(d.m_totals[e.index].label)]) > labelRight - labelLeft - pad) {
            if (grand)
                d.m_grandLabelAbove = true;
            else
                d.m_groupLabelAbove[e.level] = true;
        }
    }

    double y = ReportDocument::Margin;
    // The page header lines stack from the top margin, with a gap of 60 above the column headings;
    // the body starts 40 below the last one.
    for (ReportLine &l : d.m_pageHeader) {
        if (l.kind == Kind::ColumnHeader)
            y += 60;
        l.top = float(y);
        l.height = float(l.kind == Kind::ColumnHeader ? d.m_columnHeaderHeight : ReportDocument::lineHeight(l.kind));
        y += l.height;
    }
    d.m_headerBottom = y + 40;
}

// Breaks the lines into pages: a group header never stands alone at the foot
// of a page, and a group that goes on over a page break is named again at the
// top of the next.
void ReportBuilder::paginate()
{
    ReportDocument &d = m_doc;
    const double top = d.m_headerBottom;
    const double bottom = d.m_pageSize.height() - ReportDocument::Margin - ReportDocument::FooterHeight;
    const double headerHeight = ReportDocument::lineHeight(Kind::GroupHeader);
    const int groups = int(m_layout.groups.size());
    // The text index of each level's current header, -1 until one has been seen.
    QVector<qint64> openHeader(groups, -1);
    int depth = 0;
    double y = top;

    // Closes the previous page at the given entry and, at the top of the new one, repeats the
    // header of each of the outer depth levels that has one.
    auto newPage = [&](quint32 at) {
        if (!d.m_pages.empty())
            d.m_pages.back().end = at;
        ReportDocument::Page p;
        p.first = at;
        p.continued = quint32(d.m_continued.size());
        y = top;
        for (int g = 0; g < depth; ++g) {
            if (m_groupHeader[g].isEmpty() || openHeader[g] < 0)
                continue;
            d.m_continued.push_back({quint32(openHeader[g]), quint8(g)});
            y += headerHeight;
        }
        p.continuedCount = quint32(d.m_continued.size()) - p.continued;
        d.m_pages.push_back(p);
    };
    // A page always takes at least one line, however tall the page header.
    auto ensureRoom = [&](quint32 at, double height) {
        if (y + height > bottom && y > top)
            newPage(at);
    };

    // The first page starts at entry 0 with nothing to repeat.
    newPage(0);
    const quint32 n = quint32(d.m_entries.size());
    for (quint32 i = 0; i < n; ++i) {
        const Entry &e = d.m_entries[i];
        switch (e.kind) {
        case Entry::Open: {
            // An Open entry needs room for its headers and one detail line, so headers move to the
            // next page with their first row; only the levels outside the ones opening are
            // repeated there, and afterwards every level counts as open. With Region and Branch, a
            // new branch that does not fit repeats only the Region header at the next page's top.
            double needed = ReportDocument::lineHeight(Kind::Detail);
            for (quint32 j = i + 1; j < n && d.m_entries[j].kind == Entry::Header; ++j)
                needed += headerHeight;
            depth = e.level;
            ensureRoom(i, needed);
            depth = groups;
            break;
        }
        case Entry::Header:
            // The room for this header was already checked with the Open entry before it.
            openHeader[e.level] = e.index;
            y += headerHeight;
            break;
        case Entry::Detail:
            ensureRoom(i, ReportDocument::lineHeight(Kind::Detail));
            y += ReportDocument::lineHeight(Kind::Detail);
            break;
        case Entry::Total:
        case Entry::Grand:
            // A group total that falls on a new page repeats its own level's header and those
            // outside it; the grand total repeats none.
            depth = e.kind == Entry::Total ? e.level + 1 : 0;
            ensureRoom(i, d.totalHeight(e));
            y += d.totalHeight(e);
            break;
        }
    }
    // The last page ends with the last entry.
    d.m_pages.back().end = n;
}

bool ReportBuilder::run(QString *error)
{
    if (!prepare(error))
        return false;
    const int groups = int(m_layout.groups.size());
    m_open.resize(groups);
    // Sums and widths are sized only after prepare has counted the money columns.
    m_grand.fill(0, m_doc.m_moneyColumns);
    m_widest.resize(m_layout.columns.size());

    bool first = true;
    // The query is expected to stand on its first row already; next moves on until it returns
    // false.
    for (bool have = m_q.isValid(); have; have = m_q.next()) {
        // changed is the outermost level whose value differs from the open group; groups means no
        // level changed.
        int changed = groups;
        if (first) {
            changed = 0;
        } else {
            for (int g = 0; g < groups; ++g) {
                if (!sameGroup(g)) {
                    changed = g;
                    break;
                }
            }
        }
        if (changed < groups) {
            // The old groups' totals go in before the new groups' headers; the first row has
            // nothing to close.
            if (!first)
                closeGroups(changed);
            openGroups(changed);
        }
        first = false;
        storeRow();
    }
    // A query error found while reading fails the whole build.
    if (m_q.lastError().isValid()) {
        *error = m_q.lastError().text();
        return false;
    }
    // Groups are open only once a row has been read, so with no rows no group total is written.
    if (m_doc.m_rows > 0)
        closeGroups(0);
    // The grand total is added even for no rows, with count 0 and zero sums.
    if (m_layout.hasGrandTotal) {
        Entry e;
        e.kind = Entry::Grand;
        e.index = addTotal(finish(m_grandLabel, m_grandFields, m_doc.m_rows), m_grand, m_doc.m_grandTotals);
        m_doc.m_entries.push_back(e);
    }
    // measure needs every entry, labels included, to size columns and place total labels; paginate
    // needs measure's header bottom, page size and label rows.
    measure();
    paginate();
    return true;
}

std::unique_ptr<ReportDocument> ReportDocument::build(const ReportLayout &layout, ReportQuery &q,
                                                      const ReportParameters &parameters, QString *error)
{
    std::unique_ptr<ReportDocument> doc(new ReportDocument);
    // The layout is copied into the document before the builder binds to it. On failure the
    // document is dropped and *error holds the reason.
    doc->m_layout = layout;
    ReportBuilder builder(*doc, q, parameters);
    if (!builder.run(error))
        return nullptr;
    return doc;
}
