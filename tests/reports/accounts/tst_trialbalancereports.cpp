// What a row key of each statement opens, and the print of a list: the
// title, the cells in their columns and the totals in every row.

#include "common/TestSupport.h"
#include "data/FigureFixtures.h"

#include "reports/accounts/TrialBalanceReports.h"

#include <QtTest>

using namespace trialbalance;

// Checks, report by report, where a row key leads and what a printed list holds. Row keys go
// through DrillDownOf, which must give back a target and an id; titles and report numbers come
// from PrintTitle and ReportNumber; the rows finished by MakePrintJob are read back cell by cell.
// Each test takes its cases from the _data function that shares its name, and QTest runs it once
// per row of that table. The print test is the one that opens a temporary company, since the
// company's name and tax numbers must turn up in the printed rows.
Q_DECLARE_METATYPE(trialbalance::Report)
Q_DECLARE_METATYPE(trialbalance::Target)

class tst_TrialBalanceReports : public QObject {
    Q_OBJECT
private slots:
    void drillDown_data();
    void drillDown();
    void titles_data();
    void titles();
    void printRows_data();
    void printRows();
};

void tst_TrialBalanceReports::drillDown_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Target>("target");
    QTest::addColumn<qint64>("id");
    const Target none = Target::Nothing;
    // One report with the two targets it can lead to: account for a plain number key such as "12",
    // group for a header key such as "G 12". A group of none means that headers of that report
    // open nothing.
    struct Case {
        const char* name;
        Report report;
        Target account;
        Target group;
    };
    const Case cases[] = {
        {"closing", Report::Closing, Target::Ledger, none},
        {"closing grouped", Report::ClosingGrouped, Target::Ledger, Target::GroupDetails},
        {"opening", Report::Opening, Target::AccountMaster, none},
        {"consolidated", Report::Consolidated, Target::Ledger, none},
        {"consolidated grouped", Report::ConsolidatedGrouped, Target::Ledger, Target::GroupDetails},
        {"group details", Report::GroupDetails, Target::Ledger, none},
        {"primary group details", Report::PrimaryGroupDetails, Target::Ledger, Target::GroupDetails},
        {"group opening", Report::GroupOpening, Target::AccountMaster, none},
        {"primary group opening", Report::PrimaryGroupOpening, Target::AccountMaster, Target::GroupOpening},
    };
    for (const Case& c : cases) {
        // Four rows come from each case. The ids are written as qint64 because QTest refuses a
        // value whose type is not exactly that of the column.
        QTest::addRow("%s: 12", c.name) << c.report << "12" << c.account << qint64(12);
        // When headers open nothing the id must be 0 as well: "G 12" gives 12 for ClosingGrouped
        // but 0 for Closing.
        QTest::addRow("%s: G 12", c.name) << c.report << "G 12" << c.group << qint64(c.group == none ? 0 : 12);
        // Key 0 belongs to the difference row, which has no account behind it, so it opens nothing
        // in any of these reports.
        QTest::addRow("%s: 0", c.name) << c.report << "0" << none << qint64(0);
        QTest::addRow("%s: G without a group", c.name) << c.report << "G " << none << qint64(0);
    }
    // Kept out of the table because here a plain number is a primary group, not an account: "12"
    // opens that group's opening list.
    QTest::newRow("opening grouped: a primary group") << Report::OpeningGrouped << "12" << Target::PrimaryGroupOpening
                                                      << qint64(12);
    QTest::newRow("opening grouped: 0") << Report::OpeningGrouped << "0" << none << qint64(0);
}

void tst_TrialBalanceReports::drillDown()
{
    QFETCH(Report, report);
    QFETCH(QString, key);
    QFETCH(Target, target);
    QFETCH(qint64, id);
    const DrillDown d = DrillDownOf(report, key);
    QCOMPARE(d.target, target);
    QCOMPARE(d.id, id);
}

void tst_TrialBalanceReports::titles_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<QString>("title");
    QTest::newRow("closing") << Report::Closing << "CLOSING TRIAL BALANCE AS ON 05-04-2024";
    QTest::newRow("closing grouped") << Report::ClosingGrouped << "CLOSING TRIAL BALANCE (GROUPED) AS ON 05-04-2024";
    QTest::newRow("opening: no date") << Report::Opening << "TRIAL BALANCE OPENING";
    QTest::newRow("opening grouped: no date") << Report::OpeningGrouped << "OPENING TRIAL BALANCE (GROUPED)";
    QTest::newRow("consolidated: the to-date") << Report::Consolidated << "CONSOLIDATED TRIAL BALANCE AS ON 05-04-2024";
    QTest::newRow("consolidated grouped") << Report::ConsolidatedGrouped
                                          << "CONSOLIDATED TRIAL BALANCE AS ON 05-04-2024";
    QTest::newRow("group details") << Report::GroupDetails << "SUNDRY CREDITORS AS ON 05-04-2024";
    QTest::newRow("primary group details") << Report::PrimaryGroupDetails << "SUNDRY CREDITORS AS ON 05-04-2024";
    QTest::newRow("group opening: the header alone") << Report::GroupOpening << "SUNDRY CREDITORS";
    QTest::newRow("primary group opening") << Report::PrimaryGroupOpening << "SUNDRY CREDITORS";
}

