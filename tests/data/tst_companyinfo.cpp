/*
 * Checks that the 36 editable company texts travel unchanged between the Company table,
 * companyinfo::load and save, and the boxes of frmCompany, and that a refused save leaves the
 * table as it was. A test that touches data first builds a TempCompany, whose database is reached
 * through the connection name C, and as a rule inserts the one row that load and save work on. The
 * window tests then call openWith to fill the boxes, change some texts and trigger cmdUpdate. The
 * outcome is read twice: from the MessageRecorder, which has to exist before the window can show a
 * message, and by SQL from the table.
 */
#include "common/TestSupport.h"
#include "data/Companies.h"
#include "data/CompanyInfo.h"
#include "data/windows/frmCompany.h"
#include "platform/Database.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {
// The open company's own database. The list of companies is a second database,
// db::CompaniesDatabase, whose table is also called Company, so the connection decides which of
// the two a statement reaches.
const QString C = db::CompanyDatabase;

// The company's row with a distinct text in every edited column.
QStringList distinctValues(const QString& tag)
{
    QStringList v;
    // The tag "v-" and the column TANNo give "v-TANNo". As no two texts are alike, values swapped
    // between two columns fail a comparison.
    for (const QString& c : companyinfo::columns())
        v << tag + c;
    return v;
}

void insertCompanyRow()
{
    // SessionName is not among the edited columns; roundTrip reads it back to see that a save
    // leaves it alone.
    db::exec(C, QStringLiteral("INSERT INTO Company (CompanyName, SessionID, SessionName) VALUES ('Sample Finance', 1, '2013-14')"));
}

// Has no WHERE because the tests keep a single row. The QVariant is handed on as it is, so that a
// caller can tell NULL from an empty text.
QVariant stored(const QString& column)
{
    // The name goes into the SQL in double quotes, and SQLite can take an unknown quoted name for
    // a text literal. A misspelt column would then return its own name instead of an error.
    Q_ASSERT(companyinfo::columns().contains(column));
    return db::scalar(C, QStringLiteral("SELECT \"%1\" FROM Company").arg(column));
}
} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table for the slot of
// the same name, which then runs once for each row with a fresh company.
class tst_CompanyInfo : public QObject {
    Q_OBJECT
private slots:
    void columnsAreTheEditedOnes()
    {
        // Order matters as much as content: values travel as a plain list and box i is compared
        // with column i, so a column put in or taken out shifts the ones after it. Other tests
        // rely on index 0 being the name and index 4 the city.
        const QStringList& c = companyinfo::columns();
        QCOMPARE(c.size(), 36);
        QCOMPARE(c.first(), QStringLiteral("CompanyName"));
        QCOMPARE(c.at(11), QStringLiteral("TINNo"));
        QCOMPARE(c.at(12), QStringLiteral("TANNo"));
        QCOMPARE(c.at(14), QStringLiteral("Add1"));
        QCOMPARE(c.last(), QStringLiteral("Add22"));
    }

    void roundTrip()
    {
        testing::TempCompany co;
        insertCompanyRow();
        const QStringList values = distinctValues(QStringLiteral("v-"));
        companyinfo::save(values);
        QCOMPARE(companyinfo::load(), values);
        // Columns the window does not edit are left alone.
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT SessionName FROM Company")).toString(), QStringLiteral("2013-14"));
        // A save that added a row instead of updating the existing one would pass the load check
        // above or not by chance; the count settles it.
        QCOMPARE(db::scalar(C, QStringLiteral("SELECT count(*) FROM Company")).toInt(), 1);
    }

