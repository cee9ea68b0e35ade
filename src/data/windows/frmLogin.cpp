#include "data/windows/frmLogin.h"
#include "ui_frmLogin.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "ui/WindowKeys.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "ui/BackgroundBuild.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMdiSubWindow>

namespace {
const WindowTraits kLoginTraits{false, false};
}
REGISTER_WINDOW_TRAITS(frmLogin, kLoginTraits);

frmLogin::frmLogin(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmLogin), Timer1(new QTimer(this)), Timer2(new QTimer(this)),
      Timer3(new QTimer(this)), m_check(new BackgroundBuild(this))
{
    ui->setupUi(this);
    m_check->setControls({ui->txtUserName, ui->txtPassword, ui->cboCompany, ui->cmdOK});
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer1->setInterval(1000);
    Timer2->setInterval(100);
    Timer3->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmLogin::clockTick);
    connect(Timer2, &QTimer::timeout, this, &frmLogin::timeOutTick);
    connect(Timer3, &QTimer::timeout, this, &frmLogin::countdownTick);
    connect(ui->cmdOK, &QPushButton::clicked, this, &frmLogin::okClicked);
    connect(ui->cmdCancel, &QPushButton::clicked, this, &frmLogin::cancelClicked);
    connect(ui->cboCompany, &QComboBox::currentIndexChanged, this, [this] { companyNumberRoutine(); });

    KeyPreview::install(this, ui->cmdCancel, [this](QKeyEvent* key) {
        // Enter in the password box signs in, as OK does.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && ui->txtPassword->hasFocus()) {
            ui->cmdOK->click();
            return true;
        }
        if (key->key() != Qt::Key_F11)
            return false;
        ui->cboCompany->setVisible(ui->cboCompany->isHidden());
        return true;
    });
}

frmLogin::~frmLogin()
{
    delete ui;
}

void frmLogin::captureFolder(const OpenRequest& request)
{
    // The chooser (or the users window after a creation) names the folder;
    // otherwise it is the one CompanyFolder points at now.
    const QString folder = request.extra.value(QStringLiteral("CompanyFolder")).toString();
    m_companyFolder = folder.isEmpty() ? shared::CompanyFolder : folder;
}

void frmLogin::captureCompany(const OpenRequest& request)
{
    // The company list's record of the chosen company, when the company list
    // window named one; the sign-in takes it only when it names the folder,
    // and otherwise the record that does.
    const QVariant chosen = request.extra.value(QStringLiteral("CompanyID"));
    if (chosen.isValid() && chosen.toLongLong() > 0)
        m_companyId = chosen.toInt();
}

void frmLogin::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    captureFolder(request);
    {
        // Selecting the first number runs the company-number routine once, below.
        const QSignalBlocker block(ui->cboCompany);
        ui->cboCompany->setCurrentIndex(0);
    }
    companyNumberRoutine();
    captureCompany(request);
    Timer1->start();
    Timer2->start();
    Timer3->start();
    ui->txtUserName->setFocus();
}

void frmLogin::reopenWith(const OpenRequest& request)
{
    captureFolder(request);
    companyNumberRoutine();
    captureCompany(request);
}

void frmLogin::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (m_placed)
        return;
    m_placed = true;
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->move(1, 1);
}

void frmLogin::companyNumberRoutine()
{
    m_companyId = qRound(ui->cboCompany->currentText().toDouble());
    clockTick();
    m_countdown = 59;
    try {
        const qint64 number = signin::SignIn(m_companyFolder).proposedLoginNumber();
        ui->txtLogInNumber->setText(QString::number(number));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmLogin::clockTick()
{
    const QDateTime now = QDateTime::currentDateTime();
    ui->txtDate->setText(signin::dateText(now.date()));
    ui->txtTime->setText(signin::timeText(now.time()));
}

void frmLogin::countdownTick()
{
    ui->Frame2->setTitle(QStringLiteral("Program will terminate in ") + QString::number(m_countdown)
        + QStringLiteral(" seconds."));
    --m_countdown;
}

void frmLogin::timeOutTick()
{
    ui->pb->setValue(ui->pb->value() + 1);
    if (ui->pb->value() != ui->pb->maximum())
        return;
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    msg::show(QStringLiteral("Your time is up!\rClick <OK> to end the program."), msg::Buttons::Ok,
        msg::Icon::Critical, signin::kTitle);
    signin::timeUp();
}

void frmLogin::okClicked()
{
    // After several failures in a row a try is refused, unchecked, until the
    // wait is over; the throttle only compares times, nothing waits here.
    // The count is kept with the company: a count that cannot be read is
    // the longest wait (and said so), one that cannot be written is kept
    // for the run.
    signin::AttemptThrottle& throttle = signin::attemptThrottle();
    const signin::Who who = signin::who(paths::join(m_companyFolder, kCompanyDbName), ui->txtUserName->text());
    try {
        QString note;
        if (const qint64 wait = throttle.remainingMs(who, &note); wait > 0) {
            msg::show(signin::waitText(wait, note), msg::Buttons::Ok, msg::Icon::Exclamation, signin::kTitle);
            return;
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // The password's hash (slow on purpose) and the upgrade run on a worker,
    // behind the busy sign; a second OK meanwhile finds the button greyed.
    const signin::SignIn::Attempt attempt{ui->txtUserName->text(), ui->txtPassword->text(), m_companyId,
        ui->txtTime->text(), ui->txtDate->text()};
    const QString folder = m_companyFolder;
    const QString path = signin::SignIn(folder).databasePath();
    const QString companies = db::isOpen(db::CompaniesDatabase) ? db::filePath(db::CompaniesDatabase) : QString();
    m_check->runApart<signin::Checked>(
        [path, companies, attempt] {
            return signin::SignIn::check(path, companies, attempt.userName, attempt.password);
        },
        [this, folder, attempt, who](signin::Checked& found) { checked(folder, attempt, who, found); });
}

void frmLogin::checked(
    const QString& folder, const signin::SignIn::Attempt& attempt, const signin::Who& who, const signin::Checked& found)
{
    signin::AttemptThrottle& throttle = signin::attemptThrottle();
    signin::SignIn s(folder);
    const auto outcome = s.finish(attempt, found);
    if (outcome == signin::SignIn::Outcome::Refused) {
        try {
            throttle.recordFailure(who);
        } catch (const std::exception& e) {
            msg::standardError(e);
        }
        msg::show(signin::kAccessDenied, msg::Buttons::Ok, msg::Icon::Critical, signin::kTitle);
        return;
    }
    if (s.passwordAccepted()) {
        try {
            throttle.recordSuccess(who);
        } catch (const std::exception& e) {
            msg::standardError(e);
        }
        // The clock and the time-out stop once the password is accepted.
        Timer1->stop();
        Timer2->stop();
        ui->pb->setValue(ui->pb->minimum());
        m_countdown = 59;
    }
    if (outcome == signin::SignIn::Outcome::SignedIn) {
        if (!s.result().identityNote.isEmpty())
            msg::show(s.result().identityNote, msg::Buttons::Ok, msg::Icon::Information, signin::kTitle);
        closeChildWindow(this);
    }
}

void frmLogin::cancelClicked()
{
    closeChildWindow(this);
}
