#pragma once
// The account window: creates, changes, deletes, lists and searches the
// accounts of the open company. The menu and F3 open it on its list (entry
// mode 0); a request with entry mode 1 and an account id opens it on that
// account for editing, with the panel its group calls for. Such a request
// reaching the window while it is open opens that account the same way
// (whoever asks has settled an entry in progress first); any other request
// only brings it to the front.

#include "masters/AccountMaster.h"
#include "masters/windows/MasterWindow.h"

namespace Ui {
class frmAccounts;
}

class frmAccounts : public MasterWindow {
    Q_OBJECT
public:
    explicit frmAccounts(QWidget* parent = nullptr);
    ~frmAccounts() override;

    masters::AccountMaster* accounts() const { return m_accounts; }
    void reopenWith(const OpenRequest& request) override;
    // The kind of the last look-up run (0 before the first).
    int lookupKind() const { return int(m_kind); }

protected:
    void loadFrame(const OpenRequest& request) override;
    void showState() override;
    void fillList() override;
    void pushBoxes() override;
    bool controlKey(QObject* watched, QKeyEvent* event) override;
    void boxFocused(QLineEdit* box) override;

private:
    QLineEdit* lookupBox(masters::LookupKind kind) const;
    bool isLookupBox(QObject* o, masters::LookupKind* kind) const;
    void runLookup(masters::LookupKind kind);
    void chooseLookupRow();
    void applyLock(QLineEdit* box, bool ticked);

    Ui::frmAccounts* ui;
    masters::AccountMaster* m_accounts;
    masters::LookupKind m_kind = masters::LookupKind(0);
    QList<masters::LookupRow> m_lookupRows;
    // The state the window showed last: a change of state clears the ticks.
    masters::FrameState m_shownState = masters::FrameState::Idle;
    // A row of the list was chosen by the user since the list was filled.
};
