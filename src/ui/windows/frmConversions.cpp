/*
 * Turns a number entered in one unit box into the other units of its kind and explains the window
 * through hints in the status bar. The constructor ties the form's widgets to two lookup tables,
 * m_units and m_hints, and eventFilter reads both: Enter in a unit box leads to ConvertFromBox,
 * the mouse over a widget to its hint. Converted numbers live in m_values, from which both the
 * boxes and the clipboard copy are written. m_typedText remembers which boxes hold text the user
 * has edited since the program last wrote them.
 */
#include "ui/windows/frmConversions.h"
#include "ui_frmConversions.h"

#include "ui/WindowRegistry.h"
#include "platform/MessageBox.h"
#include "ui/CurrencyProgram.h"
#include "ui/WindowKeys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>

REGISTER_WINDOW_TRAITS(frmConversions, (WindowTraits{false, false}));

namespace {
// The word the hint uses for each unit's box.
QString hintWord(conversions::Unit u)
{
    // Indexed by the value of conversions::Unit, so the words must stand in the order of that
    // enum. A word too many does not compile, but a missing one would leave a null entry and a
    // hint without its unit.
    static const char* words[conversions::UnitCount] = {"inches", "feet", "yards", "miles", "millimetres",
        "centimetres", "metres", "kilometres", "centigrade", "fahrenheit", "seconds", "minutes", "hours", "days",
        "months", "years", "grams", "kilograms", "tonnes", "ounces", "pounds", "stones", "tons", "milliletres",
        "letres", "pints", "quarts", "gallons", "sq centimetres", "sq metres", "sq kilometres", "hectares",
        "sq inches", "sq feet", "sq miles", "acres"};
    return QString::fromLatin1(words[u]);
}
const QString kStatusStart = QStringLiteral("This Status Bar Tells You What Everything in Conversions Does");
} // namespace

frmConversions::frmConversions(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmConversions)
{
    ui->setupUi(this);
    for (int u = 0; u < conversions::UnitCount; ++u) {
        const auto unit = conversions::Unit(u);
        // The boxes are found by object name, so a box renamed in the form breaks this lookup
        // without a compile error.
        QLineEdit* b = findChild<QLineEdit*>(conversions::UnitName(unit));
        Q_ASSERT(b);
        m_units.insert(b, unit);
        m_hints.insert(b, QStringLiteral("Type in a number in the %1 box and press enter.").arg(hintWord(unit)));
        b->installEventFilter(this);
        // Without mouse tracking Qt sends move events only while a button is held down.
        b->setMouseTracking(true);
        // textEdited fires for the user's changes and not for setText, so the values written by
        // ShowAllValues do not count as typed.
        connect(b, &QLineEdit::textEdited, this, [this, b] { m_typedText.insert(b); });
    }
    m_hints.insert(ui->Command1, QStringLiteral("Quits conversions"));
    m_hints.insert(ui->Command2, QStringLiteral("Copies the results to the clipboard, for use in word processors"));
    m_hints.insert(ui->Label18, QStringLiteral("Conversion Program"));
    m_hints.insert(ui->StatusBar, kStatusStart);
    for (QWidget* w : {static_cast<QWidget*>(ui->Command1), static_cast<QWidget*>(ui->Command2),
             static_cast<QWidget*>(ui->Label18), static_cast<QWidget*>(ui->StatusBar)}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    setStatus(kStatusStart);
    connect(ui->Command1, &QPushButton::clicked, this, [this] {
        setStatus(QStringLiteral("Exiting..."));
        closeChildWindow(this);
    });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { CopyResults(); });
    // Enter belongs to the unit boxes; Esc closes.
    KeyPreview::install(this, ui->Command1, {}, KeyPreview::Enter::Ignore);
    // The window opens ready for a number in its first box, not on the tabs.
    ui->Milli->setFocus();
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
frmConversions::~frmConversions() = default;

QLineEdit* frmConversions::box(conversions::Unit unit) const
{
    return findChild<QLineEdit*>(conversions::UnitName(unit));
}

QString frmConversions::statusText() const
{
    return ui->StatusBar->currentMessage();
}

void frmConversions::setStatus(const QString& text)
{
    ui->StatusBar->showMessage(text);
}

void frmConversions::ConvertFromBox(conversions::Unit unit)
{
    const conversions::Kind kind = conversions::KindOf(unit);
    if (conversions::ConvertFromBox(m_values, unit, box(unit)->text())) {
        ShowAllValues(kind);
        return;
    }
    // On failure the boxes of this kind alone are changed. Their typed marks go too, so the next
    // successful conversion of another kind replaces the failure texts with the stored values.
    for (conversions::Unit u : conversions::UnitsOf(kind)) {
        box(u)->setText(conversions::FailureText(u));
        m_typedText.remove(box(u));
    }
}

// Boxes of the converted kind are rewritten even when marked as typed. For example, with 5 typed
// but not entered in a weight box, converting a length leaves that 5 and its mark in place, while
// edited length boxes get the new results.
void frmConversions::ShowAllValues(conversions::Kind converted)
{
    for (int u = 0; u < conversions::UnitCount; ++u) {
        QLineEdit* b = box(conversions::Unit(u));
        // A value typed on another tab and not yet converted is not lost.
        if (conversions::KindOf(conversions::Unit(u)) != converted && m_typedText.contains(b))
            continue;
        b->setText(conversions::ValueText(m_values[u]));
        m_typedText.remove(b);
    }
}

void frmConversions::CopyResults()
{
    setStatus(QStringLiteral("Copying to clipboard..."));
    // The kind comes from the caption of the showing tab, so a caption changed in the form must
    // still be known to KindOfCaption. With no kind found the clipboard keeps its content.
    const auto kind = conversions::KindOfCaption(ui->SSTab1->tabText(ui->SSTab1->currentIndex()));
    if (!kind)
        return;
    // The summary is built from m_values, not from the boxes: a number typed without Enter is not
    // in the copy.
    const QString text = conversions::Summary(*kind, m_values);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        msg::show(QStringLiteral("The clipboard could not be written to"), msg::Buttons::Ok);
        setStatus(QStringLiteral("Data not copied to clipboard..."));
        return;
    }
    clipboard->setText(text);
}

void frmConversions::StartCurrencyProgram()
{
    // The status bar is handed over as a callback, so the function called needs no knowledge of
    // this window.
    conversions::StartCurrencyProgram([this](const QString& t) { setStatus(t); });
}

void frmConversions::ShowCurrencyProgramHint(int button, int shift, double x, double y)
{
    conversions::ShowCurrencyProgramHint([this](const QString& t) { setStatus(t); }, button, shift, x, y);
}

bool frmConversions::eventFilter(QObject* watched, QEvent* event)
{
    // QEvent::Enter is the mouse coming onto the widget, not the Enter key.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        const auto hint = m_hints.constFind(watched);
        if (hint != m_hints.cend())
            setStatus(*hint);
    } else if (event->type() == QEvent::KeyPress) {
        const auto unit = m_units.constFind(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (unit != m_units.cend() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ConvertFromBox(*unit);
            // Stops the key here, so neither the box nor the window handles it again. Mouse events
            // go on to the base class after the hint is set.
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}
