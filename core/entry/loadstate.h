#pragma once

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// What an entry window has shown and what was typed over it: the office and
// date of the last load, and per amount (a row key and a field) the stored
// figure that load showed and the text typed there since. The entry window
// owns it; the statement engine, the grid and the closing-entry windows read
// it, so that one rule decides what a load keeps (stands()).
class LoadState
{
public:
    struct Place
    {
        QString office;   // empty: no office
        QDate date;
        // The date is not compared when none is given.
        bool is(const QString &office, const std::optional<QDate> &date) const;
    };

    // The amount of a row key and a field.
    static QString cell(const QString &rowKey, int field);

    // The rule: what was typed in a cell stands over what a load of an
    // office and date finds there (stored: the figure stored there as the
    // load writes it, none when nothing is) only when that is the figure
    // the clerk saw when typing (the same office, date and row, unchanged
    // since). Elsewhere it stands only where nothing is stored, and a cell
    // typed empty gives way.
    bool stands(const QString &cell, const QString &typed, const std::optional<QString> &stored,
                const QString &office, const QDate &date) const;

    // A load of an office and date took place, showing these stored
    // figures (cell -> text); the amounts typed from now on belong to it.
    void loaded(const QString &office, const QDate &date, const QHash<QString, QString> &shown);
    // Nothing is loaded, and no last load stands (a failed load, a Clear, a save).
    void forgetLoad();
    const std::optional<Place> &lastLoad() const { return m_lastLoad; }
    bool isLastLoad(const QString &office, const QDate &date) const;
    // The figures on screen are those of the last load (a branch named
    // since without a load of its own takes them off).
    bool isOnScreen() const { return m_onScreen && m_lastLoad.has_value(); }
    void setOnScreen(bool on) { m_onScreen = on; }

    void type(const QString &cell, const QString &text);
    void untype(const QString &cell);
    bool isTyped(const QString &cell) const { return m_typed.contains(cell); }
    QString typedText(const QString &cell) const { return m_typed.value(cell); }
    // Typed, and not typed empty.
    bool holdsTypedFigure(const QString &cell) const;
    bool hasTyped() const { return !m_typed.isEmpty(); }
    bool hasTypedFigures() const;
    QStringList typedCells() const { return m_typed.keys(); }
    void dropTyped() { m_typed.clear(); }

    // Where the amounts typed were typed: the office and date on screen when
    // typing began; a load that keeps them makes them its own.
    const Place &typedFor() const { return m_typedFor; }
    void setTypedFor(const Place &p) { m_typedFor = p; }
    // The office and date a Yes has kept them for until a load takes place,
    // and the rows the question said would show their stored figures there.
    void keepFor(const Place &p, const QStringList &shownInstead);
    void forgetKept() { m_keptFor.reset(); }
    // The typed amounts need no question for this office (and date): they
    // were typed there, or a Yes kept them for it and named these rows.
    bool belongTo(const QString &office, const std::optional<QDate> &date,
                  const QStringList &shownInstead = {}) const;

private:
    std::optional<Place> m_lastLoad;
    bool m_onScreen = false;
    QHash<QString, QString> m_shown;
    QHash<QString, QString> m_typed;
    Place m_typedFor;
    std::optional<Place> m_keptFor;
    QStringList m_keptNamed;
};
