// Random clerk days: RapidCheck's state-machine testing walks the save
// routines of the books (cases, installment receipts, expense vouchers,
// refunds and rebates, closings, plain vouchers, notes and combined vouchers,
// groups and accounts, purchase and salesman bills, the numbering scheme,
// the hire-charges option, the year change and its rerun, the next year's
// take-over of running cases, late entries of the first year, two clerks on
// one voucher) in random orders, with dates and amounts a clerk could give.
// After every step the books audit holds, a refused save has written
// nothing, a save the model says must be refused was refused, and the books
// hold what a model the test keeps in whole paise says: each hirer, the
// cash, the bank, the hire charges and the contingency deposit, each case's
// installments, and every voucher under the number its series gives it. A
// failing walk is shrunk to its shortest road. The model lives in
// RandomDaysModel, the judge in RandomDaysJudge, the steps in
// RandomDays*Steps.
//
// CI walks one fixed seed for a bounded number of walks. A long run:
//   QUILLARY_RANDOMDAYS_SECONDS=n   walk fresh seeds for n seconds
//   QUILLARY_RANDOMDAYS_SEED=s      start from seed s
//   QUILLARY_RANDOMDAYS_WALKS=w     walks per seed (steps per walk follow the size)
//   QUILLARY_RANDOMDAYS_SIZE=z      the longest walk
//   QUILLARY_RANDOMDAYS_YEARS=y     weight of the year change and the backup
//                                   before the change (3, twice that once
//                                   the walk has cases, against 33 for the
//                                   day's steps; 1 after it)
//   QUILLARY_RANDOMDAYS_TAKEOVERS=t weight of the next year's take-over of a
//                                   running case (and, a quarter of it, of
//                                   an Old Case of its own) once the year is
//                                   changed, and of cases and receipts
//                                   before (4)
//   QUILLARY_RANDOMDAYS_YEAREND=e   weight of the late first-year entries,
//                                   the take-over saved again and the change
//                                   run again, once the year is changed (8)
//   QUILLARY_RANDOMDAYS_OFF=roads   roads kept off (RandomDays.h names them)
//   QUILLARY_RANDOMDAYS_SHRINK=s    seconds a fault's road is shrunk for (180)
//   QUILLARY_RANDOMDAYS_ROADS=1     print what was saved and refused, by road
// and prints walks, steps, refusals, faults and seeds.

#include "data/RandomDaysSteps.h"

#include "common/TestSupport.h"

#include <QElapsedTimer>
#include <QtTest>

#include <sstream>

