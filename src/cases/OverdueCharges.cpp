/*
 * Turns a case's unpaid installments into the rows of the overdue charges grid as of a receipt
 * date. The terms and the installments are read from the company database, one of two builders
 * lays out the rows, and ticked rows are then summed into totals. The cells are text and serve as
 * the working store: later steps read numbers back from what earlier steps wrote, so rows are
 * finished from the top down and the order of writes matters. The per-period forms hand each row's
 * Payable Amt. to the next row, the arrears forms its Interest Amt. The grid layouts are picked by
 * the same column indexes as the cells, so the two must stay in step.
 */
#include "cases/OverdueCharges.h"

#include "data/FigureSupport.h"
#include "data/InstallmentFigures.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "yearend/CaseAcrossYears.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace cases {

namespace {

// Used both for the due date cells and as the format of their column, so the two agree.
const QString kDateFormat = QStringLiteral("dd-MM-yyyy");

double round2(double v)
{
    return rounding::roundHalfEven(v, 2);
}

QString plain(double v)
{
    return vouchers::PlainNumber(v);
}

// A value a build needs: missing is error 94.
double need(const std::optional<double>& v)
{
    if (!v)
        figures::throwInvalidUseOfNull();
    return *v;
}

// Keeps a stored Null apart from a stored 0: a 0 is a usable term, while a Null stays unset until
// need() refuses it in a build that uses it.
std::optional<double> optionalNumber(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return v.toDouble();
}

// Due on or before the receipt date with something unpaid (and, for the
// forms on arrears, nothing received).
bool listed(const OverdueInstallment& inst, const QDate& receiptDate, bool nothingReceived)
{
    if (!inst.installmentDate.isValid() || !receiptDate.isValid() || inst.installmentDate > receiptDate)
        return false;
    if (amounts::SignOf(inst.balance) <= 0)
        return false;
    // Nothing received means the balance still equals the full amount. An installment of 1000 with
    // 400 left unpaid is therefore listed by the per-period forms and left out by the arrears
    // forms.
    return !nothingReceived || amounts::Equal(inst.balance, inst.installmentAmt);
}

// The cells every form writes the same way.
OverdueGridRow startRow(const OverdueInstallment& inst)
{
    OverdueGridRow row;
    row.setNumber(OverdueColID, double(inst.installmentId));
    row.cells[OverdueColDueDate] = inst.installmentDate.toString(kDateFormat);
    row.setNumber(OverdueColEmiNo, inst.installmentNo);
    // The EMI Amt. cell carries what is still unpaid, which for a part-paid installment is less
    // than its installment amount.
    row.setNumber(OverdueColEmiAmt, inst.balance);
    return row;
}

void tickAll(OverdueGrid& rows)
{
    for (OverdueGridRow& r : rows)
        r.ticked = true;
}

// Serves the ByPeriod and ThirtyDays forms, which differ only in the period name passed in. Each
// row is first worked out alone from its own balance and arrears; the rechaining at the end then
// replaces the arrears of every row but the first.
OverdueGrid buildPerPeriod(const QList<OverdueInstallment>& installments, const OverdueTerms& terms,
    const QString& penalPeriod)
{
    OverdueGrid rows;
    for (const OverdueInstallment& inst : installments) {
        if (!listed(inst, terms.receiptDate, false))
            continue;
        // The terms are asked for only once an installment is listed, so a case with Null terms
        // and nothing due gives an empty grid instead of an error.
        const double grace = need(terms.graceDays);
        const double e = inst.balance;
        const double a = inst.arrears;
        // Due on 1 March with 5 days of grace, a receipt on 11 March gives 5 days and no charge,
        // as 5 does not exceed the grace; one on 12 March gives 6 days and is charged.
        const double days = OverdueDays(terms.receiptDate, inst.installmentDate, grace);
        const double ohm = need(terms.overdueRate);
        PenalPeriods pp{0, ohm / 100};
        // Days already counts from the end of the grace; the charge starts
        // only once it exceeds the grace as well.
        if (days > grace)
            pp = PenalPeriodsFor(penalPeriod, days, ohm);
        // The charge is on the unpaid balance, not on the arrears: 2 periods at 0.01 on 1000 give
        // 20.
        const double p = pp.periods * pp.rate * e;

        OverdueGridRow row = startRow(inst);
        row.setNumber(OverdueColBia, round2(a));
        row.setNumber(OverdueColDays, days);
        row.setNumber(OverdueColPenal, round2(p));
        row.setNumber(OverdueColTotal, round2(p + a + e));
        row.setNumber(OverdueColBounce, 0);
        row.setNumber(OverdueColPayable, round2(e + a + p));
        rows << row;
    }
    // Starts at the second row so that the first keeps its own arrears as B.I.A.; from there on
    // B.I.A. is the Payable Amt. of the row above.
    RechainOverduePayable(rows, 1);
    tickAll(rows);
    return rows;
}

// OnArrears and CarryForward; they differ in the first row's "Interest Amt."
// and the ticks.
OverdueGrid buildOnArrears(const QList<OverdueInstallment>& installments, const OverdueTerms& terms,
    bool firstInterestWithEmi)
{
    OverdueGrid rows;
    for (const OverdueInstallment& inst : installments) {
        if (!listed(inst, terms.receiptDate, true))
            continue;
        const double grace = need(terms.graceDays);
        const double e = inst.balance;
        const double a = inst.arrears;
        double days = 0, p = 0, k = 0;
        // The bounce charge is a flat sum for each installment past its grace, however late it is.
        // It is needed only here, so an unset charge raises the error only when some listed
        // installment is that late.
        if (terms.receiptDate.toJulianDay() > inst.installmentDate.toJulianDay() + grace) {
            days = OverdueDays(terms.receiptDate, inst.installmentDate, grace);
            k = need(terms.bounceCharge);
        }
        OverdueGridRow row = startRow(inst);
        row.setNumber(OverdueColDays, days);
        row.setNumber(OverdueColBounce, round2(k));
        // Only the first listed row can be finished in this pass. The others get their days and
        // bounce charge now and the rest below, because their figures depend on the completed row
        // above.
        if (rows.isEmpty()) {
            if (amounts::SignOf(a) > 0)
                p = need(terms.overdueRate) / 100 * a;
            row.setNumber(OverdueColBia, round2(a));
            row.setNumber(OverdueColPenal, round2(p));
            row.setNumber(OverdueColTotal, round2(p + a + e));
            row.setNumber(OverdueColPayable, round2(k + p + a + e));
        }
        rows << row;
    }
    if (rows.isEmpty())
        return rows;

    // The first row's balance handed on, from its cells as written.
    OverdueGridRow& first = rows[0];
    // With no arrears and a first installment of 1000, OnArrears hands on 0, while CarryForward
    // hands on 1000, so that the second row's penal charge already covers the first installment.
    double handedOn = first.number(OverdueColBia) + first.number(OverdueColPenal);
    if (firstInterestWithEmi)
        handedOn += first.number(OverdueColEmiAmt);
    first.setNumber(OverdueColInterest, handedOn);

    // Each later row from the finished row above, every value written before
    // the next is read.
    for (int i = 1; i < rows.size(); ++i) {
        const double r = need(terms.overdueRate) / 100;
        const OverdueGridRow& above = rows.at(i - 1);
        OverdueGridRow& row = rows[i];
        // Continuing with CarryForward at a rate of 3, a bounce charge of 100 in both rows and a
        // second installment of 1000: B.I.A. 1000, penal 30, Total 2030, Payable 2130.
        row.setNumber(OverdueColBia, above.number(OverdueColInterest));
        row.setNumber(OverdueColPenal, r * row.number(OverdueColBia));
        row.setNumber(OverdueColTotal,
            row.number(OverdueColEmiAmt) + row.number(OverdueColBia) + row.number(OverdueColPenal));
        row.setNumber(OverdueColPayable,
            row.number(OverdueColTotal) + row.number(OverdueColBounce) + row.number(OverdueColCollection));
        // Adds the bounce charge of the row above, not this row's own, so a bounce charge enters
        // B.I.A. two rows further down. In the example this gives 1000 + 1000 + 30 + 100 = 2130
        // for the third row.
        row.setNumber(OverdueColInterest, row.number(OverdueColEmiAmt) + row.number(OverdueColBia)
                + row.number(OverdueColPenal) + above.number(OverdueColBounce));
    }
    // CarryForward rows are not ticked here, and the totals count ticked rows only.
    if (!firstInterestWithEmi)
        tickAll(rows);
    return rows;
}

OverdueGridColumn column(const QString& caption, float width, int alignment, int dataType, const QString& format)
{
    OverdueGridColumn c;
    c.caption = caption;
    c.width = width;
    c.alignment = alignment;
    c.dataType = dataType;
    c.format = format;
    return c;
}

// The fourteen columns, every one shown and locked.
QList<OverdueGridColumn> baseColumns()
{
    // Amounts grouped in thousands, the installment number whole.
    const QString money = QStringLiteral("#,##0.00");
    // The order must follow the OverdueCol indexes, since the setups hide and unlock columns by
    // position and the row cells use the same positions.
    return {
        column(QStringLiteral("ID"), 0, 4, 1, {}),
        column(QStringLiteral("Tick"), 1200, 5, 3, {}),
        column(QStringLiteral("Due Dt."), 2500, 5, 2, kDateFormat),
        column(QStringLiteral("EMI No."), 1000, 6, 1, QStringLiteral("0")),
        column(QStringLiteral("EMI Amt."), 2000, 6, 1, money),
        column(QStringLiteral("B.I.A."), 1500, 6, 1, money),
        column(QStringLiteral("Days"), 1500, 6, 1, {}),
        column(QStringLiteral("Penal Chrg"), 2000, 6, 1, money),
        column(QStringLiteral("Total"), 1500, 6, 1, money),
        column(QStringLiteral("Chq Bounce Chrg"), 2000, 6, 1, money),
        column(QStringLiteral("Coll. Chrges"), 2000, 6, 1, money),
        column(QStringLiteral("B.I.A. Int."), 2000, 6, 1, money),
        column(QStringLiteral("Payable Amt."), 2000, 6, 1, money),
        column(QStringLiteral("Interest Amt."), 2000, 6, 1, money),
    };
}

void show(QList<OverdueGridColumn>& cols, std::initializer_list<int> hidden, std::initializer_list<int> editable)
{
    for (int c : hidden)
        cols[c].visible = false;
    for (int c : editable)
        cols[c].locked = false;
}

} // namespace

