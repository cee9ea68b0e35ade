#pragma once
// The monthly collection report window: group-wise, party-wise or case-wise,
// with or without the cash and bank groups, the groups found by the start of
// their names. OK, a click on an option or the check box and every change of
// the search text list again in the selected mode, the columns rebuilt from
// the financial year; over a large year on a worker (BackgroundBuild: the
// options, the box, the buttons but Close and the list greyed, the search box
// open; a later listing drops an earlier one still running). Print (report
// 46) prints the last listing.
// Opened with a header, the window shows it in place of its own.

#include "reports/accounts/MonthlyCollection.h"
#include "ui/ChildWindow.h"

class BackgroundBuild;

namespace Ui {
class frmSaleGroupWise;
}

class frmSaleGroupWise : public ChildWindow {
    Q_OBJECT
public:
    explicit frmSaleGroupWise(QWidget* parent = nullptr);
    ~frmSaleGroupWise() override;

    void openWith(const OpenRequest& request) override;

    // Lists in the selected mode. Without a financial year: the standard error
    // box and an empty list; another failure: the box, and the list stays.
    void ListCollection();
    void Print();

    const QString& KeyColumnCaption() const { return m_keyCaption; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    accountreports::CollectionMode selectedMode() const;

    Ui::frmSaleGroupWise* ui;
    BackgroundBuild* m_build;
    QString m_keyCaption;
    accountreports::Rows m_rows;
    QStringList m_captions;
    bool m_placed = false;
};
