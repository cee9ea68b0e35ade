/*
 * Exercises the session master of a company database, at one level through the functions of the
 * sessions namespace and at the other through frmSession, driven by simulated clicks and typing. A
 * test first builds a Company, which empties the Session table, then stores its own rows and
 * compares the returned key, the stored row or the active marks. Because the table starts empty,
 * keys run 1, 2, 3 in the order of the adds, and the tests address sessions by those numbers.
 * Window tests also set up a message recorder before they press a button, since the texts of the
 * boxes are part of what they compare.
 */
#include "common/TestSupport.h"
#include "CompanyFixtures.h"
#include "FigureFixtures.h"

#include "data/Sessions.h"
#include "data/windows/frmSession.h"
#include "platform/Database.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace fixture;

namespace {
// Each row made takes the year after the one before, so that no two overlap.
sessions::SessionRow row(const QString& name, const QString& active)
{
    // The counter lives as long as the process, so it runs on from one test to the next. The first
    // call gives 2013-04-01 to 2014-03-31, the second 2014-04-01 to 2015-03-31. A test must
    // therefore read a date back from the stored session instead of assuming it, and the name
    // passed in need not agree with the period.
    static int year = 2012;
    ++year;
    // The leading 0 is no key: sessions::add chooses the key itself and hands it back, as the
    // first test shows by getting 1 and 2 for rows that both came in with 0.
    return {0, name, QDate(year, 4, 1), QDate(year + 1, 3, 31), active};
}

// The session as its window reads it, for its update or delete.
records::Loaded asRead(qint64 id)
{
    // The session must exist, as the result of find is dereferenced without a test. It is read at
    // the moment of the call, so a test that wants the state before some change has to call this
    // before making the change.
    return sessions::loadedOf(*sessions::find(id));
}

// Gives one text for each session in the order of the list, such as "1=Y" and "2=N", so that a
// single comparison covers the number of sessions, their keys and their marks together.
QStringList marks()
{
    QStringList m;
    for (const auto& s : sessions::list())
        m << QStringLiteral("%1=%2").arg(s.id).arg(s.active);
    return m;
}
// A company with its year but no session yet: the sessions here are the
// tests' own.
struct Company : testing::TempCompany {
    Company()
    {
        // Without this the company's own session would take a key, and the literal ids 1, 2 and 3
        // used by the tests would point at the wrong rows.
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM Session"));
        // These values are shared by the whole process, so they are cleared as well; otherwise
        // they could go on naming a session that has just been deleted.
        shared::CurrentSessionID = 0;
        shared::CurrentSessionName.clear();
    }
};
} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once for each row and fetches its columns by name.
class tst_Sessions : public QObject {
    Q_OBJECT
private slots:
    // A new key must pass the numbers still carried by entries as well as those in the Session
    // table. Here the table ends at 2 and voucher 10 carries 2, but its two lines are set to 3.
    // Counting from the table alone would give 3, and the new session would silently take over
    // those lines, so 4 is expected.
    void keyIsNeverOneStillCarried()
    {
        Company company;
        QCOMPARE(sessions::nextKey(), 1);
        const qint64 first = sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("Y")), false).value();
        const qint64 second = sessions::add(row(QStringLiteral("2013-14"), QStringLiteral("N")), false).value();
        QCOMPARE(first, 1);
        QCOMPARE(second, 2);
        voucher(10, QStringLiteral("Journal"), "2013-05-01", {{QStringLiteral("SessionID"), 2}});
        tran(10, "2013-05-01", 1, "D", 5.0);
        tran(10, "2013-05-01", 14, "C", 5.0);
        exec(QStringLiteral("UPDATE Tran SET SessionID = 3"));
        // A session that vouchers carry stays.
        QVERIFY(!sessions::remove(asRead(second)));
        QVERIFY(sessions::find(second));
        // Lines carry 3, which no session has: the next key passes it.
        QCOMPARE(sessions::add(row(QStringLiteral("2014-15"), QStringLiteral("N")), false).value_or(0), 4);
    }

    void removeRefusedWhileEntriesCarryIt_data()
    {
        QTest::addColumn<QString>("table");
        for (const char* t : {"Voucher", "Tran", "Installments", "Receipt", "PDC", "Attachments", "PaperHirer",
                 "PaperG1", "PaperG2"})
            QTest::newRow(t) << QString::fromLatin1(t);
        // The null table name makes this the control case: nothing carries session 2, so the same
        // clicks that are refused in the other cases must delete it here.
        QTest::newRow("none") << QString();
    }
    // Puts session number 2 into the one table named by the data row and then tries to delete that
    // session through the window. The supporting rows do not carry the number, so a table
    // overlooked by the check for use would fail its own case instead of being covered by another
    // one.
    void removeRefusedWhileEntriesCarryIt()
    {
        QFETCH(QString, table);
        Company company;
        testing::MessageRecorder boxes;
        sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("Y")), false);
        sessions::add(row(QStringLiteral("2013-14"), QStringLiteral("N")), false);
        if (!table.isEmpty()) {
            // The row stands in books that are sound otherwise: its voucher,
            // case, installment or paper is there (carrying no session).
            const QByteArray dayText = sessions::find(2)->startDate.toString(Qt::ISODate).toLatin1();
            // The pointer refers to the buffer of dayText, so that byte array has to stay a named
            // variable for as long as day and the lambda below, which copies the pointer, are in
            // use. The day is the first of session 2, which places the entries inside its period.
            const char* day = dayText.constData();
            // Makes a case with its basis row, since installments, receipts, cheques and
            // attachments below need a case to belong to. The case number is the voucher id as
            // text, so id 10 gives case "10".
            const auto newCase = [day](qint64 id) {
                voucher(id, QStringLiteral("New Case"), day, {{QStringLiteral("CaseNo"), QString::number(id)}});
                exec(QStringLiteral("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, 'N')"), {id});
            };
            if (table == QLatin1String("Tran")) {
                voucher(10, QStringLiteral("Journal"), day);
                tran(10, day, 1, "D", 5.0);
                tran(10, day, 14, "C", 5.0);
                // Just the line on account 1 takes the number, while the one on account 14 keeps
                // what it had: a single line is enough to hold the session.
                exec(QStringLiteral("UPDATE Tran SET SessionID = 2 WHERE AccountID = 1"));
            } else if (table == QLatin1String("Installments")) {
                newCase(10);
                installment(1, 10, day, 0.0);
                exec(QStringLiteral("UPDATE Installments SET SessionID = 2"));
            } else if (table == QLatin1String("Receipt")) {
                // The case takes id 11 here because voucher 10 is the receipt itself. The receipt
                // voucher names case 11, and the receipt row ties voucher 10, case 11 and
                // installment 1 together.
                newCase(11);
                installment(1, 11, day, 0.0);
                voucher(10, QStringLiteral("Installment Receipt"), day, {{QStringLiteral("CaseID"), 11}});
                receiptRow(10, 11, 1, day, 0.0);
                exec(QStringLiteral("UPDATE Receipt SET SessionID = 2"));
            } else if (table.startsWith(QLatin1String("Paper"))) {
                // The paper goes in first so that the PaperID 1 of the next insert has something
                // to refer to. PaperHirer, PaperG1 and PaperG2 take the same columns, so one
                // statement with the table name filled in serves all three.
                exec(QStringLiteral("INSERT INTO Paper (PaperID, PaperName) VALUES (1, 'Ration Card')"));
                exec(QStringLiteral("INSERT INTO %1 (VoucherID, SessionID, PaperID, PaperName) "
                                    "VALUES (10, 2, 1, 'Ration Card')").arg(table));
            } else if (table == QLatin1String("Voucher")) {
                voucher(10, QStringLiteral("Journal"), day, {{QStringLiteral("SessionID"), 2}});
            } else if (table == QLatin1String("PDC")) {
                newCase(10);
                exec(QStringLiteral("INSERT INTO PDC (VoucherID, SessionID, PDCNo, PDCDate) VALUES (10, 2, '123456', ?)"),
                    {QString::fromLatin1(day)});
            } else if (table == QLatin1String("Attachments")) {
                newCase(10);
                exec(QStringLiteral("INSERT INTO Attachments (VoucherID, SessionID, DocumentName, Path) "
                                    "VALUES (10, 2, 'Agreement', 'agreement.pdf')"));
            } else {
                exec(QStringLiteral("INSERT INTO %1 (VoucherID, SessionID) VALUES (10, 2)").arg(table));
            }
        }
        // Through the window: the second session loaded, Delete, Yes.
        frmSession w;
        w.openWith({});
        w.show();
        auto* lv = fixtures::control<QTreeWidget>(&w, "lv1");
        lv->setCurrentItem(lv->topLevelItem(1));
        emit lv->itemDoubleClicked(lv->topLevelItem(1), 1);
        // Confirms which row the double click loaded before Delete is pressed. If the list were in
        // another order, the test would stop here instead of deleting the wrong session and
        // misreading the result.
        QCOMPARE(fixtures::control<QLineEdit>(&w, "txtSessionName")->text(), QStringLiteral("2013-14"));
        QTest::mouseClick(fixtures::control<QPushButton>(&w, "cmdDelete"), Qt::LeftButton);
        if (table.isEmpty()) {
            QCOMPARE(boxes.lastText(), QStringLiteral("Session Deleted"));
            QVERIFY(!sessions::find(2));
        } else {
            // A single box means the refusal came before the Yes/No question was put. The test
            // after this one has two boxes, because there the session is still free when the
            // question appears.
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.lastText(), QStringLiteral("This master has been used in transaction and can not be deleted"));
            QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Delete"));
            QVERIFY(sessions::find(2));
        }
    }

    void removeTestsInsideItsTransaction()
    {
        // A voucher written in the session after the question was answered.
        Company company;
        testing::MessageRecorder boxes;
        sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("Y")), false);
        frmSession w;
        w.openWith({});
        w.show();
        auto* lv = fixtures::control<QTreeWidget>(&w, "lv1");
        lv->setCurrentItem(lv->topLevelItem(0));
        emit lv->itemDoubleClicked(lv->topLevelItem(0), 1);
        // The hook runs when the question is shown, so the voucher appears after the window's
        // first check has passed and before the delete does its work. Testing for the Yes/No
        // buttons keeps the later refusal box from inserting voucher 10 a second time.
        boxes.onShown([](const msg::Shown& shown) {
            if (shown.buttons == msg::Buttons::YesNo)
                exec(QStringLiteral("INSERT INTO Voucher (VoucherID, SessionID, TransactionType, VchNo, Date) "
                                    "VALUES (10, 1, 'Journal', 1, ?)"),
                    {sessions::find(1)->startDate.toString(Qt::ISODate)});
        });
        QTest::mouseClick(fixtures::control<QPushButton>(&w, "cmdDelete"), Qt::LeftButton);
        QCOMPARE(boxes.shown().size(), 2);
        QCOMPARE(boxes.lastText(), QStringLiteral("This master has been used in transaction and can not be deleted"));
        QVERIFY(sessions::find(1));
    }

    void updateRefusesAnotherSessionsName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::newRow("another session's name") << "2012-13" << true;
        QTest::newRow("another session's name in capitals") << "SPECIAL" << true;
        QTest::newRow("its own name in capitals") << "2013-14B" << false;
        QTest::newRow("a free name") << "2014-15" << false;
    }
    // Names clash regardless of case, but a session never clashes with itself. Session 3 is stored
    // as "2013-14b": typing "SPECIAL" meets session 2 and is refused, while "2013-14B" meets only
    // its own row and is written in the new spelling.
    void updateRefusesAnotherSessionsName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        Company company;
        testing::MessageRecorder boxes;
        sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("Y")), false);
        sessions::add(row(QStringLiteral("special"), QStringLiteral("N")), false);
        sessions::add(row(QStringLiteral("2013-14b"), QStringLiteral("N")), false);
        frmSession w;
        w.openWith({});
        w.show();
        auto* lv = fixtures::control<QTreeWidget>(&w, "lv1");
        lv->setCurrentItem(lv->topLevelItem(2));
        emit lv->itemDoubleClicked(lv->topLevelItem(2), 1);
        auto* name = fixtures::control<QLineEdit>(&w, "txtSessionName");
        QCOMPARE(name->text(), QStringLiteral("2013-14b"));
        name->setText(typed);
        QTest::mouseClick(fixtures::control<QPushButton>(&w, "cmdUpdate"), Qt::LeftButton);
        if (refused) {
            QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
            QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Create Session"));
            QCOMPARE(sessions::find(3)->name, QStringLiteral("2013-14b"));
            // The edit stays open with the typed name.
            QCOMPARE(name->text(), typed);
            QCOMPARE(fixtures::control<QPushButton>(&w, "cmdClose")->text(), QStringLiteral("&Cancel"));
        } else {
            QCOMPARE(boxes.lastText(), QStringLiteral("Session Updated"));
            QCOMPARE(sessions::find(3)->name, typed);
        }
    }

    // Pairs a typed mark with whether it raises the question and with what is stored. Marks are
    // stored in capitals, but just a single y or Y counts as making the session active: "yy" is
    // kept as "YY" and asks nothing.
    void activeMark_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Y") << "Y" << true << "Y";
        QTest::newRow("y") << "y" << true << "Y";
        QTest::newRow("yy") << "yy" << false << "YY";
        QTest::newRow("N") << "n" << false << "N";
    }
    void activeMark()
    {
        QFETCH(QString, typed);
        QFETCH(bool, asks);
        QFETCH(QString, stored);
        Company company;
        sessions::add(row(QStringLiteral("old"), QStringLiteral("Y")), false);
        QCOMPARE(sessions::asksToMakeActive(typed), asks);
        // The second argument stands for the answer Yes and takes the mark from the other
        // sessions. Typed "y" gives asks = true, so the new session gets "Y" and session 1 drops
        // to "N"; typed "yy" gives false, and session 1 keeps its "Y".
        const qint64 key = sessions::add(row(QStringLiteral("new"), typed), asks).value();
        QCOMPARE(sessions::find(key)->active, stored);
        QCOMPARE(sessions::find(1)->active, asks ? QStringLiteral("N") : QStringLiteral("Y"));
    }

    // With false as the second argument an add leaves the other marks alone, so two sessions can
    // both be active. Code that looks for the active session has to allow for more than one.
    void answeringNoKeepsOtherMarks()
    {
        Company company;
        sessions::add(row(QStringLiteral("a"), QStringLiteral("Y")), false);
        sessions::add(row(QStringLiteral("b"), QStringLiteral("Y")), false);
        QCOMPARE(marks(), (QStringList{QStringLiteral("1=Y"), QStringLiteral("2=Y")}));
    }

    // A name stored after it was typed (by another user) is refused by the
    // save itself: nothing is written and no mark moves.
    void saveRefusesStoredName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("same") << "2012-13";
        QTest::newRow("other case") << "Special";
    }
    void saveRefusesStoredName()
    {
        QFETCH(QString, typed);
        Company company;
        sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("Y")), false);
        sessions::add(row(QStringLiteral("special"), QStringLiteral("N")), false);
        // The refused row is marked Y and asks to clear the others, so a save that moved marks
        // before testing the name would show "1=N" below. "Special" also clashes with the stored
        // "special", as case does not count.
        const auto key = sessions::add(row(typed, QStringLiteral("Y")), true);
        QVERIFY(!key);
        QCOMPARE(marks(), (QStringList{QStringLiteral("1=Y"), QStringLiteral("2=N")}));
    }

    // The window keeps the entry and names the clash when the save refuses.
    void windowKeepsEntryOfStoredName()
    {
        Company company;
        testing::MessageRecorder boxes;
        frmSession w;
        w.openWith({});
        w.show();
        // The same button has two roles: the first click opens a new entry and turns its text to
        // "&Save", and the second click further down performs the save. A refused save must leave
        // it in the second role.
        QTest::mouseClick(fixtures::control<QPushButton>(&w, "cmdAdd"), Qt::LeftButton);
        QTest::keyClicks(fixtures::control<QLineEdit>(&w, "txtSessionName"), QStringLiteral("2012-13"));
        // Focus moves on while the name is still free. The clash is stored afterwards, so it is
        // left to the save to find it.
        fixtures::control<QLineEdit>(&w, "txtActive")->setFocus();
        QTest::keyClicks(fixtures::control<QLineEdit>(&w, "txtActive"), QStringLiteral("N"));
        // Stored by another user after the name was typed.
        sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("N")), false);
        QTest::mouseClick(fixtures::control<QPushButton>(&w, "cmdAdd"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Master Already Exists"));
        QCOMPARE(sessions::list().size(), 1);
        QCOMPARE(fixtures::control<QPushButton>(&w, "cmdAdd")->text(), QStringLiteral("&Save"));
        QCOMPARE(fixtures::control<QLineEdit>(&w, "txtSessionName")->text(), QStringLiteral("2012-13"));
    }

    void failedUpdateKeepsMarks()
    {
        Company company;
        sessions::add(row(QStringLiteral("a"), QStringLiteral("Y")), false);
        sessions::add(row(QStringLiteral("b"), QStringLiteral("N")), false);
        // The trigger fires on updates that set SessionName, so a statement that merely takes the
        // mark from session 1 gets through and the one renaming session 2 fails. Marks of "1=Y"
        // and "2=N" afterwards show that both belong to one transaction and are undone together.
        exec(QStringLiteral("CREATE TRIGGER nope BEFORE UPDATE OF SessionName ON Session "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        sessions::SessionRow r = *sessions::find(2);
        r.active = QStringLiteral("Y");
        r.name = QStringLiteral("changed");
        QVERIFY_THROWS_EXCEPTION(db::SqlError, sessions::update(r, asRead(2), true));
        QCOMPARE(marks(), (QStringList{QStringLiteral("1=Y"), QStringLiteral("2=N")}));
        QCOMPARE(sessions::find(2)->name, QStringLiteral("b"));
    }

    // Another user renamed or deleted the session after the window read it:
    // neither the update nor the delete writes over that.
    void changedSinceReadIsRefused_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("renamed") << "UPDATE Session SET SessionName = 'b' WHERE SessionID = 1";
        QTest::newRow("deleted") << "DELETE FROM Session WHERE SessionID = 1";
    }
    void changedSinceReadIsRefused()
    {
        QFETCH(QString, meanwhile);
        Company company;
        sessions::add(row(QStringLiteral("a"), QStringLiteral("Y")), false);
        // Read before the other user's statement runs, as the window would have done. Taken
        // afterwards it would match the changed row, and neither call below would have anything to
        // refuse.
        const records::Loaded loaded = asRead(1);
        sessions::SessionRow r = *sessions::find(1);
        r.name = QStringLiteral("renamed");
        exec(meanwhile);
        const std::optional<sessions::SessionRow> before = sessions::find(1);
        QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, sessions::update(r, loaded, false));
        QVERIFY_THROWS_EXCEPTION(records::ChangedByAnotherUser, sessions::remove(loaded));
        // Covers both cases: a renamed session must still be there under the name "b", and a
        // deleted one must not come back through the refused update.
        QCOMPARE(sessions::find(1).has_value(), before.has_value());
        if (before)
            QCOMPARE(sessions::find(1)->name, before->name);
    }

    void updateWritesDatesAndName()
    {
        Company company;
        sessions::add(row(QStringLiteral("a"), QStringLiteral("Y")), false);
        // Starting from the stored row keeps the key and the end date as they were, so only the
        // fields set here change. The lower-case mark comes back as "N", as it does on an add.
        sessions::SessionRow r = *sessions::find(1);
        r.name = QStringLiteral("renamed");
        r.startDate = QDate(2020, 1, 31);
        r.active = QStringLiteral("n");
        sessions::update(r, asRead(1), false);
        const auto back = sessions::find(1);
        QCOMPARE(back->name, QStringLiteral("renamed"));
        QCOMPARE(back->startDate, QDate(2020, 1, 31));
        QCOMPARE(back->active, QStringLiteral("N"));
    }

    // A period that shares a day with another session's is refused on add
    // and on update (the window names the other session); periods that only
    // touch end to start are not.
    void periodsNeverOverlap_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("refused");
        QTest::newRow("moved to start inside") << QDate(2025, 1, 1) << QDate(2026, 3, 31) << true;
        // Both ends belong to the period. A session ending on 2024-04-01 shares that one day with
        // the stored one, which begins then, and is refused; ending on 2024-03-31 it merely
        // touches and is accepted.
        QTest::newRow("ends on its first day") << QDate(2023, 4, 1) << QDate(2024, 4, 1) << true;
        QTest::newRow("starts on its last day") << QDate(2025, 3, 31) << QDate(2026, 3, 31) << true;
        QTest::newRow("around it") << QDate(2024, 1, 1) << QDate(2025, 12, 31) << true;
        QTest::newRow("the day after") << QDate(2025, 4, 1) << QDate(2026, 3, 31) << false;
        QTest::newRow("the day before") << QDate(2023, 4, 1) << QDate(2024, 3, 31) << false;
    }
    void periodsNeverOverlap()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(bool, refused);
        Company company;
        sessions::add({0, QStringLiteral("2024-2025"), QDate(2024, 4, 1), QDate(2025, 3, 31), QStringLiteral("Y")}, false);
        // Lies years away from the tested periods, so that when this session is moved below,
        // 2024-2025 is the one it can run into.
        const qint64 later = sessions::add({0, QStringLiteral("2030-2031"), QDate(2030, 4, 1), QDate(2031, 3, 31),
                                               QStringLiteral("N")}, false)
                                 .value();
        sessions::Refusal refusal;
        const auto added = sessions::add({0, QStringLiteral("new"), start, end, QStringLiteral("N")}, false, &refusal);
        QCOMPARE(!added, refused);
        QCOMPARE(refusal.overlaps.has_value(), refused);
        if (refused) {
            QCOMPARE(refusal.overlaps->name, QStringLiteral("2024-2025"));
            QVERIFY(!refusal.nameTaken);
            QCOMPARE(sessions::list().size(), 2);
        }
        // The same period given to a stored session by an update.
        sessions::SessionRow moved = *sessions::find(later);
        moved.startDate = start;
        moved.endDate = end;
        // An accepted session now occupies exactly the period that the update is about to use. It
        // has to go first, or the update would be refused because of it and not because of
        // 2024-2025.
        if (added)
            QVERIFY(sessions::remove(asRead(*added)));
        QCOMPARE(sessions::update(moved, asRead(later), false), !refused);
        QCOMPARE(sessions::find(later)->startDate, refused ? QDate(2030, 4, 1) : start);
    }

    // The window says which session the period overlaps and keeps the edit.
    void windowRefusesAnOverlap()
    {
        Company company;
        testing::MessageRecorder boxes;
        sessions::add({0, QStringLiteral("2024-2025"), QDate(2024, 4, 1), QDate(2025, 3, 31), QStringLiteral("Y")}, false);
        sessions::add({0, QStringLiteral("2025-2026"), QDate(2025, 4, 1), QDate(2026, 3, 31), QStringLiteral("N")}, false);
        frmSession w;
        w.openWith({});
        w.show();
        auto* list = fixtures::control<QTreeWidget>(&w, "lv1");
        // Looks the session up by its key in the first column instead of by position, so the test
        // does not depend on how the list is sorted.
        list->setCurrentItem(list->findItems(QStringLiteral("2"), Qt::MatchExactly, 0).value(0));
        QVERIFY(list->currentItem());
        w.lv1_DblClick();
        auto* start = fixtures::control<QDateEdit>(&w, "dtpStartDate");
        // Moving the start from 2025-04-01 back to 2025-01-01 makes the period cover January to
        // March 2025, which the first session holds up to 2025-03-31.
        start->setDate(QDate(2025, 1, 1));
        QTest::mouseClick(fixtures::control<QPushButton>(&w, "cmdUpdate"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(),
            QStringLiteral("The period overlaps the session 2024-2025 (01-04-2024 to 31-03-2025): sessions may not overlap."));
        QCOMPARE(sessions::find(2)->startDate, QDate(2025, 4, 1));
        QCOMPARE(start->date(), QDate(2025, 1, 1));
    }

    // Session names are kept in the masters' one form: blanks around and
    // inside do not make a second session, invisible characters are refused.
    void namesInOneForm()
    {
        Company company;
        const qint64 key = sessions::add(row(QStringLiteral("  2024-25\t"), QStringLiteral("Y")), false).value();
        QCOMPARE(sessions::find(key)->name, QStringLiteral("2024-25"));
        sessions::Refusal refusal;
        QVERIFY(!sessions::add(row(QStringLiteral("2024-25 "), QStringLiteral("N")), false, &refusal));
        QVERIFY(refusal.nameTaken);
        // The flags are cleared because the same object is passed again; a nameTaken left from the
        // refusal above would blur the reason for the next one. The character in the next name is
        // a zero-width space, which cannot be seen on screen.
        refusal = {};
        QVERIFY(!sessions::add(row(QStringLiteral("2025\u200b-26"), QStringLiteral("N")), false, &refusal));
        QVERIFY(refusal.badCharacter);
        QCOMPARE(sessions::list().size(), 1);
    }

    void searchFromStart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found");
        QTest::newRow("empty") << "" << 3;
        QTest::newRow("two letters") << "20" << 2;
        QTest::newRow("case") << "SP" << 1;
        QTest::newRow("percent literal") << "%" << 0;
        // The star stands for any run of characters, so the pattern can reach past the start of
        // the name: "2012-13" matches, "2013-14" does not, as its hyphen is followed by 14. The
        // percent sign has no such meaning and finds nothing.
        QTest::newRow("wildcard") << "*-13" << 1;
    }
    void searchFromStart()
    {
        QFETCH(QString, typed);
        QFETCH(int, found);
        Company company;
        sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("N")), false);
        sessions::add(row(QStringLiteral("2013-14"), QStringLiteral("N")), false);
        sessions::add(row(QStringLiteral("special"), QStringLiteral("N")), false);
        QCOMPARE(sessions::list(typed).size(), found);
    }
};

// The macro supplies main with an application object, which the windows need. The moc output is
// included below because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(tst_Sessions)
#include "tst_sessions.moc"
