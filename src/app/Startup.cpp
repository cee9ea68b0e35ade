#include "app/Startup.h"

#include "app/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

int runQuillary(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillary"));
    QApplication::setOrganizationName(QStringLiteral("Quillary"));
    OpenCompaniesDatabase();

    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    WindowRegistry::setHost(area);
    main.setWindowTitle(QStringLiteral("quillary"));
    main.resize(1024, 700);
    main.show();
    return app.exec();
}
