/*
 * Maintains the AccountsGroup table, whose rows form a tree through UnderGroupID, on top of
 * MasterFrame's save, update and delete. The Primary box steers the rest: applyPrimaryRule empties
 * the parent boxes for "Y", validate asks for an existing parent for "N", and rowToUpdate stores 0
 * and an empty name for a primary group. Before an update is written, checkBeforeUpdate walks up
 * the tree from the chosen parent to keep it free of cycles. Each row stores its parent's id and
 * also its name, so a rename has to reach the rows that name the group.
 */
#include "masters/AccountsGroupMaster.h"

#include "data/MasterNames.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <QSet>
#include <QSqlQuery>

namespace masters {

namespace {
const QString kID = QStringLiteral("AccountsGroupID");
const QString kName = QStringLiteral("AccountsGroupName");
const QString kPrimary = QStringLiteral("PrimaryGroup");
const QString kParentID = QStringLiteral("UnderGroupID");
const QString kParent = QStringLiteral("UnderGroup");
const QString kTag = QStringLiteral("Tag");

// The confirm label and question are set here because this class keeps MasterFrame's confirmText,
// which joins them around the stored name.
MasterTexts groupTexts()
{
    MasterTexts t;
    t.fillName = QStringLiteral("Fill up Accounts Group Name");
    t.added = QStringLiteral("New AccountsGroup has been Added.");
    t.noUpdate = QStringLiteral("No Account Group to Update");
    t.updated = QStringLiteral("Accounts Group updated");
    t.noDelete = QStringLiteral("No Accounts Group to Delete.");
    t.confirmLabel = QStringLiteral("AccountsGroup Name: ");
    t.confirmQuestion = QStringLiteral("Are you sure you want to Delete this Account Group?");
    t.deleted = QStringLiteral("Accounts Group Deleted");
    t.createTitle = QStringLiteral("Can Not Create Account");
    t.updateTitle = QStringLiteral("Can Not Update Account Group");
    return t;
}

const QString kFillUnderGroup = QStringLiteral("Fill up Under Group.");
const QString kCycle = QStringLiteral("A group can not be placed under itself or under one of its own sub-groups.");
} // namespace

// The DC column gets no box, so an update leaves a group's stored side untouched; rowToInsert
// supplies it for a new row. Parent id "0" stands for no parent.
AccountsGroupMaster::AccountsGroupMaster(QObject* parent)
    : MasterFrame(QStringLiteral("AccountsGroup"), kID, kName, {kID, kName, kPrimary, kParentID, kParent, kTag},
        groupTexts(), parent)
{
    m_boxes[kParentID] = QStringLiteral("0");
}

QList<Row> AccountsGroupMaster::allRows()
{
    return selectRows(QStringLiteral("SELECT * FROM AccountsGroup ORDER BY AccountsGroupName"));
}

// The parent id goes back to "0" after the general clearing, and boxesChanged is emitted again
// because the first signal went out while that box was empty.
void AccountsGroupMaster::clearBoxes()
{
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it)
        it.value().clear();
    emit boxesChanged();
    setSearchText(QString());
    m_boxes[kParentID] = QStringLiteral("0");
    emit boxesChanged();
    emit pickListHidden();
}

// beginAdd calls this after clearing the boxes and records them right afterwards, so the preset
// "N" belongs to the starting point of the entry.
void AccountsGroupMaster::addPrepared()
{
    m_boxes[kPrimary] = QStringLiteral("N");
    applyPrimaryRule();
    emit boxesChanged();
}

// Emits nothing itself; callers signal once their other changes are in place. Any value other than
// "Y" leaves the parent boxes alone.
void AccountsGroupMaster::applyPrimaryRule()
{
    if (m_boxes.value(kPrimary) == QLatin1String("Y")) {
        m_boxes[kParentID] = QStringLiteral("0");
        m_boxes[kParent].clear();
    }
}

// Capitals come first because the rule compares with "Y" exactly; a typed "y" would otherwise keep
// its parent.
void AccountsGroupMaster::setPrimary(const QString& text)
{
    m_boxes[kPrimary] = text.toUpper();
    applyPrimaryRule();
    emit boxesChanged();
}

