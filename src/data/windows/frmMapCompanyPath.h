#pragma once
// The folder-mapping window: points one company of the company list at
// another folder. Nothing on disk is moved.

#include "ui/ChildWindow.h"

#include <memory>

namespace Ui {
class frmMapCompanyPath;
}

class frmMapCompanyPath : public ChildWindow {
    Q_OBJECT
public:
    explicit frmMapCompanyPath(QWidget* parent = nullptr);
    ~frmMapCompanyPath() override;

    bool isCompanyWindow() const override { return false; }

    void cmdSelectCompany_Click();
    void cmdBrowse_Click();
    void cmdMapPath_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::frmMapCompanyPath> ui;
    bool m_placed = false;
};
