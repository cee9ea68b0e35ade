/*
 * Puts message boxes around reading and deleting a stored voucher, so that a window gets a plain
 * result while a failed read or delete is shown to the user. A delete builds its question from the
 * date and type handed in and from the number and amount stored at that moment, then hands the
 * record as loaded to DeleteVoucher.
 */
#include "vouchers/StoredVoucherActions.h"

#include "platform/Amounts.h"
#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/MessageBox.h"
#include "platform/Rounding.h"
#include "vouchers/NumberText.h"

#include <QSqlQuery>

namespace vouchers {

namespace {

db::SqlError noCurrentRecord()
{
    return db::SqlError(3021, QStringLiteral("No current record."));
}

} // namespace

std::optional<StoredVoucher> ReadVoucherOrReport(qint64 voucherId)
{
    try {
        if (auto v = ReadVoucher(voucherId))
            return v;
        // Thrown within the try, so that the handler below shows a missing voucher in the same box
        // as a failed read.
        throw noCurrentRecord();
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
    return std::nullopt;
}

QString DeleteQuestionLines(qint64 voucherId)
{
    try {
        QSqlQuery q = db::exec(db::CompanyDatabase,
            QStringLiteral("SELECT v.VchNo, CASE WHEN v.TransactionType = 'Old Case' THEN v.CaseBalance ELSE "
                           "(SELECT IFNULL(paise_total(t.Amount), 0.0) FROM Tran t WHERE t.VoucherID = v.VoucherID AND t.DC = 'D') END, "
                           "v.TransactionType, v.CaseNo FROM Voucher v WHERE v.VoucherID = ?"),
            {voucherId});
        if (!q.next())
            return {};
        // A case is known by its case number.
        const QString type = q.value(2).toString();
        const bool caseRow = type == QLatin1String("New Case") || type == QLatin1String("Old Case");
        const QString number = caseRow ? QStringLiteral("Case No: ") + q.value(3).toString()
                                       : QStringLiteral("Vch No: ") + PlainNumber(q.value(0).toDouble());
        // The amount passes through whole paise before it is grouped: 1234.5 becomes 123450 paise
        // and shows as 1,234.50. The closing carriage return is needed because the caller appends
        // its next sentence directly.
        return number + QStringLiteral("\rAmount: ")
            + rounding::formatGrouped(double(amounts::Paise(q.value(1).toDouble())) / 100.0) + QLatin1Char('\r');
    } catch (const std::exception&) {
        // A failed read costs the question these lines only; it is still asked.
        return {};
    }
}

void ShowChangedByAnotherUser(const records::ChangedByAnotherUser& refusal)
{
    msg::show(refusal.description(), msg::Buttons::Ok, msg::Icon::Critical);
}

bool AskAndDeleteVoucher(const records::Loaded& loaded, const QDate& date, const QString& type)
{
    const QString question = QStringLiteral("Date: ") + dates::text(date) + QStringLiteral("\rType: ") + type
        + QLatin1Char('\r') + DeleteQuestionLines(loaded.key)
        + QStringLiteral("Are you sure you want to Delete this Voucher?");
    if (!msg::askYesNo(question))
        return false;
    try {
        DeleteVoucher(loaded);
    } catch (const records::ChangedByAnotherUser& refusal) {
        // Handled ahead of the general case, so that the refusal appears in its own box.
        ShowChangedByAnotherUser(refusal);
        return false;
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
        return false;
    }
    return true;
}

} // namespace vouchers
