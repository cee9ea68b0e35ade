#pragma once
// The daily cash book window: a period, OK to build the cash account's day
// pages, and the print (report 93) with or without the bill numbers and the
// item lines.

#include "ui/ChildWindow.h"

#include <QDate>
#include <memory>

namespace Ui {
class frmDailyCashBook;
}

namespace accountreports {
class DayBookRowsModel;
class OwnHandlers;
} // namespace accountreports

class frmDailyCashBook : public ChildWindow {
    Q_OBJECT
public:
    explicit frmDailyCashBook(QWidget* parent = nullptr);
    ~frmDailyCashBook() override;

    void openWith(const OpenRequest& request) override;

    void OK();
    void Print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activated();
    void dateChanged();

    Ui::frmDailyCashBook* ui;
    accountreports::DayBookRowsModel* m_model;
    std::unique_ptr<accountreports::OwnHandlers> m_own;
    QDate m_builtFrom;
    QDate m_builtTo;
    bool m_placed = false;
};
