#pragma once
// The deletion window: removes one company for good (list row, database file
// and, where that is safe, its folder), once the user name and password of
// one of its users have been given.

#include "ui/ChildWindow.h"

#include <memory>

namespace Ui {
class frmDeleteCompany;
}

class frmDeleteCompany : public ChildWindow {
    Q_OBJECT
public:
    explicit frmDeleteCompany(QWidget* parent = nullptr);
    ~frmDeleteCompany() override;

    void openWith(const OpenRequest& request) override;
    bool isCompanyWindow() const override { return false; }

    void cmdSelectCompany_Click();
    // The chooser has filled the company's boxes (takeShownCompany).
    Q_INVOKABLE void companyChosen() { takeShownCompany(); }
    void cmdDelete_Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The chooser has filled the company's boxes: the window takes the
    // company as its row of the list stands now (companies::loadedCompany),
    // what its deletion acts on only while nothing of the row has changed.
    void takeShownCompany();

    std::unique_ptr<Ui::frmDeleteCompany> ui;
    bool m_placed = false;
};
