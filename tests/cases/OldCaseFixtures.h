#pragma once
// A running case for the tests: the case fixture's details with the worked
// figures (D 100000 over 12 installments, HC 18000, CD 1200), 5 installments
// still to be paid, an article of the master and two attachments.

#include "CaseFixtures.h"
#include "cases/OldCaseRecord.h"
#include "vouchers/NumberText.h"

namespace oldfix {

inline constexpr qint64 kArticle = casefix::kArticle;

inline void prepareCompany()
{
    casefix::prepareCompany();
}

inline cases::OldCaseBoxes boxes(const QString& balanceInstallments = QStringLiteral("5"))
{
    cases::OldCaseBoxes b;
    b.disbursment = QStringLiteral("100000");
    b.noOfInstallments = QStringLiteral("12");
    b.hireCharges = QStringLiteral("18000");
    b.contingencyDeposit = QStringLiteral("1200");
    b.balanceInstallments = balanceInstallments;
    b.firstDueDate = QDate(2023, 12, 5);
    return b;
}

// The schedule as Calculate builds it, the boxes updated.
inline QList<cases::OldCaseRow> calculated(cases::OldCaseBoxes& b)
{
    cases::OldCaseSchedule s;
    if (cases::CalculateOldCase(b, s))
        return {};
    return s.rows;
}

inline cases::OldCaseRecord record()
{
    cases::OldCaseBoxes b = boxes();
    const QList<cases::OldCaseRow> rows = calculated(b);
    cases::OldCaseRecord o;
    o.c = casefix::fullCase();
    o.c.transactionType = cases::kOldCase;
    o.c.date = QDate(2024, 5, 10);
    o.c.disbursment = 100000;
    o.c.noOfInstallments = 12;
    o.c.hireCharges = 18000;
    o.c.contingencyDeposit = 1200;
    o.c.interestRate = vouchers::NumericValue(b.interestRate);
    o.c.contingencyRate = vouchers::NumericValue(b.contingencyRate);
    o.c.irr = vouchers::NumericValue(b.irr);
    o.c.agreedValue = vouchers::NumericValue(b.agreedValue);
    o.c.installmentFirst = vouchers::NumericValue(b.installmentFirst);
    o.c.installmentRest = vouchers::NumericValue(b.installmentRest);
    o.c.hireChargesFirst = 1500;
    o.c.hireChargesRest = 1500;
    o.c.installmentDueDate = b.firstDueDate;
    o.c.expiryDate = QDate(2024, 11, 5);
    o.c.installments = cases::TickedInstallments(rows);
    o.c.attachments = {{QStringLiteral("RC"), QStringLiteral("Registration"), QStringLiteral("/tmp/rc.jpg")},
        {QStringLiteral("Agreement"), QString(), QString()}};
    o.articleId = kArticle;
    // Installments 8 to 11 of 9,833.33 and the last of 9,833.37, which takes
    // up the paise the rounding left.
    o.caseBalance = 49166.69;
    o.caseDC = QStringLiteral("D");
    o.actualBalance = 52000;
    o.actualDC = QStringLiteral("D");
    o.differenceAmt = 2833.31;
    o.differenceDC = QStringLiteral("D");
    o.balanceInstallments = 5;
    return o;
}

} // namespace oldfix
