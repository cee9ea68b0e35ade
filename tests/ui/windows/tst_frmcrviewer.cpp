// The report viewer: it shows the rows just printed under the report's layout
// (or the generic list), reloads when a print comes while it is open, pages,
// saves PDF, prints, and reports faulty layouts in the standard error box.

#include "ui/WindowRegistry.h"
#include "common/BackgroundTesting.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/report/ReportPageView.h"
#include "reports/PrintingTables.h"
#include "reports/accounts/CashBook.h"
#include "ui/ReportViewerPanel.h"
#include "ui/ShowReport.h"
#include "ui/windows/frmCRViewer.h"

#include <QComboBox>
#include <QDir>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>

using namespace printing;

namespace {

// Prints n lines "<prefix> i" with amounts into the company's Printing.
void print(int n, const QString& prefix, const QString& connection = db::CompanyDatabase)
{
    PrintJob job(connection);
    job.setHeading(prefix.toUpper() + QStringLiteral(" LIST"));
    for (int i = 1; i <= n; ++i)
        job.addRow().setOrderKey(i).set(QStringLiteral("T1"), QStringLiteral("%1 %2").arg(prefix).arg(i)).set(
            QStringLiteral("N2"), 10.0 * i);
    QVERIFY(job.write());
}

// Prints n day book lines "<prefix> i" into the day book's own work table.
void printDayBook(int n, const QString& prefix)
{
    PrintJob job = PrintJob::intoOwnTable(kDayBookTable);
    job.setHeading(QStringLiteral("01-04-2024"), QStringLiteral("31-03-2025"));
    for (int i = 1; i <= n; ++i)
        job.addRow().set(QStringLiteral("T1"), QStringLiteral("%1 %2").arg(prefix).arg(i)).set(
            QStringLiteral("T4"), QStringLiteral("%1.00").arg(10 * i));
    QVERIFY(job.write());
}

QStringList allTexts(const frmCRViewer* viewer)
{
    QStringList out;
    const auto doc = viewer->panel()->document();
    if (!doc)
        return out;
    for (int p = 0; p < doc->pageCount(); ++p)
        out += doc->pageTexts(p);
    return out;
}

// Waits until the viewer's document is laid out (a long report is laid out
// on a worker).
// Bounds on a wait that only a hang reaches: the instrumented build of the
// sanitizers lays a long printout out ten times slower.
constexpr int kHangMs = 600000;

bool laidOut(frmCRViewer* viewer)
{
    BackgroundBuild* build = testing::backgroundBuild(viewer);
    return build && QTest::qWaitFor([build] { return !build->isBuilding(); }, kHangMs);
}

void closeWindow(QWidget* w)
{
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Rows of a printout wait at the gate until the test opens it.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    void openUp()
    {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        opened.notify_all();
    }
};

} // namespace

class TestFrmCRViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheRowsJustPrinted();
    void reloadsOnASecondPrint();
    void pagesTurn();
    void ownLayoutBeforeTheGenericOne();
    void reportFileReadsTheCompanyList();
    void faultyLayoutShowsTheErrorBox_data();
    void faultyLayoutShowsTheErrorBox();
    void longReportLaidOutOffTheGuiThread();
    void laterPrintOrCloseDropsTheBuild();
    void firstPageShowsBeforeTheRest();
    void longPrintoutShownWhileWritten_data();
    void longPrintoutShownWhileWritten();
    void earlyViewerOpensAsTheFinishedOne_data();
    void earlyViewerOpensAsTheFinishedOne();
    void printWhileAnotherIsPreparedIsSaid_data();
    void printWhileAnotherIsPreparedIsSaid();
    void printAfterTheFirstIsShownWhole_data();
    void printAfterTheFirstIsShownWhole();
    void pdfAndPrint();
    void cancelStopsALongSave();
    void opensAtAWholePageWidth_data();
    void opensAtAWholePageWidth();
    void closeLeavesNoFrameBehind();
    void closeEmptiesTheWorkTables_data();
    void closeEmptiesTheWorkTables();
    void pdfNameIsTheTitle_data();
    void pdfNameIsTheTitle();
    void receiptPrintsItsAmountsGrouped();
    void pdfFolderIsTheUsersOwn_data();
    void pdfFolderIsTheUsersOwn();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void TestFrmCRViewer::initTestCase()
{
    // Qt draws with its global pool, which has two threads on a two-core
    // machine: with one, any work of ours that waited there (a fill waiting
    // for its rows, the viewer waiting for the fill) would leave the viewer
    // nothing to draw or read with.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
}

void TestFrmCRViewer::init()
{
    m_company = std::make_unique<testing::TempCompany>();
    shared::SignedIn = true;
}

void TestFrmCRViewer::cleanup()
{
    for (ChildWindow* w : WindowRegistry::openWindows())
        closeWindow(w);
    m_company.reset();
}

void TestFrmCRViewer::showsTheRowsJustPrinted()
{
    testing::MessageRecorder boxes;
    print(3, QStringLiteral("Cash"));
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(99));
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QStringLiteral("Report"));
    QCOMPARE(viewer->panel()->view()->zoom(), 115);
    QCOMPARE(viewer->findChild<QComboBox*>(QStringLiteral("cboZoom"))->currentText(), QStringLiteral("115 %"));
    const QStringList texts = allTexts(viewer);
    QVERIFY2(texts.contains(QStringLiteral("CASH LIST")), qPrintable(texts.join('|')));
    QVERIFY(texts.contains(QStringLiteral("Cash 3")));
    QVERIFY(texts.contains(QStringLiteral("60.00")));  // the sum of N2
    QCOMPARE(viewer->findChild<QLabel*>(QStringLiteral("lblPage"))->text(), QStringLiteral("Page 1 of 1"));
    QVERIFY(boxes.shown().isEmpty());
}

