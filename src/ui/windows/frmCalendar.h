#pragma once
// The calendar: one month under the weekday names, Sunday first, today's cell
// highlighted while today's month shows, and a day marked by a click. It
// touches no database and keeps nothing after it closes.

#include "ui/CalendarMonth.h"
#include "ui/ChildWindow.h"

#include <QList>
#include <memory>

class QLabel;

namespace Ui {
class frmCalendar;
}

class frmCalendar : public ChildWindow {
    Q_OBJECT
public:
    explicit frmCalendar(QWidget* parent = nullptr);
    ~frmCalendar() override;

    bool isCompanyWindow() const override { return false; }
    void openWith(const OpenRequest& request) override;

    Ui::frmCalendar* form() const { return ui.get(); }
    QLabel* dateLabel(int index) const { return m_cells.value(index); }
    // The cell drawn with a border, -1 for none.
    int markedCell() const { return m_marked; }
    int todayCell() const { return m_shown.todayCell; }

    void dateLabelClick(int index);
    void MonthDnClick();
    void MonthupClick();
    void YearDnClick();
    void YearUpClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawMonth();
    void MarkSelectedDay(const QString& text);
    void listChanged();
    void select(calendar::MonthYear to);
    calendar::MonthYear selected() const;

    std::unique_ptr<Ui::frmCalendar> ui;
    QList<QLabel*> m_cells;
    calendar::MonthCells m_shown;
    QString SelectedDayText;
    int m_marked = -1;
    bool IsLoading = false;
};
