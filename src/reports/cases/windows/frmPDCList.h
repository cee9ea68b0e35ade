#pragma once
// The post-dated cheque list: the cheques of the cases dated in the period,
// found by the starts of the party name, the case number and the cheque
// number, in pages of 20 (Enable Fast Search) or whole, with the total of the
// amounts listed. A row opens its case; Print exports the rows listed to a
// spreadsheet.
//
// A query keeps its lines; a page turn shows a slice of them. The dates
// start at today's date. The lines of a large period are read off the GUI
// thread (BackgroundBuild); the search boxes stay open for typing.

#include "reports/cases/PdcList.h"
#include "ui/ChildWindow.h"

class BackgroundBuild;
class QKeyEvent;
class QTreeWidgetItem;

namespace Ui {
class frmPDCList;
}

class frmPDCList : public ChildWindow {
    Q_OBJECT
public:
    explicit frmPDCList(QWidget* parent = nullptr);
    ~frmPDCList() override;

    void openWith(const OpenRequest& request) override;

    Ui::frmPDCList* form() const { return ui; }

    // OK and each keystroke in Party Name and Case No.
    void LoadPdcList();
    void FillPdcPage(int page);
    void FillPdcList();
    void OpenSelectedCase();
    // Print: the workbook of the lines listed, saved where the user chooses
    // and opened with the desktop's program; nothing when the list is empty.
    // Many lines are written off the GUI thread. Returns the file chosen
    // (empty when cancelled).
    QString ExportPdcList();

    const QList<pdc::PdcLine>& lines() const { return m_lines; }
    QList<pdc::PdcLine> shownLines() const { return m_lines.mid(m_shownFirst, m_shownCount); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows lines first.. of the query; made: their rows where already made.
    void fill(int first, int count, QList<QTreeWidgetItem*> made = {});
    bool ownKey(QKeyEvent* key);

    Ui::frmPDCList* ui;
    BackgroundBuild* m_build;
    QList<pdc::PdcLine> m_lines;
    QDate m_listedFrom;
    QDate m_listedTo;
    int m_shownFirst = 0;
    int m_shownCount = 0;
    bool m_placed = false;
};
