#pragma once
// The simple-interest window: one account, a period, a rate per month,
// quarter, half year or year, year days and grace days; the account's lines
// with their interest, the totals and the net interest; a drill-down to the
// voucher of a line and the printout (report 48). A year of a busy account is
// computed and printed off the GUI thread (BackgroundBuild).

#include "reports/accounts/InterestCalculations.h"
#include "reports/accounts/windows/InterestWindow.h"

#include <memory>

class BackgroundBuild;

namespace Ui {
class frmSimpleInterest;
}

class frmSimpleInterest : public InterestWindow {
    Q_OBJECT
public:
    explicit frmSimpleInterest(QWidget* parent = nullptr);
    ~frmSimpleInterest() override;

    void openWith(const OpenRequest& request) override;
    void OKClicked() override;
    void PrintClicked();

    Ui::frmSimpleInterest* form() const { return ui.get(); }

protected:
    void drillDown(int row) override;
    bool drillsDown() const override { return true; }

private:
    void CalculateSimpleInterest();
    void clearResult();
    void showResult(interest::SimpleInterestResult result);

    std::unique_ptr<Ui::frmSimpleInterest> ui;
    interest::SimpleInterestResult m_result;
    BackgroundBuild* m_build;
};