namespace randomdays {

void Step::run(const Walked&, Days& sut) const
{
    std::ostringstream os;
    show(os);
    RC_LOG() << os.str() << "\n";
    roadSoFar() += os.str() + "\n";
    ++tally().walked[QString::fromStdString(os.str()).section(QLatin1Char('('), 0, 0)];
    act(sut);
    judge(sut);
}

rc::Gen<qint64> genPaise()
{
    return rc::gen::oneOf(rc::gen::element<qint64>(1, 123410, 234520, 357930, 100, 99999),
        rc::gen::inRange<qint64>(1, 5000000), rc::gen::element<qint64>(100000000000000LL, 99999999999999LL));
}

rc::Gen<int> genDay()
{
    return rc::gen::oneOf(rc::gen::element(-1, 0, 1, 363, 364, 365), rc::gen::inRange(0, 365));
}

namespace {

struct Walk {
    qint64 seed = 0;
    int walks = 0;
    int size = 0;
    int years = 3;     // the weight of ChangeFinancialYear and BackupAndRestore before the change
    int takeOvers = 4; // the weight of TakeOverCase after it
    int yearEnd = 8;   // the weight of the late entries, the take-over saved again and the rerun after it
    int shrinkSeconds = 180; // the time a fault's road is shrunk for
};

// One walk of random days.
void walkOnce(const Walk& w)
{
    Days sut;
    // The year change and the backup are slow: they come as often as the
    // walk's weight of them says, against the day's steps' 33; the steps of
    // the year end follow the change.
    const auto days = rc::state::gen::execOneOfWithArgs<NewCase, NewCase, TakeReceipt, TakeReceipt, TakeReceipt,
        DeleteReceipt, ExpenseVoucher, Refund, CloseCase, DeleteCaseVoucher, PlainVoucher, DeletePlainVoucher,
        ChangeNumbering, SwitchPosting, ModifyCaseVoucher, ModifyCase, CloseCase, GridExpenses, TwoClerksReceipts,
        TakeReceipt, OldCase, NewMaster, NewMaster, ChangeAccount, Note, Combined, ModifyVoucher, PurchaseBillStep,
        PurchaseBillStep, SalesmanBillStep, SalesmanBillStep, TwoClerksOneVoucher, TwoClerksOneVoucher>();
    const auto years = rc::state::gen::execOneOfWithArgs<ChangeFinancialYear, BackupAndRestore>();
    // Once the year is changed, a running case of books kept before is
    // keyed in the next year beside the take-overs now and then: its
    // balance is added to the hirer's carried opening.
    const auto takeOvers = rc::state::gen::execOneOfWithArgs<TakeOverCase, TakeOverCase, TakeOverCase, OldCase>();
    const auto newCases = rc::state::gen::execOneOfWithArgs<NewCase, TakeReceipt>();
    const auto yearEnd
        = rc::state::gen::execOneOfWithArgs<LateEntry, LateEntry, OldCaseAgain, RerunYearChange, CaseOfTheOtherYear>();
    rc::state::check(Walked{}, sut, [&](const Walked& m) {
        // Before the change the walk enters cases to carry, and the year is
        // changed sooner once there are some.
        if (!m.nextYear)
            return rc::gen::weightedOneOf<std::shared_ptr<const Cmd>>({{33, days(m)}, {w.takeOvers, newCases(m)},
                {m.cases > 1 ? 2 * w.years : w.years, years(m)}});
        return rc::gen::weightedOneOf<std::shared_ptr<const Cmd>>(
            {{33, days(m)}, {1, years(m)}, {w.takeOvers, takeOvers(m)}, {w.yearEnd, yearEnd(m)}});
    });
    // The clerk brings the next year up to date before the day ends: judged
    // as a step, so that a fault of it shrinks too.
    bringNextYearUpToDate(sut);
    sut.dayEnded = true;
}

// One run of RapidCheck: walks of random days from the seed. True when
// every walk held.
bool walk(const Walk& w, std::string& failure)
{
    rc::detail::TestParams params;
    params.seed = w.seed;
    params.maxSuccess = w.walks;
    params.maxSize = w.size;
    rc::detail::TestMetadata meta;
    meta.id = "random days";
    meta.description = "random days";
    // Shrinking walks the failing road again and again, shorter each time
    // (each shorter road that fails is kept): once its time is up, the
    // shortest road found so far is the one told.
    std::optional<QElapsedTimer> shrinking;
    std::string shortest;
    const auto failedWith = [&](const std::string& message) {
        if (!shrinking)
            shrinking.emplace().start();
        shortest = roadSoFar() + message;
    };
    const auto result = rc::detail::checkTestable(
        [&] {
            if (shrinking && shrinking->elapsed() > qint64(w.shrinkSeconds) * 1000)
                RC_SUCCEED("the time for shrinking is up");
            roadSoFar().clear();
            try {
                walkOnce(w);
            } catch (const rc::detail::CaseResult& r) {
                if (r.type == rc::detail::CaseResult::Type::Failure)
                    failedWith(r.description);
                throw;
            } catch (const std::exception& e) {
                failedWith(e.what());
                throw;
            }
        },
        meta, params);
    if (result.template is<rc::detail::SuccessResult>())
        return true;
    std::ostringstream os;
    rc::detail::printResultMessage(result, os);
    failure = os.str().substr(0, os.str().find('\n')) + "\n" + shortest;
    return false;
}

qint64 envNumber(const char* name, qint64 fallback)
{
    bool ok = false;
    const qint64 v = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? v : fallback;
}

} // namespace

} // namespace randomdays