void TestFrmCRViewer::reloadsOnASecondPrint()
{
    testing::MessageRecorder boxes;
    print(2, QStringLiteral("Cash"));
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(99));
    QVERIFY(viewer);
    viewer->panel()->view()->setZoom(200);
    // A second print while the viewer is open: the same viewer shows the new rows.
    print(2, QStringLiteral("Bank"));
    QCOMPARE(showReport(701), viewer);
    QCOMPARE(viewer->reportRequest().number, 701);
    QStringList texts = allTexts(viewer);
    QVERIFY2(texts.contains(QStringLiteral("Bank 2")), qPrintable(texts.join('|')));
    QVERIFY(!texts.contains(QStringLiteral("Cash 1")));
    QCOMPARE(viewer->panel()->view()->zoom(), 115);
    // The same number again, too.
    print(1, QStringLiteral("Party"));
    QCOMPARE(showReport(701), viewer);
    texts = allTexts(viewer);
    QVERIFY(texts.contains(QStringLiteral("Party 1")));
    QVERIFY(!texts.contains(QStringLiteral("Bank 2")));
    // Closed in between, a new viewer shows the next print.
    closeWindow(viewer);
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
    print(1, QStringLiteral("Journal"));
    auto* again = qobject_cast<frmCRViewer*>(showReport(701));
    QVERIFY(again);
    QVERIFY(allTexts(again).contains(QStringLiteral("Journal 1")));
    QVERIFY(boxes.shown().isEmpty());
}

void TestFrmCRViewer::pagesTurn()
{
    print(120, QStringLiteral("Line"));  // three A4 pages of the generic list
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(99));
    QVERIFY(viewer);
    const int pages = viewer->panel()->view()->pageCount();
    QVERIFY(pages >= 3);
    auto* next = viewer->findChild<QToolButton*>(QStringLiteral("cmdNext"));
    auto* last = viewer->findChild<QToolButton*>(QStringLiteral("cmdLast"));
    auto* first = viewer->findChild<QToolButton*>(QStringLiteral("cmdFirst"));
    auto* label = viewer->findChild<QLabel*>(QStringLiteral("lblPage"));
    QVERIFY(!first->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("Page 2 of %1").arg(pages));
    QTest::mouseClick(last, Qt::LeftButton);
    QCOMPARE(viewer->panel()->view()->currentPage(), pages - 1);
    QVERIFY(!next->isEnabled());
    QVERIFY(!last->isEnabled());
    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(viewer->panel()->view()->currentPage(), 0);
    auto* zoom = viewer->findChild<QComboBox*>(QStringLiteral("cboZoom"));
    zoom->setCurrentIndex(zoom->findData(50));
    QCOMPARE(viewer->panel()->view()->zoom(), 50);
}

void TestFrmCRViewer::ownLayoutBeforeTheGenericOne()
{
    testing::MessageRecorder boxes;
    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkpath(QStringLiteral("reports")));
    QFile::copy(QDir(QStringLiteral(QUILLARY_BIN_DIR)).filePath(QStringLiteral("reports/GenericList.json")),
        program.filePath(QStringLiteral("reports/GenericList.json")));
    writeFile(program.filePath(QStringLiteral("reports/crtSaleGroupWise.json")), R"({
      "detail": {"height": 5, "elements": [{"type": "text", "text": "Day book: {T1}", "rect": [0, 0, 100, 5]}]}})");
    paths::setProgramFolder(program.path());
    print(1, QStringLiteral("Cash"));
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(46));
    QCOMPARE(allTexts(viewer), QStringList{"Day book: Cash 1"});
    QVERIFY(allTexts(qobject_cast<frmCRViewer*>(showReport(10))).contains(QStringLiteral("Cash 1")));
    QVERIFY(boxes.shown().isEmpty());
}

void TestFrmCRViewer::reportFileReadsTheCompanyList()
{
    print(1, QStringLiteral("Company"));
    print(1, QStringLiteral("Receipt"), db::CompaniesDatabase);
    auto* viewer = qobject_cast<frmCRViewer*>(showReportFile(QStringLiteral("InstallmentReceipt")));
    QVERIFY(viewer);
    QCOMPARE(viewer->reportRequest().file, QStringLiteral("InstallmentReceipt"));
    QVERIFY(allTexts(viewer).contains(QStringLiteral("Receipt 1")));
    QVERIFY(!allTexts(viewer).contains(QStringLiteral("Company 1")));
}

void TestFrmCRViewer::faultyLayoutShowsTheErrorBox_data()
{
    QTest::addColumn<QByteArray>("layout");  // crtSaleGroupWise.json; empty: no layout at all
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("lines");  // printed; a long report is laid out on a worker
    const QByteArray lacking(R"({"detail": {"height": 5, "elements": [{"type": "field", "field": "X9", "rect": [0,0,9,5]}]}})");
    QTest::newRow("broken file") << QByteArray("{ \"detail\": ") << "crtSaleGroupWise" << 1;
    QTest::newRow("column the table lacks") << lacking << "X9" << 1;
    QTest::newRow("column the table lacks, long report") << lacking << "X9" << accountreports::kBackgroundBuildLines;
    QTest::newRow("no layout, no generic list") << QByteArray() << "GenericList.json" << 1;
}

void TestFrmCRViewer::faultyLayoutShowsTheErrorBox()
{
    QFETCH(QByteArray, layout);
    QFETCH(QString, fault);
    QFETCH(int, lines);
    testing::MessageRecorder boxes;
    QTemporaryDir program;
    QVERIFY(QDir(program.path()).mkpath(QStringLiteral("reports")));
    if (!layout.isEmpty())
        writeFile(program.filePath(QStringLiteral("reports/crtSaleGroupWise.json")), layout);
    paths::setProgramFolder(program.path());
    print(lines, QStringLiteral("Cash"));
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(46));
    QVERIFY(viewer);
    QVERIFY(laidOut(viewer));
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().startsWith(QStringLiteral("Error No. : ")));
    QVERIFY2(boxes.lastText().contains(fault), qPrintable(boxes.lastText()));
    QVERIFY(!viewer->panel()->document());
    QVERIFY(!viewer->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
    // Once the layout is mended, the next print shows.
    paths::setProgramFolder(QStringLiteral(QUILLARY_BIN_DIR));
    QCOMPARE(showReport(46), viewer);
    QVERIFY(laidOut(viewer));
    QVERIFY(viewer->panel()->document());
    QCOMPARE(boxes.shown().size(), 1);
}

