#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmAnalysisOfSuspenseAccount;
}

// The suspense account by age, per head and office.
class frmAnalysisOfSuspenseAccount : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmAnalysisOfSuspenseAccount(QWidget *parent = nullptr);
    ~frmAnalysisOfSuspenseAccount() override;

private:
    std::unique_ptr<Ui::frmAnalysisOfSuspenseAccount> ui;
};
