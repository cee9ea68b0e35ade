#pragma once
// The company chooser: lists the companies of the company list and hands the
// chosen one to the window that asked (the caller of the open request), by the
// caller code: 21 signs in, 22 to 27 fill that window's company boxes.

#include "ui/ChildWindow.h"

#include <QPointer>
#include <memory>

class QTreeWidget;
namespace Ui {
class frmSelectCompany;
}

class frmSelectCompany : public ChildWindow {
    Q_OBJECT
public:
    explicit frmSelectCompany(QWidget* parent = nullptr);
    ~frmSelectCompany() override;

    void openWith(const OpenRequest& request) override;
    // A window that asks while the chooser is open becomes the one it answers.
    void reopenWith(const OpenRequest& request) override;
    bool isCompanyWindow() const override { return false; }

    // The hand-over of the selected company (double-click or Enter on the list).
    void handOver();
    QTreeWidget* list() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillList();

    std::unique_ptr<Ui::frmSelectCompany> ui;
    QPointer<QWidget> m_caller;
    bool m_hadCaller = false; // a window asked (it may have closed since)
    int m_callerCode = 0;
    bool m_placed = false;
};
