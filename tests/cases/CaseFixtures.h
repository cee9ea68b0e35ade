#pragma once
// A company for the case tests: a session, a party, a bank, a salesman, an
// article and three papers, and a full case record whose every field holds a value of
// its own, so that a field stored in the wrong column shows.

#include "cases/CaseRecord.h"
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"
#include "data/DbModule.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"

#include <QSqlQuery>
#include <QStringList>

namespace casefix {

inline constexpr qint64 kParty = 5000;
inline constexpr qint64 kBank = 5001;
inline constexpr qint64 kSalesman = 5002;
// The article of fullCase, in the master.
inline constexpr qint64 kArticle = 7;

inline QVariant value(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values);
}

inline int count(const QString& table, qint64 voucherId)
{
    return value(QStringLiteral("SELECT count(*) FROM %1 WHERE VoucherID = ?").arg(table), {voucherId}).toInt();
}

inline void prepareCompany()
{
    schemaupgrade::AddVoucherPersonColumns(db::CompanyDatabase);
    const QString account = QStringLiteral(
        "INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES (?, ?, ?, 0, 'D')");
    db::exec(db::CompanyDatabase, account, {kParty, QStringLiteral("Ramesh Kumar"), 16});
    db::exec(db::CompanyDatabase, account, {kBank, QStringLiteral("State Bank"), 12});
    db::exec(db::CompanyDatabase, account, {kSalesman, QStringLiteral("Suresh"), 17});
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Article (ArticleID, ArticleName) VALUES (?, ?)"),
        {kArticle, QStringLiteral("Tractor")});
    for (int i = 1; i <= 3; ++i)
        db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Paper (PaperID, PaperName) VALUES (?, ?)"),
            {i, QStringList{QStringLiteral("Ration Card"), QStringLiteral("Photo"), QStringLiteral("Affidavit")}.at(i - 1)});
    shared::CurrentSessionID = 1;
    shared::CurrentSessionName = QStringLiteral("2024-2025");
}

// The company's year 2024-25 and its record in the company list (company 1,
// in the folder), as the program makes a company: what the year change reads.
inline void registerCompanyYear(const QString& folder)
{
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Company (CompanyName) VALUES ('Star Finance')"));
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate, EndDate) "
                       "VALUES (1, 'Star Finance', ?, '2024-04-01', '2025-03-31')"),
        {folder});
}

inline void setReceiptBased(const QVariant& v)
{
    db::exec(db::CompanyDatabase, QStringLiteral("UPDATE Options SET PrintCompanyName = ?"), {v});
}

// The option set as given and the stored case made to follow it, as if it
// had been entered so: its receipts book its hire charges when it is "Y",
// and its opening entries are written again for that basis.
inline void setCaseReceiptBased(qint64 caseId, const QString& v)
{
    setReceiptBased(v);
    cases::RecordHireChargesBasis(caseId, v == QLatin1String("Y"));
    cases::UpdateCase(*cases::LoadCase(caseId));
}

// A voucher of another type that names the case (a closing marks the case
// closed and records its case balance, as its save does; an expense voucher
// charges the case's first installment, as the overdue grid raises it).
inline void addCaseVoucher(qint64 id, const QString& type, qint64 caseId)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID) VALUES (?, ?, 1, "
                       "'2024-09-01', ?)"),
        {id, type, caseId});
    if (type == QLatin1String("Expense Voucher"))
        db::exec(db::CompanyDatabase,
            QStringLiteral("UPDATE Voucher SET InstallmentID = (SELECT MIN(InstallmentID) FROM Installments "
                           "WHERE VoucherID = ?) WHERE VoucherID = ?"),
            {caseId, id});
    if (type == QLatin1String("Close Case")) {
        db::exec(db::CompanyDatabase,
            QStringLiteral("UPDATE Voucher SET Closed = 'Y', ClosedOn = '2024-09-01' WHERE VoucherID = ?"), {caseId});
        testing::recordClosingBalance(id);
    }
}

