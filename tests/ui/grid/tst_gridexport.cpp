// The grid's comma-separated export: the lines it writes, the file in the
// export folder, and the boxes of every outcome.

#include "GridFixture.h"
#include "common/TestSupport.h"

#include "ui/grid/GridExport.h"

#include <QFile>
#include <QTemporaryDir>

using namespace grid;
using gridtest::GridFixture;

namespace {

// The grid of the export example: caption, three visible columns (one
// heading with a comma) and a hidden one, a check-box column, two rows.
void fill(GridFixture& f)
{
    // The heading "Name, First" and the cell "Ram, Lal" carry the separator of the export on
    // purpose. The hidden third column is filled too, so a test can tell a skipped column from an
    // empty one.
    f.windowSetup({0, 0, 0, TypeBoolean});
    f.grid.setColHeading(0, "No.");
    f.grid.setColHeading(1, "Name, First");
    f.grid.setColHeading(2, "Hidden");
    f.grid.setColHeading(3, "Paid");
    f.grid.setColVisible(2, false);
    f.grid.setCaption("Cases");
    f.grid.AddItem("1\tRam, Lal\tx\t1");
    f.grid.AddItem("2\tSita\ty\t0");
    // The check state is set in addition to the cell text "1" or "0"; the first row is checked and
    // the second isn't.
    f.grid.setCellChecked(0, 3, true);
    f.grid.setCellChecked(1, 3, false);
}

} // namespace

// The export folder is a static setting of RudoDura, so the tests that write files point it at a
// folder of their own and set it back to empty at the end. Answers for the message boxes are
// queued before the call that asks.
class tst_GridExport : public QObject {
    Q_OBJECT
private slots:
    void lines()
    {
        GridFixture f;
        fill(f);
        QStringList lines;
        bool lastWithoutEnd = false;
        QVERIFY(exportLines(f.grid.model(), ExportOptions(), lines, lastWithoutEnd));
        QCOMPARE(lines, QStringList({"Cases", "No.,Name  First,Paid,", "1,Ram  Lal,True,", "2,Sita,False,"}));
        QVERIFY(!lastWithoutEnd);

        ExportOptions numbers;
        numbers.booleanAsText = false;
        // The list is used again without clearing; exactly two lines after the first two show that
        // exportLines starts it afresh. As numbers, checked is -1 and unchecked 0.
        QVERIFY(exportLines(f.grid.model(), numbers, lines, lastWithoutEnd));
        QCOMPARE(lines.mid(2), QStringList({"1,Ram  Lal,-1,", "2,Sita,0,"}));

        // All columns: hidden ones written, Booleans as their text.
        ExportOptions all;
        all.visibleColsOnly = false;
        all.booleanAsText = false;
        QVERIFY(exportLines(f.grid.model(), all, lines, lastWithoutEnd));
        QCOMPARE(lines.at(1), QString("No.,Name  First,Hidden,Paid,"));
        QCOMPARE(lines.at(2), QString("1,Ram  Lal,x,True,"));

        // Hidden rows as empty lines.
        f.grid.setRowVisible(1, false);
        ExportOptions rows;
        rows.visibleRowsOnly = true;
        QVERIFY(exportLines(f.grid.model(), rows, lines, lastWithoutEnd));
        QCOMPARE(lines.at(3), QString());
    }

    void totalsLine()
    {
        GridFixture f;
        f.windowSetup({TypeNumber, TypeNumber, 0}, {"10\t1\ta", "20\t2\tb", "30\t4\tc"});
        f.grid.setTotalsLineShow(true);
        f.grid.setTotalsLineCaption(0, "Total");
        f.grid.setTotalsLineColAvg(1, true);
        f.grid.setTotalsLineCaption(2, "Rows, all");
        QStringList lines;
        bool lastWithoutEnd = false;
        QVERIFY(exportLines(f.grid.model(), ExportOptions(), lines, lastWithoutEnd));
        // The first column shows its caption and the sum 10 + 20 + 30 = 60, the second the average
        // (1 + 2 + 4) / 3 to 15 digits. The caption "Rows, all" keeps its comma, unlike headings
        // and cells.
        QCOMPARE(lines.last(), QString("Total 60,2.33333333333333,Rows, all,"));
        // The flag is set when a totals line closes the export and stays false without one, as the
        // test above checks.
        QVERIFY(lastWithoutEnd);
    }

    void booleanThatIsNotABooleanStopsTheExport()
    {
        GridFixture f;
        // "a" followed by a tab leaves the check-box cell empty, and with booleanAsText off an
        // empty text can't be turned into a number. The first row fails, so the valid second one
        // is never reached.
        f.windowSetup({0, TypeBoolean}, {"a\t", "b\t1"});
        ExportOptions o;
        o.booleanAsText = false;
        QStringList lines;
        bool lastWithoutEnd = false;
        QVERIFY(!exportLines(f.grid.model(), o, lines, lastWithoutEnd));
        QCOMPARE(lines.size(), 1); // the header line made before the failing row
    }

