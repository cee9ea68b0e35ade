#include "app/Startup.h"

#include "app/MdiMain.h"
#include "app/windows/frmSplash.h"
#include "data/DbModule.h"

#include <QApplication>

int runQuillary(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillary"));
    QApplication::setOrganizationName(QStringLiteral("Quillary"));
    // The company list first: the chooser and the company windows use it.
    OpenCompaniesDatabase();

    // The splash screen opens the main window when its timer ticks.
    frmSplash::StartUp([] {
        auto* main = new MdiMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        return main;
    });
    return app.exec();
}
