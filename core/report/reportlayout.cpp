/*
 * Reads a hand-written JSON layout into a ReportLayout, finds the layout file for a report name,
 * and wraps a report's SQL so rows come back ordered by the groups. load finds the file through
 * findLayoutFile and layoutFileName, then hands the bytes to parse. parse checks every object with
 * the helpers of the anonymous namespace and reports only the first problem, as a sentence naming
 * where it is. The layout is built in a local and moved into *layout only on success, so a failed
 * parse leaves the caller's layout as it was. Columns are parsed before groups and the grand
 * total, because their totals are checked against the columns.
 */
#include "reportlayout.h"

#include "core/db/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

// A layout is written by hand; a misspelt key would otherwise vanish without
// a trace, so every object admits only the keys it knows.
bool onlyKeys(const QJsonObject &o, const QSet<QString> &known, const QString &where, QString *error)
{
    // The lookup is case-sensitive, so "Title" is an unknown entry even though field names
    // elsewhere match without regard to case.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!known.contains(it.key())) {
            *error = QStringLiteral("%1 has an unknown entry \"%2\".").arg(where, it.key());
            return false;
        }
    }
    return true;
}

// An absent or null key leaves *out untouched, so the caller's default stays; a number, bool, list
// or object is an error.
bool optionalString(const QJsonObject &o, const QString &key, const QString &where, QString *out, QString *error)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isString()) {
        *error = QStringLiteral("%1: \"%2\" must be a text.").arg(where, key);
        return false;
    }
    *out = v.toString();
    return true;
}

// Whitespace counts as missing, so "title": "  " fails here even though optionalString has already
// copied it into *out.
bool requiredString(const QJsonObject &o, const QString &key, const QString &where, QString *out, QString *error)
{
    if (!optionalString(o, key, where, out, error))
        return false;
    if (out->trimmed().isEmpty()) {
        *error = QStringLiteral("%1 needs a \"%2\".").arg(where, key);
        return false;
    }
    return true;
}

// Appends to *out without clearing it; absent or null appends nothing. Each element must be a
// non-blank text; on a bad element the earlier ones are already appended.
bool stringList(const QJsonObject &o, const QString &key, const QString &where, QStringList *out, QString *error)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined() || v.isNull())
        return true;
    if (!v.isArray()) {
        *error = QStringLiteral("%1: \"%2\" must be a list of field names.").arg(where, key);
        return false;
    }
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isString() || e.toString().trimmed().isEmpty()) {
            *error = QStringLiteral("%1: \"%2\" must be a list of field names.").arg(where, key);
            return false;
        }
        out->append(e.toString());
    }
    return true;
}

// Matches without regard to case, so "Money" and "MONEY" both give Money; an unknown name leaves
// *format unchanged and returns false.
bool parseFormat(const QString &text, ReportColumn::Format *format)
{
    static const QList<QPair<QString, ReportColumn::Format>> formats = {
        {QStringLiteral("text"), ReportColumn::Format::Text},
        {QStringLiteral("code"), ReportColumn::Format::Code},
        {QStringLiteral("money"), ReportColumn::Format::Money},
        {QStringLiteral("date"), ReportColumn::Format::Date},
        {QStringLiteral("number"), ReportColumn::Format::Number},
    };
    for (const auto &[name, f] : formats) {
        if (text.compare(name, Qt::CaseInsensitive) == 0) {
            *format = f;
            return true;
        }
    }
    return false;
}

// Totals are sums of amounts: each named field must be a money column.
bool moneyColumns(const ReportLayout &layout, const QStringList &fields, const QString &where, QString *error)
{
    // An empty list passes. Fields are found through columnIndex, so "amount" matches a column
    // named "Amount".
    for (const QString &f : fields) {
        const int c = layout.columnIndex(f);
        if (c < 0) {
            *error = QStringLiteral("%1 totals \"%2\", which is not a column of the report.").arg(where, f);
            return false;
        }
        if (layout.columns[c].format != ReportColumn::Format::Money) {
            *error = QStringLiteral("%1 totals \"%2\", which is not a money column.").arg(where, f);
            return false;
        }
    }
    return true;
}

} // namespace

