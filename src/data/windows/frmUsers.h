#pragma once
// The users window: adds a user, finds one by user name, changes and deletes
// it. Shown by the Company > User item, and by company creation for the new
// company's first user; in that case it cannot close before the company has a
// user, and closing it closes the company and shows the sign-in window.

#include "ui/ChildWindow.h"

namespace Ui {
class frmUsers;
}

class frmUsers : public ChildWindow {
    Q_OBJECT
public:
    enum class Mode { Idle, Adding, Editing };

    explicit frmUsers(QWidget* parent = nullptr);
    ~frmUsers() override;

    void openWith(const OpenRequest& request) override;

    Mode mode() const { return m_mode; }
    // True when company creation showed the window.
    bool openedByCreation() const { return m_afterCreation; }

    // The search once the name was asked for (the Search button asks in an
    // input box first).
    void search(const QString& name);

    // After company creation the window stays until the company has a user;
    // while idle it starts a new entry instead of closing.
    bool confirmClose() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addClicked();
    void startAdding();
    void updateClicked();
    void deleteClicked();
    void ClearTextBoxes();
    void setMode(Mode mode);
    void save();
    void update();

    Ui::frmUsers* ui;
    Mode m_mode = Mode::Idle;
    qint64 m_foundUserId = 0;
    QString m_foundName;
    records::Loaded m_found; // the user as found: what Update and Delete check
    bool m_afterCreation = false;
    QString m_companyFolder; // the company the sign-in opens for after a creation
    QVariant m_companyId;    // and its record in the company list, when creation named it
};
