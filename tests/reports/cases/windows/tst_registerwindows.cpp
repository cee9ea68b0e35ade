// The register frame driven as a user drives it: OK, the page bar turning
// pages of the rows kept, the whole list, Enter and Space opening the row's
// voucher, the closing-date label following the selected row, the search
// box relisting as it is typed, a failing statement, Print, and the export
// saved where the user chooses.
#include "../RegisterFixtures.h"
#include "ListWindowDriving.h"
#include "ui/WindowRegistry.h"
#include "cases/CaseFiles.h"
#include "common/TestSupport.h"
#include "reports/cases/windows/frmInstallmentReceiptRegister.h"
#include "reports/cases/windows/frmNewCaseRegister.h"
#include "reports/cases/windows/frmOldCaseRegister.h"
#include "common/BackgroundTesting.h"
#include "reports/cases/windows/KeyedList.h"
#include "reports/cases/windows/WorkbookExport.h"
#include "ui/PageBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace listwin;

namespace {

void setPeriod(QWidget* w)
{
    child<QDateEdit>(w, "dtpFromDate")->setDate(regfix::kFrom);
    child<QDateEdit>(w, "dtpToDate")->setDate(regfix::kTo);
}

QStringList keys(const QTreeWidget* list)
{
    return column(list, 0);
}

// Receipts 101 to 140 of April, one a day or so, installment part = its
// number, all of one installment of case 9.
void writeReceipts()
{
    casefix::prepareCompany();
    regfix::caseRow(1, "New Case", "2024-04-01", "9", QStringLiteral("Ram Lal"), 1000, 0, 1000);
    regfix::installment(11, 1, 1, "2024-05-01", 1000);
    for (int i = 1; i <= 40; ++i)
        regfix::receipt(100 + i, qPrintable(QDate(2024, 4, 1).addDays((i - 1) / 2).toString(Qt::ISODate)), i, "9",
            "Ram Lal", i, 0, 0, 1, 11);
}

// A receipt deleted as its Delete deletes it: what it took given back to its
// installments, then its rows.
void deleteReceipt(qint64 id)
{
    db::exec(db::CompanyDatabase,
        QStringLiteral("UPDATE Installments SET ON1 = round(ON1 - t.taken, 2), ON2 = round(ON2 - t.taken, 2) "
                       "FROM (SELECT InstallmentID AS i, TOTAL(ReceiptAmt) AS taken FROM Receipt WHERE VoucherID = ? "
                       "GROUP BY InstallmentID) t WHERE InstallmentID = t.i"),
        {id});
    for (const char* table : {"Tran", "Receipt", "Voucher"})
        db::exec(db::CompanyDatabase, QStringLiteral("DELETE FROM %1 WHERE VoucherID = ?").arg(QLatin1String(table)), {id});
}

} // namespace

class tst_RegisterWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pagesTurnOverTheKeptRows();
    void withoutFastSearchEveryRowAndNoPageBar();
    void longListLinesMadeOffTheGuiThread_data();
    void longListLinesMadeOffTheGuiThread();
    void enterMovesOnAndOpensTheRowSpaceOnlyOpens();
    void emptyListOpensNothing();
    void escapeCloses();
    void closedLabelFollowsClicksAndArrows();
    void searchBoxRelistsAsItIsTyped();
    void failingStatementLeavesTheList();
    void printUsesTheListingDates();
    void exportSavesWhereChosenAndOpens_data();
    void exportSavesWhereChosenAndOpens();
    void longListExportedOffTheGuiThread_data();
    void longListExportedOffTheGuiThread();
    void deleteThroughTheDrillDownRelists();
    void printoutLeavesTheListAsItIs_data();
    void printoutLeavesTheListAsItIs();
    void columnCaptionsWhole_data();
    void columnCaptionsWhole();

private:
    std::unique_ptr<testing::TempCompany> m_company;
};

void tst_RegisterWindows::init()
{
    m_company = std::make_unique<testing::TempCompany>();
    shared::SignedIn = true;
}

void tst_RegisterWindows::cleanup()
{
    workbook::setSaveAsker({});
    cases::setFileOpener({});
    closeOpenWindows();
    shared::SignedIn = false;
    m_company.reset();
}

