#pragma once
// The company list (table Company of Companies12.db): reading the companies,
// the next company id, the name check, and the file-name part a company name
// may give. Every function works on the open CompaniesDatabase connection and
// throws db::SqlError when a statement fails.

#include "data/LoadedRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace companies {

// One row of the company list, as the chooser and the folder windows use it.
struct CompanyRow {
    qint64 id = 0;
    QString name;
    QString path;     // the company's folder
    QDate startDate;  // financial year start
    QDate endDate;
};

// Every company, in ascending CompanyID.
QList<CompanyRow> listById();
std::optional<CompanyRow> find(qint64 id);

// The id a new company would get now, giving nothing away: the largest
// CompanyID ever given plus 1 (the list keeps its mark, db::KeyMarkTable), 1
// for a list that never had a company. A save takes it again inside its own
// transaction (db::giveKey), so that the id of a deleted company is never
// given to another.
qint64 proposedNextId();

// A company of the list as a window shows it: its id with its folder, and its
// name where the window shows that too; for records::RequireLoaded before a
// change or deletion by id, so that it acts only on that company.
records::Loaded loadedCompany(qint64 id, const QString& path, const std::optional<QString>& name = std::nullopt);

// The company a window's boxes show, as loadedCompany takes it from the list
// (opened for it): nothing while no company is chosen or the list cannot be
// opened.
records::Loaded shownCompany(qint64 id, const QString& path, const std::optional<QString>& name = std::nullopt);

// The refusal of a company name another company of the list holds (Create
// Company, Company Information).
inline const QString kCompanyNameHeld =
    QStringLiteral("Another company already has this name. Type another name for this company.");

// True when a company of that name is in the list, the records with the
// given ids left out. Names compare as master names do (masternames): blanks
// at the ends dropped, a run of blanks inside one blank, case ignored.
bool nameExists(const QString& name, const QList<qint64>& except = {});

// Writes the name into the company's record of the list.
void rename(qint64 id, const QString& name);

// The folders of every company except the one with the given id.
QStringList foldersOtherThan(qint64 id);

// Writes a new folder for the company. The caller passes the folder it means
// to store (see datafolder::canonicalFolder). False when no row has the id.
bool setPath(qint64 id, const QString& folder);

// Removes the company's row from the list.
void remove(qint64 id);

// When a company closes: empties the work tables its printouts fill outside
// its own folder (Printing and the case copy Voucher of the company list,
// Voucher of the scratch database), so that no hirer's name, address or
// figures stay behind, with the freed pages overwritten. Needs the list open;
// a scratch database whose file is not there is not made. Throws
// db::SqlError on failure.
void clearPrintRows();

// The caller codes of the company chooser: who asked for a company.
enum CallerCode {
    kCallerSignIn = 21,        // Company > Open: sign in to the chosen company
    kCallerBackup = 22,        // frmBackup
    kCallerYearChange = 23,    // frmChangeFinancialYear
    kCallerCreation = 24,      // frmCreateCompany (masters to copy)
    kCallerDeletion = 25,      // frmDeleteCompany
    kCallerRestore = 26,       // frmRestore
    kCallerFolderMapping = 27, // frmMapCompanyPath
};

// The boxes of the asking window that a choice fills, in the order they are
// written: (box name, text). Empty for the sign-in code and for unknown codes.
QList<std::pair<QString, QString>> chooserBoxes(int callerCode, const CompanyRow& company);

// True for the codes 21 to 27, after which the chooser closes.
bool isChooserCode(int callerCode);

// A company name reduced to a part that is safe in a file name: letters,
// digits, blank, '-', '_' and '.' are kept, every other character becomes '_';
// leading and trailing blanks and dots are dropped, runs of '_' are joined, and
// the result is at most 50 characters. An empty result gives "Company".
QString safeFileNamePart(const QString& companyName);

// Dates are stored as yyyy-MM-dd text.
QString dateToStored(const QDate& d);
QDate dateFromStored(const QVariant& v);

} // namespace companies
