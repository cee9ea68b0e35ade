#include "cases/windows/ReceiptWindowSteps.h"

#include "platform/MessageBox.h"
#include "ui/ReportLibrary.h"
#include "vouchers/NumberText.h"
#include "vouchers/windows/VoucherWindowSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace receipts {

std::optional<SavedReceipt> SaveReceiptShown(const ReceiptEntry& entry,
    const std::function<void(ReceiptField)>& focusField)
{
    SavedReceipt saved;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        saved = SaveReceipt(entry);
    } catch (const ReceiptRefused& r) {
        QApplication::restoreOverrideCursor();
        msg::show(r.text(), msg::Buttons::Ok, msg::Icon::Information);
        focusField(r.field());
        return std::nullopt;
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        msg::standardError(e);
        return std::nullopt;
    }
    QApplication::restoreOverrideCursor();
    return saved;
}

bool FillPrintRowAndReportSaved(const ReceiptPrint& print)
{
    bool printed = false;
    try {
        printed = FillReceiptPrintingRow(print);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    msg::show(kInstallmentReceipt + QStringLiteral(" Transaction Saved"), msg::Buttons::Ok, msg::Icon::Information);
    return printed;
}

void OfferToPrintReceipt(bool rowFilled)
{
    try {
        if (rowFilled && AskToPrintReceipt()
            && msg::show(kPrintQuestion, msg::Buttons::YesNo, msg::Icon::Question, kPrintTitle) == msg::Answer::Yes)
            printing::showReportFile(kReceiptLayout);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

bool ConfirmAndDeleteReceipt(const QDate& date, const QString& tranType, qint64 receiptId, qint64 linkedId,
    qint64 caseId)
{
    const QString question = QStringLiteral("Date: ") + date.toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char('\r')
        + QStringLiteral("Type: ") + tranType + QLatin1Char('\r') + kDeleteQuestion;
    if (msg::show(question, msg::Buttons::YesNo, msg::Icon::Question) != msg::Answer::Yes)
        return false;
    try {
        DeleteReceipt(receiptId, linkedId, caseId);
    } catch (const std::exception& e) {
        msg::standardError(e, msg::Tail::TrailingBlank);
        return false;
    }
    return true;
}

void PrintReceiptShown(const ReceiptPrint& print)
{
    try {
        if (FillReceiptPrintingRow(print))
            printing::showReportFile(kReceiptLayout);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

bool AskCancelTransaction()
{
    return msg::askYesNo(QStringLiteral("Do you want to Cancel Transaction?"));
}

bool AllocateAmountOverLines(QLineEdit* amountBox, bool tickedOnly, const QList<InstallmentLine>& shown,
    const std::function<void(const QList<InstallmentLine>&)>& showLines)
{
    QList<InstallmentLine> lines = shown;
    const double amount = vouchers::NumericValue(amountBox->text());
    const bool allocated =
        tickedOnly ? AllocateOverTickedInstallments(lines, amount) : AllocateOverInstallments(lines, amount);
    showLines(lines);
    if (!allocated) {
        msg::show(kEnterAmountFirst, msg::Buttons::Ok, msg::Icon::Information, kAmountNotValidTitle);
        amountBox->setFocus();
        return false;
    }
    LockAmountBox(amountBox, true);
    return true;
}

void ShowCaseBalanceFigures(qint64 caseId, qint64 accountId, const QDate& date, QLabel* caseBalance,
    QLineEdit* ledgerBalance, QLabel* installmentDue, QLabel* ledgerDues)
{
    const CaseBalances b = ReadCaseBalances(caseId, accountId, date);
    caseBalance->setText(BalanceLine(QStringLiteral("Case Balance: "), b.caseBalance));
    ledgerBalance->setText(SignedAmountText(b.ledgerBalance));
    installmentDue->setText(BalanceLine(QStringLiteral("Inst. Due: "), b.installmentDue));
    ledgerDues->setText(BalanceLine(QStringLiteral("Ledger Bal: "), b.ledgerDues));
}

void LockAmountBox(QLineEdit* box, bool locked)
{
    box->setReadOnly(locked);
    box->setStyleSheet(locked ? QStringLiteral("background-color: #E0E0E0;") : QString());
}

void ProposeReceiptNumberInto(QLineEdit* numberBox)
{
    try {
        if (const auto n = ProposeReceiptNumber())
            numberBox->setText(QString::number(*n));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void RefuseTakenReceiptNumber(QLineEdit* numberBox, qint64 ownVoucherId)
{
    try {
        if (ReceiptNumberTaken(numberBox->text(), ownVoucherId)) {
            msg::show(kVchNoExists);
            numberBox->setFocus();
        }
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void GreyNumberBoxWhenNotRequired(QLineEdit* numberBox)
{
    try {
        if (ReceiptNumberNotRequired())
            voucherwindows::GreyNumberBox(numberBox);
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

void FillPaymentModeCombo(QComboBox* combo)
{
    combo->clear();
    try {
        for (const auto& [id, name] : CashAndBankAccounts())
            combo->addItem(name, QVariant::fromValue<qint64>(id));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

void ShowChequeDetailsFor(QWidget* frame, qint64 paymentAccountId)
{
    try {
        frame->setVisible(ShowsChequeDetails(paymentAccountId));
    } catch (const std::exception& e) {
        msg::standardError(e);
    }
}

} // namespace receipts