// A long report is read and its pages counted on a worker over a connection
// of its own: the viewer answers meanwhile, says it is laying out pages with
// its page, Print and PDF buttons greyed, and only Close working.
// The printout's rows (a hirer's name and figures in each) stay in the work
// files only while its viewer is open: closing it empties Printing, its sort
// table and the long printouts' own tables, a long printout's on the
// checkpoint thread.
void TestFrmCRViewer::closeEmptiesTheWorkTables_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("later");
    // Another copy of the program holds the company file's write lock (it
    // saves) while the viewer closes: the rows lie in the work file of the
    // run, and their emptying takes no lock of the company file.
    QTest::addColumn<bool>("fileLocked");
    QTest::newRow("short printout, at once") << 1000 << false << false;
    QTest::newRow("long printout, off the GUI thread") << 2 << true << false;
    QTest::newRow("short printout, another copy saving") << 1000 << false << true;
    QTest::newRow("long printout, another copy saving") << 2 << true << true;
}

void TestFrmCRViewer::closeEmptiesTheWorkTables()
{
    QFETCH(int, from);
    QFETCH(bool, later);
    QFETCH(bool, fileLocked);
    testing::MessageRecorder boxes;
    auto count = [](const QString& table) {
        return db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(db::CompanyDatabase, table)))
            .toInt();
    };
    // A long printout's own table, in the work file, goes with them.
    printDayBook(4, QStringLiteral("Ramesh"));
    print(3, QStringLiteral("Ramesh"));
    PrintJob sorted(db::CompanyDatabase, Table::Printing2);
    sorted.addRow().set(QStringLiteral("T1"), QStringLiteral("Ramesh"));
    QVERIFY(sorted.write());
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(99));
    QVERIFY(viewer);
    BackgroundBuild* build = testing::backgroundBuild(viewer);
    build->setFrom(from);
    QCOMPARE(count("Printing"), 3);

    // The other copy's connection is its own: none of this run's work
    // databases is attached to it.
    const QString otherCopy = QStringLiteral("OtherCopy");
    if (fileLocked) {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), otherCopy);
        other.setDatabaseName(companyDatabasePath());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
    }
    const auto saved = qScopeGuard([&] {
        if (fileLocked) {
            {
                QSqlDatabase other = QSqlDatabase::database(otherCopy);
                QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
                other.close();
            }
            QSqlDatabase::removeDatabase(otherCopy);
        }
    });
    closeWindow(viewer);
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
    if (!later) {
        QCOMPARE(count("Printing"), 0);
        QCOMPARE(count("Printing2"), 0);
        QCOMPARE(count(kDayBookTable), 0);
    }
    db::waitForCheckpoints();
    QCOMPARE(count("Printing"), 0);
    QCOMPARE(count("Printing2"), 0);
    QCOMPARE(count(kDayBookTable), 0);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    // The next printout shows its own rows.
    print(2, QStringLiteral("Next"));
    auto* again = qobject_cast<frmCRViewer*>(showReport(99));
    QVERIFY(again);
    QVERIFY(laidOut(again));
    QVERIFY(allTexts(again).contains(QStringLiteral("Next 2")));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestFrmCRViewer::longReportLaidOutOffTheGuiThread()
{
    testing::MessageRecorder boxes;
    print(2, QStringLiteral("Cash"));
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(99));
    QVERIFY(viewer);
    BackgroundBuild* build = testing::backgroundBuild(viewer);
    QVERIFY(build);
    QVERIFY(!build->isBuilding()); // a short report at once
    build->setFrom(100);
    print(120, QStringLiteral("Line"));
    testing::ReadHold hold;
    QCOMPARE(showReport(99), viewer);
    // The rows wait for the file on the worker; the window answers.
    QVERIFY(build->isBuilding());
    QVERIFY(!viewer->panel()->document());
    auto* label = viewer->findChild<QLabel*>(QStringLiteral("lblPage"));
    QCOMPARE(label->text(), QStringLiteral("Laying out pages..."));
    for (const char* name : {"cmdFirst", "cmdPrevious", "cmdNext", "cmdLast", "cmdPrint", "cmdPdf"})
        QVERIFY2(!viewer->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled(), name);
    auto* close = viewer->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    QVERIFY(close->isEnabled());
    // The busy bar leaves Close in sight.
    auto* bar = viewer->findChild<QWidget*>(QStringLiteral("prgBuilding"));
    QVERIFY(bar && bar->isVisible());
    QVERIFY(!QRect(bar->mapTo(viewer, QPoint(0, 0)), bar->size())
                 .intersects(QRect(close->mapTo(viewer, QPoint(0, 0)), close->size())));
    QCOMPARE(viewer->cursor().shape(), Qt::BusyCursor);
    QTest::keyClick(viewer, Qt::Key_PageDown);
    QCOMPARE(label->text(), QStringLiteral("Laying out pages..."));
    hold.end();

    QVERIFY(laidOut(viewer));
    const int pages = viewer->panel()->view()->pageCount();
    QVERIFY(pages >= 3);
    QCOMPARE(label->text(), QStringLiteral("Page 1 of %1").arg(pages));
    QVERIFY(allTexts(viewer).contains(QStringLiteral("Line 120")));
    QVERIFY(!allTexts(viewer).contains(QStringLiteral("Cash 1")));
    QVERIFY(viewer->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled());
    QVERIFY(viewer->findChild<QToolButton*>(QStringLiteral("cmdNext"))->isEnabled());
    QCOMPARE(viewer->cursor().shape(), Qt::ArrowCursor);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// A print while a long report is still being laid out shows the new rows; the