// Rounds up to a multiple of significance. A zero significance or a value that is not finite gives
// 0 instead of a division that has no usable result.
double Ceiling(double number, double significance)
{
    if (significance == 0 || !std::isfinite(number) || !std::isfinite(significance))
        return 0;
    double q = number / significance;
    const double whole = std::round(q);
    // A quotient this close to a whole number is taken as that number; otherwise floating-point
    // noise such as 3.0000000000000004 would be rounded up to 4 and charge one period too many.
    if (std::fabs(q - whole) <= 1e-12 * std::max(1.0, std::fabs(q)))
        q = whole;
    return std::ceil(q) * significance;
}

// Both options count only as an exact capital "Y". The second is looked at only when the first is
// set; without the first the plain installment list is used.
OverdueGridChoice ChooseOverdueGrid(const QString& itemValuationPrice, const QString& billFooter4)
{
    if (itemValuationPrice != QLatin1String("Y"))
        return OverdueGridChoice::InstallmentList;
    return billFooter4 == QLatin1String("Y") ? OverdueGridChoice::OnArrears : OverdueGridChoice::ByPeriod;
}

// Reads the first Options row by rowid; a company without such a row gets the installment list.
OverdueGridChoice LoadOverdueGridChoice()
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT ItemValuationPrice, BillFooter4 FROM Options ORDER BY rowid LIMIT 1"));
    if (!q.next())
        return OverdueGridChoice::InstallmentList;
    return ChooseOverdueGrid(q.value(0).toString(), q.value(1).toString());
}

