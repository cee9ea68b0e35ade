/*
 * Checks the generator of a made-up finance company from two sides: in process through the
 * gencompany functions, and as the built command-line tool run in a child process. One tiny
 * company, registered at the start, is shared through the member first by the tests of the list,
 * the password and the sign-in. QtTest runs the slots in the order they are declared, and the
 * tests of the list rely on it. The tests of plans and hirers generate a larger database in a
 * temporary folder and work its figures out again with the application's own case and receipt
 * code. The command-line tests give the tool a temporary home and then look at its output and at
 * what it left on disk.
 */
#include "common/TestSupport.h"

#include "GenCompany.h"
#include "cases/CaseDates.h"
#include "cases/CaseRecord.h"
#include "cases/FinanceCalculation.h"
#include "cases/ReceiptEngine.h"
#include "data/Companies.h"
#include "data/DataFolder.h"
#include "data/DbModule.h"
#include "data/SignIn.h"
#include "data/Users.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "vouchers/NumberText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The smallest company the in-process tests use. signingInOpensTheCompany expects exactly these 3
// cases, so a change here must be made there too.
gencompany::Options tiny()
{
    gencompany::Options o;
    o.cases = 3;
    o.tranRows = 300;
    return o;
}

// A small company of 200 cases.
gencompany::Options small()
{
    // everyPlanIsTheCaseWindowsPlan compares its case count with 200, and the ranges it and the
    // hirers' test allow (10 to 50 effective-rate cases, at least 60 hirers) are set for this
    // size.
    gencompany::Options o;
    o.cases = 200;
    o.tranRows = 20000;
    return o;
}

