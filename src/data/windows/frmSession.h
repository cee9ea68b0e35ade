#pragma once
// The session window: lists, searches, adds, changes and deletes the open
// company's sessions and moves the active mark (sessions::).

#include "data/Sessions.h"
#include "ui/ChildWindow.h"

#include <memory>

namespace Ui {
class frmSession;
}

class frmSession : public ChildWindow {
    Q_OBJECT
public:
    explicit frmSession(QWidget* parent = nullptr);
    ~frmSession() override;

    void openWith(const OpenRequest& request) override;
    bool hasEntryInProgress() const override;

    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    void lv1_DblClick();
    void txtSessionName_LostFocus();
    void FillSessionList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearSessionTextBoxes();
    void backToBrowsing();
    bool adding() const;
    bool checkSessionBoxes(bool& onlyActive);
    void showRefusal(const sessions::Refusal& refusal);

    std::unique_ptr<Ui::frmSession> ui;
};
