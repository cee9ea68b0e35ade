#pragma once
// The schema files of the program's databases, built into the program.

#include <QString>
#include <QStringList>

namespace schema {

enum class Kind {
    Company,      // a company's Quillary12.db
    Companies,    // the company list Companies12.db
    Cake,         // the scratch database dbCake.db
    Package,      // Package.db (pictures)
    Work,         // the work database of a run on a company file (worktables)
    Printouts,    // the printouts' work database beside it (worktables)
};

// The SQL text of the schema file.
QString text(Kind kind);
// The pre-defined rows of a blank company (the template's contents).
QString templateRows();

// The tables the schema file of the kind creates, in its order.
const QStringList& tables(Kind kind);

// The statement of the schema file of the kind that creates the table (its
// CREATE TABLE up to the ";" that ends it); empty when the file has none.
// For a table that an upgrade adds to older files as the schema makes it.
QString tableStatement(Kind kind, const QString& table);

// Creates the tables of the kind on the open connection, in one transaction.
void create(const QString& connection, Kind kind);
// Creates the tables of the kind when the database holds none of them (a new
// or empty file, or one whose creation was cut short), looking again inside
// the transaction; a database that holds them is left as it is. True when it
// created them.
bool createWhenMissing(const QString& connection, Kind kind);
// Creates the tables of a company and writes the template's pre-defined rows,
// their keys recorded as given (db::markKeysGiven).
void createTemplateCompany(const QString& connection);

} // namespace schema
