// The benchmarks open a company only for one of its users, as the program's
// company operations do, the password read from the environment or the
// standard input and never from the command line; a file without users (what
// the generator writes with --no-register) opens without one, a company of the
// company list without users does not open. The PDF a printout writes is its
// owner's alone (0600).

#include "common/TestSupport.h"
#include "data/DbModule.h"
#include "data/Schema.h"
#include "platform/Database.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int exitCode = -1;
    QString err;
    QString out;
};

// How a run is given the user's password.
struct Password {
    enum class Way { None, Environment, StandardInput } way = Way::None;
    QString text;
};

// A benchmark's command line, with its user's data folder (the program's
// company list, where the sign-in throttle keeps its count) under home.
Run runTool(const QString& tool, const QStringList& args, const QString& home, const Password& password = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUILLARY_PASSWORD"));
    if (password.way == Password::Way::Environment)
        env.insert(QStringLiteral("QUILLARY_PASSWORD"), password.text);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    p.start(QStringLiteral(QUILLARY_BIN_DIR "/") + tool, args);
    if (password.way == Password::Way::StandardInput)
        p.write(password.text.toUtf8() + '\n');
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError()),
        QString::fromUtf8(p.readAllStandardOutput())};
}

int printingRows(const QString& file)
{
    db::open(QStringLiteral("look"), file);
    const int n = db::scalar(QStringLiteral("look"), QStringLiteral("SELECT count(*) FROM Printing")).toInt();
    db::close(QStringLiteral("look"));
    return n;
}

// A company file without users (as the generator writes it with
// --no-register) in the folder; empty when it could not be written.
QString companyWithoutUsers(const QTemporaryDir& home)
{
    const QString file = home.filePath(QStringLiteral("generated.db"));
    testing::TempCompany company;
    db::close(db::CompanyDatabase);
    return QFile::copy(companyDatabasePath(), file) ? file : QString();
}

} // namespace

class TestBenchAccess : public QObject {
    Q_OBJECT
private slots:
    void companyWithUsersOpensOnlyForOne_data()
    {
        QTest::addColumn<QStringList>("user");
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal"); // empty: opened
        const companyaccess::Credentials u = testing::testUser();
        const QStringList named{QStringLiteral("--user"), u.userName};
        const int env = int(Password::Way::Environment);
        const int input = int(Password::Way::StandardInput);
        QTest::newRow("no user") << QStringList{} << env << u.password
                                 << "give one of them with --user NAME, its password in QUILLARY_PASSWORD";
        QTest::newRow("wrong password") << named << env << "wrong" << "Access Denied.";
        QTest::newRow("unknown user") << QStringList{QStringLiteral("--user"), QStringLiteral("nobody")} << env
                                      << u.password << "Access Denied.";
        QTest::newRow("wrong password on the standard input") << named << input << "wrong" << "Access Denied.";
        QTest::newRow("no password at all") << named << int(Password::Way::None) << "" << "Access Denied.";
        QTest::newRow("password on the command line, not taken")
            << named + QStringList{QStringLiteral("--password"), u.password} << env << u.password << "usage:";
        QTest::newRow("a user of the company, password in the environment") << named << env << u.password << "";
        QTest::newRow("a user of the company, password on the standard input") << named << input << u.password << "";
    }

    void companyWithUsersOpensOnlyForOne()
    {
        QFETCH(QStringList, user);
        QFETCH(int, way);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        const Password given{Password::Way(way), password};
        QTemporaryDir home;
        QString file;
        {
            testing::TempCompany company;
            testing::addTestUser(company.folder());
            db::close(db::CompanyDatabase);
            file = home.filePath(QStringLiteral("company.db"));
            QVERIFY(QFile::copy(companyDatabasePath(), file));
        }
        const QString pdf = home.filePath(QStringLiteral("ledger.pdf"));
        const Run fill = runTool(QStringLiteral("quillary-bench-ledgerpdf"), QStringList{QStringLiteral("fill"), file} + user,
            home.path(), given);
        const Run printed = runTool(QStringLiteral("quillary-bench-ledgerpdf"),
            QStringList{QStringLiteral("pdf"), file, pdf} + user, home.path(), given);
        const Run figures = runTool(QStringLiteral("quillary-bench-figures"),
            user + QStringList{QStringLiteral("--repeat"), QStringLiteral("1"), file}, home.path(), given);
        if (refusal.isEmpty()) {
            QVERIFY2(fill.exitCode == 0, qPrintable(fill.err));
            QVERIFY2(printed.exitCode == 0, qPrintable(printed.err));
            QVERIFY2(figures.exitCode == 0, qPrintable(figures.err));
            QVERIFY(QFileInfo::exists(pdf));
            QCOMPARE(QFile::permissions(pdf) & ~(QFile::ReadUser | QFile::WriteUser),
                QFile::ReadOwner | QFile::WriteOwner);
            return;
        }
        for (const Run& r : {fill, printed, figures}) {
            QCOMPARE(r.exitCode, refusal == QLatin1String("usage:") ? 2 : 1);
            QVERIFY2(r.err.contains(refusal), qPrintable(r.err));
        }
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(printingRows(file), 0);
    }

