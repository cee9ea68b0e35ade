/*
 * Checks which menu items are on or off as a company is opened, closed or created, working on
 * plain MenuState values without a main window. Most tests get their state from run(), which takes
 * a string of step letters, and then call single transitions on it where a step needs a closer
 * look. Expected values are written out in tables, except for the start flags and access letters,
 * which are read from the menu tree itself.
 */
#include "app/MenuStates.h"
#include "app/MenuTree.h"

#include <QHash>
#include <QtTest>

using namespace menustates;

namespace {
// Two different texts, so that a check can tell a caption put back to the program name from one
// left as it was at sign-in.
const QString kProgram = QStringLiteral("quillary");
const QString kCaption = QStringLiteral("Sunrise Finance - Pune [Session 2024-25]");
} // namespace

// The tests share no state: each builds its own MenuState, so no setup or cleanup is needed and
// their order does not matter.
class tst_MenuStates : public QObject {
    Q_OBJECT
private slots:
    // The state after loading is the tree's Enabled column, item by item.
    void loadGivesTheTreeStartFlags()
    {
        // An empty step string gives the state just after loading, before a company is chosen.
        const MenuState s = run(kProgram, QString());
        for (const menutree::Item& i : menutree::items())
            QVERIFY2(s.isEnabled(i.objectName()) == i.enabledAtStart(), i.name);
        QVERIFY(!s.isEnabled(kToolbar));
        QCOMPARE(s.windowCaption, kProgram);
    }

