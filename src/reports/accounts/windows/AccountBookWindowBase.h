#pragma once
// What the account statement and the cash book windows share: the period
// pickers set to the first and last voucher dates, OK and Print run as the
// window's own handlers, the list and its drill-down to a row's voucher, the
// account search box (where the window has one), a date change that empties
// a built list and enables OK while an account is chosen, the rebuild each
// time the user comes back to the window with an account chosen, and the
// window's place on first show. Each window builds and prints its own book.
//
// A large book (a year's cash book runs to hundreds of thousands of rows) is
// built on a pool thread over a connection of its own, the window staying
// live meanwhile: its pickers, OK, Print, the list and the name box are
// disabled and it shows a busy cursor; Close stays. The rows fill the list
// when they are there. A later build, or the window closing, drops the rows
// of an earlier one that is still running. A small book is built at once.

#include "platform/ChangeStamp.h"
#include "reports/accounts/CashBook.h"
#include "ui/BackgroundBuild.h"
#include "ui/ChildWindow.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;

namespace accountreports {
class AccountSearchBox;
class DayBookRowsModel;
class OwnHandlers;
} // namespace accountreports

class AccountBookWindowBase : public ChildWindow {
    Q_OBJECT
public:
    ~AccountBookWindowBase() override;

    // Sets the period to the first and last voucher dates without emptying
    // the list; a window with an account search waits for a pick before OK.
    void openWith(const OpenRequest& request) override;

    virtual void OK() = 0;
    virtual void Print() = 0;

    // Null in a window without an account search.
    accountreports::AccountSearchBox* searchBox() const { return m_search; }

    // True while a build runs off the GUI thread. The future of the last
    // build started there: it ends once the build's own connection is
    // closed, whether or not its rows are still wanted.
    bool isBuilding() const { return m_build->isBuilding(); }
    QFuture<void> pendingBuild() const { return m_build->pending(); }
    // Books of at least this many lines are built off the GUI thread.
    void setBackgroundBuildFrom(int lines) { m_build->setFrom(lines); }
    int backgroundBuildFrom() const { return m_build->from(); }

protected:
    struct Controls {
        QDateEdit* dtpFromDate = nullptr;
        QDateEdit* dtpToDate = nullptr;
        QPushButton* cmdOK = nullptr;
        QPushButton* cmdPrint = nullptr;
        QPushButton* cmdClose = nullptr;
        QTableView* lv1 = nullptr;
        // Holds the chosen account's id; empty while none is chosen.
        QLineEdit* txtAccountID = nullptr;
        // The account's name box, in a window with an account search.
        QLineEdit* txtAccountName = nullptr;
    };

    explicit AccountBookWindowBase(QWidget* parent = nullptr);

    // Wires the shared controls to the model (attached to the list here) and
    // to the search box, which may be null for a window without one.
    void setUpBook(const Controls& controls, accountreports::DayBookRowsModel* model,
        accountreports::AccountSearchBox* search);

    void showEvent(QShowEvent* event) override;
    // Runs a step as one of the window's own handlers (its boxes do not
    // count as the user leaving the window).
    void runOwn(const std::function<void()>& step);

    // Builds a book: build() gives the rows (on a pool thread when large,
    // so it reads through db:: only and touches nothing of the window), then
    // done() fills the window with them on the GUI thread. after() runs once
    // the build has ended, filled or failed. A failure shows the standard
    // error box and leaves the list as it was.
    template <class T>
    void runBuild(bool large, std::function<T()> build, std::function<void(T&)> done, std::function<void()> after)
    {
        stamped<T>(done, after);
        m_build->run<T>(large, std::move(build), std::move(done), std::move(after));
    }
    // The same for a build that takes its moment of the books itself (one
    // that reads over lanes of one moment).
    template <class T>
    void runBuildInItsMoment(
        bool large, std::function<T()> build, std::function<void(T&)> done, std::function<void()> after)
    {
        stamped<T>(done, after);
        m_build->runInItsMoment<T>(large, std::move(build), std::move(done), std::move(after));
    }
    // What else of the window its build reads (a tick box), as a text: the
    // list is built again on coming back when it changed. None by default.
    virtual QString ownInputs() const { return {}; }

    // Prints the book: fill() writes the work table (on a pool thread, the
    // window live, when the book is large; it gets copies of what it needs),
    // then the viewer shows the report if it wrote. A failure shows the
    // error box with the tail given.
    void runPrint(std::function<bool()> fill, int report, msg::Tail tail);

    accountreports::DayBookRowsModel* m_model = nullptr;
    accountreports::AccountSearchBox* m_search = nullptr;
    // The period of the last build: the printout's heading.
    QDate m_builtFrom;
    QDate m_builtTo;

private:
    // What the list was built from: the period, the account and the
    // window's own inputs.
    struct Inputs {
        QDate from;
        QDate to;
        QString account;
        QString own;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    Inputs currentInputs() const;
    // The build about to start is stamped (the books and the inputs); one
    // that fills nothing leaves the list unstamped.
    template <class T>
    void stamped(std::function<void(T&)>& done, std::function<void()>& after)
    {
        m_stamp.started(db::CompanyDatabase, currentInputs());
        auto filled = std::make_shared<bool>(false);
        done = [filled, done = std::move(done)](T& value) {
            *filled = true;
            done(value);
        };
        after = [this, filled, after = std::move(after)] {
            if (!*filled)
                m_stamp.forget();
            if (after)
                after();
        };
    }

    bool hasAccount() const;
    void activated();
    void dateChanged();
    // OK() for a period in order (PeriodInOrder).
    void buildInPeriod();

    Controls m_controls;
    std::unique_ptr<accountreports::OwnHandlers> m_own;
    BackgroundBuild* m_build;
    db::BuiltFrom<Inputs> m_stamp;
    bool m_placed = false;
};
