#include "app/Startup.h"

#include "app/MdiMain.h"
#include "data/DbModule.h"

#include <QApplication>

int runQuillary(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillary"));
    QApplication::setOrganizationName(QStringLiteral("Quillary"));
    // The company list first: the chooser and the company windows use it.
    OpenCompaniesDatabase();

    MdiMain main;
    main.show();
    return app.exec();
}
