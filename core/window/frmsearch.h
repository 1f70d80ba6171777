#pragma once

#include <QDialog>
#include <QStringList>

class QSortFilterProxyModel;
class QStandardItemModel;

namespace Ui {
class frmSearch;
}

// The branch picker: every branch in a grid, filtered as the user types on
// the chosen field ("Starts With " or "Contains", without regard to case,
// the typed text taken literally).
class frmSearch : public QDialog
{
    Q_OBJECT
public:
    explicit frmSearch(QWidget *parent = nullptr);
    ~frmSearch() override;

    // The answer as SearchResult holds it: the picked row's columns and one
    // empty element; one empty text when nothing was picked.
    QStringList answer() const { return m_result; }
    int visibleRows() const;

public slots:
    void select();
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyFilter();

    Ui::frmSearch *ui;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_proxy;
    QStringList m_result{QString()};
    bool m_selected = false;
};