// earlier build's pages, ending later, are not shown. Closed while it is laid
// out, the viewer goes at once, and the build ending after it harms nothing.
void TestFrmCRViewer::laterPrintOrCloseDropsTheBuild()
{
    testing::MessageRecorder boxes;
    print(1, QStringLiteral("Cash"));
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(99));
    QVERIFY(viewer);
    BackgroundBuild* build = testing::backgroundBuild(viewer);
    QVERIFY(build);
    build->setFrom(1);
    {
        testing::ReadHold hold;
        print(3, QStringLiteral("Old"));
        QCOMPARE(showReport(99), viewer);
        QVERIFY(build->isBuilding());
        QFuture<void> earlier = build->pending();
        // The next print is short: shown at once.
        build->setFrom(1000);
        print(2, QStringLiteral("New"));
        QCOMPARE(showReport(99), viewer);
        QVERIFY(!build->isBuilding());
        QVERIFY(allTexts(viewer).contains(QStringLiteral("New 2")));
        hold.end();
        earlier.waitForFinished();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QStringList texts = allTexts(viewer);
        QVERIFY2(texts.contains(QStringLiteral("New 2")), qPrintable(texts.join('|')));
        QVERIFY(!texts.contains(QStringLiteral("Old 1")));
        QCOMPARE(viewer->cursor().shape(), Qt::ArrowCursor);
    }

    build->setFrom(1);
    testing::ReadHold hold;
    print(3, QStringLiteral("Late"));
    QCOMPARE(showReport(99), viewer);
    QVERIFY(build->isBuilding());
    QFuture<void> late = build->pending();
    QPointer<QWidget> gone = viewer;
    QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!gone);
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
    hold.end();
    late.waitForFinished();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

// A long report shows its first page as soon as the rows read tell it, the
// rest still being read and counted: the page alone, no document yet and the
// buttons waiting; then the whole report from that same first page.
void TestFrmCRViewer::firstPageShowsBeforeTheRest()
{
    testing::MessageRecorder boxes;
    printDayBook(1, QStringLiteral("Cash"));
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(9));
    QVERIFY(viewer);
    BackgroundBuild* build = testing::backgroundBuild(viewer);
    QVERIFY(build);
    build->setFrom(100);
    printDayBook(600, QStringLiteral("Line"));
    struct Shown {
        int pages;
        bool document;
        bool printable;
        QString label;
        QStringList texts;
    };
    QList<Shown> shown;
    ReportPageView* view = viewer->panel()->view();
    connect(view, &ReportPageView::pageChanged, viewer, [&](int page, int pages) {
        if (pages == 0)
            return; // nothing shown while the rows are read
        QStringList texts;
        if (page == 0 && view->document())
            texts = view->document()->pageTexts(0);
        shown.append({pages, bool(viewer->panel()->document()),
            viewer->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->isEnabled(),
            viewer->findChild<QLabel*>(QStringLiteral("lblPage"))->text(), texts});
    });
    QCOMPARE(showReport(9), viewer);
    QVERIFY(build->isBuilding());
    QVERIFY(laidOut(viewer));
    QCOMPARE(shown.size(), 2);
    const Shown& first = shown.at(0);
    const Shown& whole = shown.at(1);
    QCOMPARE(first.pages, 1);
    QVERIFY(!first.document);
    QVERIFY(!first.printable);
    QCOMPARE(first.label, QStringLiteral("Laying out pages..."));
    QVERIFY(whole.pages > 10);
    QVERIFY(whole.document);
    QVERIFY(whole.printable);
    QCOMPARE(whole.label, QStringLiteral("Page 1 of %1").arg(whole.pages));
    // The same page, its page total still to count.
    QVERIFY2(first.texts.contains(QStringLiteral("Line 1")), qPrintable(first.texts.join('|')));
    QStringList expected = whole.texts;
    expected.replaceInStrings(QStringLiteral("Page 1 of %1").arg(whole.pages), QStringLiteral("Page 1 of ..."));
    QCOMPARE(first.texts, expected);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestFrmCRViewer::longPrintoutShownWhileWritten_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("report");
    for (const auto& [table, report] : {std::pair{kDayBookTable, 9}, std::pair{kVoucherRegisterTable, 12}}) {
        const QByteArray in = " into " + table.toLatin1();
        QTest::newRow("written whole" + in) << QStringLiteral("whole") << table << report;
        QTest::newRow("viewer closed while written" + in) << QStringLiteral("closed") << table << report;
        QTest::newRow("failing after the first rows" + in) << QStringLiteral("failing") << table << report;
    }
}

