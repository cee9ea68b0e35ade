#pragma once
// The continuous ledger: the ledgers of chosen accounts, or of the accounts
// of chosen groups, for one period, printed as report 38 (one after another)
// or 91 (every account on a new page). The ledgers it builds are not shown in
// the window; the report viewer shows them. Ledgers of a large period are
// built off the GUI thread (BackgroundBuild).

#include "platform/ChangeStamp.h"
#include "reports/accounts/ContinuousLedger.h"
#include "ui/ChildWindow.h"

#include <QDate>

class BackgroundBuild;

namespace Ui {
class frmLedgerContinous;
}

class frmLedgerContinous : public ChildWindow {
    Q_OBJECT
public:
    explicit frmLedgerContinous(QWidget* parent = nullptr);
    ~frmLedgerContinous() override;

    Ui::frmLedgerContinous* form() const { return ui; }

    void GoClicked();
    void SelectAllClicked();
    void RemoveZeroAccounts();
    void OkClicked();
    void PrintClicked();
    // The window became the active one: with ledgers built before, builds
    // them again when the books or the choices changed since.
    void Activated();

    ledger::ChoiceKind kind() const { return m_kind; }
    const QList<ledger::AccountLedger>& built() const { return m_built; }
    // Builds started since the window opened.
    int buildCount() const { return m_builds; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // What a build reads from the window.
    struct Inputs {
        ledger::ChoiceKind kind = ledger::ChoiceKind::None;
        QList<qint64> ticked;
        QDate from;
        QDate to;
        bool skipZero = false;
        friend bool operator==(const Inputs&, const Inputs&) = default;
    };
    Inputs currentInputs() const;
    void FillChoiceList();
    void invalidate();
    QList<qint64> tickedIds() const;

    Ui::frmLedgerContinous* ui;
    BackgroundBuild* m_build;
    ledger::ChoiceKind m_kind = ledger::ChoiceKind::None;
    QList<ledger::AccountLedger> m_built;
    bool m_busy = false;
    bool m_placed = false;
    int m_builds = 0;
    // The books and the choices as the last build started on them.
    db::BuiltFrom<Inputs> m_stamp;
};
