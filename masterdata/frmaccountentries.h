#pragma once

#include <QWidget>

class QLineEdit;
class QTreeWidgetItem;

namespace Ui {
class frmAccountEntries;
}

// The chart of accounts: the tree, and the add and edit of one account.
class frmAccountEntries : public QWidget
{
    Q_OBJECT
public:
    explicit frmAccountEntries(QWidget *parent = nullptr);
    ~frmAccountEntries() override;

    QTreeWidgetItem *nodeByCode(const QString &code) const;
    // What a click on the node does.
    void clickNode(QTreeWidgetItem *node);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool addMode() const;
    void viewAccountList();
    void setCodeBoxEditable(bool editable);
    void modeChanged();
    void transactionToggled();
    void clearFields();
    void save();
    bool valiedEntry();
    QString accountFor() const;
    void setAccountFor(const QString &value);
    void focusLater(QWidget *w);

    Ui::frmAccountEntries *ui;
    // A root shown in edit mode, which no save may rewrite.
    bool m_rootShown = false;
    // The parent for which the code box holds a proposal.
    QString m_proposedFor;
};
