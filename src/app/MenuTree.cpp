/*
 * Holds the menu tree, the toolbar and the status panels as constant tables and answers lookups in
 * them. The main window walks items() from top to bottom, so a menu's row has to stand above the
 * rows that name it as parent, and rows appear in the menu in table order. Names tie the tables
 * together: an item's parent, a toolbar button's menu item and the lists of the menu states all
 * use the item name, matched letter for letter. Stored captions carry mark-up for the menu engine,
 * and displayText takes it off for plain Qt text.
 */
#include "app/MenuTree.h"


namespace menutree {

namespace {

// The whole tree. The Disabled flag is the state after the main window has
// loaded: the company-closed state, with Create a New Session and Show Home
// Screen off until a user signs in.
constexpr Item kItems[] = {
    {"mnuCompany", "", "&Company", "", Kind::Menu, Command::None, "", "", "", 0},
    {"mnuSbar1", "mnuCompany", "{SIDEBAR:TEXT|CAPTION:Company|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}", "", Kind::SideBar, Command::None, "", "", "", 0},
    {"mnuCreateCompany", "mnuCompany", "&New", "", Kind::Command, Command::OpenWindow, "frmCreateCompany", "", "", BeforeSignIn},
    {"mnuOpen", "mnuCompany", "&Open", "Ctrl+F1", Kind::Command, Command::OpenCompany, "frmSelectCompany", "", "", BeforeSignIn},
    {"mnuCompanyInfo", "mnuCompany", "{IMG:17}Company &Info", "", Kind::Command, Command::OpenWindow, "frmCompany", "", "", Disabled},
    {"mnuClose", "mnuCompany", "&Close", "", Kind::Command, Command::CloseCompany, "", "", "", Disabled},
    {"mnuSep11", "mnuCompany", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    {"mnuSession", "mnuCompany", "Create a New Session", "", Kind::Command, Command::OpenWindow, "frmSession", "", "", Disabled},
    {"mnuUser", "mnuCompany", "{IMG:19}&User", "", Kind::Command, Command::OpenWindow, "frmUsers", "", "", Disabled},
    {"mnu12", "mnuCompany", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    {"mnuBackup", "mnuCompany", "{IMG:7}&Backup", "", Kind::Command, Command::OpenWindow, "frmBackup", "", "", BeforeSignIn},
    {"mnuRestore", "mnuCompany", "{IMG:25}&Restore", "", Kind::Command, Command::OpenWindow, "frmRestore", "", "", BeforeSignIn},
    {"mnuSep50", "mnuCompany", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    {"mnuShowHomeScreen", "mnuCompany", "Show &Home Screen", "Ctrl+Q", Kind::Command, Command::HomeScreen, "", "", "", Disabled},
    {"mnuSep456", "mnuCompany", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    {"mnuOptions", "mnuCompany", "{IMG:61}&Options", "", Kind::Command, Command::OpenWindow, "frmOptions", "", "", Disabled},
    {"mnuVoucherNumbering", "mnuCompany", "&Voucher Numbering", "", Kind::Command, Command::OpenWindow, "frmVoucherNumbering", "", "", Disabled},
    {"mnuSep902", "mnuCompany", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    {"mnuMapCompanyPath", "mnuCompany", "&Map Company Path", "", Kind::Command, Command::OpenWindow, "frmMapCompanyPath", "", "", BeforeSignIn},
    {"mnuDeleteCompany", "mnuCompany", "&Delete Company", "", Kind::Command, Command::OpenWindow, "frmDeleteCompany", "", "", BeforeSignIn},
    {"mnuChangeFinancialYear", "mnuCompany", "Change Financial &Year", "", Kind::Command, Command::OpenWindow, "frmChangeFinancialYear", "", "", BeforeSignIn},
    {"mnuChangeDatabasePath", "mnuCompany", "Change Database &Path", "", Kind::Command, Command::OpenWindow, "frmChangeDatabasePath", "", "", BeforeSignIn},
    {"MNUsEP5", "mnuCompany", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    {"mnuExit", "mnuCompany", "{IMG:44}E&xit", "", Kind::Command, Command::Exit, "", "", "", 0},
    {"mnuAdministration", "", "&Administration", "", Kind::Menu, Command::None, "", "", "", Disabled},
    {"mnuSBar2", "mnuAdministration", "{SIDEBAR:TEXT|CAPTION:Administration|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}", "", Kind::SideBar, Command::None, "", "", "", 0},
    {"mnuAccount", "mnuAdministration", "{IMG:1}&Account", "Ctrl+A", Kind::Command, Command::OpenWindow, "frmAccounts", "", "", NewEntry},
    {"mnuAccountGroup", "mnuAdministration", "{IMG:40}Account &Group", "", Kind::Command, Command::OpenWindow, "frmAccountsGroup", "", "", 0},
    {"mnuArticle", "mnuAdministration", "Article", "", Kind::Command, Command::OpenWindow, "frmArticle", "", "", 0},
    {"mnuPaper", "mnuAdministration", "Paper", "", Kind::Command, Command::OpenWindow, "frmPaper", "", "", 0},
    {"mnuSep51", "mnuAdministration", "-", "", Kind::Separator, Command::None, "", "", "", Hidden},
    {"mnuItem", "mnuAdministration", "{IMG:47}&Item", "Ctrl+I", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuItemGroup", "mnuAdministration", "{IMG:40}I&tem Group", "", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuSep69", "mnuAdministration", "-", "", Kind::Separator, Command::None, "", "", "", Hidden},
    {"mnuUnit", "mnuAdministration", "{IMG:52}&Unit", "", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuBillSundry", "mnuAdministration", "{IMG:2}&Bill Sundry", "", Kind::Command, Command::OpenWindow, "frmBillSundry", "", "", Hidden},
    {"mnuSep90", "mnuAdministration", "-", "", Kind::Separator, Command::None, "", "", "", Hidden},
    {"mnuPurchaseType", "mnuAdministration", "{IMG:48}&Purchase Type", "", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuSaleType", "mnuAdministration", "{IMG:49}&Sale Type", "", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuSep4343", "mnuAdministration", "-", "", Kind::Separator, Command::None, "", "", "", Hidden},
    {"mnuTDSCategory", "mnuAdministration", "TDS Category", "", Kind::Command, Command::OpenWindow, "frmTDSCategory", "", "", Hidden},
    {"mnuPayeeCategory", "mnuAdministration", "Payee Category", "", Kind::Command, Command::OpenWindow, "frmPayee", "", "", Hidden},
    {"mnuTDSRates", "mnuAdministration", "TDS Rates", "", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuTransaction", "", "&Transaction", "", Kind::Menu, Command::None, "", "", "", Disabled},
    {"mnuSBar3", "mnuTransaction", "{SIDEBAR:TEXT|CAPTION:Transaction|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}", "", Kind::SideBar, Command::None, "", "", "", 0},
    {"mnuSep23231", "mnuTransaction", "-Case", "", Kind::TitledSeparator, Command::None, "", "", "", 0},
    {"mnuNewCase", "mnuTransaction", "New Case", "F5", Kind::Command, Command::OpenWindow, "frmNewCase", "", "", NewEntry},
    {"mnuOldCase", "mnuTransaction", "Old Case", "", Kind::Command, Command::OpenWindow, "frmOldCase", "", "", NewEntry},
    {"mnuInstallmentReceipt", "mnuTransaction", "Installment Receipt", "F6", Kind::Command, Command::OpenWindow, "frmInstallmentReceiptWithInterest", "", "", NewEntry},
    {"mnuExpenseVoucher", "mnuTransaction", "Expense Voucher", "", Kind::Command, Command::OpenWindow, "frmExpenseVoucher", "", "", NewEntry},
    {"mnuSalesmanBill", "mnuTransaction", "Salesman Bill", "", Kind::Command, Command::OpenWindow, "frmPartyBill", "", "", NewEntry},
    {"mnusaleIn", "mnuTransaction", "{IMG:21}&Sale", "Ctrl+S", Kind::Command, Command::NoWindow, "", "SALE", "Sale", Hidden | NewEntry},
    {"mnuPurchase", "mnuTransaction", "{IMG:10}P&urchase", "Ctrl+P", Kind::Command, Command::OpenWindow, "frmPurchase", "PURCHASE", "Purchase", Hidden | NewEntry},
    {"mnuSep55", "mnuTransaction", "-", "", Kind::Separator, Command::None, "", "", "", Hidden},
    {"mnuSaleReturn", "mnuTransaction", "Sale R&eturn", "", Kind::Command, Command::NoWindow, "", "SALE RETURN", "Sale Return", Hidden | NewEntry},
    {"mnuPurchaseReturn", "mnuTransaction", "Purc&hase Return", "", Kind::Command, Command::OpenWindow, "frmPurchase", "PURCHASE RETURN", "Purchase Return", Hidden | NewEntry},
    {"mnuSep781", "mnuTransaction", "-", "", Kind::Separator, Command::None, "", "", "", Hidden},
    {"mnuSep78", "mnuTransaction", "-Tax Deducted at Source", "", Kind::TitledSeparator, Command::None, "", "", "", Hidden},
    {"mnuTDSDeduction", "mnuTransaction", "TDS Deduction", "", Kind::Command, Command::NoWindow, "", "", "", Hidden | NewEntry},
    {"mnuTDSSubmission", "mnuTransaction", "TDS Submission", "", Kind::Command, Command::NoWindow, "", "", "", Hidden | NewEntry},
    {"mnuRefund", "mnuTransaction", "Refund", "", Kind::Command, Command::OpenWindow, "frmRefund", "", "", NewEntry},
    {"mnCloseCase", "mnuTransaction", "Close a Case", "", Kind::Command, Command::OpenWindow, "frmCloseCase", "", "", NewEntry},
    {"mnuSep12123", "mnuTransaction", "-Single Entry System", "", Kind::TitledSeparator, Command::None, "", "", "", 0},
    {"mnuCombinedPayment", "mnuTransaction", "Combined Payment", "F7", Kind::Command, Command::OpenWindow, "frmCombinedPayment", "COMBINED PAYMENT", "Combined Payment", NewEntry},
    {"mnuCombinedReceipt", "mnuTransaction", "Combined Receipt", "F8", Kind::Command, Command::OpenWindow, "frmCombinedPayment", "COMBINED RECEIPT", "Combined Receipt", NewEntry},
    {"mnuSep3223", "mnuTransaction", "-Financial Accounting", "", Kind::TitledSeparator, Command::None, "", "", "", 0},
    {"mnuPayment", "mnuTransaction", "{IMG:45}&Payment", "", Kind::Command, Command::OpenWindow, "frmPayment", "PAYMENT", "", 0},
    {"mnuReceipt", "mnuTransaction", "{IMG:55}&Receipt", "", Kind::Command, Command::OpenWindow, "frmPayment", "RECEIPT", "", 0},
    {"mnuSep7", "mnuTransaction", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    // The header of these four travels with the open request (the window loads under its own type).
    {"mnuJournal", "mnuTransaction", "{IMG:14}&Journal", "", Kind::Command, Command::OpenWindow, "frmPayment", "JOURNAL", "", 0},
    {"mnuContra", "mnuTransaction", "&Contra", "", Kind::Command, Command::OpenWindow, "frmPayment", "CONTRA", "", 0},
    {"mnuDebitNote", "mnuTransaction", "{IMG:59}&Debit Note", "", Kind::Command, Command::OpenWindow, "frmPayment", "DEBIT NOTE", "", 0},
    {"mnuCreditNote", "mnuTransaction", "{IMG:60}Credit &Note", "", Kind::Command, Command::OpenWindow, "frmPayment", "CREDIT NOTE", "", 0},
    {"mnuSep1212", "mnuTransaction", "-", "", Kind::Separator, Command::None, "", "", "", Hidden},
    {"mnuIssueSTForm", "mnuTransaction", "Issue ST Form", "", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuReceiveSTForm", "mnuTransaction", "Receive ST Form", "", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuDisplay", "", "&Display", "", Kind::Menu, Command::None, "", "", "", Disabled},
    {"mnuSBar4", "mnuDisplay", "{SIDEBAR:TEXT|CAPTION:Display|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}", "", Kind::SideBar, Command::None, "", "", "", 0},
    {"mnuSep345634", "mnuDisplay", "-Final Accounts", "", Kind::TitledSeparator, Command::None, "", "", "", 0},
    {"mnuBalanceSheet", "mnuDisplay", "&Balance Sheet", "", Kind::Command, Command::OpenWindow, "frmBalanceSheet", "", "", 0},
    {"mnuProfitLoss", "mnuDisplay", "&Profit and Loss", "", Kind::Command, Command::OpenWindow, "frmProfitLoss", "", "", 0},
    {"mnuTradingAccount", "mnuDisplay", "T&rading Account", "", Kind::Command, Command::OpenWindow, "frmTradingAccount", "", "", 0},
    {"mnuTrialBalance", "mnuDisplay", "&Trial Balance", "", Kind::Menu, Command::None, "", "", "", 0},
    {"mnuSBar104", "mnuTrialBalance", "{SIDEBAR:TEXT|CAPTION:Trial|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}", "", Kind::SideBar, Command::None, "", "", "", 0},
    {"mnuClosingTrialAlphabetical", "mnuTrialBalance", "&Closing Trial - Alphabetical", "", Kind::Command, Command::OpenWindow, "frmTrialBalance", "", "", 0},
    {"mnuTrialBalanceGrouped", "mnuTrialBalance", "Closing Trial - &Grouped", "", Kind::Command, Command::OpenWindow, "frmTrialBalanceGrouped", "", "", 0},
    {"mnuSep104", "mnuTrialBalance", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    {"mnuTrialBalanceOpening", "mnuTrialBalance", "&Opening Trial - Alphabetical", "", Kind::Command, Command::OpenWindow, "frmTrialBalanceOpening", "", "", 0},
    {"mnuTrialBalanceOpeningGrouped", "mnuTrialBalance", "Opening &Trial - Grouped", "", Kind::Command, Command::OpenWindow, "frmTrialBalanceOpeningGrouped", "", "", 0},
    {"mnuSep232", "mnuTrialBalance", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    {"mnuConsolidatedTrialAlphabetical", "mnuTrialBalance", "Consolidated Trial - Alphabetical", "", Kind::Command, Command::OpenWindow, "frmTrialBalanceConsolidated", "", "", 0},
    {"mnuConsolidatedTrialGrouped", "mnuTrialBalance", "Consolidated Trial - Grouped", "", Kind::Command, Command::OpenWindow, "frmTrialBalanceConsolidatedGrouped", "", "", 0},
    {"mnuSep322", "mnuDisplay", "-Finance Reports", "", Kind::TitledSeparator, Command::None, "", "", "", 0},
    {"mnuBillRegister", "mnuDisplay", "Bill Register", "", Kind::Command, Command::OpenWindow, "frmBillRegister", "", "", 0},
    {"mnuCaseLedger", "mnuDisplay", "Case Ledger", "", Kind::Command, Command::OpenWindow, "frmCaseLedger2", "", "", 0},
    {"mnuCaseRegister", "mnuDisplay", "New Case Register", "", Kind::Command, Command::OpenWindow, "frmNewCaseRegister", "", "", 0},
    {"mnuOldCaseRegister", "mnuDisplay", "Old Case Register", "", Kind::Command, Command::OpenWindow, "frmOldCaseRegister", "", "", Hidden},
    {"mnuClosedCaseRegister", "mnuDisplay", "Closed Case Register", "", Kind::Command, Command::OpenWindow, "frmClosedCaseRegister", "", "", 0},
    {"mnuInstallmentReceiptRegister", "mnuDisplay", "Installment Receipt Register", "", Kind::Command, Command::OpenWindow, "frmInstallmentReceiptRegister", "", "", 0},
    {"mnuInstallmentDuesList", "mnuDisplay", "Installment Dues List", "", Kind::Command, Command::OpenWindow, "frmInstallmentDuesList", "", "", 0},
    {"mnuInstallmentDuesListDetailed", "mnuDisplay", "Installment List - Detailed", "", Kind::Command, Command::OpenWindow, "frmInstallmentDuesListDetailed", "", "", 0},
    {"mnuCaseStatement", "mnuDisplay", "Case Statement", "", Kind::Command, Command::OpenWindow, "frmCaseStatement", "", "", 0},
    {"mnuCaseReport", "mnuDisplay", "Case Report", "", Kind::Command, Command::OpenWindow, "frmCaseReport", "", "", 0},
    {"mnuInstallmentPlan", "mnuDisplay", "Installment Plan", "", Kind::Command, Command::OpenWindow, "frmInstallmentPlan1", "", "", 0},
    {"mnuExpenseVoucherRegister", "mnuDisplay", "Expense Voucher Register", "", Kind::Command, Command::OpenWindow, "frmExpenseVoucherRegister", "", "", 0},
    {"mnuServiceTaxReport", "mnuDisplay", "Service Tax Report", "", Kind::Command, Command::OpenWindow, "frmServiceTaxReport", "", "", 0},
    {"mnuDuesList", "mnuDisplay", "Dues List", "", Kind::Command, Command::OpenWindow, "frmDuesList", "", "", 0},
    {"mnuDuesListDetailed", "mnuDisplay", "Dues List - Detailed", "", Kind::Command, Command::OpenWindow, "frmDuesListDetailed", "", "", 0},
    {"mnuStatusReport", "mnuDisplay", "Status Report - All Cases", "", Kind::Command, Command::OpenWindow, "frmStatusReport", "", "", 0},
    {"mnuRunningStockDetails", "mnuDisplay", "Running Stock Details", "", Kind::Command, Command::OpenWindow, "frmRuuningStockDetails", "", "", 0},
    {"mnuUnearnedCharges", "mnuDisplay", "Unearned Charges", "", Kind::Command, Command::OpenWindow, "frmUnearnedCharges", "", "", 0},
    {"mnuHireMoneyDetail", "mnuDisplay", "Hire Money Detail", "", Kind::Command, Command::OpenWindow, "frmHireMoneyDetail", "", "", 0},
    {"mnuOverallBalanceReport", "mnuDisplay", "Overall Balance Report", "", Kind::Command, Command::OpenWindow, "frmOtherBalanceReport", "", "", 0},
    {"mnuMonthlyCollectionReport", "mnuDisplay", "Monthly Collection Report", "", Kind::Command, Command::OpenWindow, "frmSaleGroupWise", "", "", 0},
    {"mnuSep3224", "mnuDisplay", "-Account Books", "", Kind::TitledSeparator, Command::None, "", "", "", 0},
    {"mnuDayBookViewer", "mnuDisplay", "&Day Book", "Ctrl+D", Kind::Command, Command::OpenWindow, "frmDayBookTotal", "", "", 0},
    {"mnuLedger", "mnuDisplay", "&Ledger", "Ctrl+L", Kind::Command, Command::OpenWindow, "frmLedger2", "", "", 0},
    {"mnuCashViewer", "mnuDisplay", "&Cash/Bank Book", "", Kind::Command, Command::OpenWindow, "frmCashBook", "", "", 0},
    {"mnuAccountBooks", "mnuDisplay", "&Account Books", "", Kind::Menu, Command::None, "", "", "", 0},
    {"mnuSBar41", "mnuAccountBooks", "{SIDEBAR:TEXT|CAPTION:Account Books|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}", "", Kind::SideBar, Command::None, "", "", "", 0},
    {"mnuSep21", "mnuAccountBooks", "-Inventory", "", Kind::TitledSeparator, Command::None, "", "", "", Hidden},
    {"mnuSaleRegister", "mnuAccountBooks", "&Sale Register", "", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuPurchaseRegister", "mnuAccountBooks", "P&urchase Register", "", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuSaleReturnRegister", "mnuAccountBooks", "Sale R&eturn Register", "", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuPurchaseReturnRegister", "mnuAccountBooks", "Purc&hase Return Register", "", Kind::Command, Command::NoWindow, "", "", "", Hidden},
    {"mnuNegativeCashBalance", "mnuAccountBooks", "Dai&ly Cash Balance", "", Kind::Command, Command::OpenWindow, "frmCashBalanceNegative", "", "", 0},
    {"mnuSep22", "mnuAccountBooks", "-Financials", "", Kind::TitledSeparator, Command::None, "", "", "", 0},
    {"mnuPaymentRegister", "mnuAccountBooks", "&Payment", "", Kind::Command, Command::OpenWindow, "frmPaymentRegister", "PAYMENT REGISTER", "", 0},
    {"mnuReceiptRegister", "mnuAccountBooks", "&Receipt", "", Kind::Command, Command::OpenWindow, "frmPaymentRegister", "RECEIPT REGISTER", "", 0},
    {"mnuJournalRegister", "mnuAccountBooks", "&Journal", "", Kind::Command, Command::OpenWindow, "frmPaymentRegister", "JOURNAL REGISTER", "", 0},
    {"mnuDebitNoteRegister", "mnuAccountBooks", "De&bit Note", "", Kind::Command, Command::OpenWindow, "frmPaymentRegister", "DEBIT NOTE REGISTER", "", 0},
    {"mnuCreditNoteRegister", "mnuAccountBooks", "Credit &Note", "", Kind::Command, Command::OpenWindow, "frmPaymentRegister", "CREDIT NOTE REGISTER", "", 0},
    {"mnuSep3456", "mnuAccountBooks", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    {"mnuCombinedPaymentRegister", "mnuAccountBooks", "Combined Payment", "", Kind::Command, Command::OpenWindow, "frmPaymentRegister", "COMBINED PAYMENT REGISTER", "", 0},
    {"mnuCombinedReceiptRegister", "mnuAccountBooks", "Combined Receipt", "", Kind::Command, Command::OpenWindow, "frmPaymentRegister", "COMBINED RECEIPT REGISTER", "", 0},
    {"mnuMonthlySummary", "mnuAccountBooks", "&Monthly Summary", "", Kind::Command, Command::OpenWindow, "frmAccountMonthlySummary", "", "", 0},
    {"mnuHandyCashBook", "mnuAccountBooks", "&Handy Cash Book", "", Kind::Command, Command::OpenWindow, "frmHandyCashBook", "", "", 0},
    {"mnuDailyCashBook", "mnuAccountBooks", "Daily Cash Book", "", Kind::Command, Command::OpenWindow, "frmDailyCashBook", "", "", 0},
    {"mnuContinousLedger", "mnuAccountBooks", "Continuous Ledger", "", Kind::Command, Command::OpenWindow, "frmLedgerContinous", "", "", 0},
    {"mnuSep495", "mnuAccountBooks", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    {"mnuSep10", "mnuDisplay", "O&utstanding Analysis", "", Kind::Menu, Command::None, "", "", "", 0},
    {"mnuSep32324", "mnuSep10", "{SIDEBAR:TEXT|CAPTION:Outstanding|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}", "", Kind::SideBar, Command::None, "", "", "", 0},
    {"mnuAmountReceivable", "mnuSep10", "Amount &Receivable", "", Kind::Command, Command::OpenWindow, "frmOutstandingRecievable", "", "", 0},
    {"mnuAmountPayble", "mnuSep10", "Amount &Payble", "", Kind::Command, Command::OpenWindow, "frmOutstandingPayble", "", "", 0},
    {"mnuSep58", "mnuSep10", "-Group Wise", "", Kind::TitledSeparator, Command::None, "", "", "", Hidden},
    {"mnuAmountRecievableGrouped", "mnuSep10", "Amount R&eceivable Grouped", "", Kind::Command, Command::OpenWindow, "frmOutstandingReceivableGrouped", "", "", 0},
    {"mnuAmountPaybleGrouped", "mnuSep10", "Amount P&ayble Grouped", "", Kind::Command, Command::OpenWindow, "frmOutstandingPaybleGrouped", "", "", 0},
    {"mnuSep3324", "mnuSep10", "-Daily Analysis", "", Kind::TitledSeparator, Command::None, "", "", "", Hidden},
    {"mnuOutstandingReceivableRegisterStandard", "mnuSep10", "Outstanding Receivable Register - Standard", "", Kind::Command, Command::OpenWindow, "frmOutstandingRecievableRegister", "", "", Hidden},
    {"mnuOutstandingRecievableRegisterClassical", "mnuSep10", "Outstanding Receivable Register - Classical", "", Kind::Command, Command::None, "", "", "", Hidden},
    {"mnusep85", "mnuDisplay", "-Reports", "", Kind::TitledSeparator, Command::None, "", "", "", 0},
    {"mnuPDCList", "mnuDisplay", "PDC List", "Ctrl+T", Kind::Command, Command::OpenWindow, "frmPDCList", "", "", 0},
    {"mnuInterst", "mnuDisplay", "Interest Calculation", "", Kind::Menu, Command::None, "", "", "", 0},
    {"mnuSBar464", "mnuInterst", "{SIDEBAR:TEXT|CAPTION:Interest|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}", "", Kind::SideBar, Command::None, "", "", "", 0},
    {"mnuInterestCalculation", "mnuInterst", "Int&erest Calculation - Cumulative", "Ctrl+J", Kind::Command, Command::OpenWindow, "frmIntrestCalculation", "", "", 0},
    {"mnuInterestCalculationOnBalance", "mnuInterst", "Interest Calculation - &On Balance", "", Kind::Command, Command::OpenWindow, "frmIntrestCalculationOnBalance", "", "", 0},
    {"mnuSimpleInterest", "mnuInterst", "&Simple Interest", "", Kind::Command, Command::OpenWindow, "frmSimpleInterest", "", "", 0},
    {"mnuCaseEMIReport", "mnuDisplay", "Case EMI Report", "", Kind::Command, Command::OpenWindow, "frmCaseEMIReport", "", "", NewInstance},
    {"mnuDepriciationChart", "mnuDisplay", "Depreciation Chart", "", Kind::Command, Command::OpenWindow, "frmDepriciationChart", "", "", Hidden},
    {"mnuDefaultersList", "mnuDisplay", "Defaulters List", "", Kind::Command, Command::OpenWindow, "frmDefaultersList", "", "", 0},
    {"mnuAuthorityLetter", "mnuDisplay", "Authority Letter", "", Kind::Command, Command::OpenWindow, "frmAuthorityLetter", "", "", 0},
    {"mnuSep83", "mnuDisplay", "-Log", "", Kind::TitledSeparator, Command::None, "", "", "", 0},
    {"mnuUserLog", "mnuDisplay", "User Lo&g", "", Kind::Command, Command::OpenWindow, "frmUserLog", "", "", 0},
    {"mnuUtilities", "", "&Utilities", "", Kind::Menu, Command::None, "", "", "", Disabled},
    {"mnuSBar6", "mnuUtilities", "{SIDEBAR:TEXT|CAPTION:Utilities|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}", "", Kind::SideBar, Command::None, "", "", "", 0},
    {"mnuCalculator", "mnuUtilities", "{IMG:8}&Calculator", "F11", Kind::Command, Command::Calculator, "", "", "", 0},
    {"mnuCalendar", "mnuUtilities", "{IMG:51}Ca&lendar", "", Kind::Command, Command::OpenWindow, "frmCalendar", "", "", 0},
    {"mnuSep71", "mnuUtilities", "-", "", Kind::Separator, Command::None, "", "", "", 0},
    {"mnuConversion", "mnuUtilities", "{IMG:29}C&onversions", "", Kind::Command, Command::OpenWindow, "frmConversions", "", "", 0},
    {"mnuhelp", "", "&Help", "", Kind::Menu, Command::None, "", "", "", Disabled},
    {"mnuSBar7", "mnuhelp", "{SIDEBAR:TEXT|CAPTION:Help|Font:Arial|BOLD|FSize:10|Fcolor:16777215|Bcolor:255|GRADIENT}", "", Kind::SideBar, Command::None, "", "", "", 0},
    {"mnuRemoveNull", "mnuhelp", "Remove null", "", Kind::Command, Command::OpenWindow, "frmRemoveNull", "", "", 0},
};

// Each row gives a position, the description, the tooltip, a picture number, the visibility, the
// menu item to run and the window to open. The description is the button's key: findToolButton
// searches by it, and the main window builds the action's object name from it, so Day Book becomes
// Toolbar1_Day Book. Two buttons with one description would make the second unreachable by lookup.
// The rows with an empty description, such as 4 and 7, have nothing to look up. When a menu item
// is given it is run and the window column is not consulted. This table is unrelated to
// menustates::kToolbar, a key in the enabled flags.
constexpr ToolButton kToolbar[] = {
    {1, "User", "User", 19, true, "mnuUser", ""},
    {2, "Backup", "Backup", 7, true, "", ""},
    {3, "Restore", "Restore", 25, true, "", ""},
    {4, "", "", 0, true, "", ""},
    {5, "Account", "Account [Ctrl+A]", 1, true, "mnuAccount", ""},
    {6, "Item", "Item [Ctrl+I]", 47, false, "mnuItem", ""},
    {7, "", "", 0, true, "", ""},
    {8, "Sale", "Sale [Ctrl+S]", 21, false, "mnusaleIn", ""},
    {9, "Purchase", "Purchase [Ctrl+P]", 10, false, "mnuPurchase", ""},
    {10, "", "", 0, true, "", ""},
    {11, "Payment", "Payment", 45, true, "mnuPayment", ""},
    {12, "Receipt", "Receipt", 55, true, "mnuReceipt", ""},
    {13, "Journal", "Journal", 14, true, "mnuJournal", ""},
    {14, "", "", 0, true, "", ""},
    {15, "Day Book", "Day Book [Ctrl+D]", 6, true, "mnuDayBookViewer", ""},
    {16, "Ledger", "Ledger [Ctrl+L]", 4, true, "mnuLedger", ""},
    {17, "", "", 0, true, "", ""},
    {18, "AccountStatement", "Account Statement", 13, false, "", "frmAccountStatement"},
    {19, "ItemWiseStock", "Item Wise Stock", 2, false, "", ""},
    {20, "", "", 0, true, "", ""},
    {21, "Calculator", "Calculator [F11]", 8, true, "mnuCalculator", ""},
    {22, "Calendar", "Calendar", 51, true, "mnuCalendar", ""},
    {23, "Conversions", "Conversions", 29, true, "mnuConversion", ""},
};

// Each row gives the starting text, a width in twips, a lock key if there is one, and the tooltip.
// The main window uses the width twice: converted to pixels it caps the panel, and as the raw
// number it is the stretch factor. The factors add up to 27765, so F6 - Installment Receipt with
// 4410 asks for about 16 percent of the bar and Esc - Quit with 1764 for about 6. The fourth and
// fifth rows start empty because their text follows the key state; CAPS and NUM must match the
// names lockState compares with, and are also the words shown.
constexpr StatusPanel kPanels[] = {
    {"Esc - Quit", 1764, "", ""},
    {"F2 - Done", 1764, "", ""},
    {"F3 - Add New", 2205, "", ""},
    {"", 2646, "CAPS", "Ctrl+P - Purchase"},
    {"", 2205, "NUM", "Ctrl+S - Sale"},
    {"F5 - New Case", 3528, "", ""},
    {"F6 - Installment Receipt", 4410, "", ""},
    {"F7 - Pmnt", 1764, "", ""},
    {"F8 - Rcpt", 1764, "", ""},
    {"Ctrl+L - Ledger", 2540, "", ""},
    {"Ctrl+D - Day Book", 3175, "", ""},
};

} // namespace

// Gives the whole tree in table order, the order in which both buildMenus and designState go
// through it. designState takes the names and marks each as enabled without looking at the
// Disabled flag; the state after loading comes from the lists in the menu states. The twelve rows
// flagged Disabled are the same as the ten items switched on by an open company plus the two that
// need a signed-in user, so a change in one place has to be made in the other.
std::span<const Item> items()
{
    // The span takes its length from the array, so a row added to the table is seen by the callers
    // without a count to adjust. It refers to static storage and stays valid for the whole run,
    // and pointers to its rows may be kept.
    return kItems;
}

// Finds an item by its exact name, going through the table from the top. Upper and lower case
// count: mnuhelp is found, mnuHelp is not, and MNUsEP5 has to be written as it stands. isReachable
// uses it to climb from an item to its menus, for example from mnuLedger to mnuDisplay, whose
// parent is empty and ends the climb. The result points into the table, so the caller neither
// frees nor changes it.
const Item* find(QStringView name)
{
    // With two rows of one name the upper one would win here, whereas the main window's hash of
    // actions would keep the lower one, so names have to stay unique.
    for (const Item& i : kItems)
        if (name == QLatin1StringView(i.name))
            return &i;
    // A missing name is an ordinary result, not an error: runMenuItem then does nothing and
    // isReachable answers false. The empty name ends here as well, since each row has a name.
    return nullptr;
}

// Collects the direct children of a menu in table order, without going down into submenus. Side
// bars, separators and hidden items are included, so mnuInterst gives four rows: its side bar and
// three commands. An empty parent name gives the six top-level menus, Company to Help, because
// those rows have an empty parent. A name that is no menu, or is unknown, gives an empty list.
QList<const Item*> children(QStringView parent)
{
    QList<const Item*> list;
    // The match is on the parent column alone: mnuTrialBalance is returned for mnuDisplay, but its
    // own rows such as mnuClosingTrialAlphabetical name mnuTrialBalance and are passed over. The
    // table is read to its end, since a menu's rows need not stand together: mnuSep322 continues
    // mnuDisplay after the submenu's rows.
    for (const Item& i : kItems)
        if (parent == QLatin1StringView(i.parent))
            list << &i;
    // The list holds pointers into the constant table; copying or dropping the list leaves the
    // rows as they are.
    return list;
}

// Turns a stored caption into text for a Qt menu item. A picture mark is cut off, then one leading
// dash, and the ampersand stays because Qt too reads it as the mark of the access key. So
// {IMG:17}Company &Info becomes Company &Info, -Final Accounts becomes Final Accounts, a bare dash
// becomes empty text, and Show &Home Screen comes back unchanged. The main window keeps the stored
// form apart as a property of the action, so nothing is lost by stripping it here.
QString displayText(const QString& storedCaption)
{
    QString text = storedCaption;
    // A side bar caption is a description for drawing and has no menu text to return. It is tested
    // first and by its prefix alone, so the result is empty whatever follows, even if the closing
    // brace is absent. The prefix is matched with its case.
    if (text.startsWith(QLatin1StringView("{SIDEBAR:")))
        return {};
    // A mark counts at the very start of the caption; the same letters further on would stay part
    // of the text.
    if (text.startsWith(QLatin1StringView("{IMG:"))) {
        // The first closing brace ends the mark. In {IMG:7}&Backup it stands at index 6, and the
        // text kept starts at index 7, which gives &Backup.
        const qsizetype end = text.indexOf(QLatin1Char('}'));
        // Without a closing brace there is no telling where the mark ends, so the whole caption is
        // dropped instead of showing raw mark-up. With the brace as the last character, mid starts
        // at the end of the string and returns empty text.
        text = end < 0 ? QString() : text.mid(end + 1);
    }
    // This runs after the picture mark is gone, so a dash directly behind such a mark is removed
    // too. One dash goes and no more: -Case gives Case, and a caption starting with two dashes
    // would keep the second. A dash inside the text, as in Closing Trial - &Grouped, is not
    // touched.
    if (text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    // For a plain separator this is empty. buildMenus uses the text for menus, commands and titled
    // separators, and adds plain separators without it.
    return text;
}

// Hands out the toolbar rows in the order in which buildToolbar adds them, hidden buttons
// included, since visibility is applied to each action afterwards. The view refers to static
// storage and needs no owner.
std::span<const ToolButton> toolbar()
{
    return kToolbar;
}

// Finds a button's row by the description, which the click handler captured when the action was
// made. The comparison is exact, so Day Book matches and the tooltip text Day Book [Ctrl+D] does
// not. toolbarButtonClicked takes from the row what to do: for Calendar it finds mnuCalendar and
// runs that item. The pointer stays valid for the run.
const ToolButton* findToolButton(const QString& description)
{
    // The separator rows carry an empty description, so without this test an empty search would
    // return row 4 as if it were a button.
    if (description.isEmpty())
        return nullptr;
    // Hidden buttons are found like the others: AccountStatement gives row 18, whose empty menu
    // item sends the dispatch on to frmAccountStatement.
    for (const ToolButton& b : kToolbar)
        if (description == QLatin1StringView(b.description))
            return &b;
    // An unknown description leaves the click without effect, as toolbarButtonClicked returns on
    // null.
    return nullptr;
}

// Hands out the panels in display order. buildStatusBar counts from 1 while it goes through them,
// so the CAPS row becomes st1_Panel4 and statusPanel(4), and the NUM row number 5. A row inserted
// above them shifts those numbers for callers that ask by number, while refreshLockPanels goes by
// the key and is not affected.
std::span<const StatusPanel> statusPanels()
{
    return kPanels;
}

} // namespace menutree
