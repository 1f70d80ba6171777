#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

// Joins PDF files that QPdfWriter wrote for consecutive runs of a document's
// pages into one file, the pages in the order of the parts. Only what that
// writer produces is understood: one revision with a classic cross-reference
// table, references in dictionaries and arrays, streams that carry none. The
// document information and catalogue are the first part's; each part keeps
// its own fonts. False with *error when a part is not of that kind.
bool joinPdfParts(const QList<QByteArray> &parts, QIODevice *out, QString *error);
