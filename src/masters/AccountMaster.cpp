/*
 * Supplies the Account-specific steps that MasterFrame's save, update and delete run through, plus
 * the look-ups and the panel rule of the account window. A stored row becomes text in m_boxes
 * through loadRowIntoBoxes, is checked by validate, and goes back through rowToUpdate or
 * rowToInsert, which turn ids and amounts into numbers. A look-up's chosen row reaches the boxes
 * through chooseLookupRow. openWith has to enter a state before it sets the panel, because every
 * state change puts the panel back to None.
 */
#include "masters/AccountMaster.h"

#include "data/DbModule.h"
#include "data/MasterNames.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Rounding.h"

#include <QSqlQuery>

namespace masters {

namespace {
const QString kAccountID = QStringLiteral("AccountID");
const QString kAccountName = QStringLiteral("AccountName");
const QString kPrintName = QStringLiteral("PrintName");
const QString kGroupID = QStringLiteral("AccountsGroupID");
const QString kGroupName = QStringLiteral("AccountsGroupName");
const QString kOpBal = QStringLiteral("OpBal");
const QString kDC = QStringLiteral("DC");
const QString kTag = QStringLiteral("Tag");
const QString kAnnualDR = QStringLiteral("AnnualDR");
const QString kHalfYearlyDR = QStringLiteral("HalfYearlyDR");

// The confirm label and question stay unset because confirmText is overridden here and builds the
// whole question itself.
MasterTexts accountTexts()
{
    MasterTexts t;
    t.fillName = QStringLiteral("Fill up Account Name");
    t.added = QStringLiteral("New Account has been Added.");
    t.noUpdate = QStringLiteral("No Account to update !");
    t.updated = QStringLiteral("Account updated");
    t.noDelete = QStringLiteral("No Account to delete.");
    t.deleted = QStringLiteral("Account deleted.");
    t.createTitle = QStringLiteral("Can Not Create Account");
    t.updateTitle = QStringLiteral("Can Not Update Account");
    return t;
}

// The amount boxes with the label that names them in a refusal.
struct AmountBox {
    QString column;
    QString label;
};
// fillEmptyAmounts, validate and rowToUpdate all walk this one list, so an amount column added
// here is defaulted, checked and stored as a number together.
const QList<AmountBox>& amountBoxes()
{
    static const QList<AmountBox> boxes{{kOpBal, QStringLiteral("Op.Bal")},
        {kAnnualDR, QStringLiteral("Annual Depreciation Rate")},
        {kHalfYearlyDR, QStringLiteral("Half Yearly Depreciation Rate")}};
    return boxes;
}

// An amount box's value: a book amount (finite, below 10^13), either sign.
std::optional<double> amountOf(const QString& text)
{
    return amounts::ReadAmount(text, amounts::Sign::Any);
}

// Writes to value only when the whole trimmed text is a number: " 12 " gives 12, while "12a" and
// an empty text return false and leave value as it was. leadingNumber is laxer and would take 12
// from "12a".
bool readsAsWholeNumber(const QString& text, qint64* value)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok)
        *value = v;
    return ok;
}
} // namespace

// The constructor makes one box for each of these names, and rowToUpdate uses the same names as
// SQL column names, so they must match the table exactly.
const QStringList& accountColumns()
{
    static const QStringList columns{kAccountID, kAccountName, kPrintName, kGroupID, kGroupName, kOpBal, kDC,
        QStringLiteral("Address"), QStringLiteral("Address2"), QStringLiteral("City"), QStringLiteral("State"),
        QStringLiteral("Phone"), QStringLiteral("CSTNo"), QStringLiteral("ITPAN"), QStringLiteral("TINNo"), kTag,
        QStringLiteral("TDSCategoryID"), QStringLiteral("TDSCategoryName"), QStringLiteral("PayeeID"),
        QStringLiteral("PayeeName"), kAnnualDR, kHalfYearlyDR};
    return columns;
}

// Also the allow-list for searchRows, which has to splice the column name into its SQL because a
// name can not be bound as a value.
const QStringList& accountSearchColumns()
{
    static const QStringList columns{
        kAccountName, kGroupName, QStringLiteral("Address"), QStringLiteral("Phone")};
    return columns;
}

QString lookupIdColumn(LookupKind kind)
{
    switch (kind) {
    case LookupKind::Group: return kGroupID;
    case LookupKind::TDSCategory: return QStringLiteral("TDSCategoryID");
    case LookupKind::Payee: return QStringLiteral("PayeeID");
    }
    return {};
}

QString lookupNameColumn(LookupKind kind)
{
    switch (kind) {
    case LookupKind::Group: return kGroupName;
    case LookupKind::TDSCategory: return QStringLiteral("TDSCategoryName");
    case LookupKind::Payee: return QStringLiteral("PayeeName");
    }
    return {};
}

