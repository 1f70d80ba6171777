#pragma once

// What every benchmark shares: the small run the test suite makes of it, the
// messages the program shows on the way, the checks of its results, and the
// median of its runs.

#include "core/report/reportdocument.h"
#include "core/values/messages.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace Bench {

// Qt keeps its runtime files in XDG_RUNTIME_DIR, or else in a folder of
// TMPDIR that outlives the run: a run without one gets a temporary one, which
// the processes it starts share. Made before the application, gone after it.
class RuntimeFolder
{
public:
    RuntimeFolder()
    {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        m_dir.emplace(QDir::tempPath() + QStringLiteral("/orvalen-bench-runtime-XXXXXX"));
        if (m_dir->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir->path()));
    }

private:
    std::optional<QTemporaryDir> m_dir;
};

// "--small": a few offices or rows, every result checked, over in seconds.
// The test suite runs every benchmark that way, so that none breaks unseen.
// Takes the flag out of args.
inline bool takeSmallFlag(QStringList *args)
{
    return args->removeAll(QStringLiteral("--small")) > 0;
}

// Every message the program would show goes to stderr, as the clerk would
// read it, and into *shown; a question is answered Yes.
inline void printMessages(QStringList *shown)
{
    Messages::setHandler([shown](const Messages::Request &r) {
        const bool question = r.buttons == Messages::Buttons::YesNo;
        std::fprintf(stderr, "%s: %s\n", question ? "question, answered Yes" : "message", qPrintable(r.text));
        if (shown)
            *shown << r.text;
        return question ? Messages::Answer::Yes : Messages::Answer::Ok;
    });
}

inline double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A failed check: prints what was found against what was expected.
inline bool expect(bool ok, const QString &what)
{
    if (!ok)
        std::fprintf(stderr, "check failed: %s\n", qPrintable(what));
    return ok;
}

// The grand total of a money column as the report's last page prints it.
inline QString grandTotal(const ReportDocument &doc, const QString &field)
{
    const int column = doc.layout().columnIndex(field);
    if (column < 0 || doc.pageCount() == 0)
        return QStringLiteral("none");
    for (const ReportLine &line : doc.page(doc.pageCount() - 1).lines)
        if (line.kind == ReportLine::Kind::GrandTotal)
            return line.cells.value(column);
    return QStringLiteral("none");
}

} // namespace Bench
