#pragma once
// The second installment receipt window: the case lookup always goes on to
// the overdue-charges grid (from which expense vouchers are raised), the
// installment list is filled when the grid is left, the amount received is
// split and allocated over all installments, and the payment mode is chosen
// in a combo of the cash and bank accounts. A thin form over the receipt
// engine (cases/ReceiptEngine.h): it writes no hire-charge columns of its own
// (the engine posts the 'HP Charges' voucher in the receipt-based variant)
// and prints the receipt row of the live receipt window.
//
// Opened through the window registry only: a new receipt (entryMode 0) or a
// stored 'Installment Receipt' (entryMode 1, recordId its VoucherID), shown
// for looking at, printing and deleting.

#include "cases/OverdueCharges.h"
#include "cases/ReceiptChargeGrids.h"
#include "cases/ReceiptEngine.h"
#include "cases/ReceiptHistory.h"
#include "cases/windows/ReceiptEntryKeys.h"
#include "cases/windows/ReceiptWindowSteps.h"
#include "ui/ChildWindow.h"
#include "ui/PickTarget.h"

#include <memory>

class QKeyEvent;
class QTreeWidgetItem;
class RudoDura;

namespace Ui {
class frmInstallmentReceipt;
}

class frmInstallmentReceipt : public ChildWindow, public PickTarget {
    Q_OBJECT
public:
    explicit frmInstallmentReceipt(QWidget* parent = nullptr);
    ~frmInstallmentReceipt() override;

    void openWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override { return m_entryChanged; }
    bool confirmClose() override;
    void acceptPick(const QString& kind, const PickValues& values) override;
    QDate pickDate() const override;

    Ui::frmInstallmentReceipt* form() const { return ui.get(); }
    RudoDura* grid() const { return m_grid; }

    // The window's procedures, by their names.
    // The case in the case box (pickedCaseId: the one chosen in the case
    // search, which runs this same lookup).
    bool LookUpCase(qint64 pickedCaseId = 0);
    void ShowCaseBalances();
    void FillInstallmentList();
    bool SplitReceivedAmount();
    bool AllocateToAllInstallments();
    void AllocateToTickedInstallments();
    void SaveClicked();
    void DeleteClicked();
    void PrintClicked();
    void CloseClicked();
    void ClearReceiptWindow();
    void ShowChequeDetailsByGroup();
    void UpdateChargesTotals();
    void SaveExpenseVouchersClicked();
    void LeaveChargesGrid();
    // Reached by nothing in the window: the unticked and monthly forms of
    // the overdue grid, the two further grids and the case's running
    // statement.
    void FillOverdueChargesGridUnticked();
    void FillOverdueChargesGridMonthly();
    void FillChargesGridWithReceipts();
    void FillChargesGridOnArrears();
    receipts::ReceiptHistory BuildReceiptHistory();

    qint64 caseId() const { return m_caseId; }
    qint64 voucherId() const { return m_voucherId; }
    bool entryChanged() const { return m_entryChanged; }
    bool enterAsTab() const { return m_enterAsTab; }

private:
    bool previewKey(QKeyEvent* key);
    bool controlKey(QWidget* control, QKeyEvent* key);
    receiptkeys::EntryKeyBoxes keyBoxes();
    void LoadStoredReceipt(qint64 voucherId);
    void partySearch();
    void showChargesGrid(cases::OverdueGridForm form, bool withTotals = true);
    using FurtherGridBuilder = receipts::ChargesRows (*)(
        const QList<receipts::ChargesInstallment>&, const receipts::ChargesTerms&);
    void showFurtherGrid(const cases::OverdueGridSetup& setup, FurtherGridBuilder build);
    void gridKeyDown(int keyCode);
    void showLines(const QList<receipts::InstallmentLine>& lines);
    QList<receipts::InstallmentLine> linesShown() const;
    receipts::ReceiptEntry entryShown() const;
    receipts::ReceiptPrint printShown() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::unique_ptr<Ui::frmInstallmentReceipt> ui;
    receipts::ReceiptFormBoxes m_boxes;
    RudoDura* m_grid = nullptr;
    bool m_modify = false;
    bool m_entryChanged = false;
    bool m_enterAsTab = true;
    bool m_searchEnabled = false;
    bool m_filling = false;
    // The hidden work values.
    qint64 m_caseId = 0;
    qint64 m_accountId = 0;
    double m_salesmanId = 0;
    QString m_salesmanName;
    qint64 m_voucherId = 0;
    qint64 m_hpChargesId = 0; // the stored receipt's 'HP Charges' voucher
    QString m_tranType;
    QString m_overdueAmt;
};
