/*
 * Checks how combo boxes and lists are filled from SQL, using a temporary company whose Paper
 * table gets four known rows before each run. The keyed fills take a row's key from the first
 * column of the query and its text from the second; the lookups then lead from a key to a row and
 * from the current row back to its key. Key 0 stands both for N.A. and for no selection. A
 * recorder collects the message boxes, so that a failing query can be judged by what the user
 * would be told.
 */
#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "ui/ComboFill.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace fixture;

class tst_ComboFill : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test slot and again for each data row, so the fixed PaperIDs do not meet
    // rows of an earlier run. The company has to exist before the insert.
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        // Paper 5 has a Null name for the skipping checks. Names and IDs sort differently,
        // Affidavit being first by name but 8 by ID, so a wrong order is noticed.
        exec(QStringLiteral("INSERT INTO Paper (PaperID, PaperName) VALUES (3, 'Ration Card'), (5, NULL), "
                            "(8, 'Affidavit'), (9, 'Voter Card')"));
    }
    void cleanup() { m_company.reset(); }

    void fillCombo_data();
    void fillCombo();
    void keysOfRows();
    void fillList();
    void failingQueryShowsTheNumberAndDescription();
    void rowLines();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_ComboFill::fillCombo_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("notApplicable");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<qint64>>("keys");
    // Both queries take one bound value and fillCombo() binds 1: the four papers have IDs of at
    // least 1, and none lies below it.
    const QString papers = QStringLiteral("SELECT PaperID, PaperName FROM Paper WHERE PaperID >= ? ORDER BY PaperID");
    const QString none = QStringLiteral("SELECT PaperID, PaperName FROM Paper WHERE PaperID < ?");
    QTest::newRow("no rows, with N.A.") << none << true << QStringList{"N.A."} << QList<qint64>{0};
    QTest::newRow("no rows, without") << none << false << QStringList{} << QList<qint64>{};
    QTest::newRow("a Null text skips its row, the others keep their keys")
        << papers << false << QStringList{"Ration Card", "Affidavit", "Voter Card"} << QList<qint64>{3, 8, 9};
    QTest::newRow("N.A. first") << papers << true << QStringList{"N.A.", "Ration Card", "Affidavit", "Voter Card"}
                                << QList<qint64>{0, 3, 8, 9};
}

void tst_ComboFill::fillCombo()
{
    QFETCH(QString, sql);
    QFETCH(bool, notApplicable);
    QFETCH(QStringList, texts);
    QFETCH(QList<qint64>, keys);
    QComboBox combo;
    // This item has to be gone after the fill; it is in none of the expected lists.
    combo.addItem(QStringLiteral("left over"), 77);
    // Created before the fill, so that an error box raised during it would be counted.
    testing::MessageRecorder boxes;
    FillComboFromSql(&combo, sql, notApplicable, {1});
    QCOMPARE(boxes.shown().size(), 0);
    QStringList gotTexts;
    QList<qint64> gotKeys;
    for (int i = 0; i < combo.count(); ++i) {
        gotTexts << combo.itemText(i);
        gotKeys << combo.itemData(i).toLongLong();
    }
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotKeys, keys);
    // A QComboBox selects the first item added to an empty box by itself, so the fill has to end
    // with the selection cleared, even when N.A. is there.
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(GetComboItemData(&combo), qint64(0));
}

void tst_ComboFill::keysOfRows()
{
    QComboBox combo;
    // The rows become 0 for N.A., 1 with key 4, 2 with key 6000000000, 3 with key 4 and 4 with key
    // 9. The large key does not fit in 32 bits; cut down to them it would read 1705032704.
    FillComboFromSql(&combo,
        QStringLiteral("SELECT 4, 'a' UNION ALL SELECT 6000000000, 'b' UNION ALL SELECT 4, 'c' UNION ALL SELECT 9, 'd'"),
        true);
    QCOMPARE(FindComboIndexByItemData(&combo, 4), 3); // the later of two rows
    QCOMPARE(FindComboIndexByItemData(&combo, 6000000000LL), 2);
    QCOMPARE(FindComboIndexByItemData(&combo, 5), 0); // none: the first row (N.A. here)
    combo.setCurrentIndex(2);
    QCOMPARE(GetComboItemData(&combo), qint64(6000000000LL));
    combo.setCurrentIndex(-1);
    QCOMPARE(GetComboItemData(&combo), qint64(0));

    QComboBox texts;
    FillComboTextFromSql(&texts, QStringLiteral("SELECT PaperName FROM Paper ORDER BY PaperID"), true);
    // N.A. and three names: the Null name of paper 5 is skipped here as well.
    QCOMPARE(texts.count(), 4);
    QCOMPARE(texts.itemText(1), QStringLiteral("Ration Card"));
    // Since the later of two matches wins, index 0 also shows that no text row below N.A. answers
    // to key 0.
    QCOMPARE(FindComboIndexByItemData(&texts, 0), 0);
}

