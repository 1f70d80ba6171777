#pragma once

#include <QWidget>
#include <optional>

class QTableWidget;

namespace Ui {
class FrmReportnotes;
}

// The report notes: an account code filed under a numbered note with its
// group names and side. A grid lists the notes; a row clicked is loaded to
// be changed or deleted.
class FrmReportnotes : public QWidget
{
    Q_OBJECT
public:
    explicit FrmReportnotes(QWidget *parent = nullptr);
    ~FrmReportnotes() override;

    // Lists the stored notes above 0 (and nothing else) in the grid.
    static void FillNotesGrid(QTableWidget *grid);
    bool validEntry();
    void addNote();
    void editNote();
    void deleteNote();
    void clearWindow();
    // Loads a grid row for change.
    void loadRow(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Mode 1: only Save, which takes the focus; else Edit and Delete.
    void item_enable_disable(int mode);
    void focusLater(QWidget *w);
    void closeWindow();

    struct Key
    {
        int note;
        QString account;
    };

    Ui::FrmReportnotes *ui;
    // The stored pair of the row loaded for change.
    std::optional<Key> m_key;
};
