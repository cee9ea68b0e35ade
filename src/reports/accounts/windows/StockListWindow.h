#pragma once
// What the opening stock list, the rate list and the inventory day book
// windows share: the place at the left edge of the main window, Enter moving
// on (and in the list also opening the selected row, as Space and a
// double-click do), Esc closing, OK and Print run as the window's handlers,
// and the list of texts whose hidden first column is the row's key.

#include "platform/MessageBox.h"
#include "reports/accounts/windows/TextRowsModel.h"
#include "ui/ChildWindow.h"

#include <functional>

class BackgroundBuild;
class QDate;
class QPushButton;
class QTreeView;

class StockListWindow : public ChildWindow {
    Q_OBJECT
public:
    virtual void OK() = 0;
    virtual void Print() = 0;
    // Opens the selected row's record; nothing when the list is empty.
    void OpenSelected();

    TextRowsModel* model() const { return m_model; }

protected:
    explicit StockListWindow(QWidget* parent = nullptr) : ChildWindow(parent) {}
    void setUpList(QTreeView* lv1, QList<TextRowsModel::Column> columns, QPushButton* cmdOK, QPushButton* cmdPrint,
        QPushButton* cmdClose);
    // The drill-down of a row, by its key (the text of the hidden column).
    virtual void drillDown(const QString& key) { Q_UNUSED(key); }
    void showEvent(QShowEvent* event) override;
    // The rows now listed (selects the first).
    void showRows(QList<QStringList> rows);
    // Prints a list of that many lines: fill() writes Printing from copies
    // (on a worker when the list is long: the window stays live, OK, Print
    // and the list greyed, Close working), then the viewer shows the report
    // if it wrote.
    void runPrint(qsizetype lines, std::function<bool()> fill, int report);
    // Lists the rows build() reads for the period: on a worker when the
    // period is large (the window stays live as for a print), at once
    // otherwise. A failure shows the error box with the tail given.
    void runList(const QDate& from, const QDate& to, std::function<QList<QStringList>()> build, msg::Tail tail);

    QTreeView* m_list = nullptr;
    TextRowsModel* m_model = nullptr;

private:
    BackgroundBuild* m_build = nullptr;
    bool m_placed = false;
};