void tst_ComboFill::fillList()
{
    QTreeWidget list;
    // The width of the name column is derived from the list's width during the fill, so the size
    // has to be set first.
    list.resize(333, 200);
    FillListFromSql(&list, QStringLiteral("SELECT PaperID, PaperName FROM Paper ORDER BY PaperName"), true);
    // The query selects the key first, but the list shows the name in column 0 and keeps the key
    // as text in column 1, hidden by its width of 0.
    QCOMPARE(list.headerItem()->text(0), QStringLiteral("PaperName"));
    QCOMPARE(list.headerItem()->text(1), QStringLiteral("PaperID"));
    QCOMPARE(list.columnWidth(0), 333 - kListKeyMargin);
    QCOMPARE(list.columnWidth(1), 0);
    QCOMPARE(list.topLevelItemCount(), 4);
    QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("N.A."));
    QCOMPARE(list.topLevelItem(0)->text(1), QStringLiteral("0"));
    QCOMPARE(list.topLevelItem(1)->text(0), QStringLiteral("Affidavit"));
    QCOMPARE(list.topLevelItem(1)->text(1), QStringLiteral("8"));
    // Filled again: the old rows go.
    FillListFromSql(&list, QStringLiteral("SELECT PaperID, PaperName FROM Paper WHERE PaperID = ?"), false, {9});
    QCOMPARE(list.topLevelItemCount(), 1);
    QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("Voter Card"));
}

void tst_ComboFill::failingQueryShowsTheNumberAndDescription()
{
    testing::MessageRecorder boxes;
    QComboBox combo;
    const QString bad = QStringLiteral("SELECT PaperID, PaperName FROM NoSuchTable");
    FillComboFromSql(&combo, bad, true);
    QCOMPARE(combo.count(), 1); // the N.A. row added before the failure stays
    QTreeWidget list;
    FillListFromSql(&list, bad, false);
    // One box for each of the two failed fills.
    QCOMPARE(boxes.shown().size(), 2);
    // The bare number, a carriage return and the description; no icon, the program's title.
    for (const msg::Shown& box : boxes.shown()) {
        const QStringList parts = box.text.split(QLatin1Char('\r'));
        QCOMPARE(parts.size(), 2);
        bool isNumber = false;
        parts.at(0).toLong(&isNumber);
        QVERIFY2(isNumber, qPrintable(box.text));
        QVERIFY(parts.at(1).contains(QStringLiteral("NoSuchTable")));
        QCOMPARE(box.icon, msg::Icon::None);
        QVERIFY(box.title.isEmpty() || box.title == msg::appTitle());
        QCOMPARE(box.buttons, msg::Buttons::Ok);
    }
}

void tst_ComboFill::rowLines()
{
    QTreeWidget list;
    list.setColumnCount(1);
    // Without rows the base brush stays plain. The last call repeats this on a list already shown,
    // so the lack of rows decides, not visibility.
    DrawListRowLines(&list, false, Qt::red);
    QCOMPARE(list.palette().brush(QPalette::Base).style(), Qt::SolidPattern);
    // The list takes ownership of the item, and clear() below deletes it.
    list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("x")}));
    list.show();
    DrawListRowLines(&list, false, Qt::red);
    const QBrush b = list.palette().brush(QPalette::Base);
    QCOMPARE(b.style(), Qt::TexturePattern);
    const QImage tile = b.texture().toImage();
    // The line lies at half the height of the tile, and a quarter of the way down must be free of
    // it: in a tile 40 pixels high, row 20 is red and row 10 is not.
    const int h = tile.height() / 2;
    QCOMPARE(QColor(tile.pixel(3, h)), QColor(Qt::red));
    QVERIFY(QColor(tile.pixel(3, h / 2)) != QColor(Qt::red));
    list.clear();
    // The texture set earlier has to be taken off again, or an emptied list would keep its lines.
    DrawListRowLines(&list, false, Qt::red);
    QCOMPARE(list.palette().brush(QPalette::Base).style(), Qt::SolidPattern);
}

// Creates the QApplication that the widgets and the pixmap texture need.
QTEST_MAIN(tst_ComboFill)
#include "tst_combofill.moc"
