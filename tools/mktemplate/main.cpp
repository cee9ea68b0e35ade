// quillary-mktemplate OUT.db            the blank company the template is packed from
// quillary-mktemplate --package OUT.db  an empty pictures database
//
// Builds the database from the schema files built into the program. The file
// is made under a temporary name and put in place only when complete.
#include "data/Schema.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {
int usage()
{
    std::fprintf(stderr, "usage: quillary-mktemplate [--package] OUT.db\n");
    return 2;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    bool package = false;
    if (!args.isEmpty() && args.first() == QStringLiteral("--package")) {
        package = true;
        args.removeFirst();
    }
    if (args.size() != 1 || args.first().isEmpty() || args.first().startsWith(QLatin1Char('-')))
        return usage();

    const QString out = QFileInfo(args.first()).absoluteFilePath();
    const QString partial = out + QStringLiteral(".partial");
    if (!QDir().mkpath(QFileInfo(out).absolutePath())) {
        std::fprintf(stderr, "quillary-mktemplate: cannot make the folder of %s\n", qPrintable(out));
        return 1;
    }
    QFile::remove(partial);

    const QString connection = QStringLiteral("Template");
    try {
        db::open(connection, partial, true);
        if (package)
            schema::create(connection, schema::Kind::Package);
        else
            schema::createTemplateCompany(connection);
        db::exec(connection, QStringLiteral("VACUUM"));
        db::close(connection);
    } catch (const db::SqlError& e) {
        db::close(connection);
        QFile::remove(partial);
        std::fprintf(stderr, "quillary-mktemplate: %ld %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }

    if (QFile::exists(out) && !QFile::remove(out)) {
        QFile::remove(partial);
        std::fprintf(stderr, "quillary-mktemplate: cannot replace %s\n", qPrintable(out));
        return 1;
    }
    if (!QFile::rename(partial, out)) {
        QFile::remove(partial);
        std::fprintf(stderr, "quillary-mktemplate: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
