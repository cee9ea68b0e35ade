/*
 * Fills the work tables that the case window's printouts are drawn from and reports the result as
 * a PrintOutcome. The loan card turns the window's input into rows of Printing; the case documents
 * copy the stored Voucher row out of the company database, and the customer profile with details
 * fills a second copy on the cake connection. Each fill empties its table and writes it in one
 * transaction, after its connection has been opened. An exception thrown during a print is caught
 * there and handed back as the outcome's failure.
 */
#include "cases/CasePrintouts.h"

#include "data/DbModule.h"
#include "platform/Database.h"
#include "platform/ProgramError.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace cases {

namespace {

const QString kSource = QStringLiteral("Case printouts");

PrintFailure failureOf(const std::exception& e, msg::Tail tail)
{
    // The exception is taken apart while it is being handled, so the outcome carries plain values
    // and can outlive the catch block.
    return PrintFailure{msg::errorNumber(e), msg::errorDescription(e), tail};
}

// A cell read as a number: the number at the start of the text, blanks
// skipped wherever they stand.
double cellValue(const QString& text)
{
    // Blanks go before the number is read, so "1 250" gives 1250 and does not stop at 1.
    QString t = text;
    t.remove(QLatin1Char(' '));
    return vouchers::NumericValue(t);
}

QString quoted(const QString& name)
{
    // A quote inside the name is doubled, so a"b becomes "a""b" and still reads as one SQL
    // identifier.
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Copies the stored case row into the Voucher table of the connection, by
// position from 1 (the first column keeps the copy's default); extra columns
// of the copy beyond the stored row get the given values by name. The caller
// holds the transaction. Returns the number of rows copied.
int copyCaseRow(const QString& connection, qint64 voucherId, const QList<QPair<QString, QVariant>>& extra)
{
    QSqlQuery stored
        = db::exec(db::CompanyDatabase, QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {voucherId});
    // The record is taken before the first next(), so the column names are known even when the
    // query finds no row. The layout checks below therefore also run for a case that is gone.
    const QSqlRecord record = stored.record();
    const QStringList copy = db::columnNames(connection, QStringLiteral("Voucher"));
    const int n = record.count();
    // The copy may have more columns than the stored row, but not fewer: the loop below reads
    // copy.at(p) for each stored position. The names are compared pair by pair, so a column
    // inserted or moved in one table alone stops the print instead of putting values under the
    // wrong name.
    if (copy.size() < n)
        throw ProgramError(kSource,
            QStringLiteral("The copy table Voucher has %1 columns; the case row has %2.").arg(copy.size()).arg(n));
    QStringList names, marks;
    for (int p = 1; p < n; ++p) {
        if (copy.at(p).compare(record.fieldName(p), Qt::CaseInsensitive) != 0)
            throw ProgramError(kSource, QStringLiteral("The copy table Voucher has the column %1 where the case row has %2.")
                                            .arg(copy.at(p), record.fieldName(p)));
        names.append(quoted(copy.at(p)));
        marks.append(QStringLiteral("?"));
    }
    // The extras follow the stored columns here and again when the values are bound; the two
    // orders must stay the same. A stored row of 3 columns with one extra gives 2 + 1 = 3 names, 3
    // marks and 3 values, since position 0 is left out.
    for (const auto& e : extra) {
        names.append(quoted(e.first));
        marks.append(QStringLiteral("?"));
    }
    const QString insert = QStringLiteral("INSERT INTO Voucher (%1) VALUES (%2)")
                               .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    int rows = 0;
    while (stored.next()) {
        QVariantList values;
        values.reserve(n - 1 + extra.size());
        for (int p = 1; p < n; ++p)
            values.append(stored.value(p));
        for (const auto& e : extra)
            values.append(e.second);
        db::exec(connection, insert, values);
        ++rows;
    }
    return rows;
}

QString text(const QSqlRecord& r, const QString& column)
{
    // indexOf gives -1 for a column the record lacks, and an empty record lacks them all. A
    // missing Account or Company row therefore yields empty texts and no error.
    const int i = r.indexOf(column);
    return i < 0 ? QString() : r.value(i).toString();
}

QString plain(double v)
{
    return vouchers::PlainNumber(v);
}

} // namespace

// ---------------------------------------------------------------------------
// Loan card
// ---------------------------------------------------------------------------

LoanCardInput LoanCardInputOf(const CaseRecord& r)
{
    LoanCardInput in;
    in.caseNo = r.caseNo;
    in.partyId = r.accountId;
    in.partyName = r.accountName;
    in.commenceDate = r.date;
    in.loanAmount = plain(r.disbursment);
    in.installments = plain(r.noOfInstallments);
    in.interestRate = plain(r.interestRate);
    in.salesman = r.salesmanName;
    in.make = r.make;
    in.model = r.model;
    in.engineNo = r.engineNo;
    in.chasisNo = r.chasisNo;
    in.article = r.articleName;
    in.photo1 = r.photo1;
    in.gName1 = r.gName1;
    in.gAddress1 = r.gAddress1;
    in.gCity1 = r.gCity1;
    in.gMobile1 = r.gMobile1;
    in.gName2 = r.gName2;
    in.gAddress2 = r.gAddress2;
    in.gCity2 = r.gCity2;
    in.gMobile2 = r.gMobile2;
    // The seven cells stand in the grid's column order, and LoanCardRows reads them back by
    // position: 0 the installment number, 1 the due date, 2 to 6 the amounts. A change of order
    // here needs the same change there.
    for (const InstallmentRow& row : r.installments)
        in.grid.append({plain(row.installmentNo), row.dueDate, plain(row.installmentAmt), plain(row.hireChargesAmt),
            plain(row.contingencyAmt), plain(row.capitalAmt), plain(row.capitalBalance)});
    return in;
}

std::optional<CaseRefusal> LoanCardRefusal(const LoanCardInput& input)
{
    if (input.partyId != 0)
        return std::nullopt;
    CaseRefusal r;
    r.text = kAccountNotValid;
    r.icon = msg::Icon::Critical;
    r.field = CaseField::Party;
    return r;
}

QList<printing::Row> LoanCardRows(const LoanCardInput& in)
{
    // The record stays empty when no Account row matches, and text() then leaves T3 to T6 empty.
    QSqlRecord party;
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT * FROM Account WHERE AccountID = ?"), {in.partyId});
    if (q.next())
        party = q.record();
    // Read once before the loop, as the same block goes onto each row.
    const printing::CompanyBlock company = printing::readCompanyBlock();

    QList<printing::Row> rows;
    rows.reserve(in.grid.size());
    for (int r = 0; r < in.grid.size(); ++r) {
        const QStringList& cells = in.grid.at(r);
        // value() gives an empty text for a position past the end of a short row, where at() would
        // be out of range.
        auto cell = [&](int c) { return cells.value(c); };
        printing::Row row;
        // The loan, party and guarantor fields repeat on each row; only N1, N2, T21 and N4 to N8
        // change with the grid line. For a plan of 12 lines N1 runs from 0 to 11, whatever the
        // installment numbers in N2 are.
        row.set(QStringLiteral("T1"), in.caseNo)
            .set(QStringLiteral("T2"), in.partyName)
            .set(QStringLiteral("T3"), text(party, QStringLiteral("Address")))
            .set(QStringLiteral("T4"), text(party, QStringLiteral("Address2")))
            .set(QStringLiteral("T5"), text(party, QStringLiteral("City")))
            .set(QStringLiteral("T6"), text(party, QStringLiteral("Phone")))
            .set(QStringLiteral("T7"), in.commenceDate.toString(QStringLiteral("dd-MM-yyyy")))
            .set(QStringLiteral("T8"), in.loanAmount)
            .set(QStringLiteral("T9"), in.installments)
            .set(QStringLiteral("T10"), in.interestRate)
            .set(QStringLiteral("T11"), in.salesman)
            .set(QStringLiteral("T12"), in.make)
            .set(QStringLiteral("T13"), in.model)
            .set(QStringLiteral("T14"), in.engineNo)
            .set(QStringLiteral("T15"), in.chasisNo)
            .set(QStringLiteral("T16"), in.article)
            .set(QStringLiteral("M1"), in.photo1)
            .set(QStringLiteral("T17"), in.gName1)
            .set(QStringLiteral("T18"), in.gAddress1)
            .set(QStringLiteral("T19"), in.gCity1)
            .set(QStringLiteral("T20"), in.gMobile1)
            .set(QStringLiteral("T22"), in.gName2)
            .set(QStringLiteral("T23"), in.gAddress2)
            .set(QStringLiteral("T24"), in.gCity2)
            .set(QStringLiteral("T25"), in.gMobile2)
            .set(QStringLiteral("N1"), r)
            .set(QStringLiteral("N2"), cellValue(cell(0)))
            .set(QStringLiteral("T21"), cell(1))
            .set(QStringLiteral("N4"), cellValue(cell(2)))
            .set(QStringLiteral("N5"), cellValue(cell(3)))
            .set(QStringLiteral("N6"), cellValue(cell(4)))
            .set(QStringLiteral("N7"), cellValue(cell(5)))
            .set(QStringLiteral("N8"), cellValue(cell(6)));
        company.applyTo(row);
        rows.append(row);
    }
    return rows;
}

PrintOutcome PrintLoanCard(const LoanCardInput& input)
{
    PrintOutcome out;
    // The refusal comes before any database is opened, so without a party the Printing table keeps
    // what the last print wrote.
    out.refusal = LoanCardRefusal(input);
    if (out.refusal)
        return out;
    if (!OpenCompaniesDatabase())
        return out;
    try {
        // The rows are built before the transaction starts, so a failing read of the company
        // database leaves Printing untouched.
        const QList<printing::Row> rows = LoanCardRows(input);
        db::Transaction t(db::CompaniesDatabase);
        db::emptyTablesSecurely(db::CompaniesDatabase, {QStringLiteral("Printing")});
        printing::fill(db::CompaniesDatabase, printing::Table::Printing, rows);
        t.commit();
        if (!rows.isEmpty())
            out.casePhotoPath = input.photo1;
        // Set only after the commit: an exception on the way here leaves show at Nothing beside
        // the failure.
        out.show = PrintShow::LoanCard;
    } catch (const std::exception& e) {
        out.failure = failureOf(e, msg::Tail::TrailingBlank);
    }
    return out;
}

// ---------------------------------------------------------------------------
// Case documents
// ---------------------------------------------------------------------------

const QList<CaseDocument>& CaseDocuments()
{
    // Built on the first call and kept. The entries must stand in index order and number
    // kCaseDocumentCount, because CaseDocumentLayout checks against that count and then takes an
    // entry by its position. The customer profile has no detailsFile, as its print with details
    // goes by kCatalogueLayout.
    static const QList<CaseDocument> documents{
        {0, QStringLiteral("Acknowledgement of Agreement "), QStringLiteral("Acknowledgement1.rpt"),
            QStringLiteral("Acknowledgement.rpt"), QStringLiteral("Acknowledgement")},
        {1, QStringLiteral("Hirer Purchase / Finance Charges"), QStringLiteral("HirePuchaseCharges.rpt"),
            QStringLiteral("HirePuchaseCharges.rpt"), QStringLiteral("HirePuchaseCharges")},
        {2, QStringLiteral("Letter Regarding Agreement"), QStringLiteral("LetterAgreement1.rpt"),
            QStringLiteral("LetterAgreement.rpt"), QStringLiteral("LetterAgreement")},
        {3, QStringLiteral("Settelment of Insurance Claim"), QStringLiteral("InsuranceClaim1.rpt"),
            QStringLiteral("InsuranceClaim.rpt"), QStringLiteral("InsuranceClaim")},
        {4, QStringLiteral("Personal Statement of Guarantor"), QStringLiteral("GuarantorStatement1.rpt"),
            QStringLiteral("GuarantorStatement.rpt"), QStringLiteral("GuarantorStatement")},
        {5, QStringLiteral("Hire Proposal"), QStringLiteral("HireProposal1.rpt"), QStringLiteral("HireProposal.rpt"),
            QStringLiteral("HireProposal")},
        {6, QStringLiteral("Authority Letter for Insurance"), QStringLiteral("AuthorityInsurance.rpt"),
            QStringLiteral("AuthorityInsurance.rpt"), QStringLiteral("AuthorityInsurance")},
        {7, QStringLiteral("Guarantor Promise"), QStringLiteral("Promise1.rpt"), QStringLiteral("Promise.rpt"),
            QStringLiteral("Promise")},
        {8, QStringLiteral("Authority By Hirer"), QStringLiteral("FavouringFinancers.rpt"),
            QStringLiteral("FavouringFinancers.rpt"), QStringLiteral("FavouringFinancers")},
        {9, QStringLiteral("Hire Purchase Act"), QStringLiteral("HirePurchaseAct1.rpt"),
            QStringLiteral("HirePurchaseAct.rpt"), QStringLiteral("HirePurchaseAct")},
        {10, QStringLiteral("Undertaking not to sell the vehicle"), QStringLiteral("Undertaking.rpt"),
            QStringLiteral("Undertaking.rpt"), QStringLiteral("Undertaking")},
        {11, QStringLiteral("Hire Puchase Termination Request"), QStringLiteral("MyLiabilities1.rpt"),
            QStringLiteral("MyLiabilities.rpt"), QStringLiteral("MyLiabilities")},
        {12, QStringLiteral("Purchase Endorsement"), QStringLiteral("Endorsement.rpt"), QStringLiteral("Endorsement.rpt"),
            QStringLiteral("Endorsement")},
        {13, QStringLiteral("Power of Attorney"), QStringLiteral("Power1.rpt"), QStringLiteral("Power.rpt"),
            QStringLiteral("Power")},
        {14, QStringLiteral("Settelment Sheet"), QStringLiteral("Settelment1.rpt"), QStringLiteral("Settelment.rpt"),
            QStringLiteral("Settelment")},
        {15, QStringLiteral("Individual Liablity"), QStringLiteral("Individual1.rpt"), QStringLiteral("Individual.rpt"),
            QStringLiteral("Individual")},
        {16, QStringLiteral("Form No. 29"), QStringLiteral("Form 29.rpt"), QStringLiteral("Form 29.rpt"),
            QStringLiteral("Form29")},
        {17, QStringLiteral("Form No. 30"), QStringLiteral("Form 30_1.rpt"), QStringLiteral("Form 30.rpt"),
            QStringLiteral("Form30")},
        {18, QStringLiteral("Form No. 34"), QStringLiteral("Form 34_1.rpt"), QStringLiteral("Form 34.rpt"),
            QStringLiteral("Form34")},
        {19, QStringLiteral("Form No. 35"), QStringLiteral("Form 35.rpt"), QStringLiteral("Form 35.rpt"),
            QStringLiteral("Form35")},
        {20, QStringLiteral("Customer Profile"), QString(), QStringLiteral("CustomerProfile1.rpt"),
            QStringLiteral("CustomerProfile")},
    };
    return documents;
}

std::optional<int> CaseDocumentIndex(const QString& reportFile)
{
    // Both the wanted name and the table's names pass through here, so they are compared in the
    // same form. "Form 30_1.RPT " is trimmed, loses its last four characters and matches the
    // detailsFile of document 17.
    auto base = [](QString name) {
        name = name.trimmed();
        if (name.endsWith(QStringLiteral(".rpt"), Qt::CaseInsensitive))
            name.chop(4);
        return name;
    };
    const QString wanted = base(reportFile);
    if (wanted.isEmpty())
        return std::nullopt;
    // The first match in index order wins. The three names of a document are tried alike, so
    // "form30" finds document 17 by its layout.
    for (const CaseDocument& d : CaseDocuments())
        for (const QString& f : {d.detailsFile, d.blankFile, d.layout})
            if (!f.isEmpty() && base(f).compare(wanted, Qt::CaseInsensitive) == 0)
                return d.index;
    return std::nullopt;
}

QString CaseDocumentLayout(int index, DocumentMode mode)
{
    // Must come before the lookup below, as at() needs a position inside the list.
    if (index < 0 || index >= kCaseDocumentCount)
        return {};
    if (index == kCustomerProfileIndex && mode == DocumentMode::CaseDetails)
        return kCatalogueLayout;
    return CaseDocuments().at(index).layout;
}

QVariantMap DocumentCompanyParams()
{
    // Only the first Company row is used. All nine keys are put into the map even when there is
    // none, each with an empty text.
    QSqlQuery q = db::exec(db::CompanyDatabase, QStringLiteral("SELECT * FROM Company"));
    QSqlRecord r;
    if (q.next())
        r = q.record();
    QVariantMap params;
    for (const char* column :
        {"CompanyName", "Address", "Address2", "City", "Phone", "Mobile", "Email", "TINNo", "CSTNo"}) {
        const QString c = QString::fromLatin1(column);
        params.insert(c, text(r, c));
    }
    return params;
}

int CopyCaseToCompanies(qint64 voucherId, bool withCase)
{
    // Emptying and copying share one transaction. Without withCase the emptied table alone is
    // committed, so a blank form does not show the case printed before it.
    db::Transaction t(db::CompaniesDatabase);
    db::emptyTablesSecurely(db::CompaniesDatabase, {QStringLiteral("Voucher")});
    const int rows = withCase ? copyCaseRow(db::CompaniesDatabase, voucherId, {}) : 0;
    t.commit();
    return rows;
}

int CopyCaseToCake(qint64 voucherId, const QString& photo1)
{
    db::Transaction t(db::CakeConnection);
    db::emptyTablesSecurely(db::CakeConnection, {QStringLiteral("Voucher")});
    // Filename is not matched by position but named in the INSERT, so the Voucher table on this
    // connection must have a column of that name.
    const int rows = copyCaseRow(db::CakeConnection, voucherId, {{QStringLiteral("Filename"), photo1}});
    t.commit();
    return rows;
}

PrintOutcome PrintCaseDocument(int index, DocumentMode mode, qint64 voucherId, const QString& photo1)
{
    PrintOutcome out;
    // A wrong index is reported before a connection is opened or a table emptied.
    if (index < 0 || index >= kCaseDocumentCount) {
        out.failure = PrintFailure{ProgramError::kOwnError,
            QStringLiteral("There is no case document number %1.").arg(index), msg::Tail::Standard};
        return out;
    }
    if (!OpenCompaniesDatabase())
        return out;
    const bool details = mode == DocumentMode::CaseDetails;
    try {
        // Runs for each mode, and also for details without a stored case, so the data of an
        // earlier print never stays behind in the copy. It commits on its own: a later failure on
        // the cake connection does not bring the old contents back.
        CopyCaseToCompanies(voucherId, details && voucherId != 0);
        if (details && voucherId == 0)
            return out;
        if (details && index == kCustomerProfileIndex) {
            if (!OpenCakeConnection())
                return out;
            // When the stored case is gone nothing is copied and casePhotoPath stays unset, yet
            // the catalogue is still shown.
            if (CopyCaseToCake(voucherId, photo1) > 0)
                out.casePhotoPath = photo1;
            out.show = PrintShow::Catalogue;
            return out;
        }
        out.params = DocumentCompanyParams();
        out.reportFile = CaseDocumentLayout(index, mode);
        out.show = PrintShow::ReportFile;
    } catch (const std::exception& e) {
        out.failure = failureOf(e, msg::Tail::Standard);
        out.show = PrintShow::Nothing;
    }
    return out;
}

} // namespace cases
