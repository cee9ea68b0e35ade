#pragma once
// The purchase window: purchase and purchase-return bills entered, shown,
// changed, deleted, browsed and printed. Its state is carried by the captions
// of cmdNew ("&New", "&Save", "&Update") and cmdClose ("&Close", "&Cancel").
// The rules of the figures, the checks and the rows written live in
// vouchers/PurchaseBill.

#include "ui/ChildWindow.h"
#include "vouchers/PurchaseBill.h"

namespace Ui {
class frmPurchase;
}

class QKeyEvent;
class QLineEdit;
class QTreeWidget;

class frmPurchase : public ChildWindow {
    Q_OBJECT
public:
    explicit frmPurchase(QWidget* parent = nullptr);
    ~frmPurchase() override;

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override;

    // The buttons.
    void NewClicked();
    void DeleteClicked();
    void PrintClicked();
    void CloseClicked();
    void BrowseClicked(purchasebills::Browse button);
    void AddItemClicked();
    void AddSundryClicked();
    void BrowseAttachment(int row);
    void ShowAttachment(int row);

    // The window's procedures.
    void ClearPurchaseWindow();
    void EnableEntryFrames(bool on);
    void EnableBrowseButtons(bool on);
    void ShowPurchaseBill(qint64 voucherId);
    void UpdatePurchaseTotals();
    void UpdateItemAmount();
    void UpdateSundryAddButton();
    void ClearItemEntry();
    void ClearSundryEntry();
    void PaintPurchaseTextBoxes();
    void ProposePurchaseBillNumber();
    void ShowPurchaseTransportDetails();
    void ShowPurchaseTaxDetails();
    void FillLookupList(purchasebills::LookupKind kind, const QString& typed);
    void ChooseLookupRow();

    // The bill as the window shows it.
    purchasebills::PurchaseBill shownBill() const;
    QList<purchasebills::ItemLine> itemLines() const;
    QList<purchasebills::SundryLine> sundryLines() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool previewKey(QKeyEvent* key);
    bool saveChecks();
    void setIdle();
    void setStoredState();
    void takeBackItem();
    void takeBackSundry();
    void checkVoucherNumber();
    void lockRate(bool locked);
    QLineEdit* nameBoxOf(purchasebills::LookupKind kind) const;
    QLineEdit* detailBox(const QString& column) const;
    qint64 voucherId() const;
    QString kindOfHeader() const;
    void setItemLines(const QList<purchasebills::ItemLine>& lines);
    void setSundryLines(const QList<purchasebills::SundryLine>& lines);

    Ui::frmPurchase* ui;
    purchasebills::LookupKind m_lookupKind = purchasebills::LookupKind::PurchaseType;
    QWidget* m_lastKeyBox = nullptr;
    bool m_loading = false;
    // Set while a shown bill cannot be updated (its type or a sundry is gone).
    QString m_updateRefusal;
};
