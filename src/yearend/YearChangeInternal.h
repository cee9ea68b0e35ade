#pragma once
// What the files of the financial-year change share: the records the next
// year keeps of what it was carried with (CarriedRecords.cpp) and the
// update of its opening figures when the change runs again
// (OpeningsUpdate.cpp). For the change's own files only: the public header
// is yearend/YearChange.h.

#include "yearend/YearChange.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

namespace yearchange::detail {

// A column name in double quotes, and a list of them.
QString quoted(const QString& name);
QString quotedList(const QStringList& names);
// "?, ?, ?": n bound values.
QString placeholders(int n);

// An opening balance (OpBal, DC) in signed paise, debit positive.
qint64 signedPaise(const QVariant& opBal, const QVariant& dc);

// The records of the next year (each made when first wanted):
// CarriedOpening, what each account was carried with from the year before,
// so that a later update adds only the difference;
void ensureCarriedOpening(const QString& c);
void recordCarried(const QString& c, qint64 accountId, qint64 paise);
// CarriedStock, what each item was carried with;
void ensureCarriedStock(const QString& c);
// CarriedAccountKey: an account of the old year opened there after the year
// was carried, whose key the next year had given to an account of its own
// meanwhile, is carried under another key; this records which;
void ensureCarriedAccountKey(const QString& c);
// CarriedResult: the account the change added for the old year's result;
void ensureCarriedResult(const QString& c);
// CarriedGroup: the group of the next year each group of the old year was
// carried as (its own key, or another when the next year had given that key
// to a group of its own); recordGroups records every group under its own key.
void ensureCarriedGroup(const QString& c);
void recordGroups(const QString& t);

// Adds the account for the old year's result to the next year (the change
// adds none to the old year), and records it as the result's.
void addResultAccount(const QString& t, const NewAccount& n, qint64 key, double opBal, const QString& dc);

// Brings the next year's opening figures (the database open as
// TargetCompanyDatabase) to the carried figures of the source (open as
// CompanyDatabase), and its running cases taken over to what the source
// did on them since, in one transaction.
void updateOpenings(const CarriedFigures& carried, Result& r);

} // namespace yearchange::detail
