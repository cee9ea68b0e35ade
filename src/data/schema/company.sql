-- The company database Quillary12.db: one per company and financial year.
--
-- Keys are INTEGER PRIMARY KEY without AUTOINCREMENT: the program takes the
-- largest key plus 1 inside the saving transaction. Dates are 'yyyy-MM-dd'
-- text, amounts REAL, Y/N and D/C flags text compared exactly (BINARY); names
-- and searched texts compare without regard to case (NOCASE).
-- Statements end with ";" at the end of a line.

-- ---------------------------------------------------------------------------
-- Sign-in, company and settings
-- ---------------------------------------------------------------------------

CREATE TABLE Users (
  UserID INTEGER PRIMARY KEY,
  UserName TEXT COLLATE NOCASE NOT NULL UNIQUE,
  UserFullName TEXT COLLATE NOCASE,
  UserPosition TEXT,
  Password TEXT
);

-- One row per sign-in. Date holds the sign-in window's date text
-- ("mmmm dd, yyyy"), LoginTime its time text; LogOut is never written.
CREATE TABLE Login (
  LoginNo INTEGER PRIMARY KEY,
  UserID INTEGER,
  LoginTime TEXT,
  Date TEXT,
  LogOut TEXT
);

CREATE TABLE Session (
  SessionID INTEGER PRIMARY KEY,
  SessionName TEXT COLLATE NOCASE,
  StartDate TEXT,
  EndDate TEXT,
  Active TEXT
);

-- One row: the company's financial year.
CREATE TABLE FinancialYear (
  StartDate TEXT,
  EndDate TEXT
);

-- One row about the company itself. Every text column starts as an empty
-- text, so the company information window can show a row that creation only
-- partly filled.
CREATE TABLE Company (
  CompanyName TEXT COLLATE NOCASE DEFAULT '',
  DealsIn TEXT DEFAULT '',
  Address TEXT COLLATE NOCASE DEFAULT '',
  Address2 TEXT DEFAULT '',
  City TEXT COLLATE NOCASE DEFAULT '',
  Phone TEXT COLLATE NOCASE DEFAULT '',
  Mobile TEXT DEFAULT '',
  Email TEXT DEFAULT '',
  Website TEXT DEFAULT '',
  CSTNo TEXT DEFAULT '',
  ITPAN TEXT DEFAULT '',
  TINNo TEXT DEFAULT '',
  TANNo TEXT DEFAULT '',
  TDSCircle TEXT DEFAULT '',
  TypeOfDeductor TEXT DEFAULT '',
  Add1 TEXT DEFAULT '',
  Add2 TEXT DEFAULT '',
  Add3 TEXT DEFAULT '',
  Add4 TEXT DEFAULT '',
  Add5 TEXT DEFAULT '',
  Add6 TEXT DEFAULT '',
  Add7 TEXT DEFAULT '',
  Add8 TEXT DEFAULT '',
  Add9 TEXT DEFAULT '',
  Add10 TEXT DEFAULT '',
  Add11 TEXT DEFAULT '',
  Add12 TEXT DEFAULT '',
  Add13 TEXT DEFAULT '',
  Add14 TEXT DEFAULT '',
  Add15 TEXT DEFAULT '',
  Add16 TEXT DEFAULT '',
  Add17 TEXT DEFAULT '',
  Add18 TEXT DEFAULT '',
  Add19 TEXT DEFAULT '',
  Add20 TEXT DEFAULT '',
  Add21 TEXT DEFAULT '',
  Add22 TEXT DEFAULT '',
  Add23 TEXT DEFAULT '',
  Add24 TEXT DEFAULT '',
  Add25 TEXT DEFAULT '',
  Add26 TEXT DEFAULT '',
  Add27 TEXT DEFAULT '',
  Add28 TEXT DEFAULT '',
  Add29 TEXT DEFAULT '',
  Add30 TEXT DEFAULT '',
  SessionID INTEGER,
  SessionName TEXT COLLATE NOCASE DEFAULT ''
);