// A case row with no figures: its number, date and the hire-charges basis
// its save records.
inline void addBareCase(qint64 id, const QString& caseNo, const QString& type = QStringLiteral("New Case"))
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, CaseNo, Date) VALUES (?, ?, ?, ?, "
                       "'2024-05-01')"),
        {id, type, caseNo.toDouble(), caseNo});
    cases::RecordHireChargesBasis(id, false);
}

// What the receipts took of each installment of the case, hire charges
// first, as the receipt engine keeps it.
inline void updateInstallmentTotals(qint64 caseId)
{
    fixture::receivedTotals("VoucherID", caseId);
}

// An installment receipt of the party's case from the bank, its amount taken
// by the installments as given.
inline void addInstallmentReceipt(qint64 voucherId, qint64 caseId, double vchNo, const QString& isoDate, double amount,
    const QList<std::pair<qint64, double>>& paid)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date, CaseID, AccountID, AccountName, "
                       "TotalAmount) VALUES (?, 'Installment Receipt', ?, ?, ?, ?, 'Ramesh Kumar', ?)"),
        {voucherId, vchNo, isoDate, caseId, kParty, amount});
    for (const auto& [installmentId, part] : paid)
        fixture::receiptRow(voucherId, caseId, installmentId, isoDate, part);
    const QString line = QStringLiteral("INSERT INTO Tran (VoucherID, Date, TranType, AccountID, AccountName, DC, Amount) "
                                        "VALUES (?, ?, 'Installment Receipt', ?, ?, ?, ?)");
    db::exec(db::CompanyDatabase, line, {voucherId, isoDate, kParty, QStringLiteral("Ramesh Kumar"), QStringLiteral("C"), amount});
    db::exec(db::CompanyDatabase, line, {voucherId, isoDate, kBank, QStringLiteral("State Bank"), QStringLiteral("D"), amount});
    updateInstallmentTotals(caseId);
}

// A schedule of n rows: loan 1200 over n months with hire 120 in all, so the
// plan totals agree with the case.
inline QList<cases::InstallmentRow> schedule(int n, const QDate& first = QDate(2024, 6, 5))
{
    QList<cases::InstallmentRow> rows;
    const double capital = 1200.0 / n, hire = 120.0 / n;
    for (int i = 0; i < n; ++i) {
        cases::InstallmentRow r;
        r.installmentNo = i + 1;
        r.dueDate = first.addMonths(i).toString(QStringLiteral("dd-MM-yyyy"));
        r.installmentAmt = capital + hire;
        r.hireChargesAmt = hire;
        r.contingencyAmt = 0;
        r.capitalAmt = capital;
        r.capitalBalance = 1200.0 - capital * (i + 1);
        rows << r;
    }
    return rows;
}

