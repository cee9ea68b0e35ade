#include "app/Startup.h"

#include "app/MdiMain.h"
#include "data/CompanyCreation.h"
#include "data/DbModule.h"
#include "data/SignIn.h"
#include "data/Users.h"

#include <QApplication>

int runQuillary(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillary"));
    QApplication::setOrganizationName(QStringLiteral("Quillary"));
    // The company list first: the chooser and the company windows use it.
    OpenCompaniesDatabase();

    MdiMain main;
    // Sign-in and the users window tell the main window what happened.
    signin::setOnSignedIn([&main](const signin::SignInResult& r) {
        main.onSignedIn(signin::mainCaption(main.windowTitle(), r));
    });
    users::setOnClosedAfterCreation([&main] { main.onCompanyClosedAfterCreation(); });
    companycreation::setOnCompanyOpened([&main] { main.onCompanyCreated(); });
    main.showMaximized();
    return app.exec();
}
