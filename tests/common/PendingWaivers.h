#pragma once
// The tests whose books a known program fault still breaks, while the fault
// is being mended: each entry names the test, the audit rule the fault
// breaks and the fault. An entry goes when its fault is mended.

#include "data/BooksAudit.h"

#include <QList>
#include <QString>

namespace testing {

// The rules waived for the test ("program::function").
QList<booksaudit::Rule> pendingWaiversOf(const QString& test);

// The reason the test program's books are not audited yet (its fixtures
// write rows by hand that break the books: names left empty, cases without
// their basis, dates outside the year), or empty when they are audited.
QString unauditedProgram(const QString& program);

} // namespace testing
