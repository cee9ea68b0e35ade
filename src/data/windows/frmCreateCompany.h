#pragma once
// The creation window: proposes the next company id and, on Save, creates the
// company (folder, database from the template, list row, first rows, masters
// copied when asked, for a user of the source company given in its prompt),
// then opens the users window of the new company.

#include "ui/ChildWindow.h"

#include <memory>

namespace Ui {
class frmCreateCompany;
}
namespace companycreation {
struct NewCompany;
}

class frmCreateCompany : public ChildWindow {
    Q_OBJECT
public:
    explicit frmCreateCompany(QWidget* parent = nullptr);
    ~frmCreateCompany() override;

    void openWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override { return m_entry; }
    bool isCompanyWindow() const override { return false; }


    // The button handlers (public so that tests can drive them directly).
    void cmdAdd_Click();
    void cmdClose_Click();
    void cmdSelectCompany_Click();
    // The name check when the name box loses the focus during an entry.
    void txtCompanyName_LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startEntry();
    void save();
    void setIdle();
    void EnableEntryFrames();
    void DisableEntryFrames();
    void ClearTextBoxes();
    companycreation::NewCompany fromBoxes() const;
    void dtpStartDate_Change();

    std::unique_ptr<Ui::frmCreateCompany> ui;
    bool m_entry = false;
    bool m_placed = false;
};
