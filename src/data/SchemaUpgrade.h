#pragma once
// Brings a company database made from an older template up to the schema the
// program expects: the personal columns of a case on Voucher (in the company
// database and in the company list's Voucher copy), the account group 98
// "Salesman", the Options column of the item valuation price method, the
// table that records how each case books its hire charges, the table of the
// numbers kept over a change of numbering, and
// rebuilds the indexes on name columns once under the collation that folds
// case in every alphabet, and the table of the keys given. Each step tests the schema first, so on an
// up-to-date database nothing changes. Failures are shown in a box and passed over; the upgrade
// never stops the caller.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace schemaupgrade {

// The personal columns of a case, in the order they are added.
const QStringList& voucherPersonColumns();

// The steps below on the given connection (normally the company database),
// with the company list's Voucher copy in between.
void UpgradeDatabase(const QString& connection);

// Adds each personal column that Voucher lacks, one at a time.
void AddVoucherPersonColumns(const QString& connection);

// Adds group 98 "Salesman" when the check for it succeeded and found no row,
// and the file has never given the key 98 (db::KeyMarkTable): a key once
// given, to a group deleted since, is not given again.
void EnsureSalesmanGroup(const QString& connection);

// The database's PRAGMA user_version from which its name indexes are ordered
// by the NOCASE of the database layer (every alphabet); company.sql sets it.
// Files made before hold indexes ordered by SQLite's ASCII-only NOCASE.
inline constexpr int kNamesFoldedVersion = 1;

// Below kNamesFoldedVersion: REINDEX NOCASE and the version set, in one
// transaction. A database already at it is left alone.
void RebuildNameIndexes(const QString& connection);

// The Options column of the item valuation price method, when it is missing;
// the existing row takes "Average".
void EnsureItemValuationMethod(const QString& connection);

// The index of the voucher registers, Tran (TranType, Date), when it is missing.
void EnsureTranTypeIndex(const QString& connection);

// The index of the ledgers, Tran (AccountID, Date, VoucherID, DC, TranType,
// Amount), when it is missing.
void EnsureTranLedgerIndex(const QString& connection);

// The index of the lines of a voucher, Tran (VoucherID, AccountID, DC,
// AccountName), when it is missing, in place of the older Tran (VoucherID).
void EnsureTranVoucherIndex(const QString& connection);

// True when the database has the index of that name.
bool HasIndex(const QString& connection, const QString& index);

// The index of what the ledgers show of a voucher, Voucher (VoucherID,
// TransactionType, VchNo, Date, LongNarration, PurchaseBillNo,
// PurchaseBillDate, DescriptionOfItems, ChequeNo, ChequeDate, BankName), when
// it is missing.
void EnsureVoucherNarrationIndex(const QString& connection);

// The indexes of the case figures read for many cases at once, when they
// are missing: Installments (VoucherID, TransactionType, InstallmentDate,
// InstallmentAmt, HireChargesAmt, InstallmentNo), Receipt (CaseID,
// InstallmentID, TransactionType, Date, ReceiptAmt) and the vouchers naming
// an installment, Voucher (CaseID, TransactionType, InstallmentID).
void EnsureCaseFigureIndexes(const QString& connection);

// The index of the inventory day book, [Transaction] (Date, VoucherID), when
// it is missing.
void EnsureTransactionDateIndex(const QString& connection);

// The table of the numbers a change of numbering kept (NumberKept, as in
// company.sql), when it is missing.
void EnsureNumberKept(const QString& connection);

// The index of the type-wise bill numbers, Voucher (PurchaseTypeID,
// TransactionType, VchNo), when it is missing and Voucher has the column.
void EnsureVoucherPurchaseTypeIndex(const QString& connection);

// The hire charges that the running case of the row aliased v ('Old Case')
// books with its receipts, in all (an SQL expression; 0 for any other row).
// A running case taken over from a year that booked its hire charges at
// receipt carries a balance short of its installments still to be paid by
// the hire charges not booked yet; it is entered with that shortfall as a
// credit case difference. A credit difference of more than a paisa per
// installment (each installment is rounded to paise, so a schedule may run
// that much over the figures it came from) is such a shortfall, up to the
// case's "Hire Charges": the smaller of the two. Any other running case has
// its hire charges inside its balance: 0. (The schedule of a running case
// splits its installments at the effective rate, so the hire-charge parts
// of its installments need not add up to the shortfall: see
// receipts::SaveReceipt.) A running case taken over from the year before
// books instead what that year left unbooked of its case's hire charges, as
// OldCaseHireCharges records it, whatever else the balance it took over
// holds (a charge not paid, an advance). recorded false: a file that may
// lack that record (one read without signing in), whose running cases are
// all read by their balance.
QString OldCaseHireChargesToBookSql(const QString& alias = QStringLiteral("v"), bool recorded = true);