    void writesIntoTheExportFolder()
    {
        QTemporaryDir desk;
        RudoDura::setExportFolder(desk.path());
        testing::MessageRecorder boxes;
        GridFixture f;
        fill(f);
        boxes.answer(msg::Answer::No); // do not open it
        f.grid.ExportGrid("cases");
        const QString path = desk.filePath("cases.csv");
        // The literal is split after the byte-order mark because a hex escape takes in every hex
        // digit that follows, and the C and a of "Cases" are hex digits. Every line, the last
        // included, ends with CR LF.
        QCOMPARE(testing::readFile(path),
            QByteArray("\xEF\xBB\xBF" "Cases\r\nNo.,Name  First,Paid,\r\n1,Ram  Lal,True,\r\n2,Sita,False,\r\n"));
        QCOMPARE(boxes.lastText(), QString("File cases.csv was saved to your desktop.\r\nDo you want to open it?"));
        QCOMPARE(boxes.shown().last().buttons, msg::Buttons::YesNo);

        // An existing file: asked first; No keeps it as it was.
        QFile::remove(path);
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        boxes.clear();
        boxes.answer(msg::Answer::No);
        f.grid.ExportGrid("cases");
        // One box only: after No to overwriting, the export ends without the message that the file
        // was saved.
        QCOMPARE(boxes.shown().size(), 1);
        QVERIFY(boxes.lastText().contains("already exists"));
        QCOMPARE(testing::readFile(path), QByteArray("old"));
        boxes.clear();
        // The answers are used in the order queued: Yes to overwriting, then No to opening the
        // file.
        boxes.answer(msg::Answer::Yes);
        boxes.answer(msg::Answer::No);
        f.grid.ExportGrid("cases");
        QVERIFY(testing::readFile(path).startsWith("\xEF\xBB\xBF" "Cases\r\n"));
        RudoDura::setExportFolder(QString());
    }

    // A spreadsheet reads the names as typed only when the file starts with
    // the UTF-8 byte-order mark.
    void nonAsciiNamesWithAByteOrderMark()
    {
        QTemporaryDir desk;
        RudoDura::setExportFolder(desk.path());
        testing::MessageRecorder boxes;
        GridFixture f;
        // Has an accented Latin letter and Devanagari text, and the heading below a currency sign.
        // The comparison is made on raw bytes, so a detour through a local 8-bit encoding would
        // show.
        f.windowSetup({0, 0}, {QString::fromUtf8("1\tJos\xC3\xA9 \xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xAE")});
        f.grid.setColHeading(1, QString::fromUtf8("Name \xE2\x82\xB9"));
        boxes.answer(msg::Answer::No);
        f.grid.ExportGrid("names");
        const QByteArray data = testing::readFile(desk.filePath("names.csv"));
        QCOMPARE(data.left(3), QByteArray("\xEF\xBB\xBF"));
        QCOMPARE(data.mid(3), QByteArray("C0,Name \xE2\x82\xB9,\r\n1,Jos\xC3\xA9 \xE0\xA4\xB0\xE0\xA4\xBE\xE0\xA4\xAE,\r\n"));
        RudoDura::setExportFolder(QString());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The four names get the same error. A name must be a plain file name: anything that leads
        // to another folder is refused, with either kind of slash, and so is an empty one.
        QTest::newRow("folder part") << "../cases" << "Error# 52\r\nBad file name or number";
        QTest::newRow("separator") << "a/b" << "Error# 52\r\nBad file name or number";
        QTest::newRow("backslash") << "a\\b" << "Error# 52\r\nBad file name or number";
        QTest::newRow("empty") << "" << "Error# 52\r\nBad file name or number";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QTemporaryDir desk;
        RudoDura::setExportFolder(desk.path());
        testing::MessageRecorder boxes;
        GridFixture f;
        fill(f);
        f.grid.ExportGrid(name);
        // A single box, the error, means that neither the overwrite nor the open question was
        // asked. The folder is then checked to be still empty.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.lastText(), text);
        QCOMPARE(boxes.shown().last().title, QString("RudoDura.Export"));
        QCOMPARE(boxes.shown().last().icon, msg::Icon::Critical);
        QCOMPARE(QDir(desk.path()).entryList(QDir::Files), QStringList());
        RudoDura::setExportFolder(QString());
    }

    void noDesktopFolder()
    {
        // The file name is a good one here, so the error comes from the folder, which the export
        // doesn't create.
        RudoDura::setExportFolder("/nonexistent/desktop/folder");
        testing::MessageRecorder boxes;
        GridFixture f;
        fill(f);
        f.grid.ExportGrid("cases");
        QCOMPARE(boxes.lastText(), QString("Error# 76\r\nPath not found"));
        RudoDura::setExportFolder(QString());
    }

    void noRows()
    {
        QTemporaryDir desk;
        RudoDura::setExportFolder(desk.path());
        testing::MessageRecorder boxes;
        GridFixture f;
        // One column but no rows. This is reported as information and not as an error, and no file
        // is created.
        f.windowSetup({0});
        f.grid.ExportGrid("cases");
        QCOMPARE(boxes.lastText(), QString("No grid rows to export."));
        QCOMPARE(boxes.shown().last().icon, msg::Icon::Information);
        QVERIFY(!QFile::exists(desk.filePath("cases.csv")));
        RudoDura::setExportFolder(QString());
    }

    void typeMismatchIsReported()
    {
        QTemporaryDir desk;
        RudoDura::setExportFolder(desk.path());
        testing::MessageRecorder boxes;
        GridFixture f;
        f.windowSetup({0, TypeBoolean}, {"a\t", "b\t1"});
        f.grid.ExportGrid("bad", true, false, false);
        QCOMPARE(boxes.lastText(), QString("Error# 13\r\nType mismatch"));
        // The header line is already in the file when the first row fails, and it stays there: a
        // failed export leaves what was written up to that point.
        QCOMPARE(testing::readFile(desk.filePath("bad.csv")), QByteArray("\xEF\xBB\xBF" "C0,C1,\r\n"));
        RudoDura::setExportFolder(QString());
    }
};

// The grid is a widget, so the test needs the full application object and not the core one.
QTEST_MAIN(tst_GridExport)
#include "tst_gridexport.moc"
