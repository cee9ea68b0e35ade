// The master frame on the four small masters: keys, the two-press Add, the
// unique-name test (on leaving the name box and again at save), Update, Delete with its used-in tests, the search and
// what the list shows after each event; no lock is held while a refusal of
// the account and group masters (or of the small ones) waits for the user.

#include "MasterFixtures.h"
#include "common/BooksAuditFixture.h"
#include "common/TestSupport.h"
#include "data/MasterNames.h"
#include "masters/AccountMaster.h"
#include "masters/AccountsGroupMaster.h"
#include "masters/MasterFrame.h"
#include "platform/Database.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using masters::FrameState;
using masters::SimpleMaster;
using masters::SimpleMasterDef;

namespace {

// Maps the table name in a data row to that master's definition, so one test body can run for each
// of the four small masters. A name that is none of the first three yields the paper master, so a
// misspelt table in a data row would test Paper without complaint.
SimpleMasterDef masterNamed(const QString& table)
{
    if (table == QLatin1String("Payee"))
        return masters::payeeMaster();
    if (table == QLatin1String("TDSCategory"))
        return masters::tdsCategoryMaster();
    if (table == QLatin1String("Article"))
        return masters::articleMaster();
    return masters::paperMaster();
}

// Runs a statement on the company connection, the one the frame itself uses, and drops the result.
// It goes round the frame: no name test, no trimming, no key assignment and no refill of the list.
void exec(const QString& sql, const QVariantList& values = {})
{
    db::exec(db::CompanyDatabase, sql, values);
}

// Reads the first value of a query as a number. A query that finds no row reads as 0, so a
// comparison with a key of 1 or more also proves that the row exists.
qint64 count(const QString& sql, const QVariantList& values = {})
{
    return db::scalar(db::CompanyDatabase, sql, values).toLongLong();
}

// Adds a row through the frame as the user would: Add, type the name, Save.
void addThrough(SimpleMaster& f, const QString& name)
{
    // The first press opens an addition and the second saves it. The name box is not reported as
    // left in between, so only the test at save can refuse the name here. After a refusal the
    // frame stays in Adding, and callers that need a stored row must check for it.
    f.addClicked();
    f.setBox(f.nameColumn(), name);
    f.addClicked();
}

// A write made by another user's connection on the same company file.
void otherUserWrites(const QString& sql, const QVariantList& values = {})
{
    // The fixed connection name can be used again because the connection is closed before the
    // helper returns. A separate connection matters here: a write on the frame's own connection
    // would not be held up by a transaction the frame has left open.
    const QString other = QStringLiteral("OtherUser");
    db::open(other, db::filePath(db::CompanyDatabase));
    db::exec(other, sql, values);
    db::close(other);
}

// The rows a test writes by hand, completed as the program writes them: an
// account in a group, a voucher dated and numbered, a case with its case
// number and hire-charges basis, a case's paper row with its paper's name.
void completeRows()
{
    // Only accounts with no group, or with group 0, are put into group 16, so a group that a test
    // chose itself stays as written.
    exec(QStringLiteral("UPDATE Account SET AccountsGroupID = 16 WHERE IFNULL(AccountsGroupID, 0) = 0"));
    masterfix::completeVoucherRows();
    // The table name goes into both places marked %1. Only missing names are filled, so a name a
    // test wrote on purpose is kept. A paper key without its row in Paper yields no name, and the
    // column stays null.
    for (const char* t : {"PaperHirer", "PaperG1", "PaperG2"})
        exec(QStringLiteral("UPDATE %1 SET PaperName = (SELECT p.PaperName FROM Paper p WHERE p.PaperID = %1.PaperID) "
                            "WHERE PaperName IS NULL").arg(QLatin1String(t)));
}

// Stores the names exactly as given, with keys 1, 2, 3 and so on in list order. The key lists the
// tests expect rest on this: in {Alpha, Beta, Gamma}, Beta is key 2. The next addition through the
// frame then takes the key after the last.
void insertPayees(const QStringList& names)
{
    qint64 id = 1;
    for (const QString& n : names)
        exec(QStringLiteral("INSERT INTO Payee (PayeeID, PayeeName) VALUES (?, ?)"), {id++, n});
}

} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once for each
// row. The tests that drive a frame create the company and the message recorder before it, so the
// frame finds the company open, its boxes are recorded, and it is destroyed before either of them.
class tst_MasterFrame : public QObject {
    Q_OBJECT
private slots:
    void keysAreTheLargestGivenPlusOne_data()
    {
        // The deleted column holds the key to remove before the new row is added, and -1 stands
        // for an empty table with nothing removed. The three rows for each master separate this
        // key rule from a plain count and from the largest key still present.
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<qint64>("expected");
        for (const char* t : {"Payee", "TDSCategory", "Article", "Paper"}) {
            QTest::addRow("%s: empty table", t) << QString::fromLatin1(t) << -1 << qint64(1);
            // A key once given is never given again, not even the largest.
            QTest::addRow("%s: the largest deleted is not given again", t) << QString::fromLatin1(t) << 3 << qint64(4);
            // With keys 1, 2 and 3 given and 2 deleted, a count plus one would give 3 and filling
            // the gap would give 2. The rule gives 4.
            QTest::addRow("%s: a gap is not filled", t) << QString::fromLatin1(t) << 2 << qint64(4);
        }
    }
    // Adds three rows when there is one to delete, removes it through the frame, then adds a last
    // row and reads its key back from the table. The deletion has to go through the frame, since
    // the rule under test concerns keys the program gave and removed itself.
    void keysAreTheLargestGivenPlusOne()
    {
        QFETCH(QString, table);
        QFETCH(int, deleted);
        QFETCH(qint64, expected);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        SimpleMaster f(masterNamed(table));
        f.open();
        if (deleted >= 0) {
            for (const char* n : {"One", "Two", "Three"})
                addThrough(f, QString::fromLatin1(n));
            f.listActivated(QString::number(deleted));
            QCOMPARE(f.state(), FrameState::Editing);
            // No answer is set for the delete question, so this relies on the recorder answering
            // Yes by default. Several later tests rely on the same default when they close an open
            // addition or edit.
            f.deleteClicked();
            QCOMPARE(f.state(), FrameState::Idle);
        }
        // Drops the messages of the earlier additions and the deletion, so that the text compared
        // below can only come from the last save.
        boxes.clear();
        addThrough(f, QStringLiteral("New"));
        QCOMPARE(boxes.lastText(), f.texts().added);
        QCOMPARE(count(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'New'")
                           .arg(f.keyColumn(), f.table(), f.nameColumn())),
            expected);
        QCOMPARE(f.state(), FrameState::Idle);
        // A successful save empties both the name and the key box. A key left behind would make
        // the idle window look as if a row were still loaded.
        QVERIFY(f.box(f.nameColumn()).isEmpty());
        QVERIFY(f.box(f.keyColumn()).isEmpty());
    }