// A case with every field set to a value of its own.
inline cases::CaseRecord fullCase()
{
    cases::CaseRecord r;
    r.caseNo = QStringLiteral("12A");
    r.date = QDate(2024, 5, 10);
    r.accountId = kParty;
    r.accountName = QStringLiteral("Ramesh Kumar");
    r.accountId1 = kBank;
    r.accountName1 = QStringLiteral("State Bank");
    r.chequeNo = QStringLiteral("445566 / 10-05-2024");
    r.advance = true;
    r.salesmanId = kSalesman;
    r.salesmanName = QStringLiteral("Suresh");
    r.commissionPercentage = 1.5;
    r.costOfVehicle = 1500;
    r.initialHire = 300;
    r.fileCharges = 25;
    r.fos = 15;
    r.insurancePrepaid = 35;
    r.noOfInstallments = 12;
    r.interestRate = 10;
    r.disbursment = 1200;
    r.hireCharges = 120;
    r.contingencyDeposit = 30;
    r.agreedValue = 1350;
    r.advanceReceipt = 110;
    r.calculationMethod = QStringLiteral("IRR");
    // The further installments (109.99 each) and the first add up to the
    // schedule's 1,320.00, as the save's plan check wants them.
    r.installmentFirst = 110.11;
    r.installmentRest = 109.99;
    r.installmentDueDate = QDate(2024, 6, 5);
    r.expiryDate = QDate(2025, 5, 5);
    r.irr = 18.25;
    r.contingencyRate = 2.5;
    r.hireChargesFirst = 10.01;
    r.hireChargesRest = 9.99;
    r.fosFirst = 1.25;
    r.fosRest = 1.25;
    r.serviceTax = true;
    r.overdueHireMoney = 3;
    r.graceDays = 7;
    r.overdueLedger = 2;
    r.articleName = QStringLiteral("Tractor");
    r.newArticle = true;
    r.clearanceDate = {true, QDate(2024, 5, 11)};
    r.make = QStringLiteral("Mahindra");
    r.model = QStringLiteral("575 DI");
    r.engineNo = QStringLiteral("ENG-1");
    r.chasisNo = QStringLiteral("CH-2");
    r.keyNo = QStringLiteral("K-3");
    r.vehicleNo = QStringLiteral("PB-10-1234");
    r.dealerName = QStringLiteral("Singh Motors");
    r.dealerAddress = QStringLiteral("GT Road");
    r.billNo = QStringLiteral("B-77");
    r.billDate = QStringLiteral("09-05-2024");
    r.endorsed = true;
    r.endorsedDate = {true, QDate(2024, 5, 12)};
    r.rcPosition = QStringLiteral("With us");
    r.distt = QStringLiteral("Ludhiana");
    r.parked = QStringLiteral("Yard 4");
    r.reposessionDate = {true, QDate(2024, 5, 13)};
    r.releaseDate = {false, QDate()};
    r.insuranceCompany = QStringLiteral("New India");
    r.agentName = QStringLiteral("Gill");
    r.renewalDate = {true, QDate(2025, 5, 9)};
    r.insuranceCoverNote = QStringLiteral("CN-5");
    r.policyNo = QStringLiteral("P-6");
    r.insuranceAmount = 1400;
    r.premium = 45;
    r.permitNo = QStringLiteral("PM-7");
    r.permitValidUpto = {true, QDate(2026, 1, 1)};
    r.nature = QStringLiteral("Goods");
    r.route = QStringLiteral("Ludhiana-Jalandhar");
    r.fitnessPassedUpto = {true, QDate(2025, 2, 2)};
    r.roadTaxPaidUpto = {true, QDate(2025, 3, 3)};
    r.includeDP = true;
    r.accidentDate = QStringLiteral("none");
    r.claimReceivedOn = QStringLiteral("n/a");
    r.gName1 = QStringLiteral("G One");
    r.gAddress1 = QStringLiteral("Addr One");
    r.gCity1 = QStringLiteral("City One");
    r.gOccupation1 = QStringLiteral("Farmer");
    r.gPhone1 = QStringLiteral("111");
    r.gMobile1 = QStringLiteral("9111");
    r.gName2 = QStringLiteral("G Two");
    r.gAddress2 = QStringLiteral("Addr Two");
    r.gCity2 = QStringLiteral("City Two");
    r.gOccupation2 = QStringLiteral("Trader");
    r.gPhone2 = QStringLiteral("222");
    r.gMobile2 = QStringLiteral("9222");
    r.fullName = QStringLiteral("Ramesh Kumar Sharma");
    r.fatherName = QStringLiteral("Mohan Lal");
    r.resiAddress = QStringLiteral("House 5");
    r.resiPhone = QStringLiteral("333");
    r.resiMobile = QStringLiteral("9333");
    r.busiAddress = QStringLiteral("Shop 6");
    r.busiPhone = QStringLiteral("444");
    r.busiMobile = QStringLiteral("9444");
    r.teleOffice = QStringLiteral("TO");
    r.po = QStringLiteral("PO");
    r.policeStn = QStringLiteral("PS");
    r.railwayStn = QStringLiteral("RS");
    r.maritalStatus = QStringLiteral("Married");
    r.dependents = QStringLiteral("3");
    r.language = QStringLiteral("Punjabi");
    r.businessExp = QStringLiteral("10 years");
    r.age = QStringLiteral("41");
    r.occupation = QStringLiteral("Farming");
    r.productValue = 1500;
    r.loanAmount = 1200;
    r.duePayment = 300;
    r.tempNo = 1;
    r.insurance = 2;
    r.processingFees = 3;
    r.steepniFees = 4;
    r.rc = 5;
    r.coating = 6;
    r.alloyWheels = 7;
    r.extendedWarranty = 8;
    r.advanceEMI = 9;
    r.securityDeposits = 10;
    r.total = 355;
    r.slipNo = 88;
    r.securityChequeNo = QStringLiteral("SC-9");
    r.bank = QStringLiteral("PNB");
    r.photo1 = QStringLiteral("/photos/party.jpg");
    r.photo2 = QStringLiteral("/photos/g1.jpg");
    r.photo3 = QString();
    r.installments = schedule(12);
    r.cheques = {{QStringLiteral("9"), QStringLiteral("05/11/2024")}, {QStringLiteral("10"), QStringLiteral("05-12-2024")},
        {QStringLiteral("11"), QStringLiteral("soon")}, {QStringLiteral("12"), QString()}};
    r.attachments = {{QStringLiteral("Deed"), QStringLiteral("Signed"), QStringLiteral("/docs/deed.pdf")},
        {QStringLiteral("Insurance"), QStringLiteral("Copy"), QString()}};
    const QList<cases::PaperRow> papers = cases::PaperList();
    r.papersHirer = papers;
    r.papersG1 = papers;
    r.papersG2 = papers;
    r.papersHirer[0].received = true;
    r.papersG1[1].received = true;
    r.papersG2[2].received = true;
    return r;
}

