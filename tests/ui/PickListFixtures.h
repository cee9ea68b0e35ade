#pragma once
// Rows for the pick-list tests, written into the open company database, and
// a stand-in for the windows that ask the pick lists (the receipt, voucher and
// purchase windows do not exist here).

#include "platform/Database.h"
#include "ui/ChildWindow.h"
#include "ui/PickTarget.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

namespace fixtures {

inline void addGroup(qint64 id, const QString& name, qint64 under)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, UnderGroupID) "
                       "VALUES (?, ?, 'N', ?)"),
        {id, name, under});
}

// city: a null QVariant stores no city at all.
inline void addAccount(qint64 id, const QString& name, qint64 group, const QVariant& city = QString(),
    const QString& phone = {}, double opBal = 0, const QString& dc = QStringLiteral("D"))
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, City, Phone, Address, TINNo, "
                       "OpBal, DC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, name, group, city, phone, QStringLiteral("Addr %1").arg(id), QStringLiteral("TIN%1").arg(id), opBal, dc});
}

// A 'New Case' (or 'Old Case') row; salesman null when salesmanId is 0.
// Numbered as the program numbers it, its hire charges booked at entry.
inline void addCase(qint64 id, qint64 accountId, const QString& name, const QString& caseNo, const QString& date,
    double agreed = 0, qint64 salesmanId = 0, const QString& salesman = {},
    const QString& type = QStringLiteral("New Case"))
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, AccountID, AccountName, CaseNo, "
                       "AgreedValue, ON1, OT1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, type, id, date, accountId, name, caseNo, agreed, salesmanId ? QVariant(double(salesmanId)) : QVariant(),
            salesmanId ? QVariant(salesman) : QVariant()});
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, 'N')"), {id});
}

inline void addVoucher(qint64 id, const QString& type, const QVariant& narration, const QString& date = QStringLiteral("2024-05-01"),
    double total = 0, qint64 caseId = 0)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, LongNarration, TotalAmount, "
                       "CaseID) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {id, type, id, date, narration, total, caseId ? QVariant(caseId) : QVariant()});
    if (type == QLatin1String("New Case") || type == QLatin1String("Old Case")) {
        db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Voucher SET CaseNo = ? WHERE VoucherID = ?"),
            {QString::number(id), id});
        db::exec(db::CompanyDatabase,
            QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, 'N')"), {id});
    }
}

// Stands in for an asking window: the controls the pick lists write (by the
// names the receipt, voucher and purchase windows give them) and the receipt
// date. Records the order in which its boxes change.
class AskingWindow : public ChildWindow {
public:
    AskingWindow()
    {
        for (const char* name : {"txtCaseNo", "txtAccountID", "txtCaseID", "txtAccountName", "txtParty",
                 "txtSalesmanID", "txtSalesmanName", "txtLongNarration"}) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QString::fromLatin1(name));
            box->setText(QStringLiteral("before"));
            connect(box, &QLineEdit::textChanged, this, [this, box] { changes.append(box->objectName()); });
        }
        for (const char* name : {"lblCaseBalance", "lblBalance", "lblInstallmentDue", "lblLedgerBal", "lblSalesman"}) {
            auto* label = new QLabel(QStringLiteral("before"), this);
            label->setObjectName(QString::fromLatin1(name));
        }
        date = new QDateEdit(QDate(2024, 6, 1), this);
        date->setObjectName(QStringLiteral("dtpDate"));
    }
    bool isCompanyWindow() const override { return false; }
    QString text(const char* name) const
    {
        if (auto* box = findChild<QLineEdit*>(QString::fromLatin1(name)))
            return box->text();
        return findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    QStringList changes;
    QDateEdit* date;
};

// An asking window that takes the choice itself, with a receipt date of its
// own when ownDate is set.
class TargetWindow : public ChildWindow, public PickTarget {
public:
    void acceptPick(const QString& k, const PickValues& v) override
    {
        kind = k;
        values = v;
        ++picks;
    }
    QDate pickDate() const override { return ownDate; }
    bool isCompanyWindow() const override { return false; }
    QString kind;
    PickValues values;
    int picks = 0;
    QDate ownDate;
};

} // namespace fixtures