    void emptyColumnsShowEmptyAndTheFillGoesOn()
    {
        // Locals are destroyed in reverse order, so declaring the company first keeps it alive
        // until the window and the recorder are gone.
        testing::TempCompany co;
        insertCompanyRow();
        companyinfo::save(distinctValues(QStringLiteral("v-")));
        // TANNo is at index 12 and Add22 is the last column. A fill that stopped at the first NULL
        // would leave filled columns after it blank, and the loop below would fail on them.
        db::exec(C, QStringLiteral("UPDATE Company SET TANNo = NULL, Add5 = NULL, Add22 = ''"));
        testing::MessageRecorder boxes;
        frmCompany w;
        w.openWith({});
        QVERIFY(boxes.shown().isEmpty());
        const QList<QLineEdit*> boxesOfWindow = w.boxes();
        for (int i = 0; i < boxesOfWindow.size(); ++i) {
            const QString column = companyinfo::columns().at(i);
            const bool empty = column == QLatin1String("TANNo") || column == QLatin1String("Add5") || column == QLatin1String("Add22");
            // QString compares a null and an empty text as equal, so this does not depend on which
            // of the two a box returns.
            QCOMPARE(boxesOfWindow.at(i)->text(), empty ? QString() : QStringLiteral("v-") + column);
        }
        // An Update stores empty texts, not "no value".
        w.findChild<QPushButton*>("cmdUpdate")->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Company Updated"));
        // This check tells the two apart. For NULL, toString gives an empty text as well, so the
        // next line would pass either way.
        QCOMPARE(stored(QStringLiteral("TANNo")).isNull(), false);
        QCOMPARE(stored(QStringLiteral("TANNo")).toString(), QString());
    }

