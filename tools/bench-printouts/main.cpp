// quillary-bench-printouts [--repeat N] [--pdf-folder DIR]
//
// Times the printouts of a stored case of 60 installments in a company made
// for the run in a temporary folder (the layouts come from the program
// folder beside this tool):
// - the loan card: its rows written into the company list's Printing;
// - a case document: the case row copied into the company list's Voucher
//   (PrintCaseDocument), then laid out by the report library and written to
//   a PDF file, each step alone and the whole print from the button to the
//   file;
// - the customer profile: the copies into the company list and the scratch
//   database.
// Each timing is the best of the repeats, after one untimed pass. With
// --pdf-folder every case document is also written there, with the case's
// details and blank, for looking the layouts over.
#include "cases/CasePrintouts.h"
#include "cases/CaseRecord.h"
#include "data/DbModule.h"
#include "data/Schema.h"
#include "data/SchemaUpgrade.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/report/Painter.h"
#include "reports/ReportLibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include "common/BenchTiming.h"

#include <cstdio>
#include <functional>

namespace {

using bench::best;

// Makes the company and the company list that the printouts work on, and points the shared session
// at them. The folder goes into shared::CompanyFolder before companyDatabasePath() is asked, as
// that call takes no folder of its own. The tables must exist before the rows are inserted.
void makeCompany(const QString& folder)
{
    QDir().mkpath(folder);
    shared::CompanyFolder = folder;
    db::open(db::CompanyDatabase, companyDatabasePath(), true);
    schema::createTemplateCompany(db::CompanyDatabase);
    // The same columns are added to both databases, since the document print copies the case row
    // from the company's Voucher into that of the company list.
    schemaupgrade::AddVoucherPersonColumns(db::CompanyDatabase);
    OpenCompaniesDatabase();
    schemaupgrade::AddVoucherPersonColumns(db::CompaniesDatabase);
    // The session runs from 1 April 2024 to 31 March 2025, so the case's date of 10 May 2024 falls
    // inside it.
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Session (SessionID, SessionName, StartDate, EndDate, "
                                                 "Active) VALUES (1, '2024-2025', '2024-04-01', '2025-03-31', 'Y')"));
    db::exec(db::CompanyDatabase, QStringLiteral("INSERT INTO Company (CompanyName, Address, City) VALUES "
                                                 "('Bench Finance Ltd', 'Mall Road', 'Agra')"));
    const QString account = QStringLiteral(
        "INSERT INTO Account (AccountID, AccountName, AccountsGroupID, OpBal, DC, Address, City) "
        "VALUES (?, ?, ?, 0, 'D', 'Ward 3', 'Moga')");
    // The ids and names of these two accounts are repeated in benchCase(); change them in both
    // places.
    db::exec(db::CompanyDatabase, account, {5000, QStringLiteral("Ramesh Kumar"), 16});
    db::exec(db::CompanyDatabase, account, {5001, QStringLiteral("State Bank"), 12});
    // Must stay the SessionID and SessionName of the row inserted above.
    shared::CurrentSessionID = 1;
    shared::CurrentSessionName = QStringLiteral("2024-2025");
}

