#pragma once

#include "core/entry/statementwindow.h"

#include <memory>

namespace Ui {
class frmFixedAssetEntries;
}

// The fixed assets (dead stock) and depreciation statement.
class frmFixedAssetEntries : public StatementWindow
{
    Q_OBJECT
public:
    explicit frmFixedAssetEntries(QWidget *parent = nullptr);
    ~frmFixedAssetEntries() override;

private:
    std::unique_ptr<Ui::frmFixedAssetEntries> ui;
};
