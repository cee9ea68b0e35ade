#pragma once
// The voucher registers: one window for every register, the register's
// title (and with it the voucher type) taken from the open request's header.
// OK lists the lines of that type between the dates; the search box narrows
// the register to the vouchers with a line of an account whose name begins
// with its text. Print is report 12. A large register is listed off the GUI
// thread (BackgroundBuild); the search box stays open for typing.

#include "ui/ChildWindow.h"

#include <QDate>
#include <functional>
#include <memory>
#include <optional>

class BackgroundBuild;

namespace Ui {
class frmPaymentRegister;
}

namespace accountreports {
class DayBookRowsModel;
class OwnHandlers;
} // namespace accountreports

class frmPaymentRegister : public ChildWindow {
    Q_OBJECT
public:
    explicit frmPaymentRegister(QWidget* parent = nullptr);
    ~frmPaymentRegister() override;

    void openWith(const OpenRequest& request) override;
    // Another register chosen from the menu: the new title, an empty list.
    void reopenWith(const OpenRequest& request) override;

    void QueryVoucherRegister();
    void Print();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setTitle(const QString& title);
    void listVouchers(const QString& title, const QDate& from, const QDate& to, const QString& search);

    // The last listing, which a return after the books changed lists again
    // (none after another register was chosen from the menu).
    struct Listing {
        QString title;
        QDate from;
        QDate to;
        QString search;
    };
    std::optional<Listing> m_listed;
    std::function<void()> m_stampListing;

    Ui::frmPaymentRegister* ui;
    accountreports::DayBookRowsModel* m_model;
    std::unique_ptr<accountreports::OwnHandlers> m_own;
    BackgroundBuild* m_build;
    QString m_builtTitle;
    QDate m_builtFrom;
    QDate m_builtTo;
    bool m_placed = false;
};
