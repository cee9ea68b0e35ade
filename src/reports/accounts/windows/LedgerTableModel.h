#pragma once
// The ledger list of the ledger windows: the lines of a build, filled in one
// go, under the columns Date, Type, Voucher ID (hidden), Name, Debit,
// Credit, Balance and Long Narration.

#include "reports/accounts/Ledger.h"

#include <QAbstractTableModel>

class QTableView;

class LedgerTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Type, VoucherID, Name, Debit, Credit, Balance, Narration, ColumnCount };

    explicit LedgerTableModel(QObject* parent = nullptr);
    // The lines are freed off the GUI thread.
    ~LedgerTableModel() override;

    void setLines(QList<ledger::LedgerLine> lines);
    void clear();
    const QList<ledger::LedgerLine>& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Puts the model into the view with the columns' widths (the Voucher ID
    // column hidden), whole-row selection and no editing.
    void attachTo(QTableView* view);

private:
    QList<ledger::LedgerLine> m_lines;
};
