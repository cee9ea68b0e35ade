#pragma once
// The daily cash book window: a period, OK to build the cash account's day
// pages, and the print (report 93) with or without the bill numbers and the
// item lines.

#include "reports/accounts/windows/AccountBookWindowBase.h"

namespace Ui {
class frmDailyCashBook;
}

class frmDailyCashBook : public AccountBookWindowBase {
    Q_OBJECT
public:
    explicit frmDailyCashBook(QWidget* parent = nullptr);
    ~frmDailyCashBook() override;

    void OK() override;
    void Print() override;

private:
    Ui::frmDailyCashBook* ui;
};
