#pragma once
// The account master: the Account row as the account window writes and reads
// it, its list and search, the save, update and delete of an account, the
// three look-ups (group, TDS category, payee category) that fill an id and a
// name by choosing a row, and the panel rule that decides which optional
// panel an account's group calls for.

#include "masters/MasterFrame.h"

namespace masters {

// The 22 columns of Account in the table's order; the boxes of the account
// window carry these names (the side box is "DC").
const QStringList& accountColumns();

// The columns the account list can be searched by, in the order offered.
const QStringList& accountSearchColumns();

enum class LookupKind { Group = 1, TDSCategory = 2, Payee = 3 };

// One row of a look-up's pick list: the id, the name and, for a group, its
// side.
struct LookupRow {
    qint64 id = 0;
    QString name;
    QString dc;
};

// The rows whose names begin with the text (a typed * or ? keeps its
// wildcard meaning), in name order. Throws db::SqlError.
QList<LookupRow> runLookup(LookupKind kind, const QString& text);

// The id box, the name box and the side box that a look-up fills.
QString lookupIdColumn(LookupKind kind);
QString lookupNameColumn(LookupKind kind);

enum class AccountPanel { None, Payee, TDSCategory, Depreciation };

// The panel of a group id of the fixed sets (None for any other id).
AccountPanel panelOfGroupId(qint64 groupId);
// The panel rule: the group's own id, or else its parent's, one level up.
// Group 0, a group in no set and a group whose row is missing give None.
AccountPanel panelForGroup(qint64 groupId);

class AccountMaster : public MasterFrame {
    Q_OBJECT
public:
    explicit AccountMaster(QObject* parent = nullptr);

    // The load of the window: the list of all accounts, the current user,
    // and (entry mode 1 with an account) that account loaded for editing.
    void openWith(int entryMode, qint64 accountId);
    void open() override { openWith(0, 0); }

    // The column cboSearch names; only a column of accountSearchColumns()
    // is taken (false otherwise). A new column searches only with the next
    // change of the search text.
    QString searchColumn() const { return m_searchColumn; }
    bool setSearchColumn(const QString& column);

    AccountPanel panel() const { return m_panel; }
    QString userFullName() const { return m_userFullName; }
    QString userPosition() const { return m_userPosition; }

    // A row chosen from the pick list of a look-up: its id and name into the
    // kind's boxes, and for a group its side into DC.
    void chooseLookupRow(LookupKind kind, const LookupRow& row);

    void nameLeft() override;

signals:
    // The pick list is to hide (the boxes were cleared).
    void pickListHidden();

protected:
    QList<Row> allRows() override;
    QList<Row> searchRows(const QString& text) override;
    bool validate(bool adding) override;
    Row rowToInsert(qint64 key) const override;
    Row rowToUpdate() const override;
    bool refusePreDefined() override;
    QList<UsedInTest> usedInTests() const override;
    QList<NameCopy> nameCopies() const override;
    QString confirmText(const Row& stored) const override;
    void loadRowIntoBoxes(const Row& row) override;
    void clearBoxes() override;
    void stateEntered(FrameState state) override;

private:
    void fillEmptyAmounts();
    void readCurrentUser();

    QString m_searchColumn;
    AccountPanel m_panel = AccountPanel::None;
    QString m_userFullName;
    QString m_userPosition;
};

} // namespace masters
