/*
 * Maps a voucher's stored type to the window that edits it, and turns a voucher ID into a decision
 * to open or not. The lookup reads the type from the company database, passes it through the
 * static table, then translates the route's kind into an outcome. One type needs a second query,
 * because the voucher shown is the one it links to.
 */
#include "data/VoucherWindows.h"

#include "platform/Database.h"

#include <QSqlQuery>

namespace {

struct Row {
    const char* type;
    VoucherRoute::Kind kind;
    const char* window;
    const char* header;
};

using K = VoucherRoute::Kind;

// Types without a window are listed too, so that they come out as NoWindow; a type absent from
// here comes out as Unknown.
const Row kRows[] = {
    {"Payment", K::Window, "frmPaymentModify", "PAYMENT MODIFY"},
    {"Receipt", K::Window, "frmPaymentModify", "RECEIPT MODIFY"},
    {"Journal", K::Window, "frmPaymentModify", "JOURNAL MODIFY"},
    {"Contra", K::Window, "frmPaymentModify", "CONTRA MODIFY"},
    {"Debit Note", K::Window, "frmPaymentModify", "DEBIT NOTE MODIFY"},
    {"Credit Note", K::Window, "frmPaymentModify", "CREDIT NOTE MODIFY"},
    {"Purchase", K::Window, "frmPurchase", "PURCHASE"},
    {"Sale", K::NoWindow, "", ""},
    {"Sale Return", K::NoWindow, "", ""},
    {"Purchase Return", K::Window, "frmPurchase", "PURCHASE RETURN"},
    {"Combined Payment", K::Window, "frmCombinedPayment", "COMBINED PAYMENT"},
    {"Combined Receipt", K::Window, "frmCombinedPayment", "COMBINED RECEIPT"},
    {"Consumption", K::NoWindow, "", ""},
    {"Production", K::NoWindow, "", ""},
    {"Milling Prod", K::NoWindow, "", ""},
    {"Milling Cons", K::NoWindow, "", ""},
    {"Unassemble Prod", K::NoWindow, "", ""},
    {"Unassemble Cons", K::NoWindow, "", ""},
    {"Items Issued", K::NoWindow, "", ""},
    {"Items Received", K::NoWindow, "", ""},
    {"TDS Deduction", K::NoWindow, "", ""},
    {"TDS Submission", K::NoWindow, "", ""},
    {"New Case", K::Window, "frmNewCase", ""},
    {"Installment Receipt", K::Window, "frmInstallmentReceiptWithInterest", ""},
    {"HP Charges", K::Window, "frmInstallmentReceiptWithInterest", ""},
    {"Old Case", K::Window, "frmOldCase", ""},
    {"Refund", K::Window, "frmRefund", ""},
    {"Close Case", K::Window, "frmCloseCase", ""},
    {"Expense Voucher", K::Window, "frmExpenseVoucher", ""},
    {"Salesman Bill", K::Window, "frmPartyBill", ""},
};

} // namespace

VoucherRoute RouteForVoucherType(const QString& transactionType)
{
    for (const Row& r : kRows) {
        if (transactionType != QLatin1String(r.type))
            continue;
        VoucherRoute route;
        route.kind = r.kind;
        route.window = QString::fromLatin1(r.window);
        route.header = QString::fromLatin1(r.header);
        // The two flags hang on the type name, not on a table column, so renaming either type in
        // the table must be matched here.
        route.newWindowEveryCall = transactionType == QLatin1String("New Case");
        route.followReceiptLink = transactionType == QLatin1String("HP Charges");
        return route;
    }
    // A default route has kind Unknown, with empty window and header.
    return {};
}

VoucherToOpen ResolveVoucherForModify(qint64 voucherId)
{
    VoucherToOpen out;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT TransactionType, PurchaseTypeID FROM Voucher WHERE VoucherID = ?"), {voucherId});
    // No row leaves the default outcome, Missing, with voucherId still 0.
    if (!q.next())
        return out;
    out.transactionType = q.value(0).toString();
    // A NULL type equals no table entry, so it ends as UnknownType.
    out.route = RouteForVoucherType(q.value(0).isNull() ? QString() : out.transactionType);
    out.voucherId = voucherId;
    switch (out.route.kind) {
    case VoucherRoute::Kind::Unknown:
        out.outcome = VoucherToOpen::Outcome::UnknownType;
        return out;
    case VoucherRoute::Kind::NoWindow:
        out.outcome = VoucherToOpen::Outcome::NoWindow;
        return out;
    case VoucherRoute::Kind::Window:
        break;
    }
    // For 'HP Charges', PurchaseTypeID holds the VoucherID of the receipt: voucher 57 with
    // PurchaseTypeID 41 opens 41, while transactionType stays 'HP Charges'.
    if (out.route.followReceiptLink) {
        const QVariant link = q.value(1);
        // A NULL link skips the second query; otherwise the linked voucher must still exist,
        // though its type is not checked.
        const bool found = !link.isNull()
            && db::scalar(db::CompanyDatabase, QStringLiteral("SELECT 1 FROM Voucher WHERE VoucherID = ?"),
                   {link.toLongLong()})
                   .isValid();
        if (!found) {
            out.outcome = VoucherToOpen::Outcome::Missing;
            return out;
        }
        out.voucherId = link.toLongLong();
    }
    out.outcome = VoucherToOpen::Outcome::Open;
    return out;
}