// A second hirer (5003 "Gita Devi") and her case "13B", else as fullCase.
inline constexpr qint64 kOtherParty = 5003;
inline qint64 addOtherHirerCase()
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES (?, ?, 16, 0, 'D')"),
        {kOtherParty, QStringLiteral("Gita Devi")});
    cases::CaseRecord r = fullCase();
    r.caseNo = QStringLiteral("13B");
    r.accountId = kOtherParty;
    r.accountName = QStringLiteral("Gita Devi");
    return cases::SaveNewCase(r).voucherId;
}

// A hirer of his own (a debtor, opening balance 0).
inline void addHirer(qint64 party, const QString& name)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC) VALUES (?, ?, 16, 0, 'D')"),
        {party, name});
}

// The full case under the hirer and number given, with no advance, file
// charges, FOS, prepaid insurance or contingency deposit beside its plan.
inline cases::CaseRecord caseWithoutExtras(qint64 party, const QString& name, const QString& caseNo)
{
    cases::CaseRecord r = fullCase();
    r.caseNo = caseNo;
    r.accountId = party;
    r.accountName = name;
    r.advance = false;
    r.advanceReceipt = 0;
    r.fileCharges = r.fos = r.insurancePrepaid = 0;
    r.contingencyDeposit = 0;
    r.contingencyRate = 0;
    return r;
}

