#pragma once
// The maintenance window of the open company: fills empty values, adds the
// Voucher columns of older databases and fills the post-dated cheques' date
// values (repair::). Each button runs in one transaction; Remove Null on a
// worker, the window live behind the busy sign.

#include "ui/ChildWindow.h"

#include <memory>

class BackgroundBuild;

namespace Ui {
class frmRemoveNull;
}

class frmRemoveNull : public ChildWindow {
    Q_OBJECT
public:
    explicit frmRemoveNull(QWidget* parent = nullptr);
    ~frmRemoveNull() override;

    void cmdRemoveNull_Click();
    void upgrade(const QString& button);
    void Command5_Click();
    void cmdUpdatePDCDates_Click();

private:
    std::unique_ptr<Ui::frmRemoveNull> ui;
    BackgroundBuild* m_build = nullptr;
};
