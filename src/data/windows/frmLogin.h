#pragma once
// The sign-in window: user name and password for the chosen company, a clock,
// a countdown caption and a time-out that ends the program when nobody signs
// in within about a minute. The hidden company list shows with F11. After
// three refusals in a row each next try waits a growing time (the shared
// sign-in throttle); a try made during the wait is refused with a message.
// The password's check and the company's upgrade run off the GUI thread
// behind the busy sign (BackgroundBuild), the boxes greyed meanwhile; the
// company is then opened and the sign-in recorded.

#include "data/SignIn.h"
#include "data/SignInThrottle.h"
#include "ui/ChildWindow.h"

#include <QTimer>

namespace Ui {
class frmLogin;
}

class BackgroundBuild;

class frmLogin : public ChildWindow {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    // Captures the chosen company's folder and record (the request's
    // "CompanyFolder" and "CompanyID", else CompanyFolder and the record
    // found by it) and starts the clock, countdown and time-out.
    void openWith(const OpenRequest& request) override;
    // Asked again (the chooser picked a company while the window is open):
    // works on the newly chosen folder.
    void reopenWith(const OpenRequest& request) override;
    // Stays open when a company closes; it works with no company open.
    bool isCompanyWindow() const override { return false; }

    // One step of each timer, so the steps run without waiting for them.
    void clockTick();     // Timer1, every second: date and time boxes
    void timeOutTick();   // Timer2, every 100 ms: the progress bar; at its end the program ends
    void countdownTick(); // Timer3, every second: the countdown caption

    int countdown() const { return m_countdown; }
    int companyNumber() const { return m_companyId; }
    QString companyFolder() const { return m_companyFolder; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void companyNumberRoutine();
    void okClicked();
    // What the check found: the refusal said, or the company opened.
    void checked(const QString& folder, const signin::SignIn::Attempt& attempt, const signin::Who& who,
        const signin::Checked& found);
    void cancelClicked();
    void captureFolder(const OpenRequest& request);
    void captureCompany(const OpenRequest& request);

    Ui::frmLogin* ui;
    QTimer* Timer1;
    QTimer* Timer2;
    QTimer* Timer3;
    BackgroundBuild* m_check;
    int m_countdown = 59;
    int m_companyId = 1; // the record of the company list proposed to the sign-in
    QString m_companyFolder;
    bool m_placed = false;
};