// A case of the hirer, opened on 10-05-2024: n monthly installments of
// `installment` from 05-06-2024, each carrying `hire` of hire charges, no
// deposit, advance or charges beside it: the hirer owes its installments and
// nothing more. Saved under the option as it stands.
inline qint64 addPlainCase(qint64 party, const QString& name, const QString& caseNo, int n, double installment,
    double hire)
{
    cases::CaseRecord r = caseWithoutExtras(party, name, caseNo);
    r.noOfInstallments = n;
    r.hireCharges = hire * n;
    r.disbursment = (installment - hire) * n;
    r.agreedValue = installment * n;
    r.installmentFirst = r.installmentRest = installment;
    r.hireChargesFirst = r.hireChargesRest = hire;
    r.fosFirst = r.fosRest = 0;
    r.installmentDueDate = QDate(2024, 6, 5);
    r.expiryDate = r.installmentDueDate.addMonths(n - 1);
    r.installments.clear();
    for (int i = 0; i < n; ++i) {
        cases::InstallmentRow row;
        row.installmentNo = i + 1;
        row.dueDate = r.installmentDueDate.addMonths(i).toString(QStringLiteral("dd-MM-yyyy"));
        row.installmentAmt = installment;
        row.hireChargesAmt = hire;
        row.contingencyAmt = 0;
        row.capitalAmt = installment - hire;
        row.capitalBalance = (installment - hire) * (n - i - 1);
        r.installments << row;
    }
    r.cheques.clear();
    return cases::SaveNewCase(r).voucherId;
}

// An installment of a plan given by hand: its number, due date and amount.
struct PlannedInstallment {
    int number = 0;
    QDate due;
    double amount = 0;
};

// A case of the hirer, opened on 10-05-2024, whose plan is the installments
// given, none of them hire charges: its loan and agreed value are what they
// come to, so that they add up to what the hirer is debited with. Saved as
// the case window saves it (under no calculation method, so that the rows
// are taken as they are).
inline qint64 addCaseOfInstallments(qint64 party, const QString& name, const QString& caseNo,
    const QList<PlannedInstallment>& plan)
{
    cases::CaseRecord r = caseWithoutExtras(party, name, caseNo);
    r.advanceEMI = 0;
    r.hireCharges = 0;
    r.hireChargesFirst = r.hireChargesRest = 0;
    r.fosFirst = r.fosRest = 0;
    r.calculationMethod.clear();
    r.noOfInstallments = plan.size();
    r.installments.clear();
    double left = 0;
    for (const PlannedInstallment& p : plan)
        left += p.amount;
    r.disbursment = r.agreedValue = left;
    r.installmentFirst = plan.isEmpty() ? 0 : plan.first().amount;
    r.installmentRest = plan.size() < 2 ? 0 : plan.at(1).amount;
    r.installmentDueDate = plan.isEmpty() ? QDate(2024, 6, 5) : plan.first().due;
    r.expiryDate = plan.isEmpty() ? r.installmentDueDate : plan.last().due;
    for (const PlannedInstallment& p : plan) {
        cases::InstallmentRow row;
        row.installmentNo = p.number;
        row.dueDate = p.due.toString(QStringLiteral("dd-MM-yyyy"));
        row.installmentAmt = p.amount;
        row.capitalAmt = p.amount;
        left -= p.amount;
        row.capitalBalance = left;
        r.installments << row;
    }
    r.cheques.clear();
    return cases::SaveNewCase(r).voucherId;
}

// The InstallmentIDs of the case, by number.
inline QList<qint64> installmentIdsOf(qint64 caseId)
{
    QList<qint64> ids;
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ? ORDER BY InstallmentNo"), {caseId});
    while (q.next())
        ids << q.value(0).toLongLong();
    return ids;
}

