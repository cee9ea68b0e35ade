#pragma once
// The logic every master window shares: the list of the table's rows with its
// search, the two-press Add/Save, the unique-name test (on leaving the name
// box, and again inside the save's and the update's transactions), Update
// with the new name carried into the rows that show it, Delete with its
// pre-defined and used-in tests, and the states Idle, Adding and Editing.
// A window binds its boxes to the frame by column name, forwards its events
// here and shows what the frame holds afterwards; tests drive the frame
// directly. Each master supplies its table, texts and departures by
// overriding the hooks.
//
// The list shows the working set: the rows of the last query (all rows, a
// search, or the one row loaded or about to be deleted) followed by the rows
// added through it since, as the frame last filled the list from it.

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "data/LoadedRecord.h"
#include "data/MasterNames.h"
#include "platform/MessageBox.h"

#include <optional>

namespace masters {

enum class FrameState { Idle, Adding, Editing };

// A stored row, by column name.
using Row = QVariantMap;
// The texts of the window's boxes, by the column each box stands for.
using Boxes = QMap<QString, QString>;

// A query that tells whether other rows still name the loaded row: every ?
// of the statement takes the key. A hit refuses the delete with the message.
struct UsedInTest {
    QString sql;
    QString message;
};

using NameCopy = masternames::NameCopy;

// A refusal decided inside a transaction: the box it shows and the box that
// gets the focus (none when empty). The frame shows it only once the
// transaction has ended, so that no lock is held while the box waits for the
// user.
struct Refusal {
    QString text;
    QString title;
    msg::Icon icon = msg::Icon::Information;
    QString focus;
};

// The texts of one master window (those that differ between windows).
struct MasterTexts {
    QString fillName;        // save or update with the name box empty
    QString added;           // addition saved
    QString noUpdate;        // update with no row loaded
    QString updated;         // update done
    QString noDelete;        // delete with no row loaded
    QString confirmLabel;    // first text of the delete confirmation
    QString confirmQuestion; // second text of the delete confirmation
    QString deleted;         // delete done
    QString createTitle;     // title of "Master Already Exists" (an addition)
    QString updateTitle;     // its title when an update is refused
};

// The value a text stands for when it is read as a number: its leading
// numeric part after leading blanks, 0 when there is none.
double leadingNumber(const QString& text);
// The stored value as the list and the boxes show it ("" for an empty value).
QString displayText(const QVariant& value);

// Texts the master windows share.
inline const QString kMasterExists = QStringLiteral("Master Already Exists");
inline const QString kSaveFirst = QStringLiteral("Save your transaction first");
inline const QString kCancelQuestion = QStringLiteral("Do you want to Cancel Transaction?");
inline const QString kCanNotDelete = QStringLiteral("Can Not Delete");
inline const QString kPreDefined = QStringLiteral("This is a pre-defined master and you can not delete it");
inline const QString kNoItemToSelect = QStringLiteral("No Item to Select...!");

class MasterFrame : public QObject {
    Q_OBJECT
public:
    MasterFrame(QString table, QString keyColumn, QString nameColumn, QStringList boxColumns, MasterTexts texts,
        QObject* parent = nullptr);
    ~MasterFrame() override;

    const QString& table() const { return m_table; }
    const QString& keyColumn() const { return m_keyColumn; }
    const QString& nameColumn() const { return m_nameColumn; }
    const MasterTexts& texts() const { return m_texts; }

    FrameState state() const { return m_state; }
    // An addition or edit whose boxes differ from what they held when it
    // began.
    bool entryChanged() const { return m_state != FrameState::Idle && m_boxes != m_boxesEntered; }
    // The rows the list shows (as last filled) and the working set behind it.
    const QList<Row>& listRows() const { return m_list; }
    const QList<Row>& workingRows() const { return m_working; }
    // While the list is filled after an addition: the new row's key (else 0).
    qint64 addedKey() const { return m_addedKey; }
    QList<qint64> listKeys() const;

    QString box(const QString& column) const { return m_boxes.value(column); }
    const Boxes& boxes() const { return m_boxes; }
    void setBox(const QString& column, const QString& text);
    QString searchText() const { return m_search; }
    // A change of the search box's text: the search runs and the list refills.
    void setSearchText(const QString& text);

    // The box (column) the window should put the focus in after the last
    // event, and whether its text should be selected; empty when none.
    QString takeFocusRequest();
    bool focusSelects() const { return m_focusSelects; }

