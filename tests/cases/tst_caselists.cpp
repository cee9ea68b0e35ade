// The cheque and attachment lists: adding needs the first box, a line taken
// back for a change leaves the list and returns at the end, removal.

#include "cases/CaseLists.h"

#include <QtTest>

using namespace cases;

namespace {
// Joins each line as number/date in list order, so that one comparison checks both content and
// order.
QStringList numbers(const ChequeList& l)
{
    QStringList out;
    for (const ChequeRow& c : l.rows())
        out << c.pdcNo + QLatin1Char('/') + c.pdcDate;
    return out;
}
} // namespace

// Each test builds its own list, so nothing carries over between them. Lines are addressed by
// position, and a position is good only until the next take, remove or load, because later lines
// move up. Bad input is reported through the return value and leaves the list as it was.
class TestCaseLists : public QObject {
    Q_OBJECT
private slots:
    void chequesAddInOrderAndRepeat();
    void takenBackLineReturnsAtTheEnd();
    void positionsThatNameNoLine();
    void attachments();
};

void TestCaseLists::chequesAddInOrderAndRepeat()
{
    ChequeList l;
    QVERIFY(!l.add(QString(), QStringLiteral("05-11-2024")));
    QVERIFY(l.add(QStringLiteral("9"), QStringLiteral("05-11-2024")));
    // Only the number is required. The date may be empty or no date at all, and a number may
    // repeat.
    QVERIFY(l.add(QStringLiteral("10"), QString()));
    QVERIFY(l.add(QStringLiteral("9"), QStringLiteral("not a date")));
    QCOMPARE(numbers(l), (QStringList{"9/05-11-2024", "10/", "9/not a date"}));
}

void TestCaseLists::takenBackLineReturnsAtTheEnd()
{
    ChequeList l;
    l.add(QStringLiteral("1"), QStringLiteral("a"));
    l.add(QStringLiteral("2"), QStringLiteral("b"));
    l.add(QStringLiteral("3"), QStringLiteral("c"));
    // Taking removes the line and hands back its values, so a caller that drops the result loses
    // the cheque.
    const std::optional<ChequeRow> taken = l.take(0);
    QVERIFY(taken);
    QCOMPARE(taken->pdcNo, QStringLiteral("1"));
    QCOMPARE(numbers(l), (QStringList{"2/b", "3/c"}));
    l.add(taken->pdcNo, taken->pdcDate);
    QCOMPARE(numbers(l), (QStringList{"2/b", "3/c", "1/a"}));
    // After the re-add, position 1 is cheque 3, not cheque 2.
    QVERIFY(l.remove(1));
    QCOMPARE(numbers(l), (QStringList{"2/b", "1/a"}));
}

void TestCaseLists::positionsThatNameNoLine()
{
    ChequeList l;
    QVERIFY(!l.take(0));
    QVERIFY(!l.remove(-1));
    l.add(QStringLiteral("1"), {});
    // With one line, position 1 is already one past the end.
    QVERIFY(!l.take(1));
    QCOMPARE(l.count(), 1);
}

void TestCaseLists::attachments()
{
    AttachmentList l;
    QVERIFY(!l.add(QString(), QStringLiteral("Signed"), QStringLiteral("/tmp/x")));
    QVERIFY(l.add(QStringLiteral("Deed"), QString(), QString()));
    // The path is stored without a look at the disk, so a line may name a file that does not
    // exist.
    QVERIFY(l.add(QStringLiteral("Deed"), QStringLiteral("Copy"), QStringLiteral("/nowhere/deed.pdf")));
    QCOMPARE(l.count(), 2);
    QCOMPARE(l.rows().at(1).path, QStringLiteral("/nowhere/deed.pdf"));
    // Loading replaces the lines instead of appending: two become one.
    l.load({{QStringLiteral("Insurance"), QStringLiteral("Copy"), QString()}});
    QCOMPARE(l.count(), 1);
    l.clear();
    QVERIFY(l.isEmpty());
}

QTEST_GUILESS_MAIN(TestCaseLists)
#include "tst_caselists.moc"
