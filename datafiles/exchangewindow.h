#pragma once

#include "core/window/boxguard.h"

#include <QDate>
#include <QPointer>
#include <QWidget>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QProgressBar;
class QRadioButton;
class QTableWidget;

// What the data-file creation and append windows share: the mode options,
// the office or PO/RO code box with its picker and check, the closing-date
// box, the result grid, the progress bar and the start button that only a
// validated date makes available.
class ExchangeWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ExchangeWindow(QWidget *parent = nullptr);

    enum class Mode { BranchWise, PoroWise, All };

    struct Controls
    {
        QLabel *title = nullptr;
        QRadioButton *branchWise = nullptr;
        QRadioButton *poroWise = nullptr;
        QRadioButton *all = nullptr;         // append window only
        QLabel *codeCaption = nullptr;       // Label2
        QLabel *nameCaption = nullptr;       // Label3
        QLineEdit *code = nullptr;           // txtBRCode
        QAbstractButton *find = nullptr;     // cmdFind
        QLabel *name = nullptr;              // lblBranchName
        QLineEdit *date = nullptr;           // TxtClosingDate
        QTableWidget *grid = nullptr;        // MSFlexGrid1
        QProgressBar *progress = nullptr;    // ProgressBar1
        QAbstractButton *start = nullptr;    // cmdDatafile / cmdextract
        QAbstractButton *exit = nullptr;     // cmdExit
    };

    Mode mode() const;
    QString codeText() const;
    std::optional<QDate> boxDate() const;

    // The code box's check; empties the date box whatever it finds.
    bool checkCode();
    void closeWindow();

protected:
    // branchTypes: the office types a branch-wise code may have.
    void setupExchange(const Controls &controls, const QList<int> &branchTypes);
    const Controls &controls() const { return m_c; }

    // Empties the grid to its headings.
    virtual void gridSettings() = 0;
    // The date was validated: by default the start button becomes available.
    virtual void dateAccepted();
    virtual void run() = 0;

    // The progress bar of a run over steps, shown at 0; then at each step done.
    void startProgress(int steps);
    void showProgress(int done);

    // After a run: start unavailable, Branch wise again, focus to the code box.
    void finishRun();
    // After a run a failure of the database stopped: the code, the date and
    // the mode stay, and the start button is the way to run it again.
    void stayForAnotherTry();
    void chooseMode(Mode mode);

private:
    void pickCode();
    void onActivated();
    void enterDate();

    Controls m_c;
    QList<int> m_branchTypes;
    BoxGuard *m_guard;
};

// Adds a row of texts at the bottom of a result grid.
void AddGridRow(QTableWidget *grid, const QStringList &texts);
// Sets the headings and widths (in twips) of a result grid.
void SetUpGrid(QTableWidget *grid, const QStringList &headings, const QList<int> &twips);
