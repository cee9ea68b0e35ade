#pragma once
// The data-folder window: shows and changes the default data folder under
// which new companies get their folders.

#include "ui/ChildWindow.h"

#include <memory>

namespace Ui {
class frmChangeDatabasePath;
}

class frmChangeDatabasePath : public ChildWindow {
    Q_OBJECT
public:
    explicit frmChangeDatabasePath(QWidget* parent = nullptr);
    ~frmChangeDatabasePath() override;

    void openWith(const OpenRequest& request) override;
    bool isCompanyWindow() const override { return false; }

    void cmdChange_Click();
    void cmdSave_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::frmChangeDatabasePath> ui;
    bool m_placed = false;
};