    // The two states, both ways, from the design state (all on). "-" in a
    // column means the state leaves the item as it was.
    void stateTable_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("closed");
        QTest::addColumn<QString>("open");
        // Item, then the expected result of closing, then of opening. For mnuDeleteCompany this
        // reads: closing leaves it alone, opening switches it off.
        const char* rows[][3] = {
            {"mnuCreateCompany", "y", "n"}, {"mnuOpen", "y", "n"}, {"mnuCompanyInfo", "n", "y"},
            {"mnuClose", "n", "y"}, {"mnuUser", "n", "y"}, {"mnuBackup", "y", "n"}, {"mnuRestore", "y", "n"},
            {"mnuOptions", "n", "y"}, {"mnuVoucherNumbering", "n", "y"}, {"mnuMapCompanyPath", "y", "n"},
            {"mnuDeleteCompany", "-", "n"}, {"mnuChangeFinancialYear", "y", "n"},
            {"mnuChangeDatabasePath", "y", "n"}, {"mnuExit", "y", "n"}, {"mnuAdministration", "n", "y"},
            {"mnuTransaction", "n", "y"}, {"mnuDisplay", "n", "y"}, {"mnuUtilities", "n", "y"},
            {"mnuhelp", "n", "y"}, {"Toolbar1", "n", "y"}, {"mnuCompany", "-", "-"}, {"mnuSession", "-", "-"},
            {"mnuShowHomeScreen", "-", "-"}, {"mnuLedger", "-", "-"}};
        for (const auto& r : rows)
            QTest::newRow(r[0]) << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1])
                                << QString::fromLatin1(r[2]);
    }
    void stateTable()
    {
        QFETCH(QString, item);
        QFETCH(QString, closed);
        QFETCH(QString, open);
        // Both starting values are needed to recognise an item that is left alone. Starting only
        // from on, "-" and "y" would both expect on and could not be told apart.
        for (const bool start : {true, false}) {
            MenuState s = designState(kProgram);
            for (auto it = s.enabled.begin(); it != s.enabled.end(); ++it)
                it.value() = start;
            // Each transition gets its own copy, so the second does not start from what the first
            // has changed.
            MenuState c = s;
            setMenusCompanyClosed(c);
            // Reads as: "-" expects the starting value, "y" expects on, and anything else, here
            // "n", expects off.
            QCOMPARE(c.isEnabled(item), closed == QLatin1String("-") ? start : closed == QLatin1String("y"));
            MenuState o = s;
            setMenusCompanyOpen(o);
            QCOMPARE(o.isEnabled(item), open == QLatin1String("-") ? start : open == QLatin1String("y"));
        }
    }

    // In every menu, in each state the program shows it (loaded, company
    // closed, company open), the enabled items have access letters of their
    // own: Alt+letter then the letter opens the one item.
    void accessLettersUniqueInEveryMenu_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("loaded") << "loaded";
        QTest::newRow("company closed") << "closed";
        QTest::newRow("company open") << "open";
    }
    void accessLettersUniqueInEveryMenu()
    {
        QFETCH(QString, state);
        // The "loaded" row keeps this state, as it matches neither branch below.
        MenuState s = run(kProgram, QString());
        if (state == QLatin1String("closed"))
            setMenusCompanyClosed(s);
        else if (state == QLatin1String("open"))
            setMenusCompanyOpen(s);
        QStringList menus{QString()}; // the menu bar, then every menu
        for (const menutree::Item& menu : menutree::items())
            if (menu.kind == menutree::Kind::Menu)
                menus << menu.objectName();
        // Keeps the test from passing with nothing checked, should the tree yield few or no menus.
        QVERIFY(menus.size() > 10);
        for (const QString& menu : menus) {
            // Starts afresh for each menu, as the same letter may be used again in another one.
            QHash<QChar, QString> taken;
            for (const menutree::Item* i : menutree::children(menu)) {
                // Only visible, enabled commands and submenus compete for a letter, so two items
                // may share one as long as they are not both on in the same state.
                if ((i->kind != menutree::Kind::Command && i->kind != menutree::Kind::Menu) || !i->visible()
                    || !s.isEnabled(i->objectName()))
                    continue;
                QString caption = menutree::displayText(i->storedCaption());
                // A doubled ampersand shows a literal one and marks no letter, so it is taken out
                // before the search.
                caption.replace(QLatin1String("&&"), QString());
                const qsizetype mark = caption.indexOf(QLatin1Char('&'));
                // Skips captions with no mark, or with the mark as the last character. In "Dai&ly
                // Cash Balance" the mark is at 3, so the letter is the l at 4.
                if (mark < 0 || mark + 1 >= caption.size())
                    continue;
                const QChar letter = caption.at(mark + 1).toLower();
                QVERIFY2(!taken.contains(letter),
                    qPrintable(menu + QLatin1String(": ") + taken.value(letter) + QLatin1String(" and ")
                        + i->storedCaption()));
                taken.insert(letter, i->storedCaption());
            }
        }
    }

    void closedStateResetsCaption()
    {
        MenuState s = run(kProgram, QStringLiteral("OS"), kCaption);
        QCOMPARE(s.windowCaption, kCaption);
        // Opening must leave the caption alone; only the closing below brings back the program
        // name.
        setMenusCompanyOpen(s);
        QCOMPARE(s.windowCaption, kCaption);
        setMenusCompanyClosed(s);
        QCOMPARE(s.windowCaption, kProgram);
    }

    // The states the run passes through. Steps: O open chosen, S signed in,
    // N company created, C close, U users window closed after creation.
    void lifecycle_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("deleteCompany");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("homeScreen");
        QTest::addColumn<bool>("session");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("toolbar");
        QTest::newRow("start") << "" << true << true << false << false << false << false;
        // Choosing Open is enough to switch Delete Company off, while Restore stays on until
        // sign-in.
        QTest::newRow("chooser shown") << "O" << false << true << false << false << false << false;
        QTest::newRow("signed in") << "OS" << false << false << true << true << true << true;
        QTest::newRow("closed") << "OSC" << false << true << false << false << false << false;
        QTest::newRow("signed in again") << "OSCOS" << false << false << true << true << true << true;
        QTest::newRow("closed twice") << "OSCOSC" << false << true << false << false << false << false;
        // Creating a company turns on Close and the toolbar, but Session and the home screen item
        // wait for a sign-in.
        QTest::newRow("created") << "N" << false << false << false << false << true << true;
        QTest::newRow("users closed after creation") << "NU" << false << true << false << false << false << false;
        QTest::newRow("then signed in") << "NUOS" << false << false << true << true << true << true;
        QTest::newRow("created after a close") << "OSCN" << false << false << false << false << true << true;
    }
    void lifecycle()
    {
        QFETCH(QString, steps);
        // Each row runs its steps from the beginning, so "OSC" does not build on the row for "OS".
        const MenuState s = run(kProgram, steps, kCaption);
        QTEST(s.isEnabled(QStringLiteral("mnuDeleteCompany")), "deleteCompany");
        QTEST(s.isEnabled(QStringLiteral("mnuRestore")), "restore");
        QTEST(s.isEnabled(QStringLiteral("mnuShowHomeScreen")), "homeScreen");
        QTEST(s.isEnabled(QStringLiteral("mnuSession")), "session");
        QTEST(s.isEnabled(QStringLiteral("mnuClose")), "close");
        QTEST(s.isEnabled(kToolbar), "toolbar");
        // Exit and Close are never on together.
        QVERIFY(!(s.isEnabled(QStringLiteral("mnuExit")) && s.isEnabled(QStringLiteral("mnuClose"))));
        // The Company menu itself is never switched off.
        QVERIFY(s.isEnabled(QStringLiteral("mnuCompany")));
    }

    // Signing in again after a Close with the home screen shown: the item is
    // on again and reads "Show &Home Screen".
    void signInResetsHomeScreenCaption()
    {
        MenuState s = run(kProgram, QStringLiteral("OS"), kCaption);
        // Set by hand, as no step letter shows the home screen. The transitions are therefore
        // called one by one from here on, in the order C, O, S.
        s.homeScreenCaption = menutree::kHideHomeScreen;
        afterClose(s);
        // Closing only switches the item off; its text stays until the next sign-in resets it.
        QCOMPARE(s.homeScreenCaption, menutree::kHideHomeScreen);
        QVERIFY(!s.isEnabled(QStringLiteral("mnuShowHomeScreen")));
        afterOpenChosen(s);
        afterSignIn(s, kCaption);
        QVERIFY(s.isEnabled(QStringLiteral("mnuShowHomeScreen")));
        QCOMPARE(s.homeScreenCaption, menutree::kShowHomeScreen);
    }

    // Delete Company is off after any step of the run, in any order, and
    // nothing switches it on again.
    void deleteCompanyNeverComesBack()
    {
        const QString alphabet = QStringLiteral("OSNCU");
        QStringList sequences{QString()};
        // Builds all sequences of one to three steps, 5 + 25 + 125 = 155 in all. The empty one is
        // left out of the check because Delete Company is still on at the start.
        for (int length = 1; length <= 3; ++length) {
            QStringList longer;
            for (const QString& s : std::as_const(sequences))
                for (const QChar c : alphabet)
                    longer << s + c;
            // Replaced only after the loop over the old list has ended, so each length is built
            // from the complete set of the one before.
            sequences = longer;
            for (const QString& steps : std::as_const(sequences))
                QVERIFY2(!run(kProgram, steps, kCaption).isEnabled(QStringLiteral("mnuDeleteCompany")),
                    qPrintable(steps));
        }
    }
};

QTEST_MAIN(tst_MenuStates)
#include "tst_menustates.moc"
