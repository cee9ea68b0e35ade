// Painting a laid-out report: the picture chosen from a chain, the page image
// for the screen, the PDF file and printing through a printer.

#include "common/TestSupport.h"
#include "platform/ProgramError.h"
#include "platform/report/LayoutLoader.h"
#include "platform/report/Painter.h"
#include "platform/report/ReportPageView.h"
#include "platform/report/Units.h"
#include "platform/WorkThreads.h"

#include <QGlyphRun>
#include <QLabel>
#include <QSignalSpy>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QThread>
#include <atomic>
#include <memory>
#include <climits>
#include <map>
#include <QtTest>

using namespace report;

namespace {

Document twoPages()
{
    const Layout l = parseLayout(R"({
      "title": "Two pages",
      "page": {"size": "A5", "margins": [10, 10, 10, 10]},
      "detail": {"height": 100, "elements": [
        {"type": "field", "field": "T1", "rect": [0, 0, 100, 10], "font": {"size": 14, "bold": true}},
        {"type": "box", "rect": [0, 20, 100, 50]},
        {"type": "line", "from": [0, 80], "to": [128, 80], "width": 0.5},
        {"type": "picture", "rect": [0, 20, 30, 30], "sources": ["field:M1"]}]}})",
        QStringLiteral("Two"));
    DataSet set(QStringList{"T1", "M1"});
    set.addRow({"First page", QString()});
    set.addRow({"Second page", QString()});
    return paginate(l, set);
}

bool writeImage(const QString& path, Qt::GlobalColor colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path);
}

QByteArray head(const QString& path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// A printer whose spool fails when the job ends (a PDF printer cannot show
// this: its engine reports success at the end whatever happened to the file).
// It counts the pages it was given.
class SpoolFailsAtTheEnd : public QPaintEngine, public QPrintEngine {
public:
    bool begin(QPaintDevice*) override
    {
        printing = true;
        return true;
    }
    bool end() override
    {
        printing = false;
        return false;
    }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override { properties[key] = value; }
    QVariant property(PrintEnginePropertyKey key) const override
    {
        if (key == PPK_Resolution)
            return 600;
        const auto it = properties.find(key);
        return it == properties.end() ? QVariant() : it->second;
    }
    bool newPage() override
    {
        ++pages;
        return true;
    }
    bool abort() override { return true; }
    int metric(QPaintDevice::PaintDeviceMetric m) const override
    {
        switch (m) {
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY: return 600;
        case QPaintDevice::PdmWidth: return 3496;
        case QPaintDevice::PdmHeight: return 4961;
        case QPaintDevice::PdmWidthMM: return 148;
        case QPaintDevice::PdmHeightMM: return 210;
        case QPaintDevice::PdmDepth: return 32;
        case QPaintDevice::PdmNumColors: return INT_MAX;
        case QPaintDevice::PdmDevicePixelRatio: return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }
    QPrinter::PrinterState printerState() const override { return printing ? QPrinter::Active : QPrinter::Idle; }

    std::map<int, QVariant> properties;
    bool printing = false;
    int pages = 1;
};

// Declared after the engine it uses, so that it goes first.
class PrinterOn : public QPrinter {
public:
    explicit PrinterOn(SpoolFailsAtTheEnd& engine) { setEngines(&engine, &engine); }
};

} // namespace

class TestReportPainter : public QObject {
    Q_OBJECT
private slots:
    void choosePicture_data();
    void choosePicture();
    void pageImage();
    void pdf();
    void pdfToAnUnwritablePlace();
    void textKeepsItsLetters_data();
    void textKeepsItsLetters();
    void printer();
    void printerFailingAtTheEnd();
    void pageView();
    void pageImageDrawnApart();
    void documentLetGoOfOffTheGuiThread_data();
    void documentLetGoOfOffTheGuiThread();
    void pageThatCannotBeLaidOutIsSaid();
    void closingGivesTheDrawingUp();
};

void TestReportPainter::choosePicture_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("first loads") << QStringList{"own.png", "case.png", "ck99.png"} << "own.png";
    QTest::newRow("missing file skipped") << QStringList{"gone.png", "case.png", "ck99.png"} << "case.png";
    QTest::newRow("unreadable file skipped") << QStringList{"broken.png", "ck99.png"} << "ck99.png";
    QTest::newRow("nothing loads") << QStringList{"gone.png", "broken.png"} << "";
    QTest::newRow("empty chain") << QStringList{} << "";
}

