#pragma once
// Rows the master tests write by hand, completed as the program writes them.

#include "platform/Database.h"

#include <QString>

namespace masterfix {

// Vouchers dated and numbered; cases with their case number and hire-charges
// basis.
inline void completeVoucherRows()
{
    const auto exec = [](const char* sql) { db::exec(db::CompanyDatabase, QString::fromLatin1(sql)); };
    exec("UPDATE Voucher SET Date = '2024-05-01' WHERE IFNULL(Date, '') = ''");
    exec("UPDATE Voucher SET VchNo = VoucherID WHERE IFNULL(VchNo, 0) = 0");
    exec("UPDATE Voucher SET CaseNo = VoucherID WHERE TransactionType IN ('New Case', 'Old Case') "
         "AND IFNULL(CaseNo, '') = ''");
    exec("INSERT INTO CaseHireChargesBasis (VoucherID, AtReceipt) SELECT VoucherID, 'N' FROM Voucher v "
         "WHERE TransactionType IN ('New Case', 'Old Case') AND NOT EXISTS "
         "(SELECT 1 FROM CaseHireChargesBasis b WHERE b.VoucherID = v.VoucherID)");
}

} // namespace masterfix