OverdueGridSetup OverdueGridSetupFor(OverdueGridForm form)
{
    OverdueGridSetup s;
    s.columns = baseColumns();
    switch (form) {
    case OverdueGridForm::ByPeriod:
    case OverdueGridForm::ThirtyDays:
        s.editMove = 2;
        // B.I.A. is hidden in these forms but still takes part in the Payable Amt. chain, so its
        // cells must be kept up to date.
        show(s.columns, {OverdueColID, OverdueColBia, OverdueColTotal, OverdueColBounce, OverdueColBiaInterest,
                            OverdueColInterest},
            {OverdueColTick, OverdueColCollection});
        break;
    case OverdueGridForm::OnArrears:
    case OverdueGridForm::CarryForward:
        s.editMove = 1;
        show(s.columns, {OverdueColID, OverdueColDays, OverdueColBiaInterest},
            {OverdueColTick, OverdueColBia, OverdueColPenal, OverdueColTotal, OverdueColBounce, OverdueColCollection});
        break;
    }
    return s;
}

// The layout for the rows CopyOverdueGridRows makes: CarryForward's without its last column,
// thirteen in all, with B.I.A. Int. open for entry in place of B.I.A.
OverdueGridSetup OverdueGridCopySetup()
{
    OverdueGridSetup s = OverdueGridSetupFor(OverdueGridForm::CarryForward);
    s.columns.removeLast(); // no "Interest Amt."
    s.columns[OverdueColBia].visible = false;
    s.columns[OverdueColBia].locked = true;
    s.columns[OverdueColBiaInterest].visible = true;
    s.columns[OverdueColBiaInterest].locked = false;
    return s;
}

