#include "reportdocument.h"

#include "core/dates.h"
#include "core/money.h"

#include <QPageSize>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

using Format = ReportColumn::Format;

// A text of the layout with its {name} and {name:format} places resolved
// against the query's fields, the caller's parameters and the row count.
struct Segment
{
    enum class Kind { Literal, Field, Parameter, Count };
    Kind kind = Kind::Literal;
    QString text;               // the literal, or the parameter's value
    int field = -1;
    Format format = Format::Text;
};
using Template = QVector<Segment>;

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

bool compile(const QString &text, const QSqlRecord &record, const ReportLayout &layout,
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
        if (inner.contains(u':') && !formatByName(inner.section(u':', 1), &s.format)) {
            *error = QStringLiteral("The text \"%1\" asks for the unknown format \"%2\".").arg(text, inner.section(u':', 1));
            return false;
        }
        bool passed = false;
        const QString value = parameterValue(parameters, name, &passed);
        const int field = record.indexOf(name);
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

Money moneyOf(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double)
        return Money::fromMinor(qint64(std::llround(v.toDouble())));
    return Money::fromMinor(v.toLongLong());
}

QString formatValue(const QVariant &v, Format format, bool thousands = false, int decimals = -1)
{
    if (v.isNull())
        return {};
    switch (format) {
    case Format::Text:
        return v.toString();
    case Format::Code:
        return v.toString().trimmed();
    case Format::Money: {
        const Money m = moneyOf(v);
        return thousands ? m.toGrouped() : m.toFixed();
    }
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

QString render(const Template &t, const QSqlRecord &record, int count)
{
    QString out;
    for (const Segment &s : t) {
        switch (s.kind) {
        case Segment::Kind::Literal:
        case Segment::Kind::Parameter: out += s.text; break;
        case Segment::Kind::Field: out += formatValue(record.value(s.field), s.format); break;
        case Segment::Kind::Count: out += QString::number(count); break;
        }
    }
    return out;
}

} // namespace

double ReportDocument::lineHeight(ReportLine::Kind kind)
{
    switch (kind) {
    case ReportLine::Kind::Title: return 260;
    case ReportLine::Kind::Subtitle: return 170;
    case ReportLine::Kind::Parameter: return 150;
    case ReportLine::Kind::ColumnHeader: return 200;
    case ReportLine::Kind::Detail: return 140;
    case ReportLine::Kind::GroupHeader: return 210;
    case ReportLine::Kind::GroupTotal: return 180;
    case ReportLine::Kind::GrandTotal: return 240;
    }
    return 140;
}

QSizeF ReportDocument::paperSize() const
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    return m_layout.orientation == QPageLayout::Landscape ? a4.transposed() : a4;
}

QString ReportDocument::footerText(int pageIndex) const
{
    return QStringLiteral("Page %1 of %2").arg(pageIndex + 1).arg(pageCount());
}

QList<const ReportLine *> ReportDocument::linesOf(ReportLine::Kind kind) const
{
    QList<const ReportLine *> out;
    for (const ReportPage &p : m_pages) {
        for (const ReportLine &l : p.lines) {
            if (l.kind == kind)
                out << &l;
        }
    }
    return out;
}

// Streams the rows of a query into pages: each row is read once, formatted
// and placed; nothing else keeps it.
class ReportBuilder
{
public:
    ReportBuilder(ReportDocument &doc, QSqlQuery &q, const ReportParameters &parameters)
        : m_doc(doc), m_layout(doc.m_layout), m_q(q), m_parameters(parameters)
    {
    }

    bool run(QString *error);

private:
    struct OpenGroup
    {
        QString key;
        QSqlRecord first;           // the group's first row, for its footer
        QVector<Money> sums;
        int count = 0;
    };

    bool prepare(QString *error);
    void newPage();
    void place(ReportLine &&line);
    void ensureRoom(double height);
    void openGroups(int from);
    void closeGroups(int downTo);
    QStringList totalCells(const QVector<Money> &sums, const QVector<int> &columns) const;

    ReportDocument &m_doc;
    const ReportLayout &m_layout;
    QSqlQuery &m_q;
    const ReportParameters &m_parameters;

    QVector<int> m_columnField;                 // query field of each column
    QVector<int> m_groupField;
    QVector<Template> m_groupHeader;
    QVector<Template> m_groupFooter;
    QVector<QVector<int>> m_groupTotals;        // column indexes summed per group
    QVector<int> m_grandTotals;
    QVector<int> m_moneyColumns;                // columns summed anywhere
    QVector<OpenGroup> m_open;
    QVector<Money> m_grand;
    Template m_grandLabel;
    QSqlRecord m_firstRecord;

    QVector<ReportLine> m_pageHeader;           // placed at the top of every page
    QVector<QString> m_openHeader;              // header text of each open group
    int m_depth = 0;                            // groups open at the moment
    double m_headerBottom = 0;
    double m_y = 0;
    double m_bottom = 0;
};

