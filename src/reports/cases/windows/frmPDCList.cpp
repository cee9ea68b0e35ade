/*
 * Lists post-dated cheques and exports the lines shown. LoadPdcList() runs the query through
 * BackgroundBuild and keeps its lines in m_lines; fill() then shows all of them or one page, and
 * records the slice shown, from which the total and the export are taken. List rows hold no text
 * of their own but share the lines. A page turn goes through FillPdcPage() and reads nothing
 * again.
 */
#include "reports/cases/windows/frmPDCList.h"
#include "ui_frmPDCList.h"

#include "reports/cases/windows/KeyedList.h"
#include "reports/cases/windows/WorkbookExport.h"

#include "app/Dispatcher.h"
#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/WorkThreads.h"
#include "ui/BackgroundBuild.h"
#include "ui/BackgroundRelease.h"
#include "ui/PageBar.h"
#include "reports/Paging.h"
#include "ui/PeriodCheck.h"
#include "ui/WindowKeys.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <memory>
#include <utility>

REGISTER_WINDOW(frmPDCList);

namespace {

// A row of the list: it shows the cells of its line where the window keeps
// them (the lines it holds are shared with the window's), so a list of years
// of cheques holds no second copy of their texts. The key column gives the
// case's key; the cheque date and number are centred and the amount set right.
class LineItem : public QTreeWidgetItem {
public:
    LineItem(const QList<pdc::PdcLine>& lines, int at)
        : QTreeWidgetItem(QTreeWidgetItem::UserType), m_lines(lines), m_at(at)
    {
    }

    // Column 0 gives the key and columns 1 to 7 give cells 0 to 6, so column 3 shows cell 2. Other
    // roles, and the alignment of the remaining columns, fall through to the base class.
    QVariant data(int column, int role) const override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column <= 7) {
            const pdc::PdcLine& l = m_lines.at(m_at);
            return column == 0 ? QString::number(l.voucherId) : l.cell(column - 1);
        }
        if (role == Qt::TextAlignmentRole) {
            if (column == 1 || column == 6)
                return int(Qt::AlignHCenter);
            if (column == 7)
                return int(Qt::AlignRight);
        }
        return QTreeWidgetItem::data(column, role);
    }

private:
    QList<pdc::PdcLine> m_lines;
    // An index into the whole query, not into the page: with first at 20, the row made for i = 3
    // holds 23.
    int m_at;
};

// The rows of lines first.. of the list; a long list's made in parts over
// the threads there are (a few hundred thousand rows take a while).
QList<QTreeWidgetItem*> makeRows(const QList<pdc::PdcLine>& lines, int first, int count)
{
    QList<QTreeWidgetItem*> items(count, nullptr);
    // Taken once before the work is spread: data() gives the list its own buffer, and each part
    // then writes its own slots through the plain pointer, so no lock is needed.
    QTreeWidgetItem** made = items.data();
    constexpr int kPart = 16384;
    // The division rounds up: 40000 rows give 3 parts, the last covering 32768 to 39999, and no
    // rows give no parts.
    workthreads::spread((count + kPart - 1) / kPart, workthreads::spreadThreads(), [&](qsizetype part) {
        const int from = int(part) * kPart;
        const int to = std::min(count, from + kPart);
        for (int i = from; i < to; ++i)
            made[i] = new LineItem(lines, first + i);
    });
    return items;
}

// The rows of a whole list, made with its lines (off the GUI thread for a
// large one: making a few hundred thousand rows takes seconds); deleted
// unless the list takes them.
struct MadeItems {
    QList<QTreeWidgetItem*> items;
    // When a build's result is dropped, no list has taken its rows and they are deleted here;
    // whoever takes them must leave items empty.
    ~MadeItems() { qDeleteAll(items); }
};

struct Loaded {
    QList<pdc::PdcLine> lines;
    // Shared, so that copies of Loaded have one owner of the rows; copying MadeItems itself would
    // delete them twice.
    std::shared_ptr<MadeItems> rows;
};

} // namespace