// A column the row has no cell for reads as empty text instead of failing, which matters for
// copied rows, as they are one cell shorter.
double OverdueGridRow::number(int column) const
{
    return vouchers::NumericValue(cells.value(column));
}

// A column outside the row is ignored, so the row never grows here.
void OverdueGridRow::setNumber(int column, double value)
{
    if (column >= 0 && column < cells.size())
        cells[column] = plain(value);
}

QString OverdueGridRow::rowText() const
{
    return cells.join(QLatin1Char('\t'));
}

// Gives the installments due by the receipt date and not yet charged, in due order, with their
// balance and arrears. Fully paid ones are still among them; the builders drop those through
// listed(). An invalid receipt date gives an empty list.
QList<OverdueInstallment> LoadOverdueInstallments(qint64 caseId, const QDate& receiptDate)
{
    QList<OverdueInstallment> out;
    if (!receiptDate.isValid())
        return out;
    // The installments not charged yet: not by this year's expense
    // vouchers, nor by the case's other year (the next year's take-over of
    // it, or the case of the year before an Old Case took over), one charge
    // an installment over both years.
    const QMap<int, QList<acrossyears::Given>> chargedElsewhere = acrossyears::ofCase(caseId).charged();
    // An expense voucher without an installment must not hide the others
    // (NOT IN over a Null finds nothing).
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID, InstallmentNo, InstallmentDate, InstallmentAmt FROM Installments "
                       "WHERE VoucherID = ? AND InstallmentID NOT IN (SELECT InstallmentID FROM Voucher "
                       "WHERE TransactionType = 'Expense Voucher' AND CaseID = ? AND InstallmentID IS NOT NULL) "
                       "AND InstallmentDate <= ? ORDER BY InstallmentDate, InstallmentNo, InstallmentID"),
        {caseId, caseId, figures::sqlDate(receiptDate)});
    while (q.next()) {
        OverdueInstallment inst;
        inst.installmentId = q.value(0).toLongLong();
        inst.installmentNo = q.value(1).toDouble();
        inst.installmentDate = figures::dateFromSql(q.value(2));
        inst.installmentAmt = q.value(3).toDouble();
        // The other year's charges are matched by installment number, whereas the query above
        // matches this year's vouchers by InstallmentID.
        if (!chargedElsewhere.contains(q.value(1).toInt()))
            out << inst;
    }
    // Lets go of the finished query before the balance and arrears lookups below.
    q = QSqlQuery();
    for (OverdueInstallment& inst : out) {
        inst.balance = GetInstallmentBalance(caseId, inst.installmentId);
        // The arrears matter only where something is unpaid.
        if (amounts::SignOf(inst.balance) > 0)
            inst.arrears = GetArrearsBeforeInstallment(caseId, inst.installmentId);
    }
    return out;
}

