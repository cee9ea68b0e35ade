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
    // The chooser has filled the company's boxes (takeShownCompany).
    Q_INVOKABLE void companyChosen() { takeShownCompany(); }
    void cmdBrowse_Click();
    void cmdMapPath_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The chooser has filled the company's boxes: the window takes the
    // company as its row of the list stands now (companies::loadedCompany),
    // what its mapping acts on only while nothing of the row has changed.
    void takeShownCompany();

    std::unique_ptr<Ui::frmMapCompanyPath> ui;
    bool m_placed = false;
};
