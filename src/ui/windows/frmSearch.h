#pragma once
// The case search: the pick list of the installment receipt windows. The user
// narrows the hire-purchase cases by the start of the party name, the party's
// city and the case number; the chosen case, its party, its salesman and its
// balance figures go into the receipt window that opened the search (caller
// code 101) and the search closes. Enter moves to the next control
// (on the list it also chooses); Escape does nothing.
//
// Opened by picklists::openCaseSearch(receiptWindow, receiptDate); the
// figures are taken as on the receipt window's date (how the date is found is
// told in ui/PickTarget.h).

#include "ui/windows/PickListWindow.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace Ui {
class frmSearch;
}

class frmSearch : public PickListWindow {
    Q_OBJECT
public:
    explicit frmSearch(QWidget* parent = nullptr);
    ~frmSearch() override;

    // Searches again with the three boxes (every change of a box, and OK).
    void SearchCases();
    void choose() override;

    QTreeWidget* list() const;
    QLineEdit* box(int index) const;  // 0 txtSearch, 1 txtSearch1, 2 txtSearch2

private:
    std::unique_ptr<Ui::frmSearch> ui;
};