-- One row of company settings, thirteen text columns. Several carry settings
-- under names that do not say their meaning: BillFooter2 is the service-tax
-- percentage, BillFooter3 the cheque-bouncing charge, BillFooter4 the one-month
-- interest grace switch, MaintainBillingDetails the penal-charge period,
-- PrintCompanyName the receipt-based interest switch, PartyLastPrice the
-- receipt style, ItemValuationPrice the automatic-expense-voucher switch (Y/N)
-- and BillFooter1 the opening-stock valuation. Values are compared exactly.
CREATE TABLE Options (
  ClosingStockValuation TEXT DEFAULT 'Automatic',
  AllowRestrictedEntries TEXT DEFAULT 'N',
  MaintainBillingDetails TEXT DEFAULT '30 Days',
  AskForBillPrinting TEXT DEFAULT 'Y',
  PrintWhat TEXT DEFAULT 'Bill',
  PrintCompanyName TEXT DEFAULT 'N',
  MaintainAttachments TEXT DEFAULT 'N',
  PartyLastPrice TEXT DEFAULT 'Standard',
  ItemValuationPrice TEXT DEFAULT 'N',
  BillFooter1 TEXT DEFAULT 'Automatic',
  BillFooter2 TEXT DEFAULT '0',
  BillFooter3 TEXT DEFAULT '0',
  BillFooter4 TEXT DEFAULT 'N'
);

-- One row: the numbering scheme of each voucher type ("Automatic", "Manual",
-- "Not Required", "Separate", "Daily", "TypeWise"). TDSChallan governs
-- 'TDS Submission'. PurchaseChallan is not carried by the copies of the row,
-- so a copied row takes its default.
CREATE TABLE VoucherNumbering (
  Purchase TEXT DEFAULT 'Automatic',
  Sale TEXT DEFAULT 'Automatic',
  PurchaseReturn TEXT DEFAULT 'Automatic',
  SaleReturn TEXT DEFAULT 'Automatic',
  Payment TEXT DEFAULT 'Automatic',
  Receipt TEXT DEFAULT 'Automatic',
  Journal TEXT DEFAULT 'Automatic',
  Contra TEXT DEFAULT 'Automatic',
  DebitNote TEXT DEFAULT 'Automatic',
  CreditNote TEXT DEFAULT 'Automatic',
  TDSDeduction TEXT DEFAULT 'Automatic',
  TDSChallan TEXT DEFAULT 'Automatic',
  PurchaseChallan TEXT DEFAULT 'Automatic'
);

-- ---------------------------------------------------------------------------
-- Accounts and account groups
-- ---------------------------------------------------------------------------

-- OpBal is unsigned, its side in DC. Tag 'N' marks a pre-defined account.
-- CSTNo holds the mobile number of the account (the account window labels it
-- "Mobile"). HalfYearlyDR is also read as a capital account's share of the
-- net result in per cent.
CREATE TABLE Account (
  AccountID INTEGER PRIMARY KEY,
  AccountName TEXT COLLATE NOCASE,
  PrintName TEXT COLLATE NOCASE,
  AccountsGroupID INTEGER,
  AccountsGroupName TEXT COLLATE NOCASE,
  OpBal REAL DEFAULT 0,
  DC TEXT,
  Address TEXT COLLATE NOCASE DEFAULT '',
  Address2 TEXT COLLATE NOCASE DEFAULT '',
  City TEXT COLLATE NOCASE DEFAULT '',
  State TEXT COLLATE NOCASE DEFAULT '',
  Phone TEXT COLLATE NOCASE DEFAULT '',
  CSTNo TEXT DEFAULT '',
  ITPAN TEXT DEFAULT '',
  TINNo TEXT DEFAULT '',
  Tag TEXT DEFAULT 'Y',
  TDSCategoryID INTEGER DEFAULT 0,
  TDSCategoryName TEXT COLLATE NOCASE DEFAULT '',
  PayeeID INTEGER DEFAULT 0,
  PayeeName TEXT COLLATE NOCASE DEFAULT '',
  AnnualDR REAL DEFAULT 0,
  HalfYearlyDR REAL DEFAULT 0
);

CREATE INDEX idxAccountGroup ON Account (AccountsGroupID);

-- The group tree: UnderGroupID 0 and PrimaryGroup 'Y' at the top. Tag 'N'
-- marks a pre-defined group.
CREATE TABLE AccountsGroup (
  AccountsGroupID INTEGER PRIMARY KEY,
  AccountsGroupName TEXT COLLATE NOCASE,
  PrimaryGroup TEXT,
  UnderGroupID INTEGER DEFAULT 0,
  UnderGroup TEXT COLLATE NOCASE DEFAULT '',
  DC TEXT,
  Tag TEXT DEFAULT 'Y'
);

CREATE INDEX idxAccountsGroupParent ON AccountsGroup (UnderGroupID);

-- ---------------------------------------------------------------------------
-- Month-end closing stock: twelve rows, Month 1 = January to 12 = December,
-- made with the template; only ClosingStockValue is ever changed.
-- ---------------------------------------------------------------------------

CREATE TABLE ClosingStock (
  Month INTEGER PRIMARY KEY,
  ClosingStockValue REAL DEFAULT 0,
  DC TEXT DEFAULT 'D'
);