void tst_RegisterWindows::pagesTurnOverTheKeptRows()
{
    writeReceipts();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmInstallmentReceiptRegister>("frmInstallmentReceiptRegister");
    QVERIFY(w);
    setPeriod(w);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    PageBar* bar = w->pageBar();
    QVERIFY(bar);
    QVERIFY(child<QCheckBox>(w, "chkFastSearch")->isChecked());
    QCOMPARE(bar->results(), QString());

    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(lv1->topLevelItemCount(), 18);
    QCOMPARE(bar->results(), QStringLiteral("40"));
    QCOMPARE(bar->showing(), QStringLiteral("1 - 18"));
    QCOMPARE(bar->pageCaptions(), QStringList({"1", "2", "3"}));
    QCOMPARE(child<QLineEdit>(w, "txtV1")->text(), QStringLiteral("171.00")); // 1 + ... + 18

    // The rows are kept: pages turn although the receipts are gone.
    for (qint64 id = 101; id <= 140; ++id)
        deleteReceipt(id);
    QTest::mouseClick(bar->pageLabel(QStringLiteral("3")), Qt::LeftButton);
    flush();
    QCOMPARE(keys(lv1), QStringList({"137", "138", "139", "140"}));
    QCOMPARE(bar->showing(), QStringLiteral("37 - 40"));
    QCOMPARE(child<QLineEdit>(w, "txtV1")->text(), QStringLiteral("154.00"));
    QTest::mouseClick(bar->pageLabel(QStringLiteral("2")), Qt::LeftButton);
    flush();
    QCOMPARE(lv1->topLevelItemCount(), 18);
    QCOMPARE(keys(lv1).first(), QStringLiteral("119"));
    // Print takes the page shown.
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM printouts.Printing")).toInt(), 18);
    QCOMPARE(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT N2 FROM printouts.Printing ORDER BY rowid")).toDouble(), 19.0);
}

void tst_RegisterWindows::withoutFastSearchEveryRowAndNoPageBar()
{
    writeReceipts();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmInstallmentReceiptRegister>("frmInstallmentReceiptRegister");
    QVERIFY(w);
    setPeriod(w);
    child<QCheckBox>(w, "chkFastSearch")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(child<QTreeWidget>(w, "lv1")->topLevelItemCount(), 40);
    QVERIFY(!w->pageBar()->isVisible());
    QCOMPARE(child<QLineEdit>(w, "txtV1")->text(), QStringLiteral("820.00"));
    QCOMPARE(child<QLineEdit>(w, "txtV2")->text(), QStringLiteral("0.00"));
}

void tst_RegisterWindows::longListLinesMadeOffTheGuiThread_data()
{
    QTest::addColumn<bool>("fastSearch");
    QTest::newRow("every row") << false;
    QTest::newRow("pages") << true;
}

// A long register read on a worker has its lines made there too where the
// list shows every row: the lines, their alignment, the page bar and the
// totals are those of a build on the GUI thread.
void tst_RegisterWindows::longListLinesMadeOffTheGuiThread()
{
    QFETCH(bool, fastSearch);
    writeReceipts();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmInstallmentReceiptRegister>("frmInstallmentReceiptRegister");
    QVERIFY(w);
    setPeriod(w);
    child<QCheckBox>(w, "chkFastSearch")->setChecked(fastSearch);
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    const auto shown = [&] {
        QStringList out = testing::alignedCells(lv1);
        for (const char* box : {"txtV1", "txtV2"})
            out << child<QLineEdit>(w, box)->text();
        return out << QString::number(w->pageBar()->isVisible());
    };
    build->setFrom(1000000); // at once
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    const QStringList atOnce = shown();
    QCOMPARE(lv1->topLevelItemCount(), fastSearch ? 18 : 40);

    lv1->clear();
    quint64 madeOffGui = 0;
    QVERIFY(testing::buildOnWorker(build, child<QPushButton>(w, "cmdOK"), madeOffGui));
    QCOMPARE(shown(), atOnce);
    QCOMPARE(madeOffGui, fastSearch ? 0u : 40u);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

void tst_RegisterWindows::enterMovesOnAndOpensTheRowSpaceOnlyOpens()
{
    writeReceipts();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmInstallmentReceiptRegister>("frmInstallmentReceiptRegister");
    QVERIFY(w);
    setPeriod(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    lv1->setFocus();
    lv1->setCurrentItem(lv1->topLevelItem(2));
    const auto opened = [&] {
        // The receipt window opened, or the registry said it is not available yet.
        return WindowRegistry::find(QStringLiteral("frmInstallmentReceiptWithInterest")) || !boxes.shown().isEmpty();
    };
    QTest::keyClick(lv1, Qt::Key_Space);
    QVERIFY(opened());
    QCOMPARE(QApplication::focusWidget(), lv1);

    boxes.clear();
    if (ChildWindow* r = WindowRegistry::find(QStringLiteral("frmInstallmentReceiptWithInterest")))
        r->close();
    flush();
    w->activateWindow();
    lv1->setFocus();
    QTest::keyClick(lv1, Qt::Key_Return);
    QVERIFY(opened());
    QVERIFY(QApplication::focusWidget() != lv1);
}

void tst_RegisterWindows::emptyListOpensNothing()
{
    casefix::prepareCompany();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmInstallmentReceiptRegister>("frmInstallmentReceiptRegister");
    QVERIFY(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 0);
    QCOMPARE(w->pageBar()->showing(), QStringLiteral("0"));
    QCOMPARE(child<QLineEdit>(w, "txtV3")->text(), QStringLiteral("0.00"));
    lv1->setFocus();
    QTest::keyClick(lv1, Qt::Key_Space);
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmCRViewer")));
}

void tst_RegisterWindows::escapeCloses()
{
    casefix::prepareCompany();
    auto* w = openWindow<frmOldCaseRegister>("frmOldCaseRegister");
    QVERIFY(w);
    QTest::keyClick(child<QLineEdit>(w, "txtSearch"), Qt::Key_Escape);
    flush();
    QVERIFY(!WindowRegistry::find(QStringLiteral("frmOldCaseRegister")));
}

void tst_RegisterWindows::closedLabelFollowsClicksAndArrows()
{
    regfix::writeVouchers(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmNewCaseRegister>("frmNewCaseRegister");
    QVERIFY(w);
    setPeriod(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    auto* label = child<QLabel>(w, "lblClosed");
    QCOMPARE(keys(lv1), QStringList({"1", "3", "7", "2", "6"}));

    const QRect first = lv1->visualItemRect(lv1->topLevelItem(0));
    QTest::mouseClick(lv1->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(label->text(), QStringLiteral("Closed On : 05-06-2024"));
    QTest::keyClick(lv1, Qt::Key_Down);
    QCOMPARE(label->text(), QStringLiteral("Closed On : 30-04-2024"));
    QTest::keyClick(lv1, Qt::Key_Down);
    QCOMPARE(label->text(), QString());
    QTest::keyClick(lv1, Qt::Key_Up);
    QCOMPARE(label->text(), QStringLiteral("Closed On : 30-04-2024"));
    // A new listing leaves the label as it was.
    child<QCheckBox>(w, "chkClosedCases")->setChecked(false);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(keys(lv1), QStringList({"7", "2"}));
    QCOMPARE(label->text(), QStringLiteral("Closed On : 30-04-2024"));
    QVERIFY(boxes.shown().isEmpty());
}

void tst_RegisterWindows::searchBoxRelistsAsItIsTyped()
{
    regfix::writeVouchers(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmOldCaseRegister>("frmOldCaseRegister");
    QVERIFY(w);
    setPeriod(w);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    auto* search = child<QLineEdit>(w, "txtSearch");
    QTest::keyClicks(search, QStringLiteral("s"));
    QCOMPARE(keys(lv1), QStringList({"3"}));
    QTest::keyClicks(search, QStringLiteral("'"));
    QCOMPARE(keys(lv1), QStringList());
    QTest::mouseClick(child<QPushButton>(w, "cmdRefresh"), Qt::LeftButton);
    QCOMPARE(keys(lv1), QStringList({"3", "6"}));
    QCOMPARE(child<QLineEdit>(w, "txtSubTotal")->text(), QStringLiteral("300.00"));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));

    // In the new-case register typing changes nothing until OK; Refresh only empties the box.
    auto* n = openWindow<frmNewCaseRegister>("frmNewCaseRegister");
    QVERIFY(n);
    setPeriod(n);
    QTest::mouseClick(child<QPushButton>(n, "cmdOK"), Qt::LeftButton);
    auto* nlv = child<QTreeWidget>(n, "lv1");
    QTest::keyClicks(child<QLineEdit>(n, "txtSearch"), QStringLiteral("ra"));
    QCOMPARE(nlv->topLevelItemCount(), 5);
    QTest::mouseClick(child<QPushButton>(n, "cmdOK"), Qt::LeftButton);
    QCOMPARE(keys(nlv), QStringList({"1", "2"}));
    QTest::mouseClick(child<QPushButton>(n, "cmdRefresh"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(n, "txtSearch")->text(), QString());
    QCOMPARE(keys(nlv), QStringList({"1", "2"}));
}

void tst_RegisterWindows::failingStatementLeavesTheList()
{
    regfix::writeVouchers(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmOldCaseRegister>("frmOldCaseRegister");
    QVERIFY(w);
    setPeriod(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(keys(child<QTreeWidget>(w, "lv1")), QStringList({"3", "6"}));
    db::exec(db::CompanyDatabase, QStringLiteral("ALTER TABLE Voucher RENAME TO VoucherGone"));
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(keys(child<QTreeWidget>(w, "lv1")), QStringList({"3", "6"}));
    QCOMPARE(child<QLineEdit>(w, "txtSubTotal")->text(), QStringLiteral("300.00"));
    db::exec(db::CompanyDatabase, QStringLiteral("ALTER TABLE VoucherGone RENAME TO Voucher"));
}

void tst_RegisterWindows::printUsesTheListingDates()
{
    regfix::writeVouchers(*m_company);
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmOldCaseRegister>("frmOldCaseRegister");
    QVERIFY(w);
    setPeriod(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    child<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 4, 20));
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT T16, N1, T2 FROM printouts.Printing ORDER BY rowid"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1|%2|%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    QCOMPARE(rows, QStringList({"OLD CASE REGISTER FROM 01-04-2024 TO 30-04-2024|3|12",
                       "OLD CASE REGISTER FROM 01-04-2024 TO 30-04-2024|6|90",
                       "OLD CASE REGISTER FROM 01-04-2024 TO 30-04-2024||"})); // and the totals
    QVERIFY(WindowRegistry::find(QStringLiteral("frmCRViewer")));
}

void tst_RegisterWindows::exportSavesWhereChosenAndOpens_data()
{
    QTest::addColumn<QString>("chosen");    // the name typed in the save dialog; empty: cancelled
    QTest::addColumn<bool>("programOpens"); // a program is set up for workbooks
    QTest::addColumn<QString>("written");   // the file in the chosen folder; empty: none
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("saved and opened") << "April.xlsx" << true << "April.xlsx" << QStringList();
    QTest::newRow("extension added") << "April" << true << "April.xlsx" << QStringList();
    QTest::newRow("no program: saved, and the user told")
        << "April.xlsx" << false << "April.xlsx"
        << QStringList{"The workbook was saved as %1\r\nNo program is set up to open .xlsx files, so it was not opened."};
    QTest::newRow("cancelled") << "" << true << "" << QStringList();
}

// The register's Print exports the list: the save dialog proposes the
// report's name, the workbook lands where the user chose and the desktop's
// program opens it; without such a program the user hears where it was saved
// and why it was not opened (%1 in a message: the written file).
void tst_RegisterWindows::exportSavesWhereChosenAndOpens()
{
    QFETCH(QString, chosen);
    QFETCH(bool, programOpens);
    QFETCH(QString, written);
    QFETCH(QStringList, messages);
    regfix::writeVouchers(*m_company);
    QTemporaryDir folder;
    QString proposed;
    workbook::setSaveAsker([&](QWidget*, const QString& p) {
        proposed = p;
        return chosen.isEmpty() ? QString() : folder.filePath(chosen);
    });
    QStringList opened;
    cases::setFileOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        return programOpens;
    });
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmNewCaseRegister>("frmNewCaseRegister");
    QVERIFY(w);
    setPeriod(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QVERIFY(child<QTreeWidget>(w, "lv1")->topLevelItemCount() > 0);
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);

    QCOMPARE(QFileInfo(proposed).fileName(), QStringLiteral("NewCaseRegister.xlsx"));
    QStringList shown;
    for (const msg::Shown& b : boxes.shown())
        shown << b.text;
    for (QString& m : messages)
        m = m.arg(folder.filePath(written));
    QCOMPARE(shown, messages);
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    if (written.isEmpty()) {
        QVERIFY(files.isEmpty());
        QVERIFY(opened.isEmpty());
        return;
    }
    QCOMPARE(files, QStringList{written});
    const QString path = folder.filePath(written);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(2), QByteArray("PK")); // a workbook is a zip file
    QCOMPARE(opened, QStringList{QFileInfo(path).absoluteFilePath()});
}

void tst_RegisterWindows::longListExportedOffTheGuiThread_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("file");
    QTest::newRow("new case register") << "frmNewCaseRegister" << "NewCaseRegister.xlsx";
    QTest::newRow("bill register") << "frmBillRegister" << "BillRegister.xlsx";
}

