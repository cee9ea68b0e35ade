// The books audit: the group tree and the names of the masters.

#include "data/BooksAuditInternal.h"

namespace booksaudit::detail {

void Auditor::masters()
{
    masterNames();
    caseArticles();
    for (const char* t : kPaperTables)
        casePapers(t);
}

void Auditor::masterNames()
{
    struct Master {
        const char* table;
        const char* id;
        const char* name;
        bool savedForm; // saved by a master window in masternames' form
    };
    static const Master kMasters[] = {
        {"Account", "AccountID", "AccountName", true},
        {"AccountsGroup", "AccountsGroupID", "AccountsGroupName", true},
        {"Article", "ArticleID", "ArticleName", true},
        {"Paper", "PaperID", "PaperName", true},
        {"Payee", "PayeeID", "PayeeName", true},
        {"TDSCategory", "TDSCategoryID", "TDSCategoryName", true},
        {"Items", "ItemId", "ItemName", false},
        {"ItemGroup", "ItemGroupID", "ItemGroupName", false},
        {"Unit", "UnitID", "UnitName", false},
        {"BillSundry", "BillSundryID", "BillSundryName", true},
        {"PurchaseType", "PurchaseTypeID", "PurchaseTypeName", false},
        {"SaleType", "SaleTypeID", "SaleTypeName", false},
        {"STForm", "STFormID", "STFormName", false},
        {"Session", "SessionID", "SessionName", true},
    };
    for (const Master& m : kMasters) {
        if (!db::hasTable(c, QLatin1String(m.table)))
            continue;
        // Two rows are one master when their names' normal forms are equal
        // without regard to case (Unicode case folding), as the master
        // windows compare them.
        QHash<QString, QStringList> byForm;
        QStringList forms; // in the order first met
        QSqlQuery n = db::exec(c, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                                      .arg(QLatin1String(m.id), QLatin1String(m.name), QLatin1String(m.table)));
        while (n.next()) {
            const QString name = n.value(1).toString();
            const QString form = masternames::normalForm(name);
            QStringList& ids = byForm[form.toCaseFolded()];
            if (ids.isEmpty())
                forms << form;
            ids << n.value(0).toString();
            // The masters a master window saves (the others are the
            // template's and the generator's) store their names in the
            // stored form.
            if (!m.savedForm)
                continue;
            if (name != form || masternames::hasForbiddenCharacter(name))
                add(Rule::MasterNameForm, QStringLiteral("%1 %2 is named \"%3\", stored as \"%4\"")
                        .arg(QLatin1String(m.table)).arg(n.value(0).toLongLong())
                        .arg(name, form));
        }
        for (const QString& form : forms) {
            const QStringList& ids = byForm[form.toCaseFolded()];
            if (ids.size() > 1)
                add(Rule::MasterNameTwice, QStringLiteral("%1 rows %2 carry one name \"%3\"")
                        .arg(QLatin1String(m.table), ids.join(QStringLiteral(", ")), form));
        }
    }
}

void Auditor::caseArticles()
{
    // An Old Case picks its article from the master (by key); a New Case's
    // article is free text, the key 0.
    QSqlQuery q = db::exec(c, QStringLiteral(
        "SELECT v.VoucherID, v.ArticleName, IFNULL(v.ArticleID, 0) FROM Voucher v "
        "WHERE v.TransactionType IN ('New Case','Old Case') AND IFNULL(v.ArticleName, '') <> '' "
        "AND (IFNULL(v.ArticleID, 0) <> 0 OR v.TransactionType = 'Old Case') AND NOT EXISTS (SELECT 1 FROM Article a "
        "WHERE a.ArticleName = v.ArticleName COLLATE BINARY AND (IFNULL(v.ArticleID, 0) = 0 "
        "OR a.ArticleID = v.ArticleID))"));
    while (q.next())
        add(Rule::MasterNamed, QStringLiteral("case %1 names article %2 \"%3\", which does not exist")
                .arg(q.value(0).toLongLong()).arg(q.value(2).toLongLong()).arg(q.value(1).toString()),
            q.value(0).toLongLong(), q.value(0).toLongLong());
}

void Auditor::casePapers(const char* table)
{
    QSqlQuery p = db::exec(c, QStringLiteral(
        "SELECT t.VoucherID, t.PaperID, t.PaperName, p.PaperName FROM %1 t LEFT JOIN Paper p "
        "ON p.PaperID = t.PaperID WHERE p.PaperID IS NULL OR p.PaperName IS NOT t.PaperName COLLATE BINARY")
            .arg(QLatin1String(table)));
    while (p.next())
        add(Rule::MasterNamed, QStringLiteral("case %1 (%2) names paper %3 \"%4\"%5")
                .arg(p.value(0).toLongLong()).arg(QLatin1String(table)).arg(p.value(1).toLongLong())
                .arg(p.value(2).toString(), p.value(3).isNull()
                        ? QStringLiteral(", which does not exist")
                        : QStringLiteral(", whose name is \"%1\"").arg(p.value(3).toString())),
            p.value(0).toLongLong(), p.value(0).toLongLong());
}

} // namespace booksaudit::detail
