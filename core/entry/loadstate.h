#pragma once

#include "loadplan.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

// What an entry window has shown and what was typed over it: the place
// (office and date) of the last load, and per amount (a row key and a field)
// the stored figure that load showed and the text typed there since. The
// entry window owns it; the statement engine, the grid and the closing-entry
// windows read it, and LoadPlan decides from it what a load keeps.
class LoadState
{
public:
    using Place = LoadPlan::Place;

    // The amount of a row key and a field.
    static QString cell(const QString &rowKey, int field);

    // Where the window stands now (the office accepted, the date of its
    // figures or the one in the box): typing that begins takes it as its own.
    void setHere(std::function<Place()> here) { m_here = std::move(here); }

    // A load of `to` is planned: the places, and a Yes given before; the
    // window adds the typed cells (cellFor).
    LoadPlan::Request request(const Place &to, bool storedKnown = true) const;
    // A typed cell as the plan takes it: what was typed, what the last load showed.
    LoadPlan::Cell cellFor(const QString &cell, const QString &name, const std::optional<QString> &stored,
                           bool listed = true) const;
    // What a load of `to` does to the amount typed in a cell (stored: the
    // figure it finds there, none when nothing is stored).
    LoadPlan::Fate fateAt(const QString &cell, const std::optional<QString> &stored, const Place &to) const;

    // A load of a place took place, showing these stored figures (cell ->
    // text): the figures on screen are its own.
    void loaded(const Place &place, const QHash<QString, QString> &shown);
    // Nothing is loaded, and no last load stands (a failed load, a Clear, a save).
    void forgetLoad();
    const std::optional<Place> &lastLoad() const { return m_lastLoad; }
    bool isLastLoad(const QString &office, const QDate &date) const;
    // The figures on screen are those of the last load (a branch named
    // since without a load of its own takes them off).
    bool isOnScreen() const { return m_onScreen && m_lastLoad.has_value(); }
    void setOnScreen(bool on) { m_onScreen = on; }

    // Typing over the figure the load on screen showed there, the same
    // amount, is no change: the cell stays loaded.
    void type(const QString &cell, const QString &text);
    void untype(const QString &cell);
    bool isTyped(const QString &cell) const { return m_typed.contains(cell); }
    QString typedText(const QString &cell) const { return m_typed.value(cell); }
    void dropTyped();

    // Where the amounts typed were typed: the place the window stood at
    // when typing began (a load that keeps them does not change it).
    const Place &typedFor() const { return m_typedFor; }
    // A Yes kept the typed amounts for a place, naming these rows as
    // showing their stored figures there: not asked again for it.
    void keepFor(const Place &p, const QStringList &named);

private:
    std::optional<Place> m_lastLoad;
    bool m_onScreen = false;
    QHash<QString, QString> m_shown;
    QHash<QString, QString> m_typed;
    std::function<Place()> m_here;
    Place m_typedFor;
    std::optional<Place> m_keptFor;
    QStringList m_keptNamed;
};
