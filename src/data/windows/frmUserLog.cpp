/*
 * Fills a read-only view of the sign-in log each time the window is opened, with one row per line
 * returned by users::loginLog.
 */
#include "data/windows/frmUserLog.h"
#include "ui_frmUserLog.h"

#include "ui/WindowRegistry.h"
#include "data/Users.h"
#include "ui/WindowKeys.h"
#include "platform/MessageBox.h"

REGISTER_WINDOW(frmUserLog);

frmUserLog::frmUserLog(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmUserLog)
{
    ui->setupUi(this);
    // Column widths as stored with the window (twips / 15).
    const int widths[] = {1000, 1000, 1550, 1440, 1440, 1440, 1440};
    // Integer division drops the remainder: 1000 becomes 66 pixels, 1550 becomes 103 and 1440
    // becomes 96.
    for (int i = 0; i < 7; ++i)
        ui->lv1->setColumnWidth(i, widths[i] / 15);
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    KeyPreview::install(this, ui->cmdClose);
}

frmUserLog::~frmUserLog()
{
    // The form object is a plain pointer owned by this window, so it has to be freed here.
    delete ui;
}

void frmUserLog::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    FillUserLog();
}

void frmUserLog::FillUserLog()
{
    // Cleared first, so that opening again does not repeat rows; a failed read shows the error.
    ui->lv1->clear();
    try {
        for (const users::LoginLine& line : users::loginLog()) {
            auto* item = new QTreeWidgetItem(ui->lv1);
            item->setText(0, line.loginNo);
            item->setText(1, line.userId);
            item->setText(2, line.userName);
            item->setText(3, line.loginTime);
            item->setText(4, line.logOut);
            // Column 5 (access level) stays empty.
            item->setText(6, line.date);
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}
