// The list of the account report windows gives a long list's rows to its
// view a step at a time: the first step at once, each further step at a
// later turn of the event loop, until the view shows every row as set; rows
// set again meanwhile are shown from their own first step, never mixed with
// the ones before.

#include "reports/accounts/windows/DayBookRowsModel.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace accountreports;

namespace {

constexpr int kStep = DayBookRowsModel::kRowsPerStep;

QList<Column> twoColumns()
{
    return {{QStringLiteral("Key"), 900, Qt::AlignLeft}, {QStringLiteral("Text"), 1500, Qt::AlignLeft}};
}

// `count` rows of two cells: the row's number and a text of its own.
void set(DayBookRowsModel& model, qsizetype count, bool lines, const QString& tag)
{
    if (!lines) {
        Rows rows;
        rows.reserve(count);
        for (qsizetype r = 0; r < count; ++r)
            rows.append({QString::number(r), tag});
        model.setRows(std::move(rows));
        return;
    }
    LineRows rows;
    {
        LineRows::Writer writer(rows, 2);
        const qint32 text = writer.text(tag);
        for (qsizetype r = 0; r < count; ++r) {
            const qsizetype row = writer.addRow();
            writer.setText(row, 0, writer.text(QString::number(r % 1000)));
            writer.setText(row, 1, text);
        }
        writer.finish();
    }
    model.setLines(std::move(rows));
}

// Turns the event loop for the model's next steps until every row is
// shown; false when the rows never all arrive.
bool showAll(DayBookRowsModel& model)
{
    for (int turn = 0; turn < 1000 && !model.allShown(); ++turn)
        QCoreApplication::sendPostedEvents(&model, QEvent::MetaCall);
    return model.allShown();
}

} // namespace

class TestDayBookRowsModel : public QObject {
    Q_OBJECT
private slots:
    void rowsGivenAStepAtATime_data();
    void rowsGivenAStepAtATime();
    void rowsSetAgainWhileStepsRemain_data();
    void rowsSetAgainWhileStepsRemain();
};

void TestDayBookRowsModel::rowsGivenAStepAtATime_data()
{
    QTest::addColumn<bool>("lines");
    QTest::addColumn<qsizetype>("count");
    QTest::newRow("rows, a few") << false << qsizetype(3);
    QTest::newRow("rows, one step exactly") << false << qsizetype(kStep);
    QTest::newRow("rows, two steps and a part") << false << qsizetype(2 * kStep + 17);
    QTest::newRow("lines, a few") << true << qsizetype(5);
    QTest::newRow("lines, one row past a step") << true << qsizetype(kStep + 1);
    QTest::newRow("lines, three steps and a part") << true << qsizetype(3 * kStep + 2);
}

void TestDayBookRowsModel::rowsGivenAStepAtATime()
{
    QFETCH(bool, lines);
    QFETCH(qsizetype, count);
    DayBookRowsModel model(twoColumns());
    QTableView view;
    model.attach(&view);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    set(model, count, lines, QStringLiteral("set"));
    // The whole list is held at once (printing and the drill-down read it);
    // the view has the first step.
    QCOMPARE(model.size(), count);
    const int first = int(std::min<qsizetype>(count, kStep));
    QCOMPARE(model.rowCount(), first);
    QCOMPARE(view.verticalHeader()->count(), first);
    QCOMPARE(model.allShown(), count <= kStep);
    QVERIFY(showAll(model));
    // Each later step adds the rows that follow, a step at most.
    int next = first;
    for (const QList<QVariant>& step : inserted) {
        QCOMPARE(step.at(1).toInt(), next);
        const int last = step.at(2).toInt();
        QVERIFY2(last - next + 1 <= kStep, qPrintable(QString::number(last - next + 1)));
        next = last + 1;
    }
    QCOMPARE(next, int(count));
    QCOMPARE(inserted.size(), int((count - 1) / kStep));
    QCOMPARE(model.rowCount(), int(count));
    QCOMPARE(view.verticalHeader()->count(), int(count));
    // The last row is the one set, as the list shows it.
    const QString lastKey = lines ? QString::number((count - 1) % 1000) : QString::number(count - 1);
    QCOMPARE(model.index(int(count - 1), 0).data().toString(), lastKey);
    QCOMPARE(model.index(int(count - 1), 1).data().toString(), QStringLiteral("set"));
    QCOMPARE(model.text(int(count - 1), 1), QStringLiteral("set"));
}

void TestDayBookRowsModel::rowsSetAgainWhileStepsRemain_data()
{
    QTest::addColumn<qsizetype>("before");
    QTest::addColumn<qsizetype>("after");
    QTest::newRow("a long list, then a short one") << qsizetype(3 * kStep) << qsizetype(4);
    QTest::newRow("a long list, then another") << qsizetype(2 * kStep + 5) << qsizetype(3 * kStep + 9);
    QTest::newRow("a long list, then none") << qsizetype(3 * kStep) << qsizetype(0);
}

// A list set again (a rebuild, or the list emptied) while the steps of the
// one before remain: the view has the new rows only, however the event loop
// turns.
void TestDayBookRowsModel::rowsSetAgainWhileStepsRemain()
{
    QFETCH(qsizetype, before);
    QFETCH(qsizetype, after);
    for (const bool lines : {false, true}) {
        DayBookRowsModel model(twoColumns());
        QTableView view;
        model.attach(&view);
        set(model, before, lines, QStringLiteral("before"));
        QCoreApplication::sendPostedEvents(&model, QEvent::MetaCall);
        QVERIFY(!model.allShown());
        set(model, after, lines, QStringLiteral("after"));
        QCOMPARE(model.rowCount(), int(std::min<qsizetype>(after, kStep)));
        QVERIFY(showAll(model));
        QCOMPARE(model.rowCount(), int(after));
        QCOMPARE(view.verticalHeader()->count(), int(after));
        for (int r = 0; r < model.rowCount(); r += kStep / 2)
            QCOMPARE(model.index(r, 1).data().toString(), QStringLiteral("after"));
        if (after > 0)
            QCOMPARE(model.index(int(after - 1), 1).data().toString(), QStringLiteral("after"));
        // Nothing of the earlier list is still to come.
        QCoreApplication::sendPostedEvents(&model, QEvent::MetaCall);
        QCOMPARE(model.rowCount(), int(after));
    }
}

QTEST_MAIN(TestDayBookRowsModel)
#include "tst_daybookrowsmodel.moc"
