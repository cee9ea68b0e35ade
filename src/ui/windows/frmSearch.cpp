/*
 * Lists the cases matching three search boxes and writes the chosen one into the receipt window
 * that asked. SearchCases refills the list, and choose reads the case id back from the selected
 * row, works out the values to write and closes the search once they are written. Failures are
 * shown in a message and leave the window open.
 */
#include "ui/windows/frmSearch.h"
#include "ui_frmSearch.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "ui/PickLists.h"

REGISTER_WINDOW(frmSearch);

namespace {
// Column widths in pixels (twips / 15); the id column is hidden.
constexpr int kWidths[] = {0, 400, 200, 133, 133, 133};
} // namespace

frmSearch::frmSearch(QWidget* parent) : PickListWindow(parent), ui(new Ui::frmSearch)
{
    ui->setupUi(this);
    for (int c = 0; c < 6; ++c)
        ui->lv1->setColumnWidth(c, kWidths[c]);
    // Hidden but needed: choose takes the case id from this column.
    ui->lv1->setColumnHidden(0, true);
    for (QLineEdit* box : {ui->txtSearch, ui->txtSearch1, ui->txtSearch2})
        connect(box, &QLineEdit::textChanged, this, [this] { SearchCases(); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { SearchCases(); });
    connect(ui->Cancel, &QPushButton::clicked, this, [this] { closePickList(); });
    setUpPickList(ui->lv1, {ui->txtSearch, ui->txtSearch1, ui->txtSearch2}, nullptr, Keys{true, false});
}

frmSearch::~frmSearch() = default;

QTreeWidget* frmSearch::list() const
{
    return ui->lv1;
}

QLineEdit* frmSearch::box(int index) const
{
    switch (index) {
    case 0: return ui->txtSearch;
    case 1: return ui->txtSearch1;
    // An index other than 0 or 1 gives the third box.
    default: return ui->txtSearch2;
    }
}

void frmSearch::SearchCases()
{
    QList<picklists::CaseRow> rows;
    try {
        rows = picklists::searchCases(ui->txtSearch->text(), ui->txtSearch1->text(), ui->txtSearch2->text());
    } catch (const std::exception& e) {
        // The list keeps its rows.
        msg::standardError(e);
        return;
    }
    // Cleared only after the query has succeeded, so a failed search cannot empty the list.
    ui->lv1->clear();
    for (const picklists::CaseRow& r : rows) {
        auto* item = new QTreeWidgetItem(ui->lv1);
        item->setText(0, QString::number(r.voucherId));
        item->setText(1, r.accountName);
        item->setText(2, r.city);
        item->setText(3, r.caseNo);
        item->setText(4, r.date);
        item->setText(5, r.phone);
    }
    selectFirstRow();
}

void frmSearch::choose()
{
    QTreeWidgetItem* row = selectedRow();
    // Without a selected row, or for another caller code, nothing is written and the search stays
    // open.
    if (!row || callerCode() != picklists::kCaseSearchCaller)
        return;
    QWidget* receipt = caller();
    if (!receipt) {
        // The receipt window has closed: nothing to write into.
        closePickList();
        return;
    }
    try {
        const QDate date = picklists::receiptDate(receipt, callerExtra().value(picklists::kReceiptDateKey));
        const auto writes = picklists::caseChoice(row->text(0).toLongLong(), date);
        // The case may have gone since the list was read. The message leaves the search open for
        // another choice.
        if (!writes) {
            msg::show(QStringLiteral("The chosen case no longer exists."), msg::Buttons::Ok, msg::Icon::Exclamation);
            return;
        }
        picklists::writeBack(receipt, picklists::kCaseKind, *writes);
    } catch (const std::exception& e) {
        // A failure in finding the date, reading the case or writing back ends here, without
        // closing the search.
        msg::standardError(e);
        return;
    }
    closePickList();
}