// A long list's workbook is made and written on a worker, the window live
// meanwhile; the desktop's program opens it once written.
void tst_RegisterWindows::longListExportedOffTheGuiThread()
{
    QFETCH(QString, window);
    QFETCH(QString, file);
    regfix::writeVouchers(*m_company);
    QTemporaryDir folder;
    workbook::setSaveAsker([&](QWidget*, const QString& p) { return folder.filePath(QFileInfo(p).fileName()); });
    QStringList opened;
    QPointer<ChildWindow> w;
    // The busy sign (the pointer's and the window's bar) has ended by the
    // time the workbook opens, or its box tells where it was saved.
    bool signAtOpen = false;
    cases::setFileOpener([&](const QUrl& url) {
        opened << url.toLocalFile();
        auto* bar = w ? w->findChild<QWidget*>(QStringLiteral("prgBuilding")) : nullptr;
        signAtOpen = QGuiApplication::overrideCursor() || (bar && bar->isVisible())
            || (w && w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::BusyCursor);
        return true;
    });
    testing::MessageRecorder boxes;
    w = qobject_cast<ChildWindow*>(WindowRegistry::open(window));
    QVERIFY(w);
    setPeriod(w);
    BackgroundBuild* build = testing::backgroundBuild(w);
    QVERIFY(build);
    build->setFrom(1000000);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    QTRY_VERIFY(!build->isBuilding());
    QVERIFY(child<QTreeWidget>(w, "lv1")->topLevelItemCount() > 0);
    build->setFrom(1);
    {
        testing::ReadHold hold;
        QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
        QVERIFY(build->isBuilding());
        QVERIFY(opened.isEmpty());
        QVERIFY(child<QPushButton>(w, "cmdClose")->isEnabled());
    }
    QTRY_VERIFY(!build->isBuilding());
    const QString path = folder.filePath(file);
    QCOMPARE(opened, QStringList{QFileInfo(path).absoluteFilePath()});
    QVERIFY(!signAtOpen);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(2), QByteArray("PK"));
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
    workbook::setSaveAsker({});
    cases::setFileOpener({});
}

