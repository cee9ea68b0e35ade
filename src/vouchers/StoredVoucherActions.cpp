#include "vouchers/StoredVoucherActions.h"

#include "platform/Database.h"
#include "platform/DateText.h"
#include "platform/MessageBox.h"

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
        throw noCurrentRecord();
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
    return std::nullopt;
}

void ShowChangedByAnotherUser(const records::ChangedByAnotherUser& refusal)
{
    msg::show(refusal.description(), msg::Buttons::Ok, msg::Icon::Critical);
}

bool AskAndDeleteVoucher(const records::Loaded& loaded, const QDate& date, const QString& type)
{
    const QString question = QStringLiteral("Date: ") + dates::text(date) + QStringLiteral("\rType: ") + type
        + QStringLiteral("\rAre you sure you want to Delete this Voucher?");
    if (!msg::askYesNo(question))
        return false;
    try {
        DeleteVoucher(loaded);
    } catch (const records::ChangedByAnotherUser& refusal) {
        ShowChangedByAnotherUser(refusal);
        return false;
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
        return false;
    }
    return true;
}

} // namespace vouchers
