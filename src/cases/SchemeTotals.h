#pragma once
// The small sum sheet of a case's scheme ("Scheme Details"): the down payment
// is the product value less the loan amount, and the total adds the ten
// charges to that down payment. Both are shown "0.00" (a leading minus sign
// when negative); the loan amount itself is not part of the total.

#include <QString>

namespace cases {

struct SchemeFigures {
    double productValue = 0;
    double loanAmount = 0;
    // The ten charges: temp. no., insurance, processing fees, stamping fees,
    // R/C, coating, alloy wheels, extended warranty, advance EMI, security
    // deposits.
    double tempNo = 0, insurance = 0, processingFees = 0, steepniFees = 0, rc = 0, coating = 0, alloyWheels = 0,
           extendedWarranty = 0, advanceEMI = 0, securityDeposits = 0;
};

struct SchemeTotals {
    double duePayment = 0;
    double total = 0;
    QString duePaymentText() const;
    QString totalText() const;
};

// The down payment and the total, unrounded (the texts round for display).
SchemeTotals WorkOutSchemeTotals(const SchemeFigures& figures);

} // namespace cases