void tst_RegisterWindows::columnCaptionsWhole_data()
{
    QTest::addColumn<QString>("window");
    for (const char* w : {"frmNewCaseRegister", "frmOldCaseRegister", "frmClosedCaseRegister",
             "frmInstallmentReceiptRegister", "frmExpenseVoucherRegister", "frmBillRegister"})
        QTest::newRow(w) << QString::fromLatin1(w);
}

// Every column of a register's list is at least as wide as its caption
// needs ("Collection Charges" of the expense voucher register was cut to
// "tion Charges").
void tst_RegisterWindows::columnCaptionsWhole()
{
    QFETCH(QString, window);
    testing::MessageRecorder boxes;
    ChildWindow* w = openWindow<ChildWindow>(qPrintable(window));
    QVERIFY(w);
    auto* list = child<QTreeWidget>(w, "lv1");
    QVERIFY(list);
    QHeaderView* header = list->header();
    for (int c = 1; c < list->columnCount(); ++c)
        QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
            qPrintable(list->headerItem()->text(c) + QStringLiteral(": %1 < %2")
                                                         .arg(header->sectionSize(c))
                                                         .arg(header->sectionSizeHint(c))));
}

// A receipt deleted from the voucher window the list opened: back in the
// register, the receipt and its part of the total are gone; nothing is
// relisted when nothing changed.
void tst_RegisterWindows::deleteThroughTheDrillDownRelists()
{
    writeReceipts();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmInstallmentReceiptRegister>("frmInstallmentReceiptRegister");
    QVERIFY(w);
    child<QCheckBox>(w, "chkFastSearch")->setChecked(false);
    setPeriod(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 40);
    auto* total = child<QLineEdit>(w, "txtV1");
    const QString totalBefore = total->text();
    QVERIFY(!totalBefore.isEmpty());

    // The drill-down opens the receipt; it is deleted there (as its Delete does).
    lv1->setFocus();
    lv1->setCurrentItem(lv1->topLevelItem(2));
    const qint64 id = lv1->topLevelItem(2)->text(0).toLongLong();
    QTest::keyClick(lv1, Qt::Key_Space);
    ChildWindow* receipt = WindowRegistry::find(QStringLiteral("frmInstallmentReceiptWithInterest"));
    if (receipt) {
        receipt->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(receipt));
    }
    deleteReceipt(id);
    if (receipt)
        receipt->close();
    flush();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTRY_COMPARE(lv1->topLevelItemCount(), 39);
    QVERIFY(!keys(lv1).contains(QString::number(id)));
    QVERIFY(total->text() != totalBefore);
    QCOMPARE(child<QDateEdit>(w, "dtpFromDate")->date(), regfix::kFrom);
}