// A long printout's viewer opens with its first page once the first rows are
// written, the rest still to write; the whole report follows when they are.
// Closed meanwhile, the printout is given up and its rows go; a fill failing
// after the first rows leaves none, and the error box tells it.
void TestFrmCRViewer::longPrintoutShownWhileWritten()
{
    QFETCH(QString, end);
    QFETCH(QString, table);
    QFETCH(int, report);
    testing::MessageRecorder boxes;
    const auto count = [table] {
        return db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(table))).toInt();
    };
    // The rows wait at the gate far into the printout until it opens.
    auto gate = std::make_shared<Gate>();
    const auto openGate = [gate] { gate->openUp(); };
    // Open however the test ends, or the fill would wait for ever.
    const auto opened = qScopeGuard(openGate);
    constexpr qsizetype lines = 3 * kFirstRows;
    const bool failing = end == QStringLiteral("failing");
    QWidget window;
    BackgroundBuild printout(&window);
    printout.print(
        lines,
        [gate, failing, table] {
            PrintJob job = PrintJob::intoOwnTable(table);
            job.setHeading(QStringLiteral("01-04-2024"), QStringLiteral("31-03-2025"));
            job.setEveryRowInFirstRow();
            const int t1 = position(QStringLiteral("T1")), t4 = position(QStringLiteral("T4"));
            job.setRows(lines, {t1, t4}, PrintJob::sameSource([gate, failing, t1, t4](qsizetype r, RowStore& row) {
                if (r == 2 * kFirstRows + 1) {
                    std::unique_lock lock(gate->mutex);
                    gate->opened.wait(lock, [&] { return gate->open; });
                }
                row.setText(failing && r == lines - 1 ? kColumnCount : t1, QStringLiteral("Line %1").arg(r + 1));
                row.setText(t4, QStringLiteral("%1.00").arg(10 * (r + 1)));
            }));
            return job.write();
        },
        [report] { showReport(report); });
    QVERIFY(printout.isBuilding());
    frmCRViewer* viewer = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
        return viewer && viewer->panel()->view()->pageCount() == 1;
    }, kHangMs));
    // The first page while the rest wait at the gate.
    QVERIFY(printout.isBuilding());
    QVERIFY(!viewer->panel()->document());
    const QStringList firstPage = viewer->panel()->view()->document()->pageTexts(0);
    QVERIFY2(firstPage.contains(QStringLiteral("Line 1")), qPrintable(firstPage.join('|')));
    QVERIFY(firstPage.contains(QStringLiteral("Page 1 of ...")));
    QVERIFY(fillGoingOn(db::CompanyDatabase, table));

    if (end == QStringLiteral("closed")) {
        closeWindow(viewer);
        QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
    }
    openGate();
    QVERIFY(QTest::qWaitFor([&] { return !printout.isBuilding(); }, kHangMs));
    QVERIFY(!fillGoingOn(db::CompanyDatabase, table));
    if (end == QStringLiteral("whole")) {
        QVERIFY(laidOut(viewer));
        QCOMPARE(count(), lines);
        const int pages = viewer->panel()->view()->pageCount();
        QVERIFY(pages > 10);
        QStringList expected = viewer->panel()->document()->pageTexts(0);
        expected.replaceInStrings(QStringLiteral("Page 1 of %1").arg(pages), QStringLiteral("Page 1 of ..."));
        QCOMPARE(firstPage, expected);
        QVERIFY(allTexts(viewer).contains(QStringLiteral("Line %1").arg(lines)));
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        // Closed now, the rows go as a shown printout's do.
        closeWindow(viewer);
        db::waitForCheckpoints();
        QCOMPARE(count(), 0);
        return;
    }
    QCOMPARE(count(), 0);
    if (failing) {
        QVERIFY(laidOut(viewer));
        QVERIFY(!viewer->panel()->document());
        QCOMPARE(boxes.shown().size(), 1);
    } else {
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    }
}

void TestFrmCRViewer::earlyViewerOpensAsTheFinishedOne_data()
{
    QTest::addColumn<bool>("closedEarly");
    QTest::newRow("left to be shown whole") << false;
    QTest::newRow("closed with its Close while prepared") << true;
}

// The viewer of a long printout, opened while the printout is still being
// prepared, takes the size and place of the finished viewer at once, and
// its Close is in sight beside the busy bar and clickable. Closed so, the
// printout is given up: its rows go and no lock of the company file stays.
void TestFrmCRViewer::earlyViewerOpensAsTheFinishedOne()
{
    QFETCH(bool, closedEarly);
    testing::MessageRecorder boxes;
    QMdiArea host;
    host.resize(1400, 900);
    host.show();
    WindowRegistry::setHost(&host);
    const auto unhosted = qScopeGuard([] { WindowRegistry::setHost(nullptr); });
    const QString table = kDayBookTable;
    const auto count = [table] {
        return db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*) FROM %1").arg(worktables::sqlName(table))).toInt();
    };
    auto gate = std::make_shared<Gate>();
    const auto opened = qScopeGuard([gate] { gate->openUp(); });
    constexpr qsizetype lines = 3 * kFirstRows;
    QWidget window;
    BackgroundBuild printout(&window);
    printout.print(
        lines,
        [gate, table] {
            PrintJob job = PrintJob::intoOwnTable(table);
            job.setHeading(QStringLiteral("01-04-2024"), QStringLiteral("31-03-2025"));
            job.setEveryRowInFirstRow();
            const int t1 = position(QStringLiteral("T1")), t4 = position(QStringLiteral("T4"));
            job.setRows(lines, {t1, t4}, PrintJob::sameSource([gate, t1, t4](qsizetype r, RowStore& row) {
                if (r == 2 * kFirstRows + 1) {
                    std::unique_lock lock(gate->mutex);
                    gate->opened.wait(lock, [&] { return gate->open; });
                }
                row.setText(t1, QStringLiteral("Line %1").arg(r + 1));
                row.setText(t4, QStringLiteral("%1.00").arg(10 * (r + 1)));
            }));
            return job.write();
        },
        [] { showReport(9); });
    frmCRViewer* viewer = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
        return viewer && viewer->panel()->view()->pageCount() == 1;
    }, kHangMs));
    QVERIFY(viewer->preparing());
    auto* frame = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    QVERIFY(frame);
    // Close is in sight and takes the click: the busy bar is beside it.
    auto* close = viewer->findChild<QPushButton*>(QStringLiteral("cmdClose"));
    auto* bar = viewer->findChild<QWidget*>(QStringLiteral("prgBuilding"));
    QCoreApplication::processEvents(); // the bar takes its place once the window has laid out its controls
    QVERIFY(bar && bar->isVisible());
    QVERIFY(close->isVisible() && close->isEnabled());
    QVERIFY(!bar->geometry().intersects(QRect(close->mapTo(viewer, QPoint(0, 0)), close->size())));
    QCOMPARE(viewer->childAt(close->mapTo(viewer, close->rect().center())), close);

    const QRect early = frame->geometry();
    // As wide as the page at the start zoom, as tall as the area, at its top.
    QCOMPARE(viewer->panel()->view()->zoom(), 115);
    QCOMPARE(early.height(), host.viewport()->height());
    QCOMPARE(early.topLeft(), QPoint((host.viewport()->width() - early.width()) / 2, 0));
    QVERIFY(viewer->panel()->view()->viewport()->width() >= viewer->panel()->view()->pageSizeAt(115).width());

    if (closedEarly) {
        QPointer<frmCRViewer> open(viewer);
        QTest::mouseClick(close, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!open);
        QVERIFY(host.subWindowList().isEmpty());
        gate->openUp();
        QVERIFY(QTest::qWaitFor([&] { return !printout.isBuilding(); }, kHangMs));
        QVERIFY(!fillGoingOn(db::CompanyDatabase, table));
        db::waitForCheckpoints();
        QCOMPARE(count(), 0);
        // No lock is left: another copy writes to the company file at once.
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("OtherCopy"));
            other.setDatabaseName(companyDatabasePath());
            other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            QVERIFY(other.open());
            QSqlQuery write(other);
            QVERIFY2(write.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(write.lastError().text()));
            QVERIFY(write.exec(QStringLiteral("ROLLBACK")));
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("OtherCopy"));
        QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
        return;
    }
    gate->openUp();
    QVERIFY(QTest::qWaitFor([&] { return !printout.isBuilding(); }, kHangMs));
    QVERIFY(laidOut(viewer));
    QVERIFY(!viewer->preparing());
    QVERIFY(viewer->panel()->view()->pageCount() > 10);
    QCOMPARE(frame->geometry(), early);
    QVERIFY(!bar->isVisible());
    // A viewer opened on a finished printout of the same report takes the
    // same size and place.
    closeWindow(frame);
    printDayBook(3, QStringLiteral("Line"));
    auto* whole = qobject_cast<frmCRViewer*>(showReport(9));
    QVERIFY(whole);
    QCOMPARE(whole->parentWidget()->geometry(), early);
    closeWindow(whole->parentWidget());
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void TestFrmCRViewer::printWhileAnotherIsPreparedIsSaid_data()
{
    // The row of the first printout at which its fill waits.
    QTest::addColumn<qsizetype>("heldAt");
    // The second printout's window fills its rows at once and opens the
    // viewer itself, as the short printouts of most windows do.
    QTest::addColumn<bool>("direct");
    QTest::newRow("the first still being filled") << qsizetype(0) << false;
    QTest::newRow("the first shown from its first rows") << qsizetype(2 * kFirstRows + 1) << false;
    QTest::newRow("the first still being filled, a short printout shown at once") << qsizetype(0) << true;
    QTest::newRow("the first shown from its first rows, a short printout shown at once")
        << qsizetype(2 * kFirstRows + 1) << true;
}

