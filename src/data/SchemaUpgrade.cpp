#include "data/SchemaUpgrade.h"

#include "data/Schema.h"
#include "data/Stock.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

namespace schemaupgrade {

namespace {
// The upgrade's own box: the number, a carriage return and the description.
void showFailure(const std::exception& e)
{
    msg::show(QString::number(msg::errorNumber(e)) + QLatin1Char('\r') + msg::errorDescription(e),
        msg::Buttons::Ok, msg::Icon::Information);
}

// The index, when it is missing, on a table that has every column of it.
void ensureIndex(const QString& connection, const char* name, const char* table, const QStringList& columns,
    const char* where = "")
{
    const QString t = QLatin1String(table);
    if (HasIndex(connection, QLatin1String(name)) || !db::hasTable(connection, t))
        return;
    for (const QString& c : columns)
        if (!db::hasColumn(connection, t, c))
            return;
    db::exec(connection, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)%4")
                             .arg(QLatin1String(name), t, columns.join(QStringLiteral(", ")), QLatin1String(where)));
}
} // namespace

const QStringList& voucherPersonColumns()
{
    static const QStringList columns = {
        QStringLiteral("Age"), QStringLiteral("Occupation"), QStringLiteral("FatherName"),
        QStringLiteral("ResiAddress"), QStringLiteral("ResiPhone"), QStringLiteral("ResiMobile"),
        QStringLiteral("BusiAddress"), QStringLiteral("BusiPhone"), QStringLiteral("BusiMobile"),
        QStringLiteral("TeleOffice"), QStringLiteral("PO"), QStringLiteral("PoliceStn"),
        QStringLiteral("RailwayStn"), QStringLiteral("MaritalStatus"), QStringLiteral("Dependents"),
        QStringLiteral("Language"), QStringLiteral("BusinessExp"), QStringLiteral("FullName"),
    };
    return columns;
}

