#pragma once
// The two interest calculators, one window class over two forms: cumulative
// interest in rests (frmIntrestCalculation, with the period combo) and
// interest on the running balance (frmIntrestCalculationOnBalance).

#include "reports/accounts/windows/InterestWindow.h"

class QComboBox;
class QLabel;

class InterestCalculatorWindow : public InterestWindow {
    Q_OBJECT
public:
    enum class Kind { Cumulative, OnBalance };
    explicit InterestCalculatorWindow(Kind kind, QWidget* parent = nullptr);
    ~InterestCalculatorWindow() override;

    void openWith(const OpenRequest& request) override;
    void OKClicked() override;

    Kind kind() const { return m_kind; }
    QLineEdit* receivableBox() const { return m_receivable; }
    QLineEdit* payableBox() const { return m_payable; }
    QLineEdit* openingBox() const { return m_opening; }
    QLabel* openingSideLabel() const { return m_openingSide; }

private:
    void clearResult();

    Kind m_kind;
    QLineEdit* m_rate = nullptr;
    QComboBox* m_period = nullptr;
    QLineEdit* m_receivable = nullptr;
    QLineEdit* m_payable = nullptr;
    QLineEdit* m_opening = nullptr;  // the balance standing at the from-date
    QLabel* m_openingSide = nullptr; // its "Dr." or "Cr."
    void* m_ui = nullptr; // the form class of the kind
};

class frmIntrestCalculation : public InterestCalculatorWindow {
    Q_OBJECT
public:
    explicit frmIntrestCalculation(QWidget* parent = nullptr) : InterestCalculatorWindow(Kind::Cumulative, parent) {}
};

class frmIntrestCalculationOnBalance : public InterestCalculatorWindow {
    Q_OBJECT
public:
    explicit frmIntrestCalculationOnBalance(QWidget* parent = nullptr)
        : InterestCalculatorWindow(Kind::OnBalance, parent)
    {
    }
};
