/*
 * Offers stored narrations and writes the chosen one into the window that asked. openWith fills
 * the list by caller code, while later changes of the search box go through searchChanged, which
 * looks across all voucher types. Both fill the list through FillNarrationList, and choose takes
 * the text of the selected row.
 */
#include "ui/windows/frmStdNarrationViewer.h"
#include "ui_frmStdNarrationViewer.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "ui/PickLists.h"

REGISTER_WINDOW(frmStdNarrationViewer);

frmStdNarrationViewer::frmStdNarrationViewer(QWidget* parent)
    : PickListWindow(parent), ui(new Ui::frmStdNarrationViewer)
{
    ui->setupUi(this);
    ui->lv1->setColumnWidth(0, 520);
    connect(ui->txtSearch, &QLineEdit::textChanged, this, [this] { searchChanged(); });
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { choose(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closePickList(); });
    setUpPickList(ui->lv1, {ui->txtSearch}, ui->cmdClose, Keys{false, true});
}

frmStdNarrationViewer::~frmStdNarrationViewer() = default;

QTreeWidget* frmStdNarrationViewer::list() const
{
    return ui->lv1;
}

QLineEdit* frmStdNarrationViewer::searchBox() const
{
    return ui->txtSearch;
}

void frmStdNarrationViewer::openWith(const OpenRequest& request)
{
    // The base class takes the request first, since the caller code is asked for right after.
    PickListWindow::openWith(request);
    // The opening list: the narrations of the caller code's voucher types (none
    // for a code without types).
    if (!picklists::narrationTypes(callerCode()).isEmpty()) {
        try {
            FillNarrationList(picklists::openingNarrations(callerCode(), ui->txtSearch->text()));
        } catch (const std::exception& e) {
            // A failed opening list is reported but does not stop the opening: the search text is
            // still put in.
            msg::standardError(e);
        }
    }
    putSearchText(request);
}

void frmStdNarrationViewer::reopenWith(const OpenRequest& request)
{
    PickListWindow::reopenWith(request);
    putSearchText(request);
}

void frmStdNarrationViewer::searchChanged()
{
    QStringList narrations;
    try {
        narrations = picklists::searchNarrations(ui->txtSearch->text());
    } catch (const std::exception& e) {
        // The list stays as it was.
        msg::standardError(e);
        return;
    }
    FillNarrationList(narrations);
}

void frmStdNarrationViewer::FillNarrationList(const QStringList& narrations)
{
    // The tree owns its items, so clear also deletes them, and pointers to old rows must not be
    // kept.
    ui->lv1->clear();
    for (const QString& n : narrations)
        new QTreeWidgetItem(ui->lv1, QStringList{n});
    selectFirstRow();
}

void frmStdNarrationViewer::choose()
{
    QTreeWidgetItem* row = selectedRow();
    // An empty list has no row to choose, and the viewer then stays open.
    if (!row)
        return;
    QWidget* asking = caller();
    if (!asking) {
        // The asking window has closed: nothing to write into.
        closePickList();
        return;
    }
    try {
        const QString narration = row->text(0);
        // The list may be older than the stored vouchers, so the narration is looked up again
        // before it is written.
        if (!picklists::narrationExists(narration)) {
            msg::show(
                QStringLiteral("The chosen narration no longer exists."), msg::Buttons::Ok, msg::Icon::Exclamation);
            return;
        }
        picklists::writeBack(asking, picklists::kNarrationKind, {{QStringLiteral("txtLongNarration"), narration}});
    } catch (const std::exception& e) {
        msg::standardError(e);
        // The viewer stays open after an error, so the choice can be repeated.
        return;
    }
    closePickList();
}