    // --- events of the window
    // The window's load: empty boxes, every row listed, Idle.
    virtual void open();
    // cmdAdd: the first press prepares an addition, the second saves it.
    void addClicked();
    // Update and Delete act only on the row as it was loaded (its key, its
    // name and every column, records::Loaded): a row another user has
    // deleted, renamed or changed since is refused ("This master has been changed or deleted by another
    // user", checked again inside the transaction) and nothing changes.
    void updateClicked();
    void deleteClicked();
    // The row loaded for editing, as read (empty while none is).
    const records::Loaded& loadedRow() const { return m_loaded; }
    // A double-click (or its keys) on the list line whose text is keyText;
    // hasLine is false when the list has no line or none is current.
    void listActivated(const QString& keyText, bool hasLine = true);
    // The name box lost the focus.
    virtual void nameLeft();
    // cmdClose: true when the window is to close (Idle); otherwise cancels
    // the addition or edit, asking first when a box was changed since it
    // began.
    bool closeClicked();
    void refreshClicked() { setSearchText(QString()); }

signals:
    // The list was filled again from the working set.
    void listFilled();
    void stateChanged();
    // A box or the search text was changed by the frame.
    void boxesChanged();

protected:
    // --- hooks
    // All rows, as the load, an update and a delete list them.
    virtual QList<Row> allRows();
    // The rows a search text lists.
    virtual QList<Row> searchRows(const QString& text);
    // Checks the boxes before a save (adding true) or an update; shows the
    // refusal and asks for the focus itself. May put defaults into boxes.
    virtual bool validate(bool adding);
    // The columns written for a new row under the key, and for an update.
    virtual Row rowToInsert(qint64 key) const;
    virtual Row rowToUpdate() const;
    // Checks made inside the update's transaction, before it writes; they
    // show nothing and return the refusal, which the frame shows after the
    // rollback.
    virtual std::optional<Refusal> checkBeforeUpdate() { return std::nullopt; }
    // The columns that carry the master's name; an update rewrites them
    // inside its transaction, after the row.
    virtual QList<NameCopy> nameCopies() const { return {}; }
    // True when the loaded row is pre-defined; shows the refusal itself.
    virtual bool refusePreDefined() { return false; }
    virtual QList<UsedInTest> usedInTests() const { return {}; }
    virtual QString confirmText(const Row& stored) const;
    virtual void loadRowIntoBoxes(const Row& row);
    // ClearMasterBoxes: every box and the search box empty.
    virtual void clearBoxes();
    // The first press of Add, after the frame prepared the addition.
    virtual void addPrepared() {}
    // What the state change also does (the account window's pages).
    virtual void stateEntered(FrameState) {}

    // --- helpers for the hooks
    // The unique-name test: true when a stored row other than the one under
    // exceptKey carries the name, both in their stored form
    // (masternames::normalForm) and without regard to case. Leaving the name box during an addition runs it; the
    // save and the update repeat it inside their transactions. Throws
    // db::SqlError.
    bool nameTaken(const QString& name, qint64 exceptKey = 0) const;
    // Before a save or an update: a name with a control or invisible
    // character is refused (shown, the focus asked for); otherwise the name
    // box takes the name's stored form (masternames::normalForm), which the
    // checks and the write then use.
    bool settleName();
    QList<Row> selectRows(const QString& sql, const QVariantList& values = {}) const;
    QList<Row> rowByKey(qint64 key) const;
    // A stored row taken for editing: kept as loaded (what Update and Delete
    // act on) and shown in the boxes (loadRowIntoBoxes).
    void loadStoredRow(const Row& row);
    // Reads the row under the key and takes it for editing (loadStoredRow),
    // both of one moment; returns what was read (empty: no such row).
    QList<Row> loadStoredKey(qint64 key);
    void setState(FrameState state);
    void fillMasterList();
    void requestFocus(const QString& column, bool select = false);
    // The first used-in refusal that applies; shows nothing.
    std::optional<Refusal> usedInRefusal(qint64 key) const;
    // Shows the refusal and asks for its focus.
    void showRefusal(const Refusal& refusal);
    qint64 keyValue() const { return m_boxes.value(m_keyColumn).toLongLong(); }
    void setWorking(QList<Row> rows) { m_working = std::move(rows); }
    void appendWorking(const Row& row) { m_working.append(row); }

    QStringList m_boxColumns;
    Boxes m_boxes;

private:
    void beginAdd();
    void save();
    void rewriteNameCopies(const QString& oldName);

    // The refusal of an update or delete of a row that is no longer the one
    // loaded; nothing when it still is. Throws db::SqlError.
    std::optional<Refusal> changedRefusal() const;

    QString m_table;
    QString m_keyColumn;
    QString m_nameColumn;
    MasterTexts m_texts;
    records::Loaded m_loaded;
    FrameState m_state = FrameState::Idle;
    Boxes m_boxesEntered; // the boxes as the addition or edit began
    QList<Row> m_working;
    qint64 m_addedKey = 0;
    QList<Row> m_list;
    QString m_search;
    QString m_focus;
    bool m_focusSelects = false;
};

// The four small masters: a key, a name and further text columns, the
// used-in tests of every table that names a row, no pre-defined rows.
struct SimpleMasterDef {
    QString table;
    QString keyColumn;
    QString nameColumn;
    QStringList extraColumns;
    MasterTexts texts;
    QList<UsedInTest> usedIn;
    QList<NameCopy> nameCopies;
};

class SimpleMaster : public MasterFrame {
    Q_OBJECT
public:
    explicit SimpleMaster(const SimpleMasterDef& def, QObject* parent = nullptr);

protected:
    QList<UsedInTest> usedInTests() const override { return m_usedIn; }
    QList<NameCopy> nameCopies() const override { return m_nameCopies; }

private:
    QList<UsedInTest> m_usedIn;
    QList<NameCopy> m_nameCopies;
};

SimpleMasterDef payeeMaster();
SimpleMasterDef tdsCategoryMaster();
SimpleMasterDef articleMaster();
SimpleMasterDef paperMaster();

} // namespace masters
