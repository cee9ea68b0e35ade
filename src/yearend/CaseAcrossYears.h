#pragma once
// A case and its take-over across the year end. A running case of a year
// whose next year was carried from it goes on there as an Old Case of the
// same party and number (takenover); what either year gave the case counts
// in the other year's bounds: a receipt or a charge of an installment, a
// refund of its deposit, a rebate of its hire charges. The other year is
// read from its own file, found by the link the change recorded: the next
// year as the late-entry notice finds it (yearchange::nextYearOfOpenCompany),
// the year before as the Old Case's save finds it
// (takenover::yearBeforeFile). Where the year before is not found, what the
// change last carried of it (CarriedCaseVouchers, which casecarry records)
// stands for it.

#include "platform/ProgramError.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace acrossyears {

enum class Kind { Receipt, Charge, DepositRefund, Rebate };

// A voucher of a case that received or charged one of its installments,
// refunded its deposit or rebated its hire charges (a closing that refunded
// or rebated counts as either).
struct Given {
    Kind kind = Kind::Receipt;
    qint64 voucherId = 0;
    qint64 paise = 0;      // a refund or a rebate: its amount
    int installmentNo = 0; // a receipt or a charge: the installment's number
    QString transactionType;
    double vchNo = 0;
    QDate date;
    QString year; // the other year, "01-04-2025 to 31-03-2026"; empty: the year of the file read
    // "Refund No. 2 of 20-03-2025", with " in the Financial Year <year>"
    // when it is another year's.
    QString named() const;
};

// The vouchers named (Given::named), one after another, with commas.
QString namesOf(const QList<Given>& given);

// What the case's own vouchers gave it, in the database open on the
// connection, the voucher `exceptVoucherId` left out. Throws db::SqlError.
QList<Given> givenBy(const QString& connection, qint64 caseId, qint64 exceptVoucherId = 0);

// The same for every case not closed, by case key: what the change carries.
QMap<qint64, QList<Given>> givenByRunningCases(const QString& connection);

// What the other years gave a case of the company open now
// (CompanyDatabase): the next year, by its take-over of the case; the year
// before, by the case the Old Case took over.
struct OtherYears {
    QList<Given> nextYear;
    QList<Given> yearBefore;
    // Of an Old Case whose year before is read from its file: the receipts
    // there of each installment it asks more of than that year leaves
    // unpaid (received there since it was taken over, not yet carried into
    // it by the change run again), the latest that make up the excess, by
    // installment number.
    QMap<int, QList<Given>> receivedSince;
    // Of both years: the deposit refunded, the hire charges rebated (paise),
    // the vouchers of a kind (named), those of an installment.
    qint64 total(Kind kind) const;
    QStringList named(Kind kind) const;
    QList<Given> onInstallment(int installmentNo, Kind kind) const;
    // The charges of both years by installment number: what the one charge
    // of an installment counts, in the save's bound and in the overdue
    // grid's offer alike.
    QMap<int, QList<Given>> charged() const;
};
// The next year is listed, but its file cannot be read (held past the
// wait, damaged, moved): what it took of a case cannot be told. The text
// names the file and the step.
class NextYearUnreadable : public ProgramError {
public:
    explicit NextYearUnreadable(const QString& text) : ProgramError(QStringLiteral("CaseAcrossYears"), text) {}
    QString text() const { return description(); }
};

// Reads the other years' files, found through the company list on the
// application's thread (a year before that cannot be read counts as not
// found; a save on another thread reads the year before's record only);
// withYearBefore false leaves the year before out. Throws NextYearUnreadable
// while the next year is listed but cannot be read, and db::SqlError on the
// company database.
OtherYears ofCase(qint64 caseId, bool withYearBefore = true);

// The case of the year before (its database open on the connection) that
// an Old Case of the party (its key there) and number, asking `pending`,
// takes over: the one case of that party and number (closed or not) whose
// installments it could take over; nothing otherwise.
std::optional<qint64> caseTakenOver(const QString& connection, qint64 accountId, const QString& caseNo,
    const QMap<int, qint64>& pending);

// The same case where that year has closed it; nothing otherwise.
std::optional<qint64> closedCaseTakenOver(const QString& connection, qint64 accountId, const QString& caseNo,
    const QMap<int, qint64>& pending);

// The first 'Close Case' voucher of the case (its key); nothing when none.
std::optional<qint64> closingOf(const QString& connection, qint64 caseId);

// What an Old Case (in the database open on the connection) asks of each
// installment, in paise.
QMap<int, qint64> pendingOf(const QString& connection, qint64 oldCaseId);

// The key in the year before of a party of the year open on the connection
// (CarriedAccountKey: an account carried under another key; 0 when the
// account of that key there was carried under another, so that this one is
// none of that year's), and the other way. Every match of a case across
// the year end goes through them.
qint64 keyInYearBefore(const QString& connection, qint64 accountId);
qint64 keyInNextYear(const QString& nextYear, qint64 oldAccountId);

// The record of what the year before gave its running cases (their
// refunds, rebates and charges), as the change last carried it
// (CarriedCaseVouchers), in the next year open on the connection: written
// afresh from the cases given, each under its party (the party's key here)
// and number, and read for an Old Case's party and number. A year carried
// before the record has none.
struct RecordedCase {
    qint64 accountId = 0;
    QString caseNo;
    QList<Given> given;
};
void record(const QString& connection, const QList<RecordedCase>& cases);
bool hasRecord(const QString& connection);
QList<Given> recorded(const QString& connection, qint64 accountId, const QString& caseNo);

// "01-04-2025 to 31-03-2026": the year of the database open on the connection.
QString yearOf(const QString& connection);

// The refusal of an old-year receipt of an installment the next year has
// received or charged on the case's take-over, naming those vouchers.
QString TakenInTheNextYearText(int installmentNo, const QList<Given>& there);

// The refusal of a save in this year (a receipt or a charge) of an Old
// Case's installment the year before has received since the case was taken
// over (OtherYears::receivedSince), naming those receipts and the change
// run again that carries them into the Old Case; nothing when it has not.
std::optional<QString> receivedInTheYearBefore(const OtherYears& other, int installmentNo);

// The refusal of a charge of an installment another year has charged.
QString ChargedInAnotherYearText(int installmentNo, const QList<Given>& there);

} // namespace acrossyears
