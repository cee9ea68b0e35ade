/*
 * Adds up a scheme's figures; duePayment is set first because total reuses it: value 100, loan 80
 * and charges of 5 in all give duePayment 20 and total 25.
 */
#include "cases/SchemeTotals.h"

#include "platform/Rounding.h"

namespace cases {

QString SchemeTotals::duePaymentText() const
{
    return rounding::formatPlain(duePayment, 2);
}

QString SchemeTotals::totalText() const
{
    return rounding::formatPlain(total, 2);
}

SchemeTotals WorkOutSchemeTotals(const SchemeFigures& f)
{
    SchemeTotals t;
    t.duePayment = f.productValue - f.loanAmount;
    t.total = f.tempNo + f.insurance + f.processingFees + f.steepniFees + f.rc + f.coating + f.alloyWheels
        + f.extendedWarranty + f.advanceEMI + f.securityDeposits + t.duePayment;
    return t;
}

} // namespace cases
