#pragma once
// The prompt for a user of a chosen company: a frame with the user name and
// password boxes, shown by every window that works on a company while none is
// open (creation copying its masters, backup, restore, change of financial
// year, deletion). ask() runs the check of CompanyAccess and shows its
// refusal; the window goes on only with the grant it returns.

#include "data/CompanyAccess.h"

#include <QGroupBox>
#include <functional>
#include <optional>

class QLineEdit;

class CompanyUserBox : public QGroupBox {
    Q_OBJECT
public:
    explicit CompanyUserBox(QWidget* parent = nullptr);

    companyaccess::Credentials credentials() const;
    void clear();

    // What was typed is for the company chosen at the time: a new choice in
    // the company box empties both boxes.
    void clearOnChange(QLineEdit* companyBox);

    // Checks what is typed against the company in the folder. On a refusal,
    // a try during the throttle's wait, or a database that cannot be read for
    // the check, shows why, leaves the boxes as they are with the focus in
    // them and returns nothing.
    std::optional<companyaccess::Grant> ask(const QString& companyFolder);
    // The same for a restore over the company in the folder: a company whose
    // database is missing or cannot be read gives a grant still to be proven
    // by the backup (companyaccess::checkForRestore).
    std::optional<companyaccess::Grant> askForRestore(const QString& companyFolder);

private:
    std::optional<companyaccess::Grant> answerOf(
        const std::function<companyaccess::Answer(const companyaccess::Credentials&)>& check);

    QLineEdit* m_userName;
    QLineEdit* m_password;
};
