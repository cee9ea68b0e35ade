/*
 * Runs the common life of a master window: listing, searching, adding, editing, deleting and
 * closing, with virtual methods where a subclass adds its own columns, checks and conversions.
 * Typed text lives in m_boxes, rows last read live in m_working, and fillMasterList copies those
 * into the visible m_list. The state decides what a click does, and setState has to follow the
 * loading of an edited row because it records the boxes as the entry's starting point. Writes
 * repeat their checks inside a transaction, and refusals are shown after it ends. The small
 * masters at the end are plain data handed to SimpleMaster.
 */
#include "masters/MasterFrame.h"

#include "data/DbModule.h"
#include "data/MasterNames.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace masters {

// Never fails: " 12.5 kg" gives 12.5, "-7abc" gives -7, "1e3" gives 1, and "abc" or an empty text
// gives 0. Callers that read ids cast the result to qint64, so an empty id box counts as 0.
double leadingNumber(const QString& text)
{
    // The longest leading part that reads as a number: blanks, a sign,
    // digits, one point, digits.
    int i = 0;
    const int n = int(text.size());
    while (i < n && text.at(i).isSpace())
        ++i;
    const int start = i;
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    bool digits = false;
    while (i < n && text.at(i).isDigit()) {
        ++i;
        digits = true;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i).isDigit()) {
            ++i;
            digits = true;
        }
    }
    // A lone sign or point, such as "-" or ".", has been stepped over by now but holds no number.
    if (!digits)
        return 0;
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0;
}

namespace {
// An empty box is stored as the empty text, never as no value.
QVariant boundValue(const QVariant& v)
{
    // A cleared QString is null, and Qt's SQL drivers bind a null string as NULL. The literal ""
    // is empty but not null, so the column receives an empty text. Values of other types pass
    // unchanged.
    if (v.typeId() == QMetaType::QString && v.toString().isNull())
        return QVariant(QStringLiteral(""));
    return v;
}

// The loaded row is no longer stored (another user deleted it): the engine's
// "no current record" error.
db::SqlError rowGone()
{
    return db::SqlError(3021, QStringLiteral("No current record."));
}
} // namespace

// A NULL column and a column missing from the row both come out as empty text, so the boxes can
// not tell them apart from a stored empty text.
QString displayText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // A stored amount reads back as typed, never with an exponent (1000000,
    // not 1e+06).
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return vouchers::PlainNumber(value.toDouble());
    return value.toString();
}

MasterFrame::MasterFrame(QString table, QString keyColumn, QString nameColumn, QStringList boxColumns,
    MasterTexts texts, QObject* parent)
    : QObject(parent), m_boxColumns(std::move(boxColumns)), m_table(std::move(table)),
      m_keyColumn(std::move(keyColumn)), m_nameColumn(std::move(nameColumn)), m_texts(std::move(texts))
{
    // Reads the member and not the parameter, which was moved from above. Every column gets its
    // entry now, so that clearBoxes, which walks the map, reaches all of them.
    for (const QString& c : m_boxColumns)
        m_boxes.insert(c, QString());
}

MasterFrame::~MasterFrame() = default;

QList<qint64> MasterFrame::listKeys() const
{
    QList<qint64> keys;
    for (const Row& r : m_list)
        keys << r.value(m_keyColumn).toLongLong();
    return keys;
}

// Emits nothing, so a caller other than the box itself has to refresh the view.
void MasterFrame::setBox(const QString& column, const QString& text)
{
    m_boxes[column] = text;
}

// Replaces both the working set and the list with the rows found. The new text is kept and
// signalled before the query runs, so it stands even if the search fails.
void MasterFrame::setSearchText(const QString& text)
{
    // A null and an empty QString compare equal, so clearBoxes costs no query when no search is
    // active.
    if (text == m_search)
        return;
    m_search = text;
    emit boxesChanged();
    try {
        // Read into a local first: if the search throws, m_working has not been touched.
        QList<Row> rows = searchRows(text);
        m_working = std::move(rows);
        fillMasterList();
    } catch (const std::exception& e) {
        // The working set and the list stay as they were.
        msg::standardError(e);
    }
}

// Hands the request out once; a second call returns an empty text until requestFocus is called
// again.
QString MasterFrame::takeFocusRequest()
{
    QString f = m_focus;
    m_focus.clear();
    return f;
}

// Only the latest request is kept, so of several made during one action the last one wins.
void MasterFrame::requestFocus(const QString& column, bool select)
{
    m_focus = column;
    m_focusSelects = select;
}

