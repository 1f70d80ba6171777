#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One table's rows for one office and closing date, as the offices exchange
// them: UTF-8 text with a header (magic line, version, table, office, date,
// column names and types, row count), one line per row with every value
// typed and escaped so that any text survives, and a checksum over all of it.
struct DataFile
{
    QString table;
    QString office;
    QDate date;
    QStringList columns;
    QStringList types;                 // declared types, for the reader's information
    QList<QList<QVariant>> rows;       // null, qlonglong, double, QString or QByteArray

    QByteArray serialise() const;

    // Writes to a temporary name and renames it over fileName, so a reader
    // never sees half a file. *error says why when false.
    bool save(const QString &fileName, QString *error) const;

    // Reads a file whole; a truncated, altered or foreign file gives false
    // with the reason in *error and no rows.
    static bool parse(const QByteArray &bytes, DataFile *out, QString *error);
    static bool load(const QString &fileName, DataFile *out, QString *error);

    static constexpr int version = 1;
};
