#pragma once
// The standard-narration viewer: lists the distinct long narrations that
// stored vouchers carry and puts the chosen one into txtLongNarration of the
// window that asked. When it opens, its caller code (the narration caller
// code of the asking window) chooses the voucher types listed; every change
// of the search text after that lists the narrations of all types. A window
// that asks while the viewer is open becomes the one answered, without the
// opening list being read again.
//
// Opened by picklists::openNarrationViewer(window, narrationCallerCode,
// textOfTxtLongNarration).

#include "ui/windows/PickListWindow.h"

#include <memory>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace Ui {
class frmStdNarrationViewer;
}

class frmStdNarrationViewer : public PickListWindow {
    Q_OBJECT
public:
    explicit frmStdNarrationViewer(QWidget* parent = nullptr);
    ~frmStdNarrationViewer() override;

    void openWith(const OpenRequest& request) override;
    void reopenWith(const OpenRequest& request) override;

    void choose() override;

    QTreeWidget* list() const;
    QLineEdit* searchBox() const;

private:
    void FillNarrationList(const QStringList& narrations);
    void searchChanged();

    std::unique_ptr<Ui::frmStdNarrationViewer> ui;
};