// Every field, for comparing two records.
inline QStringList dump(const cases::CaseRecord& r)
{
    QStringList out;
    auto s = [&](const char* n, const QVariant& v) { out << QString::fromLatin1(n) + QLatin1Char('=') + v.toString(); };
    auto rem = [&](const char* n, const cases::ReminderDate& d) {
        out << QString::fromLatin1(n) + QStringLiteral("=%1/%2").arg(d.remind).arg(d.date.toString(Qt::ISODate));
    };
#define F(x) s(#x, r.x)
    F(transactionType); F(caseNo); s("date", r.date); F(accountId); F(accountName); F(accountId1); F(accountName1);
    F(chequeNo); F(advance); F(salesmanId); F(salesmanName); F(commissionPercentage); F(costOfVehicle);
    F(initialHire); F(fileCharges); F(fos); F(insurancePrepaid); F(agreedValue); F(noOfInstallments);
    F(interestRate); F(disbursment); F(hireCharges); F(contingencyDeposit); F(advanceReceipt); F(calculationMethod);
    F(installmentFirst); F(installmentRest); s("installmentDueDate", r.installmentDueDate);
    s("expiryDate", r.expiryDate); F(irr); F(contingencyRate); F(hireChargesFirst); F(hireChargesRest); F(fosFirst);
    F(fosRest); F(serviceTax); F(overdueHireMoney); F(graceDays); F(overdueLedger); F(articleName); F(newArticle);
    F(make); F(model); F(engineNo); F(chasisNo); F(keyNo); F(vehicleNo); F(dealerName); F(dealerAddress); F(billNo);
    F(billDate); F(endorsed); F(rcPosition); F(distt); F(parked); F(insuranceCompany); F(agentName);
    F(insuranceCoverNote); F(policyNo); F(insuranceAmount); F(premium); F(permitNo); F(nature); F(route);
    F(includeDP); F(accidentDate); F(claimReceivedOn); F(gName1); F(gAddress1); F(gCity1); F(gOccupation1);
    F(gPhone1); F(gMobile1); F(gName2); F(gAddress2); F(gCity2); F(gOccupation2); F(gPhone2); F(gMobile2);
    F(fullName); F(fatherName); F(resiAddress); F(resiPhone); F(resiMobile); F(busiAddress); F(busiPhone);
    F(busiMobile); F(teleOffice); F(po); F(policeStn); F(railwayStn); F(maritalStatus); F(dependents); F(language);
    F(businessExp); F(age); F(occupation); F(productValue); F(loanAmount); F(duePayment); F(tempNo); F(insurance);
    F(processingFees); F(steepniFees); F(rc); F(coating); F(alloyWheels); F(extendedWarranty); F(advanceEMI);
    F(securityDeposits); F(total); F(slipNo); F(securityChequeNo); F(bank); F(photo1); F(photo2); F(photo3);
#undef F
    rem("clearanceDate", r.clearanceDate);
    rem("endorsedDate", r.endorsedDate);
    rem("reposessionDate", r.reposessionDate);
    rem("releaseDate", r.releaseDate);
    rem("renewalDate", r.renewalDate);
    rem("permitValidUpto", r.permitValidUpto);
    rem("fitnessPassedUpto", r.fitnessPassedUpto);
    rem("roadTaxPaidUpto", r.roadTaxPaidUpto);
    for (const auto& i : r.installments)
        out << QStringLiteral("inst %1 %2 %3 %4 %5 %6 %7")
                   .arg(i.installmentNo)
                   .arg(i.dueDate)
                   .arg(i.installmentAmt, 0, 'f', 4)
                   .arg(i.hireChargesAmt, 0, 'f', 4)
                   .arg(i.contingencyAmt, 0, 'f', 4)
                   .arg(i.capitalAmt, 0, 'f', 4)
                   .arg(i.capitalBalance, 0, 'f', 4);
    for (const auto& c : r.cheques)
        out << QStringLiteral("pdc ") + c.pdcNo + QLatin1Char('|') + c.pdcDate;
    for (const auto& a : r.attachments)
        out << QStringLiteral("att ") + a.documentName + QLatin1Char('|') + a.description + QLatin1Char('|') + a.path;
    const QList<cases::PaperRow>* lists[] = {&r.papersHirer, &r.papersG1, &r.papersG2};
    for (int k = 0; k < 3; ++k)
        for (const auto& p : *lists[k])
            out << QStringLiteral("paper%1 %2 %3 %4").arg(k).arg(p.paperId).arg(p.paperName).arg(p.received);
    return out;
}

} // namespace casefix