// Turns each record into a Row keyed by the column names the result reports, which is why the box
// names must equal the table's. Values are bound in the order of the question marks. Errors are
// thrown to the caller.
QList<Row> MasterFrame::selectRows(const QString& sql, const QVariantList& values) const
{
    QSqlQuery q = db::exec(db::CompanyDatabase, sql, values);
    QList<Row> rows;
    while (q.next()) {
        const QSqlRecord rec = q.record();
        Row row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), q.value(i));
        rows.append(row);
    }
    return rows;
}

QList<Row> MasterFrame::rowByKey(qint64 key) const
{
    return selectRows(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn), {key});
}

// The snapshot object lives until the method returns, so reading the row and remembering it in
// m_loaded both happen within it. An empty result means the row is gone, and the boxes and
// m_loaded are then left as they were.
QList<Row> MasterFrame::loadStoredKey(qint64 key)
{
    const records::Snapshot moment;
    const QList<Row> rows = rowByKey(key);
    if (!rows.isEmpty())
        loadStoredRow(rows.first());
    return rows;
}

// Remembers key and name as stored, before anything is typed, for changedRefusal to compare with
// later.
void MasterFrame::loadStoredRow(const Row& row)
{
    m_loaded = records::LoadedMaster(
        m_table, m_keyColumn, row.value(m_keyColumn).toLongLong(), m_nameColumn, row.value(m_nameColumn));
    loadRowIntoBoxes(row);
}

// Returns nothing when the row is still as loaded. updateClicked and deleteClicked ask this first,
// so that an edit based on outdated contents does not overwrite another user's change.
std::optional<Refusal> MasterFrame::changedRefusal() const
{
    if (records::StillLoaded(m_loaded, keyValue()))
        return std::nullopt;
    return Refusal{records::ChangedText(m_loaded), QString(), msg::Icon::Critical, {}};
}

QList<Row> MasterFrame::allRows()
{
    return selectRows(QStringLiteral("SELECT * FROM %1").arg(m_table));
}

QList<Row> MasterFrame::searchRows(const QString& text)
{
    return selectRows(QStringLiteral("SELECT * FROM %1 WHERE %2 LIKE ? ESCAPE '\\'").arg(m_table, m_nameColumn),
        {db::likeFromStart(text)});
}

// The order matters: the subclass hook runs before stateChanged, so the view sees finished state,
// and the boxes are recorded as they stand at this moment. Callers entering Editing must have
// filled them already.
void MasterFrame::setState(FrameState state)
{
    // Only an edit acts on a stored row.
    if (state != FrameState::Editing)
        m_loaded = {};
    m_state = state;
    stateEntered(state);
    m_boxesEntered = m_boxes;
    emit stateChanged();
}

// The list is a copy of the working set. Code that narrows m_working to one row without calling
// this leaves the visible list whole.
void MasterFrame::fillMasterList()
{
    m_list = m_working;
    emit listFilled();
}

// The key box is emptied too, and updateClicked and deleteClicked take an empty key box to mean
// that no row is chosen.
void MasterFrame::clearBoxes()
{
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it)
        it.value().clear();
    emit boxesChanged();
    setSearchText(QString());
}

