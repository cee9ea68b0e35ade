#pragma once
// The user log: one line per recorded sign-in of the open company.

#include "ui/ChildWindow.h"

namespace Ui {
class frmUserLog;
}

class frmUserLog : public ChildWindow {
    Q_OBJECT
public:
    explicit frmUserLog(QWidget* parent = nullptr);
    ~frmUserLog() override;

    void openWith(const OpenRequest& request) override;

private:
    void FillUserLog();

    Ui::frmUserLog* ui;
};