// A print asked for in another window while a long printout is still being
// prepared (filled, or shown from its first rows while the rest is written)
// is refused with a word, and writes nothing: the first goes on to be shown
// whole in the viewer.
void TestFrmCRViewer::printWhileAnotherIsPreparedIsSaid()
{
    QFETCH(qsizetype, heldAt);
    QFETCH(bool, direct);
    testing::MessageRecorder boxes;
    auto gate = std::make_shared<Gate>();
    const auto openGate = [gate] { gate->openUp(); };
    const auto opened = qScopeGuard(openGate);
    constexpr qsizetype lines = 3 * kFirstRows;
    QWidget first;
    BackgroundBuild firstPrintout(&first);
    firstPrintout.print(
        lines,
        [gate, heldAt] {
            PrintJob job = PrintJob::intoOwnTable(kDayBookTable);
            job.setHeading(QStringLiteral("01-04-2024"), QStringLiteral("31-03-2025"));
            const int t1 = position(QStringLiteral("T1")), t4 = position(QStringLiteral("T4"));
            job.setRows(lines, {t1, t4}, PrintJob::sameSource([gate, heldAt, t1, t4](qsizetype r, RowStore& row) {
                if (r == heldAt) {
                    std::unique_lock lock(gate->mutex);
                    gate->opened.wait(lock, [&] { return gate->open; });
                }
                row.setText(t1, QStringLiteral("Line %1").arg(r + 1));
                row.setText(t4, QStringLiteral("%1.00").arg(10 * (r + 1)));
            }));
            return job.write();
        },
        [] { showReport(9); });
    QVERIFY(firstPrintout.isBuilding());
    if (heldAt > 0)
        QVERIFY(QTest::qWaitFor([&] {
            auto* viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
            return viewer && viewer->panel()->view()->pageCount() == 1;
        }, kHangMs));

    QWidget second;
    BackgroundBuild secondPrintout(&second);
    bool secondFilled = false;
    if (direct) {
        // Its rows go into another work table than the first's.
        PrintJob job;
        job.addRow().set(QStringLiteral("T1"), QStringLiteral("Second"));
        QVERIFY(job.write());
        QVERIFY(!showReport(99));
    } else {
        secondPrintout.print(
            2,
            [&secondFilled] {
                secondFilled = true;
                PrintJob job;
                job.addRow().set(QStringLiteral("T1"), QStringLiteral("Second"));
                return job.write();
            },
            [] { showReport(99); });
        QVERIFY(!secondFilled);
        QVERIFY(!secondPrintout.isBuilding());
    }
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(), BackgroundBuild::kAnotherPrintout);

    openGate();
    QVERIFY(QTest::qWaitFor([&] { return !firstPrintout.isBuilding(); }, kHangMs));
    auto* viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
    QVERIFY(viewer);
    QVERIFY(laidOut(viewer));
    QCOMPARE(viewer->reportRequest().number, 9);
    QVERIFY(allTexts(viewer).contains(QStringLiteral("Line %1").arg(lines)));
    QCOMPARE(boxes.shown().size(), 1);
    closeWindow(viewer);
    db::waitForCheckpoints();
}

void TestFrmCRViewer::printAfterTheFirstIsShownWhole_data()
{
    // The second printout's lines: a long one is shown from its first rows
    // while the rest is written, as the first was.
    QTest::addColumn<qsizetype>("secondLines");
    QTest::newRow("a long printout after a long one") << qsizetype(3 * kFirstRows);
    QTest::newRow("a short printout after a long one") << qsizetype(2);
}