// Goes through setPrimary, so a swap to "Y" also drops the parent. Swapping back to "N" does not
// restore it: the user must choose one again or validate refuses.
void AccountsGroupMaster::togglePrimary()
{
    const QString p = m_boxes.value(kPrimary);
    if (p == QLatin1String("Y"))
        setPrimary(QStringLiteral("N"));
    else if (p == QLatin1String("N"))
        setPrimary(QStringLiteral("Y"));
}

// Leaves out the group being edited. While adding, the key box is empty and reads as 0, the id
// that stands for no group. Sub-groups of the edited group are not filtered here;
// checkBeforeUpdate refuses those.
QList<LookupRow> AccountsGroupMaster::underGroupLookup(const QString& text) const
{
    const qint64 self = qint64(leadingNumber(m_boxes.value(kID)));
    QSqlQuery q = db::exec(db::CompanyDatabase,
        QStringLiteral("SELECT AccountsGroupID, AccountsGroupName, DC FROM AccountsGroup WHERE Tag = 'N' "
                       "AND AccountsGroupID <> ? AND AccountsGroupName LIKE ? ESCAPE '\\'"),
        {self, masternames::likeName(text)});
    QList<LookupRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

// Both boxes change together because rowToUpdate stores the id and the name side by side.
void AccountsGroupMaster::chooseUnderGroup(const LookupRow& row)
{
    m_boxes[kParentID] = QString::number(row.id);
    m_boxes[kParent] = row.name;
    emit boxesChanged();
}

// Only an early warning: save repeats the test inside its transaction.
void AccountsGroupMaster::nameLeft()
{
    // The frame's test without calling the focus back to an empty box.
    if (state() != FrameState::Adding)
        return;
    const QString name = m_boxes.value(kName);
    try {
        if (nameTaken(name)) {
            msg::info(kMasterExists, texts().createTitle);
            requestFocus(kName);
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// For example, with 32 under 31 and 31 under 30, moving 30 under 32 visits 32, 31, then 30 and
// returns true. Moving 30 under a top group 5 visits 5, reaches parent 0 and returns false.
// Database errors are passed on to the caller.
bool AccountsGroupMaster::wouldMakeCycle(qint64 groupId, qint64 parentId)
{
    // Walk up from the proposed parent; meeting the group means the parent
    // is the group itself or lies below it.
    QSet<qint64> seen;
    qint64 current = parentId;
    // Parent 0 marks the top of the tree. The seen set ends the walk even if the stored rows
    // already form a loop that does not contain groupId.
    while (current != 0 && !seen.contains(current)) {
        if (current == groupId)
            return true;
        seen.insert(current);
        const QVariant up = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT UnderGroupID FROM AccountsGroup WHERE AccountsGroupID = ?"), {current});
        // A missing parent row or an empty parent ends the chain like a top group.
        if (!up.isValid() || up.isNull())
            break;
        current = up.toLongLong();
    }
    return false;
}

// An empty Primary box is refused without a message. Only "N" calls for a parent, so the query
// below is skipped for a primary group.
bool AccountsGroupMaster::validate(bool adding)
{
    Q_UNUSED(adding);
    if (m_boxes.value(kName).isEmpty()) {
        msg::info(texts().fillName);
        requestFocus(kName);
        return false;
    }
    const QString primary = m_boxes.value(kPrimary);
    if (primary.isEmpty())
        return false;
    if (primary != QLatin1String("N"))
        return true;
    const qint64 parentId = qint64(leadingNumber(m_boxes.value(kParentID)));
    bool parentExists = false;
    // The parent is looked up in the table and not taken from the box alone, since the chosen
    // group may have been deleted meanwhile. Id 0 needs no query: it means nothing was chosen.
    if (parentId != 0) {
        try {
            parentExists = db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT 1 FROM AccountsGroup WHERE AccountsGroupID = ?"), {parentId})
                               .isValid();
        } catch (const std::exception& e) {
            // If the check can not be made, the entry is refused and stays open.
            msg::standardError(e);
            return false;
        }
    }
    if (!parentExists) {
        msg::info(kFillUnderGroup);
        requestFocus(kParent);
        return false;
    }
    return true;
}

// MasterFrame calls this for updates only. A group being added has no sub-groups yet, so no chain
// of parents can lead back to it.
std::optional<Refusal> AccountsGroupMaster::checkBeforeUpdate()
{
    // Runs inside the update's transaction, so the tree cannot change
    // between this walk and the write. A primary group is stored without a
    // parent and makes no cycle.
    if (m_boxes.value(kPrimary) != QLatin1String("N"))
        return std::nullopt;
    const qint64 parentId = qint64(leadingNumber(m_boxes.value(kParentID)));
    if (!wouldMakeCycle(keyValue(), parentId))
        return std::nullopt;
    return Refusal{kCycle, {}, msg::Icon::Information, kParent};
}

// The key is left out: the update names it in its WHERE clause and rowToInsert adds it.
Row AccountsGroupMaster::rowToUpdate() const
{
    const bool primary = m_boxes.value(kPrimary) == QLatin1String("Y");
    Row row;
    row.insert(kName, m_boxes.value(kName));
    row.insert(kPrimary, m_boxes.value(kPrimary));
    // A primary group is stored without a parent, whatever was chosen.
    row.insert(kParentID, primary ? qint64(0) : qint64(leadingNumber(m_boxes.value(kParentID))));
    row.insert(kParent, primary ? QString() : m_boxes.value(kParent));
    // The loaded tag is written back, so a pre-defined group keeps its "N" through an edit; an
    // empty tag becomes "Y".
    const QString tag = m_boxes.value(kTag);
    row.insert(kTag, tag.isEmpty() ? QStringLiteral("Y") : tag);
    return row;
}

// Tag "Y" marks the group as the user's own, which keeps it deletable and out of underGroupLookup,
// where only tag "N" is offered. The side is fixed to "D" because the window has no box for it.
Row AccountsGroupMaster::rowToInsert(qint64 key) const
{
    Row row = rowToUpdate();
    row.insert(kID, key);
    row.insert(kTag, QStringLiteral("Y"));
    row.insert(QStringLiteral("DC"), QStringLiteral("D"));
    return row;
}

// Tag "N" blocks a delete only; the update path never asks this.
bool AccountsGroupMaster::refusePreDefined()
{
    if (m_boxes.value(kTag) != QLatin1String("N"))
        return false;
    msg::show(kPreDefined, msg::Buttons::Ok, msg::Icon::Critical, kCanNotDelete);
    return true;
}

QList<UsedInTest> AccountsGroupMaster::usedInTests() const
{
    // A group that holds sub-groups is refused like one that holds accounts:
    // its branch would hang under a group that no longer exists.
    return {{QStringLiteral("SELECT 1 FROM Account WHERE AccountsGroupID = ? LIMIT 1"),
                QStringLiteral("This master has been used in account and can not be deleted")},
        {QStringLiteral("SELECT 1 FROM AccountsGroup WHERE UnderGroupID = ? LIMIT 1"),
            QStringLiteral("This master has been used in accounts group and can not be deleted")}};
}

// Renaming group 12, for example, concerns the Account rows with AccountsGroupID 12 and the
// AccountsGroup rows with UnderGroupID 12, which hold its name as their parent.
QList<NameCopy> AccountsGroupMaster::nameCopies() const
{
    return {{QStringLiteral("Account"), kID, kName, {}}, {QStringLiteral("AccountsGroup"), kParentID, kParent, {}}};
}

// The Primary box is filled before the parent boxes because its value decides whether the stored
// parent is taken. No signal goes out here; listActivated emits boxesChanged after the load.
void AccountsGroupMaster::loadRowIntoBoxes(const Row& row)
{
    m_boxes[kID] = displayText(row.value(kID));
    m_boxes[kName] = displayText(row.value(kName));
    m_boxes[kTag] = displayText(row.value(kTag));
    m_boxes[kPrimary] = displayText(row.value(kPrimary));
    if (m_boxes.value(kPrimary) == QLatin1String("N")) {
        m_boxes[kParentID] = displayText(row.value(kParentID));
        m_boxes[kParent] = displayText(row.value(kParent));
    }
    applyPrimaryRule();
}

} // namespace masters
