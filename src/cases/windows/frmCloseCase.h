#pragma once
// The close-case window: a live case looked up by its number, its closing
// figures, the refund of the contingency deposit and the rebate of hire
// charges with their accounts, saved as one 'Close Case' voucher
// (cases/CaseClosure.h), and the no-objection certificate and Form 35.
//
// Opened for a new closing (Transaction > Close a Case, and the EMI report's
// full and final settlement), or by the voucher dispatcher on a stored
// closing, whose case cannot be changed. Editing the case number forgets the
// case looked up, so Save needs a fresh lookup. A closing that leaves a
// balance on the case asks first, naming it, and offers no NOC.

#include "cases/CaseClosure.h"
#include "cases/windows/CaseVoucherWindow.h"

#include <memory>

namespace Ui {
class frmCloseCase;
}

class frmCloseCase : public CaseVoucherWindow {
    Q_OBJECT
public:
    explicit frmCloseCase(QWidget* parent = nullptr);
    ~frmCloseCase() override;

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;

    Ui::frmCloseCase* form() const { return ui.get(); }

    // The window's procedures, by their names.
    bool LookUpCase();
    void LoadCloseCaseVoucher(qint64 voucherId);
    void ClearCloseCaseWindow();
    void DeleteClicked();
    // Where a printout shows: the viewer in use, or a viewer of its own.
    enum class Viewer { Shared, Own };
    // The NOC is refused while the hirer owes a balance after the closing
    // shown.
    void PrintClicked(const QString& layout, Viewer viewer = Viewer::Shared);

protected:
    bool ownKey(QWidget* control, QKeyEvent* key) override;
    void clearEntry() override { ClearCloseCaseWindow(); }
    void save() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refundTicked();
    void rebateTicked();
    bool checkRefundLimit();
    bool checkRebateLimit();
    closure::CloseCaseEntry shownEntry() const;
    void focusField(int field) override;
    void refuse(const casevouchers::EntryRefused& refusal) override;

    std::unique_ptr<Ui::frmCloseCase> ui;
    bool m_loading = false;
};
