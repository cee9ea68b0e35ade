#pragma once
// The salesman bill window: a salesman's commission on the installment
// receipts of his cases over a period, made, stored, changed, deleted,
// browsed and printed. The main button's caption ("&New", "&Save",
// "&Update") is the window's state.

#include <optional>
#include "ui/ChildWindow.h"
#include "vouchers/SalesmanBill.h"

namespace Ui {
class frmPartyBill;
}

class QKeyEvent;

class frmPartyBill : public ChildWindow {
    Q_OBJECT
public:
    explicit frmPartyBill(QWidget* parent = nullptr);
    ~frmPartyBill() override;

    void openWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override;

    // The procedures the buttons and keys run.
    void NewClicked();
    void OKClicked();
    void DeleteClicked();
    void PrintClicked();
    void CloseClicked();
    void Browse(salesmanbills::Browse button);
    void ClearBill();
    void UpdateBillTotals();
    void SetDefaultBillPeriod();
    void ShowSalesmanBalance();
    // Refills the salesman box when it had the focus since the last fill;
    // the salesman chosen stays chosen while the list still has him.
    void RefreshSalesmen();
    // The salesman or an end of the period changed: the list built for the
    // previous ones is removed and "&OK" offered again.
    void ListBasisChanged();

    // The lines the list shows.
    QList<salesmanbills::CommissionLine> listedLines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool previewKey(QKeyEvent* key);
    void fillSalesmen(qint64 keep);
    void showLines(const QList<salesmanbills::CommissionLine>& lines);
    void LoadSalesmanBill(qint64 voucherId);
    bool saveChecks();
    salesmanbills::SalesmanBill shownBill() const;
    void setIdle();
    void setBrowseEnabled(bool on);
    void checkBillNumber();
    qint64 voucherId() const;

    Ui::frmPartyBill* ui;
    int m_refreshMark = 0;
    bool m_loading = false;
    // What the window showed when a stored bill was opened: Cancel and
    // closing ask only when it shows something else (a new bill always asks).
    QString shownState() const;
    std::optional<QString> m_shownWhenOpened;
    bool m_placed = false;
};
