/*
 * Gives the figure functions their date texts, Null-aware sums and error boxes. sumRows and
 * numberSum send the same kind of query, two counts and a total, but judge Null differently: a
 * single Null makes the first Null, while the second fails only if no value is left. Errors leave
 * as exceptions, and trapped passes them to showError. The sums need paise_total registered on the
 * company connection, as SQLite has no such function itself.
 */
#include "data/FigureSupport.h"

#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/ProgramError.h"

#include <QSqlQuery>

#include <algorithm>

namespace figures {

QString sqlDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate dateFromSql(const QVariant& value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString();
    // The stored form itself is read without the format parser (long lists
    // read many dates); anything else goes to the parser.
    if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
        bool digits = true;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
            digits = digits && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
        if (digits) {
            const auto at = [&text](int i) { return text.at(i).unicode() - '0'; };
            // "2024-03-15" gives 2024, 3 and 15. Text after the tenth character is ignored, and an
            // impossible day such as 2024-02-30 gives an invalid date.
            return QDate(at(0) * 1000 + at(1) * 100 + at(2) * 10 + at(3), at(5) * 10 + at(6), at(8) * 10 + at(9));
        }
    }
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

bool readsWholeTran(const QDate& from, const QDate& to)
{
    // Each bound alone, so that each is one look into the date index.
    QSqlQuery span = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT (SELECT MIN(Date) FROM Tran), (SELECT MAX(Date) FROM Tran)"));
    if (!span.next())
        return false;
    const QDate first = dateFromSql(span.value(0));
    const QDate last = dateFromSql(span.value(1));
    // An empty Tran gives Null for both bounds, which ends here as false.
    if (!first.isValid() || !last.isValid())
        return false;
    // Days shared by the period and the stored lines, both ends counted; zero or less when they do
    // not meet. Over 365 stored days, 92 shared days pass (368 >= 365) and 91 do not (364).
    const qint64 covered = std::min(to, last).toJulianDay() - std::max(from, first).toJulianDay() + 1;
    return covered * 4 >= first.daysTo(last) + 1;
}

void throwNoCurrentRecord()
{
    throw db::SqlError(3021, QStringLiteral("No current record."));
}

void throwInvalidUseOfNull()
{
    throw ProgramError(QStringLiteral("Figures"), QStringLiteral("Invalid use of Null"), 94);
}

Figure sumRows(const QString& expression, const QString& fromWhere, const QVariantList& values)
{
    // COUNT(*) counts rows and COUNT(%1) only values that are not Null, so 5, 3 and Null give 3
    // and 2. fromWhere is appended after arg, so a percent sign in it is left alone.
    const QString sql = QStringLiteral("SELECT COUNT(*), COUNT(%1), IFNULL(paise_total(%1), 0.0) ").arg(expression) + fromWhere;
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
    if (!q.next())
        return 0.0;
    const qint64 rows = q.value(0).toLongLong();
    if (rows == 0)
        return 0.0;
    if (q.value(1).toLongLong() < rows)
        return Figure::null();
    return q.value(2).toDouble();
}

double numberSum(const QString& column, const QString& fromWhere, const QVariantList& values)
{
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT COUNT(*), COUNT(%1), IFNULL(paise_total(%1), 0.0) ").arg(column) + fromWhere, values);
    q.next();
    if (q.value(0).toLongLong() == 0)
        return 0.0;
    // Some Nulls are simply skipped: 5, Null and 3 give 8.
    if (q.value(1).toLongLong() == 0)
        throwInvalidUseOfNull();
    return q.value(2).toDouble();
}

double asNumber(const Figure& figure)
{
    if (figure.isNull())
        throwInvalidUseOfNull();
    return figure.value();
}

void showError(const std::exception& e, Box box)
{
    const long number = msg::errorNumber(e);
    const QString description = msg::errorDescription(e);
    switch (box) {
    case Box::Standard:
        msg::standardError(number, description);
        break;
    case Box::StandardInformation:
        msg::show(msg::standardErrorText(number, description), msg::Buttons::Ok, msg::Icon::Information);
        break;
    case Box::Short:
        msg::shortError(number, description);
        break;
    }
}

} // namespace figures
