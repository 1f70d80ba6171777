#pragma once

#include <QWidget>

namespace Ui {
class HelpAboutZPT;
}

// The About box: the product's name, its version and a credit line.
class HelpAboutZPT : public QWidget
{
    Q_OBJECT
public:
    explicit HelpAboutZPT(QWidget *parent = nullptr);
    ~HelpAboutZPT() override;

private:
    Ui::HelpAboutZPT *ui;
};
