// The case report layouts drawn over the rows their prints write: the
// ledger, the statement, the case report, the EMI report and the letter.
#include "CaseReportFixtures.h"
#include "common/TestSupport.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"
#include "reports/cases/CaseReports.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace caserepfix;
using namespace casereports;
using fixture::date;

using Fill = std::function<printing::PrintJob()>;
Q_DECLARE_METATYPE(Fill)

class tst_CaseReportLayouts : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_company = std::make_unique<testing::TempCompany>();
        prepare();
        caseRow(kCase, QStringLiteral("HP-1"), "2024-12-01",
            {{"Disbursment", 700.0}, {"AgreedValue", 800.0}, {"VehicleNo", "PB-10"}, {"GName1", "Gurdev"}});
        installment(11, kCase, 1, "2025-01-01", 400.0);
        installment(12, kCase, 2, "2025-02-01", 400.0);
        receiptVoucher(201, kCase, "2025-01-16", 7, 400.0, QStringLiteral("R-7"));
        allocation(201, kCase, 11, "2025-01-16", 400.0, 0.0);
        fixture::insert(QStringLiteral("Tran"),
            {{"VoucherID", 201}, {"Date", "2025-01-16"}, {"AccountID", kParty}, {"DC", "C"}, {"Amount", 400.0},
                {"TranType", "Installment Receipt"}});
    }
    void cleanup() { m_company.reset(); }
    void drawn_data();
    void drawn();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_CaseReportLayouts::drawn_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("file");
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QStringList>("shown");
    const QDate from = date("2025-01-01"), to = date("2025-02-28");
    QTest::newRow("107 case ledger") << 107 << QString() << Fill([=] {
        CaseLedger l = BuildCaseLedger(kCase, from, to);
        l.builtFor.caseNo = QStringLiteral("HP-1");
        l.builtFor.accountName = QStringLiteral("Ramesh Kumar");
        return CaseLedgerPrint(l);
    }) << QStringList{"Case No. = HP-1 Party: Ramesh Kumar", "Receipt", "400.00 Dr.", "Cl. Bal.: 400.00 Dr."};
    QTest::newRow("706 case statement") << 706 << QString() << Fill([=] {
        CaseStatement s = BuildCaseStatement(kParty, from, to);
        s.builtFor.accountName = QStringLiteral("Ramesh Kumar");
        return CaseStatementPrint(s);
    }) << QStringList{"Case Statement of Ramesh Kumar From 01-01-2025 To 28-02-2025", "Opening Balance", "R-7",
           "400.00 Cr."};
    QTest::newRow("707 case report") << 707 << QString() << Fill([=] {
        CaseReport r = BuildCaseReport(kCase, from, to);
        r.builtFor.accountName = QStringLiteral("Ramesh Kumar");
        return CaseReportPrint(r);
    }) << QStringList{"16-01/R-7,", "400.00 Dr."};
    QTest::newRow("710 EMI report") << 710 << QString() << Fill([=] {
        return EmiReportPrint(BuildEmiReport(*FindCase(QStringLiteral("HP-1")), QStringLiteral("18")));
    }) << QStringList{"CASE EMI REPORT", "16-01-2025", "2.96", "3.00"};
    QTest::newRow("letter") << 0 << kCaseReportLetter << Fill([=] {
        CaseReport r = BuildCaseReport(kCase, from, to);
        r.builtFor.accountId = kParty;
        return CaseReportLetter(r);
    }) << QStringList{"Ramesh Kumar", "Guarantor: Gurdev,    Phone:", "Date: 28-02-2025"};
}

void tst_CaseReportLayouts::drawn()
{
    QFETCH(int, number);
    QFETCH(QString, file);
    QFETCH(Fill, fill);
    QFETCH(QStringList, shown);
    QVERIFY(fill().write());
    const printing::ReportRequest request{number, file, {}};
    const QString expected = file.isEmpty() ? printing::designName(number) : file;
    QCOMPARE(QFileInfo(printing::layoutPath(request)).fileName(), expected + QStringLiteral(".json"));
    const report::Document document = printing::buildReport(request);
    QCOMPARE(document.pages.size(), 1);
    const QStringList texts = document.pageTexts(0);
    QVERIFY2(texts.contains(QStringLiteral("Apex Finance")), qPrintable(texts.join('|')));
    for (const QString& text : shown)
        QVERIFY2(std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.trimmed() == text; }),
            qPrintable(text + QStringLiteral(" not in ") + texts.join('|')));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    report::writePdf(document, pdf);
    QVERIFY(QFileInfo(pdf).size() > 1000);
}

QTEST_MAIN(tst_CaseReportLayouts)
#include "tst_casereportlayouts.moc"
