#pragma once
// The books audit at the end of every test that builds books. A
// testing::TempCompany audits the books it holds when it goes (the test that
// is running then fails with the audit's text on a breach); a test whose
// books break rules on purpose names them, with its reason. The pending list
// (PendingWaivers) names the tests whose books a known fault still breaks.

#include "common/TestSupport.h"
#include "data/BooksAudit.h"

#include <QList>
#include <QString>

namespace testing {

// The books of the company break these rules on purpose, for the reason.
void breaksOnPurpose(const TempCompany& company, const QList<booksaudit::Rule>& rules, const QString& why);
// The audit of the company's books as the end of the test takes it.
booksaudit::Report auditBooks(const TempCompany& company);

// Audits the books of the company database in the folder (rules 1 to 6, and
// 7 against the next year that the open company list registers). Nothing
// when the folder holds no company database.
booksaudit::Report auditCompanyFolder(const QString& folder);
// Fails the running test with the breaches of the report that no waiver
// names (the rules given, and the pending list's entries for the test and
// for the test that built the company).
void failOnBreaches(const booksaudit::Report& report, const QList<booksaudit::Rule>& waived,
    const QString& builtIn = {});

} // namespace testing
