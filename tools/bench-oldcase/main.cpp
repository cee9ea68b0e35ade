// quillary-bench-oldcase [--repeat N] COMPANY.db
//
// Times the running case on a large company (made by quillary-gencompany),
// beside one bare committed one-row insert (the cost of a commit on the disk):
// a stored case of 60 installments taken over as a running case with all 60
// installments still to be paid, then
// - saving it (SaveOldCase: the row, 60 installments, attachments and the
//   party's opening balance, committed);
// - loading it back (LoadOldCase) and rebuilding its schedule with the
//   stored keys (LoadedSchedule);
// - updating it in place, keys kept (SaveOldCase on the stored case);
// - deleting it (DeleteOldCase).
// The work is done on a copy of the file, so the company itself is not
// changed. Each timing is the best of the repeats, after one warming pass.
#include "cases/CaseRecord.h"
#include "cases/OldCaseRecord.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "vouchers/NumberText.h"

#include <QCoreApplication>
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
    if (const int rc = bench::startOnCopy(app.arguments().mid(1), "quillary-bench-oldcase", start))
        return rc;
    const int repeats = start.repeats;
    const QString path = start.path;
    const QString copy = start.copy;

    try {
        const qint64 caseId = bench::openAtCaseOf(copy, 60, "quillary-bench-oldcase", path);
        if (caseId == 0)
            return 1;
        std::printf("company: %s (work on a copy)\n  %lld vouchers, %lld installments; case %lld; best of %d\n\n",
            qPrintable(path), db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Voucher")).toLongLong(),
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Installments")).toLongLong(), caseId,
            repeats);

        db::exec(db::CompanyDatabase, QStringLiteral("CREATE TABLE BenchScratch (n INTEGER)"));
        const double commit = best(repeats, [&] {
            db::Transaction tx(db::CompanyDatabase);
            db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO BenchScratch (n) VALUES (1)"));
            tx.commit();
        });
        std::printf("%-60s %9.2f ms\n", "bare one-row INSERT in its own committed transaction", commit);

        // The stored case taken over as a running case, every installment
        // still to be paid, dated inside the session.
        cases::OldCaseRecord o;
        o.c = *cases::LoadCase(caseId);
        o.c.voucherId = 0;
        o.c.transactionType = cases::kOldCase;
        o.c.articleName.clear();
        o.c.date = cases::LoadCase(caseId)->date;
        {
            QSqlQuery s = db::exec(db::CompanyDatabase, QStringLiteral("SELECT StartDate FROM Session WHERE SessionID = ?"),
                {shared::CurrentSessionID});
            if (s.next())
                o.c.date = QDate::fromString(s.value(0).toString().left(10), QStringLiteral("yyyy-MM-dd"));
        }
        for (cases::InstallmentRow& r : o.c.installments)
            r.installmentId = 0;
        o.c.attachments = {{QStringLiteral("RC"), QStringLiteral("Registration"), QStringLiteral("/tmp/rc.jpg")}};
        o.actualBalance = o.c.agreedValue;
        o.caseBalance = o.c.agreedValue;
        o.balanceInstallments = o.c.installments.size();

        QList<qint64> saved;
        const double save = best(repeats, [&] {
            o.c.caseNo = QString::number(cases::ProposeCaseNumber());
            saved << cases::SaveOldCase(o, true).voucherId;
        });
        const qint64 lastId = saved.last();
        std::printf("%-60s %9.2f ms  (%lld installments)\n", "save a running case: row, 60 installments, opening balance",
            save,
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Installments WHERE VoucherID = ?"),
                {lastId})
                .toLongLong());

        std::optional<cases::OldCaseRecord> loaded;
        cases::OldCaseBoxes boxes;
        boxes.disbursment = vouchers::PlainNumber(o.c.disbursment);
        boxes.noOfInstallments = vouchers::PlainNumber(o.c.noOfInstallments);
        boxes.hireCharges = vouchers::PlainNumber(o.c.hireCharges);
        boxes.contingencyDeposit = vouchers::PlainNumber(o.c.contingencyDeposit);
        boxes.interestRate = vouchers::PlainNumber(o.c.interestRate);
        boxes.installmentFirst = vouchers::PlainNumber(o.c.installmentFirst);
        boxes.installmentRest = vouchers::PlainNumber(o.c.installmentRest);
        boxes.balanceInstallments = vouchers::PlainNumber(o.balanceInstallments);
        boxes.firstDueDate = o.c.installmentDueDate;
        int withKeys = 0;
        const double load = best(repeats, [&] {
            loaded = cases::LoadOldCase(lastId);
            withKeys = 0;
            for (const cases::OldCaseRow& r : cases::LoadedSchedule(boxes, loaded->c.installments))
                withKeys += r.installmentId != 0;
        });
        std::printf("%-60s %9.2f ms  (%lld installments, %d rows keyed)\n",
            "load it back and rebuild its schedule with the stored keys", load,
            qint64(loaded->c.installments.size()), withKeys);

        cases::OldCaseRecord stored = *loaded;
        const double update = best(repeats, [&] {
            stored.c.vehicleNo += QLatin1Char('x');
            cases::SaveOldCase(stored, true);
        });
        std::printf("%-60s %9.2f ms\n", "update it in place, installment keys kept", update);

        int next = 0;
        const double remove = best(repeats, [&] { cases::DeleteOldCase(records::ReadVoucher(saved.at(next++ % saved.size()))); });
        std::printf("%-60s %9.2f ms\n", "delete a running case with all its rows", remove);
        db::close(db::CompanyDatabase);
    } catch (const std::exception& e) {
        db::close(db::CompanyDatabase);
        std::fprintf(stderr, "quillary-bench-oldcase: %s\n", e.what());
        return 1;
    }
    return 0;
}
