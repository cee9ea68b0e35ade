#pragma once
// The company's own row in its database (Company): the particulars the
// company information window edits, thirty-six text columns.

#include "data/Companies.h"
#include "data/LoadedRecord.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace companyinfo {

inline const QString kTitle = QStringLiteral("Company Information");

// The edited columns in the order the window shows and writes them:
// CompanyName .. TINNo, TANNo, TDSCircle, Add1 .. Add22.
const QStringList& columns();

// The texts of the first Company row, one per column; a column that holds no
// value gives an empty text. Throws db::SqlError when the table has no row.
// asLoaded, when given, takes the row as read (its name), for the save.
QStringList load(records::Loaded* asLoaded = nullptr);

// Writes the texts (one per column, same order) into the first Company row in
// one statement. Throws db::SqlError when the table has no row or the
// database refuses the write; nothing is stored then. With the company list
// open the company's record there takes the name in the same save, and a new
// name that another company of the list holds (compared as Create Company
// compares it, companies::nameExists) is refused: NameHeld is thrown and
// nothing is stored. The company's own years may hold the name. With the
// row as a window loaded it, a row another user has renamed since is
// refused (records::ChangedByAnotherUser) and nothing is stored.
void save(const QStringList& values, const records::Loaded& loaded = {});

inline const QString kNameHeld = companies::kCompanyNameHeld;

class NameHeld : public std::runtime_error {
public:
    NameHeld() : std::runtime_error(kNameHeld.toStdString()) {}
};

} // namespace companyinfo
