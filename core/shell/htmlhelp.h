#pragma once

#include <QString>

// The application's help: a Qt Help collection shown in the help window.
// The object only keeps the collection's path; each call opens (or finds) the
// help window on it. A missing or unreadable collection says so once per call
// and leaves everything else as it was.
class HtmlHelp
{
public:
    // The collection installed with the program: "Report Files/OVLhelp.qhc".
    static QString installedHelpFile();

    QString HelpFile() const { return m_helpFile; }
    void setHelpFile(const QString &strHelpFile) { m_helpFile = strHelpFile; }

    void DisplayTocTab();
    void DisplayIndexTab();
    void DisplaySearchTab();
    // A page of the help by its file name ("menus.html"), or a full qthelp:// address.
    void DisplayTopic(const QString &strTopic);
    // Index entries, several separated by ";".
    void LookupKeyword(const QString &strKeywords);
    // Page identifiers (a page's file name without ".html"), several separated by ";".
    void LookupALink(const QString &strKeywords);
    void DisplayContextHelp(int contextId);
    // Selects, in the contents of every open help window, the page it shows.
    void Sync();
    // Closes every help window.
    void CloseAll();

private:
    QString m_helpFile;
};
