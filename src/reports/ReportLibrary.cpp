#include "reports/ReportLibrary.h"

#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"
#include "platform/RowVisit.h"
#include "platform/report/LayoutLoader.h"
#include "reports/PrintingTables.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlRecord>

namespace printing {

namespace {

const QString kSource = QStringLiteral("Report");

const QHash<int, QString>& designs()
{
    static const QHash<int, QString> d{
        {8, QStringLiteral("crtTrialBalanceClosing")},
        {9, QStringLiteral("crtDayBook")},
        {10, QStringLiteral("crtLedger2")},
        {12, QStringLiteral("crtPaymentRegister")},
        {13, QStringLiteral("crtOutStainding")},
        {15, QStringLiteral("crtAccountStatement")},
        {17, QStringLiteral("crtDayBookStock")},
        {21, QStringLiteral("crtRateList")},
        {22, QStringLiteral("crtMonthlySummary")},
        {24, QStringLiteral("crtBalanceSheet")},
        {25, QStringLiteral("crtProfitLoss")},
        {27, QStringLiteral("crtTrialBalanceConsolidated")},
        {38, QStringLiteral("crtLedgerContinous")},
        {39, QStringLiteral("crtOutStaindingRegister")},
        {40, QStringLiteral("crtOutStaindingRegisterClassic")},
        {46, QStringLiteral("crtSaleGroupWise")},
        {47, QStringLiteral("crtCashBook")},
        {48, QStringLiteral("crtSimpleInterest")},
        {87, QStringLiteral("crtOpeningStock")},
        {91, QStringLiteral("crtLedgerContinous2")},
        {92, QStringLiteral("crtHandyCashBook")},
        {93, QStringLiteral("crtDailyCashBook")},
        {101, QStringLiteral("crtInstallmentPlan")},
        {102, QStringLiteral("crtDuesList")},
        {103, QStringLiteral("crtDuesListPartyWise")},
        {104, QStringLiteral("crtInstallmentReceiptRegister")},
        {105, QStringLiteral("crtNewCaseRegister")},
        {106, QStringLiteral("crtServiceTaxReport")},
        {107, QStringLiteral("crtCaseLedger2")},
        {108, QStringLiteral("crtInstallmentDuesList")},
        {124, QStringLiteral("crtBalanceSheetExpanded")},
        {701, QStringLiteral("crtRunningStockDetails")},
        {702, QStringLiteral("crtHireMoneyDetails")},
        {703, QStringLiteral("crtUnearnedCharges")},
        {704, QStringLiteral("crtClosedCaseRegister")},
        {705, QStringLiteral("crtOverallBalanceReport")},
        {706, QStringLiteral("crtCaseStatement")},
        {707, QStringLiteral("crtCaseReport")},
        {708, QStringLiteral("crtDuesListDetailed")},
        {709, QStringLiteral("crtStatusReport")},
        {710, QStringLiteral("crtCaseEMIReport")},
    };
    return d;
}

// A report file's name is a plain word: it never reaches outside the folder.
bool isPlainName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_]+$"));
    return re.match(name).hasMatch();
}

} // namespace

QString designName(int number)
{
    return designs().value(number);
}

QString layoutFolder()
{
    return paths::join(paths::programFolder(), QStringLiteral("reports"));
}

QString layoutPath(const ReportRequest& request)
{
    const QString own = request.file.isEmpty() ? designName(request.number) : request.file;
    if (!own.isEmpty() && isPlainName(own)) {
        const QString path = paths::join(layoutFolder(), own + QStringLiteral(".json"));
        if (QFileInfo(path).isFile())
            return path;
    }
    return paths::join(layoutFolder(), kGenericLayout + QStringLiteral(".json"));
}

report::Layout loadReportLayout(const ReportRequest& request)
{
    report::Layout layout = report::loadLayout(layoutPath(request));
    // The generic list's own title names no report: the rows give it.
    if (layout.name == kGenericLayout)
        layout.title.clear();
    return layout;
}

QString connectionFor(const report::Layout& layout, const ReportRequest& request)
{
    const QString database = layout.source.database.toLower();
    if (database.isEmpty())
        return request.file.isEmpty() ? db::CompanyDatabase : db::CompaniesDatabase;
    if (database == QLatin1String("company"))
        return db::CompanyDatabase;
    if (database == QLatin1String("companies"))
        return db::CompaniesDatabase;
    if (database == QLatin1String("cake"))
        return db::CakeConnection;
    throw ProgramError(kSource,
        QStringLiteral("The report layout %1 names the unknown database %2.").arg(layout.name, layout.source.database));
}

