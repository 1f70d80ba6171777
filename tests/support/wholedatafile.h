#pragma once

#include "datafiles/datafile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A whole data file in memory, written and read through the program's own
// writer and reader: for tests that look into a file or build a damaged one.
struct DataFile
{
    QString table;
    QString office;
    QDate date;
    QStringList columns;
    QStringList types;                 // declared types, for the reader's information
    QList<QList<QVariant>> rows;       // null, qlonglong, double, QString or QByteArray

    QByteArray serialise() const;

    // As the program saves a file: *error says why when false.
    bool save(const QString &fileName, QString *error) const;

    // Reads a file whole; a truncated, altered or foreign file gives false
    // with the reason in *error and no rows.
    static bool load(const QString &fileName, DataFile *out, QString *error);
};
