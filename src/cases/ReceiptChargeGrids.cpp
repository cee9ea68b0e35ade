/*
 * Builds charges grids for a case along two separate routes. The first loads the case's terms and
 * installments and hands them to the shared overdue builder. The second loads them into plain
 * structs, from which two builders work out rows of cell texts, placed by position under the
 * columns of the matching set-up. Those two builders read no database and carry a balance from one
 * installment to the next, so their input must already be in due order.
 */
#include "cases/ReceiptChargeGrids.h"

#include "data/InstallmentFigures.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>

namespace receipts {

namespace {

QString plain(double v)
{
    return vouchers::PlainNumber(v);
}

// Rounds before the number becomes text, halves going to the even digit: 0.125 gives 0.12.
QString rounded(double v)
{
    return vouchers::PlainNumber(rounding::roundHalfEven(v, 2));
}

// Null is caught before the text conversion; other values are read as text, since a setting such
// as the bounce charge is stored in a footer field.
double numberOr0(const QVariant& v)
{
    return v.isNull() ? 0.0 : vouchers::NumericValue(v.toString());
}

// Days late and the cheque-bounce charge: late when the receipt date is after
// the end of the grace and nothing was received.
void lateCharges(const ChargesInstallment& inst, const ChargesTerms& t, double& days, double& bounce)
{
    // Both results are cleared first, so an installment that is on time, or has anything received
    // on it, shows no days and no bounce charge.
    days = 0;
    bounce = 0;
    const double late = cases::OverdueDays(t.receiptDate, inst.installmentDate, t.graceDays);
    if (late > 0 && amounts::IsZero(inst.received)) {
        days = late;
        bounce = t.bounceCharge;
    }
}

cases::OverdueGridColumn column(const QString& caption, float width, int alignment, int dataType,
    const QString& format, bool visible, bool locked)
{
    cases::OverdueGridColumn c;
    c.caption = caption;
    c.width = width;
    c.alignment = alignment;
    c.dataType = dataType;
    c.format = format;
    c.visible = visible;
    c.locked = locked;
    return c;
}

cases::OverdueGridSetup baseSetup()
{
    cases::OverdueGridSetup s;
    s.editMove = 1;
    s.editTrigger = 62;
    s.minRowHeight = 250;
    return s;
}

const QString kAmount = QStringLiteral("0.00");
// Serves both as the column format and as the pattern of the due date's cell text, so a change
// here alters both.
const QString kDate = QStringLiteral("dd-MM-yyyy");

} // namespace

cases::OverdueGridForm ChargesGridFormFor(const QString& billFooter4)
{
    return billFooter4 == QLatin1String("Y") ? cases::OverdueGridForm::OnArrears : cases::OverdueGridForm::ByPeriod;
}

cases::OverdueGridForm LoadChargesGridForm()
{
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT BillFooter4 FROM Options ORDER BY rowid LIMIT 1"));
    return ChargesGridFormFor(q.next() ? q.value(0).toString() : QString());
}

cases::OverdueGrid BuildChargesGridForCase(cases::OverdueGridForm form, qint64 caseId, const QDate& receiptDate)
{
    cases::OverdueTerms terms = cases::LoadOverdueTerms(caseId, receiptDate);
    // Only absent values are replaced; a stored grace, rate or charge goes to the builder
    // unchanged.
    terms.graceDays = terms.graceDays.value_or(0);
    terms.overdueRate = terms.overdueRate.value_or(0);
    terms.bounceCharge = terms.bounceCharge.value_or(0);
    return cases::BuildOverdueGrid(form, cases::LoadOverdueInstallments(caseId, receiptDate), terms);
}

// ---------------------------------------------------------------------------
// The two further builders
// ---------------------------------------------------------------------------

cases::OverdueGridSetup ChargesGridWithReceiptsSetup()
{
    cases::OverdueGridSetup s = baseSetup();
    // The order is tied to the cell list in BuildChargesGridWithReceipts: moving a column here
    // without moving its cell there puts figures under the wrong caption.
    s.columns = {
        column(QStringLiteral("ID"), 0, 4, 1, {}, false, true),
        column(QStringLiteral("Tick"), 1200, 5, 3, {}, true, false),
        column(QStringLiteral("Due Dt."), 2000, 5, 2, kDate, true, true),
        column(QStringLiteral("EMI No."), 1000, 6, 1, kAmount, true, true),
        column(QStringLiteral("EMI Amt."), 2000, 6, 1, kAmount, true, true),
        column(QStringLiteral("B.I.A."), 1500, 6, 1, kAmount, true, false),
        column(QStringLiteral("Days"), 500, 6, 1, {}, false, true),
        column(QStringLiteral("Amt Payble"), 2000, 6, 1, kAmount, true, false),
        column(QStringLiteral("Rcpt Dt."), 2000, 5, 2, kDate, true, false),
        column(QStringLiteral("Rcpt Amt."), 2000, 5, 1, kAmount, true, false),
        column(QStringLiteral("EMI Bal."), 2000, 5, 1, kAmount, true, false),
        column(QStringLiteral("Penal Chrg"), 2000, 6, 1, kAmount, true, false),
        column(QStringLiteral("Chq Bounce Chrg"), 2000, 6, 1, kAmount, true, false),
        column(QStringLiteral("Coll. Chrges"), 2000, 6, 1, kAmount, true, false),
        column(QStringLiteral("B.I.A. Int."), 2000, 6, 1, kAmount, false, true),
        column(QStringLiteral("Payable Amt."), 2000, 6, 1, kAmount, true, true),
    };
    return s;
}

cases::OverdueGridSetup ChargesGridOnArrearsSetup()
{
    cases::OverdueGridSetup s = baseSetup();
    // The cell list in BuildChargesGridOnArrears follows this order from the left, so the two must
    // be changed together.
    s.columns = {
        column(QStringLiteral("ID"), 0, 4, 1, {}, false, true),
        column(QStringLiteral("Tick"), 1200, 5, 3, {}, true, false),
        column(QStringLiteral("Due Dt."), 2500, 5, 2, kDate, true, true),
        column(QStringLiteral("EMI No."), 1000, 6, 1, kAmount, true, true),
        column(QStringLiteral("EMI Amt."), 2000, 6, 1, kAmount, true, true),
        column(QStringLiteral("B.I.A."), 1500, 6, 1, kAmount, true, false),
        column(QStringLiteral("Days"), 1500, 6, 1, {}, false, true),
        column(QStringLiteral("Penal Chrg"), 2000, 6, 1, kAmount, true, false),
        column(QStringLiteral("Total"), 1500, 6, 1, kAmount, true, false),
        column(QStringLiteral("Chq Bounce Chrg"), 2000, 6, 1, kAmount, true, false),
        column(QStringLiteral("Coll. Chrges"), 2000, 6, 1, kAmount, true, false),
        column(QStringLiteral("B.I.A. Int."), 2000, 6, 1, kAmount, false, true),
        column(QStringLiteral("Payable Amt."), 2000, 6, 1, kAmount, true, true),
        column(QStringLiteral("Interest Amt."), 2000, 6, 1, kAmount, true, true),
    };
    return s;
}

ChargesRows BuildChargesGridWithReceipts(const QList<ChargesInstallment>& installments, const ChargesTerms& t)
{
    ChargesRows rows;
    // What the rows so far leave owing, charges included. It stays unrounded; only the cell texts
    // are rounded, so rounding differences do not build up down the grid.
    double carried = 0;
    for (const ChargesInstallment& inst : installments) {
        double days = 0, bounce = 0, penal = 0;
        // Goes by the installment's number, not its place in the list. When installment 1 is
        // absent, the first row is treated as a later one with nothing carried, and so has no
        // penal charge.
        const bool first = inst.installmentNo == 1;
        if (first) {
            if (amounts::SignOf(inst.balance) > 0)
                penal = inst.balance * t.overdueRate / 100;
        } else if (amounts::SignOf(carried) > 0) {
            // The rate is applied once to the carried amount, without regard to the days. At 2 per
            // cent and a bounce charge of 50, two late unpaid installments of 1000 run as follows:
            // the first has penal 20 and payable 1070; the second has penal 21.40 on that 1070, a
            // balance of 2070 and payable 2141.40.
            penal = carried * t.overdueRate / 100;
        }
        lateCharges(inst, t, days, bounce);
        // Goes below zero when more was received than is owed. The next row then has no penal
        // charge and its balance is reduced by the excess.
        const double rowBalance = carried + inst.installmentAmt - inst.received;
        rows << QStringList{plain(double(inst.installmentId)), QString(), inst.installmentDate.toString(kDate),
            plain(inst.installmentNo), plain(inst.installmentAmt), first ? plain(0) : plain(carried), plain(days),
            first ? rounded(inst.installmentAmt) : rounded(inst.installmentAmt + carried), inst.receiptRefs,
            rounded(inst.received), rounded(rowBalance), rounded(penal), rounded(bounce), QString(), QString(),
            rounded(rowBalance + penal + bounce)};
        carried = rowBalance + penal + bounce;
    }
    return rows;
}

ChargesRows BuildChargesGridOnArrears(const QList<ChargesInstallment>& installments, const ChargesTerms& t)
{
    ChargesRows rows;
    // Counts the rows actually listed, so the first row here is the first installment that passes
    // the filter, whatever its number.
    int listed = 1;
    double carried = 0;
    double firstBounce = 0;
    for (const ChargesInstallment& inst : installments) {
        // A balance equal to the full amount means nothing was received. Skipped installments
        // change neither the carried figure nor the row count.
        if (inst.installmentDate > t.receiptDate || amounts::SignOf(inst.balance) <= 0 || !amounts::Equal(inst.balance, inst.installmentAmt))
            continue;
        double days = 0, bounce = 0, penal = 0;
        lateCharges(inst, t, days, bounce);
        const double a = inst.arrears;
        // Arrears only decide whether there is a penal charge once a balance is carried; the rate
        // then works on the carried balance, and on the arrears themselves only while nothing is
        // carried.
        if (amounts::SignOf(a) > 0)
            penal = t.overdueRate / 100 * (!amounts::IsZero(carried) ? carried : a);
        const double e = inst.balance;
        const bool first = listed == 1;
        rows << QStringList{plain(double(inst.installmentId)), QString(), inst.installmentDate.toString(kDate),
            plain(inst.installmentNo), plain(e), first ? rounded(a) : rounded(carried + firstBounce), plain(days),
            rounded(penal), first ? rounded(e + a + penal) : rounded(carried + firstBounce + e + penal),
            rounded(bounce), QString(), QString(), rounded(e + a + penal + bounce)};
        // The first row's bounce charge is kept apart from the carried balance. With 1000 due, no
        // arrears and a bounce charge of 50, it carries 1000, so at 2 per cent the second row's
        // penal charge is 20, not 21, while its B.I.A. cell shows 1050.
        if (first) {
            carried = e + a + penal;
            firstBounce = bounce;
        } else {
            carried = e + a + penal + bounce;
        }
        ++listed;
    }
    return rows;
}

QList<ChargesInstallment> LoadChargesInstallments(qint64 caseId)
{
    QList<ChargesInstallment> out;
    // The IS NOT NULL test matters: a single Null in the NOT IN list would keep the condition from
    // ever being true, and no installment would be listed. The sort order is what the carried
    // balances of the builders rely on.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID, InstallmentNo, InstallmentDate, InstallmentAmt FROM Installments "
                       "WHERE VoucherID = ? AND InstallmentID NOT IN (SELECT InstallmentID FROM Voucher "
                       "WHERE TransactionType = 'Expense Voucher' AND CaseID = ? AND InstallmentID IS NOT NULL) "
                       "ORDER BY InstallmentDate, InstallmentNo, InstallmentID"),
        {caseId, caseId});
    while (q.next()) {
        ChargesInstallment inst;
        inst.installmentId = q.value(0).toLongLong();
        inst.installmentNo = q.value(1).toDouble();
        // Only the first ten characters are read, so a time after the date is ignored.
        inst.installmentDate = QDate::fromString(q.value(2).toString().left(10), QStringLiteral("yyyy-MM-dd"));
        inst.installmentAmt = q.value(3).toDouble();
        out << inst;
    }
    // Lets go of the finished query before the figure functions run their own; this is why the
    // figures are filled in a second pass.
    q = QSqlQuery();
    for (ChargesInstallment& inst : out) {
        inst.balance = GetInstallmentBalance(caseId, inst.installmentId);
        inst.received = GetInstallmentReceived(caseId, inst.installmentId).value();
        inst.arrears = GetArrearsBeforeInstallment(caseId, inst.installmentId);
        inst.receiptRefs = GetInstallmentReceiptRefs(caseId, inst.installmentId);
    }
    return out;
}

ChargesTerms LoadChargesTerms(qint64 caseId, const QDate& receiptDate)
{
    ChargesTerms t;
    t.receiptDate = receiptDate;
    QSqlQuery c = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT GraceDays, OverdueHireMoney FROM Voucher WHERE VoucherID = ?"), {caseId});
    // A missing case is an error, while a missing Options row below merely leaves the bounce
    // charge at 0.
    if (!c.next())
        throw db::SqlError(3021, QStringLiteral("No current record."));
    t.graceDays = numberOr0(c.value(0));
    t.overdueRate = numberOr0(c.value(1));
    QSqlQuery o = db::exec(db::CompanyDatabase, QStringLiteral("SELECT BillFooter3 FROM Options ORDER BY rowid LIMIT 1"));
    if (o.next())
        t.bounceCharge = numberOr0(o.value(0));
    return t;
}

} // namespace receipts
