/*
 * Works out a starting date and its permitted range from the company database, and reads dates
 * typed day first. Both voucher defaults take one path: the session range is read, a voucher date
 * is looked up with its fallbacks, and the result is clamped into the range. Database errors end
 * here in a message box and the caller gets a fallback value. The text parser touches no database
 * and lets its type error reach the caller.
 */
#include "data/PickerDefaults.h"

#include "data/DbModule.h"
#include "data/FigureSupport.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/ProgramError.h"

#include <QSqlQuery>

namespace {

PickerLimits readLimits()
{
    PickerLimits l;
    // The CASE sorts active sessions first: of sessions 1, 2 and 3 with only 2 active, 2 is taken;
    // with none active, 1 is.
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT StartDate, EndDate FROM Session "
                       "ORDER BY CASE WHEN Active = 'Y' THEN 0 ELSE 1 END, SessionID LIMIT 1"));
    if (q.next()) {
        l.minimum = figures::dateFromSql(q.value(0));
        l.maximum = figures::dateFromSql(q.value(1));
        // One valid end is enough, since clamp tests each end by itself.
        l.found = l.minimum.isValid() || l.maximum.isValid();
    }
    return l;
}

// The first or last voucher date of the signed-in session, else its start
// date, else the start of the limiting session; invalid when none is known.
QDate voucherDate(bool last, const PickerLimits& limits)
{
    const QString fn = last ? QStringLiteral("MAX") : QStringLiteral("MIN");
    QDate d = figures::dateFromSql(db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT %1(Date) FROM Voucher WHERE SessionID = ?").arg(fn), {shared::CurrentSessionID}));
    if (!d.isValid())
        d = figures::dateFromSql(db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT StartDate FROM Session WHERE SessionID = ?"), {shared::CurrentSessionID}));
    if (!d.isValid())
        d = limits.minimum;
    return d;
}

PickerDefault voucherDefault(bool last)
{
    PickerDefault out;
    try {
        // Stored before the voucher lookup, so that a failure there still leaves the limits for
        // the clamp below.
        out.limits = readLimits();
        out.date = voucherDate(last, out.limits);
    } catch (const std::exception& e) {
        figures::showError(e, figures::Box::Standard);
    }
    out.date = out.limits.clamp(out.date.isValid() ? out.date : QDate::currentDate());
    return out;
}

int numberPart(const QString& part)
{
    bool ok = false;
    const QString t = part.trimmed();
    int n = 0;
    if (!t.isEmpty()) {
        // toInt alone would accept a sign; this check turns "-5" and "+5" away.
        bool digits = true;
        for (QChar c : t)
            digits = digits && c.isDigit();
        if (digits)
            n = t.toInt(&ok);
    }
    if (!ok)
        throw ProgramError(QStringLiteral("SetPickerFromDateText"), QStringLiteral("Type mismatch"), 13);
    return n;
}

} // namespace

QDate PickerLimits::clamp(const QDate& date) const
{
    QDate d = date;
    if (!found)
        return d;
    if (minimum.isValid() && d < minimum)
        d = minimum;
    // With reversed limits only the minimum counts: for 1 April 2014 to 31 March 2013, a date in
    // 2015 stays as it is.
    if (maximum.isValid() && d > maximum && (!minimum.isValid() || maximum >= minimum))
        d = maximum;
    return d;
}

PickerLimits SessionPickerLimits()
{
    try {
        return readLimits();
    } catch (const std::exception& e) {
        figures::showError(e, figures::Box::Standard);
        return {};
    }
}

PickerDefault LastVoucherDateDefault()
{
    return voucherDefault(true);
}

PickerDefault FirstVoucherDateDefault()
{
    return voucherDefault(false);
}

QDate LastTranDateDefault()
{
    QDate d;
    try {
        d = figures::dateFromSql(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT MAX(Date) FROM Tran")));
        if (!d.isValid())
            d = figures::dateFromSql(
                db::scalar(db::CompanyDatabase, QStringLiteral("SELECT StartDate FROM FinancialYear LIMIT 1")));
    } catch (const std::exception& e) {
        figures::showError(e, figures::Box::Standard);
    }
    return d.isValid() ? d : QDate::currentDate();
}

std::optional<QDate> DateFromDayMonthYearText(const QString& text)
{
    // The positions are fixed, so "5/3/2014" throws on its first part "5/", while " 5/03/2014"
    // passes because each part is trimmed.
    const int day = numberPart(text.mid(0, 2));
    const int month = numberPart(text.mid(3, 2));
    const int year = numberPart(text.mid(6, 4));
    const QDate d(year, month, day);
    // The year has four digits: a fifth is no part of this date.
    if (!text.mid(10).trimmed().isEmpty() || !dates::inRange(d))
        return std::nullopt;
    return d;
}
