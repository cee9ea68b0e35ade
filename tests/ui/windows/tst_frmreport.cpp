// The catalogue and loan-card windows: each print opens a new window over the
// data just written, with the photo from the data, else the case photo, else
// ck99.gif; a missing database, table, layout or picture shows the standard
// error box and the window closes.

#include "ui/WindowRegistry.h"
#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/report/Painter.h"
#include "platform/report/ReportPageView.h"
#include "reports/PrintingTables.h"
#include "ui/ReportViewerPanel.h"
#include "ui/ShowReport.h"
#include "ui/windows/frmReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using catalogue::Kind;

namespace {

// processEvents() by itself leaves deferred deletes pending, so they are sent explicitly. After
// this call a window that has closed and asked for its own deletion is gone, and a QPointer to it
// reads null.
void flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The customer-profile copy of a case in the scratch database.
void writeCatalogue(const QString& photo)
{
    // A QVERIFY that fails inside a helper returns from the helper only: the failure is recorded,
    // but the calling test goes on.
    QVERIFY(OpenCakeConnection());
    db::exec(db::CakeConnection, QStringLiteral("DELETE FROM Voucher"));
    // The table was emptied just before, so this is its single row. The ISO date and the bare
    // 50000 are expected on the page as 10-04-2024 and 50,000.00.
    db::exec(db::CakeConnection,
        QStringLiteral("INSERT INTO Voucher (VoucherID, TransactionType, Date, AccountName, CaseNo, FatherName, "
                       "Disbursment, GName1, Filename) VALUES (1, 'New Case', '2024-04-10', 'Ram Traders', '17', "
                       "'Shyam Lal', 50000, 'Mohan Guarantor', ?)"),
        {photo});
}

// The loan card: one Printing row per installment in the company list.
void writeLoanCard(int installments, const QString& photo)
{
    printing::PrintJob job(db::CompaniesDatabase);
    printing::CompanyBlock block;
    block.columns = {{QStringLiteral("c1"), QStringLiteral("Acme Finance")}, {QStringLiteral("c4"), QStringLiteral("Agra")}};
    job.setCompanyBlock(block);
    // The values follow i so that the page can be checked by hand: with three rows T21 runs from
    // 10-05-2024 to 12-05-2024 and N8 goes 2150, 1300, 450, while N4 stays at 1000.
    for (int i = 0; i < installments; ++i)
        job.addRow()
            .set(QStringLiteral("T1"), QStringLiteral("17"))
            .set(QStringLiteral("T2"), QStringLiteral("Ram Traders"))
            .set(QStringLiteral("T7"), QStringLiteral("10-04-2024"))
            .set(QStringLiteral("T17"), QStringLiteral("Mohan Guarantor"))
            .set(QStringLiteral("T21"), QStringLiteral("%1-05-2024").arg(10 + i))
            .set(QStringLiteral("M1"), photo)
            .set(QStringLiteral("n1"), i)
            .set(QStringLiteral("N2"), i + 1)
            .set(QStringLiteral("N4"), 1000.0)
            .set(QStringLiteral("N5"), 150.0)
            .set(QStringLiteral("N6"), 0.0)
            .set(QStringLiteral("N7"), 850.0)
            .set(QStringLiteral("N8"), 3000.0 - 850.0 * (i + 1));
    // Without rows the table is emptied directly and the job is dropped unwritten, so no row of an
    // earlier card remains.
    if (installments > 0)
        QVERIFY(job.write());
    else
        db::exec(db::CompaniesDatabase, QStringLiteral("DELETE FROM Printing"));
}

// installments counts for the loan card only; the catalogue has one row whatever is passed.
void writeData(Kind kind, const QString& photo, int installments = 3)
{
    if (kind == Kind::Catalogue)
        writeCatalogue(photo);
    else
        writeLoanCard(installments, photo);
}

// Joins the texts of all pages, so a later contains() or count() covers the whole document and not
// just its first page.
QStringList texts(const report::PageSource& doc)
{
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        out += doc.pageTexts(p);
    return out;
}

// The picture drawn on the first page (empty when none loads).
QString drawnPicture(const report::PageSource& doc)
{
    // The first picture item decides. The fallback text differs from the empty string, so a failed
    // comparison tells a layout without a picture from a picture that did not load.
    for (const report::DrawItem& item : doc.page(0).items)
        if (item.kind == report::DrawItem::Kind::Picture)
            return report::choosePicture(item.pictureCandidates);
    return QStringLiteral("no picture item");
}

void writeImage(const QString& path)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "PNG"));
}

