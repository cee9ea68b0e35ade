// quillary-bench-cases [--repeat N] COMPANY.db
//
// Times the case record on a large company (made by quillary-gencompany),
// beside one bare SQLite aggregate over Installments and one bare committed
// one-row insert (the cost of a commit on the disk) in the same run:
// - loading a stored case of 60 installments with all its side tables
//   (LoadCase);
// - saving it as a new case with its side tables and opening entries
//   (SaveNewCase), updating it (UpdateCase) and deleting it (DeleteCase),
//   each committed.
// The work is done on a copy of the file, so the company itself is not
// changed. Each timing is the best of the repeats, after one warming pass.
#include "cases/CaseRecord.h"
#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include "common/BenchArgs.h"
#include "common/BenchCompany.h"
#include "common/BenchTiming.h"

#include <cstdio>
#include <functional>

namespace {

using bench::best;

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::CompanyCopy start;
    if (const int rc = bench::startOnCopy(app.arguments().mid(1), "quillary-bench-cases", start))
        return rc;
    const int repeats = start.repeats;
    const QString path = start.path;
    const QString copy = start.copy;

    try {
        const qint64 caseId = bench::openAtCaseOf(copy, 60, "quillary-bench-cases", path);
        if (caseId == 0)
            return 1;
        auto rows = [](const QString& table) {
            return db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
        };
        std::printf("company: %s (work on a copy)\n  %lld cases, %lld installments, %lld PDC, %lld paper rows, "
                    "%lld Tran rows; case %lld; best of %d\n\n",
            qPrintable(path),
            db::scalar(db::CompanyDatabase,
                QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE TransactionType = 'New Case'"))
                .toLongLong(),
            rows(QStringLiteral("Installments")), rows(QStringLiteral("PDC")),
            rows(QStringLiteral("PaperHirer")) + rows(QStringLiteral("PaperG1")) + rows(QStringLiteral("PaperG2")),
            rows(QStringLiteral("Tran")), caseId, repeats);

        // The bare aggregate.
        double bareTotal = 0;
        const double bare = best(repeats, [&] {
            bareTotal = 0;
            QSqlQuery q = db::exec(db::CompanyDatabase,
                QStringLiteral("SELECT VoucherID, SUM(InstallmentAmt) FROM Installments GROUP BY VoucherID"));
            while (q.next())
                bareTotal += q.value(1).toDouble();
        });
        std::printf("%-58s %9.2f ms\n", "bare SELECT VoucherID, SUM(...) FROM Installments GROUP BY", bare);

        // What one committed write costs on this disk: a one-row insert in
        // its own transaction (a scratch table of the copy).
        db::exec(db::CompanyDatabase, QStringLiteral("CREATE TABLE BenchScratch (n INTEGER)"));
        const double commit = best(repeats, [&] {
            db::Transaction tx(db::CompanyDatabase);
            db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO BenchScratch (n) VALUES (1)"));
            tx.commit();
        });
        std::printf("%-58s %9.2f ms\n", "bare one-row INSERT in its own committed transaction", commit);

        std::optional<cases::CaseRecord> loaded;
        const double load = best(repeats, [&] { loaded = cases::LoadCase(caseId); });
        std::printf("%-58s %9.2f ms  (%.2fx the bare aggregate; %lld installments, %lld cheques, %lld papers)\n",
            "load a stored case of 60 installments, all side tables", load, load / bare,
            qint64(loaded->installments.size()), qint64(loaded->cheques.size()),
            qint64(loaded->papersHirer.size() + loaded->papersG1.size() + loaded->papersG2.size()));

        // The same case saved as a new one, with new installment keys.
        cases::CaseRecord fresh = *loaded;
        fresh.voucherId = 0;
        for (cases::InstallmentRow& r : fresh.installments)
            r.installmentId = 0;
        QList<qint64> saved;
        const double save = best(repeats, [&] {
            fresh.caseNo = QString::number(cases::ProposeCaseNumber());
            saved << cases::SaveNewCase(fresh).voucherId;
        });
        const qint64 lastId = saved.last();
        std::printf("%-58s %9.2f ms  (%.2fx; %lld opening lines)\n",
            "save a new case: row, 60 installments, side tables, Tran", save, save / bare,
            db::scalar(db::CompanyDatabase, QStringLiteral("SELECT COUNT(*) FROM Tran WHERE VoucherID = ?"), {lastId})
                .toLongLong());

        cases::CaseRecord stored = *cases::LoadCase(lastId);
        const double update = best(repeats, [&] {
            stored.vehicleNo += QLatin1Char('x');
            cases::UpdateCase(stored);
        });
        std::printf("%-58s %9.2f ms  (%.2fx)\n", "update the new case in place", update, update / bare);

        int next = 0;
        const double remove = best(repeats, [&] { cases::DeleteCase(records::ReadVoucher(saved.at(next++ % saved.size()))); });
        std::printf("%-58s %9.2f ms  (%.2fx)\n", "delete a case with all its rows", remove, remove / bare);
        db::close(db::CompanyDatabase);
    } catch (const std::exception& e) {
        db::close(db::CompanyDatabase);
        std::fprintf(stderr, "quillary-bench-cases: %s\n", e.what());
        return 1;
    }
    return 0;
}
