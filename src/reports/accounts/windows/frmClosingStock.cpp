/*
 * Shows twelve month figures that the user can type or have worked out, and passes them to and
 * from stocklists. The position in m_values is the only link between a box and its month's text or
 * figure. Opening the window resets the boxes and then loads the stored texts over them.
 * AutoFill() changes the boxes alone, so its figures last only when Update is pressed afterwards.
 */
#include "reports/accounts/windows/frmClosingStock.h"
#include "ui_frmClosingStock.h"

#include "ui/WindowRegistry.h"
#include "data/DbModule.h"
#include "platform/MessageBox.h"
#include "reports/accounts/ClosingStock.h"
#include "ui/KeyFilter.h"
#include "ui/WindowKeys.h"
#include "vouchers/NumberText.h"

#include <QMouseEvent>

REGISTER_WINDOW(frmClosingStock);

namespace {

// The Dr./Cr. boxes take any key; only their text is selected on focus.
int AnyKey(int code)
{
    return code;
}

} // namespace

frmClosingStock::frmClosingStock(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmClosingStock)
{
    ui->setupUi(this);
    // Index 0 is April and index 11 is March. Loading, saving and the auto-fill all go by
    // position, so a changed order here would put a figure under another month.
    m_values = {ui->txtApril, ui->txtMay, ui->txtJune, ui->txtJuly, ui->txtAugust, ui->txtSeptember, ui->txtOctober,
        ui->txtNovember, ui->txtDecember, ui->txtJanuary, ui->txtFebruary, ui->txtMarch};
    m_sides = {ui->txtAprilDC, ui->txtMayDC, ui->txtJuneDC, ui->txtJulyDC, ui->txtAugustDC, ui->txtSeptemberDC,
        ui->txtOctoberDC, ui->txtNovemberDC, ui->txtDecemberDC, ui->txtJanuaryDC, ui->txtFebruaryDC, ui->txtMarchDC};
    for (QLineEdit* box : m_values)
        KeyFilter::installAmount(box, FilterSignedNumericKey, KeyFilter::Focus::SelectAll);
    for (QLineEdit* box : m_sides) {
        KeyFilter::install(box, AnyKey, KeyFilter::Focus::SelectAll);
        // The setText below fires textChanged again. Typing "d" sets "D", and the second call
        // finds nothing to change and stops.
        connect(box, &QLineEdit::textChanged, this, [box](const QString& text) {
            const QString upper = text.toUpper();
            if (upper != text) {
                // setText moves the cursor to the end; without putting it back, typing in the
                // middle of the text would jump.
                const int cursor = box->cursorPosition();
                box->setText(upper);
                box->setCursorPosition(cursor);
            }
        });
    }
    connect(ui->cmdUpdate, &QPushButton::clicked, this, [this] { SaveClosingStockValues(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    ui->lblAutofill->installEventFilter(this);
    KeyPreview::install(this, ui->cmdClose);
}

frmClosingStock::~frmClosingStock()
{
    delete ui;
}

void frmClosingStock::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    // The reset has to come first: loading skips a month without a text, whose box would otherwise
    // keep the figure of an earlier opening.
    ResetClosingStockBoxes();
    LoadClosingStockValues();
}

void frmClosingStock::showEvent(QShowEvent* event)
{
    ChildWindow::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        placeChildWindow(this, QPoint(0, 1));
    }
}

void frmClosingStock::ResetClosingStockBoxes()
{
    for (QLineEdit* box : m_values + m_sides)
        box->setText(QStringLiteral("0.00"));
}

void frmClosingStock::LoadClosingStockValues()
{
    try {
        const QStringList texts = stocklists::LoadClosingStockValues();
        // A null text leaves its box alone, while an empty one that is not null is written.
        // value(i) gives null past the end, so a list of ten texts leaves February and March as
        // they are.
        for (int i = 0; i < m_values.size(); ++i)
            if (!texts.value(i).isNull())
                m_values[i]->setText(texts[i]);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void frmClosingStock::SaveClosingStockValues()
{
    QStringList texts;
    for (QLineEdit* box : m_values)
        texts << box->text();
    try {
        stocklists::SaveClosingStockValues(texts);
    } catch (const std::exception& e) {
        msg::standardError(e);
        // Leaves here so that the message of success below is not shown after a failed save.
        return;
    }
    msg::show(QStringLiteral("Closing Stock Values Updated"), msg::Buttons::Ok, msg::Icon::Information);
}

void frmClosingStock::AutoFill()
{
    QList<Figure> figures;
    QStringList withoutRate;
    try {
        // All figures are worked out before a box is touched, so a failure leaves every box as it
        // was.
        figures = stocklists::AutoFillClosingStock(&withoutRate);
    } catch (const std::exception& e) {
        msg::standardError(e);
        return;
    }
    // A month whose figure could not be worked out keeps what its box shows.
    for (int i = 0; i < m_values.size() && i < figures.size(); ++i)
        if (figures[i].isAmount())
            m_values[i]->setText(vouchers::PlainNumber(figures[i].value()));
    // The auto-fill call fills withoutRate through its pointer; a single entry is enough to turn
    // the information icon into a warning.
    msg::show(stocklists::AutoFillMessage(withoutRate), msg::Buttons::Ok,
        withoutRate.isEmpty() ? msg::Icon::Information : msg::Icon::Exclamation);
}

bool frmClosingStock::eventFilter(QObject* watched, QEvent* event)
{
    // The label's click is taken here, at the release of the left button. Returning true ends the
    // event, and whatever else arrives goes on to the base class.
    if (watched == ui->lblAutofill && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        AutoFill();
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}
