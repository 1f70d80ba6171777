#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmMaturityGroupingDraft;
}

// The maturity grouping of the draft payable account.
class frmMaturityGroupingDraft : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmMaturityGroupingDraft(QWidget *parent = nullptr);
    ~frmMaturityGroupingDraft() override;

private:
    std::unique_ptr<Ui::frmMaturityGroupingDraft> ui;
};