// Builds the case in memory; main() saves it. The sums fit 60 installments: 600,000 lent plus
// 60,000 hire charges is 660,000, or 60 times 11,000. The amounts are fixed, so another count
// needs other figures to add up.
cases::CaseRecord benchCase(int installments)
{
    cases::CaseRecord r;
    r.caseNo = QStringLiteral("101");
    r.date = QDate(2024, 5, 10);
    r.accountId = 5000;
    r.accountName = QStringLiteral("Ramesh Kumar");
    r.accountId1 = 5001;
    r.accountName1 = QStringLiteral("State Bank");
    r.noOfInstallments = installments;
    r.interestRate = 10;
    r.disbursment = 600000;
    r.hireCharges = 60000;
    r.agreedValue = 660000;
    r.costOfVehicle = 750000;
    r.installmentFirst = r.installmentRest = 11000;
    r.installmentDueDate = QDate(2024, 6, 5);
    // The due date of the last installment, hence one month less than the count: 60 installments
    // from 5 June 2024 end on 5 May 2029.
    r.expiryDate = r.installmentDueDate.addMonths(installments - 1);
    r.articleName = QStringLiteral("Tractor");
    r.make = QStringLiteral("Mahindra");
    r.model = QStringLiteral("575 DI");
    r.engineNo = QStringLiteral("ENG-1");
    r.chasisNo = QStringLiteral("CH-2");
    r.vehicleNo = QStringLiteral("PB-10-1234");
    r.gName1 = QStringLiteral("G One");
    r.gName2 = QStringLiteral("G Two");
    r.fatherName = QStringLiteral("Mohan Lal");
    r.fullName = QStringLiteral("Ramesh Kumar Sharma");
    r.resiAddress = QStringLiteral("House 5, Ward 3, Moga");
    for (int i = 0; i < installments; ++i) {
        cases::InstallmentRow row;
        row.installmentNo = i + 1;
        // The row keeps its due date as text, day first: the first one is 05-06-2024.
        row.dueDate = r.installmentDueDate.addMonths(i).toString(QStringLiteral("dd-MM-yyyy"));
        row.installmentAmt = 11000;
        row.hireChargesAmt = 1000;
        row.capitalAmt = 10000;
        // The capital left after this installment is paid: 590,000 after the first and 0 after the
        // 60th.
        row.capitalBalance = 600000 - 10000.0 * (i + 1);
        r.installments << row;
    }
    return r;
}

} // namespace

