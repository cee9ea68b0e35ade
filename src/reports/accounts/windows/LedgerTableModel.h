#pragma once
// The ledger list of the ledger windows: the lines of a build, filled in one
// go (their texts made as they are painted), under the columns Date, Type, Voucher ID (hidden), Name, Debit,
// Credit, Balance and Long Narration.

#include "reports/accounts/Ledger.h"

#include <QAbstractTableModel>

class QTableView;

class LedgerTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Date = ledger::LedgerLines::Date,
        Type = ledger::LedgerLines::Type,
        VoucherID = ledger::LedgerLines::VoucherID,
        Name = ledger::LedgerLines::Name,
        Debit = ledger::LedgerLines::Debit,
        Credit = ledger::LedgerLines::Credit,
        Balance = ledger::LedgerLines::Balance,
        Narration = ledger::LedgerLines::Narration,
        ColumnCount = ledger::LedgerLines::ColumnCount
    };

    explicit LedgerTableModel(QObject* parent = nullptr);
    // The lines are freed off the GUI thread.
    ~LedgerTableModel() override;

    void setLines(ledger::LedgerLines lines);
    void clear();
    const ledger::LedgerLines& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Puts the model into the view with the columns' widths (the Voucher ID
    // column hidden), whole-row selection and no editing.
    void attachTo(QTableView* view);

private:
    ledger::LedgerLines m_lines;
};
