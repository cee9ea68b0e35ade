#include "app/Startup.h"

#include "app/MdiMain.h"
#include "app/windows/frmSplash.h"
#include "data/CompanyCreation.h"
#include "data/CompanyFiles.h"
#include "data/DbModule.h"
#include "data/SignIn.h"
#include "data/Users.h"
#include "data/WorkTables.h"
#include "platform/BackgroundRelease.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QApplication>
#include <QPointer>

namespace {

// The main window, as the splash screen's timer loads it.
QWidget* loadMainWindow()
{
    auto* main = new MdiMain;
    main->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<MdiMain> window(main);
    // Sign-in and the users window tell the main window what happened.
    signin::setOnSignedIn([window](const signin::SignInResult& r) {
        if (window)
            window->onSignedIn(signin::mainCaption(window->windowTitle(), r));
    });
    signin::setOnCaptionChanged([window](const QString& suffix) {
        if (window)
            window->onCaptionChanged(suffix);
    });
    users::setOnClosedAfterCreation([window] {
        if (window)
            window->onCompanyClosedAfterCreation();
    });
    companycreation::setOnCompanyOpened([window] {
        if (window)
            window->onCompanyCreated();
    });
    main->setWindowState(Qt::WindowMaximized); // shown maximised
    return main;
}

} // namespace

int runQuillary(int argc, char* argv[])
{
    // Before any thread starts: what the builds free goes back to the system.
    limitFreedMemoryKept();
    QApplication app(argc, argv);
    paths::setProgramNames();
    // The company list first: the chooser and the company windows use it.
    // What a killed run left (a company folder half made or not yet in
    // place, a temporary file) is finished or removed before anything reads it.
    // The work tables of the list and the scratch database are emptied of
    // what a killed run printed.
    if (worktables::openCompanyListAtStart())
        companyfiles::sweepUnfinished();

    // The splash screen opens the main window when its timer ticks.
    frmSplash::StartUp(loadMainWindow);
    const int code = app.exec();
    // The emptying of work tables still running ends before the program does.
    db::waitForCheckpoints();
    return code;
}
