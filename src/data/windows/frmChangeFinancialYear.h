#pragma once
// The financial-year change window: the chosen company's next year becomes a
// further company with its masters and closing figures (yearchange), once a
// user of the chosen company has been given in its prompt. The company box
// shows the chosen company's name; its folder is kept in a hidden box.

#include "ui/ChildWindow.h"

#include <memory>

namespace Ui {
class frmChangeFinancialYear;
}

class frmChangeFinancialYear : public ChildWindow {
    Q_OBJECT
public:
    explicit frmChangeFinancialYear(QWidget* parent = nullptr);
    ~frmChangeFinancialYear() override;

    void openWith(const OpenRequest& request) override;
    bool isCompanyWindow() const override { return false; }

    void cmdSelectCompany_Click();
    void dtpStartDate_Change();
    void ChangeFinancialYear();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Proposes the year after the chosen company's year (the current
    // financial year before a company is chosen).
    void proposeYear();

    std::unique_ptr<Ui::frmChangeFinancialYear> ui;
    bool m_placed = false;
};