bool ReportBuilder::prepare(QString *error)
{
    const QSqlRecord record = m_q.record();
    for (const ReportColumn &c : m_layout.columns) {
        const int f = record.indexOf(c.field);
        if (f < 0) {
            *error = QStringLiteral("The report shows the field \"%1\", which its query does not return.").arg(c.field);
            return false;
        }
        m_columnField << f;
    }
    for (const ReportGroup &g : m_layout.groups) {
        const int f = record.indexOf(g.field);
        if (f < 0) {
            *error = QStringLiteral("The report groups by the field \"%1\", which its query does not return.").arg(g.field);
            return false;
        }
        m_groupField << f;
        Template header, footer;
        if (!compile(g.header, record, m_layout, m_parameters, &header, error)
            || !compile(g.footer.isEmpty() && !g.subtotals.isEmpty() ? QStringLiteral("Total") : g.footer,
                        record, m_layout, m_parameters, &footer, error))
            return false;
        m_groupHeader << header;
        m_groupFooter << footer;
        QVector<int> totals;
        for (const QString &s : g.subtotals)
            totals << m_layout.columnIndex(s);
        m_groupTotals << totals;
    }
    for (const QString &s : m_layout.grandTotals)
        m_grandTotals << m_layout.columnIndex(s);
    m_firstRecord = record;
    if (!compile(m_layout.grandTotalLabel.isEmpty() ? QStringLiteral("Grand Total") : m_layout.grandTotalLabel,
                 record, m_layout, m_parameters, &m_grandLabel, error))
        return false;
    for (int c = 0; c < m_layout.columns.size(); ++c) {
        if (m_layout.columns[c].format == Format::Money)
            m_moneyColumns << c;
    }

    // Page geometry: a column set wider than the paper is drawn smaller, so
    // the page it is laid out on grows by the same factor.
    const QSizeF paper = m_doc.paperSize() * ReportDocument::UnitsPerPoint;
    double width = 0;
    for (const ReportColumn &c : m_layout.columns) {
        m_doc.m_columnWidth << ReportDocument::mmToUnits(c.widthMm);
        width += m_doc.m_columnWidth.last();
    }
    m_doc.m_tableWidth = width;
    const double room = paper.width() - 2 * ReportDocument::Margin;
    if (width > room) {
        m_doc.m_scale = paper.width() / (width + 2 * ReportDocument::Margin);
        m_doc.m_tableLeft = ReportDocument::Margin;
    } else {
        m_doc.m_scale = 1.0;
        m_doc.m_tableLeft = (paper.width() - width) / 2;
    }
    m_doc.m_pageSize = paper / m_doc.m_scale;
    double x = m_doc.m_tableLeft;
    for (double w : std::as_const(m_doc.m_columnWidth)) {
        m_doc.m_columnLeft << x;
        x += w;
    }

    // The page header: title, subtitle and parameters from the first row,
    // then the column headings.
    Template title, subtitle;
    if (!compile(m_layout.title, record, m_layout, m_parameters, &title, error)
        || !compile(m_layout.subtitle, record, m_layout, m_parameters, &subtitle, error))
        return false;
    double y = ReportDocument::Margin;
    auto add = [&](ReportLine::Kind kind, const QString &text, const QStringList &cells = {}) {
        ReportLine l;
        l.kind = kind;
        l.top = float(y);
        l.text = text;
        l.cells = cells;
        m_pageHeader << l;
        y += ReportDocument::lineHeight(kind);
    };
    m_doc.m_title = render(title, record, 0);
    add(ReportLine::Kind::Title, m_doc.m_title);
    const QString sub = render(subtitle, record, 0);
    if (!sub.isEmpty())
        add(ReportLine::Kind::Subtitle, sub);
    for (const ReportParameter &p : m_layout.parameters) {
        bool found = false;
        const QString value = parameterValue(m_parameters, p.name, &found);
        add(ReportLine::Kind::Parameter, p.label.isEmpty() ? value : p.label + QStringLiteral(": ") + value);
    }
    y += 60;
    QStringList headings;
    for (const ReportColumn &c : m_layout.columns)
        headings << c.heading;
    add(ReportLine::Kind::ColumnHeader, QString(), headings);
    m_headerBottom = y + 40;
    m_bottom = m_doc.m_pageSize.height() - ReportDocument::Margin - ReportDocument::FooterHeight;
    return true;
}

void ReportBuilder::newPage()
{
    m_doc.m_pages.append(ReportPage{m_pageHeader});
    m_y = m_headerBottom;
    // A group that goes on over the page break is named again at the top.
    for (int g = 0; g < m_depth; ++g) {
        if (m_groupHeader[g].isEmpty())
            continue;
        ReportLine l;
        l.kind = ReportLine::Kind::GroupHeader;
        l.level = quint8(g);
        l.repeated = true;
        l.text = m_openHeader[g] + QStringLiteral(" (continued)");
        place(std::move(l));
    }
}

void ReportBuilder::place(ReportLine &&line)
{
    line.top = float(m_y);
    m_y += ReportDocument::lineHeight(line.kind);
    m_doc.m_pages.last().lines.append(std::move(line));
}