// Linear search returning the first match, or -1; parse does not reject duplicate fields, so with
// two "amount" columns the first one wins.
int ReportLayout::columnIndex(const QString &field) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString ReportLayout::querySql(const QString &sql) const
{
    QStringList keys;
    // Only the leading groups up to the first query-sorted one become sort keys; parse ensures
    // every group after a query-sorted one is query-sorted too, so the break drops no sortable
    // group. Groups Branch ascending and Head descending give "Branch" COLLATE NOCASE, "Head"
    // COLLATE NOCASE DESC.
    for (const ReportGroup &g : groups) {
        if (g.sort == ReportGroup::Sort::Query)
            break;
        QString name = g.field;
        // Doubling a quote keeps the field a valid quoted identifier: a"b becomes "a""b".
        name.replace(u'"', QStringLiteral("\"\""));
        // Groups compare without regard to case, so the sort does too.
        keys << QStringLiteral("\"%1\" COLLATE NOCASE%2").arg(name, g.sort == ReportGroup::Sort::Descending ? QStringLiteral(" DESC")
                                                                                          : QString());
    }
    // With no sortable group the caller's SQL runs unchanged.
    if (keys.isEmpty())
        return sql;
    // The caller's text becomes a subquery, where a trailing semicolon would break the statement,
    // so every trailing one is removed. row_number() records the order the inner query gave, and
    // as the last sort key it keeps rows equal on every group key in that order.
    QString inner = sql.trimmed();
    while (inner.endsWith(u';'))
        inner = inner.chopped(1).trimmed();
    // The line breaks keep a trailing comment of the caller's text inside.
    return QStringLiteral("SELECT * FROM (SELECT *, row_number() OVER () AS orvalen_row_order FROM (\n%1\n)) "
                          "ORDER BY %2, orvalen_row_order")
        .arg(inner, keys.join(QStringLiteral(", ")));
}