void tst_RegisterWindows::printoutLeavesTheListAsItIs_data()
{
    QTest::addColumn<bool>("isLong");
    QTest::newRow("long, filled on a worker") << true;
    QTest::newRow("short, filled at once") << false;
}

// A printout's rows, written at once or on a worker and emptied once its
// viewer has closed, are no change of the books: back in the register, the
// list is not made again. The log copied into the file before the print
// begins anew at the fill's first write.
void tst_RegisterWindows::printoutLeavesTheListAsItIs()
{
    QFETCH(bool, isLong);
    writeReceipts();
    testing::MessageRecorder boxes;
    auto* w = openWindow<frmInstallmentReceiptRegister>("frmInstallmentReceiptRegister");
    QVERIFY(w);
    child<QCheckBox>(w, "chkFastSearch")->setChecked(false);
    setPeriod(w);
    QTest::mouseClick(child<QPushButton>(w, "cmdOK"), Qt::LeftButton);
    auto* lv1 = child<QTreeWidget>(w, "lv1");
    QCOMPARE(lv1->topLevelItemCount(), 40);
    QCOMPARE(w->buildCount(), 1);

    // A long register is filled over a connection of its own.
    BackgroundBuild* build = testing::backgroundBuild(w);
    if (isLong)
        build->setFrom(0);
    // A page cache of a few pages: the fill's pages reach the log before its
    // commit, as a long printout's do.
    db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA cache_size = 1"));
    db::exec(db::CompanyDatabase, QStringLiteral("PRAGMA cache_spill = 1"));
    db::waitForCheckpoints();
    QTest::mouseClick(child<QPushButton>(w, "cmdPrint"), Qt::LeftButton);
    QPointer<ChildWindow> viewer;
    QVERIFY(QTest::qWaitFor([&] {
        viewer = WindowRegistry::find(QStringLiteral("frmCRViewer"));
        return viewer && !build->isBuilding();
    }, 60000));
    // The log copied into the file meanwhile: the emptying begins it anew.
    db::waitForCheckpoints();
    QVERIFY(listwin::closeViewerAndReturn(w));
    QCOMPARE(w->buildCount(), 1);
    QCOMPARE(lv1->topLevelItemCount(), 40);
    QVERIFY2(boxes.shown().isEmpty(), qPrintable(boxes.lastText()));
}

QTEST_MAIN(tst_RegisterWindows)
#include "tst_registerwindows.moc"
