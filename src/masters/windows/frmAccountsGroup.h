#pragma once
// The account-group window: the tree of groups under which accounts are
// filed, with the Primary box and the under-group look-up that offers the
// pre-defined groups as parents.

#include "masters/AccountsGroupMaster.h"
#include "masters/windows/MasterWindow.h"

namespace Ui {
class frmAccountsGroup;
}

class frmAccountsGroup : public MasterWindow {
    Q_OBJECT
public:
    explicit frmAccountsGroup(QWidget* parent = nullptr);
    ~frmAccountsGroup() override;

    masters::AccountsGroupMaster* groups() const { return m_groups; }

protected:
    bool controlKey(QObject* watched, QKeyEvent* event) override;
    void boxFocused(QLineEdit* box) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The Primary rule as the under-group box shows it.
    void showPrimaryRule(const QString& text);
    // Runs the under-group look-up on the box's text into the pick list.
    void underGroupLookup();
    void chooseUnderGroup();

    Ui::frmAccountsGroup* ui;
    masters::AccountsGroupMaster* m_groups;
    QList<masters::LookupRow> m_lookupRows;
};
