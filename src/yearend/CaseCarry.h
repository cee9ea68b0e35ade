#pragma once
// The carry of a running case's money into the next year. The change
// records what the old year had received of each installment of its
// running cases (CarriedCaseReceipts); a run of it again brings each case
// taken over in the next year ('Old Case') to what the old year did on the
// case since: one routine per kind of money carried (the receipts), then
// the Old Case's own figures (case balance, actual balance, difference,
// installments left) set from what it holds. A case that cannot be brought
// along is listed and marked for the clerk (casestosettle).

#include "yearend/CaseAcrossYears.h"
#include "yearend/YearChange.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace yearchange::casecarry {

// One installment of a running case of the old year, with what its receipts
// took of it (its hire-charge part first, as the receipt engine takes it).
struct OldYearInstallment {
    qint64 caseId = 0; // its case in the old year
    qint64 accountId = 0;
    QString caseNo;
    int number = 0;
    qint64 amountPaise = 0;
    qint64 hirePaise = 0;
    qint64 receivedPaise = 0;
    qint64 hireReceivedPaise = 0;
    // The schedule's own columns, as the old year holds them, for an Old
    // Case that must be given the installment back.
    QVariant date, contingency, capital, capitalBalance;
};

// Every installment of the old year's cases not closed, from the source.
QList<OldYearInstallment> oldYearInstallments(const QString& source);

// Records in the next year (target) what the old year had received of its
// running cases' installments (CarriedCaseReceipts), replacing the record.
void recordCaseReceipts(const QString& target, const QList<OldYearInstallment>& installments);

// "Old Case <no> of <party>": how the change's lists name a case taken over.
QString caseLabel(const QString& caseNo, const QString& party);

// Brings each Old Case of the next year (target, inside the caller's
// transaction) to what the old year did on its case since it was last
// carried (now: the old year's installments as they stand), lists each
// case brought (casesCarried) or left for the clerk (casesToCheck), and
// records now as carried. Each Old Case not left for the clerk carries its
// party's opening balance as it stands then as its actual balance (the
// update has moved it by what the old year did since), and books what the
// old year leaves unbooked of its case's hire charges.
void carryRunningCases(const QString& target, const QList<OldYearInstallment>& now, Result& r);

// An Old Case of the next year (target) whose case the old year (open as
// the company database) keyed only after the next year had saved it as a
// case of its own: the old year runs a case of its party and number that
// the last carry did not record. The party's balance would be carried
// twice; the update moves no opening for it, the carry lists it and
// records nothing of that case. None in a year carried before the record.
struct KeyedInBothYears {
    qint64 id = 0;
    qint64 accountId = 0;    // the party, the key in the next year
    qint64 oldAccountId = 0; // the key in the old year
    QString caseNo, party;
};
QList<KeyedInBothYears> keyedInBothYears(const QString& target);

// Records in the next year (target) what the old year's running cases
// (source) were given by their refunds, rebates and charges, replacing the
// record (acrossyears::record): what the next year's bounds count of them
// where the old year's file is not found.
void recordCaseVouchers(const QString& target, const QString& source);

// Brings each Old Case of the next year (target, inside the caller's
// transaction) to the refunds, rebates and charges of the old year's case
// it took over (source): one routine per kind. Each kind the old year gave
// since it was last carried is counted by the Old Case's bounds from now
// on and listed (caseVouchersCarried); a case both years gave beyond it (its
// deposit refunded, its hire charges rebated beyond them, one installment
// charged in each year) is listed and marked for the clerk (casesToCheck,
// casestosettle). Then records the old year's vouchers as carried.
void carryCaseVouchers(const QString& target, const QString& source, Result& r);

// Why a case both years gave beyond its figures is listed, as the routines
// of the kinds say it (each naming the vouchers to delete): from what the
// old year's case gave (there), what its Old Case gave (here), the case's
// deposit and its hire charges (paise). Empty when nothing is given beyond.
QStringList voucherReasons(const QList<acrossyears::Given>& there, const QList<acrossyears::Given>& here,
    qint64 deposit, qint64 hireCharges);

} // namespace yearchange::casecarry
