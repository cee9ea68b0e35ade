#pragma once
// The conversions window: six tabs of unit boxes; Enter in a box converts its
// value into the other units of its kind; hints in the status bar; a copy of
// the showing tab's values to the clipboard. It touches no database.

#include "ui/ChildWindow.h"
#include "ui/UnitConversions.h"

#include <QHash>
#include <QSet>
#include <memory>

class QLineEdit;

namespace Ui {
class frmConversions;
}

class frmConversions : public ChildWindow {
    Q_OBJECT
public:
    explicit frmConversions(QWidget* parent = nullptr);
    ~frmConversions() override;

    bool isCompanyWindow() const override { return false; }

    QLineEdit* box(conversions::Unit unit) const;
    const conversions::BoxValues& BoxValues() const { return m_values; }
    QString statusText() const;
    Ui::frmConversions* form() const { return ui.get(); }

    void ConvertFromBox(conversions::Unit unit);
    // Writes the stored values into the boxes, every tab's; a box of another
    // kind than `converted` whose text was typed and not yet converted keeps
    // that text.
    void ShowAllValues(conversions::Kind converted);
    // The copy of the showing tab's summary (Command2).
    void CopyResults();
    // Started by nothing in the window; kept for a converter of currencies.
    void StartCurrencyProgram();
    void ShowCurrencyProgramHint(int button, int shift, double x, double y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setStatus(const QString& text);

    std::unique_ptr<Ui::frmConversions> ui;
    conversions::BoxValues m_values{};
    QHash<QObject*, conversions::Unit> m_units;
    QHash<QObject*, QString> m_hints;
    // The boxes typed into since they were last written.
    QSet<QLineEdit*> m_typedText;
};