// The Old Case difference of the row aliased `alias` as its dues read it (an
// SQL expression): added for 'D', subtracted for 'C' (an advance of the
// hirer), with the hire charges its receipts book added back (a case
// recorded as booking them at receipt): those are still to be paid with its
// installments, and its difference is the hirer's other dues or advance
// less them.
QString OldCaseDifferenceOfDuesSql(const QString& alias);

// The OldCaseHireCharges table (what each running case taken over from the
// year before books of its hire charges), made when a file lacks it.
inline const QString kOldCaseHireChargesTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS OldCaseHireCharges (VoucherID INTEGER PRIMARY KEY, ToBook REAL NOT NULL)");
void EnsureOldCaseHireCharges(const QString& connection);

// How the case of the row aliased v books its hire charges as its own
// postings and figures show it (an SQL expression): for an 'Old Case', 'Y'
// when 'HP Charges' vouchers name it, 'N' when its balance holds its hire
// charges (OldCaseHireChargesToBookSql gives 0: they are inside the balance
// that became its party's opening balance), Null when it is short of its
// installments: that shortfall is hire charges not booked when the company
// books them at receipt, and an advance of the hirer ("Enter 'C' for
// Advance") when it books them at entry, so the option decides when the
// case is taken over. 'N' for a 'New Case' whose own voucher credits Hire
// Charges (account 26); 'Y' for a case that 'HP Charges' vouchers name, and
// for a 'New Case' whose opening entries left out hire charges it has; Null
// when the postings show neither. alias: the alias of the case row; lookup:
// a statement over one case or a few looks each case's lines up, one over
// every case reads the vouchers that credit Hire Charges once.
enum class CaseLookup { PerCase, EveryCase };
QString HireChargesBasisOfPostingsSql(
    bool recorded = true, const QString& alias = QStringLiteral("v"), CaseLookup lookup = CaseLookup::PerCase);

// 'Y' when the case of the row aliased v books its hire charges with its
// receipts, 'N' when they are booked otherwise (an SQL expression): as its
// postings show (HireChargesBasisOfPostingsSql), the receipt-based option
// (Options.PrintCompanyName) as it stands only where they show neither.
// recorded: as for OldCaseHireChargesToBookSql; alias: the alias of the
// case row.
QString HireChargesBasisOfEntriesSql(bool recorded = true, const QString& alias = QStringLiteral("v"));

// The table CaseHireChargesBasis, made when it is missing, and brought to
// what each case's postings show: a case without a row gets
// HireChargesBasisOfEntriesSql, a recorded basis that its postings
// contradict is corrected; a recorded basis the postings do not decide
// stays, but for a running case short of its installments recorded as
// booked: it books at receipt when the option says so. Writes nothing (and
// takes no lock) when every row agrees.
// The correction of running cases recorded as booked is a one-time step
// (kOldCaseBasisStep in UpgradesDone, written with it): once done, or in a
// file made with the step done, a stored case's basis is the one its save
// recorded, and a later change of the option decides nothing for it.
void EnsureCaseHireChargesBasis(const QString& connection);
inline const QString kOldCaseBasisStep = QStringLiteral("Old Case hire charges basis");

// The table of the keys given (db::KeyMarkTable), as the schema makes it,
// when the file (a company file, the company list) lacks it: made and seeded in one transaction with the
// largest key each table holds now (db::markKeysGiven), so that from then
// on no key is given twice. Stored rows keep their keys.
void EnsureKeyMarks(const QString& connection);
// The keys given by number that are not a table's row key (db::markKeysGiven
// takes them beside the row keys): the VatID that the lines of a VAT journal
// entry share.
const QList<std::pair<QString, QString>>& sharedKeys();
// The tables of the company schema that this upgrade makes in a file made
// before them: a company file (a backup among them) may lack them.
const QStringList& tablesMadeByUpgrade();

// The company list's SignInTries table (the sign-in throttle's counts, one
// per company and user name), when it is missing or of the shape that kept
// one count for every company.
void EnsureSignInTries(const QString& connection);

} // namespace schemaupgrade
