/*
 * Finds an account by the typed text and hands its name and id to the window that asked. Each
 * change of the search box runs FillPartyList, which puts the name in column 0 and the id in
 * column 1; choose() reads those same two columns back, so their order must stay in step.
 */
#include "ui/windows/frmAccountViewer.h"
#include "ui_frmAccountViewer.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "ui/PickLists.h"

REGISTER_WINDOW(frmAccountViewer);

namespace {
// Column widths in pixels: the party, then its further values (the id hidden).
constexpr int kWidths[] = {220, 0, 190, 110, 80};
} // namespace

frmAccountViewer::frmAccountViewer(QWidget* parent) : PickListWindow(parent), ui(new Ui::frmAccountViewer)
{
    ui->setupUi(this);
    for (int c = 0; c < 5; ++c)
        ui->lv1->setColumnWidth(c, kWidths[c]);
    // Hidden but filled: choose() takes the account id from the text of this column.
    ui->lv1->setColumnHidden(1, true);
    connect(ui->txtSearch, &QLineEdit::textChanged, this, [this] { FillPartyList(); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { choose(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closePickList(); });
    setUpPickList(ui->lv1, {ui->txtSearch}, ui->cmdClose, Keys{false, true});
}

// Defined here, where the Ui class is complete, as the unique_ptr needs it to delete the object.
frmAccountViewer::~frmAccountViewer() = default;

QTreeWidget* frmAccountViewer::list() const
{
    return ui->lv1;
}

QLineEdit* frmAccountViewer::searchBox() const
{
    return ui->txtSearch;
}

void frmAccountViewer::openWith(const OpenRequest& request)
{
    PickListWindow::openWith(request);
    // Filled explicitly, since putSearchText changes nothing when the text is already in the box,
    // and the list would then stay empty.
    FillPartyList();
    putSearchText(request);
}

void frmAccountViewer::reopenWith(const OpenRequest& request)
{
    PickListWindow::reopenWith(request);
    putSearchText(request);
}

void frmAccountViewer::FillPartyList()
{
    QList<picklists::PartyRow> rows;
    try {
        rows = picklists::searchParties(ui->txtSearch->text());
    } catch (const std::exception& e) {
        // The list stays as it was.
        msg::standardError(e);
        return;
    }
    ui->lv1->clear();
    for (const picklists::PartyRow& r : rows) {
        auto* item = new QTreeWidgetItem(ui->lv1);
        item->setText(0, r.name);
        item->setText(1, QString::number(r.accountId));
        item->setText(2, r.address);
        item->setText(3, r.city);
        item->setText(4, r.tinNo);
    }
    selectFirstRow();
}

void frmAccountViewer::choose()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row)
        return;
    const auto boxes = picklists::partyBoxes(callerCode());
    QWidget* asking = caller();
    if (!boxes || !asking) {
        // No window to write into: the finder closes without writing.
        closePickList();
        return;
    }
    try {
        // The row may be older than the table, so the account is looked up again before anything
        // is written. When it is gone the finder stays open for another choice.
        if (!picklists::accountExists(row->text(1).toLongLong())) {
            msg::show(QStringLiteral("The chosen account no longer exists."), msg::Buttons::Ok, msg::Icon::Exclamation);
            return;
        }
        picklists::writeBack(asking, picklists::kPartyKind, {{boxes->name, row->text(0)}, {boxes->id, row->text(1)}});
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    closePickList();
}
