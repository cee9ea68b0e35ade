/*
 * Shows one month as a grid of day labels and lets the user mark a day. The month and year lists
 * hold the current position: the step buttons only change the lists, and the lists' change signals
 * redraw the grid through listChanged. DrawMonth must run before MarkSelectedDay, because it fills
 * m_shown and the base styles that the marking reads. The marked day is remembered by its caption,
 * not by its cell, so it can be looked up again in another month.
 */
#include "ui/windows/frmCalendar.h"
#include "ui_frmCalendar.h"

#include "ui/WindowRegistry.h"
#include "ui/WindowKeys.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

REGISTER_WINDOW_TRAITS(frmCalendar, (WindowTraits{false, false}));

namespace {
const char* kToday = "background-color: rgb(255, 224, 192);";
const char* kDay = "background-color: palette(light);";
} // namespace

frmCalendar::frmCalendar(QWidget* parent) : ChildWindow(parent), ui(new Ui::frmCalendar)
{
    ui->setupUi(this);
    auto* grid = new QGridLayout(ui->picDays);
    grid->setSpacing(1);
    static const char* names[] = {"  Sun", "  Mon", "  Tue", "  Wed", "  Thu", "  Fri", "  Sat"};
    for (int d = 0; d < 7; ++d) {
        auto* heading = new QLabel(QString::fromLatin1(names[d]), ui->picDays);
        heading->setObjectName(QStringLiteral("Label%1").arg(d + 1));
        heading->setStyleSheet(QStringLiteral("background-color: rgb(0, 192, 192);%1")
                                   .arg(d == 0 ? QStringLiteral(" color: rgb(255, 0, 0);") : QString()));
        grid->addWidget(heading, 0, d);
    }
    // The cells are created once and reused for every month. Row 0 holds the headings, so cell 16
    // goes to row 1 + 16 / 7 = 3 and column 16 % 7 = 2, under Tue.
    for (int i = 0; i < calendar::kCells; ++i) {
        auto* cell = new QLabel(ui->picDays);
        cell->setObjectName(QStringLiteral("dateLabel%1").arg(i));
        QFont f = cell->font();
        f.setBold(true);
        cell->setFont(f);
        cell->setMinimumSize(36, 22);
        if (i % 7 == 0)
            cell->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
        // A QLabel has no clicked signal; eventFilter turns the mouse release into dateLabelClick.
        cell->installEventFilter(this);
        grid->addWidget(cell, 1 + i / 7, i % 7);
        m_cells << cell;
    }
    connect(ui->MonthList, &QComboBox::currentIndexChanged, this, [this] { listChanged(); });
    connect(ui->YearList, &QComboBox::currentIndexChanged, this, [this] { listChanged(); });
    connect(ui->MonthDn, &QToolButton::clicked, this, [this] { MonthDnClick(); });
    connect(ui->Monthup, &QToolButton::clicked, this, [this] { MonthupClick(); });
    connect(ui->YearDn, &QToolButton::clicked, this, [this] { YearDnClick(); });
    connect(ui->YearUp, &QToolButton::clicked, this, [this] { YearUpClick(); });
    connect(ui->cmdClose, &QPushButton::clicked, this, [this] { closeChildWindow(this); });
    KeyPreview::install(this, ui->cmdClose);
}

frmCalendar::~frmCalendar() = default;

void frmCalendar::openWith(const OpenRequest& request)
{
    ChildWindow::openWith(request);
    // Adding the first item to an empty list already changes its current index. The flag keeps
    // listChanged from drawing while the lists are half filled.
    IsLoading = true;
    for (int y = calendar::kFirstYear; y <= calendar::kLastYear; ++y)
        ui->YearList->addItem(QString::number(y), y);
    for (int m = 1; m <= 12; ++m)
        ui->MonthList->addItem(QString::number(m), m);
    const QDate today = QDate::currentDate();
    // List positions count from 0: August, month 8, is at index 7, and the first year offered is
    // at index 0 of its list.
    ui->MonthList->setCurrentIndex(today.month() - 1);
    ui->YearList->setCurrentIndex(today.year() - calendar::kFirstYear);
    IsLoading = false;
    DrawMonth();
    // Today's day is marked when the window opens.
    if (m_shown.todayCell >= 0) {
        SelectedDayText = m_shown.captions[m_shown.todayCell];
        MarkSelectedDay(SelectedDayText);
    }
}