frmPDCList::frmPDCList(QWidget* parent)
    : ChildWindow(parent), ui(new Ui::frmPDCList), m_build(new BackgroundBuild(this))
{
    ui->setupUi(this);
    // The search boxes and Close are left out, so typing goes on during a large build; a keystroke
    // starts a later build, and the earlier one's rows are dropped.
    m_build->setControls(
        {ui->dtpFromDate, ui->dtpToDate, ui->cmdOK, ui->cmdPrint, ui->lv1, ui->chkFastSearch, ui->fraWindow});
    QFont heading(QStringLiteral("Courier New"), 18);
    heading.setBold(true);
    ui->lblHeader->setFont(heading);

    QStringList captions{QStringLiteral("VoucherID")};
    captions << pdc::PdcHeadings();
    keyedlist::prepare(ui->lv1, captions);
    // The entries start at column 1, since column 0 holds the key. The third one is for column 3,
    // whose width the stretch mode below takes over.
    const int widths[] = {1500, 2000, 5000, 1500, 2000, 1500, 1500};
    const Qt::Alignment aligns[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft,
        Qt::AlignHCenter, Qt::AlignRight};
    for (int c = 0; c < 7; ++c) {
        ui->lv1->setColumnWidth(c + 1, keyedlist::pixels(widths[c]));
        ui->lv1->headerItem()->setTextAlignment(c + 1, aligns[c]);
    }
    // The party column gives way, so the cheque's amount is always in sight.
    ui->lv1->header()->setStretchLastSection(false);
    ui->lv1->header()->setSectionResizeMode(3, QHeaderView::Stretch);
    ui->txtTotal->setAlignment(Qt::AlignCenter);
    ui->fraWindow->setCaption(QStringLiteral("Watch Window No. :"));
    ui->fraWindow->clearPages();

    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { LoadPdcList(); });
    connect(ui->cmdPrint, &QPushButton::clicked, this, [this] { ExportPdcList(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    connect(ui->txtSearch, &QLineEdit::textChanged, this, [this] { LoadPdcList(); });
    // The third box, txtSearch2, has no such connection: its text takes effect at the next load
    // started by OK or by the other two boxes.
    connect(ui->txtSearch1, &QLineEdit::textChanged, this, [this] { LoadPdcList(); });
    connect(ui->fraWindow, &PageBar::pageRequested, this, [this](int page) { FillPdcPage(page); });
    connect(ui->lv1, &QTreeWidget::itemDoubleClicked, this, [this] { OpenSelectedCase(); });

    setTabOrder(ui->dtpFromDate, ui->dtpToDate);
    setTabOrder(ui->dtpToDate, ui->cmdOK);
    setTabOrder(ui->cmdOK, ui->txtSearch);
    setTabOrder(ui->txtSearch, ui->txtSearch1);
    setTabOrder(ui->txtSearch1, ui->lv1);
    setTabOrder(ui->lv1, ui->cmdPrint);
    setTabOrder(ui->cmdPrint, ui->cmdClose);
    setTabOrder(ui->cmdClose, ui->chkFastSearch);
    setTabOrder(ui->chkFastSearch, ui->txtSearch2);

    const QDate start = pdc::StartDate();
    ui->dtpFromDate->setDate(start);
    ui->dtpToDate->setDate(start);
    KeyPreview::install(this, ui->cmdClose, [this](QKeyEvent* key) { return ownKey(key); });
}

void frmPDCList::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    // Queries run over the company database, so it is opened here if nothing has opened it yet.
    if (!db::isOpen(db::CompanyDatabase))
        OpenCompanyDatabase();
}

frmPDCList::~frmPDCList()
{
    // A year's cheques are freed off the GUI thread.
    releaseItemsInBackground(ui->lv1);
    // The rows share these lines, so both are handed over; the list must be released before ui
    // goes, as it is reached through it.
    releaseInBackground(std::move(m_lines));
    delete ui;
}

void frmPDCList::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    // Placed at the first showing alone, so a window hidden and shown again stays where the user
    // moved it.
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmPDCList::LoadPdcList()
{
    if (!PeriodInOrder(ui->dtpFromDate, ui->dtpToDate))
        return;
    // The boxes are read here on the GUI thread; the build may run on a pool thread and gets this
    // copy.
    const pdc::PdcSearch search{ui->dtpFromDate->date(), ui->dtpToDate->date(), ui->txtSearch->text(),
        ui->txtSearch1->text(), ui->txtSearch2->text()};
    try {
        const bool paged = ui->chkFastSearch->isChecked();
        m_build->run<Loaded>(
            m_build->isLarge(search.from, search.to),
            [search, paged] {
                Loaded loaded{pdc::LoadPdcList(search), std::make_shared<MadeItems>()};
                // Rows are made with the lines just for a whole list. A paged one needs a single
                // page, which fill() makes itself.
                if (!paged)
                    loaded.rows->items = makeRows(loaded.lines, 0, static_cast<int>(loaded.lines.size()));
                return loaded;
            },
            [this, search, paged](Loaded& loaded) {
                releaseInBackground(std::exchange(m_lines, std::move(loaded.lines)));
                // The period is kept from the search that gave these lines, since the date boxes
                // can change afterwards without a new query.
                m_listedFrom = search.from;
                m_listedTo = search.to;
                if (paged) {
                    FillPdcPage(0);
                } else {
                    ui->fraWindow->setVisible(false);
                    // Emptying rows->items passes the rows to the list; left there, they would be
                    // deleted with MadeItems while still on show.
                    fill(0, static_cast<int>(m_lines.size()), std::exchange(loaded.rows->items, {}));
                }
            });
    } catch (const std::exception& e) {
        // run() shows a build's own failure, so this catches what is thrown before it, such as by
        // the size check.
        msg::standardError(e);
    }
}

void frmPDCList::FillPdcPage(int page)
{
    const paging::Page p = paging::PageOf(static_cast<int>(m_lines.size()), page, pdc::kRowsPerPage);
    ui->fraWindow->setVisible(true);
    ui->fraWindow->showPage(p);
    fill(p.first, p.count);
}

void frmPDCList::FillPdcList()
{
    ui->fraWindow->setVisible(false);
    fill(0, static_cast<int>(m_lines.size()));
}

void frmPDCList::fill(int first, int count, QList<QTreeWidgetItem*> made)
{
    QList<QTreeWidgetItem*> items = std::move(made);
    // Also true for a whole list without lines, where makeRows() gives an empty list again.
    if (items.isEmpty())
        items = makeRows(m_lines, first, count);
    keyedlist::fill(ui->lv1, items);
    // Set before the total, because shownLines() cuts its slice by these two. With paging on, the
    // total is therefore that of the page.
    m_shownFirst = first;
    m_shownCount = count;
    ui->txtTotal->setText(pdc::PdcTotalText(pdc::PdcTotal(shownLines())));
}

void frmPDCList::OpenSelectedCase()
{
    keyedlist::openSelected(ui->lv1);
}

QString frmPDCList::ExportPdcList()
{
    if (ui->lv1->topLevelItemCount() == 0)
        return {};
    // The export covers what is shown: one page when paged, otherwise the whole query.
    const QList<pdc::PdcLine> lines = shownLines();
    const QDate from = m_listedFrom;
    const QDate to = m_listedTo;
    return workbook::exportSheetInBackground(
        this, [lines, from, to] { return pdc::PdcSheet(lines, from, to); }, QStringLiteral("PDCList"), *m_build,
        lines.size() >= m_build->from());
}

bool frmPDCList::ownKey(QKeyEvent* key)
{
    return keyedlist::openOnKey(this, ui->lv1, key, [this] { OpenSelectedCase(); });
}
