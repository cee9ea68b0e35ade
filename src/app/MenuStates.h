#pragma once
// The enabled states of the main window's menus and toolbar as plain data:
// the company-closed and company-open states, and the changes that the
// Company menu's commands, sign-in and company creation make to them. The
// main window keeps one MenuState and shows it; tests work on it directly.

#include <QHash>
#include <QString>

namespace menustates {

// The key of the toolbar as a whole in MenuState::enabled.
inline const QString kToolbar = QStringLiteral("Toolbar1");

struct MenuState {
    // Every item of the menu tree by name (separators and side bars too), and
    // kToolbar.
    QHash<QString, bool> enabled;
    QString homeScreenCaption; // caption of mnuShowHomeScreen
    QString windowCaption;     // the main window's caption
    QString programName;       // the program file's name without its extension

    bool isEnabled(const QString& name) const { return enabled.value(name, false); }
};

// As designed: every item and the toolbar enabled, the home-screen item
// reading "Show &Home Screen".
MenuState designState(const QString& programName);

// The two states proper. Items they do not list keep their flag.
void setMenusCompanyClosed(MenuState& s);
void setMenusCompanyOpen(MenuState& s);

// The main window has loaded: company-closed, and the items that need a
// signed-in user off.
void afterLoad(MenuState& s);
// Company > Open showed the company chooser.
void afterOpenChosen(MenuState& s);
// A user signed in; caption is the company caption that sign-in computed.
void afterSignIn(MenuState& s, const QString& caption);
// A company was created and is open, nobody signed in yet.
void afterCompanyCreated(MenuState& s);
// Company > Close closed the company.
void afterClose(MenuState& s);
// The users window closed after a company was created, closing that company.
void afterClosedAfterCreation(MenuState& s);

// The state reached from the design state by load and then the given steps,
// one letter each: O open chosen, S signed in, N company created, C close,
// U users window closed after creation. For tests and checks over the table.
MenuState run(const QString& programName, const QString& steps, const QString& signInCaption = {});

} // namespace menustates
