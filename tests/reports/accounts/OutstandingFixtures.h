#pragma once
// The party books of the outstanding tests: groups 16 and 17 with a tree four
// levels deep under 16 (16 > 30 > 31 > 32), a salesman group under 17 and a
// group outside the parties, on an empty chart.

#include "platform/Amounts.h"
#include "reports/accounts/AccountReportFixtures.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace fixture {

inline void partyTree()
{
    exec(QStringLiteral("DELETE FROM Account"));
    exec(QStringLiteral("DELETE FROM AccountsGroup"));
    exec(QStringLiteral("DELETE FROM Tran"));
    group(16, 0, QStringLiteral("Sundry Debtors"));
    group(17, 0, QStringLiteral("Sundry Creditors"));
    group(30, 16, QStringLiteral("Hirers North"));
    group(31, 30, QStringLiteral("Hirers Far"));
    group(32, 31, QStringLiteral("Deep Hirers"));
    group(98, 17, QStringLiteral("Salesman"));
    group(50, 0, QStringLiteral("Indirect Expenses"));
    company();
}

// An account with a city.
inline void party(qint64 id, qint64 groupId, const QString& name, double signedOpening, const QString& city = {})
{
    account(id, groupId, std::fabs(signedOpening), signedOpening < 0 ? QStringLiteral("C") : QStringLiteral("D"), name);
    exec(QStringLiteral("UPDATE Account SET City = ? WHERE AccountID = ?"), {city, id});
}

// A voucher of the party's line, in whole paise, against an expense account
// outside the parties (made when first needed); a line of 0 is not written.
inline constexpr qint64 kContraAccount = 9999;
inline void posted(qint64 voucherId, const char* isoDate, qint64 accountId, const char* dc, double amount)
{
    const double a = amounts::Rounded(amount);
    if (amounts::IsZero(a))
        return;
    if (db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Account WHERE AccountID = ?"),
            {kContraAccount}).toInt() == 0)
        account(kContraAccount, 50, 0.0, QStringLiteral("D"), QStringLiteral("Office Expenses"));
    voucher(voucherId, QStringLiteral("Journal"), isoDate);
    tran(voucherId, isoDate, accountId, dc, a);
    tran(voucherId, isoDate, kContraAccount, QByteArray(dc) == "D" ? "C" : "D", a);
}

// The column values of the Printing rows, in the order written.
inline QList<QVariantMap> printedRows()
{
    QList<QVariantMap> rows;
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT * FROM printouts.Printing ORDER BY rowid"));
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toUpper(), q.value(i));
        rows << m;
    }
    return rows;
}

} // namespace fixture
