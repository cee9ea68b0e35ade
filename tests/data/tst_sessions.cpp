#include "common/TestSupport.h"
#include "CompanyFixtures.h"
#include "FigureFixtures.h"

#include "data/Sessions.h"
#include "data/windows/frmSession.h"
#include "platform/Database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace fixture;

namespace {
sessions::SessionRow row(const QString& name, const QString& active)
{
    return {0, name, QDate(2012, 4, 1), QDate(2013, 3, 31), active};
}

QStringList marks()
{
    QStringList m;
    for (const auto& s : sessions::list())
        m << QStringLiteral("%1=%2").arg(s.id).arg(s.active);
    return m;
}
} // namespace

class tst_Sessions : public QObject {
    Q_OBJECT
private slots:
    void keyIsNeverOneStillCarried()
    {
        testing::TempCompany company;
        QCOMPARE(sessions::nextKey(), 1);
        const qint64 first = sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("Y")), false).value();
        const qint64 second = sessions::add(row(QStringLiteral("2013-14"), QStringLiteral("N")), false).value();
        QCOMPARE(first, 1);
        QCOMPARE(second, 2);
        voucher(10, QStringLiteral("Journal"), "2013-05-01", {{QStringLiteral("SessionID"), 2}});
        tran(10, "2013-05-01", 1, "D", 5.0);
        exec(QStringLiteral("UPDATE Tran SET SessionID = 3"));
        // A session that vouchers carry stays.
        QVERIFY(!sessions::remove(second));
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
        QTest::newRow("none") << QString();
    }
    void removeRefusedWhileEntriesCarryIt()
    {
        QFETCH(QString, table);
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("Y")), false);
        sessions::add(row(QStringLiteral("2013-14"), QStringLiteral("N")), false);
        if (!table.isEmpty())
            exec(QStringLiteral("INSERT INTO %1 (VoucherID, SessionID) VALUES (10, 2)").arg(table));
        // Through the window: the second session loaded, Delete, Yes.
        frmSession w;
        w.openWith({});
        w.show();
        auto* lv = fixtures::control<QTreeWidget>(&w, "lv1");
        lv->setCurrentItem(lv->topLevelItem(1));
        emit lv->itemDoubleClicked(lv->topLevelItem(1), 1);
        QCOMPARE(fixtures::control<QLineEdit>(&w, "txtSessionName")->text(), QStringLiteral("2013-14"));
        QTest::mouseClick(fixtures::control<QPushButton>(&w, "cmdDelete"), Qt::LeftButton);
        if (table.isEmpty()) {
            QCOMPARE(boxes.lastText(), QStringLiteral("Session Deleted"));
            QVERIFY(!sessions::find(2));
        } else {
            QCOMPARE(boxes.shown().size(), 1);
            QCOMPARE(boxes.lastText(), QStringLiteral("This master has been used in transaction and can not be deleted"));
            QCOMPARE(boxes.shown().last().title, QStringLiteral("Can Not Delete"));
            QVERIFY(sessions::find(2));
        }
    }

    void removeTestsInsideItsTransaction()
    {
        // A voucher written in the session after the question was answered.
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("Y")), false);
        frmSession w;
        w.openWith({});
        w.show();
        auto* lv = fixtures::control<QTreeWidget>(&w, "lv1");
        lv->setCurrentItem(lv->topLevelItem(0));
        emit lv->itemDoubleClicked(lv->topLevelItem(0), 1);
        boxes.onShown([](const msg::Shown& shown) {
            if (shown.buttons == msg::Buttons::YesNo)
                exec(QStringLiteral("INSERT INTO Voucher (VoucherID, SessionID) VALUES (10, 1)"));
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
    void updateRefusesAnotherSessionsName()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        testing::TempCompany company;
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
        testing::TempCompany company;
        sessions::add(row(QStringLiteral("old"), QStringLiteral("Y")), false);
        QCOMPARE(sessions::asksToMakeActive(typed), asks);
        const qint64 key = sessions::add(row(QStringLiteral("new"), typed), asks).value();
        QCOMPARE(sessions::find(key)->active, stored);
        QCOMPARE(sessions::find(1)->active, asks ? QStringLiteral("N") : QStringLiteral("Y"));
    }

    void answeringNoKeepsOtherMarks()
    {
        testing::TempCompany company;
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
        testing::TempCompany company;
        sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("Y")), false);
        sessions::add(row(QStringLiteral("special"), QStringLiteral("N")), false);
        const auto key = sessions::add(row(typed, QStringLiteral("Y")), true);
        QVERIFY(!key);
        QCOMPARE(marks(), (QStringList{QStringLiteral("1=Y"), QStringLiteral("2=N")}));
    }

    // The window keeps the entry and names the clash when the save refuses.
    void windowKeepsEntryOfStoredName()
    {
        testing::TempCompany company;
        testing::MessageRecorder boxes;
        frmSession w;
        w.openWith({});
        w.show();
        QTest::mouseClick(fixtures::control<QPushButton>(&w, "cmdAdd"), Qt::LeftButton);
        QTest::keyClicks(fixtures::control<QLineEdit>(&w, "txtSessionName"), QStringLiteral("2012-13"));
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
        testing::TempCompany company;
        sessions::add(row(QStringLiteral("a"), QStringLiteral("Y")), false);
        sessions::add(row(QStringLiteral("b"), QStringLiteral("N")), false);
        exec(QStringLiteral("CREATE TRIGGER nope BEFORE UPDATE OF SessionName ON Session "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        sessions::SessionRow r = *sessions::find(2);
        r.active = QStringLiteral("Y");
        r.name = QStringLiteral("changed");
        QVERIFY_THROWS_EXCEPTION(db::SqlError, sessions::update(r, true));
        QCOMPARE(marks(), (QStringList{QStringLiteral("1=Y"), QStringLiteral("2=N")}));
        QCOMPARE(sessions::find(2)->name, QStringLiteral("b"));
    }

    void updateWritesDatesAndName()
    {
        testing::TempCompany company;
        sessions::add(row(QStringLiteral("a"), QStringLiteral("Y")), false);
        sessions::SessionRow r = *sessions::find(1);
        r.name = QStringLiteral("renamed");
        r.startDate = QDate(2020, 1, 31);
        r.active = QStringLiteral("n");
        sessions::update(r, false);
        const auto back = sessions::find(1);
        QCOMPARE(back->name, QStringLiteral("renamed"));
        QCOMPARE(back->startDate, QDate(2020, 1, 31));
        QCOMPARE(back->active, QStringLiteral("N"));
    }

    void searchFromStart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("found");
        QTest::newRow("empty") << "" << 3;
        QTest::newRow("two letters") << "20" << 2;
        QTest::newRow("case") << "SP" << 1;
        QTest::newRow("percent literal") << "%" << 0;
        QTest::newRow("wildcard") << "*-13" << 1;
    }
    void searchFromStart()
    {
        QFETCH(QString, typed);
        QFETCH(int, found);
        testing::TempCompany company;
        sessions::add(row(QStringLiteral("2012-13"), QStringLiteral("N")), false);
        sessions::add(row(QStringLiteral("2013-14"), QStringLiteral("N")), false);
        sessions::add(row(QStringLiteral("special"), QStringLiteral("N")), false);
        QCOMPARE(sessions::list(typed).size(), found);
    }
};

QTEST_MAIN(tst_Sessions)
#include "tst_sessions.moc"
