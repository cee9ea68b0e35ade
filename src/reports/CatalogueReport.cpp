/*
 * Picks layout, database and table by kind, reads the rows, paginates them and then checks the
 * pictures of the finished pages. Nothing is kept between calls except the counter behind the
 * connection names. An error at any step leaves build by exception, so the caller gets a whole
 * document or none.
 */
#include "reports/CatalogueReport.h"

#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "platform/ProgramError.h"
#include "platform/report/LayoutLoader.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"

#include <QAtomicInteger>
#include <QDir>

namespace catalogue {

namespace {

const QString kSource = QStringLiteral("Catalogue");

// A connection of the window's own, closed when the read is over; a missing
// file is not created but throws.
class OwnConnection {
public:
    explicit OwnConnection(const QString& path)
    {
        // Qt knows connections by name, so each gets its own number; the atomic counter keeps
        // names distinct even across threads.
        static QAtomicInteger<int> serial;
        m_name = QStringLiteral("CatalogueReport%1").arg(serial.fetchAndAddRelaxed(1));
        db::open(m_name, path, false);
    }
    ~OwnConnection() { db::close(m_name); }
    const QString& name() const { return m_name; }

private:
    QString m_name;
};

} // namespace

Source sourceOf(Kind kind)
{
    if (kind == Kind::Catalogue)
        return {QStringLiteral("Catalogue"), cakeDatabasePath(), QStringLiteral("Voucher")};
    return {QStringLiteral("LoanCard"), companiesDatabasePath(), QStringLiteral("Printing")};
}

report::Document build(Kind kind, const QString& casePhotoPath)
{
    const Source source = sourceOf(kind);
    // The window's own layout; the generic list does not stand in for it.
    const report::Layout layout
        = report::loadLayout(paths::join(printing::layoutFolder(), source.layout + QStringLiteral(".json")));
    report::DataSet rows;
    {
        // The inner scope closes the connection before pagination starts, and also when readRows
        // throws.
        OwnConnection connection(source.databasePath);
        rows = printing::readRows(connection.name(), source.table);
    }
    report::RenderContext context;
    context.params.insert(kCasePhotoPathKey, casePhotoPath);
    context.pictureFolder = paths::programFolder();
    report::Document document = report::paginate(layout, rows, context);
    // Which pictures an item may use is known only after pagination, so the check runs on the
    // laid-out pages. An empty choice means no candidate loads; the error names the last one
    // tried, or the fixed picture when the list is empty.
    for (const report::Page& page : document.pages) {
        for (const report::DrawItem& item : page.items) {
            if (item.kind != report::DrawItem::Kind::Picture || !report::choosePicture(item.pictureCandidates).isEmpty())
                continue;
            const QString last = item.pictureCandidates.isEmpty() ? kFixedPicture : item.pictureCandidates.last();
            throw ProgramError(kSource, QStringLiteral("The picture %1 cannot be loaded.").arg(QDir::toNativeSeparators(last)));
        }
    }
    return document;
}

} // namespace catalogue
