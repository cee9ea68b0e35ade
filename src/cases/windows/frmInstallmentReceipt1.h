#pragma once
// The first installment receipt window: a receipt taken against a case with
// the payment mode and the party chosen in typed search boxes over one pick
// list, the installments paid ticked by hand, and the vehicle of the case in
// the header. A thin form over the receipt engine (cases/ReceiptEngine.h):
// it writes no hire-charge columns of its own (the engine posts the 'HP
// Charges' voucher in the receipt-based variant), allocates over the ticked
// installments only and prints the wider receipt row.
//
// Opened through the window registry only: a new receipt (entryMode 0) or a
// stored 'Installment Receipt' (entryMode 1, recordId its VoucherID), shown
// for looking at, printing and deleting.

#include "cases/ReceiptAccountSearch.h"
#include "cases/ReceiptEngine.h"
#include "cases/ReceiptHistory.h"
#include "cases/windows/ReceiptEntryKeys.h"
#include "cases/windows/ReceiptWindowSteps.h"
#include "ui/ChildWindow.h"
#include "ui/PickTarget.h"

#include <memory>

class QKeyEvent;
class QTreeWidgetItem;

namespace Ui {
class frmInstallmentReceipt1;
}

class frmInstallmentReceipt1 : public ChildWindow, public PickTarget {
    Q_OBJECT
public:
    explicit frmInstallmentReceipt1(QWidget* parent = nullptr);
    ~frmInstallmentReceipt1() override;

    void openWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override { return m_entryInProgress; }
    bool confirmClose() override;
    void acceptPick(const QString& kind, const PickValues& values) override;
    QDate pickDate() const override;

    Ui::frmInstallmentReceipt1* form() const { return ui.get(); }

    // The window's procedures, by their names.
    // The case in the case box (pickedCaseId: the one chosen in the case
    // search, which runs this same lookup).
    bool LookUpCase(qint64 pickedCaseId = 0);
    void FillInstallmentList();
    void AllocateToTickedInstallments();
    void SaveClicked();
    void DeleteClicked();
    void PrintClicked();
    void CloseClicked();
    void ClearReceiptWindow();
    void ShowChequeDetailsByGroup();
    void SearchAccounts(receipts::AccountBox box);
    void PickAccount();
    // The case's running statement in the installment list; nothing in the
    // window runs it.
    receipts::ReceiptHistory BuildReceiptHistory();

    // The hidden work values.
    qint64 caseId() const { return m_caseId; }
    qint64 accountId() const { return m_accountId; }
    qint64 paymentAccountId() const { return m_accountId1; }
    qint64 voucherId() const { return m_voucherId; }
    bool entryInProgress() const { return m_entryInProgress; }

private:
    bool previewKey(QKeyEvent* key);
    bool controlKey(QWidget* control, QKeyEvent* key);
    receiptkeys::EntryKeyBoxes keyBoxes();
    void LoadStoredReceipt(qint64 voucherId);
    void showLines(const QList<receipts::InstallmentLine>& lines);
    QList<receipts::InstallmentLine> linesShown() const;
    receipts::ReceiptEntry entryShown() const;
    receipts::ReceiptPrint printShown() const;
    void nameChanged(receipts::AccountBox box);
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::frmInstallmentReceipt1> ui;
    receipts::ReceiptFormBoxes m_boxes;
    bool m_modify = false;
    bool m_entryInProgress = false;
    bool m_searchArmed = false;
    bool m_filling = false;
    receipts::AccountBox m_pickListOwner = receipts::AccountBox::Party;
    // The hidden work boxes.
    qint64 m_caseId = 0;
    qint64 m_accountId = 0;
    qint64 m_accountId1 = 0;
    double m_salesmanId = 0;
    QString m_salesmanName;
    qint64 m_voucherId = 0;
    qint64 m_hpChargesId = 0; // the stored receipt's 'HP Charges' voucher
    QString m_tranType;
};