// Once a long printout is shown in full, its viewer still open, the next
// print from another window is no longer refused: the viewer shows the new
// printout whole and nothing is said.
void TestFrmCRViewer::printAfterTheFirstIsShownWhole()
{
    QFETCH(qsizetype, secondLines);
    testing::MessageRecorder boxes;
    const auto longPrint = [](BackgroundBuild& build, qsizetype lines, const QString& prefix) {
        build.print(
            lines,
            [lines, prefix] {
                PrintJob job = PrintJob::intoOwnTable(kDayBookTable);
                job.setHeading(QStringLiteral("01-04-2024"), QStringLiteral("31-03-2025"));
                const int t1 = position(QStringLiteral("T1")), t4 = position(QStringLiteral("T4"));
                job.setRows(lines, {t1, t4}, PrintJob::sameSource([prefix, t1, t4](qsizetype r, RowStore& row) {
                    row.setText(t1, QStringLiteral("%1 %2").arg(prefix).arg(r + 1));
                    row.setText(t4, QStringLiteral("%1.00").arg(10 * (r + 1)));
                }));
                return job.write();
            },
            [] { showReport(9); });
    };
    constexpr qsizetype firstLines = 3 * kFirstRows;
    QWidget first;
    BackgroundBuild firstPrintout(&first);
    longPrint(firstPrintout, firstLines, QStringLiteral("First"));
    QVERIFY(QTest::qWaitFor([&] { return !firstPrintout.isBuilding(); }, kHangMs));
    auto* viewer = qobject_cast<frmCRViewer*>(WindowRegistry::find(QStringLiteral("frmCRViewer")));
    QVERIFY(viewer);
    QVERIFY(laidOut(viewer));
    QVERIFY(allTexts(viewer).contains(QStringLiteral("First %1").arg(firstLines)));
    QVERIFY(!viewer->preparing());

    QWidget second;
    BackgroundBuild secondPrintout(&second);
    longPrint(secondPrintout, secondLines, QStringLiteral("Second"));
    QVERIFY(QTest::qWaitFor([&] { return !secondPrintout.isBuilding(); }, kHangMs));
    QCOMPARE(WindowRegistry::find(QStringLiteral("frmCRViewer")), viewer);
    QVERIFY(laidOut(viewer));
    const QStringList texts = allTexts(viewer);
    QVERIFY(texts.contains(QStringLiteral("Second %1").arg(secondLines)));
    QVERIFY(!texts.contains(QStringLiteral("First 1")));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    closeWindow(viewer);
    db::waitForCheckpoints();
}

void TestFrmCRViewer::pdfAndPrint()
{
    testing::MessageRecorder boxes;
    print(60, QStringLiteral("Line"));
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(99));
    QVERIFY(viewer);
    ReportViewerPanel* panel = viewer->panel();
    QSignalSpy done(panel, &ReportViewerPanel::jobFinished);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("report.pdf"));
    QVERIFY(panel->saveAsPdf(pdf));
    QVERIFY(done.wait());
    QVERIFY(done.takeFirst().first().toBool());
    QVERIFY(QFileInfo(pdf).size() > 1000);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath(QStringLiteral("printed.pdf")));
    QVERIFY(panel->printTo(printer));
    QVERIFY(done.wait());
    QVERIFY(done.takeFirst().first().toBool());
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("printed.pdf"))).size() > 1000);
    QVERIFY(boxes.shown().isEmpty());

    // A file that cannot be written is reported.
    QVERIFY(panel->saveAsPdf(QStringLiteral("/nonexistent/folder/report.pdf")));
    QVERIFY(done.wait());
    QVERIFY(!done.takeFirst().first().toBool());
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(boxes.lastText().contains(QStringLiteral("could not be written")));
}

// A long save runs while the window stays live and shows its progress; its
// Cancel stops it, and neither the file nor a part of it is left.
void TestFrmCRViewer::cancelStopsALongSave()
{
    testing::MessageRecorder boxes;
    print(6000, QStringLiteral("Line"));
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(99));
    QVERIFY(viewer);
    QVERIFY(laidOut(viewer));
    ReportViewerPanel* panel = viewer->panel();
    const int pages = panel->view()->pageCount();
    QVERIFY(pages > 100);
    QSignalSpy done(panel, &ReportViewerPanel::jobFinished);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("long.pdf"));
    int reached = -1;
    connect(panel, &ReportViewerPanel::jobProgress, panel, [&](int page, int total) {
        QCOMPARE(total, pages);
        if (reached < 0 && page > 0) {
            reached = page;
            // The progress box's own Cancel.
            auto* box = panel->findChild<QProgressDialog*>();
            QVERIFY(box);
            box->findChild<QPushButton*>()->click();
        }
    });
    QVERIFY(panel->saveAsPdf(pdf));
    QVERIFY(panel->jobRunning());
    QVERIFY(!viewer->findChild<QPushButton*>(QStringLiteral("cmdPdf"))->isEnabled());
    // The pages still turn while it runs.
    panel->view()->nextPage();
    QCOMPARE(panel->view()->currentPage(), 1);
    QVERIFY(done.wait(kHangMs));
    QVERIFY(!done.first().first().toBool());
    QVERIFY(reached > 0 && reached < pages);
    QVERIFY(!QFileInfo::exists(pdf));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(boxes.shown().isEmpty());
    QVERIFY(viewer->findChild<QPushButton*>(QStringLiteral("cmdPdf"))->isEnabled());
    // Saved again and left to run, the file is whole.
    QVERIFY(panel->saveAsPdf(pdf));
    QVERIFY(done.wait(kHangMs));
    QVERIFY(done.last().first().toBool());
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

void TestFrmCRViewer::opensAtAWholePageWidth_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<bool>("startZoom");  // the page width fits at the start zoom
    QTest::newRow("wide") << QSize(1400, 900) << true;
    QTest::newRow("narrow") << QSize(640, 480) << false;
}

