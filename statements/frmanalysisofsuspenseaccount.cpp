/*
 * Suspense-account analysis window: the layout from setupUi, then bind() over the description
 * SuspenseStatement() returns, with nothing else set here.
 */
#include "frmanalysisofsuspenseaccount.h"

#include "suspense.h"
#include "ui_frmanalysisofsuspenseaccount.h"

frmAnalysisOfSuspenseAccount::frmAnalysisOfSuspenseAccount(QWidget *parent)
    : StatementWindow(SuspenseStatement(), parent), ui(std::make_unique<Ui::frmAnalysisOfSuspenseAccount>())
{
    ui->setupUi(this);
    bind();
}

frmAnalysisOfSuspenseAccount::~frmAnalysisOfSuspenseAccount() = default;
