/*
 * Shows the company's own row in line edits and writes them back. The boxes and
 * companyinfo::columns() share one order, so loading and saving both work by position.
 * ShowCompanyRow() also keeps the records::Loaded state read with the row, and updateClicked()
 * passes it to the save, which can refuse a row that another user has changed. After a save the
 * row is read again.
 */
#include "data/windows/frmCompany.h"
#include "ui_frmCompany.h"

#include "ui/WindowRegistry.h"
#include "data/CompanyInfo.h"
#include "data/DbModule.h"
#include "ui/WindowKeys.h"
#include "platform/MessageBox.h"
#include "ui/KeyFilter.h"

REGISTER_WINDOW(frmCompany);

frmCompany::frmCompany(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmCompany)
{
    ui->setupUi(this);
    // The order is the contract with companyinfo: a box put in the wrong place would show and save
    // its text under another column.
    m_boxes = {ui->txtCompanyName, ui->txtDealsIn, ui->txtAddress, ui->txtAddress2, ui->txtCity, ui->txtPhone,
        ui->txtMobile, ui->txtEmail, ui->txtWebsite, ui->txtCSTNo, ui->txtITPAN, ui->txtTinNo, ui->txtTanNo,
        ui->txtTDSCircle, ui->txtAdd1, ui->txtAdd2, ui->txtAdd3, ui->txtAdd4, ui->txtAdd5, ui->txtAdd6, ui->txtAdd7,
        ui->txtAdd8, ui->txtAdd9, ui->txtAdd10, ui->txtAdd11, ui->txtAdd12, ui->txtAdd13, ui->txtAdd14, ui->txtAdd15,
        ui->txtAdd16, ui->txtAdd17, ui->txtAdd18, ui->txtAdd19, ui->txtAdd20, ui->txtAdd21, ui->txtAdd22};
    // Compares the counts only, not the order, and is compiled out of release builds.
    Q_ASSERT(m_boxes.size() == companyinfo::columns().size());
    KeyFilter::install(ui->txtCompanyName, FilterQuoteKey);
    KeyFilter::install(ui->txtPhone, FilterSignedNumericKey);
    connect(ui->cmdUpdate, &QPushButton::clicked, this, &frmCompany::updateClicked);
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    KeyPreview::install(this, nullptr);
}

frmCompany::~frmCompany()
{
    // Frees only the Ui object that holds the pointers; the widgets are children of the window and
    // go with it.
    delete ui;
}

void frmCompany::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    ClearTextBoxes();
    ShowCompanyRow();
    focusFirstBox();
}

void frmCompany::focusFirstBox()
{
    // The tab is switched first so that Company Name is on the visible page when it takes the
    // focus.
    ui->SSTab1->setCurrentIndex(0);
    ui->txtCompanyName->setFocus(Qt::OtherFocusReason);
}

void frmCompany::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmCompany::ClearTextBoxes()
{
    for (QLineEdit* box : m_boxes)
        box->clear();
}

void frmCompany::ShowCompanyRow()
{
    // Emptied before the read, so a failing load does not leave the state of an earlier row behind
    // for the next save.
    setLoaded({});
    try {
        records::Loaded row;
        const QStringList values = companyinfo::load(&row);
        setLoaded(row);
        // value(i) gives an empty string past the end of the list, so a short result leaves the
        // remaining boxes empty.
        for (int i = 0; i < m_boxes.size(); ++i)
            m_boxes.at(i)->setText(values.value(i));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmCompany::updateClicked()
{
    if (ui->txtCompanyName->text().isEmpty()) {
        msg::show(QStringLiteral("Fill up Company Name"), msg::Buttons::Ok, msg::Icon::Information,
            companyinfo::kTitle);
        focusFirstBox();
        return;
    }
    QStringList values;
    for (QLineEdit* box : m_boxes)
        values << box->text();
    // The two named refusals are caught ahead of std::exception, whose handler could otherwise
    // take them and lose their own messages.
    try {
        companyinfo::save(values, loaded());
    } catch (const records::ChangedByAnotherUser& refusal) {
        // Nothing was stored; the boxes keep what was typed.
        msg::show(refusal.description(), msg::Buttons::Ok, msg::Icon::Critical);
        return;
    } catch (const companyinfo::NameHeld&) {
        msg::show(companyinfo::kNameHeld, msg::Buttons::Ok, msg::Icon::Information, companyinfo::kTitle);
        focusFirstBox();
        return;
    } catch (const std::exception& e) {
        // Nothing was stored; the boxes keep what was typed.
        msg::standardError(e);
        return;
    }
    // Reading the row again also renews the loaded state; without it the next update would still
    // carry the state from before this save.
    ClearTextBoxes();
    ShowCompanyRow();
    msg::show(QStringLiteral("Company Updated"), msg::Buttons::Ok, msg::Icon::Information, companyinfo::kTitle);
    // Not back to Update, where the next Enter would update again.
    focusFirstBox();
}
