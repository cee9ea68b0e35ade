#pragma once
// The books audit at the end of every test that builds books. A
// testing::TempCompany audits the books it holds when it goes (the test that
// is running then fails with the audit's text on a breach); a test whose
// books break rules on purpose names the rows it breaks, with its reason, so
// that a fault of the program breaking the same rule on another row still
// fails it. The pending list (PendingWaivers) names the tests whose books a
// known fault still breaks.

#include "common/TestSupport.h"
#include "data/BooksAudit.h"

#include <QList>
#include <QString>

namespace testing {

// A row of the books a test breaks on purpose: the rule and the keys the
// audit names its breach by (every key given must be the breach's; at least
// one is given), or, for a breach that names no row by a key (the trial
// balance, a group, two masters of one name), a part of the breach's text.
struct BrokenRow {
    booksaudit::Rule rule;
    qint64 voucherId = 0;
    qint64 caseId = 0;
    qint64 installmentId = 0;
    qint64 accountId = 0;
    QString text;
    bool covers(const booksaudit::Breach& b) const;
};
BrokenRow voucherRow(booksaudit::Rule rule, qint64 voucherId);
BrokenRow caseRow(booksaudit::Rule rule, qint64 caseId);
BrokenRow installmentRow(booksaudit::Rule rule, qint64 installmentId);
BrokenRow accountRow(booksaudit::Rule rule, qint64 accountId);
BrokenRow textRow(booksaudit::Rule rule, const QString& text);
// The rows of each breach of the report, as they are named there (for the
// tables of the audit's own tests, which break the rows they then find).
QList<BrokenRow> rowsOf(const booksaudit::Report& report);

// The books of the company break these rows on purpose, for the reason.
void breaksOnPurpose(const TempCompany& company, const QList<BrokenRow>& rows, const QString& why);
// The audit of the company's books as the end of the test takes it.
booksaudit::Report auditBooks(const TempCompany& company);

// Audits the books of the company database in the folder (rules 1 to 6, and
// 7 against the next year that the open company list registers). Nothing
// when the folder holds no company database.
booksaudit::Report auditCompanyFolder(const QString& folder);
// Fails the running test with the breaches of the report that no waiver
// names (the rows given, and the pending list's entries for the test and
// for the test that built the company).
void failOnBreaches(const booksaudit::Report& report, const QList<BrokenRow>& waived, const QString& builtIn = {});

} // namespace testing