bool ensureOpen(const QString& connection)
{
    if (db::isOpen(connection))
        return true;
    if (connection == db::CompanyDatabase)
        return OpenCompanyDatabase();
    if (connection == db::CompaniesDatabase)
        return OpenCompaniesDatabase();
    if (connection == db::CakeConnection)
        return OpenCakeConnection();
    return false;
}

QStringList columnsRead(const report::Layout& layout)
{
    QStringList columns = report::columnsUsed(layout);
    for (const QString& heading : {QStringLiteral("T16"), QStringLiteral("T17")})
        if (!columns.contains(heading, Qt::CaseInsensitive))
            columns.append(heading);
    return columns;
}

namespace {

// The table as statements name it (worktables::sqlName), when a report may
// read it.
QString readableTable(const QString& table)
{
    static const QStringList allowed = QStringList{QStringLiteral("Printing"), QStringLiteral("Printing2"),
                                           QStringLiteral("Voucher")}
        + ownTables();
    for (const QString& a : allowed)
        if (a.compare(table, Qt::CaseInsensitive) == 0)
            return worktables::sqlName(a);
    throw ProgramError(kSource, QStringLiteral("A report cannot read the table %1.").arg(table));
}

} // namespace

int countRowsUpTo(const QString& connection, const QString& table, int limit)
{
    return db::scalar(connection,
        QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 LIMIT ?)").arg(readableTable(table)), {limit})
        .toInt();
}

report::DataSet readRows(const QString& connection, const QString& table, const QStringList& wanted)
{
    return readRows(connection, table, wanted, {});
}

namespace {

// The most columns a read hands over inside the engine's step: the arguments
// of one call (the engine takes at most 127).
constexpr int kColumnsVisited = 127;

// The rows of the table in the order written, `limit` at most (none: -1);
// `once` the columns whose every-row values lie in the first row only, when
// known.
report::DataSet readRowsUpTo(const QString& connection, const QString& table, const QStringList& wanted,
    const EarlyRows& early, qsizetype limit, const std::optional<QStringList>& knownOnce)
{
    const QString name = readableTable(table);
    // A long printout's own table on a connection without the work database
    // (nothing was printed into it) holds no rows.
    if (ownTables().contains(table, Qt::CaseInsensitive) && !worktables::hasWorkFile(connection))
        return report::DataSet(wanted.isEmpty() ? columns() : wanted);
    // Only names the table has enter the statement, as the table writes them.
    const QSqlRecord all = db::database(connection).record(name);
    QStringList columns;
    for (int i = 0; i < all.count(); ++i)
        if (wanted.isEmpty() || wanted.contains(all.fieldName(i), Qt::CaseInsensitive))
            columns.append(all.fieldName(i));
    if (!wanted.isEmpty() && columns.isEmpty())
        columns.append(QStringLiteral("rowid"));
    // The values go straight into the rows' packed form, each as the generic
    // read gives it, handed over inside the engine's own step (no row
    // fetched back one by one, no value asked for column by column).
    report::DataSet data(columns);
    // The every-row values that the fill wrote in the first row only: every
    // row takes them where it has none of its own.
    const QStringList once = knownOnce ? *knownOnce : columnsInFirstRowOnly(connection, name);
    QList<bool> firstRowOnly(columns.size(), false);
    bool anyFirstRowOnly = false;
    for (int i = 0; i < columns.size(); ++i)
        if (once.contains(columns.at(i), Qt::CaseInsensitive))
            firstRowOnly[i] = anyFirstRowOnly = true;
    // The first row's values, each added again as it was read (not through a
    // QVariant, which would convert a text anew for every row).
    struct Held {
        db::Cursor::Stored stored = db::Cursor::Stored::Null;
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes;
    };
    const auto add = [&data](db::Cursor::Stored stored, qint64 integer, double real, QByteArrayView bytes) {
        switch (stored) {
        case db::Cursor::Stored::Null: data.addNull(QMetaType::fromType<QString>()); break;
        case db::Cursor::Stored::Integer: data.addInteger(integer); break;
        case db::Cursor::Stored::Real: data.addReal(real); break;
        case db::Cursor::Stored::Text: data.addText(bytes); break;
        case db::Cursor::Stored::Blob: data.addValue(bytes.toByteArray()); break;
        }
    };
    std::vector<Held> first;
    size_t earlyAt = early ? 0 : std::size(kEarlyRows); // the next count of rows handed over
    const int count = static_cast<int>(columns.size());
    bool firstRow = true;
    // Each row as the engine holds it; false once the limit is reached.
    const auto take = [&](const db::Cursor::Column* row) {
        for (int i = 0; i < count; ++i) {
            const db::Cursor::Column& v = row[i];
            if (anyFirstRowOnly && firstRowOnly.at(i)) {
                if (firstRow) {
                    first.push_back(Held{v.stored, v.integer, v.real, v.text.toByteArray()});
                } else if (v.stored == db::Cursor::Stored::Null) {
                    const Held& h = first[size_t(i)];
                    add(h.stored, h.integer, h.real, h.bytes);
                    continue;
                }
            } else if (anyFirstRowOnly && firstRow) {
                first.emplace_back();
            }
            add(v.stored, v.integer, v.real, v.text);
        }
        data.endRow();
        firstRow = false;
        if (earlyAt < std::size(kEarlyRows) && data.rowCount() == kEarlyRows[earlyAt])
            earlyAt = early(data) ? std::size(kEarlyRows) : earlyAt + 1;
        return data.rowCount() != limit;
    };
    if (limit == 0)
        return data;
    QStringList quoted;
    for (const QString& c : std::as_const(columns))
        quoted.append(QLatin1Char('"') + c + QLatin1Char('"'));
    const QString list = quoted.join(QStringLiteral(", "));
    // The rows in the order written: the table itself read through, never an
    // index in its stead. Handed over inside the engine's own step when the
    // columns are few enough to be the arguments of one call (those of a
    // layout are); every column of a wide table a row at a time.
    if (count <= kColumnsVisited) {
        struct Enough {};
        try {
            db::visitRows(connection, list, name + QStringLiteral(" NOT INDEXED"), [&](const db::Cursor::Column* row) {
                if (!take(row))
                    throw Enough{};
            });
        } catch (const Enough&) {
        }
    } else {
        db::Cursor q(connection, QStringLiteral("SELECT %1 FROM %2 NOT INDEXED").arg(list, name));
        std::vector<db::Cursor::Column> row(static_cast<size_t>(count));
        while (q.next()) {
            q.readRow(row.data(), count);
            if (!take(row.data()))
                break;
        }
    }
    return data;
}

} // namespace

