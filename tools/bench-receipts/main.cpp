// quillary-bench-receipts [--repeat N] COMPANY.db
//
// Times the installment receipt engine on a large company (made by
// quillary-gencompany), on a copy of the file so that the company itself is
// not changed:
// - one bare aggregate over Tran, the yardstick of the run;
// - the case lookup with its four balance figures (LookUpCase,
//   ReadCaseBalances) of a case of 60 installments;
// - the list of its outstanding installments (ListOutstandingInstallments),
//   and the lookup, figures and list together as the window does them;
// - the save of a receipt paying three installments, with its Receipt rows,
//   installment totals and 'HP Charges' voucher, committed (SaveReceipt);
// - the deletion of such a receipt with the case's totals recomputed;
// - for the earlier receipt windows: each charges-grid builder, a receipt
//   without hire charges and the case's running statement.
// Each timing is the best of the repeats, after one warming pass.
#include "cases/ReceiptChargeGrids.h"
#include "cases/ReceiptEngine.h"
#include "cases/ReceiptHistory.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "vouchers/NumberText.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include "common/BenchArgs.h"
#include "common/BenchCompany.h"
#include "common/BenchTiming.h"

#include <cstdio>

namespace {

using bench::best;

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::CompanyCopy start;
    if (const int rc = bench::startOnCopy(app.arguments().mid(1), "quillary-bench-receipts", start))
        return rc;
    const int repeats = start.repeats;
    const QString path = start.path;
    const QString copy = start.copy;