// Within the main window the viewer opens as wide as a whole page width needs,
// at the start zoom where the area holds it, else at the largest zoom that fits;
// always in one place, at the top of the area across its middle, whatever
// windows are open beside it.
void TestFrmCRViewer::opensAtAWholePageWidth()
{
    QFETCH(QSize, area);
    QFETCH(bool, startZoom);
    QMdiArea host;
    host.resize(area);
    host.show();
    WindowRegistry::setHost(&host);
    QWidget narrow;
    narrow.resize(300, 200);
    host.addSubWindow(&narrow)->show();
    print(3, QStringLiteral("Cash"));
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(99));
    WindowRegistry::setHost(nullptr);
    QVERIFY(viewer);
    ReportPageView* view = viewer->panel()->view();
    const int zoom = view->zoom();
    QCOMPARE(zoom == 115, startZoom);
    QVERIFY(zoom >= 25);
    const int pageWidth = view->pageSizeAt(zoom).width();
    QVERIFY2(view->viewport()->width() >= pageWidth,
        qPrintable(QStringLiteral("%1 < %2").arg(view->viewport()->width()).arg(pageWidth)));
    auto* frame = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    QVERIFY(frame);
    QVERIFY(host.viewport()->rect().contains(frame->geometry()));
    QCOMPARE(frame->pos(), QPoint((host.viewport()->width() - frame->width()) / 2, 0));
    if (startZoom)  // no wider than the page needs
        QVERIFY(view->viewport()->width() < pageWidth + 40);
    closeWindow(frame);
}

// Close takes the viewer's frame with it: nothing is left in the main
// window's area to cover the work windows or take their clicks.
void TestFrmCRViewer::closeLeavesNoFrameBehind()
{
    QMdiArea host;
    host.resize(1200, 800);
    host.show();
    WindowRegistry::setHost(&host);
    print(2, QStringLiteral("Cash"));
    QPointer<QWidget> viewer = showReport(99);
    WindowRegistry::setHost(nullptr);
    QVERIFY(viewer);
    QCOMPARE(host.subWindowList().size(), 1);
    QTest::mouseClick(viewer->findChild<QPushButton*>(QStringLiteral("cmdClose")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!viewer);
    QVERIFY(host.subWindowList().isEmpty());
}

void TestFrmCRViewer::pdfNameIsTheTitle_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("heading2");
    QTest::addColumn<QString>("fileName");
    // The report's own layout gives its title; the generic list the heading
    // its rows carry, never the name of a layout file.
    QTest::newRow("own layout") << 21 << "RATE LIST AS ON " << "12-04-2024" << "Rate List.pdf";
    QTest::newRow("generic list") << 99 << "DAY BOOK FROM 01-04-2024" << "TO 31-03-2025"
                                  << "DAY BOOK FROM 01-04-2024 TO 31-03-2025.pdf";
    QTest::newRow("no file name characters") << 99 << "LEDGER OF A/B: C?" << "" << "LEDGER OF A-B- C-.pdf";
    QTest::newRow("no heading") << 99 << "" << "" << "Report.pdf";
}

void TestFrmCRViewer::pdfNameIsTheTitle()
{
    QFETCH(int, number);
    QFETCH(QString, heading);
    QFETCH(QString, heading2);
    QFETCH(QString, fileName);
    PrintJob job;
    job.setHeading(heading, heading2);
    job.addRow().setOrderKey(1).set(QStringLiteral("T1"), QStringLiteral("Line"));
    QVERIFY(job.write());
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(number));
    QVERIFY(viewer);
    QCOMPARE(QFileInfo(viewer->panel()->proposedPdfPath()).fileName(), fileName);
}

// The printed receipt shows the amount received and its parts as every
// amount of the program is shown, whatever form the window's boxes held.
void TestFrmCRViewer::receiptPrintsItsAmountsGrouped()
{
    db::exec(db::CompaniesDatabase, QStringLiteral("DELETE FROM Printing"));
    db::exec(db::CompaniesDatabase,
        QStringLiteral("INSERT INTO Printing (T5, T7, T8, T9, N2, N3, N4) VALUES ('Ramesh', '5500', '4250.5', "
                       "'1249.5', 5500, 4250.5, 1249.5)"));
    auto* viewer = qobject_cast<frmCRViewer*>(showReportFile(QStringLiteral("InstallmentReceipt")));
    QVERIFY(viewer);
    const QStringList texts = allTexts(viewer);
    for (const char* shown : {"5,500.00", "4,250.50", "1,249.50"})
        QVERIFY2(texts.contains(QString::fromLatin1(shown)), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(!texts.contains(QStringLiteral("5500")));
}

void TestFrmCRViewer::pdfFolderIsTheUsersOwn_data()
{
    QTest::addColumn<bool>("documents");
    QTest::newRow("documents folder") << true;
    QTest::newRow("no documents folder") << false;
}

// Save as PDF proposes the user's documents (the home folder where there is
// none), never the folder the program was started in.
void TestFrmCRViewer::pdfFolderIsTheUsersOwn()
{
    QFETCH(bool, documents);
    QTemporaryDir home;
    QTemporaryDir started;
    QVERIFY(home.isValid() && started.isValid());
    if (documents)
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QString oldCurrent = QDir::currentPath();
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toLocal8Bit());
    QDir::setCurrent(started.path());
    PrintJob job;
    job.setHeading(QStringLiteral("DAY BOOK"), QString());
    job.addRow().setOrderKey(1).set(QStringLiteral("T1"), QStringLiteral("Line"));
    QVERIFY(job.write());
    auto* viewer = qobject_cast<frmCRViewer*>(showReport(99));
    const QString proposed = viewer ? viewer->panel()->proposedPdfPath() : QString();
    QDir::setCurrent(oldCurrent);
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    QVERIFY(viewer);
    const QString expected = documents ? home.filePath(QStringLiteral("Documents")) : home.path();
    QCOMPARE(QFileInfo(proposed).absolutePath(), QFileInfo(expected).absoluteFilePath());
}

QTEST_MAIN(TestFrmCRViewer)
#include "tst_frmcrviewer.moc"