void tst_TrialBalanceReports::titles()
{
    QFETCH(Report, report);
    QFETCH(QString, title);
    // The same date and header are passed for every report, so a title without them shows that the
    // report leaves them out: Opening drops both, GroupOpening keeps the header alone.
    QCOMPARE(PrintTitle(report, QDate(2024, 4, 5), QStringLiteral("SUNDRY CREDITORS")), title);
    QCOMPARE(ReportNumber(report),
        report == Report::Consolidated || report == Report::ConsolidatedGrouped ? 27 : 8);
}

void tst_TrialBalanceReports::printRows_data()
{
    QTest::addColumn<Report>("report");
    QTest::addColumn<QList<QStringList>>("lines");
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<QStringList>("columns");
    // Two amount columns and two totals: the totals begin at T11 whatever the number of columns.
    QTest::newRow("closing: T1 to T4, T11 and T12")
        << Report::Closing
        << QList<QStringList>{{"Cash", "Agra", "10.00", ""}, {"Difference in Opening Bal.", "", "", "10.00"}}
        << QStringList{"10.00", "10.00"} << QStringList{"T1", "T2", "T3", "T4"};
    QTest::newRow("consolidated: T1 to T6, T11 to T14")
        << Report::ConsolidatedGrouped
        << QList<QStringList>{{"Group", "", "", "", "", ""}, {"     Cash", "Agra", "1.00", "", "", "0.00"}}
        << QStringList{"1.00", "0.00", "0.00", "0.00"} << QStringList{"T1", "T2", "T3", "T4", "T5", "T6"};
    // These lines have three cells, without a city, so the second cell goes to T3 and not to T2.
    QTest::newRow("primary group details: no T2")
        << Report::PrimaryGroupDetails << QList<QStringList>{{"Group", "", ""}, {"               Cash", "5.00", ""}}
        << QStringList{"5.00", "0.00"} << QStringList{"T1", "T3", "T4"};
}

void tst_TrialBalanceReports::printRows()
{
    QFETCH(Report, report);
    QFETCH(QList<QStringList>, lines);
    QFETCH(QStringList, totals);
    QFETCH(QStringList, columns);
    testing::TempCompany company;
    // The row already there is removed so that the company inserted next is the one the print job
    // finds.
    fixture::exec(QStringLiteral("DELETE FROM Company"));
    fixture::insert(QStringLiteral("Company"),
        {{QStringLiteral("CompanyName"), QStringLiteral("Quill Finance")}, {QStringLiteral("TINNo"), QStringLiteral("T-1")},
            {QStringLiteral("CSTNo"), QStringLiteral("C-2")}});
    const QString title = PrintTitle(report, QDate(2024, 4, 5), QStringLiteral("GROUP"));
    const QList<printing::Row> rows = MakePrintJob(report, title, lines, totals).finishedRows();
    QCOMPARE(rows.size(), lines.size());
    for (int i = 0; i < rows.size(); ++i) {
        const printing::Row& row = rows[i];
        QCOMPARE(row.value(QStringLiteral("T17")).toString(), title);
        QVERIFY(row.value(QStringLiteral("T16")).isNull());
        // Cell c of a line belongs in the column named at c. With T1, T3, T4 the cell "5.00" at
        // index 1 must be in T3.
        for (int c = 0; c < columns.size(); ++c)
            QCOMPARE(row.value(columns[c]).toString(), lines[i][c]);
        if (!columns.contains(QStringLiteral("T2")))
            QVERIFY(row.value(QStringLiteral("T2")).isNull());
        // The totals are repeated in each row, not just in the last one.
        for (int t = 0; t < totals.size(); ++t)
            QCOMPARE(row.value(QStringLiteral("T%1").arg(11 + t)).toString(), totals[t]);
        // The field after the last total must stay null: T13 after two totals, T15 after four.
        QVERIFY(row.value(QStringLiteral("T%1").arg(11 + totals.size())).isNull());
        QCOMPARE(row.value(QStringLiteral("C1")).toString(), QStringLiteral("Quill Finance"));
        QCOMPARE(row.value(QStringLiteral("C8")).toString(), QStringLiteral("T-1"));
        QCOMPARE(row.value(QStringLiteral("C9")).toString(), QStringLiteral("C-2"));
    }
}

QTEST_GUILESS_MAIN(tst_TrialBalanceReports)
#include "tst_trialbalancereports.moc"