// A case id without a Voucher row throws. Null grace days, rate or bounce charge stay unset, and
// the builders raise the error only if they come to need them; without an Options row the bounce
// charge stays unset as well.
OverdueTerms LoadOverdueTerms(qint64 caseId, const QDate& receiptDate)
{
    OverdueTerms t;
    t.receiptDate = receiptDate;
    QSqlQuery c = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT GraceDays, OverdueHireMoney FROM Voucher WHERE VoucherID = ?"), {caseId});
    if (!c.next())
        figures::throwNoCurrentRecord();
    t.graceDays = optionalNumber(c.value(0));
    t.overdueRate = optionalNumber(c.value(1));
    QSqlQuery o = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT MaintainBillingDetails, BillFooter3 FROM Options ORDER BY rowid LIMIT 1"));
    if (o.next()) {
        t.penalPeriod = o.value(0).toString();
        if (!o.value(1).isNull())
            t.bounceCharge = vouchers::NumericValue(o.value(1).toString());
    }
    return t;
}

// Days past the end of the grace, never negative: due on 1 March with 5 days of grace and received
// on 11 March gives 5.
double OverdueDays(const QDate& receiptDate, const QDate& installmentDate, double graceDays)
{
    const double late = double(receiptDate.toJulianDay()) - (double(installmentDate.toJulianDay()) + graceDays);
    return late > 0 ? late : 0;
}

// The overdue rate is a percentage for 30 days, scaled to the length of the period: at 3, a "Week"
// costs 0.03 * 7 / 30 = 0.007. Periods are counted as started, so 12 days in steps of "10 Days"
// make 2. A name not listed here gives no periods and thus no charge.
PenalPeriods PenalPeriodsFor(const QString& penalPeriod, double days, double overdueRate)
{
    const double monthly = overdueRate / 100;
    int length = 0;
    if (penalPeriod == QLatin1String("Day"))
        length = 1;
    else if (penalPeriod == QLatin1String("Week"))
        length = 7;
    else if (penalPeriod == QLatin1String("10 Days"))
        length = 10;
    else if (penalPeriod == QLatin1String("15 Days"))
        length = 15;
    else if (penalPeriod == QLatin1String("30 Days"))
        length = 30;
    if (length == 0)
        return {0, monthly};
    // Thirty days take the monthly rate as it is, so that multiplying and dividing by 30 cannot
    // shift its last digits.
    return {Ceiling(days / length), length == 30 ? monthly : monthly * length / 30};
}

OverdueGrid BuildOverdueGridByPeriod(const QList<OverdueInstallment>& installments, const OverdueTerms& terms)
{
    return buildPerPeriod(installments, terms, terms.penalPeriod);
}

OverdueGrid BuildOverdueGridThirtyDays(const QList<OverdueInstallment>& installments, const OverdueTerms& terms)
{
    // Ignores the penal period set in the options and always charges by 30 days.
    return buildPerPeriod(installments, terms, QStringLiteral("30 Days"));
}

OverdueGrid BuildOverdueGridOnArrears(const QList<OverdueInstallment>& installments, const OverdueTerms& terms)
{
    return buildOnArrears(installments, terms, false);
}

OverdueGrid BuildOverdueGridCarryForward(const QList<OverdueInstallment>& installments, const OverdueTerms& terms)
{
    return buildOnArrears(installments, terms, true);
}