calendar::MonthYear frmCalendar::selected() const
{
    return {ui->MonthList->currentData().toInt(), ui->YearList->currentData().toInt()};
}

void frmCalendar::DrawMonth()
{
    const calendar::MonthYear shown = selected();
    // A list without a current item gives 0 here. Nothing is drawn then, and m_shown keeps the
    // month drawn before.
    if (shown.month < 1 || shown.year < calendar::kFirstYear)
        return;
    ui->MonthYearLabel->setText(calendar::MonthYearText(shown.month, shown.year));
    m_shown = calendar::DrawMonth(shown.month, shown.year, QDate::currentDate());
    for (int i = 0; i < calendar::kCells; ++i) {
        QLabel* cell = m_cells[i];
        cell->setVisible(m_shown.visible[i]);
        if (!m_shown.visible[i])
            continue;
        cell->setText(m_shown.captions[i]);
        QString style = QString::fromLatin1(i == m_shown.todayCell ? kToday : kDay);
        // The new style sheet replaces the one from the constructor, so the Sunday colour has to
        // be added again.
        if (i % 7 == 0)
            style += QStringLiteral(" color: rgb(192, 0, 0);");
        // Kept without the border, so that MarkSelectedDay can put the mark on and take it off
        // without styles piling up.
        cell->setProperty("baseStyle", style);
        cell->setStyleSheet(style);
    }
}

void frmCalendar::MarkSelectedDay(const QString& text)
{
    // The search is by caption in the month now shown. If the result is not a visible cell, no
    // border is drawn and the old one is still removed.
    m_marked = calendar::MarkedCell(m_shown, text);
    for (int i = 0; i < calendar::kCells; ++i) {
        QLabel* cell = m_cells[i];
        if (!m_shown.visible[i])
            continue; // hidden cells are left as they are
        const QString base = cell->property("baseStyle").toString();
        cell->setStyleSheet(i == m_marked ? base + QStringLiteral(" border: 1px solid black;") : base);
    }
}

void frmCalendar::listChanged()
{
    if (IsLoading)
        return;
    DrawMonth();
    // DrawMonth has just reset the styles and with them the mark, so the remembered day is marked
    // anew.
    MarkSelectedDay(SelectedDayText);
}

void frmCalendar::select(calendar::MonthYear to)
{
    // The month first, then the year, each a change of the lists.
    ui->MonthList->setCurrentIndex(to.month - 1);
    // Each list that really changes redraws at once. When both change, the new month is first
    // drawn with the old year, then with the new one; the target was passed by value, so that step
    // between does not alter it.
    ui->YearList->setCurrentIndex(to.year - calendar::kFirstYear);
}

void frmCalendar::MonthDnClick()
{
    select(calendar::StepMonth(selected(), -1));
    // The focus goes from the button to the list, where the arrow keys can go on changing the
    // month.
    ui->MonthList->setFocus();
}

void frmCalendar::MonthupClick()
{
    select(calendar::StepMonth(selected(), 1));
    ui->MonthList->setFocus();
}

void frmCalendar::YearDnClick()
{
    select(calendar::StepYear(selected(), -1));
    ui->YearList->setFocus();
}

void frmCalendar::YearUpClick()
{
    select(calendar::StepYear(selected(), 1));
    ui->YearList->setFocus();
}

void frmCalendar::dateLabelClick(int index)
{
    // Only a cell visible in the shown month can become the selected day.
    if (index < 0 || index >= calendar::kCells || !m_shown.visible[index])
        return;
    SelectedDayText = m_shown.captions[index];
    MarkSelectedDay(SelectedDayText);
}

bool frmCalendar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Anything that is not a label casts to null, which is not among the cells, so the index
        // is -1 and the event goes on to the base class.
        const int index = m_cells.indexOf(qobject_cast<QLabel*>(watched));
        if (index >= 0) {
            dateLabelClick(index);
            return true;
        }
    }
    return ChildWindow::eventFilter(watched, event);
}