report::DataSet readRows(
    const QString& connection, const QString& table, const QStringList& wanted, const EarlyRows& early)
{
    return readRowsUpTo(connection, table, wanted, early, -1, std::nullopt);
}

report::DataSet readFirstRows(const QString& connection, const QString& table, const QStringList& wanted,
    const FillGoingOn& fill, const EarlyRows& early)
{
    return readRowsUpTo(connection, table, wanted, early, fill.firstRows(), fill.columnsInFirstRowOnly());
}

QString reportTitle(const report::Layout& layout, const report::DataSet& rows)
{
    QString title = layout.title.simplified();
    if (title.isEmpty() && rows.rowCount() > 0) {
        const auto heading = [&](const QString& column) {
            return rows.column(column) >= 0 ? rows.value(0, column).toString() : QString();
        };
        title = (heading(QStringLiteral("T16")) + QLatin1Char(' ') + heading(QStringLiteral("T17"))).simplified();
    }
    return title.isEmpty() ? QStringLiteral("Report") : title;
}

report::Document layOut(const report::Layout& layout, const report::DataSet& rows, const ReportRequest& request)
{
    report::RenderContext context;
    context.params = request.params;
    context.pictureFolder = paths::programFolder();
    report::Document document = report::paginate(layout, rows, context);
    document.title = reportTitle(layout, rows);
    return document;
}

std::optional<report::Page> firstPageEarly(
    const report::Layout& layout, const report::DataSet& rowsSoFar, const ReportRequest& request)
{
    report::RenderContext context;
    context.params = request.params;
    context.pictureFolder = paths::programFolder();
    return report::firstPageEarly(layout, rowsSoFar, QStringLiteral("..."), context);
}

std::shared_ptr<report::PagedReport> layOutPaged(
    const report::Layout& layout, const report::DataSet& rows, const ReportRequest& request)
{
    report::RenderContext context;
    context.params = request.params;
    context.pictureFolder = paths::programFolder();
    auto paged = std::make_shared<report::PagedReport>(layout, rows, context);
    paged->setTitle(reportTitle(layout, rows));
    return paged;
}

report::Document buildReport(const ReportRequest& request)
{
    const report::Layout layout = loadReportLayout(request);
    const QString connection = connectionFor(layout, request);
    return layOut(layout, readRows(connection, layout.source.table), request);
}

} // namespace printing
