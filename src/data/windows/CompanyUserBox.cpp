/*
 * Builds the user name and password form and turns what is typed into a grant for one company. The
 * two ask methods differ only in the check they hand to answerOf, which reads the boxes, runs the
 * check and shows a refusal or error itself. The caller therefore only has to see whether a grant
 * came back.
 */
#include "data/windows/CompanyUserBox.h"

#include "platform/MessageBox.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

CompanyUserBox::CompanyUserBox(QWidget* parent) : QGroupBox(parent)
{
    setTitle(QStringLiteral("User of the Company"));
    auto* form = new QFormLayout(this);
    m_userName = new QLineEdit(this);
    m_userName->setObjectName(QStringLiteral("txtUserName"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    auto* userLabel = new QLabel(QStringLiteral("&User Name:"), this);
    userLabel->setObjectName(QStringLiteral("lblUserName"));
    // The buddy lets the "&" shortcut of the label move the focus to the box.
    userLabel->setBuddy(m_userName);
    auto* passwordLabel = new QLabel(QStringLiteral("&Password:"), this);
    passwordLabel->setObjectName(QStringLiteral("lblPassword"));
    passwordLabel->setBuddy(m_password);
    form->addRow(userLabel, m_userName);
    form->addRow(passwordLabel, m_password);
}

companyaccess::Credentials CompanyUserBox::credentials() const
{
    return {m_userName->text(), m_password->text()};
}

void CompanyUserBox::clear()
{
    m_userName->clear();
    m_password->clear();
}

void CompanyUserBox::clearOnChange(QLineEdit* companyBox)
{
    // textChanged also fires when code sets the text, so a folder put in by a picker clears the
    // boxes just as typing does.
    connect(companyBox, &QLineEdit::textChanged, this, [this] { clear(); });
}

std::optional<companyaccess::Grant> CompanyUserBox::ask(const QString& companyFolder)
{
    // Capturing by reference holds because answerOf runs the check before it returns.
    return answerOf([&](const companyaccess::Credentials& c) { return companyaccess::check(companyFolder, c); });
}

std::optional<companyaccess::Grant> CompanyUserBox::askForRestore(const QString& companyFolder)
{
    return answerOf(
        [&](const companyaccess::Credentials& c) { return companyaccess::checkForRestore(companyFolder, c); });
}

std::optional<companyaccess::Grant> CompanyUserBox::answerOf(
    const std::function<companyaccess::Answer(const companyaccess::Credentials&)>& check)
{
    try {
        const companyaccess::Answer answer = check(credentials());
        if (answer.grant)
            return answer.grant;
        if (answer.verdict == companyaccess::Verdict::Waiting)
            msg::show(companyaccess::refusalText(answer), msg::Buttons::Ok, msg::Icon::Exclamation);
        else
            msg::show(companyaccess::refusalText(answer), msg::Buttons::Ok, msg::Icon::Critical);
    } catch (const std::exception& e) {
        // A check that throws ends like a refusal: a message, then no grant.
        msg::standardError(e, msg::Tail::TrailingBlank);
    }
    // With no user name typed the focus goes there, otherwise to the password, selected so that
    // the next try overwrites it.
    QLineEdit* back = m_userName->text().isEmpty() ? m_userName : m_password;
    // A box hidden within its window does not take the focus.
    if (isVisibleTo(window())) {
        back->setFocus();
        back->selectAll();
    }
    return std::nullopt;
}
