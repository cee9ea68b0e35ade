#pragma once
// The account-group master: the tree of groups under which accounts are
// filed. Users add groups under a pre-defined group or as primary groups,
// change a group's name, primary flag and parent, and delete groups of their
// own that no account uses. A group is never placed under itself or under
// one of its descendants, and a primary group is stored without a parent.

#include "masters/AccountMaster.h"
#include "masters/MasterFrame.h"

namespace masters {

class AccountsGroupMaster : public MasterFrame {
    Q_OBJECT
public:
    explicit AccountsGroupMaster(QObject* parent = nullptr);

    // A change of the Primary box: the text in capitals; "Y" takes the
    // parent away (parent id "0", parent name empty).
    void setPrimary(const QString& text);
    // A double-click in the Primary box: "Y" and "N" swap, empty stays.
    void togglePrimary();
    bool isPrimary() const { return box(QStringLiteral("PrimaryGroup")) == QLatin1String("Y"); }

    // The under-group look-up: pre-defined groups other than the one being
    // edited whose names begin with the text. Throws db::SqlError.
    QList<LookupRow> underGroupLookup(const QString& text) const;
    // A row chosen from its pick list: the parent's id and name.
    void chooseUnderGroup(const LookupRow& row);

    void nameLeft() override;

    // True when putting the group under the parent would place it under
    // itself or one of its descendants.
    static bool wouldMakeCycle(qint64 groupId, qint64 parentId);

signals:
    void pickListHidden();

protected:
    QList<Row> allRows() override;
    bool validate(bool adding) override;
    // The cycle test, made inside the update's transaction.
    std::optional<Refusal> checkBeforeUpdate() override;
    Row rowToInsert(qint64 key) const override;
    Row rowToUpdate() const override;
    bool refusePreDefined() override;
    QList<UsedInTest> usedInTests() const override;
    QList<NameCopy> nameCopies() const override;
    void loadRowIntoBoxes(const Row& row) override;
    void clearBoxes() override;
    void addPrepared() override;

private:
    void applyPrimaryRule();
};

} // namespace masters
