#pragma once
// Salesman bills: the commission of one salesman on the installment receipts
// of the cases he brought, over a period, stored as a 'Salesman Bill'
// voucher with one [Transaction] row per commission line and, when the
// commission is not 0, two Tran lines (the salesman credited, account 14
// "salesman commission" debited; the other way round for a negative total).
//
// A salesman is the account in ON1 of a 'New Case' row; a receipt belongs to
// the salesman stored on its Receipt row (ON1). The commission of a line is
// the case's percentage (ON2 of the case row) of the hire-charge part of the
// amount received: ReceiptAmt x (hire charges of the installment / its
// amount), the hire charges being HireChargesFirst for installment 1 and
// HireChargesRest for any other. An empty or missing case figure counts as 0,
// and so does the share of an installment whose amount is 0.
#include "data/LoadedRecord.h"
#include "platform/ProgramError.h"
#include "reports/PrintingTables.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace salesmanbills {

inline const QString kSalesmanBill = QStringLiteral("Salesman Bill");
// The account debited with the commission.
inline constexpr qint64 kCommissionAccount = 14;
// The cash account, whose address block the printout leaves out.
inline constexpr qint64 kCashAccount = 1;
// The layout of the printed bill (a report file over Printing of the
// company list).
inline const QString kBillLayout = QStringLiteral("SalesmanBill");

// The salesmen offered by the salesman box: key AccountID, text AccountName.
QString SalesmanListSql();

// One line of the commission list, as its eleven cells show it.
struct CommissionLine {
    QString receiptId;      // VoucherID of the receipt (hidden column)
    QString date;           // dd-MM-yyyy
    QString caseNo;
    QString partyName;
    QString receiptNo;
    QString installmentNo;
    QString installmentAmt; // "0.00"
    QString receiptAmt;
    QString hireCharges;
    QString percent;
    QString commission;

    QStringList cells() const;
    static CommissionLine fromCells(const QStringList& cells);
    bool operator==(const CommissionLine&) const = default;
};
} // namespace salesmanbills
Q_DECLARE_TYPEINFO(salesmanbills::CommissionLine, Q_RELOCATABLE_TYPE);
namespace salesmanbills {

// The column captions of the list, in order.
const QStringList& ListCaptions();

// The commission lines of the salesman's receipts dated from `from` to `to`
// (both included), in the order the receipts were stored.
QList<CommissionLine> BuildCommissionList(qint64 salesmanId, const QDate& from, const QDate& to);

// The four totals under the list: the sums of the shown (rounded) values of
// the "Inst. Amt", "Rec. Amt", "Hire Charges" and "Commission" cells, each
// rounded to 2 decimals.
struct BillTotals {
    double installmentAmt = 0;
    double receiptAmt = 0;
    double hireCharges = 0;
    double commission = 0;
};
BillTotals UpdateBillTotals(const QList<CommissionLine>& lines);

// "(Bal. = Rs. 1,234.50 Cr.)": the balance caption of the salesman.
QString BalanceCaption(double balance);

// The period proposed for the salesman's next bill, given the bill date;
// nothing for an end that stays as it was.
struct ProposedPeriod {
    std::optional<QDate> from;
    std::optional<QDate> to;
};
ProposedPeriod DefaultBillPeriod(qint64 salesmanId, const QDate& billDate);

// A stored bill of the salesman whose period shares at least one day with
// the period from `from` to `to` (so that no receipt is billed twice); the
// bill of the lowest VoucherID when several do. The bill `ownVoucherId` (the
// one being changed) is left out.
struct StoredPeriod {
    qint64 voucherId = 0;
    double vchNo = 0;
    QDate date;
    QDate from;
    QDate to;
};
std::optional<StoredPeriod> FindOverlappingBill(qint64 salesmanId, const QDate& from, const QDate& to,
    qint64 ownVoucherId = 0);
// The refusal naming the bill found ("... has been already punched ...").
QString OverlapMessage(const StoredPeriod& bill);

// The number proposed for a new bill: the largest number of the stored
// salesman bills plus 1, 1 for the first.
qint64 ProposeNextBillNumber();
// True when a stored salesman bill carries the number.
bool BillNumberExists(double vchNo);

// The refusal of a bill date outside the financial year (both ends allowed);
// empty when the date lies within it or the company has no financial year.
QString FinancialYearRefusal(const QDate& date);

// A bill as the window holds it.
struct SalesmanBill {
    qint64 voucherId = 0; // 0: a new bill
    double vchNo = 0;
    QDate date;
    QDate from;
    QDate to;
    QString narration;
    qint64 salesmanId = 0;
    QString salesmanName;
    QList<CommissionLine> lines;
    // The stored bill as the window loaded it (LoadSalesmanBill): what a save
    // of it (voucherId not 0) checks is still stored.
    records::Loaded loaded;
};

// The refusal of a save whose bill no longer holds: its period meets that of
// another stored bill of the salesman, or a line is not a receipt of the
// salesman within the period. Nothing was written; text() is the message.
class BillRefused : public ProgramError {
public:
    enum class Reason { PeriodBilled, ForeignLines };
    BillRefused(Reason reason, const QString& text);
    Reason reason() const { return m_reason; }
    QString text() const { return description(); }

private:
    Reason m_reason;
};
// The refusal of lines that are not the receipts of the chosen salesman and
// period.
QString ForeignLinesMessage();

// Writes the bill in one transaction: a new bill under a new VoucherID and
// its number taken afresh when another user stored it meanwhile; a stored
// bill again under its own VoucherID (its rows deleted and written anew).
// Inside the transaction it checks again that no other bill of the salesman
// covers a day of the period and that every line is an installment receipt
// of the salesman dated within the period; BillRefused otherwise.
// The totals are worked out from the lines. A stored bill is written again
// only while it is stored as it was loaded (bill.loaded):
// records::ChangedByAnotherUser otherwise. Returns the VoucherID and the
// number stored. Throws BillRefused, records::ChangedByAnotherUser or
// db::SqlError; nothing is written then.
struct SavedBill {
    qint64 voucherId = 0;
    double vchNo = 0;
};
SavedBill SaveSalesmanBill(const SalesmanBill& bill);

// The stored bill with its lines in their saved order; nothing when there is
// no salesman bill of that VoucherID.
std::optional<SalesmanBill> LoadSalesmanBill(qint64 voucherId);

// Removes the bill the window loaded (its Voucher, [Transaction] and Tran
// rows) in one transaction, once it is checked to be stored as it was loaded
// (records::ChangedByAnotherUser otherwise, nothing removed).
void DeleteSalesmanBill(const records::Loaded& loaded);

// The browse buttons: the bill each finds from the bill shown (0: none).
enum class Browse { First, Previous, Next, Last };
std::optional<qint64> BrowseBill(Browse button, qint64 currentVoucherId);

// The rows of the printed bill in Printing of the company list, one per
// line. The salesman is the bill's stored salesman.
QList<printing::Row> SalesmanBillPrintRows(const SalesmanBill& bill);
// Fills Printing of the company list with them; false when there was
// nothing to print (no line) or the company list could not be opened.
bool FillSalesmanBillPrinting(const SalesmanBill& bill);

} // namespace salesmanbills
