#pragma once
// The company's settings: the one row of Options, as the options window shows
// and writes it. Several settings live in columns whose names do not say
// their meaning: BillFooter2 service tax %, BillFooter3 cheque-bouncing
// charge, BillFooter4 one-month-interest grace, MaintainBillingDetails penal
// period, PrintCompanyName receipt-based interest, ItemValuationPrice
// automatic expense vouchers (Y/N), PartyLastPrice receipt style,
// BillFooter1 opening-stock valuation. The item valuation price method has a
// column of its own, ItemValuationMethod.

#include <QString>
#include <QStringList>

namespace companyoptions {

inline const QString kTitle = QStringLiteral("OPTIONS");

const QStringList& printWhatItems();     // "Bill" .. "Preview Bill"
const QStringList& penalPeriodItems();   // "Day" .. "30 Days"
const QStringList& receiptStyleItems();  // "Standard", "Corporate"
const QStringList& valuationPriceItems(); // "SelfVal" .. "FIFO"

// What the window's controls show.
struct Form {
    QString allowRestrictedEntries;     // txtAllowRestrictedEntries  <-> AllowRestrictedEntries
    QString askForBillPrinting;         // txtAskForBillPrinting      <-> AskForBillPrinting
    QString printWhat;                  // cboPrintWhat               <-> PrintWhat (empty: no item)
    QString serviceTaxPercent;          // txtBillFooter2             <-> BillFooter2
    QString bouncingCharges;            // txtBouncingCharges         <-> BillFooter3
    bool oneMonthInterestGrace = false; // chkOneMonthInterestGrace   <-> BillFooter4 Y/N
    QString penalChargesDays;           // cboPenalChargesDays        <-> MaintainBillingDetails
    QString receiptStyle;               // cboReceiptStyle            <-> PartyLastPrice
    bool receiptBasedSystem = false;    // chkReceiptBasedSystem      <-> PrintCompanyName Y/N
    bool autoExpenseVoucher = false;    // chkAutoExpenseVoucher      <-> ItemValuationPrice Y/N
    QString itemValuationPrice;         // cboItemValuationPrice      <-> ItemValuationMethod (empty: no item)
    // Carried without being shown; empty means none (the column keeps its value).
    QString closingStockValuation;      // ClosingStockValuation: "Automatic", "Manual" or none
    QString openingStockValuation;      // BillFooter1: "Automatic", "Manual" or none
};

// The first Options row as the window shows it; a column that holds no value
// shows empty. Throws db::SqlError when the table has no row.
Form load();

// Writes the form into the first Options row in one statement. Throws
// db::SqlError when the table has no row or the write fails.
void save(const Form& form);

// The cases still running (a 'New Case' or 'Old Case' row that no 'Close
// Case' voucher names) when the form turns the receipt-based option
// (PrintCompanyName) the other way from what is stored; 0 when it keeps it.
// Each of those cases keeps the way it books its hire charges. Throws
// db::SqlError.
int RunningCasesOnTheOtherBasis(const Form& form);

// The window's question before such a change is written.
QString BasisChangeQuestion(int runningCases);

} // namespace companyoptions
