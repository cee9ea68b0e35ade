// The service tax, running stock and monthly collection layouts: each drawn
// once over the rows its print writes and saved as a PDF.
#include "common/TestSupport.h"
#include "reports/accounts/CaseTaxStockFixtures.h"

#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"
#include "reports/accounts/MonthlyCollection.h"
#include "reports/accounts/RunningStock.h"
#include "reports/accounts/ServiceTaxReport.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace accountreports;
using namespace taxstock;
using fixture::date;

using Fill = std::function<printing::PrintJob()>;
// Writes the rows of three reports, draws each layout over them and checks the texts on the page
// and the size of the PDF. A data row carries a layout number, the expected texts and a Fill,
// which builds the list and returns its print job; drawnToPdf() calls it, writes the rows and only
// then builds the report. The declaration here lets Qt Test hold a Fill in a data column. All
// three reports draw on the one case, installment and receipt that init() enters.
Q_DECLARE_METATYPE(Fill)

class tst_TaxStockLayouts : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>(testing::BooksYear::starting(2014));
        fixture::exec(QStringLiteral("DELETE FROM Company"));
        fixture::insert(QStringLiteral("Company"), {{QStringLiteral("CompanyName"), QStringLiteral("Acme Finance")}});
        fixture::exec(QStringLiteral("UPDATE Options SET BillFooter2 = '12.36'"));
        newCase(1, "2014-04-05", 1000.0, QStringLiteral("C1"), QStringLiteral("Ramesh"), 10.0);
        installment(11, 1, 1, "2014-05-10", 1000.0, QStringLiteral("C1"), QStringLiteral("Ramesh"));
        // 400 received in May out of 1000: this gives the 600.00 left in the running stock and the
        // 400.00 expected in the monthly collection.
        receipt(101, 1, "2014-05-10", 400.0, 1, 0, 11);
    }
    void cleanup() { m_company.reset(); }

    void drawnToPdf_data();
    void drawnToPdf();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_TaxStockLayouts::drawnToPdf_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QStringList>("shown");
    const QDate from = date("2014-04-01");
    const QDate to = date("2014-06-30");
    // The data function runs before init() has made a company, so the list can't be built yet. The
    // lambda puts that off until the test calls it, and copies the dates because from and to are
    // gone by then.
    QTest::newRow("106 service tax") << 106 << Fill([=] {
        const ServiceTaxList l = BuildServiceTaxList({from, to, "AccountName", {}, "CaseNo", {}});
        return ServiceTaxPrint(l.rows, from, to);
    }) << QStringList{"SERVICE TAX REPORT FROM 01-04-2014 TO 30-06-2014", "Ramesh", "1000.00", "100.00", "12.36"};
    QTest::newRow("701 running stock") << 701 << Fill([=] {
        return RunningStockPrint(BuildRunningStock(from, to, 1), from, to);
    }) << QStringList{"RUNNING STOCK DETAILS FROM 01-04-2014 TO  30-06-2014", "C1", "1,000.00", "600.00", "Total"};
    QTest::newRow("46 monthly collection") << 46 << Fill([=] {
        const CollectionYear year{date("2014-04-01"), date("2015-03-31")};
        const QString caption = CollectionKeyCaption(CollectionMode::CaseWise);
        return CollectionPrint(BuildCollection(CollectionMode::CaseWise, true, {}, year),
            CollectionCaptions(caption, year), QStringLiteral("MONTHLY COLLECTION REPORT"));
    }) << QStringList{"MONTHLY COLLECTION REPORT", "Case No (Party)", "05-2014", "C1 (Ramesh)", "400.00", "Totals"};
}

void tst_TaxStockLayouts::drawnToPdf()
{
    QFETCH(int, number);
    QFETCH(Fill, fill);
    QFETCH(QStringList, shown);
    // Has to come before buildReport(), which draws over the rows written here.
    QVERIFY(fill().write());
    const printing::ReportRequest request{number, {}, {}};
    QCOMPARE(QFileInfo(printing::layoutPath(request)).fileName(), printing::designName(number) + QStringLiteral(".json"));
    const report::Document document = printing::buildReport(request);
    QCOMPARE(document.pages.size(), 1);
    const QStringList texts = document.pageTexts(0);
    QVERIFY2(texts.contains(QStringLiteral("Acme Finance")), qPrintable(texts.join('|')));
    // Whole trimmed texts are compared, so a cell reading 1,400.00 would not pass for 400.00.
    for (const QString& text : shown)
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.trimmed() == text; }),
            qPrintable(text + QStringLiteral(" not in ") + texts.join('|')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    report::writePdf(document, pdf);
    // size() is 0 for a missing file, so this catches a PDF that was not written as well as a
    // nearly empty one.
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

QTEST_MAIN(tst_TaxStockLayouts)
#include "tst_taxstocklayouts.moc"
