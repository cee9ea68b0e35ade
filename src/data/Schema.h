#pragma once
// The schema files of the program's databases, built into the program.

#include <QString>

namespace schema {

enum class Kind {
    Company,      // a company's Quillary12.db
    Companies,    // the company list Companies12.db
    Cake,         // the scratch database dbCake.db
    Package,      // Package.db (pictures)
};

// The SQL text of the schema file.
QString text(Kind kind);
// The pre-defined rows of a blank company (the template's contents).
QString templateRows();

// Creates the tables of the kind on the open connection, in one transaction.
void create(const QString& connection, Kind kind);
// Creates the tables of a company and writes the template's pre-defined rows.
void createTemplateCompany(const QString& connection);

} // namespace schema
