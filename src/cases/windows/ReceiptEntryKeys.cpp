/*
 * Decides what a key pressed in a receipt entry box does: move the focus, run a search, open a
 * window or press Save. The result is true when the key is done with; false leaves it to the
 * caller.
 */
#include "cases/windows/ReceiptEntryKeys.h"

#include "ui/WindowRegistry.h"
#include "ui/PickLists.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace receiptkeys {

bool HandleEntryKey(int key, EntryKeySource source, const EntryKeyBoxes& b)
{
    // A missing target gives false, so the key then counts as not handled.
    const auto focus = [](QWidget* w) {
        if (w)
            w->setFocus();
        return w != nullptr;
    };
    switch (key) {
    case Qt::Key_Down:
        if (b.pickList && b.pickList->isVisible())
            return focus(b.pickList);
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (source == EntryKeySource::Party && b.party && b.party->text().isEmpty()) {
            if (b.partySearch)
                b.partySearch();
            // The focus call must stand first: with moveOnAfterEnter set the result is false, yet
            // the focus has already moved to the payment mode.
            return focus(b.paymentMode) && !b.moveOnAfterEnter;
        }
        // A missing text box counts as empty here, whereas a missing party box skips its branch.
        if (source == EntryKeySource::PaymentMode && (!b.paymentModeText || b.paymentModeText->text().isEmpty())) {
            if (b.paymentModeSearch)
                b.paymentModeSearch();
            return focus(b.afterPaymentMode) && !b.moveOnAfterEnter;
        }
        return false;
    case Qt::Key_F2:
        switch (source) {
        case EntryKeySource::Party:
        case EntryKeySource::Spare: return focus(b.narration);
        case EntryKeySource::PaymentMode: return focus(b.party);
        case EntryKeySource::Narration: return focus(b.save);
        case EntryKeySource::Save:
            // With Save disabled or missing, F2 does nothing but is still reported as handled.
            if (b.save && b.save->isEnabled())
                b.save->click();
            return true;
        }
        return false;
    case Qt::Key_F3:
        if (source == EntryKeySource::Party || source == EntryKeySource::PaymentMode) {
            WindowRegistry::open(QStringLiteral("frmAccounts"));
            return true;
        }
        return false;
    case Qt::Key_F4:
        if (source == EntryKeySource::Narration && b.narration) {
            picklists::openNarrationViewer(b.window, picklists::kPaymentCaller, b.narration->text());
            return true;
        }
        return false;
    default: return false;
    }
}

} // namespace receiptkeys
