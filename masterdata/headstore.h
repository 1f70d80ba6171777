#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// What sets the four head lists apart: their table, code series, captions
// and third value (a type of two options, a depreciation percentage, or none).
struct HeadDescription
{
    enum class Third { None, Type, Percent };
    struct Option
    {
        QString objectName;
        QString caption;
        QString value;
    };

    QString windowName;
    QString caption;
    QString table;
    QString prefix;
    QString codeColumn;
    QString nameColumn;
    QString thirdColumn;   // empty when there is no third value
    QString codeCaption;
    QString nameCaption;
    Third third = Third::None;
    Option first;          // selected at the start
    Option second;
    QString gridHeading;   // "^Sl. No.|^Account ID|Account ..."
};

// One stored head; third is the type text or the percentage.
struct HeadRow
{
    QString code;
    QString name;
    QVariant third;
};

namespace HeadStore {

// frmAdjustmentHead, frmInvestmentHead, frmAssetSubHead, frmSuspenseHead.
const QList<HeadDescription> &descriptions();
const HeadDescription *description(const QString &windowName);

// The heads in the order of the number after the prefix (ADH10 after ADH9);
// nullopt on a database failure (shown).
std::optional<QList<HeadRow>> list(const HeadDescription &d);

// The code for a new head: the prefix and the count of heads + 1, or the next
// number after it that no stored head uses. Empty on a database failure.
QString nextCode(const HeadDescription &d);

bool codeExists(const HeadDescription &d, const QString &code);

// The lenient reading of a percentage box, the number an amount box would
// read (blanks ignored, the longest leading number), with all its decimals;
// anything else (or nothing) reads 0.
double readPercent(const QString &text);

// The percentage as the list shows it ("12.5", "0").
QString percentText(double value);

// Replaces the head of row.code (or adds it) in one transaction; false after
// telling the user, with the table unchanged.
bool save(const HeadDescription &d, const HeadRow &row);

} // namespace HeadStore