// A program folder of its own: the two layouts, and ck99.gif when asked.
void useProgramFolder(const QTemporaryDir& dir, bool layouts, bool fixedPicture)
{
    const QString bin = QStringLiteral(QUILLARY_BIN_DIR);
    if (layouts) {
        // QFile::copy() creates no directories, so the folder has to exist first. Nor does it
        // overwrite, so dir must not already hold these files.
        QDir().mkpath(dir.filePath(QStringLiteral("reports")));
        for (const char* name : {"Catalogue.json", "LoanCard.json"})
            QVERIFY(QFile::copy(bin + QStringLiteral("/reports/") + QLatin1String(name),
                dir.filePath(QStringLiteral("reports/")) + QLatin1String(name)));
    }
    if (fixedPicture)
        QVERIFY(QFile::copy(bin + QStringLiteral("/ck99.gif"), dir.filePath(QStringLiteral("ck99.gif"))));
    // This comes last: a failed copy returns earlier and leaves the previous program folder in
    // force.
    paths::setProgramFolder(dir.path());
}

} // namespace

// Lets Kind travel in a QVariant, which addColumn() and QFETCH need. It must stand outside the
// namespaces and before the first such use.
Q_DECLARE_METATYPE(Kind)

class TestFrmReport : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void catalogueShowsTheCase();
    void loanCardShowsTheInstallments();
    void emptyLoanCardStillOpens();
    void photoChain_data();
    void photoChain();
    void everyPrintOpensANewWindow();
    void missingFilesCloseTheWindow_data();
    void missingFilesCloseTheWindow();
    void savesAsPdf();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

// Qt Test calls this before each test function and again before each data row, so a row starts
// with a company of its own.
void TestFrmReport::init()
{
    m_company = std::make_unique<testing::TempCompany>();
    shared::SignedIn = true;
}

void TestFrmReport::cleanup()
{
    for (ChildWindow* w : WindowRegistry::openWindows())
        w->close();
    // The closed windows are deleted here, before the company goes, so that none outlives the
    // databases it was opened on.
    flush();
    m_company.reset();
}

void TestFrmReport::catalogueShowsTheCase()
{
    testing::MessageRecorder boxes;
    writeCatalogue({});
    auto* w = qobject_cast<frmReport*>(catalogue::show(Kind::Catalogue, {}));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Catalogue"));
    QVERIFY(!w->loadFailed());
    const QStringList t = texts(*w->panel()->document());
    // contains() on a string list compares whole entries, so "17" must stand on the page as a text
    // of its own; being part of a longer text is not enough.
    for (const char* expected : {"CUSTOMER PROFILE", "17", "10-04-2024", "Ram Traders", "Shyam Lal", "50,000.00",
             "Mohan Guarantor"})
        QVERIFY2(t.contains(QLatin1String(expected)), qPrintable(QLatin1String(expected) + QLatin1String(" in ") + t.join('|')));
    QCOMPARE(w->panel()->view()->pageCount(), 1);
    // ck99.gif, drawn at build time, loads.
    QCOMPARE(QFileInfo(drawnPicture(*w->panel()->document())).fileName(), QStringLiteral("ck99.gif"));
    QVERIFY(boxes.shown().isEmpty());
}