void TestReportPainter::choosePicture()
{
    QFETCH(QStringList, names);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    QVERIFY(writeImage(dir.filePath("own.png"), Qt::red));
    QVERIFY(writeImage(dir.filePath("case.png"), Qt::green));
    QVERIFY(writeImage(dir.filePath("ck99.png"), Qt::blue));
    QFile broken(dir.filePath("broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    QStringList paths;
    for (const QString& n : names)
        paths.append(dir.filePath(n));
    QCOMPARE(report::choosePicture(paths), chosen.isEmpty() ? QString() : dir.filePath(chosen));
}

void TestReportPainter::pageImage()
{
    const Document d = twoPages();
    QCOMPARE(d.pages.size(), 2);
    // A5 at 115 % of 96 dpi.
    const QImage image = renderPageImage(d, 0, 115, 96);
    QCOMPARE(image.size(), QSize(qRound(148 / 25.4 * 96 * 1.15), qRound(210 / 25.4 * 96 * 1.15)));
    // Something was drawn (the box and the text), and the corner stays white.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    bool dark = false;
    for (int y = 0; y < image.height() && !dark; ++y)
        for (int x = 0; x < image.width() && !dark; ++x)
            dark = qGray(image.pixel(x, y)) < 100;
    QVERIFY(dark);
}

void TestReportPainter::pdf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    writePdf(twoPages(), path);
    QVERIFY(QFileInfo(path).size() > 500);
    QCOMPARE(head(path, 5), QByteArray("%PDF-"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    QCOMPARE(all.count("/Type /Page\n") + all.count("/Type /Page\r") + all.count("/Type /Page "), 2);
}

void TestReportPainter::textKeepsItsLetters_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ffi") << QStringLiteral("Office");
    QTest::newRow("fi and fl") << QStringLiteral("Profit flow");
    QTest::newRow("ff") << QStringLiteral("Staff");
}

// The report fonts draw every letter as its own glyph: a ligature ("ffi" as
// one glyph) leaves a PDF whose text no search finds as typed.
void TestReportPainter::textKeepsItsLetters()
{
    QFETCH(QString, text);
    for (bool bold : {false, true}) {
        FontSpec spec;
        spec.size = 9;
        spec.bold = bold;
        QTextLayout layout(text, toQFont(spec));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            glyphs += run.glyphIndexes().size();
        QCOMPARE(glyphs, text.size());
    }

    // Where pdftotext is at hand, the saved page gives the text back as typed.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        return;
    const Layout l = parseLayout(R"({"detail": {"height": 10, "elements": [
        {"type": "field", "field": "T1", "rect": [0, 0, 150, 10]}]}})", QStringLiteral("Words"));
    DataSet set(QStringList{"T1"});
    set.addRow({text});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("words.pdf"));
    writePdf(paginate(l, set), pdf);
    QProcess p;
    p.start(pdftotext, {pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString extracted = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(extracted.contains(text), qPrintable(extracted));
}

void TestReportPainter::pdfToAnUnwritablePlace()
{
    QVERIFY_THROWS_EXCEPTION(ProgramError, writePdf(twoPages(), QStringLiteral("/nonexistent/folder/report.pdf")));
}

void TestReportPainter::printer()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("printed.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printDocument(twoPages(), printer);
    QVERIFY(QFileInfo(path).size() > 500);
    QCOMPARE(head(path, 5), QByteArray("%PDF-"));
}

void TestReportPainter::printerFailingAtTheEnd()
{
    SpoolFailsAtTheEnd engine;
    PrinterOn printer(engine);
    QVERIFY_THROWS_EXCEPTION(ProgramError, printDocument(twoPages(), printer));
    // Every page went to the printer before the end failed.
    QCOMPARE(engine.pages, 2);
}

void TestReportPainter::pageView()
{
    ReportPageView view;
    QSignalSpy spy(&view, &ReportPageView::pageChanged);
    view.setZoom(115);
    view.setDocument(pagesOf(twoPages()));
    QCOMPARE(view.pageCount(), 2);
    QCOMPARE(view.currentPage(), 0);
    view.nextPage();
    view.nextPage();  // stays on the last page
    QCOMPARE(view.currentPage(), 1);
    view.firstPage();
    QCOMPARE(view.currentPage(), 0);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.last().at(1).toInt(), 2);
    view.setDocument(nullptr);
    QCOMPARE(view.currentPage(), -1);
}

// The page's image is drawn apart: the page takes its place at once, the
// image shows once drawn, and an image of a page left meanwhile never shows.
void TestReportPainter::pageImageDrawnApart()
{
    ReportPageView view;
    QSignalSpy shown(&view, &ReportPageView::pageShown);
    view.setZoom(100);
    view.setDocument(pagesOf(twoPages()));
    auto* label = qobject_cast<QLabel*>(view.widget());
    QVERIFY(label);
    QCOMPARE(label->size(), view.pageSizeAt(100));
    QCOMPARE(view.shownPage(), -1);
    view.nextPage();
    QCOMPARE(view.shownPage(), -1);
    while (view.shownPage() != 1)
        QVERIFY(shown.wait(20000));
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().at(0).toInt(), 1);
    QCOMPARE(label->pixmap().deviceIndependentSize().toSize(), view.pageSizeAt(100));
    // Another page starts blank; without a document nothing shows.
    view.firstPage();
    QCOMPARE(view.shownPage(), -1);
    QVERIFY(label->pixmap().isNull());
    view.setDocument(nullptr);
    QCOMPARE(view.shownPage(), -1);
    QVERIFY(label->pixmap().isNull());
}

