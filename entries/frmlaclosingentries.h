/*
 * Declares the asset-and-liability closing window, which adapts the shared ClosingEntryWindow
 * through overrides for sub-total grouping, focus after the second grid and the checks on its
 * entries, and owns its generated form.
 */
#pragma once

#include "closingentrywindow.h"

#include <memory>

namespace Ui {
class frmLAClosingEntries;
}

// The asset and liability figures of one branch for one closing date.
class frmLAClosingEntries : public ClosingEntryWindow
{
    Q_OBJECT
public:
    explicit frmLAClosingEntries(QWidget *parent = nullptr);
    ~frmLAClosingEntries() override;

protected:
    void subTotalGroup(int side, const QString &parent, QStringList &parents, QString &caption) const override;
    void walkedPastSecond() override;
    bool checkEntries() override;

private:
    bool CheckContraPair(const QString &assetCode, const QString &liabilityCode);

    std::unique_ptr<Ui::frmLAClosingEntries> ui;
};
