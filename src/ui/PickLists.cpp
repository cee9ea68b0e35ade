/*
 * Runs the database searches behind three pick windows, turns a chosen row into named texts for
 * the window that asked, and gives pick boxes their matching and layout behaviour. A choice flows
 * one way: a search fills rows, caseChoice or partyBoxes supplies the control names, and writeBack
 * passes the list on in its given order. Typed text reaches the SQL as bound values and not as
 * part of the statement. The state kept between calls is the set of figure functions, which
 * setCaseFigures replaces and caseChoice reads.
 */
#include "ui/PickLists.h"

#include "ui/WindowRegistry.h"
#include "cases/ReceiptEngine.h"
#include "data/Balances.h"
#include "data/CaseFigures.h"
#include "data/GroupTotals.h"
#include "data/MasterNames.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "ui/PickTarget.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>

namespace picklists {

namespace {

const QString& companyDb()
{
    return db::CompanyDatabase;
}

// A Null column reads as an empty string, so the rows and writes built from it do not tell Null
// from empty text.
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Only the first ten characters are read as an ISO date, which drops a time part: "2024-04-01
// 10:30:00" gives "01-04-2024". Text that is no valid date comes back unchanged.
QString displayDate(const QVariant& stored)
{
    const QString s = text(stored);
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : s;
}

// Built on first use; the reference lets setCaseFigures overwrite the set in place for later
// callers.
CaseFigures& currentFigures()
{
    static CaseFigures f = databaseCaseFigures();
    return f;
}

// The control is looked for at any depth below the window. A control of another kind, or a combo
// box that is not editable, is left as it is.
void writeControl(QWidget* caller, const Write& w)
{
    QWidget* control = caller->findChild<QWidget*>(w.control);
    if (!control)
        return;
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->setText(w.text);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(w.text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
        p->setPlainText(w.text);
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        t->setPlainText(w.text);
    else if (auto* c = qobject_cast<QComboBox*>(control); c && c->isEditable())
        c->setEditText(w.text);
}

// Joined to each LIKE placeholder through %1, so that a backslash in the bound pattern marks the
// next character as literal.
const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");

QStringList narrations(const QString& sql, const QVariantList& values)
{
    QSqlQuery q = db::exec(companyDb(), sql, values);
    QStringList out;
    while (q.next()) {
        // An empty narration, or none, is not listed.
        const QString n = text(q.value(0));
        if (!n.isEmpty())
            out.append(n);
    }
    return out;
}

// The layout (at any depth below top) that holds the widget itself.
QLayout* layoutHolding(QLayout* top, QWidget* widget)
{
    if (!top)
        return nullptr;
    for (int i = 0; i < top->count(); ++i) {
        QLayoutItem* item = top->itemAt(i);
        if (item->widget() == widget)
            return top;
        // An item that is a widget has no layout, so the recursive call gets null and returns at
        // once; a nested layout is searched to its end before the next item.
        if (QLayout* inner = layoutHolding(item->layout(), widget))
            return inner;
    }
    return nullptr;
}

// Keeps a list out of the form's layout, over the right-hand part of a widget.
class FloatingList : public QObject {
public:
    // The list is the QObject parent, so this helper is deleted with it and m_list stays valid.
    // The other widget has no such tie, hence the QPointer.
    FloatingList(QWidget* list, QWidget* over) : QObject(list), m_list(list), m_over(over)
    {
        over->installEventFilter(this);
        list->installEventFilter(this);
    }

    void place()
    {
        // geometry() is in the parent's coordinates, so the position is right only when both
        // widgets share a parent; otherwise nothing is moved.
        if (!m_over || m_list->parentWidget() != m_over->parentWidget())
            return;
        const QRect r = m_over->geometry();
        // A minimum width set on the list wins over its size hint, and the widget's width caps
        // either.
        const int own = m_list->minimumWidth() > 0 ? m_list->minimumWidth() : m_list->sizeHint().width();
        const int width = std::min(own, r.width());
        // QRect::right() is left + width - 1, hence the + 1: a widget at x 10 and 300 wide has
        // right() 309, so a list 200 wide starts at 110 and ends at 309 too.
        m_list->setGeometry(r.right() + 1 - width, r.top(), width, r.height());
        m_list->raise();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Following the widget's events keeps the list in place when the form is laid out again,
        // and the list's own show picks up a size hint changed while it was hidden. The event is
        // passed on, not consumed.
        const QEvent::Type t = event->type();
        if ((watched == m_over && (t == QEvent::Resize || t == QEvent::Move || t == QEvent::Show))
            || (watched == m_list && t == QEvent::Show))
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_list;
    QPointer<QWidget> m_over;
};

ChildWindow* openPickList(const QString& window, QWidget* caller, int code, const QVariantMap& extra)
{
    OpenRequest r;
    r.caller = caller;
    r.callerCode = code;
    r.extra = extra;
    return WindowRegistry::open(window, r);
}

} // namespace

bool writeBack(QWidget* caller, const QString& kind, const Writes& writes)
{
    if (!caller)
        return false;
    // Such a window gets the whole list in one call, and none of its controls is touched here.
    if (auto* target = dynamic_cast<PickTarget*>(caller)) {
        PickValues values;
        for (const Write& w : writes)
            values.append({w.control, w.text});
        target->acceptPick(kind, values);
        return true;
    }
    // Handlers connected directly run before the next write starts, so a handler sees the values
    // written earlier in the list but not the later ones.
    for (const Write& w : writes)
        writeControl(caller, w);
    return true;
}

// ---------------------------------------------------------------------------
// Case search
// ---------------------------------------------------------------------------

QList<CaseRow> searchCases(const QString& name, const QString& city, const QString& caseNo)
{
    // The city is matched on the party's account; a Null city matches nothing.
    QSqlQuery q = db::exec(companyDb(),
        QStringLiteral("SELECT v.VoucherID, v.AccountName, a.City, v.CaseNo, v.Date, a.Phone FROM Voucher v "
                       "JOIN Account a ON a.AccountID = v.AccountID "
                       "WHERE v.AccountName LIKE ?%1 AND a.City LIKE ?%1 AND v.CaseNo LIKE ?%1 "
                       "AND v.TransactionType = 'New Case' ORDER BY v.AccountName, v.Date, v.CaseNo")
            .arg(kLikeEscape),
        {masternames::likeName(name), db::likeFromStart(city), db::likeFromStart(caseNo)});
    // The inner join also leaves out a case whose AccountID has no Account row.
    QList<CaseRow> rows;
    while (q.next()) {
        CaseRow r;
        r.voucherId = q.value(0).toLongLong();
        r.accountName = text(q.value(1));
        r.city = text(q.value(2));
        r.caseNo = text(q.value(3));
        r.date = displayDate(q.value(4));
        r.phone = text(q.value(5));
        rows.append(r);
    }
    return rows;
}

CaseFigures databaseCaseFigures()
{
    CaseFigures f;
    f.caseBalance = GetCaseBalance;
    f.accountBalance = GetAccountBalance;
    f.caseOverdueBefore = GetCaseOverdueBefore;
    f.ledgerDues = [](qint64 caseId, qint64 accountId, const QDate& date) {
        return receipts::ReadCaseBalances(caseId, accountId, date).ledgerDues;
    };
    return f;
}

const CaseFigures& caseFigures()
{
    return currentFigures();
}

void setCaseFigures(const CaseFigures& figures)
{
    // Starting from the database set keeps every member callable, and caseChoice calls them
    // without a test. A set holding only caseBalance replaces that one and returns the other three
    // to the database versions, even if an earlier call had replaced them.
    CaseFigures f = databaseCaseFigures();
    if (figures.caseBalance)
        f.caseBalance = figures.caseBalance;
    if (figures.accountBalance)
        f.accountBalance = figures.accountBalance;
    if (figures.caseOverdueBefore)
        f.caseOverdueBefore = figures.caseOverdueBefore;
    if (figures.ledgerDues)
        f.ledgerDues = figures.ledgerDues;
    currentFigures() = f;
}

QString figureText(const QString& label, const Figure& figure)
{
    // The receipt windows' own line, so a pick shows what they show.
    return receipts::BalanceLine(label, figure);
}

std::optional<Writes> caseChoice(qint64 voucherId, const QDate& date)
{
    // The row is read again by its id, because the list on screen may be older than the table. A
    // row gone since then ends the choice before any figure is worked out.
    QSqlQuery q = db::exec(companyDb(),
        QStringLiteral("SELECT VoucherID, AccountID, AccountName, CaseNo, ON1, OT1 FROM Voucher WHERE VoucherID = ?"),
        {voucherId});
    if (!q.next())
        return std::nullopt;
    const qint64 caseId = q.value(0).toLongLong();
    // A Null AccountID becomes 0 for the figure functions, while txtAccountID gets an empty text.
    const qint64 accountId = q.value(1).toLongLong();
    const QString salesmanName = text(q.value(5));
    const CaseFigures& f = caseFigures();
    const Figure caseBalance = f.caseBalance(caseId);
    // The order is part of the contract in PickTarget.h: the ids come before the names, so a
    // handler on a name box finds the new ids already written.
    Writes w;
    w.append({QStringLiteral("txtAccountID"), text(q.value(1))});
    w.append({QStringLiteral("txtCaseID"), text(q.value(0))});
    w.append({QStringLiteral("txtAccountName"), text(q.value(2))});
    w.append({QStringLiteral("txtCaseNo"), text(q.value(3))});
    w.append({QStringLiteral("lblCaseBalance"), figureText(QStringLiteral("Case Balance: "), caseBalance)});
    w.append({QStringLiteral("lblBalance"), figureText(QStringLiteral("Ledger Balance: "), f.accountBalance(accountId))});
    w.append({QStringLiteral("lblInstallmentDue"),
        figureText(QStringLiteral("Inst. Due: "), f.caseOverdueBefore(caseId, date))});
    w.append({QStringLiteral("lblLedgerBal"), figureText(QStringLiteral("Ledger Bal: "), f.ledgerDues(caseId, accountId, date))});
    w.append({QStringLiteral("lblSalesman"), salesmanName});
    w.append({QStringLiteral("txtSalesmanID"), text(q.value(4))});
    w.append({QStringLiteral("txtSalesmanName"), salesmanName});
    return w;
}

QDate receiptDate(QWidget* caller, const QVariant& handed)
{
    if (auto* target = dynamic_cast<PickTarget*>(caller)) {
        const QDate own = target->pickDate();
        if (own.isValid())
            return own;
    }
    // The type is tested first because QVariant would also convert a string or a date-time; only a
    // real QDate counts. An empty variant fails the test and the dtpDate box is tried next.
    if (handed.metaType().id() == QMetaType::QDate && handed.toDate().isValid())
        return handed.toDate();
    if (caller) {
        if (const auto* picker = caller->findChild<QDateEdit*>(QStringLiteral("dtpDate")))
            return picker->date();
    }
    return QDate::currentDate();
}

// ---------------------------------------------------------------------------
// Party finder
// ---------------------------------------------------------------------------

QList<PartyRow> searchParties(const QString& typed)
{
    // The five groups and every group below them, at any depth.
    const QList<qint64> groups = {11, 12, 16, 17, 28};
    // Placeholders are bound by position: the group-tree prefix stands first in the statement, so
    // its values come first and the name pattern last. arg() works on the second literal alone and
    // leaves the prefix as it is.
    QSqlQuery q = db::exec(companyDb(),
        GroupTreeWith(groups)
            + QStringLiteral("SELECT AccountID, AccountName, Address, City, TINNo FROM Account "
                             "WHERE AccountsGroupID IN tree AND AccountName LIKE ?%1 ORDER BY AccountName")
                  .arg(kLikeEscape),
        GroupTreeValues(groups) << masternames::likeName(typed));
    QList<PartyRow> rows;
    while (q.next()) {
        PartyRow r;
        r.accountId = q.value(0).toLongLong();
        r.name = text(q.value(1));
        r.address = text(q.value(2));
        r.city = text(q.value(3));
        r.tinNo = text(q.value(4));
        rows.append(r);
    }
    return rows;
}

std::optional<PartyBoxes> partyBoxes(int callerCode)
{
    // A new asking window needs a case here, or its code yields no box names to write to.
    switch (callerCode) {
    case kPaymentCaller:
    case kPaymentModifyCaller: return PartyBoxes{QStringLiteral("txtAccountName"), QStringLiteral("txtAccountID")};
    case kPurchaseCaller: return PartyBoxes{QStringLiteral("txtParty"), QStringLiteral("txtAccountID")};
    default: return std::nullopt;
    }
}

bool accountExists(qint64 accountId)
{
    // The constant 1 is not Null, so an invalid result means that no row matched.
    return db::scalar(companyDb(), QStringLiteral("SELECT 1 FROM Account WHERE AccountID = ?"), {accountId}).isValid();
}

// ---------------------------------------------------------------------------
// Standard-narration viewer
// ---------------------------------------------------------------------------

QStringList narrationTypes(int code)
{
    static const QStringList six{QStringLiteral("Payment"), QStringLiteral("Receipt"), QStringLiteral("Journal"),
        QStringLiteral("Contra"), QStringLiteral("Debit Note"), QStringLiteral("Credit Note")};
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    // The position is the code less one: code 3 takes six.at(2), "Journal". Reordering the list
    // would change what the codes 1 to 6 mean.
    case 6: return {six.at(code - 1)};
    case 7: return six;
    case 11:
    case 12:
    case 15:
    case 16: return {QStringLiteral("Purchase"), QStringLiteral("Purchase Return")};
    case 17:
    case 18:
    case 19:
    case 20: return {QStringLiteral("Sale"), QStringLiteral("Sale Return")};
    default: return {};
    }
}

QStringList openingNarrations(int code, const QString& typed)
{
    const QStringList types = narrationTypes(code);
    // Stops before the SQL is built, as a code without types would leave an empty IN list.
    if (types.isEmpty())
        return {};
    QStringList marks;
    // The pattern is the first placeholder, so it leads the values and the types follow. Code 11
    // gives "IN (?, ?)" with the pattern, "Purchase" and "Purchase Return" bound.
    QVariantList values{db::likeFromStart(typed)};
    for (const QString& t : types) {
        marks.append(QStringLiteral("?"));
        values.append(t);
    }
    return narrations(QStringLiteral("SELECT DISTINCT LongNarration FROM Voucher WHERE LongNarration LIKE ?%1 "
                                     "AND TransactionType IN (%2) ORDER BY LongNarration")
                          .arg(kLikeEscape, marks.join(QStringLiteral(", "))),
        values);
}

QStringList searchNarrations(const QString& typed)
{
    return narrations(QStringLiteral("SELECT DISTINCT LongNarration FROM Voucher WHERE LongNarration LIKE ?%1 "
                                     "ORDER BY LongNarration")
                          .arg(kLikeEscape),
        {db::likeFromStart(typed)});
}

bool narrationExists(const QString& narration)
{
    // Several vouchers can carry the same narration, so LIMIT 1 stops at the first.
    return db::scalar(companyDb(), QStringLiteral("SELECT 1 FROM Voucher WHERE LongNarration = ? LIMIT 1"), {narration})
        .isValid();
}

// ---------------------------------------------------------------------------
// Pick boxes
// ---------------------------------------------------------------------------

namespace {

// Hidden columns are passed over, so the match runs on text the clerk can see. With every column
// hidden it falls back to column 0.
int pickNameColumn(const QTreeWidget* list)
{
    for (int c = 0; c < list->columnCount(); ++c)
        if (!list->isColumnHidden(c))
            return c;
    return 0;
}

QTreeWidgetItem* exactPickRow(const QLineEdit* box, const QTreeWidget* list)
{
    const QString typed = box->text();
    // An empty box names no row; without this test a row with an empty name could count as the
    // exact match.
    if (typed.isEmpty())
        return nullptr;
    const int column = pickNameColumn(list);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (masternames::sameName(row->text(column), typed))
            return row;
    }
    return nullptr;
}

} // namespace

void HighlightMatch(const QLineEdit* box, QTreeWidget* list)
{
    if (!box || !list || list->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* row = exactPickRow(box, list);
    list->setCurrentItem(row ? row : list->topLevelItem(0));
}

QTreeWidgetItem* EnterMatch(const QLineEdit* box, QTreeWidget* list)
{
    if (!box || !list || box->text().isEmpty() || !list->isVisible() || list->topLevelItemCount() == 0)
        return nullptr;
    // The exact match is looked up again instead of relying on the current row, which a click or
    // an arrow key may have moved since HighlightMatch ran.
    QTreeWidgetItem* row = exactPickRow(box, list);
    if (!row)
        row = list->currentItem() ? list->currentItem() : list->topLevelItem(0);
    list->setCurrentItem(row);
    return row;
}

void DropChoiceOnTyping(QLineEdit* box, QObject* context, const std::function<void()>& drop)
{
    if (!box)
        return;
    // textEdited is not sent for setText(), so writeControl can fill the box without dropping the
    // choice it is delivering. The lambda keeps its own copy of drop, and the connection ends with
    // context.
    QObject::connect(box, &QLineEdit::textEdited, context, [drop] { drop(); });
}

void DropChoiceOnTyping(QLineEdit* box, QLineEdit* idBox)
{
    QPointer<QLineEdit> id(idBox);
    DropChoiceOnTyping(box, idBox, [id] {
        if (id)
            id->clear();
    });
}

void HoldFormStill(QWidget* list, QWidget* over)
{
    if (!list)
        return;
    if (!over) {
        // The list's room stays in the layout while it is hidden. Beside the
        // boxes (in a row) it takes the height the row has and does not make
        // the row taller.
        QSizePolicy policy = list->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        QWidget* parent = list->parentWidget();
        // Only a horizontal box counts as a row here; in any other layout the list keeps its
        // vertical policy.
        if (parent && qobject_cast<QHBoxLayout*>(layoutHolding(parent->layout(), list)))
            policy.setVerticalPolicy(QSizePolicy::Ignored);
        list->setSizePolicy(policy);
        return;
    }
    // setParent() hides a widget, so the shown state is read before the move and put back after
    // it.
    const bool shown = !list->isHidden();
    // The list must leave its layout, or the next layout pass would set its geometry and undo
    // place().
    if (QWidget* parent = list->parentWidget())
        if (QLayout* holder = layoutHolding(parent->layout(), list))
            holder->removeWidget(list);
    if (list->parentWidget() != over->parentWidget())
        list->setParent(over->parentWidget());
    list->setVisible(shown);
    // Built after the change of parent, because place() does nothing while the parents differ. The
    // list owns the helper, so no delete is needed. The direct call gives the first position
    // without waiting for an event.
    auto* floating = new FloatingList(list, over);
    floating->place();
}

// ---------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------

ChildWindow* openCaseSearch(QWidget* caller, const QDate& date)
{
    QVariantMap extra;
    // An invalid date is left out of the map, so no handed date stands in the way of the later
    // sources in receiptDate.
    if (date.isValid())
        extra.insert(kReceiptDateKey, date);
    return openPickList(QStringLiteral("frmSearch"), caller, kCaseSearchCaller, extra);
}

ChildWindow* openPartyFinder(QWidget* caller, int callerCode, const QString& text)
{
    // The code should be one that partyBoxes knows, since the names of the boxes to fill come from
    // there.
    return openPickList(QStringLiteral("frmAccountViewer"), caller, callerCode, {{kSearchTextKey, text}});
}

ChildWindow* openNarrationViewer(QWidget* caller, int narrationCallerCode, const QString& text)
{
    // These codes are a separate set from the party finder's: 7 means all six double-entry types
    // here, but the payment modification window there.
    return openPickList(QStringLiteral("frmStdNarrationViewer"), caller, narrationCallerCode, {{kSearchTextKey, text}});
}

} // namespace picklists