namespace {

// A document that notes the thread it is freed on.
class FreedPages : public report::PageSource {
public:
    explicit FreedPages(std::shared_ptr<std::atomic<QThread*>> freedOn) : m_freedOn(std::move(freedOn)) {}
    ~FreedPages() override { m_freedOn->store(QThread::currentThread()); }
    QString title() const override { return QStringLiteral("Freed"); }
    report::PageSetup pageSetup() const override { return pagesOf(twoPages())->pageSetup(); }
    int pageCount() const override { return 0; }
    report::Page page(int) const override { return {}; }

private:
    std::shared_ptr<std::atomic<QThread*>> m_freedOn;
};

} // namespace

void TestReportPainter::documentLetGoOfOffTheGuiThread_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("another document shown") << "another";
    QTest::newRow("no document shown") << "none";
    QTest::newRow("the view closed") << "closed";
}

// A document the view lets go of (a year's laid-out report holds its rows)
// is freed on a pool thread, never while the GUI thread waits.
void TestReportPainter::documentLetGoOfOffTheGuiThread()
{
    QFETCH(QString, how);
    auto freedOn = std::make_shared<std::atomic<QThread*>>(nullptr);
    auto view = std::make_unique<ReportPageView>();
    view->setDocument(std::make_shared<FreedPages>(freedOn));
    QCOMPARE(freedOn->load(), nullptr);
    if (how == QLatin1String("another"))
        view->setDocument(pagesOf(twoPages()));
    else if (how == QLatin1String("none"))
        view->setDocument(nullptr);
    else
        view.reset();
    workthreads::waitForAll();
    QVERIFY(freedOn->load() != nullptr);
    QVERIFY(freedOn->load() != QThread::currentThread());
    if (view)
        QCOMPARE(view->pageCount(), how == QLatin1String("another") ? 2 : 0);
}

namespace {

// Pages of which none can be laid out.
class FailingPages : public report::PageSource {
public:
    QString title() const override { return QStringLiteral("Failing"); }
    report::PageSetup pageSetup() const override { return pagesOf(twoPages())->pageSetup(); }
    int pageCount() const override { return 1; }
    report::Page page(int) const override
    {
        throw ProgramError(QStringLiteral("Layout"), QStringLiteral("The page cannot be laid out"));
    }
};

} // namespace

// A page drawn apart that cannot be laid out stays blank, and the failure is
// said in the standard error box, not swallowed.
void TestReportPainter::pageThatCannotBeLaidOutIsSaid()
{
    testing::MessageRecorder boxes;
    ReportPageView view;
    view.setZoom(100);
    view.setDocument(std::make_shared<FailingPages>());
    QTRY_VERIFY_WITH_TIMEOUT(!boxes.shown().isEmpty(), 20000);
    QVERIFY2(boxes.lastText().contains(QStringLiteral("The page cannot be laid out")), qPrintable(boxes.lastText()));
    QCOMPARE(view.shownPage(), -1);
}

namespace {

// Pages whose laying out waits at a gate the test opens: a drawing held
// there stays held until then. The wait has a far bound only so that a view
// that waits for its drawing fails the test instead of hanging it.
class GatedPages : public report::PageSource {
public:
    struct Gate {
        QSemaphore arrived;
        QSemaphore open;
        std::atomic<bool> passedShut{false}; // the bound ran out, the gate still shut
    };
    explicit GatedPages(std::shared_ptr<Gate> gate) : m_gate(std::move(gate)) {}
    QString title() const override { return QStringLiteral("Gated"); }
    report::PageSetup pageSetup() const override { return pagesOf(twoPages())->pageSetup(); }
    int pageCount() const override { return 2; }
    report::Page page(int index) const override
    {
        m_gate->arrived.release();
        if (!m_gate->open.tryAcquire(1, 60000))
            m_gate->passedShut = true;
        return twoPages().pages.at(index);
    }

private:
    std::shared_ptr<Gate> m_gate;
};

} // namespace

// A view closed while its page is being drawn goes at once: the drawing is
// given up, not waited for.
void TestReportPainter::closingGivesTheDrawingUp()
{
    auto gate = std::make_shared<GatedPages::Gate>();
    auto view = std::make_unique<ReportPageView>();
    view->setZoom(100);
    view->setDocument(std::make_shared<GatedPages>(gate));
    gate->arrived.acquire(); // the drawing is held at the gate
    view.reset();
    // Closed while the drawing is still held.
    QVERIFY(!gate->passedShut);
    gate->open.release(2);
    workthreads::waitForAll();
    QVERIFY(!gate->passedShut);
}

QTEST_MAIN(TestReportPainter)
#include "tst_reportpainter.moc"