// Hidden entries are included, so a leftover dot file or a .local folder fails a comparison. The
// listing does not go into subfolders, and a folder that does not exist gives an empty list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The exit code starts at -1, which no test expects, so a run that did not end normally fails the
// comparison with 0 or 2.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// The generator's command line, with its user's data folder under home.
Run runTool(const QStringList& args, const QString& home)
{
    QProcess p;
    // Both variables are set on top of the inherited environment: an XDG_DATA_HOME already set for
    // the test run would otherwise win over the new HOME and lead the tool to another data folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    p.setProcessEnvironment(env);
    // A relative file name in the arguments, such as out.db, then lands in home, where the check
    // for leftover entries sees it.
    p.setWorkingDirectory(home);
    p.start(QStringLiteral(QUILLARY_BIN_DIR "/quillary-gencompany"), args);
    // False after two minutes without an end, and also when the program could not be started. Both
    // give a default Run with empty texts.
    if (!p.waitForFinished(120000))
        return {};
    // After a crash QProcess's exit code means nothing, so it is replaced by -1. The output can
    // still be read here because QProcess has buffered it while waiting.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
        QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

// The shared company is filled once, in initTestCase, and the tests only read it. A new test that
// registers a company has to stand after theListShowsTheCompanyInItsOwnFolder, which expects a
// single entry in the list.
class TestGenCompany : public QObject {
    Q_OBJECT

    testing::TempEnvironment env;
    testing::MessageRecorder boxes;
    gencompany::Registered first;

    // Worked out from first at each call, so it is meaningful only once initTestCase has filled
    // that record.
    QString database() const { return paths::join(first.folder, kCompanyDbName); }

private slots:
    void initTestCase()
    {
        // The list of companies is opened before the generator is asked to register in it. If
        // either check fails here, QtTest runs none of the test functions, so they can count on a
        // filled record.
        QVERIFY(OpenCompaniesDatabase());
        QVERIFY(gencompany::generateRegistered(tiny(), QStringLiteral("Clerk"), &first));
    }

    // The generated rows are keys given: a key whose row is deleted later is
    // never given again.
    void theKeysWrittenAreMarkedGiven()
    {
        const QString c = QStringLiteral("marks");
        db::open(c, database());
        for (const auto& [table, key] : {std::pair{"Voucher", "VoucherID"}, std::pair{"Installments", "InstallmentID"},
                 std::pair{"Account", "AccountID"}, std::pair{"Items", "ItemId"}}) {
            // Table and column names cannot be bound as SQL parameters, so they are put into the
            // text of the first query. In the KeyMark query the table name is an ordinary value
            // and is bound.
            const QString t = QString::fromLatin1(table);
            const qint64 largest = db::scalar(c, QStringLiteral("SELECT MAX(%1) FROM %2").arg(QString::fromLatin1(key), t))
                                       .toLongLong();
            // MAX over an empty table is NULL, which converts to 0. Without this check an empty
            // table with a mark of 0 would pass the comparison below.
            QVERIFY2(largest > 0, table);
            QCOMPARE(db::scalar(c, QStringLiteral("SELECT LastKey FROM KeyMark WHERE TableName = ?"), {t}).toLongLong(),
                largest);
        }
        db::close(c);
    }

    void theListShowsTheCompanyInItsOwnFolder()
    {
        QCOMPARE(first.companyName, QStringLiteral("Large Finance Company"));
        const QList<companies::CompanyRow> list = companies::listById();
        // Only the company of initTestCase is registered at this point;
        // aSecondCompanyTakesAFreeName adds the next one later.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].id, first.companyId);
        QCOMPARE(list[0].name, first.companyName);
        QCOMPARE(list[0].path, first.folder);
        QCOMPARE(list[0].startDate, QDate(2024, 4, 1));
        QCOMPARE(list[0].endDate, QDate(2025, 3, 31));
        // The folder's name is built from the company's id, so id 1 gives "Data 1" under the
        // default data folder.
        const QString base = datafolder::canonicalFolder(datafolder::defaultDataFolder());
        QCOMPARE(first.folder, paths::join(base, QStringLiteral("Data %1").arg(first.companyId)));
        // The database alone in its owner-only folder; no work file left.
        QCOMPARE(entries(first.folder), QStringList{kCompanyDbName});
        // The parent folder is checked as well, so a work folder left beside the company's own
        // would show.
        QCOMPARE(entries(base), QStringList{QStringLiteral("Data %1").arg(first.companyId)});
        // Only the read bits for group and others are kept by the mask: 0700 leaves nothing, while
        // 0750 would leave the group's. The exact modes are compared in everyFileIsTheOwnersOnly.
        QCOMPARE(QFileInfo(first.folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }

    void theSignInCheckTakesOnlyThePrintedPassword_data()
    {
        // The marks are needed because the password is drawn anew in each test run. "%Px" becomes
        // the right password with an x after it, which must be refused, so the check may not stop
        // at a matching beginning.
        QTest::addColumn<QString>("user");
        // "%P" stands for the printed password, "%N" for a newly drawn one.
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("printed") << "Clerk" << "%P" << true;
        QTest::newRow("name in other case") << "CLERK" << "%P" << true;
        QTest::newRow("one character more") << "Clerk" << "%Px" << false;
        QTest::newRow("another drawn password") << "Clerk" << "%N" << false;
        QTest::newRow("empty") << "Clerk" << "" << false;
        // The company was generated for Clerk, so a right password given with another user's name
        // must not be accepted.
        QTest::newRow("another user") << "admin" << "%P" << false;
    }

    void theSignInCheckTakesOnlyThePrintedPassword()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        // The order is harmless: a drawn password has only letters and digits, so the text put in
        // for "%P" can never contain a "%N" for the second replacement to find.
        password.replace(QStringLiteral("%P"), first.password).replace(QStringLiteral("%N"), gencompany::newPassword());
        QCOMPARE(signin::checkCredentials(database(), user, password).has_value(), accepted);
    }

    void thePasswordIsReadableAndStoredOnlyAsAHash()
    {
        QCOMPARE(first.password.size(), gencompany::kPasswordLength);
        // A floor of its own: the line above would still pass if kPasswordLength were lowered,
        // this one would not.
        QVERIFY(first.password.size() >= 12);
        static const QRegularExpression readable(QStringLiteral("^[a-km-zA-HJ-NP-Z2-9]+$"));
        QVERIFY2(readable.match(first.password).hasMatch(), qPrintable(first.password));
        QSet<QString> drawn{first.password};
        for (int i = 0; i < 20; ++i)
            drawn.insert(gencompany::newPassword());
        // The shared company's password and twenty new ones make 21 entries. A set keeps equal
        // strings once, so a single repeat would bring the size down to 20.
        QCOMPARE(drawn.size(), 21);

        db::open(QStringLiteral("probe"), database());
        const QString stored =
            db::scalar(QStringLiteral("probe"), QStringLiteral("SELECT Password FROM Users WHERE UserName = 'Clerk'"))
                .toString();
        // Closed before the checks, since a failing QVERIFY returns from the function at once and
        // would leave the connection open.
        db::close(QStringLiteral("probe"));
        QVERIFY(!stored.contains(first.password));
        QVERIFY(users::verifyPassword(stored, first.password));
    }

    void signingInOpensTheCompany()
    {
        // The sign-in is given the company's folder, while checkCredentials in the other tests is
        // given the path of the database file.
        signin::SignIn s(first.folder);
        QCOMPARE(s.signIn({QStringLiteral("Clerk"), first.password, int(first.companyId), QString(), QString()}),
            signin::SignIn::Outcome::SignedIn);
        QCOMPARE(s.result().companyName, first.companyName);
        QCOMPARE(s.result().sessionName, QStringLiteral("2024-2025"));
        // Signing in has opened the company under db::CompanyDatabase. This query and the LoadCase
        // calls below, which are given no connection, depend on that.
        QVERIFY(db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Voucher")).toLongLong() > 0);
        // Every case's installments pass the case window's plan check, as
        // it asks before an update (the window's own rows, each rounded to
        // paise, may leave the column sums a few paise off the figures).
        QSqlQuery ids = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT VoucherID FROM Voucher WHERE TransactionType = 'New Case' ORDER BY VoucherID"));
        int checked = 0;
        while (ids.next()) {
            const std::optional<cases::CaseRecord> c = cases::LoadCase(ids.value(0).toLongLong());
            QVERIFY(c);
            // Sets the figures stored with the case against the sums of its installment rows. A
            // refusal brings its own message, which is shown after the case number.
            const cases::PlanCheck check
                = cases::CheckPlanTotals(cases::PlanBoxesOf(*c), cases::PlanTotalsOf(c->installments));
            QVERIFY2(check.passed, qPrintable(c->caseNo + QLatin1Char(' ') + check.message));
            ++checked;
        }
        // Without the count, a query that found no cases would skip the loop and the test would
        // pass with nothing checked.
        QCOMPARE(checked, 3);
        // The connection name and the signed-in flag are shared by the whole process. They are put
        // back because a later test opens another file under the same connection name.
        db::close(db::CompanyDatabase);
        shared::SignedIn = false;
    }

    void aSecondCompanyTakesAFreeName()
    {
        gencompany::Registered second;
        QVERIFY(gencompany::generateRegistered(tiny(), QStringLiteral("Clerk"), &second));
        // The plain name is taken by the first company, so the generator adds a number to it.
        QCOMPARE(second.companyName, QStringLiteral("Large Finance Company 2"));
        QVERIFY(second.folder != first.folder);
        QCOMPARE(companies::listById().size(), 2);
        // Each company has its own drawn password: the second database takes the second one and
        // refuses the first, although the user name is the same.
        QVERIFY(signin::checkCredentials(paths::join(second.folder, kCompanyDbName), QStringLiteral("Clerk"),
            second.password));
        QVERIFY(!signin::checkCredentials(paths::join(second.folder, kCompanyDbName), QStringLiteral("Clerk"),
            first.password));
    }

    void unusableUserNamesAreRefused_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("empty") << "";
        QTest::newRow("blank before") << " Clerk";
        QTest::newRow("blank after") << "Clerk ";
        // This name has sixteen characters, and the same name is refused on the command line in
        // commandLine_data.
        QTest::newRow("longer than the users window's box") << "A23456789012345X";
    }

    void unusableUserNamesAreRefused()
    {
        QFETCH(QString, user);
        const QString base = datafolder::canonicalFolder(datafolder::defaultDataFolder());
        // The list and the folder are compared with their state just before the call, not with
        // fixed counts, so the test does not depend on how many companies earlier tests
        // registered.
        const qsizetype listed = companies::listById().size();
        const QStringList before = entries(base);
        gencompany::Registered r;
        QVERIFY(!gencompany::generateRegistered(tiny(), user, &r));
        // A refusal has to leave no trace: neither an entry in the list nor a folder, not even an
        // empty one.
        QCOMPARE(companies::listById().size(), listed);
        QCOMPARE(entries(base), before);
    }

    void commandLine_data()
    {
        // Help goes to standard output with exit code 0, a usage error to standard error with 2.
        // An empty list of texts means that stream is not looked at, not that it must be empty.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("onStdout");
        QTest::addColumn<QStringList>("onStderr");
        // The defaults are part of the expected help, so changing one in the tool means changing
        // it here as well.
        const QStringList help{QStringLiteral("--cases N"), QStringLiteral("default 10000"), QStringLiteral("--tran N"),
            QStringLiteral("default 1000000"), QStringLiteral("--seed S"), QStringLiteral("default 20240401"),
            QStringLiteral("--user NAME"), QStringLiteral("default admin"), QStringLiteral("--no-register"),
            QStringLiteral("Company > Open")};
        const QStringList usage{QStringLiteral("usage: quillary-gencompany")};
        QTest::newRow("--help") << QStringList{"--help"} << 0 << help << QStringList();
        // A request for help wins even when it comes after other valid options, and no company is
        // generated.
        QTest::newRow("-h") << QStringList{"--cases", "5", "-h"} << 0 << help << QStringList();
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << QStringList() << usage;
        QTest::newRow("no count") << QStringList{"--cases", "0"} << 2 << QStringList() << usage;
        // A file name and --no-register belong together: this row and the next give one without
        // the other, and both are usage errors.
        QTest::newRow("file without --no-register") << QStringList{"out.db"} << 2 << QStringList() << usage;
        QTest::newRow("--no-register without file") << QStringList{"--no-register"} << 2 << QStringList() << usage;
        // A user name is refused here because an unregistered file gets no users, as
        // noRegisterWritesOnlyTheFile checks.
        QTest::newRow("--no-register with a user")
            << QStringList{"--no-register", "--user", "x", "out.db"} << 2 << QStringList() << usage;
        QTest::newRow("long user name") << QStringList{"--user", "A23456789012345X"} << 2 << QStringList() << usage;
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, onStdout);
        QFETCH(QStringList, onStderr);
        // Each row gets an empty home of its own, so the last check sees only what this run made.
        QTemporaryDir home;
        const Run run = runTool(args, home.path());
        QCOMPARE(run.exitCode, exitCode);
        for (const QString& text : onStdout)
            QVERIFY2(run.out.contains(text), qPrintable(text));
        for (const QString& text : onStderr)
            QVERIFY2(run.err.contains(text), qPrintable(text));
        // Nothing written where nothing was to be made.
        QCOMPARE(entries(home.path()), QStringList());
    }

    void commandLineRegistersWithThePrintedPassword()
    {
        QTemporaryDir home;
        const Run run = runTool({"--cases", "3", "--tran", "300", "--user", "Clerk"}, home.path());
        QCOMPARE(run.exitCode, 0);
        // The multiline option lets ^ and $ match at each line of the output. The folder is taken
        // to the end of its line since its name contains a blank ("Data 1"), while the password
        // below may contain none.
        const QRegularExpressionMatch folder =
            QRegularExpression(QStringLiteral("^  Folder +(.+)$"), QRegularExpression::MultilineOption).match(run.out);
        const QRegularExpressionMatch password =
            QRegularExpression(QStringLiteral("^  Password +(\\S+)$"), QRegularExpression::MultilineOption)
                .match(run.out);
        QVERIFY2(folder.hasMatch() && password.hasMatch(), qPrintable(run.out));
        QVERIFY(folder.captured(1).startsWith(home.path() + QStringLiteral("/.local/share/Quillary/Companies/")));

        const QString list = QStringLiteral("list");
        // This opens the list the child process wrote under its own data folder, not the list this
        // process has open.
        db::open(list, home.path() + QStringLiteral("/.local/share/Quillary/") + kCompaniesDbName);
        const QString listed =
            db::scalar(list, QStringLiteral("SELECT Path FROM Company WHERE CompanyName = 'Large Finance Company'"))
                .toString();
        db::close(list);
        // The path stored in the list must be the very one printed, as the user has only the
        // printout to find the company by.
        QCOMPARE(listed, folder.captured(1));
        const QString file = paths::join(listed, kCompanyDbName);
        QVERIFY(signin::checkCredentials(file, QStringLiteral("Clerk"), password.captured(1)));
        // Lower case alone could leave a password without capitals unchanged. The added z makes it
        // one character longer, so it is wrong for whatever was drawn.
        QVERIFY(!signin::checkCredentials(file, QStringLiteral("Clerk"), password.captured(1).toLower() + "z"));
    }

    // Every case's plan is the one the case window's calculation lays out
    // for its terms (first due date a month after the commence date, the
    // same installment in every row, the rest of the capital in the last),
    // some of them at the effective rate; every voucher balances and the
    // opening balances agree.
    void everyPlanIsTheCaseWindowsPlan()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("small.db"));
        QVERIFY(gencompany::generate(small(), file));
        const QString c = QStringLiteral("probe");
        db::open(c, file);
        // The columns are read by position below, from 0 for VoucherID to 18 for ContingencyRate,
        // so a column added in the middle shifts the numbers after it.
        QSqlQuery cs = db::exec(c,
            QStringLiteral("SELECT VoucherID, CaseNo, Date, Disbursment, NoOfInstallments, InterestRate, "
                           "ContingencyDeposit, CalculationMethod, Advance, HireCharges, AgreedValue, "
                           "InstallmentFirst, InstallmentRest, InstallmentDueDate, ExpiryDate, IRR, "
                           "HireChargesFirst, HireChargesRest, ContingencyRate FROM Voucher "
                           "WHERE TransactionType = 'New Case' ORDER BY VoucherID"));
        int caseCount = 0;
        int effective = 0;
        while (cs.next()) {
            ++caseCount;
            const QString caseNo = cs.value(1).toString();
            // Only the terms a user would enter are filled from the stored row. The calculation
            // returns the derived figures in plan.boxes, and those are compared with the stored
            // ones.
            cases::PlanBoxes typed;
            typed.loanAmount = cs.value(3).toDouble();
            typed.installments = cs.value(4).toDouble();
            typed.interestRate = cs.value(5).toDouble();
            typed.contingency = cs.value(6).toDouble();
            typed.firstDueDate = cases::FirstInstallmentDate(
                QDate::fromString(cs.value(2).toString(), Qt::ISODate), cs.value(8).toString() == QLatin1String("Y"));
            typed.method = cases::MethodFromText(cs.value(7).toString());
            if (typed.method == cases::CalculationMethod::EffectiveRate)
                ++effective;
            const cases::PlanCalculation plan = cases::CalculateInstallmentPlan(typed);
            QVERIFY2(!plan.refusal && plan.scheduleBuilt, qPrintable(caseNo));
            // Amounts are compared as whole paise, 1250.50 as 125050, so tiny differences between
            // doubles do not count.
            const auto paise = [](const QVariant& v) { return amounts::Paise(v.toDouble()); };
            QCOMPARE(paise(cs.value(9)), amounts::Paise(plan.boxes.hireCharges));
            QCOMPARE(paise(cs.value(10)), amounts::Paise(plan.boxes.agreedValue));
            QCOMPARE(paise(cs.value(11)), amounts::Paise(plan.boxes.firstInstallment));
            QCOMPARE(paise(cs.value(12)), amounts::Paise(plan.boxes.restInstallment));
            QCOMPARE(cs.value(13).toString(), typed.firstDueDate.toString(Qt::ISODate));
            QCOMPARE(cs.value(14).toString(), plan.expiryDate.toString(Qt::ISODate));
            // The rates and the hire charges per installment are not brought to paise but compared
            // as numbers through NumericValue. First and rest must hold the same figure, as the
            // plan has one for both.
            QCOMPARE(cs.value(15).toDouble(), vouchers::NumericValue(plan.effectiveRate));
            QCOMPARE(cs.value(16).toDouble(), vouchers::NumericValue(plan.hireChargesPerInstallment));
            QCOMPARE(cs.value(17).toDouble(), vouchers::NumericValue(plan.hireChargesPerInstallment));
            QCOMPARE(cs.value(18).toDouble(), vouchers::NumericValue(plan.contingencyRate));

            QSqlQuery rows = db::exec(c,
                QStringLiteral("SELECT InstallmentNo, InstallmentDate, InstallmentAmt, HireChargesAmt, ContingencyAmt, "
                               "CapitalAmt, CapitalBalance FROM Installments WHERE VoucherID = ? ORDER BY InstallmentNo"),
                {cs.value(0)});
            int k = 0;
            while (rows.next()) {
                // Must come before the access below: with more stored rows than the plan has, k
                // would run past the end of the schedule. Too few rows are caught after the loop.
                QVERIFY2(k < plan.schedule.size(), qPrintable(caseNo));
                // k is raised here, so the message built next numbers the rows from 1.
                const cases::ScheduleRow& r = plan.schedule.at(k++);
                const QString at = QStringLiteral("%1 row %2").arg(caseNo).arg(k);
                QVERIFY2(rows.value(0).toInt() == r.number, qPrintable(at));
                QVERIFY2(rows.value(1).toString() == r.dueDate.toString(Qt::ISODate), qPrintable(at));
                QVERIFY2(paise(rows.value(2)) == amounts::Paise(r.installment), qPrintable(at));
                QVERIFY2(paise(rows.value(3)) == amounts::Paise(r.hireCharges), qPrintable(at));
                QVERIFY2(paise(rows.value(4)) == amounts::Paise(r.contingency), qPrintable(at));
                QVERIFY2(paise(rows.value(5)) == amounts::Paise(r.principal), qPrintable(at));
                QVERIFY2(paise(rows.value(6)) == amounts::Paise(r.balance), qPrintable(at));
            }
            QVERIFY2(k == plan.schedule.size(), qPrintable(caseNo));
        }
        QCOMPARE(caseCount, 200);
        // A share of the cases at the effective rate, the rest flat.
        QVERIFY2(effective >= 10 && effective <= 50, qPrintable(QString::number(effective)));

        // Counts the vouchers that do not balance. Debits are added and credits subtracted: 100.10
        // debit against 60.05 and 40.05 credit gives 0. Rounding the sum to whole paise removes
        // what floating-point addition leaves over.
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT COUNT(*) FROM (SELECT VoucherID FROM Tran GROUP BY VoucherID "
                                              "HAVING ROUND(SUM(CASE DC WHEN 'D' THEN Amount ELSE -Amount END) * 100) "
                                              "<> 0)"))
                     .toLongLong(),
            0);
        QCOMPARE(db::scalar(c, QStringLiteral("SELECT ROUND(SUM(CASE DC WHEN 'D' THEN OpBal ELSE -OpBal END) * 100) "
                                              "FROM Account"))
                     .toLongLong(),
            0);
        db::close(c);
    }

    // Every hirer of one case owes beyond it, as the case windows read it
    // (receipts::ReadCaseBalances), what the case's own vouchers leave him
    // owing beyond its installments (its file charges and insurance; its
    // overdue charges are received with the installments they fall on) and
    // his other dealings: opening balance and vouchers of no case. The cases
    // entered before the company books hire charges at receipt credit them
    // in their opening entries, the later ones by 'HP Charges' vouchers as
    // they are received.
    void everyHirerOwesWhatTheCaseWindowsRead()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("small.db"));
        QVERIFY(gencompany::generate(small(), file));
        // Opened under the company's usual connection name because BooksHireChargesAtReceipt and
        // ReadCaseBalances are given ids and no connection.
        db::open(db::CompanyDatabase, file);
        const QDate yearEnd(2025, 3, 31);
        // Picks the accounts with exactly one case, so nothing owed on another case is mixed in.
        // Column 3 is the case's file charges and insurance, 4 the opening balance and 5 the
        // hirer's entries outside the case's vouchers, debits positive in both; 6 tells whether
        // the schedule's hire charges add up to the box. TOTAL gives 0 instead of NULL where there
        // are no rows.
        QSqlQuery cs = db::exec(db::CompanyDatabase,
            QStringLiteral(
                "SELECT v.VoucherID, v.CaseNo, v.AccountID, v.FileCharges + v.InsurancePrepaid, "
                "(SELECT CASE a.DC WHEN 'D' THEN a.OpBal ELSE -a.OpBal END FROM Account a WHERE a.AccountID = v.AccountID), "
                "(SELECT TOTAL(CASE t.DC WHEN 'D' THEN t.Amount ELSE -t.Amount END) FROM Tran t "
                " WHERE t.AccountID = v.AccountID AND t.VoucherID <> v.VoucherID AND t.VoucherID NOT IN "
                " (SELECT o.VoucherID FROM Voucher o WHERE o.CaseID = v.VoucherID)), "
                "ROUND(v.HireCharges * 100) = ROUND((SELECT TOTAL(i.HireChargesAmt) FROM Installments i "
                " WHERE i.VoucherID = v.VoucherID) * 100) "
                "FROM Voucher v WHERE v.TransactionType = 'New Case' AND (SELECT COUNT(*) FROM Voucher w "
                "WHERE w.TransactionType = 'New Case' AND w.AccountID = v.AccountID) = 1 ORDER BY v.VoucherID"));
        int checked = 0;
        int atReceipt = 0;
        int hpCharges = 0;
        int offBox = 0;
        while (cs.next()) {
            const qint64 id = cs.value(0).toLongLong();
            const bool receiptBased = cases::BooksHireChargesAtReceipt(id);
            // Among them the cases booking their hire charges at receipt
            // whose schedule rows' hire charges do not add up to their "Hire
            // Charges" box: none, since the schedule's parts are rounded on
            // their running total.
            offBox += receiptBased && !cs.value(6).toBool() ? 1 : 0;
            ++checked;
            atReceipt += receiptBased ? 1 : 0;
            hpCharges += db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType = 'HP Charges' AND CaseID = ?"),
                {id}).toInt();
            const receipts::CaseBalances b = receipts::ReadCaseBalances(id, cs.value(2).toLongLong(), yearEnd);
            // The three parts are rounded to paise one by one and then added with their signs:
            // charges of 500.00, an opening credit of 200.00 and other debits of 100.00 make 40000
            // paise, or 400.00 owed.
            const qint64 beyond = amounts::Paise(cs.value(3).toDouble()) + amounts::Paise(cs.value(4).toDouble())
                + amounts::Paise(cs.value(5).toDouble());
            QVERIFY2(amounts::Paise(b.ledgerDues.value()) == beyond,
                qPrintable(QStringLiteral("%1: ledger dues %2, beyond the case %3")
                               .arg(cs.value(1).toString(), QString::number(b.ledgerDues.value(), 'f', 2),
                                   QString::number(beyond / 100.0, 'f', 2))));
        }
        // Assigning an empty query lets go of the running statement, which would otherwise still
        // hold the connection when it is closed below.
        cs = QSqlQuery();
        // Only the cases booking at receipt write 'HP Charges' vouchers.
        const qint64 strayHpCharges = db::scalar(db::CompanyDatabase,
            QStringLiteral("SELECT COUNT(*) FROM Voucher h JOIN CaseHireChargesBasis b ON b.VoucherID = h.CaseID "
                           "WHERE h.TransactionType = 'HP Charges' AND b.AtReceipt <> 'Y'"))
                                          .toLongLong();
        db::close(db::CompanyDatabase);
        QCOMPARE(strayHpCharges, 0);
        QVERIFY2(checked >= 60, qPrintable(QString::number(checked)));
        // At least twenty cases of each kind, so the balances above are proved for both ways of
        // booking hire charges.
        QVERIFY2(atReceipt >= 20 && checked - atReceipt >= 20,
            qPrintable(QStringLiteral("%1 of %2").arg(atReceipt).arg(checked)));
        QVERIFY(hpCharges > 0);
        QCOMPARE(offBox, 0);
    }

    // Whatever the umask, every folder the generator makes is 0700 and every
    // file 0600, as the program makes them: the registered company's data
    // folders, list and database, and the --no-register file.
    void everyFileIsTheOwnersOnly_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("registered");
        // The masks are octal. With 0 the system takes nothing away from the modes asked for, so
        // the tool has to ask for 0700 and 0600 itself; 022 takes away only writing by group and
        // others.
        QTest::newRow("registered, umask 0000") << 0 << true;
        QTest::newRow("registered, umask 0022") << 022 << true;
        QTest::newRow("--no-register, umask 0000") << 0 << false;
        QTest::newRow("--no-register, umask 0022") << 022 << false;
    }
    void everyFileIsTheOwnersOnly()
    {
        QFETCH(int, mask);
        QFETCH(bool, registered);
        QTemporaryDir home;
        const QStringList args = registered
            ? QStringList{"--cases", "3", "--tran", "300", "--user", "Clerk"}
            : QStringList{"--cases", "3", "--tran", "300", "--no-register", home.filePath(QStringLiteral("large.db"))};
        // The umask belongs to the whole process and is inherited by the child. It is set after
        // the temporary home exists and put back right after the run, before a failing check can
        // return and leave it changed for later tests.
        const mode_t before = ::umask(mode_t(mask));
        const Run run = runTool(args, home.path());
        ::umask(before);
        QCOMPARE(run.exitCode, 0);
        QStringList made;
        // Hidden and system entries are included, and the walk goes through all subfolders. The
        // home folder itself is not among the entries, so its own mode is not checked.
        QDirIterator it(home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            struct stat st {};
            // lstat looks at the entry itself, so a symbolic link would be judged by its own mode
            // and not by that of its target.
            QCOMPARE(::lstat(QFile::encodeName(path).constData(), &st), 0);
            // The mask also keeps the set-user, set-group and sticky bits, so these must be clear
            // too for the mode to be equal.
            const int mode = int(st.st_mode & 07777);
            const int wanted = S_ISDIR(st.st_mode) ? 0700 : 0600;
            QVERIFY2(mode == wanted, qPrintable(QStringLiteral("%1 is %2").arg(path, QString::number(mode, 8))));
            made << QDir(home.path()).relativeFilePath(path);
        }
        // An empty walk would pass the loop without a check. This makes sure the run really made
        // the folder or the file.
        QVERIFY(made.contains(registered ? QStringLiteral(".local/share/Quillary/Companies") : QStringLiteral("large.db")));
    }

    void noRegisterWritesOnlyTheFile()
    {
        QTemporaryDir home;
        const QString out = home.filePath(QStringLiteral("large.db"));
        const Run run = runTool({"--cases", "3", "--tran", "300", "--no-register", out}, home.path());
        QCOMPARE(run.exitCode, 0);
        // Hidden entries count here, so a .local data folder would show beside the file.
        QCOMPARE(entries(home.path()), QStringList{QStringLiteral("large.db")});
        db::open(QStringLiteral("probe"), out);
        // No user is written to an unregistered file, while the cases are there in the number
        // asked for.
        QCOMPARE(db::scalar(QStringLiteral("probe"), QStringLiteral("SELECT COUNT(*) FROM Users")).toLongLong(), 0);
        QCOMPARE(db::scalar(QStringLiteral("probe"), QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE "
                                                                    "TransactionType = 'New Case'"))
                     .toLongLong(),
            3);
        db::close(QStringLiteral("probe"));
    }
};

// Runs without a display, as the tests need no windows. The moc include below is needed because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestGenCompany)
#include "tst_gencompany.moc"
