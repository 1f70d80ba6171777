#pragma once

#include "reportdispatch.h"

#include <QPointer>
#include <QWidget>

class BoxGuard;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class QRadioButton;
class QToolButton;

// The dialog behind every report menu item: the scope of the report, the
// branch or PO/RO code where the scope needs one, the closing date, and OK,
// which prepares and shows the report chosen in the menu.
class frmFilter : public QWidget
{
    Q_OBJECT
public:
    explicit frmFilter(QWidget *parent = nullptr);

    using Scope = ReportDispatch::Scope;
    Scope scope() const;
    void setScope(Scope scope);

    // Caption, offered scopes and check boxes for the report chosen in the
    // menu (ReportCode, ReportTitle).
    void setupForReport();

    // The code look-up; false (the focus back in the box) for an unknown code.
    bool checkCode();
    bool checkDate();
    bool valiedEntry();
    // OK: checks, then prepares and shows the report.
    void runReport();

    // What OK would hand to the dispatch now (the region list is built by OK).
    ReportDispatch::Request request() const;
    QStringList regionBranchList() const { return m_regionBranchList; }

private:
    void buildControls();
    void showCaption();
    void findCode();
    void focusLater(QWidget *w);
    void onActivated();
    bool setupIsStale() const;

    QGroupBox *Frame3 = nullptr;
    QRadioButton *optbranchwise = nullptr;
    QRadioButton *optregionwise = nullptr;
    QRadioButton *optconsolidate = nullptr;
    QRadioButton *optall = nullptr;
    QFrame *Frame2 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *txtBRCode = nullptr;
    QToolButton *cmdFind = nullptr;
    QLabel *lblBranchName = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *TxtClosingDate = nullptr;
    QCheckBox *chkLE = nullptr;
    QCheckBox *chkwide = nullptr;
    QPushButton *cmdok = nullptr;
    QPushButton *cmdclose = nullptr;

    QStringList m_regionBranchList;
    int m_setupCode = -1;
    QString m_setupTitle;
    BoxGuard *m_guard;
    QPointer<QMdiSubWindow> m_sub;
};
