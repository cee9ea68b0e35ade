#pragma once
// The catalogue (customer profile) and loan-card printouts of a case. The case
// window writes the data, then opens a new report window for it
// (catalogue::show in ui/ShowReport.h), which builds the printout here:
//
//   - the catalogue: the copy of the case's Voucher row in the scratch
//     database dbCake.db, its Filename holding the party's photo, drawn by
//     reports/Catalogue.json;
//   - the loan card: the rows of Printing in the company list Companies12.db
//     (one per installment), M1 holding the party's photo, drawn by
//     reports/LoanCard.json.
//
// Each window reads its data over a connection of its own, not the shared
// handles. The photo is the first that loads of: the path in the data (an
// empty path goes straight to the fixed picture), CasePhotoPath handed over
// when the window opens, and ck99.gif of the program folder. A missing
// database, table, layout or picture (no picture of the chain loads, not even
// ck99.gif) is an error the window shows in the standard error box before it
// closes.

#include "platform/report/Paginator.h"

#include <QString>

namespace catalogue {

enum class Kind { Catalogue, LoanCard };

// OpenRequest::extra key of the case's first photo (CasePhotoPath).
inline const QString kCasePhotoPathKey = QStringLiteral("CasePhotoPath");
// The fixed picture in the program folder.
inline const QString kFixedPicture = QStringLiteral("ck99.gif");

struct Source {
    QString layout;        // the layout's base name in the layout folder
    QString databasePath;  // the database file the window reads
    QString table;         // the table it reads (every row)
};
Source sourceOf(Kind kind);

// Reads the data and lays the printout out. Throws ProgramError or
// db::SqlError for a missing database, table, layout or picture.
report::Document build(Kind kind, const QString& casePhotoPath);

} // namespace catalogue
