// Two clerks on one voucher: a window that holds a voucher another clerk
// deleted or changed since it was loaded, perhaps with a third clerk's new
// voucher saved in between, acts on nothing but what it loaded.

#include "data/RandomDaysSteps.h"

#include "data/LoadedRecord.h"

#include "cases/CaseClosure.h"
#include "cases/CaseVoucherEntry.h"
#include "cases/ReceiptEngine.h"
#include "cases/Refunds.h"
#include "vouchers/ExpenseVouchers.h"
#include "vouchers/PurchaseBill.h"
#include "vouchers/SalesmanBill.h"
#include "vouchers/VoucherPosting.h"

#include <variant>

namespace randomdays {

namespace {

// The order matters: the values index kKindNames, and Kinds, standing last, equals the number of
// real kinds. They travel as plain int, so the switches below send whatever they do not name to
// their default branch.
enum Kind { Plain, RefundKind, Expense, Closing, Receipt, Purchase, Salesman, Kinds };

// One name for each kind in the order of the enum, so a kind added there needs its name at the
// same place here; Kinds itself has none.
const char* const kKindNames[] = {"voucher", "refund", "expense voucher", "closing", "receipt", "purchase bill",
    "salesman bill"};

// A purchase return counts as Purchase, so both types share one load, save and delete. Any kind
// not named in the switch is matched as a salesman bill.
bool ofKind(const ModelVoucher& v, int kind)
{
    switch (kind) {
    case Plain: return isPlain(v.type);
    case RefundKind: return v.type == casevouchers::kRefund;
    case Expense: return v.type == casevouchers::kExpenseVoucher;
    case Closing: return v.type == casevouchers::kCloseCase;
    case Receipt: return v.type == receipts::kInstallmentReceipt;
    case Purchase: return v.type == purchasebills::kPurchase || v.type == purchasebills::kPurchaseReturn;
    default: return v.type == salesmanbills::kSalesmanBill;
    }
}

// What clerk A's window loaded, as it keeps it.
using Held = std::variant<vouchers::StoredVoucher, refunds::RefundEntry, expensevouchers::ExpenseEntry,
    closure::StoredCloseCase, receipts::StoredReceipt, purchasebills::PurchaseBill, salesmanbills::SalesmanBill>;

// Reads the record through the loader of its kind and keeps it whole, with the loaded key that
// deleteHeld and saveHeld hand back later. An empty result means there is nothing to hold, and act
// then ends before anyone has changed a thing.
std::optional<Held> load(int kind, qint64 id)
{
    switch (kind) {
    case Plain:
        if (auto v = vouchers::ReadVoucher(id))
            return Held(*v);
        break;
    case RefundKind:
        if (auto v = refunds::LoadRefund(id))
            return Held(*v);
        break;
    case Expense:
        if (auto v = expensevouchers::LoadExpenseVoucher(id))
            return Held(*v);
        break;
    case Closing:
        if (auto v = closure::LoadCloseCase(id))
            return Held(*v);
        break;
    case Receipt:
        if (auto v = receipts::LoadReceipt(id))
            return Held(*v);
        break;
    case Purchase:
        // A bill that loads with entries in its missing list counts as not loaded; otherwise only
        // the bill inside the result is held.
        if (auto v = purchasebills::LoadPurchaseBill(id); v && v->missing.isEmpty())
            return Held(v->bill);
        break;
    default:
        if (auto v = salesmanbills::LoadSalesmanBill(id))
            return Held(*v);
        break;
    }
    return std::nullopt;
}

// The delete of each window, by the key it holds; a delete that finds
// nothing to delete says so.
void deleteHeld(int kind, qint64 id, const Held& held)
{
    // Refunds, expense vouchers and closings report through a return value, kept here. For the
    // other kinds it stays true, so a failure of theirs can show only as an exception.
    bool deleted = true;
    switch (kind) {
    case Plain: vouchers::DeleteVoucher(std::get<vouchers::StoredVoucher>(held).loaded); break;
    case RefundKind: deleted = refunds::DeleteRefund(std::get<refunds::RefundEntry>(held).loaded); break;
    case Expense:
        deleted = expensevouchers::DeleteExpenseVoucher(std::get<expensevouchers::ExpenseEntry>(held).loaded);
        break;
    case Closing: deleted = closure::DeleteCloseCase(std::get<closure::StoredCloseCase>(held).loaded); break;
    case Receipt: {
        const auto& r = std::get<receipts::StoredReceipt>(held);
        // The ids of the hire charges and of the case also come from the held record, not from a
        // fresh read, so they are as old as the key.
        receipts::DeleteReceipt(r.loaded, r.hpChargesId.toLongLong(), r.caseId);
        break;
    }
    case Purchase: purchasebills::DeletePurchaseBill(std::get<purchasebills::PurchaseBill>(held).loaded); break;
    default: salesmanbills::DeleteSalesmanBill(std::get<salesmanbills::SalesmanBill>(held).loaded); break;
    }
    // Turns a false result into an exception, so that both ways of failing reach the caller alike.
    if (!deleted)
        throw std::runtime_error("nothing to delete");
}

// The save of each window of what it shows: the amount changed where the
// window has one, the rest as loaded.
void saveHeld(int kind, qint64 id, const Held& held, qint64 paise)
{
    switch (kind) {
    case Plain: {
        const auto& v = std::get<vouchers::StoredVoucher>(held);
        vouchers::VoucherHeader h;
        h.transactionType = v.transactionType;
        h.vchNo = v.vchNo;
        h.date = v.date;
        h.longNarration = v.longNarration;
        QList<vouchers::PostingLine> lines = v.lines;
        // Both lines of a two-line voucher get the same amount, which keeps debit and credit
        // equal. With any other number of lines one amount could not be shared out so simply, and
        // they go back as loaded.
        if (lines.size() == 2)
            lines[0].amount = lines[1].amount = rupees(paise);
        // The key is the one from the first load. Reading the voucher again here would give a
        // current key, and the save would no longer be that of an overtaken window.
        vouchers::RewriteVoucher(v.loaded, h, lines);
        break;
    }
    case RefundKind: {
        refunds::RefundEntry e = std::get<refunds::RefundEntry>(held);
        e.amount = text(paise);
        refunds::SaveRefund(e);
        break;
    }
    case Expense: {
        expensevouchers::ExpenseEntry e = std::get<expensevouchers::ExpenseEntry>(held);
        e.penal = text(paise);
        expensevouchers::SaveExpenseVoucher(e);
        break;
    }
    case Closing: {
        closure::CloseCaseEntry e = std::get<closure::StoredCloseCase>(held);
        // The accepted balance is worked out from this same entry just before the save; paise
        // plays no part in a closing.
        e.acceptedBalance = closure::BalanceAfterClosing(e);
        closure::SaveCloseCase(e);
        break;
    }
    // Purchase and salesman bills go back exactly as held, without using paise.
    case Purchase: purchasebills::SavePurchaseBill(std::get<purchasebills::PurchaseBill>(held)); break;
    case Salesman: salesmanbills::SaveSalesmanBill(std::get<salesmanbills::SalesmanBill>(held)); break;
    // Receipts have no save here; act sends them to deleteHeld instead.
    default: break;
    }
}

// Clerk B saves the voucher again with another date: the model follows as
// for any modification.
bool changeDate(Days& sut, int kind, qint64 id, int days)
{
    ModelYear& m = sut.model();
    // A copy: the model's own entry stays untouched until the save has gone through.
    ModelVoucher v = m.vouchers.value(id);
    const QDate date = v.date.addDays(days);
    const ModelCase* c = m.caseOf(v.caseId);
    std::optional<QString> refusal;
    // A voucher of a case is first judged by the state of that case: a skip ends the step with
    // nothing done, a refusal becomes the outcome attempt is told to expect. Vouchers without a
    // case pass straight on.
    if (c) {
        const Verdict verdict = caseVoucherVerdict(sut, *c);
        if (verdict.skip())
            return false;
        refusal = verdict.refuse;
    }
    // The number is worked out for the new date. No number means the save must be refused, but a
    // refusal already given by the case keeps its own reason.
    const auto number = m.expectedNumber(v.type, date, v.number, id, v.tradingType);
    if (!number && !refusal)
        refusal = QStringLiteral("its number is another voucher's");
    // Every branch loads the voucher afresh, so this clerk saves with a current key while the
    // record held by the first clerk grows stale.
    const bool saved = attempt(sut, "another clerk's change", [&] {
        switch (kind) {
        case Plain: {
            const auto stored = vouchers::ReadVoucher(id);
            vouchers::VoucherHeader h;
            h.transactionType = stored->transactionType;
            h.vchNo = stored->vchNo;
            h.date = date;
            h.longNarration = stored->longNarration;
            vouchers::RewriteVoucher(stored->loaded, h, stored->lines);
            break;
        }
        case RefundKind: {
            refunds::RefundEntry e = *refunds::LoadRefund(id);
            e.date = date;
            refunds::SaveRefund(e);
            break;
        }
        case Expense: {
            expensevouchers::ExpenseEntry e = *expensevouchers::LoadExpenseVoucher(id);
            e.date = date;
            expensevouchers::SaveExpenseVoucher(e);
            break;
        }
        // Purchase bills land here, the only other kind act sends to this function.
        default: {
            purchasebills::PurchaseBill b = purchasebills::LoadPurchaseBill(id)->bill;
            b.date = date;
            purchasebills::SavePurchaseBill(b);
            break;
        }
        }
    }, refusal);
    if (!saved)
        return false;
    // With days at 0 the date is the same and the awaiting mark stays.
    if (v.date != date)
        v.awaiting = false;
    v.date = date;
    // Reading the number relies on attempt having returned false whenever a refusal was expected,
    // since a missing number always sets one.
    v.number = *number;
    m.vouchers.insert(id, v);
    return true;
}

// Clerk B saves a plain voucher again with only an amount changed (a voucher
// of two lines: both, by a rupee) or a line (another's: the narration of its
// first line), its number and date kept: the model follows.
bool changeAmountOrLine(Days& sut, qint64 id)
{
    ModelYear& m = sut.model();
    const auto stored = vouchers::ReadVoucher(id);
    if (!stored)
        return false;
    QList<vouchers::PostingLine> lines = stored->lines;
    // Amounts are counted in paise: 250.00 is 25000, plus 100 is 25100, so both lines become
    // 251.00.
    if (lines.size() == 2)
        lines[0].amount = lines[1].amount = rupees(paiseOf(lines[0].amount) + 100);
    else if (!lines.isEmpty())
        lines[0].shortNarration = lines[0].shortNarration.value_or(QString()) + QStringLiteral(" (checked)");
    else
        return false;
    vouchers::VoucherHeader h;
    h.transactionType = stored->transactionType;
    h.vchNo = stored->vchNo;
    h.date = stored->date;
    h.longNarration = stored->longNarration;
    if (!attempt(sut, "another clerk's change of an amount or a line",
            [&] { vouchers::RewriteVoucher(stored->loaded, h, lines); }))
        return false;
    // Only the lines are replaced in the model, because number and date were saved as they stood.
    m.vouchers[id].lines = followedLines(lines);
    return true;
}

// Clerk B deletes the voucher: the model follows.
bool deleteByOther(Days& sut, int kind, qint64 id, const Held& held)
{
    ModelYear& m = sut.model();
    const ModelVoucher v = m.vouchers.value(id);
    ModelCase* c = m.caseOf(v.caseId);
    // Where the case would refuse the deletion, the step ends here untried. A closing is exempt
    // from this check.
    if (c && kind != Closing && deleteVerdict(sut, *c).refuse)
        return false;
    // The held record is still current at this point; the first clerk uses the very same one
    // afterwards, when it no longer is.
    if (!attempt(sut, "another clerk's deletion", [&] { deleteHeld(kind, id, held); }))
        return false;
    // Without its closing the case is open again. The judge compares this flag with the Close Case
    // vouchers in the books.
    if (kind == Closing && c)
        c->closed = false;
    m.vouchers.remove(id);
    return true;
}

} // namespace

void TwoClerksOneVoucher::show(std::ostream& os) const
{
    // Prints k as drawn, before act reduces it to the number of vouchers found.
    os << "TwoClerksOneVoucher(" << kKindNames[kind] << " " << (newest ? std::string("newest") : std::to_string(k))
       << ", another clerk "
       << (changed ? (amountOnly && kind == Plain ? std::string("changes an amount or a line")
                                                  : "moves it " + std::to_string(days) + " days")
                   : std::string("deletes it"))
       << (thirdClerk ? ", a third saves a payment" : "") << ", then the first "
       << (deletes ? "deletes it" : "saves it, amount " + text(paise).toStdString()) << ")";
}

// The order is the point of the step: the first clerk loads, another clerk changes or deletes, a
// third may save a payment, and only then does the first clerk act on the old record, expecting a
// refusal.
void TwoClerksOneVoucher::act(Days& sut) const
{
    if (!walks(Road::StaleKeys))
        return;
    ModelYear& m = sut.model();
    QList<qint64> ids;
    for (auto it = m.vouchers.cbegin(); it != m.vouchers.cend(); ++it)
        if (ofKind(it.value(), kind))
            ids << it.key();
    if (ids.isEmpty())
        return;
    // The remainder keeps any k within the list: k of 7 with 3 vouchers picks index 1.
    const qint64 id = newest ? ids.last() : ids.at(k % ids.size());
    // Taken now because a deletion removes the voucher from the model, and the message below still
    // needs its type.
    const QString type = m.vouchers.value(id).type;
    const auto held = load(kind, id);
    if (!held)
        return;
    // Another clerk deletes it, or moves its date where the window can, or
    // changes only an amount or a line of a plain voucher.
    const bool moved = changed && (kind == Plain || kind == RefundKind || kind == Expense || kind == Purchase);
    const bool amount = moved && amountOnly && kind == Plain;
    // Each of the three returns false when its change did not happen. The held record would then
    // still be current and the refusal expected below would be wrong, so the step stops.
    if (amount ? !changeAmountOrLine(sut, id)
               : moved ? !changeDate(sut, kind, id, days) : !deleteByOther(sut, kind, id, *held))
        return;
    // Coming after a deletion, this also covers a new voucher that might take the freed key, which
    // the first clerk must not touch.
    if (thirdClerk)
        payment(sut, "a third clerk's payment", paise);
    const QString why = QStringLiteral("%1 %2 was %3 by another clerk since the window loaded it")
                            .arg(type)
                            .arg(id)
                            .arg(moved ? QStringLiteral("changed") : QStringLiteral("deleted"))
        + QStringLiteral(" [road %1]").arg(QLatin1String(roadName(Road::StaleKeys)));
    // The model is not updated after either attempt: why is passed as the expected refusal, so the
    // books should stay as the other clerks left them.
    if (deletes || kind == Receipt)
        attempt(sut, "a deletion by a window another clerk overtook", [&] { deleteHeld(kind, id, *held); }, why);
    else
        attempt(sut, "a save by a window another clerk overtook", [&] { saveHeld(kind, id, *held, paise); }, why);
}

} // namespace randomdays
