/*
 * Loads, checks, numbers, saves and deletes cases in the company database. A case is a Voucher row
 * with its opening entries, and its installments, cheques, attachments and papers lie in side
 * tables under the same VoucherID. Tables of column names and member pointers map CaseRecord to
 * the Voucher row and back. A save first takes the amounts in whole paise; then, in one
 * transaction, it checks the record, settles the case number, posts the entries, records the
 * hire-charges basis and writes the side rows. A refusal inside a save or delete is thrown as
 * CaseRefused before the commit.
 */
#include "cases/CaseRecord.h"

#include "data/CaseFigures.h"

#include "data/DbModule.h"
#include "data/Lists.h"
#include "data/PickerDefaults.h"
#include "data/SchemaUpgrade.h"
#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"
#include "vouchers/VoucherNumbering.h"
#include "yearend/CaseAcrossYears.h"
#include "yearend/OtherYearCases.h"

#include <QSet>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <iterator>
#include <span>
#include <utility>

namespace cases {

namespace {

const QString& conn()
{
    return db::CompanyDatabase;
}

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// ---------------------------------------------------------------------------
// Values as stored
// ---------------------------------------------------------------------------

QVariant yn(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// A text as written: an empty text is an empty text, not Null.
QVariant text(const QString& s)
{
    // Qt binds a null QString as SQL Null, so it is swapped for an empty text that is not null.
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

QVariant storedDate(const QDate& d)
{
    return vouchers::StoredDate(d);
}

QDate readDate(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Only the first ten characters count, so "2024-04-01 00:00:00" reads as 1 April 2024. A text
    // of another form gives an invalid date and no error.
    return QDate::fromString(v.toString().left(10), kDateFormat);
}

bool isY(const QVariant& v)
{
    // Only a capital Y counts: Null, an empty text, "N" and "y" all read as off.
    return v.toString() == QLatin1String("Y");
}

// A due date or cheque date typed day first; nothing when it makes no date
// (a part that is no number included).
std::optional<QDate> dayFirstDate(const QString& s)
{
    // Catching here lets each caller choose what a bad date means: checkRecord refuses the
    // installment, while writeCheques keeps the text and stores no date beside it.
    try {
        return DateFromDayMonthYearText(s);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------
// The columns of the case row and the fields they come from
// ---------------------------------------------------------------------------

struct NumberColumn {
    // The member pointer lets one loop handle all figures as r.*(c.field). An entry added to one
    // of the two number tables is thereby written, read back by LoadCase, held against the
    // book-amount limit in checkRecord and, when money is true, taken in paise by CaseInPaise.
    const char* name;
    double CaseRecord::*field;
    bool money = true; // stored in whole paise; a rate or a count as typed
};
struct TextColumn {
    const char* name;
    QString CaseRecord::*field;
};
struct FlagColumn {
    const char* name;
    bool CaseRecord::*field;
};
struct ReminderColumn {
    const char* flag;
    const char* date;
    ReminderDate CaseRecord::*field;
};

// The columns every case row carries.
const NumberColumn kNumbers[] = {
    {"NoOfInstallments", &CaseRecord::noOfInstallments, false},
    {"InterestRate", &CaseRecord::interestRate, false},
    {"IRR", &CaseRecord::irr, false},
    {"ContingencyRate", &CaseRecord::contingencyRate, false},
    {"CostOfVehicle", &CaseRecord::costOfVehicle},
    {"InitialHire", &CaseRecord::initialHire},
    {"Disbursment", &CaseRecord::disbursment},
    {"HireCharges", &CaseRecord::hireCharges},
    {"FileCharges", &CaseRecord::fileCharges},
    {"GraceDays", &CaseRecord::graceDays, false},
    {"FOS", &CaseRecord::fos},
    {"InsurancePrepaid", &CaseRecord::insurancePrepaid},
    {"ContingencyDeposit", &CaseRecord::contingencyDeposit},
    {"AgreedValue", &CaseRecord::agreedValue},
    {"OverdueHireMoney", &CaseRecord::overdueHireMoney},
    {"OverdueLedger", &CaseRecord::overdueLedger},
    {"InstallmentFirst", &CaseRecord::installmentFirst},
    {"InstallmentRest", &CaseRecord::installmentRest},
    {"HireChargesFirst", &CaseRecord::hireChargesFirst},
    {"HireChargesRest", &CaseRecord::hireChargesRest},
    {"FOSFirst", &CaseRecord::fosFirst},
    {"FOSRest", &CaseRecord::fosRest},
    {"InsuranceAmount", &CaseRecord::insuranceAmount},
    {"Premium", &CaseRecord::premium},
};

const TextColumn kTexts[] = {
    {"AccountName", &CaseRecord::accountName},
    {"GName1", &CaseRecord::gName1},
    {"GAddress1", &CaseRecord::gAddress1},
    {"GCity1", &CaseRecord::gCity1},
    {"GOccupation1", &CaseRecord::gOccupation1},
    {"GPhone1", &CaseRecord::gPhone1},
    {"GMobile1", &CaseRecord::gMobile1},
    {"GName2", &CaseRecord::gName2},
    {"GAddress2", &CaseRecord::gAddress2},
    {"GCity2", &CaseRecord::gCity2},
    {"GOccupation2", &CaseRecord::gOccupation2},
    {"GPhone2", &CaseRecord::gPhone2},
    {"GMobile2", &CaseRecord::gMobile2},
    {"ArticleName", &CaseRecord::articleName},
    {"Make", &CaseRecord::make},
    {"Model", &CaseRecord::model},
    {"EngineNo", &CaseRecord::engineNo},
    {"ChasisNo", &CaseRecord::chasisNo},
    {"KeyNo", &CaseRecord::keyNo},
    {"VehicleNo", &CaseRecord::vehicleNo},
    {"DealerName", &CaseRecord::dealerName},
    {"RCPosition", &CaseRecord::rcPosition},
    {"Distt", &CaseRecord::distt},
    {"Parked", &CaseRecord::parked},
    {"InsuranceCompany", &CaseRecord::insuranceCompany},
    {"AgentName", &CaseRecord::agentName},
    {"InsuranceCoverNote", &CaseRecord::insuranceCoverNote},
    {"PolicyNo", &CaseRecord::policyNo},
    {"PermitNo", &CaseRecord::permitNo},
    {"Nature", &CaseRecord::nature},
    {"Route", &CaseRecord::route},
    {"AccidentDate", &CaseRecord::accidentDate},
    {"ClaimReceivedOn", &CaseRecord::claimReceivedOn},
};

// Beside the common columns: those only a new case carries.
const NumberColumn kNewCaseNumbers[] = {
    {"ProductValue", &CaseRecord::productValue},
    {"LoanAmount", &CaseRecord::loanAmount},
    {"DuePayment", &CaseRecord::duePayment},
    {"TempNo", &CaseRecord::tempNo, false},
    {"Insurance", &CaseRecord::insurance},
    {"ProcessingFees", &CaseRecord::processingFees},
    {"SteepniFees", &CaseRecord::steepniFees},
    {"RC", &CaseRecord::rc},
    {"Coating", &CaseRecord::coating},
    {"AlloyWheels", &CaseRecord::alloyWheels},
    {"ExtendedWarranty", &CaseRecord::extendedWarranty},
    {"Total", &CaseRecord::total},
    {"AdvanceEMI", &CaseRecord::advanceEMI},
    {"SecurityDeposits", &CaseRecord::securityDeposits},
    {"AdvanceReceipt", &CaseRecord::advanceReceipt},
    {"SlipNo", &CaseRecord::slipNo, false},
    {"ON2", &CaseRecord::commissionPercentage, false},
};

// Some columns have names that say nothing of their content: OM1 to OM3 hold the three photos and
// OT1 the salesman's name. OM4 and OM5 are missing here because caseColumns fills them from the
// attachments.
const TextColumn kNewCaseTexts[] = {
    {"AccountName1", &CaseRecord::accountName1},
    {"CalculationMethod", &CaseRecord::calculationMethod},
    {"ChequeNo", &CaseRecord::chequeNo},
    {"DealerAddress", &CaseRecord::dealerAddress},
    {"BillNo", &CaseRecord::billNo},
    {"BillDate", &CaseRecord::billDate},
    {"SecurityChequeNo", &CaseRecord::securityChequeNo},
    {"Bank", &CaseRecord::bank},
    {"OM1", &CaseRecord::photo1},
    {"OM2", &CaseRecord::photo2},
    {"OM3", &CaseRecord::photo3},
    {"OT1", &CaseRecord::salesmanName},
};

// The hirer's particulars: columns the sign-in upgrade adds.
const TextColumn kPersonal[] = {
    {"FullName", &CaseRecord::fullName},
    {"Age", &CaseRecord::age},
    {"Occupation", &CaseRecord::occupation},
    {"FatherName", &CaseRecord::fatherName},
    {"ResiAddress", &CaseRecord::resiAddress},
    {"ResiPhone", &CaseRecord::resiPhone},
    {"ResiMobile", &CaseRecord::resiMobile},
    {"BusiAddress", &CaseRecord::busiAddress},
    {"BusiPhone", &CaseRecord::busiPhone},
    {"BusiMobile", &CaseRecord::busiMobile},
    {"TeleOffice", &CaseRecord::teleOffice},
    {"PO", &CaseRecord::po},
    {"PoliceStn", &CaseRecord::policeStn},
    {"RailwayStn", &CaseRecord::railwayStn},
    {"MaritalStatus", &CaseRecord::maritalStatus},
    {"Dependents", &CaseRecord::dependents},
    {"Language", &CaseRecord::language},
    {"BusinessExp", &CaseRecord::businessExp},
};

const FlagColumn kFlags[] = {
    {"ServiceTax", &CaseRecord::serviceTax},
    {"Advance", &CaseRecord::advance},
    {"NewArticle", &CaseRecord::newArticle},
    {"Endorsed", &CaseRecord::endorsed},
    {"IncludeDP", &CaseRecord::includeDP},
};

// The pairs are spelled out because a flag's name does not always follow from its date's:
// RemindValidUpto belongs to PermitValidUpto.
const ReminderColumn kReminders[] = {
    {"RemindClearanceDate", "ClearanceDate", &CaseRecord::clearanceDate},
    {"RemindEndorsedDate", "EndorsedDate", &CaseRecord::endorsedDate},
    {"RemindReposessionDate", "ReposessionDate", &CaseRecord::reposessionDate},
    {"RemindReleaseDate", "ReleaseDate", &CaseRecord::releaseDate},
    {"RemindRenewalDate", "RenewalDate", &CaseRecord::renewalDate},
    {"RemindValidUpto", "PermitValidUpto", &CaseRecord::permitValidUpto},
    {"RemindFitnessPassedUpto", "FitnessPassedUpto", &CaseRecord::fitnessPassedUpto},
    {"RemindRoadTaxPaidUpto", "RoadTaxPaidUpto", &CaseRecord::roadTaxPaidUpto},
};

QSet<QString> voucherColumnSet()
{
    // SQLite takes column names without regard to letter case, so both this set and the lookup in
    // caseColumns use lower case.
    QSet<QString> names;
    for (const QString& name : db::columnNames(conn(), QStringLiteral("Voucher")))
        names.insert(name.toLower());
    return names;
}

// The summaries of the attachments: each name (description) followed by a
// carriage return.
QString joinedAttachments(const QList<AttachmentRow>& rows, bool descriptions)
{
    // The documents "RC" and "Policy" give "RC\rPolicy\r". An empty description still adds its
    // carriage return, so the nth line of the descriptions belongs to the nth line of the names.
    QString out;
    for (const AttachmentRow& a : rows)
        out += (descriptions ? a.description : a.documentName) + QLatin1Char('\r');
    return out;
}

// The case row's columns beside those the posting writes itself (VoucherID,
// TransactionType, VchNo, Date, LongNarration, SessionID, SessionName).
QList<std::pair<QString, QVariant>> caseColumns(const CaseRecord& r, const QString& caseNo)
{
    QList<std::pair<QString, QVariant>> cols;
    auto add = [&](const char* name, const QVariant& v) { cols.append({QString::fromLatin1(name), v}); };
    add("AccountID", r.accountId);
    add("AccountID1", r.accountId1);
    // No article key is stored for a case written here; the article is kept by its name in
    // ArticleName.
    add("ArticleID", 0);
    add("ON1", r.salesmanId);
    add("InstallmentDueDate", storedDate(r.installmentDueDate));
    add("ExpiryDate", storedDate(r.expiryDate));
    add("OM4", joinedAttachments(r.attachments, false));
    add("OM5", joinedAttachments(r.attachments, true));
    // The number passed in is written, not r.caseNo, because CaseNumberToStore may have put the
    // next free number in its place.
    add("CaseNo", text(caseNo));
    AddCommonCaseColumns(r, add);
    for (const NumberColumn& c : kNewCaseNumbers)
        add(c.name, c.money ? amounts::Rounded(r.*(c.field)) : r.*(c.field));
    for (const TextColumn& c : kNewCaseTexts)
        add(c.name, text(r.*(c.field)));
    // An INSERT that names a missing column fails as a whole, so the hirer's particulars are
    // written only where the Voucher table has the column. On a table without them the texts are
    // dropped and the rest of the case is saved.
    const QSet<QString> present = voucherColumnSet();
    for (const TextColumn& c : kPersonal)
        if (present.contains(QString::fromLatin1(c.name).toLower()))
            add(c.name, text(r.*(c.field)));
    return cols;
}

// ---------------------------------------------------------------------------
// Session and refusals
// ---------------------------------------------------------------------------

struct SessionDates {
    QDate start;
    QDate end;
};

SessionDates currentSessionDates()
{
    // A limit stored as Null comes back as an invalid date, and checkRecord then leaves that side
    // open. A missing session row is an error, as no date could be judged without it.
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT StartDate, EndDate FROM Session WHERE SessionID = ?"),
        {shared::CurrentSessionID});
    if (!q.next())
        throw db::SqlError(3021, QStringLiteral("No current record."));
    return {readDate(q.value(0)), readDate(q.value(1))};
}

QString dmy(const QDate& d)
{
    return d.toString(QStringLiteral("dd-MM-yyyy"));
}

// The checks that hold whatever the plan totals say: party, payment mode,
// session, the due dates of the rows and the balance of the entries.
std::optional<CaseRefusal> checkRecord(const CaseRecord& r, bool withPlan, const PlanTotals& totals)
{
    // The checks run in a fixed order and the first one that fails is returned, so the clerk is
    // led to one field at a time. A key of 0 means that nothing was chosen.
    if (r.accountId == 0)
        return RefusalAt(QStringLiteral("Account Name is not Valid"), msg::Icon::Information, CaseField::Party);
    if (r.accountId1 == 0)
        return RefusalAt(QStringLiteral("Please Choose a Valid Payment Mode"), msg::Icon::Information,
            CaseField::PaymentMode);
    const SessionDates s = currentSessionDates();
    // Both limits belong to the year: in a session from 1 April 2024 to 31 March 2025 those two
    // days pass and 1 April 2025 is refused. An invalid commence date is refused with the same
    // text.
    if (!r.date.isValid() || (s.start.isValid() && r.date < s.start) || (s.end.isValid() && r.date > s.end))
        return RefusalAt(QStringLiteral("The selected Date does not fall within current Financial Year Limits.\r"
                                      "Date must be within ")
                + dmy(s.start) + QStringLiteral(" and ") + dmy(s.end),
            msg::Icon::Critical, CaseField::Date);
    // The first installment falls on the commence date or after it.
    if (r.installmentDueDate.isValid() && r.installmentDueDate < r.date)
        return RefusalAt(kDueDateBeforeCommenceText, msg::Icon::Information, CaseField::DueDate);
    // Every figure of the case row and of its installments is a book amount;
    // one at or beyond the limit is refused as too large.
    for (std::span<const NumberColumn> columns : {std::span<const NumberColumn>(kNumbers),
             std::span<const NumberColumn>(kNewCaseNumbers)})
        for (const NumberColumn& c : columns)
            if (!amounts::IsBookAmount(r.*(c.field)))
                return RefusalAt(AmountRefusalText(r.*(c.field)), msg::Icon::Information, CaseField::Finance);
    // The position i goes into the refusal's row, so the window can point at the line; it counts
    // from 0 and is not the installment number.
    for (int i = 0; i < r.installments.size(); ++i) {
        const InstallmentRow& row = r.installments.at(i);
        for (double v : {row.installmentNo, row.installmentAmt, row.hireChargesAmt, row.contingencyAmt,
                 row.capitalAmt, row.capitalBalance})
            if (!amounts::IsBookAmount(v))
                return RefusalAt(AmountRefusalText(v), msg::Icon::Information, CaseField::Installments, i);
    }
    // The saves leave this out when no plan is given, and UpdateCase also when the schedule is
    // locked, because the rows from the window are not written then.
    if (withPlan) {
        const PlanCheck plan = CheckPlanTotals(PlanBoxesOf(r), totals);
        if (!plan.passed)
            return RefusalAt(plan.message, msg::Icon::Critical, CaseField::None);
    }
    // Asked even without withPlan, since scheduleValues would otherwise turn an unreadable due
    // date into an invalid one without a word.
    for (int i = 0; i < r.installments.size(); ++i) {
        const InstallmentRow& row = r.installments.at(i);
        if (!dayFirstDate(row.dueDate))
            return RefusalAt(QStringLiteral("Installment No. %1 has no valid Due Date")
                               .arg(vouchers::PlainNumber(row.installmentNo)),
                msg::Icon::Critical, CaseField::Installments, i);
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Opening entries
// ---------------------------------------------------------------------------

vouchers::PostingLine line(qint64 account, const QString& name, const char* dc, double amount)
{
    vouchers::PostingLine l;
    l.accountId = account;
    l.accountName = name;
    l.dc = QString::fromLatin1(dc);
    l.amount = amount;
    l.shortNarration = std::nullopt; // the case's lines carry no short narration
    return l;
}

template <typename NameOf>
QList<vouchers::PostingLine> allEntries(const CaseRecord& r, bool receiptBased, NameOf storedName);

// The opening entries without a line of 0 (a case of no loan or no hire
// charges writes none for them).
template <typename NameOf>
QList<vouchers::PostingLine> entries(const CaseRecord& r, bool receiptBased, NameOf storedName)
{
    // The balance check and the posting both take their lines from here, so what was found
    // balanced is what gets posted. Zero is judged in paise, the unit the books are kept in.
    QList<vouchers::PostingLine> lines = allEntries(r, receiptBased, storedName);
    lines.removeIf([](const vouchers::PostingLine& l) { return amounts::Paise(l.amount) == 0; });
    return lines;
}

template <typename NameOf>
QList<vouchers::PostingLine> allEntries(const CaseRecord& r, bool receiptBased, NameOf storedName)
{
    QList<vouchers::PostingLine> lines;
    // Hire charges booked at the start: the party owes the agreed value plus the fees, and each
    // part is credited where it belongs. With a loan of 100000, hire charges of 24000, a
    // contingency of 1000 and file charges of 500, the agreed value must be 125000. The debit is
    // then 125500, and the credits are 100000 + 24000 + 1000 + 500 = 125500.
    if (!receiptBased) {
        lines << line(r.accountId, r.accountName, "D", r.agreedValue + r.fileCharges + r.fos + r.insurancePrepaid);
        lines << line(r.accountId1, r.accountName1, "C", r.disbursment);
        // The numbers are fixed AccountIDs: 26 is credited with the hire charges, 62 with the
        // contingency deposit, 59 with the file charges, 60 with fos and 61 with the prepaid
        // insurance.
        lines << line(26, storedName(26), "C", r.hireCharges);
        if (!amounts::IsZero(r.contingencyDeposit))
            lines << line(62, storedName(62), "C", r.contingencyDeposit);
        if (!amounts::IsZero(r.fileCharges))
            lines << line(59, storedName(59), "C", r.fileCharges);
        if (!amounts::IsZero(r.fos))
            lines << line(60, storedName(60), "C", r.fos);
        if (!amounts::IsZero(r.insurancePrepaid))
            lines << line(61, storedName(61), "C", r.insurancePrepaid);
        // The advance receipt is a pair of its own, debited to account 1 and credited to the
        // party. It adds the same amount to both sides and so cannot upset the balance of the
        // other lines.
        if (!amounts::IsZero(r.advanceReceipt)) {
            lines << line(1, storedName(1), "D", r.advanceReceipt);
            lines << line(r.accountId, r.accountName, "C", r.advanceReceipt);
        }
        return lines;
    }
    // Hire charges booked at receipt: only the loan and the fees are posted now. In the example
    // above the party is debited with 100000 + 500 = 100500. The agreed value, the hire charges,
    // the contingency and the advance receipt make no line here, so a wrong agreed value does not
    // show up in this variant's balance.
    lines << line(r.accountId, r.accountName, "D", r.disbursment + r.fileCharges + r.fos + r.insurancePrepaid);
    lines << line(r.accountId1, r.accountName1, "C", r.disbursment);
    if (!amounts::IsZero(r.fileCharges))
        lines << line(59, storedName(59), "C", r.fileCharges);
    if (!amounts::IsZero(r.fos))
        lines << line(60, storedName(60), "C", r.fos);
    if (!amounts::IsZero(r.insurancePrepaid))
        lines << line(61, storedName(61), "C", r.insurancePrepaid);
    return lines;
}

std::optional<CaseRefusal> balanceRefusal(const CaseRecord& r, bool receiptBased)
{
    // Names play no part in the balance, so empty ones are given and no account is looked up. With
    // an agreed value of 124000 in place of 125000 in the example above, the debit of 124500
    // misses the credits of 125500 and the case is refused.
    const auto lines = entries(r, receiptBased, [](qint64) { return QString(); });
    if (vouchers::LinesBalance(lines))
        return std::nullopt;
    return RefusalAt(QStringLiteral("Debit & Credit Totals Should be Equal\r"
                                  "Agreed Value must be Loan Amount + Hire Charges + Contingency"),
        msg::Icon::Critical, CaseField::Finance);
}

// ---------------------------------------------------------------------------
// Side tables
// ---------------------------------------------------------------------------

struct RowHeader {
    // The columns repeated on each row of the side tables. The session is held as QVariant so that
    // UpdateCase can pass on the stored values just as it read them, Null included.
    qint64 voucherId;
    QString transactionType;
    QString caseNo;
    qint64 accountId;
    QString accountName;
    QVariant sessionId;
    QVariant sessionName;
};

const QStringList& paperTables()
{
    // The order matters: LoadCase and both saves pair these tables by position with papersHirer,
    // papersG1 and papersG2.
    static const QStringList t{QStringLiteral("PaperHirer"), QStringLiteral("PaperG1"), QStringLiteral("PaperG2")};
    return t;
}

void deleteSideRows(qint64 voucherId, bool installmentsToo)
{
    // UpdateCase calls this without the installments, because their rows carry keys and received
    // totals that a delete would lose. A table name cannot be bound as a parameter, so it is set
    // into the statement; the names come only from the fixed lists here.
    QStringList tables{QStringLiteral("PDC"), QStringLiteral("Attachments")};
    tables << paperTables();
    if (installmentsToo)
        tables.prepend(QStringLiteral("Installments"));
    for (const QString& t : tables)
        db::exec(conn(), QStringLiteral("DELETE FROM %1 WHERE VoucherID = ?").arg(t), {voucherId});
}

void writeCheques(const RowHeader& h, const QList<ChequeRow>& cheques)
{
    for (const ChequeRow& c : cheques) {
        // PDCDate keeps the text as typed, and OD1 holds the same date in stored form when the
        // text can be read. "15-06-2024" fills both; "next month" is kept in PDCDate and leaves
        // OD1 Null, and the cheque is saved either way.
        QVariant od1(QMetaType::fromType<QString>());
        if (!c.pdcDate.isEmpty())
            if (const auto d = dayFirstDate(c.pdcDate))
                od1 = storedDate(*d);
        db::exec(conn(),
            QStringLiteral("INSERT INTO PDC (VoucherID, TransactionType, CaseNo, AccountID, AccountName, PDCNo, PDCDate, "
                           "OD1, SessionID, SessionName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {h.voucherId, text(h.transactionType), text(h.caseNo), h.accountId, text(h.accountName), text(c.pdcNo),
                text(c.pdcDate), od1, h.sessionId, h.sessionName});
    }
}

void writePapers(const RowHeader& h, const QString& table, const QList<PaperRow>& papers)
{
    // A paper not received gets a row as well, with Received set to N.
    for (const PaperRow& p : papers)
        db::exec(conn(),
            QStringLiteral("INSERT INTO %1 (VoucherID, TransactionType, CaseNo, AccountID, AccountName, PaperName, "
                           "PaperID, Received, SessionID, SessionName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(table),
            {h.voucherId, text(h.transactionType), text(h.caseNo), h.accountId, text(h.accountName), text(p.paperName),
                p.paperId, yn(p.received), h.sessionId, h.sessionName});
}

void writeAttachments(const RowHeader& h, const QList<AttachmentRow>& rows)
{
    for (const AttachmentRow& a : rows)
        db::exec(conn(),
            QStringLiteral("INSERT INTO Attachments (VoucherID, TransactionType, CaseNo, AccountID, AccountName, "
                           "DocumentName, Description, Path, SessionID, SessionName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {h.voucherId, text(h.transactionType), text(h.caseNo), h.accountId, text(h.accountName),
                text(a.documentName), text(a.description), text(a.path), h.sessionId, h.sessionName});
}

QVariantList scheduleValues(const InstallmentRow& row)
{
    // Seven values in the order InstallmentNo to CapitalBalance, which both the INSERT and the
    // UPDATE of Installments rely on. The saves have refused an unreadable due date by now; the
    // invalid date stands in for one that comes through WriteCaseInstallments, which makes no such
    // check.
    return {row.installmentNo, storedDate(dayFirstDate(row.dueDate).value_or(QDate())),
        amounts::Rounded(row.installmentAmt), amounts::Rounded(row.hireChargesAmt), amounts::Rounded(row.contingencyAmt),
        amounts::Rounded(row.capitalAmt), amounts::Rounded(row.capitalBalance)};
}

void insertInstallment(const RowHeader& h, const InstallmentRow& row, qint64 id)
{
    // Six leading values, seven of the schedule and two of the session fill the 15 marks below. A
    // column added to one of these groups needs its name and its mark at the same place in the
    // statement.
    QVariantList values{id, h.voucherId, text(h.transactionType), text(h.caseNo), h.accountId, text(h.accountName)};
    values << scheduleValues(row) << h.sessionId << h.sessionName;
    db::exec(conn(),
        QStringLiteral("INSERT INTO Installments (InstallmentID, VoucherID, TransactionType, CaseNo, AccountID, "
                       "AccountName, InstallmentNo, InstallmentDate, InstallmentAmt, HireChargesAmt, ContingencyAmt, "
                       "CapitalAmt, CapitalBalance, SessionID, SessionName) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
}

// The keys of new installments, consecutive, all given at once (and so
// never given again); the first returned.
qint64 newInstallmentKeys(qint64 count)
{
    return db::nextKeys(conn(), QStringLiteral("Installments"), QStringLiteral("InstallmentID"), count);
}

// A new case's schedule: every row gets a new key, consecutive in grid order.
void writeNewInstallments(const RowHeader& h, const QList<InstallmentRow>& rows)
{
    if (rows.isEmpty())
        return;
    // The keys of the whole schedule are taken in one call: with a first key of 501, twelve rows
    // get 501 to 512. An empty schedule has returned above, so a count of 0 is never asked for.
    qint64 next = newInstallmentKeys(rows.size());
    for (const InstallmentRow& row : rows)
        insertInstallment(h, row, next++);
}

// A stored case's schedule, rewritten in place: a row that carries a key of
// this case keeps it (and the received totals ON1..ON3 on it); the others
// get new keys; stored rows that the grid no longer holds are removed.
void rewriteInstallments(const RowHeader& h, const QList<InstallmentRow>& rows)
{
    // An example for the whole method: 10, 11 and 12 are stored, and the grid's rows carry 10, 10,
    // 0 and 12. Then 11 is deleted, the first row keeps 10, the last keeps 12, and the second and
    // third rows get two new keys.
    QSet<qint64> stored;
    {
        // The inner block ends the reading statement before the deletes below change the same
        // table.
        QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT InstallmentID FROM Installments WHERE VoucherID = ?"),
            {h.voucherId});
        while (q.next())
            stored.insert(q.value(0).toLongLong());
    }
    QSet<qint64> kept;
    // A key that this case does not own is not kept, so its row is inserted as a new one. The
    // UPDATE further down names a row by InstallmentID alone and would otherwise change an
    // installment of another case.
    for (const InstallmentRow& row : rows)
        if (row.installmentId != 0 && stored.contains(row.installmentId))
            kept.insert(row.installmentId);
    for (qint64 id : std::as_const(stored))
        if (!kept.contains(id))
            db::exec(conn(), QStringLiteral("DELETE FROM Installments WHERE InstallmentID = ?"), {id});

    // The first row naming a kept key keeps it; every other row gets a new
    // key, the new keys given at once.
    QList<bool> keeps;
    QSet<qint64> used;
    for (const InstallmentRow& row : rows) {
        const bool keep = row.installmentId != 0 && kept.contains(row.installmentId) && !used.contains(row.installmentId);
        if (keep)
            used.insert(row.installmentId);
        keeps << keep;
    }
    // Keys are asked for only when at least one row needs one; next is not used otherwise.
    const qint64 fresh = keeps.count(false);
    qint64 next = fresh > 0 ? newInstallmentKeys(fresh) : 0;
    for (int i = 0; i < rows.size(); ++i) {
        const InstallmentRow& row = rows.at(i);
        if (keeps.at(i)) {
            // The received totals and the session are not named in the UPDATE, so they keep their
            // stored values. The four labels, seven schedule values and the key must follow the
            // order of the marks.
            QVariantList values{text(h.transactionType), text(h.caseNo), h.accountId, text(h.accountName)};
            values << scheduleValues(row) << row.installmentId;
            db::exec(conn(),
                QStringLiteral("UPDATE Installments SET TransactionType = ?, CaseNo = ?, AccountID = ?, AccountName = ?, "
                               "InstallmentNo = ?, InstallmentDate = ?, InstallmentAmt = ?, HireChargesAmt = ?, "
                               "ContingencyAmt = ?, CapitalAmt = ?, CapitalBalance = ? WHERE InstallmentID = ?"),
                values);
            continue;
        }
        insertInstallment(h, row, next++);
    }
}

// While the schedule is locked only the copies of the case's number and
// party on its installments follow the case.
void relabelInstallments(const RowHeader& h)
{
    db::exec(conn(),
        QStringLiteral("UPDATE Installments SET TransactionType = ?, CaseNo = ?, AccountID = ?, AccountName = ? "
                       "WHERE VoucherID = ?"),
        {text(h.transactionType), text(h.caseNo), h.accountId, text(h.accountName), h.voucherId});
}

bool financeLockedNow(qint64 voucherId)
{
    // One such voucher is enough to lock the schedule. A refund or the closing does not lock it,
    // though partyFixedNow counts both as fixing the party.
    return db::scalar(conn(),
               QStringLiteral("SELECT 1 FROM Voucher WHERE CaseID = ? AND TransactionType IN "
                              "('Installment Receipt','Expense Voucher') LIMIT 1"),
               {voucherId})
        .isValid();
}

// A voucher of the case posted to its party: a receipt, an expense voucher,
// a refund or rebate, the closing.
bool partyFixedNow(qint64 voucherId)
{
    return db::scalar(conn(),
               QStringLiteral("SELECT 1 FROM Voucher WHERE CaseID = ? AND VoucherID <> ? AND TransactionType IN "
                              "('Installment Receipt','Expense Voucher','Refund','Close Case') LIMIT 1"),
               {voucherId, voucherId})
        .isValid();
}

// The installments a New Case keeps (the rows it writes, or the stored ones
// while its schedule is locked: the window's rows must be those) add up to
// what its opening entries debit its hirer with (PlanRepaysCase), as the
// books audit holds it. Asked inside the save's transaction.
std::optional<CaseRefusal> planRefusal(const CaseRecord& r, bool locked)
{
    PlanFigures plan;
    // All figures are compared and summed as whole paise in integers, so a long schedule gathers
    // no rounding error.
    plan.loan = amounts::Paise(r.disbursment);
    plan.hireCharges = amounts::Paise(r.hireCharges);
    plan.agreedValue = amounts::Paise(r.agreedValue);
    plan.advanceEmi = amounts::Paise(r.advanceEMI);
    if (locked) {
        // A plan built again is not written over a schedule with receipts.
        bool samePlan = true;
        // The window's rows are matched by position with the stored ones, in the order
        // ReadCaseInstallments gives. With 12 rows stored and 10 in the window, the 11th finds no
        // partner and the plan counts as changed; with 13 in the window each stored row matches,
        // but the counts differ. The sums are taken from the stored rows, as these are the ones
        // that stay.
        QSqlQuery q = db::exec(conn(),
            QStringLiteral("SELECT InstallmentAmt, ContingencyAmt FROM Installments WHERE VoucherID = ? "
                           "ORDER BY InstallmentNo, InstallmentID"),
            {r.voucherId});
        while (q.next()) {
            const qint64 amount = amounts::Paise(q.value(0).toDouble());
            if (plan.installments >= r.installments.size()
                || amounts::Paise(r.installments.at(plan.installments).installmentAmt) != amount)
                samePlan = false;
            plan.total += amount;
            plan.contingency += amounts::Paise(q.value(1).toDouble());
            ++plan.installments;
        }
        if (!samePlan || plan.installments != r.installments.size())
            return RefusalAt(kPlanLockedText, msg::Icon::Critical, CaseField::Installments);
        // A case keeping the figures it is stored with is debited as before:
        // its received plan is not judged again (one stored by an older
        // program may stand further off than the rule allows, and no step of
        // the clerk's could mend it).
        QSqlQuery stored = db::exec(conn(),
            QStringLiteral("SELECT Disbursment, HireCharges, AgreedValue, AdvanceEMI FROM Voucher WHERE VoucherID = ?"),
            {r.voucherId});
        if (stored.next() && amounts::Paise(stored.value(0).toDouble()) == plan.loan
            && amounts::Paise(stored.value(1).toDouble()) == plan.hireCharges
            && amounts::Paise(stored.value(2).toDouble()) == plan.agreedValue
            && amounts::Paise(stored.value(3).toDouble()) == plan.advanceEmi)
            return std::nullopt;
    } else {
        // Here the rows of the record are the ones about to be written, so they are what is added
        // up.
        for (const InstallmentRow& row : r.installments) {
            plan.total += amounts::Paise(row.installmentAmt);
            plan.contingency += amounts::Paise(row.contingencyAmt);
            ++plan.installments;
        }
    }
    if (PlanRepaysCase(plan))
        return std::nullopt;
    // A locked schedule is not built again: the figures it came from stay.
    return RefusalAt(locked ? kPlanLockedText
                            : QStringLiteral("Installment Plan Amount does not match with total loan amount + hire "
                                             "charges"),
        msg::Icon::Critical, locked ? CaseField::Finance : CaseField::Installments);
}

void throwIfRefused(const std::optional<CaseRefusal>& r)
{
    // The throw leaves the caller before its commit, so a refusal found late in a save keeps
    // nothing of what was written before it.
    if (r)
        throw CaseRefused(*r);
}

vouchers::VoucherHeader headerOf(const CaseRecord& r, const QString& caseNo, qint64 voucherId)
{
    vouchers::VoucherHeader h;
    h.transactionType = kNewCase;
    Q_UNUSED(voucherId);
    // The voucher number is the number at the start of the case number: "12A" is posted as 12,
    // while the full text goes into the CaseNo column.
    h.vchNo = vouchers::NumericValue(caseNo);
    h.date = r.date;
    h.session = vouchers::VoucherSession::current();
    h.columns = caseColumns(r, caseNo);
    return h;
}

// The variant of the case's opening entries: the option for a new entry, the
// case's own for a stored one.
bool entriesAtReceipt(const CaseRecord& r)
{
    return r.voucherId == 0 ? ReceiptBasedSystem() : BooksHireChargesAtReceipt(r.voucherId);
}

QList<vouchers::PostingLine> checkedEntries(const CaseRecord& r, bool receiptBased)
{
    // The lines are built twice: without names for the check, then with the account names for the
    // posting. An unbalanced case is thrown out before any name is looked up.
    throwIfRefused(balanceRefusal(r, receiptBased));
    return OpeningEntries(r, receiptBased);
}

} // namespace

QVariant StoredFlag(bool on)
{
    return yn(on);
}

QVariant StoredText(const QString& s)
{
    return text(s);
}

QDate ReadStoredDate(const QVariant& v)
{
    return readDate(v);
}

void AddCommonCaseColumns(const CaseRecord& r, const std::function<void(const char*, const QVariant&)>& add)
{
    // The callback decides where each column goes; caseColumns gathers them for the voucher
    // header. ReadCommonCaseColumns walks the same four tables, so what is written here is read
    // back under the same names.
    for (const NumberColumn& c : kNumbers)
        add(c.name, c.money ? amounts::Rounded(r.*(c.field)) : r.*(c.field));
    for (const TextColumn& c : kTexts)
        add(c.name, text(r.*(c.field)));
    for (const FlagColumn& c : kFlags)
        add(c.name, yn(r.*(c.field)));
    for (const ReminderColumn& c : kReminders) {
        const ReminderDate& d = r.*(c.field);
        add(c.flag, yn(d.remind));
        // An unticked reminder stores no date (an update clears the old one).
        add(c.date, d.remind ? storedDate(d.date) : QVariant(QMetaType::fromType<QString>()));
    }
}

void ReadCommonCaseColumns(CaseRecord& r, const std::function<QVariant(const char*)>& col)
{
    // The callback may answer with an invalid QVariant for a column it does not have; the field
    // then becomes 0, an empty text or off.
    for (const NumberColumn& c : kNumbers)
        r.*(c.field) = col(c.name).toDouble();
    for (const TextColumn& c : kTexts)
        r.*(c.field) = col(c.name).toString();
    for (const FlagColumn& c : kFlags)
        r.*(c.field) = isY(col(c.name));
    for (const ReminderColumn& c : kReminders) {
        ReminderDate& d = r.*(c.field);
        d.remind = isY(col(c.flag));
        // A date stored beside an unticked flag is not taken over, in keeping with the way the
        // pair is written.
        d.date = d.remind ? readDate(col(c.date)) : QDate();
    }
}

// ---------------------------------------------------------------------------

QString AmountRefusalText(double value)
{
    return amounts::IsTooLarge(value) ? amounts::TooLargeMessage() : QStringLiteral("Please enter a valid amount");
}

CaseRefusal RefusalAt(const QString& text, msg::Icon icon, CaseField field, int row)
{
    CaseRefusal r;
    r.text = text;
    r.icon = icon;
    r.field = field;
    r.row = row;
    return r;
}

// The base class is built before m_refusal, so refusal.text is still whole when it is read here
// and is moved from only afterwards.
CaseRefused::CaseRefused(CaseRefusal refusal)
    : ProgramError(QStringLiteral("Case"), refusal.text), m_refusal(std::move(refusal))
{
}

PlanTotals PlanTotalsOf(const QList<InstallmentRow>& rows)
{
    // Only the four amount columns are summed. The capital of a row goes in as its principal; its
    // number, due date and remaining balance play no part.
    QList<ScheduleRow> amounts;
    amounts.reserve(rows.size());
    for (const InstallmentRow& r : rows) {
        ScheduleRow a;
        a.installment = r.installmentAmt;
        a.hireCharges = r.hireChargesAmt;
        a.contingency = r.contingencyAmt;
        a.principal = r.capitalAmt;
        amounts << a;
    }
    return SumPlanColumns(amounts);
}

CaseRecord CaseInPaise(CaseRecord r)
{
    // Works on its own copy, so the caller's record keeps the typed figures. Rates and counts are
    // passed over, because cutting an interest rate to two decimals would change the plan. The
    // limit, plan and balance checks of a save all see the figures after this step.
    for (std::span<const NumberColumn> columns : {std::span<const NumberColumn>(kNumbers),
             std::span<const NumberColumn>(kNewCaseNumbers)})
        for (const NumberColumn& c : columns)
            if (c.money)
                r.*(c.field) = amounts::TakenInPaise(r.*(c.field));
    for (InstallmentRow& row : r.installments)
        for (double* v : {&row.installmentAmt, &row.hireChargesAmt, &row.contingencyAmt, &row.capitalAmt,
                 &row.capitalBalance})
            *v = amounts::TakenInPaise(*v);
    return r;
}

bool CaseCreditsDeposit(const CaseRecord& record)
{
    // Only the variant that books the hire charges at the start has a line for the contingency
    // deposit, so the answer is the opposite of the receipt basis.
    return !entriesAtReceipt(record);
}

PlanBoxes PlanBoxesOf(const CaseRecord& record)
{
    PlanBoxes b;
    // The plan's loan amount is the disbursment field; the record also has a field named
    // loanAmount, which is stored but not used for the plan.
    b.loanAmount = record.disbursment;
    b.installments = record.noOfInstallments;
    b.interestRate = record.interestRate;
    b.hireCharges = record.hireCharges;
    b.contingency = record.contingencyDeposit;
    b.firstInstallment = record.installmentFirst;
    b.restInstallment = record.installmentRest;
    b.advanceEmi = record.advanceEMI;
    b.agreedValue = record.agreedValue;
    b.firstDueDate = record.installmentDueDate;
    b.method = MethodFromText(record.calculationMethod);
    // A record without a voucher key has not been stored yet.
    b.newCase = record.voucherId == 0;
    return b;
}

std::optional<CaseRefusal> CheckCase(const CaseRecord& record, const PlanTotals& totals)
{
    // The plan is checked here in each case. The case number and the comparison with stored
    // installments are not asked; those refusals can still come from SaveNewCase or UpdateCase.
    if (auto r = checkRecord(record, true, totals))
        return r;
    return balanceRefusal(record, entriesAtReceipt(record));
}

qint64 ProposeCaseNumber(const QString& box)
{
    QVariant largest = db::scalar(conn(),
        QStringLiteral("SELECT MAX(VchNo) FROM Voucher WHERE TransactionType IN ('New Case','Old Case') AND ")
            + numbering::kNumberInBound);
    // The numbers of the year before's running cases are taken too: this
    // year takes those cases over under them.
    const QVariant before = otheryearcases::largestRunningNumberInYearBefore();
    // The larger of the two numbers counts. With 45 here and 52 in the year before, NumberAfter
    // goes on from 52. A Null on one side leaves the other number, and when both are Null a Null
    // is passed on.
    if (!before.isNull() && (largest.isNull() || before.toDouble() > largest.toDouble()))
        largest = before;
    return numbering::NumberAfter(largest, box);
}

namespace {

// Why the case number may not be stored for the case because of another
// year: a running case of the year before carries it (the Old Case of its
// party excepted: that is its take-over), or the next year has taken over
// a case of the party and number already. Asked of a new case, and of a
// stored one whose number or party changes. Nothing when it may.
std::optional<QString> otherYearRefusal(const CaseRecord& r, const QString& caseNo, qint64 exceptVoucherId,
    const QString& box)
{
    // A stored case that keeps its number and party passes at once, so an edit of its other fields
    // does not depend on whether the file of the year before can be read.
    if (exceptVoucherId != 0) {
        QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT CaseNo, AccountID FROM Voucher WHERE VoucherID = ?"),
            {exceptVoucherId});
        if (q.next() && q.value(0).toString() == caseNo && q.value(1).toLongLong() == r.accountId)
            return std::nullopt;
    }
    const otheryearcases::InYearBefore before = otheryearcases::runningInYearBefore(caseNo);
    // An unreadable year refuses the number, because a clash with a running case there could not
    // be ruled out.
    if (before.unreadable)
        return QStringLiteral("The year this company was carried from cannot be read (%1); whether a case of %2 %3 "
                              "is running there cannot be told.\rSave this case again once that year's file can be read.")
            .arg(*before.unreadable, box, caseNo);
    const bool oldCase = r.transactionType == QLatin1String("Old Case");
    // The party's key in the year before can differ from its key here, so it is looked up before
    // it is compared. A result of 0 means no match and must not be held equal to a case without a
    // party.
    const qint64 keyThere = acrossyears::keyInYearBefore(conn(), r.accountId);
    for (const otheryearcases::RunningCase& c : before.cases) {
        if (oldCase && keyThere != 0 && c.accountId == keyThere)
            continue; // its take-over
        return QStringLiteral("%1 %2 is the number of Case No. %2 of %3, still running in the year before (%4); this "
                              "year takes it over under that number.\rEnter another %1 for this case.")
            .arg(box, caseNo, c.party, before.year);
    }
    return otheryearcases::takenOverInNextYearRefusal(r.accountId, caseNo, box);
}

} // namespace

QString CaseNumberToStore(const CaseRecord& r, qint64 exceptVoucherId, const QString& box)
{
    // The refusals follow in this order: no voucher number at all, a leading number that is not a
    // whole one from 1, and a number taken in this year or claimed by another. A number that
    // passes is returned unchanged.
    const QString caseNo = r.caseNo;
    // The case's voucher number is the number the case number starts with.
    const double number = vouchers::NumericValue(caseNo);
    if (!numbering::IsVoucherNumber(number))
        throw CaseRefused(RefusalAt(QStringLiteral("Please Enter a Valid Case No."), msg::Icon::Information,
            CaseField::CaseNo));
    // A case number that starts with a number ("12A") starts with a whole
    // number from 1, as every voucher number; one that starts with none
    // ("A12") is numbered 0.
    static const QRegularExpression startsWithNumber(QStringLiteral("^\\s*[+-]?\\.?[0-9]"));
    // "0" and "12.5" start with a digit and are refused; "12A" passes with 12. "A12" does not
    // match the pattern, so its number 0 is let through.
    if (startsWithNumber.match(caseNo).hasMatch() && (number == 0 || !numbering::IsStoredNumber(number)))
        throw CaseRefused(RefusalAt(numbering::NumberOutOfRange::notWhole(number, box, caseNo.trimmed()).description(),
            msg::Icon::Information, CaseField::CaseNo));
    const bool takenHere = CaseNumberTaken(caseNo, exceptVoucherId);
    const std::optional<QString> otherYear
        = takenHere ? std::nullopt : otherYearRefusal(r, caseNo, exceptVoucherId, box);
    if (!takenHere && !otherYear)
        return caseNo;
    // A new case that still carries the number proposed to it moves on when that number has been
    // taken meanwhile: proposed 46, now stored for another case, becomes the next proposal if that
    // one is free. A number the clerk typed, or one of a stored case, is never replaced but
    // refused below. SaveResult returns the number that was really used.
    if (exceptVoucherId == 0 && !r.proposedCaseNo.isEmpty() && caseNo == r.proposedCaseNo) {
        const QString next = QString::number(ProposeCaseNumber(box));
        if (!CaseNumberTaken(next, 0) && !otherYearRefusal(r, next, 0, box))
            return next;
    }
    if (otherYear)
        throw CaseRefused(RefusalAt(*otherYear, msg::Icon::Information, CaseField::CaseNo));
    throw CaseRefused(RefusalAt(QStringLiteral("Agreement No. ") + caseNo + QStringLiteral(" already exists"),
        msg::Icon::Information, CaseField::CaseNo));
}

double CaseVoucherNumber(const QString& caseNo, qint64 voucherId)
{
    // Three sources in turn: the number the case number starts with, the stored voucher number, a
    // fresh proposal. "12A" gives 12; "A12" gives 7 for a stored case with the voucher number 7,
    // and the next free number for a new one.
    const double typed = vouchers::NumericValue(caseNo);
    if (typed != 0)
        return typed;
    if (voucherId != 0) {
        const double stored = db::scalar(conn(),
            QStringLiteral("SELECT VchNo FROM Voucher WHERE VoucherID = ? AND ") + numbering::kNumberInBound,
            {voucherId})
                                  .toDouble();
        if (stored != 0)
            return stored;
    }
    return double(ProposeCaseNumber());
}

bool CaseNumberTaken(const QString& caseNo, qint64 exceptVoucherId)
{
    // A blank number never counts as taken. A stored case passes its own key as the exception, so
    // that saving it under an unchanged number does not clash with itself; a new case passes 0.
    if (caseNo.trimmed().isEmpty())
        return false;
    return db::scalar(conn(),
               QStringLiteral("SELECT 1 FROM Voucher WHERE CaseNo = ? AND TransactionType IN ('New Case','Old Case') "
                              "AND VoucherID <> ? LIMIT 1"),
               {caseNo, exceptVoucherId})
        .isValid();
}

bool ReceiptBasedSystem()
{
    // The option is kept in the column PrintCompanyName, whatever that name suggests: "Y" there
    // means that hire charges are booked at receipt. Null and other texts mean that they are
    // booked at the start.
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT PrintCompanyName FROM Options LIMIT 1"));
    if (!q.next())
        throw db::SqlError(3021, QStringLiteral("No current record."));
    return !q.value(0).isNull() && q.value(0).toString() == QLatin1String("Y");
}

bool BooksHireChargesAtReceipt(qint64 caseId)
{
    // The basis recorded for the case wins. Only without such a row is it worked out from the
    // entries by the expression from schemaupgrade. A key that names no case gives no value and so
    // reads as false.
    const QVariant basis = db::scalar(conn(),
        QStringLiteral("SELECT IFNULL((SELECT b.AtReceipt FROM CaseHireChargesBasis b WHERE b.VoucherID = v.VoucherID), ")
            + schemaupgrade::HireChargesBasisOfEntriesSql()
            + QStringLiteral(") FROM Voucher v WHERE v.VoucherID = ? AND v.TransactionType IN ('New Case','Old Case')"),
        {caseId});
    return basis.toString() == QLatin1String("Y");
}

void RecordHireChargesBasis(qint64 caseId, bool atReceipt)
{
    // A repeated save replaces the row instead of adding one; this relies on VoucherID being the
    // unique key of the table.
    db::exec(conn(), QStringLiteral("INSERT OR REPLACE INTO CaseHireChargesBasis (VoucherID, AtReceipt) VALUES (?, ?)"),
        {caseId, yn(atReceipt)});
}

QList<vouchers::PostingLine> OpeningEntries(const CaseRecord& record, bool receiptBased)
{
    return entries(record, receiptBased, [](qint64 id) { return GetAccountNameField(id); });
}

QList<PaperRow> PaperList()
{
    QList<PaperRow> out;
    // Each paper comes back as not received. LoadCase reads the same papers in the same order, but
    // with the marks stored for the case.
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT PaperID, PaperName FROM Paper ORDER BY PaperName"));
    while (q.next())
        if (!q.value(1).isNull())
            out.append({q.value(0).toLongLong(), q.value(1).toString(), false});
    return out;
}

std::optional<CaseRecord> LoadCase(qint64 voucherId)
{
    // The record and its digest of one moment.
    const records::Snapshot moment;
    QSqlQuery q = db::exec(conn(), QStringLiteral("SELECT * FROM Voucher WHERE VoucherID = ?"), {voucherId});
    if (!q.next())
        return std::nullopt;
    const QSqlRecord rec = q.record();
    // Looked up by name, so a column missing from this database gives an invalid value and loads
    // as empty instead of failing the whole case.
    auto col = [&](const char* name) -> QVariant {
        const int i = rec.indexOf(QString::fromLatin1(name));
        return i < 0 ? QVariant() : q.value(i);
    };

    CaseRecord r;
    r.voucherId = col("VoucherID").toLongLong();
    // The stamp travels with the record to UpdateCase, which hands it to RequireLoaded before it
    // relies on the stored case.
    r.loaded = records::LoadedVoucher(r.voucherId, col("TransactionType"), col("VchNo"), col("Date"), col("CaseNo"));
    r.transactionType = col("TransactionType").toString();
    r.date = readDate(col("Date"));
    r.accountId = col("AccountID").toLongLong();
    r.accountId1 = col("AccountID1").toLongLong();
    r.salesmanId = col("ON1").toLongLong();
    r.installmentDueDate = readDate(col("InstallmentDueDate"));
    r.expiryDate = readDate(col("ExpiryDate"));
    r.caseNo = col("CaseNo").toString();
    ReadCommonCaseColumns(r, col);
    for (const NumberColumn& c : kNewCaseNumbers)
        r.*(c.field) = col(c.name).toDouble();
    for (const TextColumn& c : kNewCaseTexts)
        r.*(c.field) = col(c.name).toString();
    for (const TextColumn& c : kPersonal)
        r.*(c.field) = col(c.name).toString();
    // Only "IRR" is kept as such; anything else is the flat method.
    if (r.calculationMethod != QLatin1String("IRR"))
        r.calculationMethod = QStringLiteral("Flat");
    // Gives up the statement on Voucher before the side tables are read. The lambda col reads
    // through q, so it must not be called after this line.
    q = QSqlQuery();

    r.installments = ReadCaseInstallments(voucherId);

    // Cheques with the same number come back in rowid order, which keeps repeated lines steady
    // from one load to the next.
    QSqlQuery pdc = db::exec(conn(),
        QStringLiteral("SELECT PDCNo, PDCDate FROM PDC WHERE VoucherID = ? ORDER BY PDCNo, rowid"), {voucherId});
    while (pdc.next())
        r.cheques.append({pdc.value(0).toString(), pdc.value(1).toString()});

    QSqlQuery att = db::exec(conn(),
        QStringLiteral("SELECT DocumentName, Description, Path FROM Attachments WHERE VoucherID = ? ORDER BY rowid"),
        {voucherId});
    while (att.next())
        r.attachments.append({att.value(0).toString(), att.value(1).toString(), att.value(2).toString()});

    // The list follows the Paper table, not the rows of the case. A paper added since the case was
    // saved appears as not received, and one no longer in Paper does not appear, even if the case
    // has a row for it.
    QList<PaperRow>* lists[] = {&r.papersHirer, &r.papersG1, &r.papersG2};
    for (int i = 0; i < 3; ++i) {
        QSqlQuery p = db::exec(conn(),
            QStringLiteral("SELECT p.PaperID, p.PaperName, (SELECT s.Received FROM %1 s WHERE s.VoucherID = ? AND "
                           "s.PaperID = p.PaperID LIMIT 1) FROM Paper p WHERE p.PaperName IS NOT NULL "
                           "ORDER BY p.PaperName")
                .arg(paperTables().at(i)),
            {voucherId});
        while (p.next())
            lists[i]->append({p.value(0).toLongLong(), p.value(1).toString(), isY(p.value(2))});
    }

    r.closedOn = readDate(db::scalar(conn(),
        QStringLiteral("SELECT Date FROM Voucher WHERE CaseID = ? AND TransactionType = 'Close Case' "
                       "ORDER BY VoucherID LIMIT 1"),
        {voucherId}));
    // Taken at the time of loading only; UpdateCase asks again inside its own transaction and goes
    // by that answer.
    r.financeLocked = financeLockedNow(voucherId);
    return r;
}

SaveResult SaveNewCase(const CaseRecord& shown)
{
    // Every amount is taken in whole paise once, before anything is checked
    // or derived from it.
    const CaseRecord record = CaseInPaise(shown);
    // Everything from here to the commit stands or falls together, and the number is checked in
    // the same transaction that stores it.
    db::Transaction tx(conn());
    // A plan given is checked as the case window checks it, and its
    // installments add up to what the hirer is debited with.
    throwIfRefused(checkRecord(record, !record.installments.isEmpty(), PlanTotalsOf(record.installments)));
    throwIfRefused(planRefusal(record, false));
    const QString caseNo = CaseNumberToStore(record, 0);
    const vouchers::VoucherHeader header = headerOf(record, caseNo, 0);
    const bool atReceipt = ReceiptBasedSystem();
    // The posting comes before the side rows because it yields the key they are stored under.
    const qint64 id = vouchers::PostVoucher(header, checkedEntries(record, atReceipt));
    RecordHireChargesBasis(id, atReceipt);

    const RowHeader h{id, header.transactionType, caseNo, record.accountId, record.accountName,
        header.session->id, header.session->name};
    writeCheques(h, record.cheques);
    for (int i = 0; i < 3; ++i)
        writePapers(h, paperTables().at(i),
            i == 0 ? record.papersHirer : (i == 1 ? record.papersG1 : record.papersG2));
    writeNewInstallments(h, record.installments);
    writeAttachments(h, record.attachments);
    tx.commit();
    // The number may differ from the one shown, so the caller should go by the returned one.
    return {id, caseNo};
}

SaveResult UpdateCase(const CaseRecord& shown)
{
    const CaseRecord record = CaseInPaise(shown);
    db::Transaction tx(conn());
    // First in the transaction, ahead of the checks and writes that take the stored case to be the
    // one that was loaded.
    records::RequireLoaded(record.loaded, record.voucherId);
    // A plan given is checked where its rows are written: a case with
    // receipts keeps its stored installments.
    throwIfRefused(checkRecord(record, !record.installments.isEmpty() && !financeLockedNow(record.voucherId),
        PlanTotalsOf(record.installments)));
    const qint64 id = record.voucherId;
    QVariant sessionId, sessionName;
    {
        // The session and the party are read before the voucher is rewritten. The side rows keep
        // the stored session, and the old party is needed to tell whether the party is being
        // changed.
        QSqlQuery q = db::exec(conn(),
            QStringLiteral("SELECT SessionID, SessionName, TransactionType, AccountID FROM Voucher WHERE VoucherID = ?"),
            {id});
        // Only a stored new case is written again here.
        if (id == 0 || !q.next() || q.value(2).toString() != kNewCase)
            throw db::SqlError(3021, QStringLiteral("No current record."));
        sessionId = q.value(0);
        sessionName = q.value(1);
        CheckStoredCaseChange(id, q.value(3).toLongLong(), record);
    }
    // One answer serves both the plan check and the choice below between relabelling and
    // rewriting. The two must agree, or a plan could be judged by rows other than those that stay.
    const bool locked = financeLockedNow(id);
    throwIfRefused(planRefusal(record, locked));
    const QString caseNo = CaseNumberToStore(record, id);
    const vouchers::VoucherHeader header = headerOf(record, caseNo, id);
    // The case keeps the variant it was entered with.
    const bool atReceipt = BooksHireChargesAtReceipt(id);
    // The basis has been read before this call for a reason: a case without a recorded basis has
    // it worked out from its entries, which are replaced here. It is recorded right afterwards, so
    // the next save need not work it out.
    vouchers::RewriteVoucher(record.loaded, header, checkedEntries(record, atReceipt));
    RecordHireChargesBasis(id, atReceipt);

    const RowHeader h{id, header.transactionType, caseNo, record.accountId, record.accountName, sessionId, sessionName};
    // Cheques, papers and attachments carry no key to preserve, so their rows are deleted and
    // written anew in the order of the lists. The installments are dealt with separately below.
    deleteSideRows(id, false);
    writeCheques(h, record.cheques);
    for (int i = 0; i < 3; ++i)
        writePapers(h, paperTables().at(i),
            i == 0 ? record.papersHirer : (i == 1 ? record.papersG1 : record.papersG2));
    if (locked)
        relabelInstallments(h);
    else
        rewriteInstallments(h, record.installments);
    writeAttachments(h, record.attachments);
    tx.commit();
    return {id, caseNo};
}

std::optional<CaseRefusal> DeleteRefusal(qint64 voucherId)
{
    // Receipts are looked for in the Receipt table as well as among the vouchers; a hit in either
    // is enough. They are tested first so that the clerk gets the more exact of the two messages.
    const bool receipts =
        db::scalar(conn(), QStringLiteral("SELECT 1 FROM Receipt WHERE CaseID = ? LIMIT 1"), {voucherId}).isValid()
        || db::scalar(conn(),
               QStringLiteral("SELECT 1 FROM Voucher WHERE CaseID = ? AND TransactionType = 'Installment Receipt' "
                              "LIMIT 1"),
               {voucherId})
               .isValid();
    CaseRefusal r;
    r.icon = msg::Icon::Critical;
    r.title = QStringLiteral("Can Not Delete...!");
    if (receipts) {
        r.text = QStringLiteral("Some Installments have been received against this case\r"
                                "First Delete these installments and then try again to delete the selected case");
        return r;
    }
    // Any other voucher that names the case stands in the way, whatever its type. The case's own
    // row is left out, so one that carries its own key in CaseID does not block itself.
    const QVariant other = db::scalar(conn(),
        QStringLiteral("SELECT TransactionType FROM Voucher WHERE CaseID = ? AND VoucherID <> ? LIMIT 1"),
        {voucherId, voucherId});
    if (!other.isValid())
        return std::nullopt;
    r.text = QStringLiteral("Some Vouchers have been entered against this case\r"
                            "First Delete these vouchers and then try again to delete the selected case");
    return r;
}

bool DeleteCase(const records::Loaded& loaded)
{
    const qint64 voucherId = loaded.key;
    db::Transaction tx(conn());
    records::RequireLoaded(loaded);
    const QVariant type =
        db::scalar(conn(), QStringLiteral("SELECT TransactionType FROM Voucher WHERE VoucherID = ?"), {voucherId});
    // False means that there is no new case under this key, for instance an old case or a row
    // already gone. Nothing has been written at this point, so leaving without a commit loses
    // nothing.
    if (!type.isValid() || type.toString() != kNewCase)
        return false;
    throwIfRefused(DeleteRefusal(voucherId));
    // Each table here holds rows under the case's VoucherID. A further side table has to be added
    // to this list, or its rows would outlive the case.
    const char* tables[] = {"Voucher", "Installments", "Tran", "PDC", "Attachments", "PaperHirer", "PaperG1", "PaperG2",
        "CaseHireChargesBasis"};
    for (const char* t : tables)
        db::exec(conn(), QStringLiteral("DELETE FROM %1 WHERE VoucherID = ?").arg(QString::fromLatin1(t)), {voucherId});
    tx.commit();
    return true;
}

// ---------------------------------------------------------------------------

namespace {
RowHeader rowHeader(const CaseRowStamp& s)
{
    // Filled by position, so the order must follow the fields of RowHeader.
    return {s.voucherId, s.transactionType, s.caseNo, s.accountId, s.accountName, s.sessionId, s.sessionName};
}
} // namespace

void WriteCaseAttachments(const CaseRowStamp& stamp, const QList<AttachmentRow>& rows)
{
    // Only adds rows: those already stored for the voucher stay, so a caller that replaces the
    // list has to delete them first.
    writeAttachments(rowHeader(stamp), rows);
}

void WriteCaseInstallments(const CaseRowStamp& stamp, const QList<InstallmentRow>& rows)
{
    // Runs several statements without a transaction of its own, so the caller should hold one; a
    // failure halfway would otherwise leave the schedule partly rewritten. Neither the due dates
    // nor the lock on the schedule are checked here.
    rewriteInstallments(rowHeader(stamp), rows);
}

QList<InstallmentRow> ReadCaseInstallments(qint64 voucherId)
{
    QList<InstallmentRow> rows;
    QSqlQuery inst = db::exec(conn(),
        QStringLiteral("SELECT InstallmentNo, InstallmentDate, InstallmentAmt, HireChargesAmt, ContingencyAmt, "
                       "CapitalAmt, CapitalBalance, InstallmentID FROM Installments WHERE VoucherID = ? "
                       "ORDER BY InstallmentNo, InstallmentID"),
        {voucherId});
    while (inst.next()) {
        InstallmentRow row;
        row.installmentNo = inst.value(0).toDouble();
        // Given as day-first text because the save reads it back with dayFirstDate. A stored date
        // that cannot be read becomes an empty text.
        row.dueDate = dmy(readDate(inst.value(1)));
        row.installmentAmt = inst.value(2).toDouble();
        row.hireChargesAmt = inst.value(3).toDouble();
        row.contingencyAmt = inst.value(4).toDouble();
        row.capitalAmt = inst.value(5).toDouble();
        row.capitalBalance = inst.value(6).toDouble();
        // The key goes along so that rewriteInstallments can update this row in place and leave
        // its received totals alone.
        row.installmentId = inst.value(7).toLongLong();
        rows.append(row);
    }
    return rows;
}

QList<AttachmentRow> ReadCaseAttachments(qint64 voucherId)
{
    QList<AttachmentRow> rows;
    QSqlQuery att = db::exec(conn(),
        QStringLiteral("SELECT DocumentName, Description, Path FROM Attachments WHERE VoucherID = ? ORDER BY rowid"),
        {voucherId});
    while (att.next())
        rows.append({att.value(0).toString(), att.value(1).toString(), att.value(2).toString()});
    return rows;
}

QDate CaseClosedOn(qint64 voucherId)
{
    // Without a closing voucher there is no value, and readDate turns that into an invalid date,
    // which stands for a case still open. If there are several closings, the one with the lowest
    // VoucherID counts.
    return readDate(db::scalar(conn(),
        QStringLiteral("SELECT Date FROM Voucher WHERE CaseID = ? AND TransactionType = 'Close Case' "
                       "ORDER BY VoucherID LIMIT 1"),
        {voucherId}));
}

void CheckStoredCaseChange(qint64 voucherId, qint64 storedParty, const CaseRecord& record)
{
    // The receipts, charges, refunds and closing of a case are posted to its
    // party: once there are any, the party stays.
    if (storedParty != record.accountId && partyFixedNow(voucherId))
        throw CaseRefused(RefusalAt(kPartyFixedByReceipts, msg::Icon::Critical, CaseField::Party));
    // No voucher of the case is dated before it.
    const QDate firstVoucher = ReadStoredDate(db::scalar(conn(),
        QStringLiteral("SELECT MIN(substr(Date, 1, 10)) FROM Voucher WHERE CaseID = ? AND VoucherID <> ?"),
        {voucherId, voucherId}));
    // The same day is allowed: with a first voucher of 10 May the case may be dated 10 May but not
    // 11 May. MIN works on the text because year, month and day sort in that order, and a case
    // without vouchers gives an invalid date and no limit.
    if (firstVoucher.isValid() && record.date > firstVoucher)
        throw CaseRefused(RefusalAt(DatedAfterItsVouchersText(firstVoucher), msg::Icon::Information, CaseField::Date));
}

QString DatedAfterItsVouchersText(const QDate& firstVoucher)
{
    return QStringLiteral("The case can not be dated after its first voucher (")
        + firstVoucher.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(")");
}

bool CaseHasReceiptsOrExpenses(qint64 voucherId)
{
    return financeLockedNow(voucherId);
}

} // namespace cases