    // What the generator writes with --no-register holds no user: the
    // benchmarks open it as it is.
    void fileWithoutUsersOpensWithoutOne()
    {
        QTemporaryDir home;
        const QString file = companyWithoutUsers(home);
        QVERIFY(!file.isEmpty());
        const Run figures = runTool(QStringLiteral("quillary-bench-figures"),
            {QStringLiteral("--repeat"), QStringLiteral("1"), file}, home.path());
        QVERIFY2(figures.exitCode == 0, qPrintable(figures.err));
    }

    // The help of every benchmark that opens a company says where the
    // password is read from.
    void helpSaysWhereThePasswordComesFrom()
    {
        QTemporaryDir home;
        for (const char* tool : {"quillary-bench-ledgerpdf", "quillary-bench-figures", "quillary-bench-guistall"}) {
            const Run help = runTool(QString::fromLatin1(tool), {QStringLiteral("--help")}, home.path());
            QCOMPARE(help.exitCode, 2);
            QVERIFY2(help.err.contains(QStringLiteral("QUILLARY_PASSWORD")) && help.err.contains(QStringLiteral("standard input"))
                    && !help.err.contains(QStringLiteral("--password")),
                qPrintable(help.err));
        }
    }

    // A company of the company list that has no users is one whose creation
    // was cut short: the benchmarks refuse it, while the same file outside the
    // list opens.
    void listedCompanyWithoutUsersRefused()
    {
        QTemporaryDir home;
        const QString file = companyWithoutUsers(home);
        QVERIFY(!file.isEmpty());
        const QString folder = home.filePath(QStringLiteral("Data 1"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(file, paths::join(folder, kCompanyDbName)));
        const QString listFolder = home.filePath(QStringLiteral(".local/share/Quillary"));
        QVERIFY(QDir().mkpath(listFolder));
        {
            const QString c = QStringLiteral("list");
            db::open(c, paths::join(listFolder, kCompaniesDbName), true);
            schema::create(c, schema::Kind::Companies);
            db::exec(c, QStringLiteral("INSERT INTO Company (CompanyID, CompanyName, Path) VALUES (1, 'Half Made', ?)"),
                {folder + QStringLiteral("/")});
            db::close(c);
        }
        const Run listed = runTool(QStringLiteral("quillary-bench-figures"),
            {QStringLiteral("--repeat"), QStringLiteral("1"), paths::join(folder, kCompanyDbName)}, home.path());
        QCOMPARE(listed.exitCode, 1);
        QVERIFY2(listed.err.contains(QStringLiteral("without users")), qPrintable(listed.err));
        const Run outside = runTool(QStringLiteral("quillary-bench-figures"),
            {QStringLiteral("--repeat"), QStringLiteral("1"), file}, home.path());
        QVERIFY2(outside.exitCode == 0, qPrintable(outside.err));
    }

    // The GUI-stall probe walks report windows through the main window on a
    // copy of the company (the file given keeps its work tables as they
    // were) and gives a line for each step.
    void guiStallProbeWalksWindowsOnACopy()
    {
        QTemporaryDir home;
        const QString file = companyWithoutUsers(home);
        QVERIFY(!file.isEmpty());
        const Run walk = runTool(QStringLiteral("quillary-bench-guistall"),
            {QStringLiteral("--only"), QStringLiteral("frmTrialBalance,frmLedger2,frmNewCaseRegister"), file},
            home.path());
        QVERIFY2(walk.exitCode == 0, qPrintable(walk.err));
        for (const char* line : {"frmTrialBalance", "frmLedger2", "frmNewCaseRegister", "steps over 300 ms"})
            QVERIFY2(walk.out.contains(QString::fromLatin1(line)), qPrintable(walk.out));
        QVERIFY(walk.out.contains(QStringLiteral("close")));
        QCOMPARE(printingRows(file), 0);
    }

    // The report benchmark runs every one of its sections to the end over a
    // small generated company, one pass each (its timings are not looked
    // at): a section that stops (a fill refused by the work database) stops
    // the run.
    void reportBenchmarkRunsEverySection()
    {
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("generated.db"));
        const Run gen = runTool(QStringLiteral("quillary-gencompany"),
            {QStringLiteral("--cases"), QStringLiteral("40"), QStringLiteral("--tran"), QStringLiteral("4000"),
                QStringLiteral("--no-register"), file},
            home.path());
        QVERIFY2(gen.exitCode == 0, qPrintable(gen.err));
        const Run bench =
            runTool(QStringLiteral("quillary-bench-reports"), {QStringLiteral("--repeat"), QStringLiteral("1"), file},
                home.path());
        QVERIFY2(bench.exitCode == 0, qPrintable(bench.err + bench.out.right(3000)));
        for (const char* section : {"audit", "calculators", "caseRegisters", "caseReports", "caseVouchers", "cashbooks",
                 "daybook", "duesLists", "finalaccounts", "installmentDues", "ledgerroads", "ledgers", "memory",
                 "outstanding", "pdcList", "printfills", "purchaseBills", "removenull", "salesmanBills",
                 "serviceTaxStock", "statusReports", "stock", "trialbalances", "yearchange"})
            QVERIFY2(bench.out.contains(QStringLiteral("\n%1  (bare again").arg(QLatin1String(section))), section);
        QVERIFY2(bench.out.contains(QStringLiteral("\nerror boxes: ")), qPrintable(bench.out.right(3000)));
        QVERIFY2(!bench.err.contains(QStringLiteral("quillary-bench-reports:")), qPrintable(bench.err));
    }
};

QTEST_MAIN(TestBenchAccess)
#include "tst_benchaccess.moc"
