#pragma once
// The bill sundry master: lists, adds, changes and deletes the charges and
// deductions that purchase bills apply. "&Add" turns into "&Save" while a new
// sundry is entered; "&Close" into "&Cancel" while one is entered or changed.

#include "ui/ChildWindow.h"
#include "vouchers/BillSundryMaster.h"

namespace Ui {
class frmBillSundry;
}

class QKeyEvent;
class QLineEdit;

class frmBillSundry : public ChildWindow {
    Q_OBJECT
public:
    explicit frmBillSundry(QWidget* parent = nullptr);
    ~frmBillSundry() override;

    void openWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override;

    void AddClicked();
    void UpdateClicked();
    void DeleteClicked();
    void CloseClicked();
    void LoadSelectedRow();
    void PickAccount();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool previewKey(QKeyEvent* key);
    void SetBillSundryIdleState();
    void SetBillSundryEntryState();
    void ClearBillSundryWindow();
    void RepaintBillSundryBoxes(QLineEdit* focused);
    void FillBillSundryList();
    void FillBillSundryAccountList();
    // Shows the sundry as read (ReadSundryLoaded) with what was loaded of it.
    void ShowBillSundryRow(const billsundries::BillSundryRow& row, const records::Loaded& read);
    billsundries::BillSundryRow windowRow() const;
    // The refusal of a save or update with Name or Account Name empty.
    void refuseIncomplete();
    // "Master Already Exists".
    void refuseTakenName();
    void setCurrentSet(const billsundries::SundryQuery& query);

    Ui::frmBillSundry* ui;
    // The current set: the sundries the last query found, in its order, and
    // those added since.
    QList<qint64> m_ids;
    QList<qint64> m_added;
    // Leaving Name refused it and nothing was typed in it since.
    bool m_nameRefused = false;
};
