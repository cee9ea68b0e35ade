#pragma once
// The party finder: lists the cash, bank, debtor and creditor accounts (and
// those of the groups directly under them) whose name starts with the search
// text, and writes the chosen account's name and AccountID into the window
// that asked: txtAccountName and txtAccountID of the voucher window (caller
// code 1) or its modification window (7), txtParty and txtAccountID of the
// purchase window (11). Any other code writes nothing and closes the finder.
//
// Opened by picklists::openPartyFinder(window, callerCode, textOfTheNameBox).

#include "ui/windows/PickListWindow.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace Ui {
class frmAccountViewer;
}

class frmAccountViewer : public PickListWindow {
    Q_OBJECT
public:
    explicit frmAccountViewer(QWidget* parent = nullptr);
    ~frmAccountViewer() override;

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;

    // Reads the list again for the search text (every change of the box).
    void FillPartyList();
    void choose() override;

    QTreeWidget* list() const;
    QLineEdit* searchBox() const;

private:
    std::unique_ptr<Ui::frmAccountViewer> ui;
};