// Without an open company database the window stays unfilled. If reading the rows fails, the error
// is shown and the window still becomes idle with the rows it had.
void MasterFrame::open()
{
    clearBoxes();
    if (!db::isOpen(db::CompanyDatabase) && !OpenCompanyDatabase())
        return;
    try {
        m_working = allRows();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    fillMasterList();
    setState(FrameState::Idle);
}

// One button both starts an addition and saves it; during an edit it does nothing.
void MasterFrame::addClicked()
{
    if (m_state == FrameState::Adding)
        save();
    else if (m_state == FrameState::Idle)
        beginAdd();
}

// setState records the boxes before they are cleared and preset, so they are recorded a second
// time at the end. Without that, leaving an untouched addition would compare it with the earlier
// contents.
void MasterFrame::beginAdd()
{
    setState(FrameState::Adding);
    clearBoxes();
    requestFocus(m_nameColumn);
    addPrepared();
    m_boxesEntered = m_boxes;
}

bool MasterFrame::validate(bool adding)
{
    Q_UNUSED(adding);
    if (m_boxes.value(m_nameColumn).isEmpty()) {
        msg::info(m_texts.fillName);
        requestFocus(m_nameColumn);
        return false;
    }
    return true;
}

Row MasterFrame::rowToInsert(qint64 key) const
{
    Row row = rowToUpdate();
    row.insert(m_keyColumn, key);
    return row;
}

// The key is left out because the update's WHERE clause names it. Every value is the box's text;
// subclasses override this where a column needs a number.
Row MasterFrame::rowToUpdate() const
{
    Row row;
    for (const QString& c : m_boxColumns)
        if (c != m_keyColumn)
            row.insert(c, m_boxes.value(c));
    return row;
}

// exceptKey leaves one row out of the test, so an update that keeps its name does not collide with
// itself.
bool MasterFrame::nameTaken(const QString& name, qint64 exceptKey) const
{
    return masternames::taken(db::CompanyDatabase, m_table, m_nameColumn, m_keyColumn, name, exceptKey);
}

// Runs ahead of validate and nameTaken, so both judge the name in the form in which it will be
// stored. The changed form is put back into the box for the user to see.
bool MasterFrame::settleName()
{
    const QString typed = m_boxes.value(m_nameColumn);
    if (masternames::hasForbiddenCharacter(typed)) {
        msg::info(masternames::kForbiddenCharacter);
        requestFocus(m_nameColumn, true);
        return false;
    }
    const QString stored = masternames::normalForm(typed);
    if (stored != typed) {
        m_boxes[m_nameColumn] = stored;
        emit boxesChanged();
    }
    return true;
}

// Checks the entry, then tests the name, takes a key and inserts in one transaction. The window
// returns to idle only when the row is stored; each failure leaves the addition open.
void MasterFrame::save()
{
    if (!settleName() || !validate(true))
        return;
    qint64 key = 0;
    std::optional<Refusal> refusal;
    try {
        db::Transaction t(db::CompanyDatabase);
        // The name box's test, repeated where no other user can store the
        // name between the test and the write (the box may have been left
        // before another user saved it, or not left at all). A taken name
        // writes nothing: the guard rolls back.
        if (nameTaken(m_boxes.value(m_nameColumn)))
            refusal = Refusal{kMasterExists, m_texts.createTitle, msg::Icon::Information, m_nameColumn};
        else {
            // The key is taken in the same transaction as the insert that uses it.
            key = db::nextKey(db::CompanyDatabase, m_table, m_keyColumn);
            const Row row = rowToInsert(key);
            QStringList columns;
            QStringList marks;
            QVariantList values;
            // The three lists grow in step, so each mark meets its own value. A payee has two
            // columns and so gives "VALUES (?, ?)" with two bound values.
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                columns << it.key();
                marks << QStringLiteral("?");
                values << boundValue(it.value());
            }
            db::exec(db::CompanyDatabase,
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(m_table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                values);
            t.commit();
        }
    } catch (const std::exception& e) {
        // Nothing was stored: the addition stays open as it was.
        msg::standardError(e);
        return;
    }
    // The message waits until the try block has ended and the guard is gone, so no transaction is
    // held open while the user reads it.
    if (refusal) {
        // The addition stays open with its boxes, as after the name box's test.
        showRefusal(*refusal);
        return;
    }
    m_boxes[m_keyColumn] = QString::number(key);
    // The row is already committed here. A failed read-back is shown but must not be treated as a
    // failed save, which could lead the user to add the row twice.
    try {
        for (const Row& r : rowByKey(key))
            m_working.append(r);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    // The window shows the new row chosen and in sight, wherever it stands.
    m_addedKey = key;
    fillMasterList();
    // The key is set only while listFilled goes out, so later refills do not pick this row again.
    m_addedKey = 0;
    msg::info(m_texts.added);
    setState(FrameState::Idle);
    clearBoxes();
}

// An early warning for the user; save makes the binding test. An empty name also calls the focus
// back, which keeps the user in the name box.
void MasterFrame::nameLeft()
{
    if (m_state != FrameState::Adding)
        return;
    const QString name = m_boxes.value(m_nameColumn);
    try {
        if (nameTaken(name)) {
            msg::info(kMasterExists, m_texts.createTitle);
            requestFocus(m_nameColumn);
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    if (name.isEmpty())
        requestFocus(m_nameColumn);
}

// Refusals are tried in a fixed order: row changed since loading, name taken, then the subclass's
// own check. The first one found stops the rest, and nothing is written.
void MasterFrame::updateClicked()
{
    if (m_state == FrameState::Adding)
        return;
    if (m_boxes.value(m_keyColumn).isEmpty()) {
        msg::info(m_texts.noUpdate);
        return;
    }
    if (!settleName() || !validate(false))
        return;
    std::optional<Refusal> refusal;
    try {
        db::Transaction t(db::CompanyDatabase);
        // A refusal writes nothing: the guard rolls back. A new name is
        // tested against the other rows where no other user can store it
        // between the test and the write.
        refusal = changedRefusal();
        if (!refusal && nameTaken(m_boxes.value(m_nameColumn), keyValue()))
            refusal = Refusal{kMasterExists, m_texts.updateTitle, msg::Icon::Information, m_nameColumn};
        if (!refusal)
            refusal = checkBeforeUpdate();
        if (!refusal) {
            const Row row = rowToUpdate();
            // Has to be read before the UPDATE, which replaces it; rewriteNameCopies needs the old
            // name.
            const QString oldName = db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(m_nameColumn, m_table, m_keyColumn),
                {keyValue()})
                                        .toString();
            QStringList sets;
            QVariantList values;
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                sets << it.key() + QStringLiteral(" = ?");
                values << boundValue(it.value());
            }
            // The key goes last because its mark, in the WHERE clause, is the last one. For a
            // payee the statement is "UPDATE Payee SET PayeeName = ? WHERE PayeeID = ?" with the
            // name and then the key.
            values << keyValue();
            const QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(m_table, sets.join(QStringLiteral(", ")), m_keyColumn),
                values);
            // No row touched means the key is no longer stored. Throwing leaves the transaction
            // uncommitted, so the copies of the name stay as they are too.
            if (q.numRowsAffected() == 0)
                throw rowGone();
            // Inside the same transaction, so the master and the rows that repeat its name change
            // together or not at all.
            rewriteNameCopies(oldName);
            t.commit();
        }
    } catch (const std::exception& e) {
        // Nothing was changed: the edit stays open with its boxes.
        msg::standardError(e);
        return;
    }
    if (refusal) {
        showRefusal(*refusal);
        return;
    }
    // The update is committed by now, so a failed reload is only shown and the window still leaves
    // the edit.
    try {
        m_working = allRows();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    setState(FrameState::Idle);
    clearBoxes();
    fillMasterList();
    msg::info(m_texts.updated);
}

void MasterFrame::rewriteNameCopies(const QString& oldName)
{
    // Other rows carry the name they were written with: the new name goes
    // into every one of them.
    masternames::rewriteNameCopies(db::CompanyDatabase, nameCopies(), keyValue(), m_boxes.value(m_nameColumn), oldName);
}

// Any row returned by a test means the master is in use, and the first such test supplies the
// message. Tests should therefore stand in the order in which their messages matter.
std::optional<Refusal> MasterFrame::usedInRefusal(qint64 key) const
{
    for (const UsedInTest& test : usedInTests()) {
        // A test may name the key more than once: the article test on Voucher has two question
        // marks and gets the key twice.
        QVariantList values;
        for (int i = int(test.sql.count(QLatin1Char('?'))); i > 0; --i)
            values << key;
        if (db::scalar(db::CompanyDatabase, test.sql, values).isValid())
            return Refusal{test.message, kCanNotDelete, msg::Icon::Critical, {}};
    }
    return std::nullopt;
}

void MasterFrame::showRefusal(const Refusal& refusal)
{
    msg::show(refusal.text, msg::Buttons::Ok, refusal.icon, refusal.title);
    if (!refusal.focus.isEmpty())
        requestFocus(refusal.focus);
}

QString MasterFrame::confirmText(const Row& stored) const
{
    return m_texts.confirmLabel + displayText(stored.value(m_nameColumn)) + QStringLiteral("\r")
        + m_texts.confirmQuestion;
}

// Checks first, so the user is not asked about a delete that would be refused, then asks, then
// checks again in the transaction with the delete. An answer of no leaves the row in the boxes and
// the state unchanged.
void MasterFrame::deleteClicked()
{
    if (m_state == FrameState::Adding)
        return;
    if (m_boxes.value(m_keyColumn).isEmpty()) {
        msg::info(m_texts.noDelete);
        return;
    }
    const qint64 key = keyValue();
    Row stored;
    try {
        if (const std::optional<Refusal> changed = changedRefusal()) {
            showRefusal(*changed);
            return;
        }
        // The subclass shows its own message for a pre-defined row, so nothing more is said here.
        if (refusePreDefined())
            return;
        if (const std::optional<Refusal> used = usedInRefusal(key)) {
            showRefusal(*used);
            return;
        }
        // Fetched fresh, so that the question describes the row as it is stored now.
        QList<Row> rows = rowByKey(key);
        if (rows.isEmpty())
            throw rowGone();
        m_working = rows;
        stored = m_working.first();
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    if (!msg::askYesNo(confirmText(stored)))
        return;
    std::optional<Refusal> refusal;
    try {
        db::Transaction t(db::CompanyDatabase);
        // Tested again together with the delete, so that nothing written
        // since the question slips through. A refusal deletes nothing: the
        // guard rolls back.
        refusal = changedRefusal();
        if (!refusal)
            refusal = usedInRefusal(key);
        if (!refusal) {
            const QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_keyColumn), {key});
            // Another user may have deleted the row already; reporting it as deleted here would be
            // untrue.
            if (q.numRowsAffected() == 0)
                throw rowGone();
            t.commit();
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    if (refusal) {
        showRefusal(*refusal);
        return;
    }
    clearBoxes();
    try {
        m_working = allRows();
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    fillMasterList();
    setState(FrameState::Idle);
    msg::info(m_texts.deleted);
}

void MasterFrame::loadRowIntoBoxes(const Row& row)
{
    for (const QString& c : m_boxColumns)
        m_boxes[c] = displayText(row.value(c));
}

// Opens the chosen row for editing, or refuses while an addition is unsaved. The row is read again
// by key, since the list may be older than the table. If it has gone, the boxes and state stay as
// they were.
void MasterFrame::listActivated(const QString& keyText, bool hasLine)
{
    if (m_state == FrameState::Adding) {
        msg::info(kSaveFirst);
        return;
    }
    if (!hasLine)
        return;
    const qint64 key = qint64(leadingNumber(keyText));
    try {
        QList<Row> rows = loadStoredKey(key);
        m_working = rows;
        if (rows.isEmpty())
            return;
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    emit boxesChanged();
    // Follows loadStoredKey, so the recorded starting point is the row as loaded and closeClicked
    // can tell whether the user changed it.
    setState(FrameState::Editing);
    requestFocus(m_nameColumn, true);
}

// Returns true only when the window may close. With an entry open, the click ends the entry and
// returns false, so closing the window takes a second click.
bool MasterFrame::closeClicked()
{
    if (m_state == FrameState::Idle)
        return true;
    // Only a change is asked about: a row only looked at, or an addition
    // with nothing typed, is left at once.
    if (entryChanged() && !msg::askYesNo(kCancelQuestion))
        return false;
    setState(FrameState::Idle);
    clearBoxes();
    return false;
}

// --- the four small masters ------------------------------------------------

namespace {
// For the TDS category this gives TDSCategoryID, TDSCategoryName, Section, Code; the order carries
// no meaning to MasterFrame, which finds its key and name by column name.
QStringList simpleColumns(const SimpleMasterDef& def)
{
    QStringList c{def.keyColumn, def.nameColumn};
    c += def.extraColumns;
    return c;
}

// The noun goes into each text as given: "Payee" yields "Fill up Payee Name" and "Can Not Create
// Payee".
MasterTexts textsFor(const QString& noun)
{
    MasterTexts t;
    t.fillName = QStringLiteral("Fill up %1 Name").arg(noun);
    t.added = QStringLiteral("New %1 has been Added.").arg(noun);
    t.noUpdate = QStringLiteral("No %1 to update").arg(noun);
    t.updated = QStringLiteral("%1 Updated").arg(noun);
    t.noDelete = QStringLiteral("No %1 to Delete.").arg(noun);
    t.confirmLabel = QStringLiteral("%1 Name: ").arg(noun);
    t.confirmQuestion = QStringLiteral("Are you sure you want to Delete this %1?").arg(noun);
    t.deleted = QStringLiteral("%1 Deleted").arg(noun);
    t.createTitle = QStringLiteral("Can Not Create %1").arg(noun);
    t.updateTitle = QStringLiteral("Can Not Update %1").arg(noun);
    return t;
}
} // namespace

// Copies the tests and name copies out of the definition, so the definition itself may be a
// temporary.
SimpleMaster::SimpleMaster(const SimpleMasterDef& def, QObject* parent)
    : MasterFrame(def.table, def.keyColumn, def.nameColumn, simpleColumns(def), def.texts, parent),
      m_usedIn(def.usedIn), m_nameCopies(def.nameCopies)
{
}

// Account and TDSRates appear in both lists: a row there that names the payee blocks its delete
// and takes its new name.
SimpleMasterDef payeeMaster()
{
    return {QStringLiteral("Payee"), QStringLiteral("PayeeID"), QStringLiteral("PayeeName"), {},
        textsFor(QStringLiteral("Payee")),
        {{QStringLiteral("SELECT 1 FROM Account WHERE PayeeID = ? LIMIT 1"),
             QStringLiteral("This Payee has been used in Account and can not be deleted")},
            {QStringLiteral("SELECT 1 FROM TDSRates WHERE PayeeID = ? LIMIT 1"),
                QStringLiteral("This Payee has been used in TDS Rates and can not be deleted")}},
        {{QStringLiteral("Account"), QStringLiteral("PayeeID"), QStringLiteral("PayeeName"), {}},
            {QStringLiteral("TDSRates"), QStringLiteral("PayeeID"), QStringLiteral("PayeeName"), {}}}};
}

// Section and Code get boxes and are saved as text like the name, but only the name is required,
// by MasterFrame's validate.
SimpleMasterDef tdsCategoryMaster()
{
    return {QStringLiteral("TDSCategory"), QStringLiteral("TDSCategoryID"), QStringLiteral("TDSCategoryName"),
        {QStringLiteral("Section"), QStringLiteral("Code")}, textsFor(QStringLiteral("TDSCategory")),
        {{QStringLiteral("SELECT 1 FROM Account WHERE TDSCategoryID = ? LIMIT 1"),
             QStringLiteral("This TDSCategory has been used in Account and can not be deleted")},
            {QStringLiteral("SELECT 1 FROM TDSRates WHERE TDSCategoryID = ? LIMIT 1"),
                QStringLiteral("This TDSCategory has been used in TDS Rates and can not be deleted")}},
        {{QStringLiteral("Account"), QStringLiteral("TDSCategoryID"), QStringLiteral("TDSCategoryName"), {}},
            {QStringLiteral("TDSRates"), QStringLiteral("TDSCategoryID"), QStringLiteral("TDSCategoryName"), {}}}};
}

// The second test covers both ways of naming. A new case for article 5 stores ArticleID 0, so
// "ArticleID = 5" misses it; the inner SELECT fetches the name of article 5 and matches the case
// by that. Both marks take the same key.
SimpleMasterDef articleMaster()
{
    // A case names its article by key (old cases) or by the name alone (new
    // cases store the key 0).
    return {QStringLiteral("Article"), QStringLiteral("ArticleID"), QStringLiteral("ArticleName"), {},
        textsFor(QStringLiteral("Article")),
        {{QStringLiteral("SELECT 1 FROM Items WHERE ArticleID = ? LIMIT 1"),
             QStringLiteral("This Article has been used in items and can not be deleted")},
            {QStringLiteral("SELECT 1 FROM Voucher WHERE TransactionType IN ('New Case', 'Old Case') AND "
                            "(ArticleID = ? OR ArticleName = (SELECT ArticleName FROM Article WHERE ArticleID = ?)) "
                            "LIMIT 1"),
                QStringLiteral("This Article has been used in cases and can not be deleted")}},
        {{QStringLiteral("Voucher"), QStringLiteral("ArticleID"), QStringLiteral("ArticleName"),
            QStringLiteral("TransactionType IN ('New Case', 'Old Case')"), true}}};
}

// The three paper tables share one message, since which of them holds the paper makes no
// difference to the user. The same three receive a changed name.
SimpleMasterDef paperMaster()
{
    // Every case records every paper, received or not.
    const QString used = QStringLiteral("This Paper has been used in cases and can not be deleted");
    return {QStringLiteral("Paper"), QStringLiteral("PaperID"), QStringLiteral("PaperName"), {},
        textsFor(QStringLiteral("Paper")),
        {{QStringLiteral("SELECT 1 FROM PaperHirer WHERE PaperID = ? LIMIT 1"), used},
            {QStringLiteral("SELECT 1 FROM PaperG1 WHERE PaperID = ? LIMIT 1"), used},
            {QStringLiteral("SELECT 1 FROM PaperG2 WHERE PaperID = ? LIMIT 1"), used}},
        {{QStringLiteral("PaperHirer"), QStringLiteral("PaperID"), QStringLiteral("PaperName"), {}},
            {QStringLiteral("PaperG1"), QStringLiteral("PaperID"), QStringLiteral("PaperName"), {}},
            {QStringLiteral("PaperG2"), QStringLiteral("PaperID"), QStringLiteral("PaperName"), {}}}};
}

} // namespace masters
