/*
 * Computes which menu items and captions apply in each phase of the program, working on a
 * MenuState passed in and touching no window. The two base functions switch the fixed name lists
 * in opposite directions, and the after functions, except afterOpenChosen, call one of them and
 * then adjust the items that depend on sign-in or must stay off. A flag that a step does not name
 * keeps its earlier value, so the result depends on the steps before it.
 */
#include "app/MenuStates.h"

#include "app/MenuTree.h"

namespace menustates {

namespace {
// The items that the two states switch: on in the company-closed state, off
// in the company-open state.
const char* const kClosedOn[] = {"mnuCreateCompany", "mnuOpen", "mnuBackup", "mnuRestore", "mnuMapCompanyPath",
    "mnuChangeFinancialYear", "mnuChangeDatabasePath", "mnuExit"};
// Off in the company-closed state, on in the company-open state.
const char* const kOpenOn[] = {"mnuCompanyInfo", "mnuClose", "mnuUser", "mnuOptions", "mnuVoucherNumbering",
    "mnuAdministration", "mnuTransaction", "mnuDisplay", "mnuUtilities", "mnuhelp"};
// Enabled only while a user is signed in.
const char* const kSignedInOnly[] = {"mnuShowHomeScreen", "mnuSession"};

void set(MenuState& s, const char* name, bool on)
{
    s.enabled.insert(QString::fromLatin1(name), on);
}
void setSignedInOnly(MenuState& s, bool on)
{
    for (const char* n : kSignedInOnly)
        set(s, n, on);
}
} // namespace

// Marks mnuDeleteCompany enabled like the rest; no later step turns it on again, so the first
// Open, sign-in, creation or close ends its use for the run.
MenuState designState(const QString& programName)
{
    MenuState s;
    for (const menutree::Item& i : menutree::items())
        s.enabled.insert(i.objectName(), true);
    s.enabled.insert(kToolbar, true);
    s.homeScreenCaption = menutree::kShowHomeScreen;
    s.programName = programName;
    s.windowCaption = programName;
    return s;
}

void setMenusCompanyClosed(MenuState& s)
{
    for (const char* n : kClosedOn)
        set(s, n, true);
    for (const char* n : kOpenOn)
        set(s, n, false);
    s.enabled.insert(kToolbar, false);
    s.windowCaption = s.programName;
}

void setMenusCompanyOpen(MenuState& s)
{
    for (const char* n : kClosedOn)
        set(s, n, false);
    for (const char* n : kOpenOn)
        set(s, n, true);
    set(s, "mnuDeleteCompany", false);
    s.enabled.insert(kToolbar, true);
}

void afterLoad(MenuState& s)
{
    setMenusCompanyClosed(s);
    setSignedInOnly(s, false);
}

void afterOpenChosen(MenuState& s)
{
    set(s, "mnuDeleteCompany", false);
}

void afterSignIn(MenuState& s, const QString& caption)
{
    // The caption survives the next call because the company-open state leaves it alone, unlike
    // the company-closed state, which puts the program name back.
    s.windowCaption = caption;
    setMenusCompanyOpen(s);
    setSignedInOnly(s, true);
    s.homeScreenCaption = menutree::kShowHomeScreen;
}

void afterCompanyCreated(MenuState& s)
{
    setMenusCompanyOpen(s);
    setSignedInOnly(s, false);
}

void afterClose(MenuState& s)
{
    setMenusCompanyClosed(s);
    set(s, "mnuDeleteCompany", false);
    setSignedInOnly(s, false);
}

void afterClosedAfterCreation(MenuState& s)
{
    setMenusCompanyClosed(s);
    set(s, "mnuDeleteCompany", false);
    setSignedInOnly(s, false);
}

MenuState run(const QString& programName, const QString& steps, const QString& signInCaption)
{
    MenuState s = designState(programName);
    afterLoad(s);
    // For OSC the chooser turns Delete Company off, sign-in opens the menus under signInCaption,
    // and the close brings back the closed menus and the program name; other letters change
    // nothing.
    for (const QChar c : steps) {
        switch (c.unicode()) {
        case 'O': afterOpenChosen(s); break;
        case 'S': afterSignIn(s, signInCaption); break;
        case 'N': afterCompanyCreated(s); break;
        case 'C': afterClose(s); break;
        case 'U': afterClosedAfterCreation(s); break;
        default: break;
        }
    }
    return s;
}

} // namespace menustates