class TestRandomDays : public QObject {
    Q_OBJECT

public:
    TestRandomDays()
    {
        // A long run walks for as long as it is given, and a fault's road
        // is shrunk for its time on top: Qt Test's watchdog waits for both.
        const qint64 seconds = randomdays::envNumber("QUILLARY_RANDOMDAYS_SECONDS", 0);
        const qint64 shrink = randomdays::envNumber("QUILLARY_RANDOMDAYS_SHRINK", 180);
        if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((seconds + shrink + 600) * 1000));
    }

private slots:
    void randomDays();
};

void TestRandomDays::randomDays()
{
    using namespace randomdays;
    testing::MessageRecorder boxes;
    const qint64 seconds = envNumber("QUILLARY_RANDOMDAYS_SECONDS", 0);
    Walk w;
    w.seed = quint64(envNumber("QUILLARY_RANDOMDAYS_SEED", 7301));
    w.walks = int(envNumber("QUILLARY_RANDOMDAYS_WALKS", 40));
    w.size = int(envNumber("QUILLARY_RANDOMDAYS_SIZE", 60));
    w.years = int(envNumber("QUILLARY_RANDOMDAYS_YEARS", w.years));
    w.takeOvers = int(envNumber("QUILLARY_RANDOMDAYS_TAKEOVERS", w.takeOvers));
    w.yearEnd = int(envNumber("QUILLARY_RANDOMDAYS_YEAREND", w.yearEnd));
    w.shrinkSeconds = int(envNumber("QUILLARY_RANDOMDAYS_SHRINK", w.shrinkSeconds));
    QElapsedTimer clock;
    clock.start();
    int faults = 0;
    QStringList failed;
    do {
        std::string failure;
        if (!walk(w, failure)) {
            ++faults;
            failed << QString::number(w.seed);
            qWarning().noquote() << "seed" << w.seed << QString::fromStdString(failure);
        }
        ++w.seed;
    } while (seconds > 0 && clock.elapsed() < seconds * 1000);
    qInfo().noquote() << QStringLiteral("random days: %1 walks, %2 steps, %3 refusals, %4 faults (seeds %5), %6 s")
                             .arg(tally().walks)
                             .arg(tally().steps)
                             .arg(tally().refusals)
                             .arg(faults)
                             .arg(failed.join(QLatin1Char(' ')))
                             .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    if (qEnvironmentVariableIsSet("QUILLARY_RANDOMDAYS_ROADS")) {
        for (auto it = tally().saved.cbegin(); it != tally().saved.cend(); ++it)
            qInfo().noquote() << "saved" << it.key() << it.value();
        for (auto it = tally().walked.cbegin(); it != tally().walked.cend(); ++it)
            qInfo().noquote() << "walked" << it.key() << it.value();
        for (auto it = tally().refused.cbegin(); it != tally().refused.cend(); ++it)
            qInfo().noquote() << "refused" << it.key() << it.value();
        qInfo() << "audit ms" << tally().auditMs;
    }
    QCOMPARE(faults, 0);
    // The walks CI takes go the roads across the year end that the take-over
    // must hold: an installment part-paid at the change, a plan stored as
    // earlier builds stored it, and an Old Case of a number of its own
    // beside an opening carried from the first year (and the take-over of
    // that hirer's running case after it).
    const bool ciWalks = seconds == 0
        && !qEnvironmentVariableIsSet("QUILLARY_RANDOMDAYS_SEED") && !qEnvironmentVariableIsSet("QUILLARY_RANDOMDAYS_WALKS")
        && !qEnvironmentVariableIsSet("QUILLARY_RANDOMDAYS_SIZE") && !qEnvironmentVariableIsSet("QUILLARY_RANDOMDAYS_OFF");
    if (ciWalks)
        for (const char* road : {"running case taken over: an installment part-paid",
                 "running case taken over: a plan stored as earlier builds stored it",
                 "old case beside a carried opening",
                 "running case taken over beside an Old Case of a number of its own"})
            QVERIFY2(tally().saved.value(QString::fromLatin1(road)) > 0, road);
}

QTEST_MAIN(TestRandomDays)
#include "tst_randomdays.moc"
