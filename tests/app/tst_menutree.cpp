/*
 * Checks the menu tree, the toolbar, the status panels and the small picture list against expected
 * values, without opening a window of the program. Some slots take single entries by name with
 * menutree::find and compare their fields; others walk a whole table to check rules that hold
 * between entries, such as a parent coming before its children. A slot with a partner ending in
 * _data runs once for each row the partner adds, and QFETCH and QTEST read that row's columns by
 * name. The slots share no state, so one can run without the others.
 */
#include "app/Images.h"
#include "app/MenuTree.h"

#include <QSet>
#include <QtTest>

using menutree::Command;
using menutree::Kind;

class tst_MenuTree : public QObject {
    Q_OBJECT
private slots:
    // Holds a sample of the tree as raw stored values: captions still carry their {IMG:n} or
    // leading "-" prefix, and "enabled" is the state at the start, not the one after a company is
    // opened. An entry changed in the tree has to be changed here as well if it is listed.
    void items_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("window");

        // The name is used twice, as the row's tag in the test output and as the first column. The
        // values must be streamed in the order of the addColumn calls above; five of the columns
        // are strings, so two of them swapped would pass Qt's type check and be compared with the
        // wrong field.
        auto row = [](const char* name, const char* parent, const char* caption, const char* shortcut, bool visible,
                       bool enabled, const char* window) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(parent)
                                << QString::fromLatin1(caption) << QString::fromLatin1(shortcut) << visible
                                << enabled << QString::fromLatin1(window);
        };
        // An empty parent marks an entry of the menu bar itself.
        row("mnuCompany", "", "&Company", "", true, true, "");
        row("mnuOpen", "mnuCompany", "&Open", "Ctrl+F1", true, true, "frmSelectCompany");
        row("mnuCompanyInfo", "mnuCompany", "{IMG:17}Company &Info", "", true, false, "frmCompany");
        row("mnuClose", "mnuCompany", "&Close", "", true, false, "");
        row("mnuSession", "mnuCompany", "Create a New Session", "", true, false, "frmSession");
        row("mnuShowHomeScreen", "mnuCompany", "Show &Home Screen", "Ctrl+Q", true, false, "");
        row("mnuDeleteCompany", "mnuCompany", "&Delete Company", "", true, true, "frmDeleteCompany");
        row("MNUsEP5", "mnuCompany", "-", "", true, true, "");
        row("mnuExit", "mnuCompany", "{IMG:44}E&xit", "", true, true, "");
        row("mnuAdministration", "", "&Administration", "", true, false, "");
        row("mnuAccount", "mnuAdministration", "{IMG:1}&Account", "Ctrl+A", true, true, "frmAccounts");
        // Hidden entries stay in the tree and are found by name like visible ones; only the
        // visible flag sets them apart.
        row("mnuItem", "mnuAdministration", "{IMG:47}&Item", "Ctrl+I", false, true, "");
        row("mnuSep51", "mnuAdministration", "-", "", false, true, "");
        row("mnuPayeeCategory", "mnuAdministration", "Payee Category", "", false, true, "frmPayee");
        row("mnuSep23231", "mnuTransaction", "-Case", "", true, true, "");
        row("mnuNewCase", "mnuTransaction", "New Case", "F5", true, true, "frmNewCase");
        row("mnuOldCase", "mnuTransaction", "Old Case", "", true, true, "frmOldCase");
        row("mnuInstallmentReceipt", "mnuTransaction", "Installment Receipt", "F6", true, true,
            "frmInstallmentReceiptWithInterest");
        row("mnuPurchase", "mnuTransaction", "{IMG:10}P&urchase", "Ctrl+P", false, true, "frmPurchase");
        row("mnuSep78", "mnuTransaction", "-Tax Deducted at Source", "", false, true, "");
        // Names are lookup keys and stand here as the tree spells them. Writing this one with the
        // usual "mnu" only here would make find() miss it and items() fail for the row.
        row("mnCloseCase", "mnuTransaction", "Close a Case", "", true, true, "frmCloseCase");
        row("mnuCombinedReceipt", "mnuTransaction", "Combined Receipt", "F8", true, true, "frmCombinedPayment");
        row("mnuCreditNote", "mnuTransaction", "{IMG:60}Credit &Note", "", true, true, "frmPayment");
        row("mnuTrialBalanceOpening", "mnuTrialBalance", "&Opening Trial - Alphabetical", "", true, true,
            "frmTrialBalanceOpening");
        row("mnuInstallmentPlan", "mnuDisplay", "Installment Plan", "", true, true, "frmInstallmentPlan1");
        row("mnuRunningStockDetails", "mnuDisplay", "Running Stock Details", "", true, true,
            "frmRuuningStockDetails");
        row("mnuSep21", "mnuAccountBooks", "-Inventory", "", false, true, "");
        row("mnuNegativeCashBalance", "mnuAccountBooks", "Dai&ly Cash Balance", "", true, true,
            "frmCashBalanceNegative");
        // In spite of its name this is no separator: the rows below give it as their parent, and
        // treeShape() requires a parent to be of Kind::Menu.
        row("mnuSep10", "mnuDisplay", "O&utstanding Analysis", "", true, true, "");
        row("mnuSep58", "mnuSep10", "-Group Wise", "", false, true, "");
        row("mnuAmountRecievableGrouped", "mnuSep10", "Amount R&eceivable Grouped", "", true, true,
            "frmOutstandingReceivableGrouped");
        // Hidden and without a window; handlerSummary() expects this to be the one command whose
        // value is Command::None.
        row("mnuOutstandingRecievableRegisterClassical", "mnuSep10", "Outstanding Receivable Register - Classical",
            "", false, true, "");
        row("mnuPDCList", "mnuDisplay", "PDC List", "Ctrl+T", true, true, "frmPDCList");
        row("mnuInterestCalculation", "mnuInterst", "Int&erest Calculation - Cumulative", "Ctrl+J", true, true,
            "frmIntrestCalculation");
        row("mnuDepriciationChart", "mnuDisplay", "Depreciation Chart", "", false, true, "frmDepriciationChart");
        row("mnuUserLog", "mnuDisplay", "User Lo&g", "", true, true, "frmUserLog");
        row("mnuCalculator", "mnuUtilities", "{IMG:8}&Calculator", "F11", true, true, "");
        row("mnuConversion", "mnuUtilities", "{IMG:29}C&onversions", "", true, true, "frmConversions");
        row("mnuhelp", "", "&Help", "", true, false, "");
        row("mnuRemoveNull", "mnuhelp", "Remove null", "", true, true, "frmRemoveNull");
    }
    void items()
    {
        QFETCH(QString, name);
        const menutree::Item* item = menutree::find(name);
        // A failed QVERIFY2 leaves the slot, so the null pointer is not used below, and the
        // message gives the name that was not found.
        QVERIFY2(item, qPrintable(name));
        QTEST(item->parentName(), "parent");
        QTEST(item->storedCaption(), "caption");
        QTEST(item->shortcutText(), "shortcut");
        QTEST(item->visible(), "visible");
        QTEST(item->enabledAtStart(), "enabled");
        QTEST(item->windowName(), "window");
    }

    void treeShape()
    {
        const auto all = menutree::items();
        // Counts every entry of the table, hidden ones too, so adding or removing an entry means
        // changing this number.
        QCOMPARE(int(all.size()), 172);
        // Serves two checks in one pass: a name already in the set is a duplicate, and a parent
        // missing from the set comes too late in the table or not at all.
        QSet<QString> names;
        for (const menutree::Item& i : all) {
            QVERIFY2(!names.contains(i.objectName()), i.name);
            names.insert(i.objectName());
            // A menu comes before its items.
            if (*i.parent) {
                // The set holds only the entries passed so far. When the loop reaches mnuOpen,
                // mnuCompany must already be in it.
                QVERIFY2(names.contains(i.parentName()), i.name);
                QCOMPARE(menutree::find(i.parentName())->kind, Kind::Menu);
            }
        }
        // Comparing the names as a list rather than a set checks the order on the menu bar along
        // with its content.
        QStringList top;
        for (const menutree::Item* i : menutree::children(u""))
            top << i->objectName();
        QCOMPARE(top, QStringList({"mnuCompany", "mnuAdministration", "mnuTransaction", "mnuDisplay",
                          "mnuUtilities", "mnuhelp"}));
        // Cases taken over from before the books open right below New Case.
        QStringList cases;
        // mid(2, 3) takes the children at positions 2, 3 and 4. Position 0 is the side bar that
        // sideBars() requires there, so a new entry above New Case shifts this window and fails
        // the test.
        for (const menutree::Item* i : menutree::children(u"mnuTransaction").mid(2, 3))
            cases << i->objectName();
        QCOMPARE(cases, QStringList({"mnuNewCase", "mnuOldCase", "mnuInstallmentReceipt"}));
    }

    // Every popup starts with its side bar, titled as the popup.
    void sideBars_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("title");
        QTest::newRow("Company") << "mnuCompany" << "Company";
        QTest::newRow("Administration") << "mnuAdministration" << "Administration";
        QTest::newRow("Transaction") << "mnuTransaction" << "Transaction";
        QTest::newRow("Display") << "mnuDisplay" << "Display";
        QTest::newRow("Trial") << "mnuTrialBalance" << "Trial";
        QTest::newRow("Account Books") << "mnuAccountBooks" << "Account Books";
        // The title is a text of its own and not derived from the caption: this menu is captioned
        // "O&utstanding Analysis", but its bar says only "Outstanding".
        QTest::newRow("Outstanding") << "mnuSep10" << "Outstanding";
        QTest::newRow("Interest") << "mnuInterst" << "Interest";
        QTest::newRow("Utilities") << "mnuUtilities" << "Utilities";
        QTest::newRow("Help") << "mnuhelp" << "Help";
    }
    void sideBars()
    {
        QFETCH(QString, menu);
        QFETCH(QString, title);
        const auto kids = menutree::children(menu);
        // Must come before the calls of first(), which may not be used on an empty list.
        QVERIFY(!kids.isEmpty());
        QCOMPARE(kids.first()->kind, Kind::SideBar);
        // Only the title differs between the bars; font, size and colours must be the same text
        // for each menu listed.
        QCOMPARE(kids.first()->storedCaption(),
            QStringLiteral("{SIDEBAR:TEXT|CAPTION:") + title
                + QStringLiteral("|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}"));
        // The first child is already known to be a side bar, so a total of 1 means that none
        // follows further down.
        int sideBars = 0;
        for (const menutree::Item* k : kids)
            sideBars += k->kind == Kind::SideBar;
        QCOMPARE(sideBars, 1);
    }

    // The counts the tree's summary gives: hidden items without a window,
    // hidden items with a live handler, the one item without a handler.
    void handlerSummary()
    {
        QStringList hiddenNoWindow, hiddenLive, noHandler, visibleNoWindow;
        for (const menutree::Item& i : menutree::items()) {
            // Menus, separators and side bars are left out, so the figures below count commands
            // only.
            if (i.kind != Kind::Command)
                continue;
            // Command::None and Command::NoWindow are separate values: an item goes to this list
            // for the first and to one of the two lists below for the second.
            if (i.command == Command::None)
                noHandler << i.objectName();
            // Visibility picks the list. A hidden item adds to the 16 expected below, while a
            // visible one lands in visibleNoWindow and fails the last check.
            if (i.command == Command::NoWindow)
                (i.visible() ? visibleNoWindow : hiddenNoWindow) << i.objectName();
            // For example mnuPurchase, which is hidden in the tree but still opens frmPurchase.
            if (!i.visible() && i.command == Command::OpenWindow)
                hiddenLive << i.objectName();
        }
        QCOMPARE(hiddenNoWindow.size(), 16);
        // Both lists are sorted, so moving an item within the tree does not fail the test, but
        // hiding, showing or rewiring one does.
        hiddenLive.sort();
        QStringList expectedLive{"mnuBillSundry", "mnuTDSCategory", "mnuPayeeCategory", "mnuPurchase", "mnuPurchaseReturn", "mnuOldCaseRegister", "mnuOutstandingReceivableRegisterStandard",
            "mnuDepriciationChart"};
        expectedLive.sort();
        QCOMPARE(hiddenLive, expectedLive);
        QCOMPARE(noHandler, QStringList{"mnuOutstandingRecievableRegisterClassical"});
        // No command the user can see may carry Command::NoWindow. Giving a visible item that
        // value, or showing one of the 16 hidden ones, fails here.
        QVERIFY(visibleNoWindow.isEmpty());
    }

    // What the window-opening items hand to their window.
    void handOver_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("newEntry");
        QTest::newRow("payment") << "mnuPayment" << "PAYMENT" << "" << false;
        QTest::newRow("journal") << "mnuJournal" << "JOURNAL" << "" << false;
        QTest::newRow("credit note") << "mnuCreditNote" << "CREDIT NOTE" << "" << false;
        // This row has all three values set; the others show that they are independent, such as a
        // header alone for a payment or the flag alone for a new case.
        QTest::newRow("purchase return") << "mnuPurchaseReturn" << "PURCHASE RETURN" << "Purchase Return" << true;
        QTest::newRow("combined payment") << "mnuCombinedPayment" << "COMBINED PAYMENT" << "Combined Payment"
                                          << true;
        QTest::newRow("receipt register") << "mnuReceiptRegister" << "RECEIPT REGISTER" << "" << false;
        QTest::newRow("combined receipt register")
            << "mnuCombinedReceiptRegister" << "COMBINED RECEIPT REGISTER" << "" << false;
        QTest::newRow("new case") << "mnuNewCase" << "" << "" << true;
        QTest::newRow("account") << "mnuAccount" << "" << "" << true;
        QTest::newRow("monthly collection keeps its own header") << "mnuMonthlyCollectionReport" << "" << ""
                                                                  << false;
    }
    void handOver()
    {
        QFETCH(QString, name);
        const menutree::Item* item = menutree::find(name);
        QVERIFY(item);
        QTEST(item->headerCaption(), "header");
        QTEST(item->voucherKindText(), "kind");
        // Only this one flag is asked for, so the item may carry further flags without failing the
        // row.
        QTEST(item->has(menutree::NewEntry), "newEntry");
    }

    void displayText_data()
    {
        // The rules the rows pin down: a leading {IMG:n} goes, a leading "-" goes, a side bar
        // shows no text, and the "&" of an access key stays because the menu needs it.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Article" << "Article";
        QTest::newRow("access key stays") << "&Open" << "&Open";
        QTest::newRow("picture") << "{IMG:17}Company &Info" << "Company &Info";
        QTest::newRow("picture two digits") << "{IMG:44}E&xit" << "E&xit";
        QTest::newRow("separator") << "-" << "";
        QTest::newRow("titled separator") << "-Tax Deducted at Source" << "Tax Deducted at Source";
        QTest::newRow("side bar")
            << "{SIDEBAR:TEXT|CAPTION:Company|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}" << "";
        // Without the closing brace there is no end of the prefix to cut at; the result is an
        // empty text, not the raw code.
        QTest::newRow("unclosed picture") << "{IMG:3" << "";
    }
    void displayText()
    {
        QFETCH(QString, stored);
        QTEST(menutree::displayText(stored), "shown");
    }

    void toolbar()
    {
        const auto buttons = menutree::toolbar();
        // The 23 include the 6 separators listed further down, which leaves 17 real buttons.
        QCOMPARE(int(buttons.size()), 23);
        QList<int> separators, hidden;
        for (int i = 0; i < int(buttons.size()); ++i) {
            const menutree::ToolButton& b = buttons[i];
            // Positions count from 1 without gaps, and separators take one as well: the entry at
            // index 3 has position 4 and is the first separator.
            QCOMPARE(b.position, i + 1);
            if (b.isSeparator())
                separators << b.position;
            else {
                // Picture numbers start at 1, so 0 is out of range for a real button; separators
                // are not held to this.
                QVERIFY(b.picture >= 1 && b.picture <= ImageList::kCount);
                // Compares addresses, not contents. Two buttons with the same description would
                // fail here, since the lookup can return only one of them.
                QCOMPARE(menutree::findToolButton(b.descriptionText()), &b);
            }
            if (!b.visible)
                hidden << b.position;
        }
        QCOMPARE(separators, QList<int>({4, 7, 10, 14, 17, 20}));
        // None of these positions is in the separator list, so each hidden entry is a real button.
        QCOMPARE(hidden, QList<int>({6, 8, 9, 18, 19}));
        // Each button runs its menu item's handler; these two run none.
        QCOMPARE(QString::fromLatin1(menutree::findToolButton("Journal")->menuItem), QStringLiteral("mnuJournal"));
        QCOMPARE(QString::fromLatin1(menutree::findToolButton("Backup")->menuItem), QString());
        QCOMPARE(QString::fromLatin1(menutree::findToolButton("AccountStatement")->window),
            QStringLiteral("frmAccountStatement"));
        // The dispatch compares exactly.
        QVERIFY(!menutree::findToolButton("journal"));
        // An empty description must find nothing, so a lookup without a text cannot end up at some
        // button.
        QVERIFY(!menutree::findToolButton(""));
        // The buttons refer to menu items by name only, so an item renamed in the tree and not
        // here is caught by this loop. Buttons with an empty name are passed over.
        for (const menutree::ToolButton& b : buttons)
            if (*b.menuItem)
                QVERIFY2(menutree::find(QString::fromLatin1(b.menuItem)), b.menuItem);
        // A key a tooltip names ("Ledger [Ctrl+L]") is the key of the menu
        // item the button runs, never one that opens another window.
        for (const menutree::ToolButton& b : buttons) {
            const QString tip = QString::fromLatin1(b.tooltip);
            const qsizetype open = tip.indexOf(QLatin1Char('['));
            if (open < 0)
                continue;
            // In "Ledger [Ctrl+L]" the brackets stand at 7 and 14, so mid(8, 14 - 7 - 1) takes the
            // 6 characters "Ctrl+L".
            const QString key = tip.mid(open + 1, tip.indexOf(QLatin1Char(']')) - open - 1);
            // A button that shows a key but runs no menu item gets a null pointer here and fails
            // the check below, since nothing would answer to that key.
            const menutree::Item* item = *b.menuItem ? menutree::find(QString::fromLatin1(b.menuItem)) : nullptr;
            QVERIFY2(item && item->shortcutText() == key, b.tooltip);
        }
        QCOMPARE(QString::fromLatin1(menutree::findToolButton("Payment")->tooltip), QStringLiteral("Payment"));
        QCOMPARE(QString::fromLatin1(menutree::findToolButton("Ledger")->tooltip), QStringLiteral("Ledger [Ctrl+L]"));
    }

    void statusPanels()
    {
        const auto panels = menutree::statusPanels();
        QCOMPARE(int(panels.size()), 11);
        QCOMPARE(QString::fromLatin1(panels[0].text), QStringLiteral("Esc - Quit"));
        QCOMPARE(QString::fromLatin1(panels[3].key), QStringLiteral("CAPS"));
        // The key named here must agree with the tree, where mnuPurchase has Ctrl+P; nothing in
        // this slot compares the two.
        QCOMPARE(QString::fromLatin1(panels[3].tooltip), QStringLiteral("Ctrl+P - Purchase"));
        QCOMPARE(QString::fromLatin1(panels[4].key), QStringLiteral("NUM"));
        QCOMPARE(QString::fromLatin1(panels[10].text), QStringLiteral("Ctrl+D - Day Book"));
        QCOMPARE(panels[6].twips, 4410);
        // At 15 twips to a pixel (1440 to the inch, 96 pixels to the inch) 1764 gives 117.6, so
        // the result 118 shows rounding; cutting off would give 117.
        QCOMPARE(menutree::twipsToPixels(1764), 118);
    }

    // Every picture a caption or a button names is in the image list, and the
    // 65 pictures are told apart.
    void smallImages()
    {
        const ImageList& images = ImageList::smallImages();
        QCOMPARE(images.count(), 65);
        // Picture numbers run from 1 to 65. The numbers just outside on either side give a null
        // pixmap instead of the nearest picture.
        QVERIFY(images.pixmap(0).isNull());
        QVERIFY(images.pixmap(66).isNull());
        QSet<QByteArray> seen;
        for (int n = 1; n <= images.count(); ++n) {
            const QImage img = images.pixmap(n).toImage();
            QCOMPARE(img.size(), QSize(16, 16));
            // This constructor copies the pixel data, which is needed because the image is gone at
            // the end of the turn while the set keeps the bytes.
            const QByteArray bytes(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
            QVERIFY2(!seen.contains(bytes), qPrintable(QString::number(n)));
            seen.insert(bytes);
        }
        // Anchored at the start, as the prefix counts only there. "{IMG:17}Company &Info" gives
        // 17; captions without the prefix do not match and are skipped.
        const QRegularExpression img(QStringLiteral("^\\{IMG:(\\d+)\\}"));
        for (const menutree::Item& i : menutree::items()) {
            const auto m = img.match(i.storedCaption());
            if (m.hasMatch())
                QVERIFY2(!images.pixmap(m.captured(1).toInt()).isNull(), i.name);
        }
    }
};

// The application object this macro creates has to exist before smallImages() uses pixmaps.
QTEST_MAIN(tst_MenuTree)
#include "tst_menutree.moc"
