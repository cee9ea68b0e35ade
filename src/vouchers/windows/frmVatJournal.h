#pragma once
// The VAT journal window: entries of VAT adjustments typed line by line,
// saved, browsed, changed and deleted. The main button's caption ("&New",
// "&Save", "&Update") is the window's state.

#include "ui/ChildWindow.h"
#include "vouchers/VatJournal.h"

namespace Ui {
class frmVatJournal;
}

class QKeyEvent;

class frmVatJournal : public ChildWindow {
    Q_OBJECT
public:
    explicit frmVatJournal(QWidget* parent = nullptr);
    ~frmVatJournal() override;

    void openWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override;

    void NewClicked();
    void SaveClicked();
    void AddVatJournalLine();
    void AddItemClicked();
    void EditSelectedLine();
    void RemoveSelectedLine();
    void DeleteClicked();
    void CloseClicked();
    void Browse(vatjournal::Browse button);
    void ClearVatJournalWindow();
    void ShowVatJournalEntry(const vatjournal::Entry& entry);

    // The lines the list shows.
    QList<vatjournal::Line> listedLines() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool previewKey(QKeyEvent* key);
    void recomputeTotal();
    void setIdle();
    void setBrowseEnabled(bool on);
    qint64 shownKey() const;

    Ui::frmVatJournal* ui;
    bool m_placed = false;
};