void ReportBuilder::ensureRoom(double height)
{
    // A page always takes at least one line, however tall the page header.
    if (m_y + height > m_bottom && m_y > m_headerBottom)
        newPage();
}

void ReportBuilder::openGroups(int from)
{
    const QSqlRecord record = m_q.record();
    // A group header never stands alone at the foot of a page.
    double needed = ReportDocument::lineHeight(ReportLine::Kind::Detail);
    for (int g = from; g < m_layout.groups.size(); ++g) {
        if (!m_groupHeader[g].isEmpty())
            needed += ReportDocument::lineHeight(ReportLine::Kind::GroupHeader);
    }
    m_depth = from;
    ensureRoom(needed);
    for (int g = from; g < m_layout.groups.size(); ++g) {
        m_depth = g + 1;
        OpenGroup &o = m_open[g];
        o.key = m_q.value(m_groupField[g]).toString();
        o.first = record;
        o.sums.fill(Money(), m_layout.columns.size());
        o.count = 0;
        if (!m_groupHeader[g].isEmpty()) {
            ReportLine l;
            l.kind = ReportLine::Kind::GroupHeader;
            l.level = quint8(g);
            l.text = render(m_groupHeader[g], record, 0);
            m_openHeader[g] = l.text;
            place(std::move(l));
        }
    }
}

QStringList ReportBuilder::totalCells(const QVector<Money> &sums, const QVector<int> &columns) const
{
    QStringList cells;
    for (int c = 0; c < m_layout.columns.size(); ++c)
        cells << QString();
    for (int c : columns)
        cells[c] = m_layout.columns[c].thousands ? sums[c].toGrouped() : sums[c].toFixed();
    return cells;
}

void ReportBuilder::closeGroups(int downTo)
{
    for (int g = int(m_layout.groups.size()) - 1; g >= downTo; --g) {
        const OpenGroup &o = m_open[g];
        m_depth = g + 1;
        if (m_groupFooter[g].isEmpty() && m_groupTotals[g].isEmpty())
            continue;
        ensureRoom(ReportDocument::lineHeight(ReportLine::Kind::GroupTotal));
        ReportLine l;
        l.kind = ReportLine::Kind::GroupTotal;
        l.level = quint8(g);
        l.text = render(m_groupFooter[g], o.first, o.count);
        l.cells = totalCells(o.sums, m_groupTotals[g]);
        place(std::move(l));
    }
    m_depth = downTo;
}

bool ReportBuilder::run(QString *error)
{
    bool have = m_q.isValid() || m_q.next();
    if (!have && m_q.lastError().isValid()) {
        *error = m_q.lastError().text();
        return false;
    }
    if (!prepare(error))
        return false;
    const int columns = int(m_layout.columns.size());
    const int groups = int(m_layout.groups.size());
    m_open.resize(groups);
    m_openHeader.resize(groups);
    m_grand.fill(Money(), columns);
    newPage();

    bool first = true;
    for (; have; have = m_q.next()) {
        int changed = groups;
        if (first) {
            changed = 0;
        } else {
            for (int g = 0; g < groups; ++g) {
                // Text compares without regard to case, as in the database.
                if (m_q.value(m_groupField[g]).toString().compare(m_open[g].key, Qt::CaseInsensitive) != 0) {
                    changed = g;
                    break;
                }
            }
        }
        if (changed < groups) {
            if (!first)
                closeGroups(changed);
            openGroups(changed);
        }
        first = false;

        ensureRoom(ReportDocument::lineHeight(ReportLine::Kind::Detail));
        ReportLine l;
        l.kind = ReportLine::Kind::Detail;
        l.cells.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            const ReportColumn &col = m_layout.columns[c];
            l.cells << formatValue(m_q.value(m_columnField[c]), col.format, col.thousands, col.decimals);
        }
        for (int c : std::as_const(m_moneyColumns)) {
            const Money m = moneyOf(m_q.value(m_columnField[c]));
            m_grand[c] += m;
            for (OpenGroup &o : m_open)
                o.sums[c] += m;
        }
        for (OpenGroup &o : m_open)
            ++o.count;
        place(std::move(l));
        ++m_doc.m_rows;
    }
    if (m_q.lastError().isValid()) {
        *error = m_q.lastError().text();
        return false;
    }
    if (m_doc.m_rows > 0)
        closeGroups(0);
    if (m_layout.hasGrandTotal) {
        ensureRoom(ReportDocument::lineHeight(ReportLine::Kind::GrandTotal));
        ReportLine l;
        l.kind = ReportLine::Kind::GrandTotal;
        l.text = render(m_grandLabel, m_firstRecord, m_doc.m_rows);
        l.cells = totalCells(m_grand, m_grandTotals);
        place(std::move(l));
    }
    return true;
}

std::unique_ptr<ReportDocument> ReportDocument::build(const ReportLayout &layout, QSqlQuery &q,
                                                      const ReportParameters &parameters, QString *error)
{
    std::unique_ptr<ReportDocument> doc(new ReportDocument);
    doc->m_layout = layout;
    ReportBuilder builder(*doc, q, parameters);
    if (!builder.run(error))
        return nullptr;
    return doc;
}
