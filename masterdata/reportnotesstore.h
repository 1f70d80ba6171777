#pragma once

#include <QList>
#include <QString>
#include <optional>

// One row of tbl_report_notes: an account filed under a numbered note.
struct ReportNote
{
    int note = 0;
    QString account;
    QString group;
    QString subGroup;
    QString subSubGroup;
    QString crDr;
};

// The report notes (tbl_report_notes), keyed by note and account code.
namespace ReportNotesStore {

// The listed notes (above 0), by note, group names and account code.
QList<ReportNote> list(bool *ok = nullptr);

// Whether the pair is stored; nullopt when the query failed (already said).
std::optional<bool> exists(int note, const QString &account);

bool add(const ReportNote &n);
// Replaces the rows of the pair (keyNote, keyAccount) by n, in one transaction.
bool replace(int keyNote, const QString &keyAccount, const ReportNote &n);
bool remove(int note, const QString &account);

} // namespace ReportNotesStore