    try {
        const qint64 caseId = bench::openAtCaseOf(copy, 60, "quillary-bench-receipts", path);
        if (caseId == 0)
            return 1;
        const QString caseNo =
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT CaseNo FROM Voucher WHERE VoucherID = ?"), {caseId})
                .toString();
        // The first cash or bank account, by its id and its own name (a save
        // refuses a name that is not the chosen account's).
        QVariant bank;
        QString bankName;
        {
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT AccountID, AccountName FROM Account WHERE AccountsGroupID IN (11,12,28) "
                               "ORDER BY AccountID LIMIT 1"));
            if (q.next()) {
                bank = q.value(0);
                bankName = q.value(1).toString();
            }
        }
        auto rows = [](const QString& table) {
            return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
        };
        std::printf("company: %s (work on a copy)\n  %lld vouchers, %lld installments, %lld Receipt rows, "
                    "%lld Tran rows; case %lld (%s); best of %d\n\n",
            qPrintable(path), rows(QStringLiteral("Voucher")), rows(QStringLiteral("Installments")),
            rows(QStringLiteral("Receipt")), rows(QStringLiteral("Tran")), caseId, qPrintable(caseNo), repeats);

        const QDate date = QDate::fromString(
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT MAX(Date) FROM Voucher")).toString().left(10),
            QStringLiteral("yyyy-MM-dd"));

        double bareTotal = 0;
        const double bare = best(repeats, [&] {
            bareTotal = 0;
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT AccountID, SUM(CASE DC WHEN 'D' THEN Amount ELSE -Amount END) FROM Tran "
                               "GROUP BY AccountID"));
            while (q.next())
                bareTotal += q.value(1).toDouble();
        });
        std::printf("%-62s %9.2f ms\n", "bare SELECT AccountID, SUM(...) FROM Tran GROUP BY AccountID", bare);

        std::optional<receipts::CaseFound> found;
        receipts::CaseBalances balances;
        const double lookup = best(repeats, [&] {
            found = receipts::LookUpCase(caseNo);
            balances = receipts::ReadCaseBalances(found->caseId, found->accountId, date);
        });
        std::printf("%-62s %9.2f ms  (case balance %.2f)\n", "case lookup with its four balance figures", lookup,
            balances.caseBalance.value());

        QList<receipts::InstallmentLine> lines;
        const double list = best(repeats, [&] { lines = receipts::ListOutstandingInstallments(caseId); });
        std::printf("%-62s %9.2f ms  (%lld lines)\n", "outstanding installments of the case of 60", list,
            qint64(lines.size()));
        const double lookupAndList = best(repeats, [&] {
            found = receipts::LookUpCase(caseNo);
            balances = receipts::ReadCaseBalances(found->caseId, found->accountId, date);
            lines = receipts::ListOutstandingInstallments(found->caseId, true);
        });
        std::printf("%-62s %9.2f ms\n", "case lookup, its figures and its list together", lookupAndList);

        receipts::ReceiptEntry entry;
        entry.caseId = caseId;
        entry.caseNo = caseNo;
        entry.accountId = found->accountId;
        entry.accountName = found->accountName;
        entry.paymentAccountId = bank.toLongLong();
        entry.paymentAccountName = bankName;
        entry.date = date;
        QList<receipts::SavedReceipt> saved;
        const double save = best(repeats, [&] {
            entry.lines = receipts::ListOutstandingInstallments(caseId);
            double amount = 0;
            for (int i = 0; i < 3 && i < entry.lines.size(); ++i)
                amount += vouchers::NumericValue(entry.lines[i].outstanding);
            entry.installmentPart = amount - 1; // the third installment in part
            receipts::AllocateOverInstallments(entry.lines, entry.installmentPart);
            saved << receipts::SaveReceipt(entry);
        });
        std::printf("%-62s %9.2f ms  (HP Charges %.2f)\n",
            "save a receipt of 3 installments, HP Charges and totals", save, saved.last().hireCharges);

        int next = 0;
        const double remove = best(repeats, [&] {
            const receipts::SavedReceipt r = saved.at(next++ % saved.size());
            receipts::DeleteReceipt(records::ReadVoucher(r.voucherId), r.hpChargesId, caseId);
        });
        std::printf("%-62s %9.2f ms\n", "delete a receipt, recomputing the case's totals", remove);

        // The earlier receipt windows. The grids are built as on the case's
        // last due date, so that every unpaid installment is late and listed.
        const QDate gridDate = QDate::fromString(
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT MAX(InstallmentDate) FROM Installments WHERE VoucherID = ?"),
                {caseId})
                .toString()
                .left(10),
            QStringLiteral("yyyy-MM-dd"));
        std::printf("charges grids as on %s\n", qPrintable(gridDate.toString(Qt::ISODate)));
        for (auto [form, name] : {std::pair{cases::OverdueGridForm::ByPeriod, "charges grid by period (lookup)"},
                 std::pair{cases::OverdueGridForm::OnArrears, "charges grid on arrears (lookup)"},
                 std::pair{cases::OverdueGridForm::ThirtyDays, "charges grid by 30-day periods (monthly)"},
                 std::pair{cases::OverdueGridForm::CarryForward, "charges grid, unticked"}}) {
            cases::OverdueGrid grid;
            const double t = best(repeats, [&] { grid = receipts::BuildChargesGridForCase(form, caseId, gridDate); });
            std::printf("%-62s %9.2f ms  (%lld rows)\n", name, t, qint64(grid.size()));
        }
        receipts::ChargesRows further;
        const double withReceipts = best(repeats, [&] {
            further = receipts::BuildChargesGridWithReceipts(
                receipts::LoadChargesInstallments(caseId), receipts::LoadChargesTerms(caseId, gridDate));
        });
        std::printf("%-62s %9.2f ms  (%lld rows)\n", "charges grid with receipt columns", withReceipts,
            qint64(further.size()));
        const double onArrears = best(repeats, [&] {
            further = receipts::BuildChargesGridOnArrears(
                receipts::LoadChargesInstallments(caseId), receipts::LoadChargesTerms(caseId, gridDate));
        });
        std::printf("%-62s %9.2f ms  (%lld rows)\n", "charges grid of unpaid installments on arrears", onArrears,
            qint64(further.size()));
        entry.postHireCharges = false;
        saved.clear();
        const double plainSave = best(repeats, [&] {
            entry.lines = receipts::ListOutstandingInstallments(caseId, true);
            entry.installmentPart = 0;
            for (int i = 0; i < 3 && i < entry.lines.size(); ++i) {
                entry.lines[i].ticked = true;
                entry.installmentPart += vouchers::NumericValue(entry.lines[i].outstanding);
            }
            receipts::AllocateOverTickedInstallments(entry.lines, entry.installmentPart);
            saved << receipts::SaveReceipt(entry);
        });
        std::printf("%-62s %9.2f ms\n", "save a receipt of 3 installments without hire charges, totals",
            plainSave);
        receipts::ReceiptHistory history;
        const double statement = best(repeats, [&] { history = receipts::BuildReceiptHistory(caseId); });
        std::printf("%-62s %9.2f ms  (%lld lines)\n", "running statement of the case through Printing2", statement,
            qint64(history.lines.size()));
        db::close(db::CompanyDatabase);
    } catch (const std::exception& e) {
        db::close(db::CompanyDatabase);
        std::fprintf(stderr, "quillary-bench-receipts: %s\n", e.what());
        return 1;
    }
    return 0;
}