int main(int argc, char* argv[])
{
    // Qt's fonts and painting need a GUI application object, so a QCoreApplication would not do
    // here.
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments().mid(1);
    int repeats = 10;
    QString pdfFolder;
    // An option counts only when a value follows it, and that value is stepped over with ++i.
    // Anything else is ignored. A repeat count that is no number reads as 0 and is raised to 1.
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--repeat") && i + 1 < args.size())
            repeats = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--pdf-folder") && i + 1 < args.size())
            pdfFolder = args.at(++i);
    }
    // Answers each message box with Ok and puts its text on stderr, so that no timing waits for a
    // click.
    msg::setResponder([](const msg::Shown& s) {
        std::fprintf(stderr, "box: %s\n", qPrintable(s.text));
        return msg::Answer::Ok;
    });

    // Removed with everything in it when main() returns, so the databases made inside are closed
    // before that.
    QTemporaryDir dir;
    paths::setUserDataFolder(dir.path());
    paths::setProgramFolder(QCoreApplication::applicationDirPath());
    // Checked before the company is made: without the layouts the run ends here with exit code 1.
    if (!QFileInfo(printing::layoutFolder()).isDir()) {
        std::fprintf(stderr, "no layouts in %s\n", qPrintable(printing::layoutFolder()));
        return 1;
    }
    try {
        makeCompany(dir.filePath(QStringLiteral("Data 1")));
        // The case is saved and then read back, so the loan card is built from what the database
        // holds and not from the record in memory.
        const qint64 id = cases::SaveNewCase(benchCase(60)).voucherId;
        const std::optional<cases::CaseRecord> stored = cases::LoadCase(id);
        const cases::LoanCardInput card = cases::LoanCardInputOf(*stored);
        std::printf("stored case %lld with %lld installments; %d repeats\n", id,
            static_cast<long long>(stored->installments.size()), repeats);

        // Turns a failed print into an exception, so that the run stops instead of reporting the
        // time of a failure.
        auto check = [](const cases::PrintOutcome& out) {
            if (out.failure)
                throw ProgramError(QStringLiteral("bench"), out.failure->description);
        };
        const double loanCardMs = best(repeats, [&] { check(cases::PrintLoanCard(card)); });
        std::printf("  %-52s %8.2f ms\n", "loan card: 60 rows into Printing", loanCardMs);
        const double profileMs = best(repeats, [&] {
            check(cases::PrintCaseDocument(cases::kCustomerProfileIndex, cases::DocumentMode::CaseDetails, id, {}));
        });
        std::printf("  %-52s %8.2f ms\n", "customer profile: both copies", profileMs);

        const QString pdf = dir.filePath(QStringLiteral("document.pdf"));
        double worst = 0;
        QString worstName;
        // Each number serves both as a position in CaseDocuments() and as the index given to
        // PrintCaseDocument; the two must agree, or the line would carry another document's name.
        for (int index : {1, 16, 0}) {
            const QString name = cases::CaseDocuments().at(index).layout;
            // Declared outside the timed code, so the outcome of the last copy is still there to
            // give the layout step its file and parameters.
            cases::PrintOutcome out;
            const double copyMs = best(repeats, [&] {
                out = cases::PrintCaseDocument(index, cases::DocumentMode::CaseDetails, id, {});
                check(out);
            });
            printing::ReportRequest request;
            request.file = out.reportFile;
            request.params = out.params;
            report::Document doc;
            const double layoutMs = best(repeats, [&] { doc = printing::buildReport(request); });
            // Writes the document left by the last layout pass, so the layout time is not counted
            // here. Every pass writes to the same path.
            const double pdfMs = best(repeats, [&] { report::writePdf(doc, pdf); });
            // Runs copy, layout and PDF in one pass with a request of its own. Its best time need
            // not equal the sum of the three bests above, as those may come from different passes.
            const double wholeMs = best(repeats, [&] {
                const cases::PrintOutcome o = cases::PrintCaseDocument(index, cases::DocumentMode::CaseDetails, id, {});
                check(o);
                printing::ReportRequest r;
                r.file = o.reportFile;
                r.params = o.params;
                report::writePdf(printing::buildReport(r), pdf);
            });
            std::printf("  %s: copy %.2f ms, layout %.2f ms, PDF %.2f ms; button to PDF file %.2f ms (%lld bytes)\n",
                qPrintable(name), copyMs, layoutMs, pdfMs, wholeMs, static_cast<long long>(QFileInfo(pdf).size()));
            if (wholeMs > worst) {
                worst = wholeMs;
                worstName = name;
            }
        }
        // The limit is only printed for comparison; a slower document does not change the exit
        // code.
        std::printf("slowest document to PDF: %s %.2f ms (limit 500 ms)\n", qPrintable(worstName), worst);

        // Untimed, and after the timings, so these writes do not affect the figures.
        if (!pdfFolder.isEmpty()) {
            QDir().mkpath(pdfFolder);
            for (const cases::CaseDocument& d : cases::CaseDocuments()) {
                for (cases::DocumentMode mode : {cases::DocumentMode::CaseDetails, cases::DocumentMode::Blank}) {
                    const cases::PrintOutcome o = cases::PrintCaseDocument(d.index, mode, id, {});
                    check(o);
                    // An outcome that is not a report file has nothing to lay out, so it gets no
                    // PDF. Its failure, if it had one, was already raised by check().
                    if (o.show != cases::PrintShow::ReportFile)
                        continue;
                    printing::ReportRequest r;
                    r.file = o.reportFile;
                    r.params = o.params;
                    // Keeps the two modes of a document apart; with one name for both, the blank
                    // form would overwrite the one with the case's details.
                    const QString suffix = mode == cases::DocumentMode::Blank ? QStringLiteral("-blank") : QString();
                    report::writePdf(printing::buildReport(r), QDir(pdfFolder).filePath(d.layout + suffix + QStringLiteral(".pdf")));
                }
            }
            std::printf("documents written to %s\n", qPrintable(pdfFolder));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    // Closed before dir goes out of scope, as Windows does not delete files that are still open.
    db::close(db::CompanyDatabase);
    db::close(db::CompaniesDatabase);
    db::close(db::CakeConnection);
    return 0;
}