// Matches without regard to case, like columnIndex.
bool ReportLayout::declaresParameter(const QString &name) const
{
    for (const ReportParameter &p : parameters) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// why collects the helpers' messages; it is copied to *error only when a step fails.
bool ReportLayout::parse(const QByteArray &json, ReportLayout *layout, QString *error)
{
    QString why;
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    // The offset is a position in the text that was parsed.
    if (pe.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 at character %2.").arg(pe.errorString()).arg(pe.offset);
        return false;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("The layout is not a JSON object.");
        return false;
    }
    const QJsonObject root = doc.object();
    ReportLayout l;
    const QString top = QStringLiteral("The layout");
    // The checks run left to right and stop at the first failure, so only one message is ever
    // reported.
    if (!onlyKeys(root, {"title", "subtitle", "orientation", "parameters", "columns", "groups", "grandTotal"}, top, &why)
        || !requiredString(root, "title", top, &l.title, &why)
        || !optionalString(root, "subtitle", top, &l.subtitle, &why)) {
        *error = why;
        return false;
    }

    QString orientation;
    if (!optionalString(root, "orientation", top, &orientation, &why)) {
        *error = why;
        return false;
    }
    // No orientation, or an empty one, means portrait; both names match without regard to case.
    if (orientation.isEmpty() || orientation.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0) {
        l.orientation = QPageLayout::Portrait;
    } else if (orientation.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0) {
        l.orientation = QPageLayout::Landscape;
    } else {
        *error = QStringLiteral("The orientation \"%1\" is neither portrait nor landscape.").arg(orientation);
        return false;
    }

    const QJsonValue params = root.value("parameters");
    // An absent list gives an empty array below, but "parameters": null is neither undefined nor
    // an array and is refused.
    if (!params.isUndefined() && !params.isArray()) {
        *error = QStringLiteral("\"parameters\" must be a list.");
        return false;
    }
    for (const QJsonValue &v : params.toArray()) {
        const QString where = QStringLiteral("A parameter");
        ReportParameter p;
        if (!v.isObject()) {
            *error = QStringLiteral("Each parameter must be an object with a \"name\".");
            return false;
        }
        const QJsonObject o = v.toObject();
        if (!onlyKeys(o, {"name", "label"}, where, &why) || !requiredString(o, "name", where, &p.name, &why)
            || !optionalString(o, "label", where, &p.label, &why)) {
            *error = why;
            return false;
        }
        l.parameters << p;
    }

    const QJsonValue columns = root.value("columns");
    // Unlike parameters and groups, columns are required and there must be at least one.
    if (!columns.isArray() || columns.toArray().isEmpty()) {
        *error = QStringLiteral("The layout needs a list of \"columns\".");
        return false;
    }
    for (const QJsonValue &v : columns.toArray()) {
        if (!v.isObject()) {
            *error = QStringLiteral("Each column must be an object.");
            return false;
        }
        const QJsonObject o = v.toObject();
        ReportColumn c;
        QString where = QStringLiteral("A column");
        if (!onlyKeys(o, {"field", "heading", "width", "format", "thousands", "decimals"}, where, &why)
            || !requiredString(o, "field", where, &c.field, &why)) {
            *error = why;
            return false;
        }
        where = QStringLiteral("The column \"%1\"").arg(c.field);
        QString format;
        if (!optionalString(o, "heading", where, &c.heading, &why) || !optionalString(o, "format", where, &format, &why)) {
            *error = why;
            return false;
        }
        // An empty or absent format keeps the format a ReportColumn starts with.
        if (!format.isEmpty() && !parseFormat(format, &c.format)) {
            *error = QStringLiteral("%1 has the unknown format \"%2\" (text, code, money, date or number).").arg(where, format);
            return false;
        }
        const QJsonValue width = o.value("width");
        // A missing width, a text width, zero, a negative width or one over 2000 mm all fail with
        // the same message.
        if (!width.isDouble() || width.toDouble() <= 0 || width.toDouble() > 2000) {
            *error = QStringLiteral("%1 needs a \"width\" in millimetres.").arg(where);
            return false;
        }
        c.widthMm = width.toDouble();
        const QJsonValue thousands = o.value("thousands");
        if (!thousands.isUndefined()) {
            // This relies on the format having been read above: "thousands" on a column with no
            // format, or any format other than money, is refused.
            if (!thousands.isBool() || c.format != ReportColumn::Format::Money) {
                *error = QStringLiteral("%1: \"thousands\" is true or false, for money columns.").arg(where);
                return false;
            }
            c.thousands = thousands.toBool();
        }
        const QJsonValue decimals = o.value("decimals");
        if (!decimals.isUndefined()) {
            const double d = decimals.toDouble(-1);
            if (!decimals.isDouble() || d < 0 || d > 10 || d != int(d) || c.format != ReportColumn::Format::Number) {
                *error = QStringLiteral("%1: \"decimals\" is a whole number from 0 to 10, for number columns.").arg(where);
                return false;
            }
            c.decimals = int(d);
        }
        l.columns << c;
    }

    const QJsonValue groups = root.value("groups");
    if (!groups.isUndefined() && !groups.isArray()) {
        *error = QStringLiteral("\"groups\" must be a list.");
        return false;
    }
    for (const QJsonValue &v : groups.toArray()) {
        if (!v.isObject()) {
            *error = QStringLiteral("Each group must be an object with a \"field\".");
            return false;
        }
        const QJsonObject o = v.toObject();
        ReportGroup g;
        QString where = QStringLiteral("A group");
        if (!onlyKeys(o, {"field", "header", "footer", "subtotals", "sort"}, where, &why)
            || !requiredString(o, "field", where, &g.field, &why)) {
            *error = why;
            return false;
        }
        where = QStringLiteral("The group on \"%1\"").arg(g.field);
        QString sort;
        if (!optionalString(o, "sort", where, &sort, &why)) {
            *error = why;
            return false;
        }
        // No sort means ascending; names match without regard to case.
        if (sort.isEmpty() || sort.compare(QLatin1String("ascending"), Qt::CaseInsensitive) == 0) {
            g.sort = ReportGroup::Sort::Ascending;
        } else if (sort.compare(QLatin1String("descending"), Qt::CaseInsensitive) == 0) {
            g.sort = ReportGroup::Sort::Descending;
        } else if (sort.compare(QLatin1String("query"), Qt::CaseInsensitive) == 0) {
            g.sort = ReportGroup::Sort::Query;
        } else {
            *error = QStringLiteral("%1 has the unknown sort \"%2\" (ascending, descending or query).").arg(where, sort);
            return false;
        }
        // moneyColumns looks at l.columns, which are complete by now, so subtotals may name any
        // column of the layout.
        if (!optionalString(o, "header", where, &g.header, &why) || !optionalString(o, "footer", where, &g.footer, &why)
            || !stringList(o, "subtotals", where, &g.subtotals, &why) || !moneyColumns(l, g.subtotals, where, &why)) {
            *error = why;
            return false;
        }
        // querySql sorts only the groups before the first query-sorted one, so a sorted group
        // after it would never be sorted; the layout is refused instead.
        if (g.sort != ReportGroup::Sort::Query && !l.groups.isEmpty() && l.groups.last().sort == ReportGroup::Sort::Query) {
            *error = QStringLiteral("%1 is sorted inside a group that keeps the query's order; "
                                    "give it \"sort\": \"query\" as well.").arg(where);
            return false;
        }
        l.groups << g;
    }

    const QJsonValue grand = root.value("grandTotal");
    // The mere presence of "grandTotal" turns the total on, even as {} with no label and no
    // columns.
    if (!grand.isUndefined()) {
        const QString where = QStringLiteral("The grand total");
        if (!grand.isObject()) {
            *error = QStringLiteral("\"grandTotal\" must be an object.");
            return false;
        }
        const QJsonObject o = grand.toObject();
        if (!onlyKeys(o, {"label", "columns"}, where, &why) || !optionalString(o, "label", where, &l.grandTotalLabel, &why)
            || !stringList(o, "columns", where, &l.grandTotals, &why) || !moneyColumns(l, l.grandTotals, where, &why)) {
            *error = why;
            return false;
        }
        l.hasGrandTotal = true;
    }

    *layout = std::move(l);
    return true;
}

// Keeps only the file name, drops one ".rpt" or ".json" in any case, and adds ".json":
// "reports/Deposits.rpt" gives "Deposits.json", and "Deposits" gives the same.
QString ReportLayout::layoutFileName(const QString &reportFile)
{
    QString name = QFileInfo(reportFile.trimmed()).fileName();
    if (name.endsWith(QLatin1String(".rpt"), Qt::CaseInsensitive))
        name.chop(4);
    else if (name.endsWith(QLatin1String(".json"), Qt::CaseInsensitive))
        name.chop(5);
    return name + QStringLiteral(".json");
}

QString ReportLayout::findLayoutFile(const QString &dir, const QString &reportFile)
{
    const QString wanted = layoutFileName(reportFile);
    const QDir folder(dir);
    // An empty or blank report name yields just ".json", which is treated as not found rather than
    // looked up.
    if (wanted == QLatin1String(".json"))
        return {};
    // The exact name is tried first; the scan then finds a file whose name differs only in case,
    // which matters on case-sensitive file systems.
    if (QFileInfo(folder.filePath(wanted)).isFile())
        return folder.filePath(wanted);
    const QStringList files = folder.entryList(QDir::Files | QDir::Readable);
    for (const QString &f : files) {
        if (f.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder.filePath(f);
    }
    return {};
}

// Each failure names the file it concerns, and parse's own message is kept after it; *layout
// changes only when parse succeeds.
bool ReportLayout::load(const QString &reportFile, ReportLayout *layout, QString *error)
{
    const QString dir = ProgramFolder::reportFilesDir();
    const QString path = findLayoutFile(dir, reportFile);
    if (path.isEmpty()) {
        *error = QStringLiteral("The report file %1 was not found in %2.")
                     .arg(layoutFileName(reportFile), QDir::toNativeSeparators(dir));
        return false;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The report file %1 cannot be read: %2")
                     .arg(QDir::toNativeSeparators(path), f.errorString());
        return false;
    }
    QString why;
    if (!parse(f.readAll(), layout, &why)) {
        *error = QStringLiteral("The report file %1 is not a valid layout: %2")
                     .arg(QFileInfo(path).fileName(), why);
        return false;
    }
    return true;
}
