/*
 * Moves a DataFile through the program's own DataFileWriter and DataFileReader. serialise and save
 * share one writer builder, and load copies the data out only when the reader reports no failure.
 */
#include "wholedatafile.h"

namespace {

DataFileWriter writerFor(const DataFile &f)
{
    DataFileHeader h;
    h.table = f.table;
    h.office = f.office;
    h.date = f.date;
    h.columns = f.columns;
    h.types = f.types;
    DataFileWriter w(h);
    for (const auto &row : f.rows) {
        for (const QVariant &v : row)
            w.add(v);
        // Values go in row by row, and endRow closes each row before the next one starts.
        w.endRow();
    }
    return w;
}

} // namespace

QByteArray DataFile::serialise() const
{
    return writerFor(*this).bytes();
}

bool DataFile::save(const QString &fileName, QString *error) const
{
    DataFileWriter w = writerFor(*this);
    if (w.save(fileName))
        return true;
    if (error)
        *error = w.error();
    return false;
}

bool DataFile::load(const QString &fileName, DataFile *out, QString *error)
{
    *out = DataFile();
    DataFileReader reader;
    DataFile f;
    if (reader.open(fileName)) {
        const DataFileHeader &h = reader.header();
        f.table = h.table;
        f.office = h.office;
        f.date = h.date;
        f.columns = h.columns;
        f.types = h.types;
        while (reader.next()) {
            QList<QVariant> row;
            row.reserve(h.columns.size());
            for (int c = 0; c < h.columns.size(); ++c)
                row << reader.value(c).toVariant();
            f.rows << row;
        }
    }
    // This is checked even when open failed, so both an unopenable file and a read that stops
    // midway give false, leaving *out as the empty DataFile set at the start.
    if (reader.failed()) {
        if (error)
            *error = reader.error();
        return false;
    }
    *out = f;
    return true;
}
