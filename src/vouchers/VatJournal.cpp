/*
 * Stores each VAT journal entry as a group of VatJournal rows under one VatID, and finds it again
 * by key or by browsing. LoadEntry returns the lines together with a record of what was read;
 * RewriteEntry and DeleteEntry take that record back and check it inside their transaction, so an
 * entry has to be loaded before it can be changed. Amounts travel as text and become numbers when
 * they are summed or written.
 */
#include "vouchers/VatJournal.h"

#include "data/FigureSupport.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>

namespace vatjournal {

const QStringList& OnAccountOfTexts()
{
    static const QStringList texts{
        QStringLiteral("ITC Brought Forward From Previous Return period"),
        QStringLiteral("Notional ITC Brought Forward From Previous Return period"),
        QStringLiteral("Purchase Tax On Turnover"),
        QStringLiteral("Prior Period Adjustment of Output Vat"),
        QStringLiteral("Installment of Input Tax on stocks held on the appointed day"),
        QStringLiteral("Apportionment of input tax for manufacturing tax free goods"),
        QStringLiteral("Apportionment of ITC for branch transfers"),
        QStringLiteral("Adjustment of ITC for Purchase Return/Discount"),
        QStringLiteral("Reversal of ITC"),
    };
    return texts;
}

QString LineAmountText(const QString& typed)
{
    // A half goes to the even neighbour: 2.125 gives 2.12, not 2.13.
    return vouchers::PlainNumber(rounding::roundHalfEven(vouchers::NumericValue(typed), 2));
}

QString TotalText(const QList<Line>& lines)
{
    // Added in whole paise.
    qint64 total = 0;
    // For example 0.1 and 0.2 add as 10 + 20 = 30 paise and give 0.3, where adding the doubles
    // would leave a stray binary fraction.
    for (const Line& l : lines)
        total += amounts::Paise(vouchers::NumericValue(l.amount));
    return vouchers::PlainNumber(double(total) / 100.0);
}

QString FinancialYearRefusal(const QDate& date)
{
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT StartDate, EndDate FROM FinancialYear"));
    if (!q.next())
        return {};
    const QDate start = figures::dateFromSql(q.value(0));
    const QDate end = figures::dateFromSql(q.value(1));
    // Each end is tested only when it holds a valid date, so an empty start or end leaves that
    // side of the year open.
    if ((start.isValid() && date < start) || (end.isValid() && date > end))
        return QStringLiteral("The selected Date does not fall within current Financial Year Limits.\rDate must be within ")
            + dates::text(start) + QStringLiteral(" and ") + dates::text(end);
    return {};
}

namespace {

// Opens no transaction of its own: the callers hold one, so that an entry is stored with all its
// lines or not at all. An amount loaded from NULL is an empty text here and is written as 0.
void writeLines(qint64 vatId, const QDate& date, const QList<Line>& lines)
{
    for (const Line& l : lines)
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO VatJournal (VatID, Date, Tax, Details, Amount, Description) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {vatId, figures::sqlDate(date), l.tax, l.details, vouchers::NumericValue(l.amount), l.description});
}

} // namespace

qint64 SaveNewEntry(const QDate& date, const QList<Line>& lines)
{
    db::Transaction t(db::CompanyDatabase);
    const qint64 key = db::nextKey(db::CompanyDatabase, QStringLiteral("VatJournal"), QStringLiteral("VatID"));
    writeLines(key, date, lines);
    t.commit();
    return key;
}

void RewriteEntry(const records::Loaded& loaded, const QDate& date, const QList<Line>& lines)
{
    db::Transaction t(db::CompanyDatabase);
    // Must come before the delete, while the stored rows are still there to be compared; when it
    // throws, the commit is not reached.
    records::RequireLoaded(loaded);
    // The rows are replaced, not updated, because the number of lines may have changed. With an
    // empty list the entry would be left without rows and LoadEntry would no longer find it.
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM VatJournal WHERE VatID = ?"), {loaded.key});
    writeLines(loaded.key, date, lines);
    t.commit();
}

void DeleteEntry(const records::Loaded& loaded)
{
    db::Transaction t(db::CompanyDatabase);
    records::RequireLoaded(loaded);
    db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM VatJournal WHERE VatID = ?"), {loaded.key});
    t.commit();
}

std::optional<Entry> LoadEntry(qint64 vatId)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT Date, Tax, Details, Amount, Description FROM VatJournal WHERE VatID = ? ORDER BY rowid"),
        {vatId});
    std::optional<Entry> entry;
    while (q.next()) {
        // The first row supplies the date and the loaded record for the whole entry, which relies
        // on its rows sharing one date; later rows add only their line.
        if (!entry) {
            entry.emplace();
            entry->vatId = vatId;
            entry->date = figures::dateFromSql(q.value(0));
            entry->loaded = records::WithContent({QStringLiteral("VatJournal"), QStringLiteral("VatID"), vatId,
                {{QStringLiteral("Date"), q.value(0)}}, {}, {}});
        }
        entry->lines << Line{q.value(1).toString(), q.value(2).toString(),
            q.value(3).isNull() ? QString() : vouchers::PlainNumber(q.value(3).toDouble()), q.value(4).toString()};
    }
    return entry;
}

std::optional<qint64> BrowseEntry(Browse button, qint64 shown)
{
    QString where;
    QVariantList values;
    if (shown != 0) {
        where = (button == Browse::First || button == Browse::Previous) ? QStringLiteral(" WHERE VatID < ?")
                                                                       : QStringLiteral(" WHERE VatID > ?");
        values << shown;
    }
    // The key limits the candidates but the date picks among them. With entry 5 shown, entry 2
    // dated 5 May and entry 3 dated 1 May, Previous gives 2 and First gives 3.
    const bool earliest = button == Browse::First || button == Browse::Next;
    const QVariant key = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT VatID FROM VatJournal") + where
            + (earliest ? QStringLiteral(" ORDER BY Date, VatID LIMIT 1")
                        : QStringLiteral(" ORDER BY Date DESC, VatID DESC LIMIT 1")),
        values);
    if (!key.isValid())
        return std::nullopt;
    return key.toLongLong();
}

} // namespace vatjournal