void UpgradeDatabase(const QString& connection)
{
    try {
        AddVoucherPersonColumns(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        AddVoucherPersonColumns(db::CompaniesDatabase);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureSalesmanGroup(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureItemValuationMethod(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        RebuildNameIndexes(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureTranTypeIndex(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureTranLedgerIndex(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureTranVoucherIndex(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureVoucherNarrationIndex(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureTransactionDateIndex(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureVoucherPurchaseTypeIndex(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureCaseFigureIndexes(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureOldCaseHireCharges(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureCaseHireChargesBasis(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureNumberKept(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
    try {
        EnsureKeyMarks(connection);
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void EnsureKeyMarks(const QString& connection)
{
    if (db::hasTable(connection, db::KeyMarkTable))
        return;
    db::Transaction t(connection);
    // Another copy of the program may have made it meanwhile.
    if (db::hasTable(connection, db::KeyMarkTable))
        return;
    db::exec(connection, schema::tableStatement(schema::Kind::Company, db::KeyMarkTable));
    db::markKeysGiven(connection, {}, sharedKeys());
    t.commit();
}

const QList<std::pair<QString, QString>>& sharedKeys()
{
    static const QList<std::pair<QString, QString>> keys{{QStringLiteral("VatJournal"), QStringLiteral("VatID")}};
    return keys;
}

const QStringList& tablesMadeByUpgrade()
{
    static const QStringList tables{db::KeyMarkTable};
    return tables;
}

QString OldCaseHireChargesToBookSql(const QString& alias, bool recorded)
{
    const QString shortBy = QStringLiteral(
        "(CASE WHEN %1.TransactionType = 'Old Case' AND %1.DifferenceDC = 'C' "
        "AND ROUND(IFNULL(%1.DifferenceAmt, 0) * 100) > "
        "(SELECT COUNT(*) FROM Installments i WHERE i.VoucherID = %1.VoucherID) "
        "THEN MIN(ROUND(%1.DifferenceAmt, 2), ROUND(IFNULL(%1.HireCharges, 0), 2)) "
        "ELSE 0 END)").arg(alias);
    if (!recorded)
        return shortBy;
    return QStringLiteral("(CASE WHEN %1.TransactionType = 'Old Case' THEN IFNULL((SELECT ROUND(h.ToBook, 2) "
                          "FROM OldCaseHireCharges h WHERE h.VoucherID = %1.VoucherID), %2) ELSE 0 END)")
        .arg(alias, shortBy);
}

QString OldCaseDifferenceOfDuesSql(const QString& alias)
{
    return QStringLiteral(
        "(CASE %1.DifferenceDC WHEN 'D' THEN %1.DifferenceAmt WHEN 'C' THEN -%1.DifferenceAmt ELSE 0 END "
        "+ (CASE WHEN EXISTS (SELECT 1 FROM CaseHireChargesBasis b WHERE b.VoucherID = %1.VoucherID "
        "AND b.AtReceipt = 'Y') THEN %2 ELSE 0 END))")
        .arg(alias, OldCaseHireChargesToBookSql(alias));
}

void EnsureOldCaseHireCharges(const QString& connection)
{
    if (!db::hasTable(connection, QStringLiteral("Voucher"))
        || db::hasTable(connection, QStringLiteral("OldCaseHireCharges")))
        return;
    db::exec(connection, kOldCaseHireChargesTable);
}

QString HireChargesBasisOfPostingsSql(bool recorded, const QString& alias, CaseLookup lookup)
{
    // Whether the case's own voucher credits Hire Charges: looked up for the
    // case, or found among those vouchers read once for every case (a few
    // pages of the account's lines rather than a look-up in the whole index
    // of the lines for each case).
    const QString creditsHireCharges = lookup == CaseLookup::PerCase
        ? QStringLiteral("EXISTS (SELECT 1 FROM Tran t WHERE t.VoucherID = %1.VoucherID AND t.AccountID = 26 "
                         "AND t.DC = 'C')")
              .arg(alias)
        : QStringLiteral("%1.VoucherID IN (SELECT t.VoucherID FROM Tran t WHERE t.AccountID = 26 AND t.DC = 'C')")
              .arg(alias);
    return QStringLiteral(
        "(CASE WHEN %2.TransactionType = 'Old Case' THEN "
        "(CASE WHEN EXISTS (SELECT 1 FROM Voucher h WHERE h.TransactionType = 'HP Charges' AND h.CaseID = %2.VoucherID) "
        "THEN 'Y' WHEN %1 > 0 THEN NULL ELSE 'N' END) "
        "WHEN %3 "
        "THEN 'N' "
        "WHEN EXISTS (SELECT 1 FROM Voucher h WHERE h.TransactionType = 'HP Charges' AND h.CaseID = %2.VoucherID) "
        "THEN 'Y' "
        "WHEN IFNULL(%2.HireCharges, 0) <> 0 AND EXISTS (SELECT 1 FROM Tran t WHERE t.VoucherID = %2.VoucherID) "
        "THEN 'Y' "
        "END)").arg(OldCaseHireChargesToBookSql(alias, recorded), alias, creditsHireCharges);
}

namespace {
// The receipt-based option as it stands: 'Y' or 'N'.
const QString kBasisOfTheOption = QStringLiteral(
    "IFNULL((SELECT CASE WHEN o.PrintCompanyName = 'Y' THEN 'Y' ELSE 'N' END FROM Options o LIMIT 1), 'N')");
} // namespace

QString HireChargesBasisOfEntriesSql(bool recorded, const QString& alias)
{
    return QStringLiteral("IFNULL(") + HireChargesBasisOfPostingsSql(recorded, alias) + QStringLiteral(", ")
        + kBasisOfTheOption + QStringLiteral(")");
}

void EnsureCaseHireChargesBasis(const QString& connection)
{
    if (!db::hasTable(connection, QStringLiteral("Voucher")) || !db::hasTable(connection, QStringLiteral("Tran"))
        || !db::hasTable(connection, QStringLiteral("Options")))
        return;
    // The cases whose recorded basis their postings contradict, or that have
    // none recorded: read in one statement, written only when there are any.
    // A running case recorded as having its hire charges booked although its
    // balance is short of its installments by hire charges not booked
    // (recorded so whatever the option by earlier versions) books them at
    // receipt when the company does.
    // That correction is made once, for the cases an earlier version
    // recorded; a basis decided since (by the case's save) is never decided
    // again, whatever the option says later.
    const bool correctOldCases = !db::hasTable(connection, QStringLiteral("UpgradesDone"))
        || !db::scalar(connection, QStringLiteral("SELECT 1 FROM UpgradesDone WHERE Step = ?"), {kOldCaseBasisStep})
                .isValid();
    const QString& option = kBasisOfTheOption;
    const QString shortOldCase = correctOldCases
        ? QStringLiteral("(c.type = 'Old Case' AND c.recorded = 'N' AND c.postings IS NULL AND %1 = 'Y')").arg(option)
        : QStringLiteral("0");
    // What each case's postings show, worked out once for every case (the
    // comparisons read it again): a sign-in reads every case.
    const QString wanted = QStringLiteral(
        "WITH c AS MATERIALIZED (SELECT v.VoucherID AS id, v.TransactionType AS type, b.AtReceipt AS recorded, "
        "%1 AS postings FROM Voucher v LEFT JOIN CaseHireChargesBasis b ON b.VoucherID = v.VoucherID "
        "WHERE v.TransactionType IN ('New Case','Old Case')) "
        "SELECT c.id, CASE WHEN %3 THEN 'Y' ELSE IFNULL(c.postings, IFNULL(c.recorded, %2)) END AS AtReceipt "
        "FROM c WHERE c.recorded IS NULL OR (c.postings IS NOT NULL AND c.recorded <> c.postings) OR %3")
                               .arg(HireChargesBasisOfPostingsSql(true, QStringLiteral("v"), CaseLookup::EveryCase),
                                   option, shortOldCase);
    const bool hasTable = db::hasTable(connection, QStringLiteral("CaseHireChargesBasis"));
    if (hasTable && !correctOldCases
        && !db::scalar(connection, QStringLiteral("SELECT 1 FROM (") + wanted + QStringLiteral(") LIMIT 1")).isValid())
        return;
    db::Transaction t(connection);
    // Tested again inside the transaction: another user may have signed in
    // meanwhile.
    if (!db::hasTable(connection, QStringLiteral("CaseHireChargesBasis")))
        db::exec(connection, QStringLiteral("CREATE TABLE CaseHireChargesBasis (VoucherID INTEGER PRIMARY KEY, "
                                            "AtReceipt TEXT NOT NULL)"));
    db::exec(connection, QStringLiteral("INSERT OR REPLACE INTO CaseHireChargesBasis (VoucherID, AtReceipt) ") + wanted);
    if (correctOldCases) {
        db::exec(connection, QStringLiteral("CREATE TABLE IF NOT EXISTS UpgradesDone (Step TEXT PRIMARY KEY)"));
        db::exec(connection, QStringLiteral("INSERT OR IGNORE INTO UpgradesDone (Step) VALUES (?)"),
            {kOldCaseBasisStep});
    }
    t.commit();
}

void EnsureNumberKept(const QString& connection)
{
    if (db::hasTable(connection, QStringLiteral("NumberKept")))
        return;
    db::exec(connection, QStringLiteral("CREATE TABLE IF NOT EXISTS NumberKept (VoucherID INTEGER PRIMARY KEY, "
                                        "TransactionType TEXT NOT NULL, VchNo REAL NOT NULL, Scheme TEXT, "
                                        "Kept INTEGER NOT NULL)"));
}

void EnsureVoucherPurchaseTypeIndex(const QString& connection)
{
    if (!db::hasTable(connection, QStringLiteral("Voucher"))
        || !db::hasColumn(connection, QStringLiteral("Voucher"), QStringLiteral("PurchaseTypeID")))
        return;
    db::exec(connection, QStringLiteral("CREATE INDEX IF NOT EXISTS idxVoucherPurchaseType ON Voucher "
                                        "(PurchaseTypeID, TransactionType, VchNo)"));
}

void EnsureTransactionDateIndex(const QString& connection)
{
    if (!db::hasTable(connection, QStringLiteral("Transaction")))
        return;
    db::exec(connection,
        QStringLiteral("CREATE INDEX IF NOT EXISTS idxTransactionDate ON [Transaction] (Date, VoucherID)"));
}

void EnsureCaseFigureIndexes(const QString& connection)
{
    ensureIndex(connection, "idxInstallmentsVoucherTypeDate", "Installments",
        {QStringLiteral("VoucherID"), QStringLiteral("TransactionType"), QStringLiteral("InstallmentDate"),
            QStringLiteral("InstallmentAmt"), QStringLiteral("HireChargesAmt"), QStringLiteral("InstallmentNo")});
    ensureIndex(connection, "idxReceiptCaseFigures", "Receipt",
        {QStringLiteral("CaseID"), QStringLiteral("InstallmentID"), QStringLiteral("TransactionType"),
            QStringLiteral("Date"), QStringLiteral("ReceiptAmt")});
    ensureIndex(connection, "idxVoucherCaseInstallment", "Voucher",
        {QStringLiteral("CaseID"), QStringLiteral("TransactionType"), QStringLiteral("InstallmentID")},
        " WHERE InstallmentID IS NOT NULL");
}

void EnsureItemValuationMethod(const QString& connection)
{
    if (!db::hasTable(connection, QStringLiteral("Options"))
        || db::hasColumn(connection, QStringLiteral("Options"), kItemValuationMethod))
        return;
    db::exec(connection,
        QStringLiteral("ALTER TABLE Options ADD COLUMN \"%1\" TEXT DEFAULT 'Average'").arg(kItemValuationMethod));
}

void EnsureTranTypeIndex(const QString& connection)
{
    if (!db::hasTable(connection, QStringLiteral("Tran")))
        return;
    db::exec(connection, QStringLiteral("CREATE INDEX IF NOT EXISTS idxTranTypeDate ON Tran (TranType, Date)"));
}

void EnsureTranLedgerIndex(const QString& connection)
{
    if (!db::hasTable(connection, QStringLiteral("Tran")))
        return;
    db::exec(connection,
        QStringLiteral("CREATE INDEX IF NOT EXISTS idxTranAccountDateVoucher "
                       "ON Tran (AccountID, Date, VoucherID, DC, TranType, Amount)"));
}

void EnsureTranVoucherIndex(const QString& connection)
{
    if (!db::hasTable(connection, QStringLiteral("Tran")))
        return;
    // Done already: no write (and no wait for another user's) at each sign-in.
    if (HasIndex(connection, QStringLiteral("idxTranVoucherAccount"))
        && !HasIndex(connection, QStringLiteral("idxTranVoucher")))
        return;
    // The wider index takes the place of the one on VoucherID alone (the
    // same first column), in one transaction: never both, never neither.
    db::Transaction t(connection);
    db::exec(connection,
        QStringLiteral("CREATE INDEX IF NOT EXISTS idxTranVoucherAccount ON Tran (VoucherID, AccountID, DC, AccountName)"));
    db::exec(connection, QStringLiteral("DROP INDEX IF EXISTS idxTranVoucher"));
    t.commit();
}

bool HasIndex(const QString& connection, const QString& index)
{
    return db::scalar(connection, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?"),
               {index})
               .toInt()
        > 0;
}

void EnsureVoucherNarrationIndex(const QString& connection)
{
    ensureIndex(connection, "idxVoucherNarration", "Voucher",
        {QStringLiteral("VoucherID"), QStringLiteral("TransactionType"), QStringLiteral("VchNo"), QStringLiteral("Date"),
            QStringLiteral("LongNarration"), QStringLiteral("PurchaseBillNo"), QStringLiteral("PurchaseBillDate"),
            QStringLiteral("DescriptionOfItems"), QStringLiteral("ChequeNo"), QStringLiteral("ChequeDate"),
            QStringLiteral("BankName")});
}

void RebuildNameIndexes(const QString& connection)
{
    const auto done = [&connection] {
        return db::scalar(connection, QStringLiteral("PRAGMA user_version")).toLongLong() >= kNamesFoldedVersion;
    };
    // Done already: no write lock (and no wait for another user's save) at
    // each sign-in.
    if (done())
        return;
    db::Transaction t(connection);
    // Tested again inside the transaction: another user may have signed in
    // meanwhile.
    if (done())
        return;
    db::exec(connection, QStringLiteral("REINDEX NOCASE"));
    db::exec(connection, QStringLiteral("PRAGMA user_version = %1").arg(kNamesFoldedVersion));
    t.commit();
}

void AddVoucherPersonColumns(const QString& connection)
{
    if (!db::hasTable(connection, QStringLiteral("Voucher")))
        throw db::SqlError(3078, QStringLiteral("The database engine cannot find the input table or query 'Voucher'."));
    // Each column is probed and added by itself, so a database that has some
    // of them gets the rest. The names come from the fixed list above.
    for (const QString& column : voucherPersonColumns()) {
        if (db::hasColumn(connection, QStringLiteral("Voucher"), column))
            continue;
        db::exec(connection, QStringLiteral("ALTER TABLE Voucher ADD COLUMN \"%1\" TEXT(255)").arg(column));
    }
}

void EnsureSalesmanGroup(const QString& connection)
{
    bool present = true;
    try {
        present = db::scalar(connection, QStringLiteral("SELECT count(*) FROM AccountsGroup WHERE AccountsGroupID = 98"))
                      .toLongLong()
            > 0;
    } catch (const std::exception& e) {
        // The check failed: nothing is added on a guess.
        showFailure(e);
        return;
    }
    if (present)
        return;
    try {
        db::exec(connection,
            QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, UnderGroupID, "
                           "UnderGroup, DC, Tag) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {98, QStringLiteral("Salesman"), QStringLiteral("N"), 17, QStringLiteral("Sundry Creditors"),
                QStringLiteral("C"), QStringLiteral("N")});
    } catch (const std::exception& e) {
        showFailure(e);
    }
}

void EnsureSignInTries(const QString& connection)
{
    if (db::hasTable(connection, QStringLiteral("SignInTries"))) {
        if (db::hasColumn(connection, QStringLiteral("SignInTries"), QStringLiteral("Company")))
            return;
        // The one count of every company that lists kept before: it belongs
        // to no company, so it goes with its table.
        db::exec(connection, QStringLiteral("DROP TABLE SignInTries"));
    }
    db::exec(connection,
        QStringLiteral("CREATE TABLE IF NOT EXISTS SignInTries (Company TEXT, UserName TEXT, Failures INTEGER, "
                       "NotBefore INTEGER)"));
}

} // namespace schemaupgrade
