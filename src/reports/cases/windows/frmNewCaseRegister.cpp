#include "reports/cases/windows/frmNewCaseRegister.h"
#include "ui_frmNewCaseRegister.h"

#include "app/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "reports/cases/RegisterExports.h"

#include <QDesktopServices>
#include <QUrl>

REGISTER_WINDOW(frmNewCaseRegister);

frmNewCaseRegister::frmNewCaseRegister(QWidget* parent) : RegisterWindow(registers::NewCaseRegister(), parent), ui(new Ui::frmNewCaseRegister)
{
    ui->setupUi(this);
    bindFrame(false);
}

frmNewCaseRegister::~frmNewCaseRegister()
{
    delete ui;
}

registers::Query frmNewCaseRegister::currentQuery() const
{
    registers::Query q = RegisterWindow::currentQuery();
    q.choice = registers::CaseChoiceOf(ui->chkPresentCases->isChecked(), ui->chkClosedCases->isChecked());
    return q;
}

void frmNewCaseRegister::exportList()
{
    try {
        const QString path = spreadsheet::writeTemporaryWorkbook(
            registers::NewCaseSheet(shownRows(), listedFrom(), listedTo()), QStringLiteral("NewCaseRegister"));
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
}
