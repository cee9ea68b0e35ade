// Every window with a From and a To date refuses a period whose start is after
// its end when it is asked to build: one message, the focus back on the From
// date, and nothing built. Equal dates pass.

#include "MainWindowFixture.h"
#include "ui/PeriodCheck.h"

#include <QAbstractItemView>
#include <QDateEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QtTest>

namespace {

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rows a window's lists show.
int listedRows(const QWidget* w)
{
    int rows = 0;
    for (const QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
        if (v->model() && v->isVisible())
            rows += v->model()->rowCount();
    return rows;
}

} // namespace

class tst_PeriodWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startAfterEndRefused_data();
    void startAfterEndRefused();

private:
    std::unique_ptr<mainfix::SignedInMain> m_main;
};

void tst_PeriodWindows::initTestCase()
{
    m_main = std::make_unique<mainfix::SignedInMain>(QSize(1366, 900));
    QVERIFY(m_main->exposed());
}

void tst_PeriodWindows::cleanupTestCase()
{
    m_main.reset();
}

void tst_PeriodWindows::startAfterEndRefused_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button"); // what asks for the build
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("start"); // pressed first to begin an entry; empty: none
    const QString ok = QStringLiteral("cmdOK");
    const QString from = QStringLiteral("dtpFromDate");
    const QString to = QStringLiteral("dtpToDate");
    for (const char* w :
        {"frmNewCaseRegister", "frmOldCaseRegister", "frmExpenseVoucherRegister", "frmInstallmentReceiptRegister",
            "frmBillRegister", "frmClosedCaseRegister", "frmInstallmentDuesList", "frmInstallmentDuesListDetailed",
            "frmDefaultersList", "frmOtherBalanceReport", "frmUnearnedCharges", "frmHireMoneyDetail", "frmDuesList",
            "frmDuesListDetailed", "frmPDCList", "frmCaseReport", "frmCaseStatement", "frmCaseLedger2",
            "frmDayBookStock", "frmPaymentRegister", "frmCashBalanceNegative", "frmRuuningStockDetails",
            "frmDailyCashBook", "frmCashBook", "frmHandyCashBook", "frmAccountStatement", "frmLedger2",
            "frmLedgerModify2", "frmLedgerContinous", "frmServiceTaxReport", "frmDayBookTotal",
            "frmTrialBalanceConsolidated", "frmTrialBalanceConsolidatedGrouped", "frmSimpleInterest",
            "frmIntrestCalculation", "frmIntrestCalculationOnBalance"})
        QTest::newRow(w) << QString::fromLatin1(w) << ok << from << to << QString();
    QTest::newRow("frmPartyBill") << "frmPartyBill" << ok << from << to << "cmdNew";
    QTest::newRow("frmHome alerts") << "frmHome" << "cmdOKAlerts" << from << to << QString();
    QTest::newRow("frmChangeFinancialYear") << "frmChangeFinancialYear" << "cmdCreateCompany"
                                            << "dtpStartDate" << "dtpEndDate" << QString();
}

void tst_PeriodWindows::startAfterEndRefused()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, start);
    testing::MessageRecorder boxes;
    OpenRequest request;
    request.beforeSignIn = true;
    ChildWindow* w = WindowRegistry::open(window, request);
    QVERIFY(w);
    auto* fromBox = w->findChild<QDateEdit*>(from);
    auto* toBox = w->findChild<QDateEdit*>(to);
    auto* ask = w->findChild<QPushButton*>(button);
    QVERIFY(fromBox && toBox && ask);
    if (!start.isEmpty())
        QTest::mouseClick(w->findChild<QPushButton*>(start), Qt::LeftButton);
    if (window == QLatin1String("frmChangeFinancialYear")) {
        // The change asks for a company first.
        w->findChild<QLineEdit*>(QStringLiteral("txtCompany"))->setText(QStringLiteral("/nowhere"));
        shared::SignedIn = false;
    }

    // From 30-06-2026, then To 10-04-2026 (a window may move its To date
    // when the From date changes).
    fromBox->setMinimumDate(QDate(2000, 1, 1));
    toBox->setMinimumDate(QDate(2000, 1, 1));
    fromBox->setMaximumDate(QDate(2100, 1, 1));
    toBox->setMaximumDate(QDate(2100, 1, 1));
    fromBox->setDate(QDate(2026, 6, 30));
    toBox->setDate(QDate(2026, 4, 10));
    const int rowsBefore = listedRows(w);
    boxes.clear();
    // The button as the clerk finds it once a case or an account is chosen.
    ask->setEnabled(true);
    QTest::mouseClick(ask, Qt::LeftButton);
    flushDeletes();
    shared::SignedIn = true;

    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.lastText(), kPeriodOrderText);
    QCOMPARE(boxes.shown().last().title, kPeriodOrderTitle);
    QVERIFY(WindowRegistry::openWindows().contains(w));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(fromBox));
    QCOMPARE(listedRows(w), rowsBefore);
    QCOMPARE(fromBox->date(), QDate(2026, 6, 30));
    QCOMPARE(toBox->date(), QDate(2026, 4, 10));

    // Equal dates pass the check.
    boxes.clear();
    fromBox->setDate(toBox->date());
    ask->setEnabled(true);
    QTest::mouseClick(ask, Qt::LeftButton);
    flushDeletes();
    shared::SignedIn = true;
    QVERIFY(!boxes.any(kPeriodOrderText));

    {
        testing::MessageRecorder closing;
        closing.answer(msg::Answer::Yes);
        if (WindowRegistry::openWindows().contains(w))
            closeChildWindow(w);
        flushDeletes();
    }
}

QTEST_MAIN(tst_PeriodWindows)
#include "tst_periodwindows.moc"