// Each statement yields three columns in the same order, with '' standing in for the side where
// the kind has none, so one loop can read all kinds. The typed text is bound, not spliced in.
QList<LookupRow> runLookup(LookupKind kind, const QString& text)
{
    QString sql;
    switch (kind) {
    case LookupKind::Group:
        sql = QStringLiteral("SELECT AccountsGroupID, AccountsGroupName, DC FROM AccountsGroup "
                             "WHERE AccountsGroupName LIKE ? ESCAPE '\\' ORDER BY AccountsGroupName");
        break;
    case LookupKind::TDSCategory:
        sql = QStringLiteral("SELECT TDSCategoryID, TDSCategoryName, '' FROM TDSCategory "
                             "WHERE TDSCategoryName LIKE ? ESCAPE '\\' ORDER BY TDSCategoryName");
        break;
    case LookupKind::Payee:
        sql = QStringLiteral("SELECT PayeeID, PayeeName, '' FROM Payee "
                             "WHERE PayeeName LIKE ? ESCAPE '\\' ORDER BY PayeeName");
        break;
    }
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, {masternames::likeName(text)});
    QList<LookupRow> rows;
    while (q.next())
        rows.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

// These are literal AccountsGroupID values, so the sets hold only while the group rows keep their
// keys.
AccountPanel panelOfGroupId(qint64 groupId)
{
    switch (groupId) {
    case 16: case 17: case 28: case 14: case 6: case 20: case 21: return AccountPanel::Payee;
    case 24: case 25: return AccountPanel::TDSCategory;
    case 4: return AccountPanel::Depreciation;
    default: return AccountPanel::None;
    }
}

// The group's own set wins and costs no query. For example, group 30 is in no set; if its
// UnderGroupID is 4 the answer is Depreciation. A group 31 placed under 30 gets None, because only
// one step up is taken and 30 itself is in no set. Throws when the query fails, so openWith calls
// it inside its try block.
AccountPanel panelForGroup(qint64 groupId)
{
    if (groupId == 0)
        return AccountPanel::None;
    const AccountPanel own = panelOfGroupId(groupId);
    if (own != AccountPanel::None)
        return own;
    const QVariant parent = db::scalar(db::CompanyDatabase,
        QStringLiteral("SELECT UnderGroupID FROM AccountsGroup WHERE AccountsGroupID = ?"), {groupId});
    // A missing group row means no panel.
    if (!parent.isValid() || parent.isNull())
        return AccountPanel::None;
    return panelOfGroupId(parent.toLongLong());
}

AccountMaster::AccountMaster(QObject* parent)
    : MasterFrame(QStringLiteral("Account"), kAccountID, kAccountName, accountColumns(), accountTexts(), parent),
      m_searchColumn(kAccountName)
{
    // The side box starts on a valid side, since validate refuses anything but "D" or "C".
    m_boxes[kDC] = QStringLiteral("D");
}

// A refused column leaves the previous one in force. No search runs here; searchRows reads the new
// column the next time the search text changes.
bool AccountMaster::setSearchColumn(const QString& column)
{
    if (!accountSearchColumns().contains(column))
        return false;
    m_searchColumn = column;
    return true;
}