    // Covers the second press of Add with nothing to save. The refusal must leave the addition
    // open, send the focus back to the name box and store no row.
    void saveNeedsAName()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        SimpleMaster f(masters::payeeMaster());
        f.open();
        f.addClicked();
        QCOMPARE(f.state(), FrameState::Adding);
        QCOMPARE(f.takeFocusRequest(), QStringLiteral("PayeeName"));
        f.addClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Fill up Payee Name"));
        QCOMPARE(f.state(), FrameState::Adding);
        // Taking a focus request also clears it. The request made by the first press was taken
        // above, so this one can only come from the refused save.
        QCOMPARE(f.takeFocusRequest(), QStringLiteral("PayeeName"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Payee")), 0);
        // Blanks alone are no name: a name is stored trimmed.
        f.setBox(QStringLiteral("PayeeName"), QStringLiteral("   "));
        // The second refusal has the same text as the first. Without this the comparison would
        // pass on the old message even if blanks were accepted in silence.
        boxes.clear();
        f.addClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Fill up Payee Name"));
        QCOMPARE(f.state(), FrameState::Adding);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Payee")), 0);
    }

    // Saves a category with Section and Code untouched, then fills both by an update. This covers
    // the columns that only this master has, on both ways of writing.
    void tdsSavesItsSectionAndCode()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        SimpleMaster f(masters::tdsCategoryMaster());
        f.open();
        f.addClicked();
        f.setBox(QStringLiteral("TDSCategoryName"), QStringLiteral("Contractors"));
        f.addClicked();
        QCOMPARE(f.listRows().size(), 1);
        QCOMPARE(f.listRows().first().value(QStringLiteral("Section")).toString(), QString());
        // Stored as the empty text, not as no value.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM TDSCategory WHERE Section = '' AND Code = ''")), 1);
        // The only row of a new company has key 1. The list hands keys over as text, which is why
        // the argument is a string.
        f.listActivated(QStringLiteral("1"));
        f.setBox(QStringLiteral("Section"), QStringLiteral("194C"));
        f.setBox(QStringLiteral("Code"), QStringLiteral("94C"));
        f.updateClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("TDSCategory Updated"));
        // One query checks both columns. In SQL, joining with a null gives null, so a missing
        // Section or Code would spoil the whole result and not just its half.
        QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT Section || '/' || Code FROM TDSCategory"))
                     .toString(),
            QStringLiteral("194C/94C"));
    }

    // The typed names are set against the six payees the test stores, each differing in case, in
    // one letter or in length. Refused means that leaving the name box must already report the
    // clash, before any save is tried.
    void uniqueNameTestWhileAdding_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same name") << "Alpha" << true;
        QTest::newRow("other case") << "ALPHA" << true;
        QTest::newRow("new name") << "Alphabet" << false;
        // Every alphabet folds case, not A-Z only.
        QTest::newRow("macron") << u"state bank ārya_1"_s << true;
        QTest::newRow("umlaut") << u"ÄPFEL"_s << true;
        // The capital sharp s folds to the small one, so STRAẞE is the stored Straße. The next but
        // two row shows the limit: SS is two letters and does not fold to ß, so STRASSE counts as
        // a new name.
        QTest::newRow("capital sharp s") << u"STRAẞE"_s << true;
        QTest::newRow("Cyrillic") << u"москва"_s << true;
        QTest::newRow("Greek") << u"ΣΟΦΊΑ"_s << true;
        QTest::newRow("sharp s is not ss") << u"STRASSE"_s << false;
        QTest::newRow("another number") << u"state bank ārya_2"_s << false;
    }
    // Types a name during an addition and leaves the box, then repeats the same steps on a loaded
    // row. The first part must warn about a clash, and the second must stay silent whatever was
    // typed.
    void uniqueNameTestWhileAdding()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha"), u"State Bank Ārya_1"_s, u"Äpfel"_s, u"Straße"_s, u"Москва"_s,
            u"Σοφία"_s});
        SimpleMaster f(masters::payeeMaster());
        f.open();
        f.addClicked();
        // Discards the focus request made by opening the addition. Otherwise the check for no
        // request after an accepted name would find this older one and fail.
        f.takeFocusRequest();
        f.setBox(QStringLiteral("PayeeName"), typed);
        f.nameLeft();
        if (refused) {
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown().first().text, QStringLiteral("Master Already Exists"));
            QCOMPARE(boxes.shown().first().title, QStringLiteral("Can Not Create Payee"));
            QCOMPARE(f.takeFocusRequest(), QStringLiteral("PayeeName"));
        } else {
            QVERIFY(boxes.shown().isEmpty());
            QVERIFY(f.takeFocusRequest().isEmpty());
        }
        // Only while adding; an edit never tests names.
        f.closeClicked();
        // Closing the addition showed its own question, which has to be dropped before the silence
        // of the edit can be checked.
        boxes.clear();
        f.listActivated(QStringLiteral("1"));
        f.setBox(QStringLiteral("PayeeName"), typed);
        // Leaving the box tests nothing during an edit, even when the text is another payee's
        // name. A clash in an edit is found when Update is pressed, which updateTestsTheName
        // covers.
        f.nameLeft();
        QVERIFY(boxes.shown().isEmpty());
    }

    void nameTestRepeatedAtSave_data()
    {
        // The two rows for each master reach the save by different ways. In the first the box is
        // not left at all, and in the second it is left while the name is still free. Either way
        // the earlier test cannot have caught the clash.
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("boxLeft"); // the name box was left before the other row was stored
        for (const char* t : {"Payee", "TDSCategory", "Article", "Paper"}) {
            QTest::addRow("%s: name box never left", t) << QString::fromLatin1(t) << false;
            QTest::addRow("%s: stored by another user after the box", t) << QString::fromLatin1(t) << true;
        }
    }
    // The test made on leaving the name box can be missed or out of date by the time of the save,
    // so the save has to ask again. The names differ only in case and hold an apostrophe, which
    // would break a statement that pasted the name into its text.
    void nameTestRepeatedAtSave()
    {
        QFETCH(QString, table);
        QFETCH(bool, boxLeft);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        SimpleMaster f(masterNamed(table));
        f.open();
        // Stores the clashing row under key 1, which is free because the table starts empty. It is
        // called before the addition or after the box was left, depending on the data row.
        const auto storeOther = [&] {
            // Another user's connection on the same company file.
            const QString other = QStringLiteral("OtherUser");
            db::open(other, db::filePath(db::CompanyDatabase));
            db::exec(other, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, ?)").arg(table, f.keyColumn(), f.nameColumn()),
                {QStringLiteral("O'Brien")});
            db::close(other);
        };
        if (!boxLeft)
            storeOther();
        f.addClicked();
        f.takeFocusRequest();
        f.setBox(f.nameColumn(), QStringLiteral("o'brien"));
        if (boxLeft) {
            f.nameLeft();
            // At this point the name is still free, so silence is right. It also makes the count
            // of one message after the save exact.
            QVERIFY(boxes.shown().isEmpty());
            storeOther();
        }
        f.addClicked();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
        QCOMPARE(boxes.shown().last().title, f.texts().createTitle);
        QCOMPARE(f.takeFocusRequest(), f.nameColumn());
        // Nothing stored; the addition stays open with its name.
        QCOMPARE(f.state(), FrameState::Adding);
        QCOMPARE(f.box(f.nameColumn()), QStringLiteral("o'brien"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 1);
        // Another name saves.
        f.setBox(f.nameColumn(), QStringLiteral("O'Brien & Sons"));
        // The addition that was refused can go on with another name, with no new first press. The
        // other user's row and this one make two.
        f.addClicked();
        QCOMPARE(boxes.lastText(), f.texts().added);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 2);
    }

    // A name is stored trimmed with its inner blanks made one space, and is
    // the same master as a stored name of that form (in any case); control
    // and invisible characters are refused. Saves and updates alike.
    void namesInOneForm_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("outcome"); // "exists", "refused", or the name stored
        // These six must be taken for a stored master. The first five reduce to Cash Book, the row
        // with key 1, and the last is the one form of the untidy name stored under key 2.
        const QList<std::pair<const char*, QString>> cases{
            {"trailing blank", u"Cash Book "_s},
            {"leading blank, other case", u" cash book"_s},
            {"tab inside", u"Cash\tBook"_s},
            {"no-break space inside", u"Cash\u00a0Book"_s},
            {"two blanks inside", u"Cash  Book"_s},
            {"stored with blanks around", u"Old Name"_s},
        };
        // Each master gets ten rows: the six clashes, three names with a forbidden character and
        // one new name. The outcome column doubles as the expected stored text when it is neither
        // of the two keywords.
        for (const char* t : {"Payee", "TDSCategory", "Article", "Paper"}) {
            for (const auto& [label, typed] : cases)
                QTest::addRow("%s: %s", t, label) << QString::fromLatin1(t) << typed << "exists";
            QTest::addRow("%s: zero-width space", t) << QString::fromLatin1(t) << u"Cash\u200bBook"_s << "refused";
            QTest::addRow("%s: control character", t) << QString::fromLatin1(t) << u"Cash\u0001Book"_s << "refused";
            QTest::addRow("%s: byte-order mark", t) << QString::fromLatin1(t) << u"\ufeffNew"_s << "refused";
            // The tab and blank in front and the blank at the end are cut off. The blank, no-break
            // space and blank in the middle become one space, which leaves New Name.
            QTest::addRow("%s: new name with blanks", t) << QString::fromLatin1(t) << u"\t New \u00a0 Name "_s
                                                         << "New Name";
        }
    }
    // Prepares three rows: Cash Book as 1, an untidy name as 2 and Third as 3. The typed name is
    // first saved as a new row and then given to row 3 by an update, so both ways of writing are
    // held to the same outcome.
    void namesInOneForm()
    {
        QFETCH(QString, table);
        QFETCH(QString, typed);
        QFETCH(QString, outcome);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        SimpleMaster f(masterNamed(table));
        f.open();
        addThrough(f, QStringLiteral("Cash Book"));
        // A name stored before names were kept in one form.
        exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (2, ' Old  Name ')").arg(table, f.keyColumn(), f.nameColumn()));
        // Declares to the books audit that the untidy name is there on purpose. All four possible
        // findings are listed because the same body runs for each master, though a single run
        // stores the name in just one of the tables.
        testing::breaksOnPurpose(company, {testing::textRow(booksaudit::Rule::MasterNameForm, QStringLiteral("Payee 2 is named \" Old  Name \", stored as \"Old Name\"")),
            testing::textRow(booksaudit::Rule::MasterNameForm, QStringLiteral("TDSCategory 2 is named \" Old  Name \", stored as \"Old Name\"")),
            testing::textRow(booksaudit::Rule::MasterNameForm, QStringLiteral("Article 2 is named \" Old  Name \", stored as \"Old Name\"")),
            testing::textRow(booksaudit::Rule::MasterNameForm, QStringLiteral("Paper 2 is named \" Old  Name \", stored as \"Old Name\""))},
            QStringLiteral("a name stored by an earlier version, with blanks around and inside, is the same master as "
                           "the name in its one form"));
        // Takes key 3 and serves as the row the update half tries to rename. A refused save or
        // update must leave its name as it is.
        addThrough(f, QStringLiteral("Third"));
        // Checks the result of either way of writing. The flag only chooses which state a refusal
        // must leave open, Adding after a save and Editing after an update. A comparison that
        // fails returns from this function alone, so the caller goes on, but Qt still records the
        // failure.
        const auto check = [&](bool adding) {
            const QString stored = db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 3").arg(f.nameColumn(), table, f.keyColumn()))
                                       .toString();
            if (outcome == QLatin1String("exists") || outcome == QLatin1String("refused")) {
                QCOMPARE(boxes.shown().size(), 1);
                QCOMPARE(boxes.lastText(),
                    outcome == QLatin1String("exists") ? QStringLiteral("Master Already Exists") : masternames::kForbiddenCharacter);
                QCOMPARE(f.state(), adding ? FrameState::Adding : FrameState::Editing);
                QCOMPARE(f.takeFocusRequest(), f.nameColumn());
                // A refused save must not add a fourth row, and a refused update must not remove
                // one.
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 3);
                QCOMPARE(stored, QStringLiteral("Third"));
            } else {
                QCOMPARE(f.state(), FrameState::Idle);
                // The binary comparison accepts only the exact text, whatever collation the column
                // has. Without it a stored name differing in case could be counted as the expected
                // form.
                QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? COLLATE BINARY").arg(table, f.nameColumn()),
                             {outcome}),
                    1);
            }
        };
        boxes.clear();
        f.addClicked();
        f.takeFocusRequest();
        f.setBox(f.nameColumn(), typed);
        f.addClicked();
        check(true);
        // An accepted name took key 4 and is deleted again, or the update below would clash with
        // it. After a refusal the addition is still open and must be closed, because a list row
        // cannot be loaded during an addition.
        if (outcome != QLatin1String("exists") && outcome != QLatin1String("refused"))
            exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 4").arg(table, f.keyColumn()));
        else
            f.closeClicked();
        // The same name given to the third row by an update.
        boxes.answer(msg::Answer::Yes);
        f.open();
        boxes.clear();
        f.listActivated(QStringLiteral("3"));
        f.takeFocusRequest();
        // Row 3 is loaded under the name Third and gets the typed name in the box. The clashing
        // rows are 1 and 2, so skipping the edited row itself cannot hide the clash.
        f.setBox(f.nameColumn(), typed);
        f.updateClicked();
        if (outcome != QLatin1String("exists") && outcome != QLatin1String("refused"))
            QCOMPARE(boxes.lastText(), f.texts().updated);
        else
            check(false);
    }

    // Leaving an empty name box during an addition brings the focus back without a message. The
    // message about the missing name belongs to the save, as saveNeedsAName shows.
    void emptyNameKeepsTheFocusWhileAdding()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        SimpleMaster f(masters::paperMaster());
        f.open();
        f.addClicked();
        f.takeFocusRequest();
        f.nameLeft();
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(f.takeFocusRequest(), QStringLiteral("PaperName"));
    }

    void updateTestsTheName_data()
    {
        // Row 2, Beta, is the one being renamed and row 1, Alpha, is the possible clash. The four
        // rows for each master cover a clash, a clash by case, the row's own name and a free name.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        for (const char* t : {"Payee", "TDSCategory", "Article", "Paper"}) {
            QTest::addRow("%s: another row's name", t) << QString::fromLatin1(t) << "Alpha" << true;
            QTest::addRow("%s: another row's name in capitals", t) << QString::fromLatin1(t) << "ALPHA" << true;
            // The name test must leave out the row being edited. If it compared BETA with every
            // stored name it would find Beta itself, and a master could not be given other
            // capitals.
            QTest::addRow("%s: its own name in capitals", t) << QString::fromLatin1(t) << "BETA" << false;
            QTest::addRow("%s: a free name", t) << QString::fromLatin1(t) << "Gamma" << false;
        }
    }
    // Loads the second of two rows, changes its name and presses Update. Each outcome must show
    // exactly one box and leave the stored name and the state matching it.
    void updateTestsTheName()
    {
        QFETCH(QString, table);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        SimpleMaster f(masterNamed(table));
        f.open();
        addThrough(f, QStringLiteral("Alpha"));
        addThrough(f, QStringLiteral("Beta"));
        f.listActivated(QStringLiteral("2"));
        f.takeFocusRequest();
        f.setBox(f.nameColumn(), name);
        // Drops the two messages from the additions, so the single box counted below belongs to
        // the update.
        boxes.clear();
        f.updateClicked();
        QCOMPARE(boxes.shown().size(), 1);
        const QString stored = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 2").arg(f.nameColumn(), table, f.keyColumn()))
                                   .toString();
        if (refused) {
            QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
            QCOMPARE(boxes.shown().last().title, f.texts().updateTitle);
            QVERIFY(f.texts().updateTitle.startsWith(QStringLiteral("Can Not Update ")));
            QCOMPARE(stored, QStringLiteral("Beta"));
            // The edit stays open with the name for another try.
            QCOMPARE(f.state(), FrameState::Editing);
            QCOMPARE(f.box(f.nameColumn()), name);
            // The request made before the update was taken above, so this one shows that the
            // refusal itself sends the user back to the name box.
            QCOMPARE(f.takeFocusRequest(), f.nameColumn());
        } else {
            QCOMPARE(boxes.lastText(), f.texts().updated);
            QCOMPARE(stored, name);
            QCOMPARE(f.state(), FrameState::Idle);
        }
    }

    void renameReachesTheRowsThatCarryTheName_data()
    {
        // Each row supplies the SQL for a record that names key 1 as Beta, a like record that
        // names key 2 as Gamma, and a query for the copied name. A rename must change the first
        // record and leave the second alone.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("user");   // a row naming key 1 as "Beta"
        QTest::addColumn<QString>("other");  // a row naming key 2 as "Gamma"
        QTest::addColumn<QString>("stored"); // the name the row of key 1 carries
        QTest::newRow("payee of an account")
            << "Payee" << "INSERT INTO Account (AccountID, AccountName, PayeeID, PayeeName) VALUES (900, 'X', 1, 'Beta')"
            << "INSERT INTO Account (AccountID, AccountName, PayeeID, PayeeName) VALUES (901, 'Y', 2, 'Gamma')"
            << "SELECT PayeeName FROM Account WHERE AccountID = 900";
        QTest::newRow("payee of the rates")
            << "Payee" << "INSERT INTO TDSRates (PayeeID, PayeeName) VALUES (1, 'Beta')"
            << "INSERT INTO TDSRates (PayeeID, PayeeName) VALUES (2, 'Gamma')"
            << "SELECT PayeeName FROM TDSRates WHERE PayeeID = 1";
        QTest::newRow("TDS category of an account")
            << "TDSCategory"
            << "INSERT INTO Account (AccountID, AccountName, TDSCategoryID, TDSCategoryName) VALUES (900, 'X', 1, 'Beta')"
            << "INSERT INTO Account (AccountID, AccountName, TDSCategoryID, TDSCategoryName) VALUES (901, 'Y', 2, 'Gamma')"
            << "SELECT TDSCategoryName FROM Account WHERE AccountID = 900";
        // The three paper tables have the same columns, so one loop builds their rows. Both
        // records belong to voucher 7 and differ only in the paper, so an update picked by voucher
        // alone would also change Gamma.
        for (const char* t : {"PaperHirer", "PaperG1", "PaperG2"})
            QTest::addRow("paper of a case in %s", t)
                << "Paper" << QStringLiteral("INSERT INTO %1 (VoucherID, PaperID, PaperName) VALUES (7, 1, 'Beta')").arg(t)
                << QStringLiteral("INSERT INTO %1 (VoucherID, PaperID, PaperName) VALUES (7, 2, 'Gamma')").arg(t)
                << QStringLiteral("SELECT PaperName FROM %1 WHERE PaperID = 1").arg(t);
        // Old cases name their article by key; new cases by the name alone.
        QTest::newRow("article of an old case")
            << "Article"
            << "INSERT INTO Voucher (VoucherID, TransactionType, ArticleID, ArticleName) VALUES (900, 'Old Case', 1, 'Beta')"
            << "INSERT INTO Voucher (VoucherID, TransactionType, ArticleID, ArticleName) VALUES (901, 'Old Case', 2, 'Gamma')"
            << "SELECT ArticleName FROM Voucher WHERE VoucherID = 900";
        // ArticleID is 0 here, so the name is the only tie to the master. It is written as beta
        // while the master is Beta, which means the rename must find it without regard to case.
        QTest::newRow("article of a new case")
            << "Article"
            << "INSERT INTO Voucher (VoucherID, TransactionType, ArticleID, ArticleName) VALUES (900, 'New Case', 0, 'beta')"
            << "INSERT INTO Voucher (VoucherID, TransactionType, ArticleID, ArticleName) VALUES (901, 'New Case', 0, 'Gamma')"
            << "SELECT ArticleName FROM Voucher WHERE VoucherID = 900";
    }
    // Stores the two masters and the records that name them, renames the first to Delta and then
    // to DELTA. For a record tied by name alone, the second rename works only if the first one
    // reached it.
    void renameReachesTheRowsThatCarryTheName()
    {
        QFETCH(QString, table);
        QFETCH(QString, user);
        QFETCH(QString, other);
        QFETCH(QString, stored);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        SimpleMaster f(masterNamed(table));
        f.open();
        addThrough(f, QStringLiteral("Beta"));
        addThrough(f, QStringLiteral("Gamma"));
        exec(user);
        exec(other);
        // The hand-written records lack columns that the program would fill. The names Beta and
        // Gamma are already set in them and are not touched by this.
        completeRows();
        f.listActivated(QStringLiteral("1"));
        f.setBox(f.nameColumn(), QStringLiteral("Delta"));
        f.updateClicked();
        QCOMPARE(boxes.lastText(), f.texts().updated);
        QCOMPARE(db::scalar(db::CompanyDatabase, stored).toString(), QStringLiteral("Delta"));
        // A change of case alone reaches them too.
        f.listActivated(QStringLiteral("1"));
        f.setBox(f.nameColumn(), QStringLiteral("DELTA"));
        f.updateClicked();
        QCOMPARE(db::scalar(db::CompanyDatabase, stored).toString(), QStringLiteral("DELTA"));
        // The row naming the other master keeps its name.
        QString otherStored = stored;
        // Turns the query for the first record into the one for the second. AccountID = 900
        // becomes AccountID = 901, and PaperID = 1 becomes PaperID = 2. The second replacement
        // cannot touch VoucherID = 901, since the text ID = 1 does not occur in it.
        otherStored.replace(QStringLiteral("= 900"), QStringLiteral("= 901")).replace(QStringLiteral("ID = 1"),
            QStringLiteral("ID = 2"));
        QCOMPARE(db::scalar(db::CompanyDatabase, otherStored).toString(), QStringLiteral("Gamma"));
    }

    // With no row loaded, each button shows one message and nothing else. Exactly two boxes for
    // two presses also proves that Delete does not go on to ask its question.
    void updateAndDeleteNeedALoadedRow()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        SimpleMaster f(masters::articleMaster());
        f.open();
        f.updateClicked();
        f.deleteClicked();
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown().at(0).text, QStringLiteral("No Article to update"));
        QCOMPARE(boxes.shown().at(1).text, QStringLiteral("No Article to Delete."));
        QCOMPARE(f.state(), FrameState::Idle);
    }

    // An emptied name is refused before anything is written: the stored row is still Alpha, the
    // edit stays open and the focus returns to the name box.
    void updateWithAnEmptyNameStaysInEditing()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha")});
        SimpleMaster f(masters::payeeMaster());
        f.open();
        f.listActivated(QStringLiteral("1"));
        f.takeFocusRequest();
        f.setBox(QStringLiteral("PayeeName"), QString());
        f.updateClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Fill up Payee Name"));
        QCOMPARE(f.state(), FrameState::Editing);
        QCOMPARE(f.takeFocusRequest(), QStringLiteral("PayeeName"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Payee WHERE PayeeName = 'Alpha'")), 1);
    }

    // A search left in its box does not survive an update. All rows are listed again, the renamed
    // one among them.
    void updateAfterASearchListsEveryRow()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
        SimpleMaster f(masters::payeeMaster());
        f.open();
        f.setSearchText(QStringLiteral("b"));
        // Only Beta begins with b. Alpha and Gamma do not contain the letter, so the narrower
        // meaning of the search is left to the search test.
        QCOMPARE(f.listKeys(), (QList<qint64>{2}));
        f.listActivated(QStringLiteral("2"));
        f.setBox(QStringLiteral("PayeeName"), QStringLiteral("Bravo"));
        f.updateClicked();
        QCOMPARE(f.searchText(), QString());
        QCOMPARE(f.listKeys(), (QList<qint64>{1, 2, 3}));
    }

    // Goes through what activating a list row does in each state: nothing without a row, a refusal
    // during an addition, and a plain load while another row is loaded.
    void doubleClick()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        SimpleMaster f(masters::payeeMaster());
        f.open();
        // An empty list line or no line: nothing happens.
        f.listActivated(QString(), false);
        QCOMPARE(f.state(), FrameState::Idle);
        // During an addition: refused.
        f.addClicked();
        f.setBox(QStringLiteral("PayeeName"), QStringLiteral("Typed"));
        // The refusal has to come before anything is loaded. If row 1 were loaded first, the text
        // typed for the addition would be lost.
        f.listActivated(QStringLiteral("1"));
        QCOMPARE(boxes.lastText(), QStringLiteral("Save your transaction first"));
        QCOMPARE(boxes.shown().last().title, msg::appTitle());
        QCOMPARE(f.state(), FrameState::Adding);
        QCOMPARE(f.box(QStringLiteral("PayeeName")), QStringLiteral("Typed"));
        f.closeClicked();
        // While a row is loaded, another loads without asking.
        boxes.clear();
        f.listActivated(QStringLiteral("1"));
        f.setBox(QStringLiteral("PayeeName"), QStringLiteral("Changed"));
        // The change typed into row 1 is dropped without a question. Beta in the name box shows
        // that the new row replaced the typed text.
        f.listActivated(QStringLiteral("2"));
        QVERIFY(boxes.shown().isEmpty());
        QCOMPARE(f.state(), FrameState::Editing);
        QCOMPARE(f.box(QStringLiteral("PayeeID")), QStringLiteral("2"));
        QCOMPARE(f.box(QStringLiteral("PayeeName")), QStringLiteral("Beta"));
    }

    void cancel_data()
    {
        // Crosses the two open states with the two answers to the cancel question.
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("yes");
        QTest::newRow("adding, no") << false << false;
        QTest::newRow("adding, yes") << false << true;
        QTest::newRow("editing, no") << true << false;
        QTest::newRow("editing, yes") << true << true;
    }
    void cancel()
    {
        QFETCH(bool, editing);
        QFETCH(bool, yes);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        SimpleMaster f(masters::payeeMaster());
        f.open();
        // Leaves a search in its box before the transaction begins, so that the effect of the
        // cancel on the list can be seen. With A only Alpha, key 1, is listed.
        f.setSearchText(QStringLiteral("A"));
        if (editing)
            f.listActivated(QStringLiteral("1"));
        else
            f.addClicked();
        f.setBox(QStringLiteral("PayeeName"), QStringLiteral("Typed"));
        // What is listed now depends on the way taken. An edit keeps the search, giving {1}.
        // Opening an addition empties the search box, giving {1, 2}. That is why only a cancelled
        // edit changes the list below.
        const QList<qint64> listed = f.listKeys();
        const FrameState before = f.state();
        boxes.answer(yes ? msg::Answer::Yes : msg::Answer::No);
        // The result tells whether the window may close. A close pressed during a transaction
        // returns false even after Yes, because it ends the transaction and not the window.
        QVERIFY(!f.closeClicked());
        QCOMPARE(boxes.lastText(), QStringLiteral("Do you want to Cancel Transaction?"));
        QCOMPARE(boxes.shown().last().title, msg::appTitle());
        if (yes) {
            QCOMPARE(f.state(), FrameState::Idle);
            QVERIFY(f.box(QStringLiteral("PayeeName")).isEmpty());
            QVERIFY(f.box(QStringLiteral("PayeeID")).isEmpty());
        } else {
            QCOMPARE(f.state(), before);
            QCOMPARE(f.box(QStringLiteral("PayeeName")), QStringLiteral("Typed"));
        }
        // Yes empties the search box too: a search left in it lists every
        // row again; otherwise the list stays as it was.
        if (yes && editing)
            QCOMPARE(f.listKeys(), (QList<qint64>{1, 2}));
        else
            QCOMPARE(f.listKeys(), listed);
        // Close in Idle closes without asking.
        if (yes) {
            // The frame is now Idle, so a second press returns true and must show no box.
            boxes.clear();
            QVERIFY(f.closeClicked());
            QVERIFY(boxes.shown().isEmpty());
        }
    }

    // A search made during an addition decides which rows the save lists first, but not what is
    // listed once the window is idle again.
    void searchWhileAddingThenSave()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
        SimpleMaster f(masters::payeeMaster());
        f.open();
        f.setSearchText(QStringLiteral("g"));
        // The first press empties the search box, which lists every row.
        f.addClicked();
        QCOMPARE(f.searchText(), QString());
        QCOMPARE(f.listKeys(), (QList<qint64>{1, 2, 3}));
        f.setSearchText(QStringLiteral("b"));
        f.setBox(QStringLiteral("PayeeName"), QStringLiteral("Zeta"));
        // Holds the keys of the first filled list after the save is pressed. The list is filled
        // more than once during the save, and only this first state shows the searched rows with
        // the new one.
        QList<qint64> shownAtMessage;
        boxes.clear();
        connect(&f, &masters::MasterFrame::listFilled, this, [&] {
            if (shownAtMessage.isEmpty())
                shownAtMessage = f.listKeys();
        });
        // The search for b has left key 2 as the working set and the save adds key 4, so the first
        // fill gives {2, 4}.
        f.addClicked();
        // The searched rows with the new row last, then every row once the
        // boxes (and the search box) are emptied.
        QCOMPARE(shownAtMessage, (QList<qint64>{2, 4}));
        QCOMPARE(f.searchText(), QString());
        QCOMPARE(f.listKeys(), (QList<qint64>{1, 2, 3, 4}));
    }

    // Loading a row makes it the working set, although the list on the screen still shows every
    // row. The next save adds its new row to that set, which gives {2, 4} and not all four keys.
    void saveAfterADoubleClickListsThatRowAndTheNewOne()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
        SimpleMaster f(masters::payeeMaster());
        f.open();
        f.listActivated(QStringLiteral("2"));
        QCOMPARE(f.listKeys(), (QList<qint64>{1, 2, 3})); // the list is not refilled
        f.closeClicked();
        addThrough(f, QStringLiteral("Delta"));
        QCOMPARE(f.listKeys(), (QList<qint64>{2, 4}));
        // Until the next search.
        f.setSearchText(QStringLiteral("*"));
        QCOMPARE(f.listKeys(), (QList<qint64>{1, 2, 3, 4}));
    }

    void search_data()
    {
        // The keys refer to the eight payees stored by the test, in order: Alpha, Beta, bravo,
        // %off, a_b, State Bank Ārya, Москва and Σοφία. A search matches from the start of the
        // name, ignores case and needs no closing asterisk.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qint64>>("keys");
        QTest::newRow("one letter") << "b" << QList<qint64>{2, 3};
        QTest::newRow("capital") << "B" << QList<qint64>{2, 3};
        QTest::newRow("asterisk") << "*" << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("empty") << "" << QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8};
        // The question mark stands for one character, so b?t fits the first three letters of Beta.
        // The rest of the name need not be typed.
        QTest::newRow("question mark") << "b?t" << QList<qint64>{2};
        // Both signs are wildcards in SQL and must lose that meaning. A percent sign taken as one
        // would list all eight rows, and a_ would also find Alpha.
        QTest::newRow("percent is literal") << "%" << QList<qint64>{4};
        QTest::newRow("underscore is literal") << "a_" << QList<qint64>{5};
        // An asterisk in front lets the text stand anywhere in the name: ta ends Beta and lies
        // inside State.
        QTest::newRow("inner asterisk") << "*ta" << QList<qint64>{2, 6};
        QTest::newRow("no match") << "q" << QList<qint64>{};
        QTest::newRow("macron, lower case") << u"state bank ā"_s << QList<qint64>{6};
        QTest::newRow("Cyrillic, upper case") << u"МОС"_s << QList<qint64>{7};
        QTest::newRow("Greek, wildcard") << u"*ΦΊ"_s << QList<qint64>{8};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(QList<qint64>, keys);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("bravo"),
            QStringLiteral("%off"), QStringLiteral("a_b"), u"State Bank Ārya"_s, u"Москва"_s, u"Σοφία"_s});
        SimpleMaster f(masters::payeeMaster());
        f.open();
        // No name begins with x, so the list is empty before the real search. The empty text and
        // the asterisk must therefore bring the rows back and cannot pass on the list filled at
        // opening.
        f.setSearchText(QStringLiteral("x"));
        f.setSearchText(text);
        QCOMPARE(f.listKeys(), keys);
        // Refresh lists all eight rows whatever was searched before, even after a search with no
        // match.
        f.refreshClicked();
        QCOMPARE(f.listKeys().size(), 8);
        QVERIFY(boxes.shown().isEmpty());
    }

    void usedInRefusals_data()
    {
        // The user column is a statement that stores a record naming the master, or nearly naming
        // it. An empty message means that the record must not stop the deletion.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::newRow("payee named by an account")
            << "Payee" << "INSERT INTO Account (AccountID, AccountName, PayeeID) VALUES (900, 'X', 1)"
            << "This Payee has been used in Account and can not be deleted";
        QTest::newRow("TDS category named by an account")
            << "TDSCategory" << "INSERT INTO Account (AccountID, AccountName, TDSCategoryID) VALUES (900, 'X', 1)"
            << "This TDSCategory has been used in Account and can not be deleted";
        QTest::newRow("article named by an item")
            << "Article" << "INSERT INTO Items (ItemId, ItemName, ArticleID) VALUES (1, 'X', 1)"
            << "This Article has been used in items and can not be deleted";
        // The rates are a user of their own. No account names the category here, so a test that
        // looked only at accounts would let the deletion through.
        QTest::newRow("TDS category named only by the rates")
            << "TDSCategory" << "INSERT INTO TDSRates (TDSCategoryID) VALUES (1)"
            << "This TDSCategory has been used in TDS Rates and can not be deleted";
        QTest::newRow("payee named only by the rates")
            << "Payee" << "INSERT INTO TDSRates (PayeeID) VALUES (1)"
            << "This Payee has been used in TDS Rates and can not be deleted";
        QTest::newRow("article named by an old case's key")
            << "Article" << "INSERT INTO Voucher (VoucherID, TransactionType, ArticleID) VALUES (1, 'Old Case', 1)"
            << "This Article has been used in cases and can not be deleted";
        // A new case has no article key, so the name has to be compared, and without regard to
        // case: FIRST is the master First.
        QTest::newRow("article named by a new case's name")
            << "Article"
            << "INSERT INTO Voucher (VoucherID, TransactionType, ArticleID, ArticleName) VALUES (1, 'New Case', 0, 'FIRST')"
            << "This Article has been used in cases and can not be deleted";
        // Both the key and the name match, yet the voucher is a payment. Only vouchers that are
        // cases count as users of an article.
        QTest::newRow("article name in a voucher that is no case")
            << "Article"
            << "INSERT INTO Voucher (VoucherID, TransactionType, ArticleID, ArticleName) VALUES (1, 'Payment', 1, 'First')"
            << "";
        // Firsts begins with the master's name but is another name, so the comparison must cover
        // the whole text.
        QTest::newRow("another article named by a case")
            << "Article"
            << "INSERT INTO Voucher (VoucherID, TransactionType, ArticleID, ArticleName) VALUES (1, 'New Case', 0, 'Firsts')"
            << "";
        for (const char* table : {"PaperHirer", "PaperG1", "PaperG2"})
            QTest::addRow("paper recorded in %s", table)
                << "Paper"
                << QStringLiteral("INSERT INTO %1 (VoucherID, PaperID, Received) VALUES (1, 1, 'N')").arg(table)
                << "This Paper has been used in cases and can not be deleted";
        // The key is compared by value: a row for paper 2 does not hold back paper 1, even in the
        // same table.
        QTest::newRow("another paper recorded by a case")
            << "Paper" << "INSERT INTO PaperHirer (VoucherID, PaperID, Received) VALUES (1, 2, 'Y')" << "";
    }
    // Stores the master First under key 1, then the record from the data row, and presses Delete.
    // Depending on the record the master must be gone or must still be loaded and stored.
    void usedInRefusals()
    {
        QFETCH(QString, table);
        QFETCH(QString, user);
        QFETCH(QString, message);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        SimpleMaster f(masterNamed(table));
        f.open();
        addThrough(f, QStringLiteral("First"));
        exec(user);
        completeRows();
        // Rows that name a master only nearly (another spelling, a case of
        // letters, a key without its row): what the check must tell apart.
        const QByteArray tag = QTest::currentDataTag();
        // Only these three rows leave voucher 1 naming a master that does not exactly exist, so
        // only they announce it to the audit. The names must match the data rows letter for
        // letter. The last one has no paper 2, so completeRows could not fill in its name.
        if (tag == "article named by a new case's name" || tag == "another article named by a case"
            || tag == "another paper recorded by a case")
            testing::breaksOnPurpose(company, {testing::voucherRow(booksaudit::Rule::MasterNamed, 1)},
                QStringLiteral("a case naming a master by another spelling or a key without its row"));
        f.listActivated(QStringLiteral("1"));
        boxes.clear();
        f.deleteClicked();
        const QString countSql = QStringLiteral("SELECT count(*) FROM %1").arg(table);
        if (message.isEmpty()) {
            // An allowed deletion shows two boxes, the question and then the report. The question
            // must come first, as its Yes and No buttons show.
            QCOMPARE(boxes.shown().size(), 2);
            QCOMPARE(boxes.shown().at(0).buttons, msg::Buttons::YesNo);
            QCOMPARE(count(countSql), 0);
            QCOMPARE(f.state(), FrameState::Idle);
        } else {
            // A refusal shows one box only. The used-in tests therefore run before the question,
            // and the user is not asked about a deletion that cannot happen.
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.shown().first().text, message);
            QCOMPARE(boxes.shown().first().title, QStringLiteral("Can Not Delete"));
            QCOMPARE(boxes.shown().first().icon, msg::Icon::Critical);
            QCOMPARE(count(countSql), 1);
            QCOMPARE(f.state(), FrameState::Editing);
            QCOMPARE(f.box(f.nameColumn()), QStringLiteral("First"));
        }
    }

    // The question names the row that will be deleted as it is stored, not as it was edited in the
    // box. Answering No keeps the row and leaves the edit open.
    void deleteAsksWithTheStoredName()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        SimpleMaster f(masters::payeeMaster());
        f.open();
        f.listActivated(QStringLiteral("1"));
        f.setBox(QStringLiteral("PayeeName"), QStringLiteral("Edited"));
        boxes.answer(msg::Answer::No);
        f.deleteClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Payee Name: Alpha\rAre you sure you want to Delete this Payee?"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Payee")), 2);
        QCOMPARE(f.state(), FrameState::Editing);
        // The working set is the one row read for the question: a later
        // addition lists it and the new row.
        f.closeClicked();
        // The No set above holds for one question only. The close before this line and the second
        // deletion below both need the default Yes.
        addThrough(f, QStringLiteral("Gamma"));
        QCOMPARE(f.listKeys(), (QList<qint64>{1, 3}));
        f.listActivated(QStringLiteral("1"));
        f.deleteClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("Payee Deleted"));
        // After the deletion every remaining row is listed again, although the list held just {1,
        // 3} before it.
        QCOMPARE(f.listKeys(), (QList<qint64>{2, 3}));
    }

    // Makes the database refuse writes and checks that an update and an addition both report the
    // error, stay open and keep what was typed, so the user can try again.
    void failedWritesKeepTheWindowAsItWas()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha")});
        SimpleMaster f(masters::payeeMaster());
        f.open();
        // The triggers abort each update and insert on Payee with an error, much as a real failure
        // of the write would. They are created after the first payee is stored, since an insert
        // would fail from then on.
        exec(QStringLiteral("CREATE TRIGGER NoWrites BEFORE UPDATE ON Payee BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        exec(QStringLiteral("CREATE TRIGGER NoAdds BEFORE INSERT ON Payee BEGIN SELECT RAISE(ABORT, 'locked'); END"));
        f.listActivated(QStringLiteral("1"));
        f.setBox(QStringLiteral("PayeeName"), QStringLiteral("Changed"));
        f.updateClicked();
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
        QVERIFY(!boxes.any(QStringLiteral("Payee Updated")));
        QCOMPARE(f.state(), FrameState::Editing);
        QCOMPARE(f.box(QStringLiteral("PayeeName")), QStringLiteral("Changed"));
        f.closeClicked();
        boxes.clear();
        addThrough(f, QStringLiteral("Beta"));
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
        QCOMPARE(f.state(), FrameState::Adding);
        QCOMPARE(f.box(QStringLiteral("PayeeName")), QStringLiteral("Beta"));
        // A key must not stay in the box when its row was not stored, and the list must not show
        // the failed row either.
        QVERIFY(f.box(QStringLiteral("PayeeID")).isEmpty());
        QCOMPARE(f.listKeys(), (QList<qint64>{1}));
    }

    // Another user deleted or renamed the loaded row: neither the update nor
    // the delete reports success or writes; the window keeps the row as it
    // was.
    void writesOnAVanishedRow_data()
    {
        // The left column is the full content of the table afterwards, written as key and name. It
        // is what proves that neither button wrote anything.
        QTest::addColumn<bool>("update");
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("left");
        const QString gone = QStringLiteral("DELETE FROM Payee WHERE PayeeID = 1");
        // The key is still there but the name is not the one that was loaded. Finding the row by
        // its key alone would miss this change.
        const QString renamed = QStringLiteral("UPDATE Payee SET PayeeName = 'Alpha & Sons' WHERE PayeeID = 1");
        const QStringList afterRename{QStringLiteral("1 Alpha & Sons"), QStringLiteral("2 Beta")};
        QTest::newRow("update, deleted") << true << gone << QStringList{QStringLiteral("2 Beta")};
        QTest::newRow("delete, deleted") << false << gone << QStringList{QStringLiteral("2 Beta")};
        QTest::newRow("update, renamed") << true << renamed << afterRename;
        QTest::newRow("delete, renamed") << false << renamed << afterRename;
    }
    // Loads Alpha, types a new name, changes the row behind the frame and then presses one of the
    // buttons. Both must report the conflict and keep the typed text, so nothing is lost or
    // overwritten.
    void writesOnAVanishedRow()
    {
        QFETCH(bool, update);
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, left);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        SimpleMaster f(masters::payeeMaster());
        f.open();
        f.listActivated(QStringLiteral("1"));
        f.setBox(QStringLiteral("PayeeName"), QStringLiteral("Changed"));
        exec(meanwhile);
        boxes.clear();
        if (update)
            f.updateClicked();
        else
            f.deleteClicked();
        QCOMPARE(boxes.lastText(), QStringLiteral("This master has been changed or deleted by another user"));
        QVERIFY(!boxes.any(QStringLiteral("Payee Updated")));
        QVERIFY(!boxes.any(QStringLiteral("Payee Deleted")));
        QCOMPARE(f.state(), FrameState::Editing);
        QCOMPARE(f.box(QStringLiteral("PayeeID")), QStringLiteral("1"));
        QCOMPARE(f.box(QStringLiteral("PayeeName")), QStringLiteral("Changed"));
        // The list is not refilled after the conflict. It still shows key 1 even when that row has
        // been deleted.
        QCOMPARE(f.listKeys(), (QList<qint64>{1, 2}));
        QStringList stored;
        QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT PayeeID, PayeeName FROM Payee ORDER BY PayeeID"));
        while (q.next())
            stored << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        QCOMPARE(stored, left);
    }

    // The row goes after the question, before the delete runs.
    void deleteOfARowGoneAfterTheQuestion()
    {
        // Stands for another user deleting the row while the question was open.
        class Raced : public SimpleMaster {
        public:
            using SimpleMaster::SimpleMaster;
            // The frame calls this twice in a deletion: before the question and again inside the
            // transaction of the write. Overriding it gives the test a place to act between the
            // question and the delete statement.
            QList<masters::UsedInTest> usedInTests() const override
            {
                // On the second call the row disappears before the frame's own delete runs, so
                // that delete finds nothing. The first call must not touch the row, or the
                // question would not be asked.
                if (++calls == 2)
                    exec(QStringLiteral("DELETE FROM Payee WHERE PayeeID = 1"));
                return SimpleMaster::usedInTests();
            }
            // The overridden method is const, so the counter has to be mutable to be changed in
            // it.
            mutable int calls = 0;
        };
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        insertPayees({QStringLiteral("Alpha")});
        Raced f(masters::payeeMaster());
        f.open();
        f.listActivated(QStringLiteral("1"));
        f.deleteClicked();
        // Confirms that the frame checks twice. With only one call the row would not have been
        // removed, and the rest of the test would prove nothing.
        QCOMPARE(f.calls, 2);
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.shown().first().text,
            QStringLiteral("Payee Name: Alpha\rAre you sure you want to Delete this Payee?"));
        // A delete that hits no row is reported as an error and not as a success. The first box
        // was the question, so exactly two boxes are shown.
        QCOMPARE(boxes.lastText(), msg::standardErrorText(3021, QStringLiteral("No current record.")));
        QCOMPARE(f.state(), FrameState::Editing);
        QCOMPARE(f.box(QStringLiteral("PayeeName")), QStringLiteral("Alpha"));
        // Nothing was committed: the stand-in delete ran inside the frame's
        // transaction and was rolled back with it.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Payee")), 1);
    }

    // A refusal decided inside the write's transaction is shown after the
    // rollback: while the box waits for the user, other users can write.
    void noLockWhileARefusalIsShown_data()
    {
        // The three rows cover the three kinds of write, each with a refusal that is decided only
        // after the write has begun. The write column chooses the branch in the test.
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("update: group under its own sub-group")
            << "update" << "A group can not be placed under itself or under one of its own sub-groups.";
        QTest::newRow("delete: account used since the question")
            << "delete" << "This master has been used in transaction and can not be deleted";
        QTest::newRow("save: name stored by another user") << "save" << "Master Already Exists";
    }
    // A box can stay open as long as the user likes. If the frame showed it before rolling back,
    // other users could not write until it was closed. The test asks at each box whether the
    // company is free.
    void noLockWhileARefusalIsShown()
    {
        QFETCH(QString, write);
        QFETCH(QString, refusal);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        // The texts are collected and compared at the end, because a failed comparison inside the
        // callback would leave only the callback. The final message then names each box that was
        // shown under a lock.
        QStringList shownLocked;
        bool questionAnswered = false;
        boxes.onShown([&](const msg::Shown& s) {
            if (!testing::companyFree())
                shownLocked << s.text;
            // Another user posts to the account while the delete's question
            // is open.
            if (s.buttons == msg::Buttons::YesNo && write == QLatin1String("delete")) {
                otherUserWrites(QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, VchNo, Date) "
                                               "VALUES (1, 'Journal', 1, '2024-05-01')"));
                // The entry is balanced, with 5 on the debit side for account 100 and 5 on the
                // credit side for Cash. It comes after the first used-in test has passed, so only
                // the repeated test inside the transaction can find it.
                otherUserWrites(QStringLiteral("INSERT INTO Tran (VoucherID, Date, AccountID, AccountName, DC, Amount) "
                                               "VALUES (1, '2024-05-01', 100, 'Ram Lal', 'D', 5), "
                                               "(1, '2024-05-01', 1, 'Cash', 'C', 5)"));
                questionAnswered = true;
            }
        });
        if (write == QLatin1String("update")) {
            // Group 30 is placed under group 11. Putting group 2 under group 30 is refused because
            // the line of parents from 30 leads by way of 11 back to 2, which would close a
            // circle.
            exec(QStringLiteral("INSERT INTO AccountsGroup VALUES (30, 'Petty Cash', 'N', 11, 'Cash-in-Hand', 'D', 'N')"));
            masters::AccountsGroupMaster f;
            f.open();
            f.listActivated(QStringLiteral("2"));
            f.setPrimary(QStringLiteral("N"));
            f.setBox(QStringLiteral("UnderGroupID"), QStringLiteral("30"));
            f.setBox(QStringLiteral("UnderGroup"), QStringLiteral("Petty Cash"));
            f.takeFocusRequest();
            f.updateClicked();
            QCOMPARE(f.state(), FrameState::Editing);
            QCOMPARE(f.takeFocusRequest(), QStringLiteral("UnderGroup"));
            // The parent of group 2 must still be 0, which shows that the refused update left no
            // trace after its rollback.
            QCOMPARE(count(QStringLiteral("SELECT UnderGroupID FROM AccountsGroup WHERE AccountsGroupID = 2")), 0);
        } else if (write == QLatin1String("delete")) {
            // The account begins without any entries, so the deletion gets as far as its question.
            // The entry is then written by the callback while that question is open.
            exec(QStringLiteral("INSERT INTO Account (AccountID, AccountName, AccountsGroupID, Tag) "
                                "VALUES (100, 'Ram Lal', 16, 'Y')"));
            masters::AccountMaster f;
            f.open();
            f.listActivated(QStringLiteral("100"));
            f.deleteClicked();
            // Without this the branch could pass on a refusal given before any question, which
            // would not test the second check.
            QVERIFY(questionAnswered);
            QCOMPARE(boxes.shown().last().title, masters::kCanNotDelete);
            QCOMPARE(boxes.shown().last().icon, msg::Icon::Critical);
            QCOMPARE(f.state(), FrameState::Editing);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Account WHERE AccountID = 100")), 1);
        } else {
            SimpleMaster f(masters::payeeMaster());
            f.open();
            f.addClicked();
            f.takeFocusRequest();
            f.setBox(f.nameColumn(), QStringLiteral("o'brien"));
            // The name is taken after it was typed and without the box being left, so the clash
            // shows up only at the save.
            otherUserWrites(QStringLiteral("INSERT INTO Payee (PayeeID, PayeeName) VALUES (1, ?)"),
                {QStringLiteral("O'Brien")});
            f.addClicked();
            QCOMPARE(boxes.shown().last().title, f.texts().createTitle);
            QCOMPARE(f.takeFocusRequest(), f.nameColumn());
            QCOMPARE(f.state(), FrameState::Adding);
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Payee")), 1);
        }
        // Each branch must end with its own refusal as the last box. This also proves that a
        // refusal was shown at all, without which an empty list of locked boxes would mean
        // nothing.
        QCOMPARE(boxes.lastText(), refusal);
        QVERIFY2(shownLocked.isEmpty(), qPrintable(u"shown while the company was locked: "_s + shownLocked.join(u" | "_s)));
    }

    void leadingNumber_data()
    {
        // The number is read from the start of the text: blanks in front are skipped and reading
        // stops at the first character that does not fit. In 3.5.1 the second point ends it,
        // giving 3.5. A text without a number, or an empty one, gives 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "42" << 42.0;
        QTest::newRow("blanks and tail") << "  12abc" << 12.0;
        QTest::newRow("fraction") << "3.5.1" << 3.5;
        QTest::newRow("none") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }
    // Needs no company or frame, since the function works on its text alone.
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(masters::leadingNumber(text), value);
    }
};

// Supplies the main function with an application object. The include after it brings in the
// generated code for the test class, which Qt needs because the class is declared in a source file
// and not in a header.
QTEST_MAIN(tst_MasterFrame)
#include "tst_masterframe.moc"
