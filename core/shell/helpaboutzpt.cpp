/*
 * Sets up the About box from its designed form and deletes that form when the widget goes.
 */
#include "helpaboutzpt.h"
#include "ui_helpaboutzpt.h"

#include "core/window/childwindow.h"

HelpAboutZPT::HelpAboutZPT(QWidget *parent)
    : QWidget(parent), ui(new Ui::HelpAboutZPT)
{
    ui->setupUi(this);
    OnFirstShow(this);
}

HelpAboutZPT::~HelpAboutZPT()
{
    delete ui;
}