void TestFrmReport::loanCardShowsTheInstallments()
{
    testing::MessageRecorder boxes;
    writeLoanCard(3, {});
    auto* w = qobject_cast<frmReport*>(catalogue::show(Kind::LoanCard, {}));
    QVERIFY(w);
    // The loan card opens as frmReport1, which also passes the cast to frmReport; its title is the
    // same "Catalogue".
    QVERIFY(qobject_cast<frmReport1*>(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Catalogue"));
    const QStringList t = texts(*w->panel()->document());
    // The last amounts are derived from the three rows: 3 x 1000 gives 3,000.00, 3 x 850 gives
    // 2,550.00, and 450.00 is the final N8, 3000 - 2550. None of the other amounts equals
    // 1,000.00, so the count below sees N4 alone.
    for (const char* expected : {"Acme Finance", "Agra", "LOAN CARD", "Ram Traders", "Mohan Guarantor", "EMI Amount",
             "10-05-2024", "12-05-2024", "1,000.00", "3,000.00", "2,550.00", "450.00"})
        QVERIFY2(t.contains(QLatin1String(expected)), qPrintable(QLatin1String(expected) + QLatin1String(" in ") + t.join('|')));
    // One line per installment, the total under the amount.
    QCOMPARE(t.count(QStringLiteral("1,000.00")), 3);
    QCOMPARE(QFileInfo(drawnPicture(*w->panel()->document())).fileName(), QStringLiteral("ck99.gif"));
    QVERIFY(boxes.shown().isEmpty());
}

void TestFrmReport::emptyLoanCardStillOpens()
{
    testing::MessageRecorder boxes;
    writeLoanCard(0, {});
    QPointer<frmReport> w = qobject_cast<frmReport*>(catalogue::show(Kind::LoanCard, QStringLiteral("/no/photo.jpg")));
    // A window that had given up would be deleted by this flush, so the check of w after it proves
    // that the empty card stays open, even with a case photo that does not exist.
    flush();
    QVERIFY(w);
    QVERIFY(!w->loadFailed());
    QVERIFY(boxes.shown().isEmpty());
}

void TestFrmReport::photoChain_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("dataPhoto");
    QTest::addColumn<QString>("casePhoto");
    QTest::addColumn<QString>("drawn");
    // Five rows for each kind. The photo columns hold bare file names, which photoChain() places
    // in its own folder; gone.png and gone2.png are not written there.
    for (Kind kind : {Kind::Catalogue, Kind::LoanCard}) {
        const char* k = kind == Kind::Catalogue ? "catalogue" : "loan card";
        // An empty photo path goes straight to ck99.gif, whatever the case photo.
        QTest::addRow("%s: no photo", k) << kind << "" << "case.png" << "ck99.gif";
        QTest::addRow("%s: own photo", k) << kind << "own.png" << "case.png" << "own.png";
        QTest::addRow("%s: missing photo, case photo", k) << kind << "gone.png" << "case.png" << "case.png";
        // broken.png exists but holds plain text, so finding the file is not enough: the chain
        // must move on when a picture cannot be decoded.
        QTest::addRow("%s: unreadable photo, no case photo", k) << kind << "broken.png" << "" << "ck99.gif";
        QTest::addRow("%s: nothing loads but ck99", k) << kind << "gone.png" << "gone2.png" << "ck99.gif";
    }
}

void TestFrmReport::photoChain()
{
    QFETCH(Kind, kind);
    QFETCH(QString, dataPhoto);
    QFETCH(QString, casePhoto);
    QFETCH(QString, drawn);
    testing::MessageRecorder boxes;
    QTemporaryDir photos;
    writeImage(photos.filePath(QStringLiteral("own.png")));
    writeImage(photos.filePath(QStringLiteral("case.png")));
    QFile broken(photos.filePath(QStringLiteral("broken.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    // An empty name has to stay empty. filePath() would turn it into the path of the folder, and
    // the row for no photo would then test a photo that fails to load.
    auto path = [&](const QString& name) { return name.isEmpty() ? name : photos.filePath(name); };
    // The two photos take different routes: the first is stored in the printed data, the second is
    // handed to show().
    writeData(kind, path(dataPhoto));
    auto* w = qobject_cast<frmReport*>(catalogue::show(kind, path(casePhoto)));
    QVERIFY(w && w->panel()->document());
    QCOMPARE(QFileInfo(drawnPicture(*w->panel()->document())).fileName(), drawn);
    QVERIFY(boxes.shown().isEmpty());
}

void TestFrmReport::everyPrintOpensANewWindow()
{
    writeCatalogue({});
    writeLoanCard(1, {});
    QPointer<ChildWindow> first = catalogue::show(Kind::Catalogue, {});
    QPointer<ChildWindow> second = catalogue::show(Kind::Catalogue, {});
    QPointer<ChildWindow> card = catalogue::show(Kind::LoanCard, {});
    // Flushing before the checks matters: if a later print had closed an earlier window, its
    // QPointer would be null now. The count of 3 also relies on cleanup() having closed the
    // windows of earlier tests.
    flush();
    QVERIFY(first && second && card);
    QVERIFY(first != second);
    QCOMPARE(WindowRegistry::openWindows().size(), 3);
}

void TestFrmReport::missingFilesCloseTheWindow_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("named");  // a word the error text names; empty: no error
    QTest::newRow("scratch database") << Kind::Catalogue << "database" << "dbCake.db";
    QTest::newRow("loan-card table") << Kind::LoanCard << "table" << "Printing";
    QTest::newRow("catalogue table") << Kind::Catalogue << "table" << "Voucher";
    QTest::newRow("catalogue layout") << Kind::Catalogue << "layout" << "Catalogue.json";
    QTest::newRow("loan-card layout") << Kind::LoanCard << "layout" << "LoanCard.json";
    QTest::newRow("catalogue picture") << Kind::Catalogue << "picture" << "ck99.gif";
    QTest::newRow("loan-card picture") << Kind::LoanCard << "picture" << "ck99.gif";
    // ck99.gif is missing here too, but the data has a photo that loads, so the chain does not get
    // as far as ck99.gif and no error is due.
    QTest::newRow("no ck99 but a photo") << Kind::LoanCard << "picture with photo" << "";
}

void TestFrmReport::missingFilesCloseTheWindow()
{
    QFETCH(Kind, kind);
    QFETCH(QString, missing);
    QFETCH(QString, named);
    testing::MessageRecorder boxes;
    QTemporaryDir program;
    QTemporaryDir photos;
    const QString photo = photos.filePath(QStringLiteral("own.png"));
    writeImage(photo);
    if (missing == QLatin1String("database")) {
        // Nothing is written for this row; the check makes sure that the new company starts
        // without the scratch database.
        QVERIFY(!QFileInfo::exists(cakeDatabasePath()));
    } else {
        // Only the row with a photo gets one. In the other rows a loading photo would hide the
        // missing ck99.gif.
        writeData(kind, missing == QLatin1String("picture with photo") ? photo : QString());
    }
    // The table is dropped after the data was written, so the database itself is there and only
    // the table is missing.
    if (missing == QLatin1String("table")) {
        const QString connection = kind == Kind::Catalogue ? db::CakeConnection : db::CompaniesDatabase;
        db::exec(connection, kind == Kind::Catalogue ? QStringLiteral("DROP TABLE Voucher") : QStringLiteral("DROP TABLE Printing"));
    }
    // Each program folder lacks one thing only: here the layouts are left out and ck99.gif is
    // present, below it is the reverse.
    if (missing == QLatin1String("layout"))
        useProgramFolder(program, false, true);
    if (missing.startsWith(QLatin1String("picture")))
        useProgramFolder(program, true, false);

    QPointer<frmReport> w = qobject_cast<frmReport*>(catalogue::show(kind, {}));
    // show() returns the window even when loading fails. It is checked before the flush, because
    // the flush deletes it and w is expected to be null further down.
    QVERIFY(w);
    flush();
    if (named.isEmpty()) {
        QVERIFY(boxes.shown().isEmpty());
        QVERIFY(w);
        return;
    }
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY2(boxes.lastText().startsWith(QLatin1String("Error No. : ")), qPrintable(boxes.lastText()));
    QVERIFY2(boxes.lastText().contains(named), qPrintable(boxes.lastText()));
    QVERIFY(w.isNull());
    // The database of a missing file is not created by looking for it.
    if (missing == QLatin1String("database"))
        QVERIFY(!QFileInfo::exists(cakeDatabasePath()));
}

void TestFrmReport::savesAsPdf()
{
    writeLoanCard(2, {});
    auto* w = qobject_cast<frmReport*>(catalogue::show(Kind::LoanCard, {}));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("card.pdf"));
    // The spy is connected before the save starts. wait() ends on a signal that arrives after it
    // was called, so the job has to report from the event loop and not from within saveAsPdf().
    QSignalSpy done(w->panel(), &ReportViewerPanel::jobFinished);
    QVERIFY(w->panel()->saveAsPdf(file));
    QVERIFY(done.wait());
    QVERIFY(done.first().first().toBool());
    QFile pdf(file);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
}

// Supplies main() with the application object the windows need. The moc file is included below
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestFrmReport)
#include "tst_frmreport.moc"
