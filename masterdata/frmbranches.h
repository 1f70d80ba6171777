#pragma once

#include "branchstore.h"

#include <QWidget>

class QComboBox;
class QListWidgetItem;
class QTreeWidgetItem;

namespace Ui {
class frmBranches;
}

// The offices: the tree from the head offices down, and one office at a time
// added or edited (code, name, type, controlling office and, for a main
// branch, the offices it keeps) or deleted.
class frmBranches : public QWidget
{
    Q_OBJECT
public:
    explicit frmBranches(QWidget *parent = nullptr);
    ~frmBranches() override;

    // Seeds the head office when there is no office and fills the tree.
    void ViewAccountList();
    // The checks before a save; the first failure is shown.
    bool valiedEntry();
    void save();
    void deleteBranch();
    // Empties the fields, the main-branch box and its list.
    void clearWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool addMode() const;
    void fillLists();
    void FillBranchCombo(QComboBox *combo, const QList<OfficeItem> &offices);
    void FillBranchTree(QTreeWidgetItem *parent, const QList<BranchNode> &children);
    void nodeClicked(QTreeWidgetItem *item);
    void mainBranchToggled(bool on);
    void keepCandidate();
    void giveBack(QListWidgetItem *item);
    void focusLater(QWidget *w);

    Ui::frmBranches *ui;
};
