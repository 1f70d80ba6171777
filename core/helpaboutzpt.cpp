/*
 * Builds the about window from its designed form and calls CentreInMdi on its first show only, not
 * on later shows.
 */
#include "helpaboutzpt.h"
#include "ui_helpaboutzpt.h"

#include "modgeneral.h"

HelpAboutZPT::HelpAboutZPT(QWidget *parent)
    : QWidget(parent), ui(new Ui::HelpAboutZPT)
{
    ui->setupUi(this);
}

HelpAboutZPT::~HelpAboutZPT()
{
    delete ui;
}

void HelpAboutZPT::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    CentreInMdi(this);
}