// Both texts are emptied first, so a failed query can not leave the details of an earlier user
// standing. An error is shown and swallowed here, which lets openWith carry on.
void AccountMaster::readCurrentUser()
{
    m_userFullName.clear();
    m_userPosition.clear();
    try {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT UserFullName, UserPosition FROM Users WHERE UserID = ?"),
            {qint64(shared::CurrentUserID)});
        // A missing user row leaves both labels empty; the load goes on.
        if (q.next()) {
            m_userFullName = displayText(q.value(0));
            m_userPosition = displayText(q.value(1));
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

// Brings the window to its list and, for entry mode 1 with an account, on into editing. A failure
// to read the list is shown but does not stop the load; the list is then filled from whatever the
// working set already held.
void AccountMaster::openWith(int entryMode, qint64 accountId)
{
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    // An open window asked for another account drops what its boxes held.
    clearBoxes();
    try {
        setWorking(allRows());
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    // The visible list is filled now, while the working set holds all accounts. The later
    // setWorking(rows) narrows only the working set, so the list still shows every account during
    // the edit.
    fillMasterList();
    m_boxes[kDC] = QStringLiteral("D");
    m_searchColumn = kAccountName;
    setState(FrameState::Idle);
    readCurrentUser();
    if (entryMode != 1) {
        clearBoxes();
        return;
    }
    if (accountId == 0)
        return;
    try {
        // loadStoredKey fills the boxes and remembers the row as loaded. It must come after
        // setState(Idle) above, which drops any remembered row.
        const QList<Row> rows = loadStoredKey(accountId);
        // An account that no longer exists leaves the window on its list.
        if (rows.isEmpty())
            return;
        setWorking(rows);
        emit boxesChanged();
        // Entered once the boxes are filled, because setState records them as the starting point
        // of the edit.
        setState(FrameState::Editing);
        qint64 groupId = 0;
        readsAsWholeNumber(box(kGroupID), &groupId);
        // Set after setState, whose stateEntered hook has just reset the panel. The second
        // stateChanged tells the view about the panel, as the first one went out while it was
        // still None.
        m_panel = panelForGroup(groupId);
        emit stateChanged();
        requestFocus(kAccountName, true);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

QList<Row> AccountMaster::allRows()
{
    return selectRows(QStringLiteral("SELECT * FROM Account ORDER BY AccountName"));
}

// Falls back to the account name if the column is not in the list. The column appears twice in the
// statement, as %1, for both the filter and the order.
QList<Row> AccountMaster::searchRows(const QString& text)
{
    // The column name enters the statement only from the fixed list.
    const QString column = accountSearchColumns().contains(m_searchColumn) ? m_searchColumn : kAccountName;
    return selectRows(
        QStringLiteral("SELECT * FROM Account WHERE %1 LIKE ? ESCAPE '\\' ORDER BY %1").arg(column),
        {db::likeFromStart(text)});
}

// Turns an empty amount into a visible "0.00", so that validate's number check accepts it and the
// user sees what will be stored. Signals once, however many boxes changed.
void AccountMaster::fillEmptyAmounts()
{
    bool changed = false;
    for (const AmountBox& b : amountBoxes()) {
        if (m_boxes.value(b.column).isEmpty()) {
            m_boxes[b.column] = QStringLiteral("0.00");
            changed = true;
        }
    }
    if (changed)
        emit boxesChanged();
}

// Runs before both insert and update, and rowToUpdate relies on it: once it returns true the group
// id is a whole number, the side is D or C, and each amount can be read. The first failing test
// ends the check.
bool AccountMaster::validate(bool adding)
{
    Q_UNUSED(adding);
    if (m_boxes.value(kAccountName).isEmpty()) {
        msg::info(texts().fillName);
        requestFocus(kAccountName);
        return false;
    }
    if (m_boxes.value(kGroupName).isEmpty()) {
        msg::info(QStringLiteral("Fill up Group Name"));
        requestFocus(kGroupName);
        return false;
    }
    // A group typed but never chosen leaves no id: refused without a word.
    qint64 groupId = 0;
    if (!readsAsWholeNumber(m_boxes.value(kGroupID), &groupId))
        return false;
    const QString dc = m_boxes.value(kDC);
    if (dc != QLatin1String("D") && dc != QLatin1String("C"))
        return false;
    // Has to precede the loop below, which would otherwise refuse an amount box the user left
    // empty.
    fillEmptyAmounts();
    for (const AmountBox& b : amountBoxes()) {
        if (!amountOf(m_boxes.value(b.column))) {
            msg::info(QStringLiteral("%1 must be a number").arg(b.label));
            requestFocus(b.column, true);
            return false;
        }
    }
    return true;
}

// Starts with every box as text and then overwrites the numeric columns with real numbers. The key
// is left out because the update names it in its WHERE clause and rowToInsert adds it for a new
// row.
Row AccountMaster::rowToUpdate() const
{
    Row row;
    for (const QString& c : accountColumns()) {
        if (c == kAccountID)
            continue;
        row.insert(c, m_boxes.value(c));
    }
    // Safe from a misread because validate has already parsed this same text as a whole number.
    row.insert(kGroupID, m_boxes.value(kGroupID).trimmed().toLongLong());
    for (const AmountBox& b : amountBoxes()) {
        // The fallback 0 is not reached after validate, which refuses an amount that can not be
        // read. Only the opening balance is rounded to 2 places; the two depreciation rates are
        // stored with the decimals typed.
        const double v = amountOf(m_boxes.value(b.column)).value_or(0);
        // The opening balance enters the books: stored in whole paise.
        row.insert(b.column, b.column == kOpBal ? rounding::roundHalfEven(v, 2) : v);
    }
    // These two ids are optional: an empty box reads as 0 through leadingNumber, so the column
    // gets the number 0 and not an empty text.
    row.insert(QStringLiteral("TDSCategoryID"), qint64(leadingNumber(m_boxes.value(QStringLiteral("TDSCategoryID")))));
    row.insert(QStringLiteral("PayeeID"), qint64(leadingNumber(m_boxes.value(QStringLiteral("PayeeID")))));
    // An update writes back the tag the account was loaded with, so a
    // pre-defined account stays protected.
    const QString tag = m_boxes.value(kTag);
    row.insert(kTag, tag.isEmpty() ? QStringLiteral("Y") : tag);
    return row;
}

// Reuses the update's conversions, then sets the key and forces the tag to "Y", whatever the tag
// box holds. An added account therefore never counts as pre-defined, which is tag "N".
Row AccountMaster::rowToInsert(qint64 key) const
{
    Row row = rowToUpdate();
    row.insert(kAccountID, key);
    row.insert(kTag, QStringLiteral("Y"));
    return row;
}

// Returns true once it has told the user, and deleteClicked then stops without a message of its
// own.
bool AccountMaster::refusePreDefined()
{
    if (m_boxes.value(kTag) != QLatin1String("N"))
        return false;
    msg::show(kPreDefined, msg::Buttons::Ok, msg::Icon::Critical, kCanNotDelete);
    return true;
}

namespace {
// Builds, for a copy in table T with id column C, "SELECT 1 FROM T WHERE C = ? LIMIT 1", with the
// copy's own condition added by AND when it has one. usedInRefusal binds the key to every question
// mark it counts, so such a condition must not bring one meant for another value.
UsedInTest usedInTest(const NameCopy& c, const QString& message)
{
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(c.table, c.idColumn);
    if (!c.only.isEmpty())
        sql += QStringLiteral(" AND ") + c.only;
    return {sql + QStringLiteral(" LIMIT 1"), message};
}
} // namespace

// Entries are tested before masters, and the first hit decides the message: an account used in
// both is reported as used in transactions.
QList<UsedInTest> AccountMaster::usedInTests() const
{
    const QString used = QStringLiteral("This master has been used in transaction and can not be deleted");
    const QString usedInMaster = QStringLiteral("This master has been used in other masters and can not be deleted");
    QList<UsedInTest> tests;
    for (const NameCopy& c : masternames::accountEntriesNaming())
        tests.append(usedInTest(c, used));
    for (const NameCopy& c : masternames::accountMastersNaming())
        tests.append(usedInTest(c, usedInMaster));
    return tests;
}

// Joins the same two lists that usedInTests walks, so a place that blocks a delete is also one
// where a rename is carried over.
QList<NameCopy> AccountMaster::nameCopies() const
{
    return masternames::accountEntriesNaming() + masternames::accountMastersNaming();
}

// Reads the stored row that deleteClicked has just fetched, not the boxes, so unsaved typing does
// not appear in the question.
QString AccountMaster::confirmText(const Row& stored) const
{
    const QString cr = QStringLiteral("\r");
    return QStringLiteral("Account Name: ") + displayText(stored.value(kAccountName)) + cr
        + QStringLiteral("Address: ") + displayText(stored.value(QStringLiteral("Address"))) + cr
        + QStringLiteral("Account Group: ") + displayText(stored.value(kGroupName)) + cr
        + QStringLiteral("Are you sure you want to Delete this Contact?");
}

void AccountMaster::loadRowIntoBoxes(const Row& row)
{
    for (const QString& c : accountColumns())
        m_boxes[c] = displayText(row.value(c));
}

// setSearchText runs a new search, and so refills the list, only if a search text was standing.
void AccountMaster::clearBoxes()
{
    // Every text box; the side box is a list and keeps its selection.
    const QString dc = m_boxes.value(kDC);
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it)
        it.value().clear();
    m_boxes[kDC] = dc;
    emit boxesChanged();
    setSearchText(QString());
    emit pickListHidden();
}

// Called by setState before it emits stateChanged, so the view never draws the old panel in the
// new state.
void AccountMaster::stateEntered(FrameState)
{
    // Both page switches hide the panels.
    m_panel = AccountPanel::None;
}

// While adding, the print name follows the account name each time the name box is left, replacing
// what the print name box held. An edit keeps its stored print name.
void AccountMaster::nameLeft()
{
    MasterFrame::nameLeft();
    if (state() != FrameState::Adding)
        return;
    const QString name = m_boxes.value(kAccountName);
    if (!name.isEmpty()) {
        m_boxes[kPrintName] = name;
        emit boxesChanged();
    }
}

// Id and name are set together because both are stored in the Account row. Only a group brings a
// side; the other kinds leave DC alone.
void AccountMaster::chooseLookupRow(LookupKind kind, const LookupRow& row)
{
    m_boxes[lookupIdColumn(kind)] = QString::number(row.id);
    if (kind == LookupKind::Group)
        m_boxes[kDC] = row.dc;
    m_boxes[lookupNameColumn(kind)] = row.name;
    emit boxesChanged();
}

} // namespace masters
