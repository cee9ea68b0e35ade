#pragma once
// The day book window: the lines of a period voucher by voucher, with the
// search by account name or voucher type and amount, the totals, the
// drill-down to a voucher and the print (report 9). Both dates start on the
// last voucher date of the session; the list is built by OK and, after
// that, again when the user comes back to the window and the books (or the
// period and search the window shows) have changed since the last build.
// The rebuild starts once the window is in front; a large one runs off the
// GUI thread (BackgroundBuild).

#include "platform/ChangeStamp.h"
#include "ui/ChildWindow.h"

#include <QDate>
#include <QString>
#include <memory>

class BackgroundBuild;

namespace Ui {
class frmDayBookTotal;
}

namespace accountreports {
class DayBookRowsModel;
class OwnHandlers;
} // namespace accountreports

class frmDayBookTotal : public ChildWindow {
    Q_OBJECT
public:
    explicit frmDayBookTotal(QWidget* parent = nullptr);
    ~frmDayBookTotal() override;

    void openWith(const OpenRequest& request) override;

    void BuildDayBook();
    void Print();

    // Builds started since the window opened.
    int buildCount() const { return m_builds; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What a build reads from the window.
    struct Inputs {
        QDate from;
        QDate to;
        QString field;
        QString text;
        int op = 0;
        QString amount;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    Inputs currentInputs() const;
    void activated();
    void booksWritten() override;
    bool booksChanged() const;

    Ui::frmDayBookTotal* ui;
    accountreports::DayBookRowsModel* m_model;
    std::unique_ptr<accountreports::OwnHandlers> m_own;
    BackgroundBuild* m_build;
    QDate m_builtFrom;
    QDate m_builtTo;
    // The books and the inputs as the last build started on them.
    db::BuiltFrom<Inputs> m_stamp;
    // OK has been pressed: from then on the list follows the books.
    bool m_follows = false;
    int m_builds = 0;
    bool m_placed = false;
};
