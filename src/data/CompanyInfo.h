#pragma once
// The company's own row in its database (Company): the particulars the
// company information window edits, thirty-six text columns.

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
QStringList load();

// Writes the texts (one per column, same order) into the first Company row in
// one statement. Throws db::SqlError when the table has no row or the
// database refuses the write; nothing is stored then. A new name that
// another company of the list holds (the list open) is refused as Create
// Company refuses it: NameHeld is thrown and nothing is stored. The name the
// company has already (its other years carry it too) is kept.
void save(const QStringList& values);

inline const QString kNameHeld = QStringLiteral("Master Already Exists");

class NameHeld : public std::runtime_error {
public:
    NameHeld() : std::runtime_error(kNameHeld.toStdString()) {}
};

} // namespace companyinfo