OverdueGrid BuildOverdueGrid(OverdueGridForm form, const QList<OverdueInstallment>& installments,
    const OverdueTerms& terms)
{
    switch (form) {
    case OverdueGridForm::ByPeriod: return BuildOverdueGridByPeriod(installments, terms);
    case OverdueGridForm::OnArrears: return BuildOverdueGridOnArrears(installments, terms);
    case OverdueGridForm::ThirtyDays: return BuildOverdueGridThirtyDays(installments, terms);
    case OverdueGridForm::CarryForward: return BuildOverdueGridCarryForward(installments, terms);
    }
    return {};
}

OverdueGrid BuildOverdueGridForCase(OverdueGridForm form, qint64 caseId, const QDate& receiptDate)
{
    // The terms are loaded first, so an unknown case throws before its installments are looked up.
    const OverdueTerms terms = LoadOverdueTerms(caseId, receiptDate);
    return BuildOverdueGrid(form, LoadOverdueInstallments(caseId, receiptDate), terms);
}

// Carries each row's Payable Amt. down as the next row's B.I.A.: after a payable of 1020, a row
// with 1000 and a penal charge of 10 gets B.I.A. 1020 and payable 2030. After an edit, fromRow
// must be no later than the edited row, or the rows below keep old sums. Row 0 keeps its B.I.A.
// This chain fits the per-period forms only; the arrears forms hand on Interest Amt. instead.
void RechainOverduePayable(OverdueGrid& rows, int fromRow)
{
    for (int i = std::max(0, fromRow); i < rows.size(); ++i) {
        OverdueGridRow& row = rows[i];
        if (i > 0)
            row.setNumber(OverdueColBia, rows.at(i - 1).number(OverdueColPayable));
        row.setNumber(OverdueColPayable, row.number(OverdueColEmiAmt) + row.number(OverdueColBia)
                + (row.number(OverdueColPenal) + row.number(OverdueColCollection)));
    }
}

// Sums ticked rows only. B.I.A. is left out because it repeats amounts of the rows above. The net
// receivable adds just the charges to the ledger balance: ticked installments of 2000 with charges
// of 30 and a ledger balance of 5000 give a total of 2030 and a net of 5030.
OverdueGridTotals UpdateOverdueGridTotals(const OverdueGrid& rows, double ledgerBalance)
{
    OverdueGridTotals t;
    for (const OverdueGridRow& row : rows) {
        if (!row.ticked)
            continue;
        t.installmentAmt += row.number(OverdueColEmiAmt);
        t.totalExpenses += row.number(OverdueColPenal) + row.number(OverdueColBounce)
            + row.number(OverdueColCollection) + row.number(OverdueColBiaInterest);
    }
    t.total = t.installmentAmt + t.totalExpenses;
    t.netReceivable = t.totalExpenses + ledgerBalance;
    return t;
}

// Copies the rows into the thirteen-column layout. Tick, Coll. Chrges and B.I.A. Int. cells stay
// empty, and Interest Amt. has no cell at all.
OverdueGrid CopyOverdueGridRows(const OverdueGrid& rows)
{
    OverdueGrid out;
    for (int i = 0; i < rows.size(); ++i) {
        const OverdueGridRow& from = rows.at(i);
        OverdueGridRow row;
        row.cells = QStringList(QList<QString>(OverdueColInterest)); // thirteen cells
        for (int c : {int(OverdueColID), int(OverdueColDueDate), int(OverdueColEmiNo), int(OverdueColEmiAmt),
                 int(OverdueColBia), int(OverdueColDays), int(OverdueColPenal), int(OverdueColTotal),
                 int(OverdueColPayable)})
            row.cells[c] = from.text(c);
        // The bounce charge moves down two rows, the same distance at which buildOnArrears lets it
        // enter B.I.A.: the third row shows the first row's charge, and the first two rows show
        // none.
        if (i >= 2)
            row.cells[OverdueColBounce] = rows.at(i - 2).text(OverdueColBounce);
        out << row;
    }
    return out;
}

} // namespace cases
