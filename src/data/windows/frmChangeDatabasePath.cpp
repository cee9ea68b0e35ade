/*
 * Shows the default data folder and stores another in its place. Opening the window reads the
 * folder into the path box, Change only alters the box, and Save writes what the box holds.
 * Reading and writing both need the companies database open first.
 */
#include "data/windows/frmChangeDatabasePath.h"

#include "ui_frmChangeDatabasePath.h"

#include "ui/WindowRegistry.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/windows/BrowseForFolder.h"
#include "ui/WindowKeys.h"
#include "platform/MessageBox.h"

REGISTER_WINDOW_TRAITS(frmChangeDatabasePath, (WindowTraits{false, false}));

frmChangeDatabasePath::frmChangeDatabasePath(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmChangeDatabasePath)
{
    ui->setupUi(this);
    KeyPreview::install(this, ui->cmdClose, {}, KeyPreview::Enter::Ignore);
    connect(ui->cmdChange, &QPushButton::clicked, this, [this] { cmdChange_Click(); });
    connect(ui->cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
}

frmChangeDatabasePath::~frmChangeDatabasePath() = default;

void frmChangeDatabasePath::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    try {
        if (!OpenCompaniesDatabase())
            return;
        ui->txtPath->setText(datafolder::defaultDataFolder());
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmChangeDatabasePath::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 0));
    }
}

void frmChangeDatabasePath::cmdChange_Click()
{
    try {
        // The picked folder reaches only the box; nothing is stored until Save, so closing the
        // window drops the choice.
        putPickedFolder(ui->txtPath, BrowseForFolder(this, QStringLiteral("Please Select a Folder"), 0));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmChangeDatabasePath::cmdSave_Click()
{
    try {
        if (!OpenCompaniesDatabase())
            return;
        // The text goes through canonicalFolder() before it is stored. If either call throws, the
        // error is shown and the window stays open with the text still in its box.
        datafolder::setDefaultDataFolder(datafolder::canonicalFolder(ui->txtPath->text()));
        msg::show(QStringLiteral("Database Path Successfully Changed"));
        closeChildWindow(this);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}