    void windowBoxesMapToTheirColumns()
    {
        testing::TempCompany co;
        insertCompanyRow();
        testing::MessageRecorder boxes;
        frmCompany w;
        w.openWith({});
        // Each box, named after its column, writes that column.
        for (QLineEdit* box : w.boxes()) {
            // Drops the three-letter prefix, so txtCity gives City. Two boxes are spelt unlike
            // their columns: txtTinNo gives TinNo, which has to become TINNo before the lookup.
            QString column = box->objectName().mid(3);
            if (column == QLatin1String("TinNo"))
                column = QStringLiteral("TINNo");
            else if (column == QLatin1String("TanNo"))
                column = QStringLiteral("TANNo");
            QVERIFY2(companyinfo::columns().contains(column), qPrintable(column));
            box->setText(QStringLiteral("w-") + column);
        }
        w.findChild<QPushButton*>("cmdUpdate")->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("Company Updated"));
        QCOMPARE(boxes.shown().last().title, QStringLiteral("Company Information"));
        // Goes through the columns, not the boxes, so a column that no box writes is found too: it
        // would lack its "w-" text.
        for (const QString& column : companyinfo::columns())
            QCOMPARE(stored(column).toString(), QStringLiteral("w-") + column);
    }

    // A name another company of the list holds is refused, as Create
    // Company refuses it (blanks folded, case ignored); the company's own
    // name and the names of its years are kept. A name taken reaches the
    // company's record of the list in the same save, and Create Company then
    // refuses it; the company's other years keep theirs.
    void nameOfAnotherCompanyRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        // The first five rows are spellings of record 3's name, "Star Finance". They differ only
        // in capitals or blanks and must all count as that name.
        QTest::newRow("another company's name") << "Star Finance" << true;
        QTest::newRow("another company's name in other capitals") << "STAR finance" << true;
        QTest::newRow("another company's name, two blanks inside") << "Star  Finance" << true;
        QTest::newRow("another company's name, a blank at the end") << "Star Finance " << true;
        QTest::newRow("another company's name, a no-break space") << QStringLiteral("Star\u00A0Finance") << true;
        // The list already holds the names of these three rows, but only in records of the same
        // company: "Sample Finance" in 1 and 2, "Sample Vahan Finance" in 4.
        QTest::newRow("its own name, held by its other year") << "Sample Finance" << false;
        QTest::newRow("its own name in other capitals and blanks") << "SAMPLE  finance" << false;
        QTest::newRow("the name its next year was given") << "Sample Vahan Finance" << false;
        QTest::newRow("a free name") << "Sample Motor Finance" << false;
    }
    void nameOfAnotherCompanyRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        testing::TempCompany co;
        insertCompanyRow();
        // Record 1 is the company open; 2 its year before, 4 its year after
        // (renamed there), both linked by the year they were carried from.
        db::exec(db::CompaniesDatabase, QStringLiteral("ALTER TABLE Company ADD COLUMN CompanyUID TEXT DEFAULT ''"));
        db::exec(db::CompaniesDatabase, QStringLiteral("ALTER TABLE Company ADD COLUMN CarriedFromUID TEXT DEFAULT ''"));
        // Following CarriedFromUID, the chain is 2 (u-2024), then 1 (u-2025), then 4 (u-2026).
        // Record 3 has no link to it, which makes it the other company. Only record 1 has the
        // temporary company's folder as its Path.
        db::exec(db::CompaniesDatabase,
            QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path, StartDate, EndDate, CompanyUID, "
                           "CarriedFromUID) VALUES "
                           "(1, 'Sample Finance', ?, '2025-04-01', '2026-03-31', 'u-2025', 'u-2024'), "
                           "(2, 'Sample Finance', '/elsewhere/one', '2024-04-01', '2025-03-31', 'u-2024', ''), "
                           "(3, 'Star Finance', '/elsewhere/two', '2025-04-01', '2026-03-31', 'u-star', ''), "
                           "(4, 'Sample Vahan Finance', '/elsewhere/three', '2026-04-01', '2027-03-31', 'u-2026', "
                           "'u-2025')"),
            {co.folder()});
        // The result of find is used without a check, so pass only ids inserted above.
        const auto listed = [](qint64 id) { return companies::find(id)->name; };
        testing::MessageRecorder boxes;
        frmCompany w;
        w.openWith({});
        w.boxes().at(0)->setText(typed);
        // A second change beside the name: if the name is refused, City must stay unwritten too,
        // which shows that the save is all or nothing.
        w.boxes().at(4)->setText(QStringLiteral("Westgate"));
        w.findChild<QPushButton*>("cmdUpdate")->click();
        QCOMPARE(boxes.shown().size(), 1);
        if (refused) {
            QCOMPARE(boxes.lastText(), companies::kCompanyNameHeld);
            QCOMPARE(boxes.shown().last().title, QStringLiteral("Company Information"));
            QCOMPARE(stored(QStringLiteral("CompanyName")).toString(), QStringLiteral("Sample Finance"));
            QVERIFY(stored(QStringLiteral("City")).toString().isEmpty());
            QCOMPARE(w.boxes().at(0)->text(), typed);
            QCOMPARE(listed(1), QStringLiteral("Sample Finance"));
            // The refusal is in save itself, not only in the window. The list has 1 value instead
            // of 36, so the name has to be judged before the others are needed.
            QVERIFY_THROWS_EXCEPTION(companyinfo::NameHeld, companyinfo::save(QStringList{typed}));
        } else {
            QCOMPARE(boxes.lastText(), QStringLiteral("Company Updated"));
            QCOMPARE(stored(QStringLiteral("CompanyName")).toString(), typed);
            QCOMPARE(stored(QStringLiteral("City")).toString(), QStringLiteral("Westgate"));
            QCOMPARE(listed(1), typed);
            QCOMPARE(listed(2), QStringLiteral("Sample Finance"));
            QCOMPARE(listed(4), QStringLiteral("Sample Vahan Finance"));
            // Records 2, 3 and 4 are left out of the search, so only record 1 can match. The blank
            // added at the end shows that the new name is compared folded as well.
            QVERIFY(companies::nameExists(typed + QStringLiteral(" "), {2, 3, 4}));
        }
        QCOMPARE(listed(3), QStringLiteral("Star Finance"));
    }

    // Another clerk renames the company while the window shows it: the
    // window's Update is refused and writes nothing over the new name; shown
    // again, the window updates.
    void companyRenamedByAnotherClerkIsNotWrittenOver()
    {
        testing::TempCompany co;
        insertCompanyRow();
        testing::MessageRecorder boxes;
        frmCompany w;
        w.openWith({});
        QCOMPARE(w.boxes().at(0)->text(), QStringLiteral("Sample Finance"));
        const QString other = QStringLiteral("OtherClerk");
        // A second connection to the same file plays the other clerk, so the window's connection
        // can learn of the change only from the database.
        db::open(other, db::filePath(C));
        db::exec(other, QStringLiteral("UPDATE Company SET CompanyName = 'Sample Motor Finance'"));
        db::close(other);
        // Only City is edited. The name box still holds "Sample Finance", so a plain write of all
        // boxes would put the old name back.
        w.boxes().at(4)->setText(QStringLiteral("Westgate"));
        QTest::mouseClick(w.findChild<QPushButton*>("cmdUpdate"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("This master has been changed or deleted by another user"));
        QCOMPARE(stored(QStringLiteral("CompanyName")).toString(), QStringLiteral("Sample Motor Finance"));
        QVERIFY(stored(QStringLiteral("City")).toString().isEmpty());
        QCOMPARE(w.boxes().at(4)->text(), QStringLiteral("Westgate"));
        // Opening again reads the row afresh, which also replaces the City text typed before; it
        // is therefore typed a second time.
        w.openWith({});
        QCOMPARE(w.boxes().at(0)->text(), QStringLiteral("Sample Motor Finance"));
        w.boxes().at(4)->setText(QStringLiteral("Westgate"));
        QTest::mouseClick(w.findChild<QPushButton*>("cmdUpdate"), Qt::LeftButton);
        QCOMPARE(boxes.lastText(), QStringLiteral("Company Updated"));
        QCOMPARE(stored(QStringLiteral("City")).toString(), QStringLiteral("Westgate"));
    }

    // Enter on Update updates once: the focus goes back to the first box, so
    // the next Enter moves on from there.
    void enterOnUpdateUpdatesOnce()
    {
        testing::TempCompany co;
        insertCompanyRow();
        testing::MessageRecorder boxes;
        frmCompany w;
        w.openWith({});
        w.show();
        w.activateWindow();
        // Focus and key events need an active window; without the wait, focusWidget could still be
        // null.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* name = w.findChild<QLineEdit*>("txtCompanyName");
        // The window opens with the focus in Company Name.
        QCOMPARE(QApplication::focusWidget(), name);
        auto* update = w.findChild<QPushButton*>("cmdUpdate");
        auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        // Leaves the first tab, so that index 0 after the update proves the window went back to
        // it.
        tabs->setCurrentIndex(2);
        update->setFocus();
        QTest::keyClick(update, Qt::Key_Return);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("Company Updated"));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), name);
        // Sent to whatever has the focus now. Had the focus stayed on Update, this Enter would
        // save again and a second message would be counted.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(QApplication::focusWidget(), w.findChild<QLineEdit*>("txtDealsIn"));
    }

    void updateNeedsACompanyName()
    {
        testing::TempCompany co;
        insertCompanyRow();
        testing::MessageRecorder boxes;
        frmCompany w;
        w.openWith({});
        // An empty name stops the whole save: the City typed with it is not stored, but stays in
        // its box for the next try.
        w.boxes().at(0)->clear();
        w.boxes().at(4)->setText(QStringLiteral("Westgate"));
        w.findChild<QPushButton*>("cmdUpdate")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), QStringLiteral("Fill up Company Name"));
        QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
        QCOMPARE(w.boxes().at(4)->text(), QStringLiteral("Westgate"));
        QCOMPARE(stored(QStringLiteral("CompanyName")).toString(), QStringLiteral("Sample Finance"));
        QVERIFY(stored(QStringLiteral("City")).toString().isEmpty());
    }

    void failuresNeverSayUpdated_data()
    {
        QTest::addColumn<bool>("withRow");
        QTest::newRow("no company row") << false;
        QTest::newRow("database refuses the write") << true;
    }
    void failuresNeverSayUpdated()
    {
        QFETCH(bool, withRow);
        testing::TempCompany co;
        if (withRow) {
            insertCompanyRow();
            // The trigger aborts any UPDATE of the table while reading still works, so the window
            // opens normally and only the write fails.
            db::exec(C, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Company BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }
        testing::MessageRecorder boxes;
        frmCompany w;
        w.openWith({});
        // Without a row, opening already shows one message. The recorder is cleared below so that
        // the next count covers the click alone.
        QCOMPARE(boxes.shown().size(), withRow ? 0 : 1);
        w.boxes().at(0)->setText(QStringLiteral("New Name"));
        w.boxes().at(1)->setText(QStringLiteral("Vehicles"));
        boxes.clear();
        w.findChild<QPushButton*>("cmdUpdate")->click();
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
        QVERIFY(!boxes.any(QStringLiteral("Company Updated")));
        QCOMPARE(w.boxes().at(1)->text(), QStringLiteral("Vehicles"));
        if (withRow)
            QCOMPARE(stored(QStringLiteral("CompanyName")).toString(), QStringLiteral("Sample Finance"));
    }

    void keyFilters()
    {
        testing::TempCompany co;
        insertCompanyRow();
        testing::MessageRecorder boxes;
        frmCompany w;
        w.openWith({});
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* name = w.findChild<QLineEdit*>("txtCompanyName");
        auto* phone = w.findChild<QLineEdit*>("txtPhone");
        auto* city = w.findChild<QLineEdit*>("txtCity");
        name->clear();
        // Sent as single key events, as a user would type; the name box drops the quote, the hash
        // and both brackets.
        QTest::keyClicks(name, QStringLiteral("A'B#C[D]E"));
        QCOMPARE(name->text(), QStringLiteral("ABCDE"));
        // Phone keeps digits, hyphen, comma and full stop. The plus, the blank, the slash and the
        // letter are dropped, which leaves "9198-76,5.4".
        QTest::keyClicks(phone, QStringLiteral("+91 98-76,5.4/x"));
        QCOMPARE(phone->text(), QStringLiteral("9198-76,5.4"));
        QTest::keyClicks(city, QStringLiteral("O'Hara #1"));
        QCOMPARE(city->text(), QStringLiteral("O'Hara #1"));
        QCOMPARE(city->maxLength(), 50);
        // 32767 is the QLineEdit default, so this box has no limit of its own, while City stops at
        // 50.
        QCOMPARE(w.findChild<QLineEdit*>("txtTinNo")->maxLength(), 32767);
        // Enter moves on as Tab does.
        city->setFocus();
        QTest::keyClick(city, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), phone);
    }

    // At its smallest the window still shows every tab caption whole.
    void tabCaptionsWhole()
    {
        testing::TempCompany co;
        insertCompanyRow();
        frmCompany w;
        w.openWith({});
        w.show();
        w.resize(w.minimumSizeHint());
        // Lets the resize and layout take effect before the tab rectangles are read.
        QCoreApplication::processEvents();
        auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
        QVERIFY(tabs);
        QTabBar* bar = tabs->tabBar();
        QCOMPARE(bar->count(), 3);
        for (int i = 0; i < bar->count(); ++i) {
            const QRect r = bar->tabRect(i);
            // A tab scrolled partly out of the bar fails here; one too narrow for its caption
            // fails on the next line.
            QVERIFY2(bar->rect().contains(r), qPrintable(bar->tabText(i)));
            QVERIFY2(r.width() > bar->fontMetrics().horizontalAdvance(bar->tabText(i)), qPrintable(bar->tabText(i)));
        }
    }
};

// The Q_OBJECT class is declared in a .cpp file, so the moc output has to be included after it;
// otherwise its meta-object is missing when linking.
QTEST_MAIN(tst_CompanyInfo)
#include "tst_companyinfo.moc"
