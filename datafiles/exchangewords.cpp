#include "exchangewords.h"

#include "core/values/dates.h"
#include "datafile.h"

namespace ExchangeWords {

namespace {
// Said wherever a code no window stores is refused.
const QString never = QStringLiteral("No window stores such a code, and no office can append it.");
} // namespace

QString shownCode(const QString &code)
{
    const QByteArray bytes = code.toUtf8();
    FileValue value;
    value.type = FileValue::Text;
    value.bytes = bytes.constData();
    value.size = bytes.size();
    return value.shown();
}

QString unstorableAtSender(const QString &office, const QString &code, const QDate &date)
{
    const QString shown = shownCode(code);
    const QString intro =
        QStringLiteral("The data files of office %1 for %2 cannot be written: ").arg(office, Dates::toDisplay(date));
    if (code.compare(office, Qt::CaseInsensitive) == 0)
        return intro + QStringLiteral("the office's code %1 holds a blank or a control character. ").arg(shown) + never
            + QStringLiteral(" In Branches, enter the office again under a code of five characters without blanks, "
                             "and key its figures under the new code; then create its folder again.");
    return intro
        + QStringLiteral("it carries the office %1, an office it keeps, whose code holds a blank or a control "
                         "character. ")
              .arg(shown)
        + never
        + QStringLiteral(" In Branches, enter that office again under a code of five characters without blanks, keep "
                         "it under %1 in place of %2, and key its figures under the new code; then create the folder "
                         "again.")
              .arg(office, shown);
}

QString unstorableAtReceiver(const QString &office, const QString &code, qint64 line)
{
    const QString rule = QStringLiteral("an office code holds no blank or control character");
    const QString again = QStringLiteral("must create the folder again with this version of Orvalen, which names the "
                                         "office to correct");
    if (line <= 0)
        return QStringLiteral("the folder's office code %1 is one no window stores: %2. Office %1 %3")
            .arg(shownCode(code), rule, again);
    return QStringLiteral("line %1 holds the office code %2, which no window stores: %3. Office %4 %5")
        .arg(line)
        .arg(shownCode(code), rule, office, again);
}

} // namespace ExchangeWords
