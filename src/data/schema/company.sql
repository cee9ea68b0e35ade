-- The company database Quillary12.db: one per company and financial year.
--
-- Keys are INTEGER PRIMARY KEY without AUTOINCREMENT: the program takes the
-- largest key ever given in the table plus 1 inside the saving transaction
-- (KeyMark), so that no key is given twice. Dates are 'yyyy-MM-dd'
-- text, amounts REAL, Y/N and D/C flags text compared exactly (BINARY); names
-- and searched texts compare without regard to case (NOCASE). The database
-- layer gives every connection a NOCASE (and a LIKE) that folds case in every
-- alphabet, in place of SQLite's A-Z only; the file keeps the built-in name,
-- so any SQLite tool still reads it.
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

-- One row of company settings, fourteen text columns. Several carry settings
-- under names that do not say their meaning: BillFooter2 is the service-tax
-- percentage, BillFooter3 the cheque-bouncing charge, BillFooter4 the one-month
-- interest grace switch, MaintainBillingDetails the penal-charge period,
-- PrintCompanyName the receipt-based interest switch, PartyLastPrice the
-- receipt style, ItemValuationPrice the automatic-expense-voucher switch (Y/N)
-- and BillFooter1 the opening-stock valuation. ItemValuationMethod is the
-- price by which the items' stock is valued ("SelfVal", "SalePrice",
-- "PurchasePrice", "MRP", "Average", "MinimumSale" or "FIFO"). Values are
-- compared exactly.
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
  BillFooter4 TEXT DEFAULT 'N',
  ItemValuationMethod TEXT DEFAULT 'Average'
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

-- The vouchers whose numbers a change of their type's scheme kept (the
-- clerk declined the renumbering, or chose "Manual", which renumbers
-- nothing) where the new scheme could not hold them: the number kept
-- (VchNo, with the type it was given in), the scheme it was given under,
-- and Kept, the change that kept it (rising with every change). Such a
-- number is judged by the scheme it was given under; a row stands while its
-- voucher carries that type and number. A renumbering of the type removes
-- its rows, and so does a number taken anew when the voucher is changed.
CREATE TABLE NumberKept (
  VoucherID INTEGER PRIMARY KEY,
  TransactionType TEXT NOT NULL,
  VchNo REAL NOT NULL,
  Scheme TEXT,
  Kept INTEGER NOT NULL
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

-- ---------------------------------------------------------------------------
-- Vouchers and cases
-- ---------------------------------------------------------------------------

-- One row per voucher of every type and per hire-purchase case (its
-- 'New Case' or 'Old Case' row). VoucherID is unique over all types. The
-- columns after the common ones carry per-type meanings; ON1 to ON7, OT1 to
-- OT4, OD1, OD2 and OM1 to OM5 are generic number, text, date and memo
-- columns. InstallmentID stays empty (NULL) unless an expense voucher names
-- the installment it charges; TotalQty and PurchaseBillDate hold texts.
-- The company list's Voucher and the scratch database's Voucher have these
-- columns in this order (a case row is copied between them by position), so
-- a change here is made in all three. The sign-in upgrade appends the hirer's
-- personal columns (Age to FullName) here and to the company list's copy.
CREATE TABLE Voucher (
-- @columns voucher_columns.sql
);

CREATE INDEX idxVoucherTypeDate ON Voucher (TransactionType, Date);
CREATE INDEX idxVoucherTypeNo ON Voucher (TransactionType, VchNo);
CREATE INDEX idxVoucherCase ON Voucher (CaseID, TransactionType);
CREATE INDEX idxVoucherCaseNo ON Voucher (CaseNo);
CREATE INDEX idxVoucherSession ON Voucher (SessionID);
CREATE INDEX idxVoucherPurchaseType ON Voucher (PurchaseTypeID, TransactionType, VchNo);

-- Debit and credit lines of a voucher, in line order (rowid). Amount is
-- always positive, its side in DC ('D' or 'C').
CREATE TABLE Tran (
  VoucherID INTEGER NOT NULL,
  Date TEXT,
  TranType TEXT,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  DC TEXT,
  Amount REAL,
  ShortNarration TEXT COLLATE NOCASE,
  SessionID INTEGER,
  SessionName TEXT COLLATE NOCASE
);

CREATE INDEX idxTranAccountDate ON Tran (AccountID, Date);
CREATE INDEX idxTranTypeDate ON Tran (TranType, Date);

-- The installment schedule of a case. InstallmentID is unique over all
-- cases; within a case a lower id is an earlier installment. ON1 is the total
-- received, ON2 its capital part and ON3 its hire-charge part; they are never
-- empty. CaseID, VchNo and Date are not written.
CREATE TABLE Installments (
  InstallmentID INTEGER PRIMARY KEY,
  VoucherID INTEGER,
  TransactionType TEXT,
  CaseNo TEXT COLLATE NOCASE,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  InstallmentNo INTEGER,
  InstallmentDate TEXT,
  InstallmentAmt REAL,
  HireChargesAmt REAL,
  ContingencyAmt REAL,
  CapitalAmt REAL,
  CapitalBalance REAL,
  SessionID INTEGER,
  SessionName TEXT COLLATE NOCASE,
  ON1 REAL DEFAULT 0 NOT NULL,
  ON2 REAL DEFAULT 0 NOT NULL,
  ON3 REAL DEFAULT 0 NOT NULL,
  CaseID INTEGER,
  VchNo INTEGER,
  Date TEXT
);

CREATE INDEX idxInstallmentsVoucher ON Installments (VoucherID, InstallmentNo);

-- How each case books its hire charges, fixed when the case is entered:
-- AtReceipt 'Y' when its installment receipts book them ('HP Charges'
-- vouchers), 'N' when its opening entries credited Hire Charges in full.
-- VoucherID is the case's 'New Case' or 'Old Case' row. Kept beside the case
-- row, not on it: the case row is copied by position into the company list
-- and the scratch database. The sign-in upgrade makes the table in older
-- company files and fills it from each case's opening entries.
CREATE TABLE CaseHireChargesBasis (
  VoucherID INTEGER PRIMARY KEY,
  AtReceipt TEXT NOT NULL
);

-- The hire charges a running case taken over from the year before ('Old
-- Case' of the party and number of a running case of that year) books at
-- its receipts: what that year left unbooked of its case's hire charges (0
-- for a case whose hire charges were booked at entry), fixed by the Old
-- Case's save from the year before and by each run of the financial-year
-- change. A running case without a row (entered without a year before)
-- books what its balance is short of its installments by. The sign-in
-- upgrade makes the table in older company files.
CREATE TABLE OldCaseHireCharges (
  VoucherID INTEGER PRIMARY KEY,
  ToBook REAL NOT NULL
);

-- The one-time steps of the sign-in upgrade that a file has had: a step
-- named here is never run again. A company made by this version has had
-- them all.
CREATE TABLE UpgradesDone (
  Step TEXT PRIMARY KEY
);
INSERT INTO UpgradesDone (Step) VALUES ('Old Case hire charges basis');

-- The largest key ever given in each table keyed by a number (TableName as
-- the schema names it): a new key is above it, so a key whose row was
-- deleted is never given to another row, and a window still holding it
-- finds no other record. Kept by the database layer's key routine; a file
-- made before the table is seeded from its largest keys.
CREATE TABLE KeyMark (
  TableName TEXT COLLATE NOCASE PRIMARY KEY,
  LastKey INTEGER NOT NULL
);

-- What each account of a year carried from the year before opened with, as
-- the financial-year change carried it (OpBal, DC as on Account). Running the
-- change again on the old year adds to an account's opening balance only the
-- difference of its carried balance since, so that a balance replaced in this
-- year (a running case taken over) keeps its replacement. A year carried by
-- an earlier version gets the table at its first update.
CREATE TABLE CarriedOpening (
  AccountID INTEGER PRIMARY KEY,
  OpBal REAL NOT NULL,
  DC TEXT NOT NULL
);

-- What each item of a year carried from the year before opened with (its
-- opening stock and value), kept as CarriedOpening is for the accounts: an
-- update moves an item's opening by the difference of its carried stock
-- since, so that an opening stock corrected in this year keeps its
-- correction.
CREATE TABLE CarriedStock (
  ItemId INTEGER PRIMARY KEY,
  OpStock REAL NOT NULL,
  OPStockValue REAL NOT NULL
);

-- The groups of a year carried from the year before, by the old year's key
-- (OldGroupID) and the key the group has here: its own, or another when a
-- group the old year opened after the change found its key given to a group
-- of this year's own. Running the change again carries the groups the old
-- year opened since under them.
CREATE TABLE CarriedGroup (
  OldGroupID INTEGER PRIMARY KEY,
  AccountsGroupID INTEGER NOT NULL
);

-- An account the old year opened after the change, carried by a later run
-- under another key than its own (this year had given that key to an account
-- of its own): the old year's key and its key here.
CREATE TABLE CarriedAccountKey (
  OldAccountID INTEGER PRIMARY KEY,
  AccountID INTEGER NOT NULL
);

-- The account the change added to take the old year's result when the old
-- year had none ("Profit & Loss A/c"), found by its key whatever it is
-- named here since.
CREATE TABLE CarriedResult (
  AccountID INTEGER PRIMARY KEY
);

-- The installments an installment receipt pays, one row each, with the
-- receipt's header copied in (salesman in ON1 and OT1). InstallmentAmt is the
-- amount outstanding before this receipt; ReceiptAmt the part of the receipt
-- allocated to the installment; ON2 its hire-charge figure.
CREATE TABLE Receipt (
  VoucherID INTEGER,
  CaseID INTEGER,
  TransactionType TEXT,
  VchNo INTEGER,
  Date TEXT,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  ON1 REAL,
  OT1 TEXT COLLATE NOCASE,
  CaseNo TEXT COLLATE NOCASE,
  SessionID INTEGER,
  SessionName TEXT COLLATE NOCASE,
  InstallmentID INTEGER,
  InstallmentNo INTEGER,
  InstallmentDate TEXT,
  InstallmentAmt REAL,
  ReceiptAmt REAL,
  BalanceAmt REAL,
  ON2 REAL
);

CREATE INDEX idxReceiptVoucher ON Receipt (VoucherID);
CREATE INDEX idxReceiptCase ON Receipt (CaseID, InstallmentID);
CREATE INDEX idxReceiptInstallment ON Receipt (InstallmentID);

-- Post-dated cheques of a case. PDCDate is the date as typed, OD1 the same
-- date read day first ('yyyy-MM-dd'), empty when PDCDate is.
CREATE TABLE PDC (
  VoucherID INTEGER,
  TransactionType TEXT,
  CaseNo TEXT COLLATE NOCASE,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  PDCNo TEXT COLLATE NOCASE,
  PDCDate TEXT,
  OD1 TEXT,
  SessionID INTEGER,
  SessionName TEXT COLLATE NOCASE
);

CREATE INDEX idxPDCVoucher ON PDC (VoucherID);
CREATE INDEX idxPDCDate ON PDC (OD1);

-- Papers collected from the hirer and the two guarantors: one row per paper
-- of the Paper master, Received 'Y' or 'N'.
CREATE TABLE PaperHirer (
  VoucherID INTEGER,
  TransactionType TEXT,
  CaseNo TEXT COLLATE NOCASE,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  PaperName TEXT COLLATE NOCASE,
  PaperID INTEGER,
  Received TEXT,
  SessionID INTEGER,
  SessionName TEXT COLLATE NOCASE
);

CREATE INDEX idxPaperHirerVoucher ON PaperHirer (VoucherID);

CREATE TABLE PaperG1 (
  VoucherID INTEGER,
  TransactionType TEXT,
  CaseNo TEXT COLLATE NOCASE,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  PaperName TEXT COLLATE NOCASE,
  PaperID INTEGER,
  Received TEXT,
  SessionID INTEGER,
  SessionName TEXT COLLATE NOCASE
);

CREATE INDEX idxPaperG1Voucher ON PaperG1 (VoucherID);

CREATE TABLE PaperG2 (
  VoucherID INTEGER,
  TransactionType TEXT,
  CaseNo TEXT COLLATE NOCASE,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  PaperName TEXT COLLATE NOCASE,
  PaperID INTEGER,
  Received TEXT,
  SessionID INTEGER,
  SessionName TEXT COLLATE NOCASE
);

CREATE INDEX idxPaperG2Voucher ON PaperG2 (VoucherID);

-- Documents attached to a case; Path is the full path of the file.
CREATE TABLE Attachments (
  VoucherID INTEGER,
  TransactionType TEXT,
  CaseNo TEXT COLLATE NOCASE,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  DocumentName TEXT COLLATE NOCASE,
  Description TEXT,
  Path TEXT,
  SessionID INTEGER,
  SessionName TEXT COLLATE NOCASE
);

CREATE INDEX idxAttachmentsVoucher ON Attachments (VoucherID);

-- Item lines of purchase bills and the lines of salesman bills. The table's
-- name is a word of SQL: statements write it in brackets, [Transaction].
-- Purchase lines fill the item columns; salesman-bill lines fill the generic
-- ones (SaleTypeID the receipt, SaleTypeName its date text, OT2 the case
-- number, OT3 the hirer, OT4 the receipt number, ON1 the line position, ON2
-- the installment number, ON3 to ON7 the amounts, OD1 and OD2 the period).
CREATE TABLE [Transaction] (
  VoucherID INTEGER,
  Date TEXT,
  VchNo INTEGER,
  PurchaseTypeID INTEGER,
  PurchaseTypeName TEXT COLLATE NOCASE,
  TransactionType TEXT,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  ItemId INTEGER,
  ItemName TEXT COLLATE NOCASE,
  Cases REAL,
  Qty REAL,
  UnitName TEXT,
  Price REAL,
  Subtotal REAL,
  OD1 TEXT,
  OD2 TEXT,
  SaleTypeID INTEGER,
  SaleTypeName TEXT,
  OT2 TEXT,
  OT3 TEXT,
  OT4 TEXT,
  ON1 REAL,
  ON2 REAL,
  ON3 REAL,
  ON4 REAL,
  ON5 REAL,
  ON6 REAL,
  ON7 REAL
);

CREATE INDEX idxTransactionVoucher ON [Transaction] (VoucherID);
CREATE INDEX idxTransactionItem ON [Transaction] (ItemId, TransactionType, Date);
CREATE INDEX idxTransactionDate ON [Transaction] (Date, VoucherID);

-- Charges and deductions of a purchase bill. BillSundryType '+' or '-';
-- Amount always positive. Sundry 10 is the VAT line.
CREATE TABLE BillSundryTransaction (
  VoucherID INTEGER,
  BillSundryID INTEGER,
  BillSundryName TEXT COLLATE NOCASE,
  Percentage REAL,
  BillSundryType TEXT,
  Amount REAL
);

CREATE INDEX idxBillSundryTransactionVoucher ON BillSundryTransaction (VoucherID);

-- The VAT record of a purchase bill, one row per bill.
CREATE TABLE Vat (
  Date TEXT,
  VoucherID INTEGER,
  TransactionType TEXT,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  PartyID INTEGER,
  PartyName TEXT COLLATE NOCASE,
  TransactionAccountID INTEGER,
  TransactionAccountName TEXT COLLATE NOCASE,
  PurchaseTypeID INTEGER,
  PurchaseTypeName TEXT COLLATE NOCASE,
  TaxableAmt REAL,
  VatPercentage REAL,
  VatAmt REAL,
  TaxationType TEXT,
  Region TEXT,
  InputTaxCredit TEXT
);

CREATE INDEX idxVatVoucher ON Vat (VoucherID);

-- VAT adjustments. VatID numbers an entry and is shared by all its lines
-- (lines in rowid order). Tax is "Tax Increased" or "Tax Decreased".
CREATE TABLE VatJournal (
  VatID INTEGER,
  Date TEXT,
  Tax TEXT,
  Details TEXT,
  Amount REAL,
  Description TEXT
);

CREATE INDEX idxVatJournalEntry ON VatJournal (VatID);

-- ---------------------------------------------------------------------------
-- Other masters
-- ---------------------------------------------------------------------------

CREATE TABLE Payee (
  PayeeID INTEGER PRIMARY KEY,
  PayeeName TEXT COLLATE NOCASE
);

CREATE TABLE TDSCategory (
  TDSCategoryID INTEGER PRIMARY KEY,
  TDSCategoryName TEXT COLLATE NOCASE,
  Section TEXT,
  Code TEXT
);

CREATE TABLE TDSRates (
  TDSCategoryID INTEGER,
  TDSCategoryName TEXT COLLATE NOCASE,
  PayeeID INTEGER,
  PayeeName TEXT COLLATE NOCASE,
  ThresholdLimit REAL,
  TDSPercentage REAL,
  SurchargePercentage REAL,
  EduCessPercentage REAL,
  SheCessPercentage REAL
);

CREATE TABLE Article (
  ArticleID INTEGER PRIMARY KEY,
  ArticleName TEXT COLLATE NOCASE
);

CREATE TABLE Paper (
  PaperID INTEGER PRIMARY KEY,
  PaperName TEXT COLLATE NOCASE
);

-- Bill sundries. BillSundryType '+', '-' or ''; Symbol '%' (a rate), '0' (an
-- amount), '1' (per total quantity), '2' (per case) or ''; IE 'I' inclusive
-- or 'E' exclusive. Sundry 10 is the VAT sundry.
CREATE TABLE BillSundry (
  BillSundryID INTEGER PRIMARY KEY,
  BillSundryName TEXT COLLATE NOCASE,
  BillSundryType TEXT,
  Symbol TEXT,
  Percentage REAL DEFAULT 0,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  ApplyOn TEXT,
  IE TEXT
);

-- Items and their groups, units and sales-tax forms. ArticleID is the
-- article an item belongs to; the copies of the masters leave it empty.
CREATE TABLE Items (
  ItemId INTEGER PRIMARY KEY,
  ItemName TEXT COLLATE NOCASE,
  ItemGroupID INTEGER,
  ItemGroupName TEXT COLLATE NOCASE,
  SalePrice REAL,
  PurchasePrice REAL,
  MRP REAL,
  MinimumSale REAL,
  SelfVal REAL,
  UnitID INTEGER,
  UnitName TEXT COLLATE NOCASE,
  QtyPerCase REAL,
  OpStock REAL,
  OPStockValue REAL,
  ReorderLevel REAL,
  MinimumLevel REAL,
  MaximumLevel REAL,
  Description TEXT,
  VatSlabID INTEGER,
  VatSlabName TEXT,
  VatPercentage REAL,
  ArticleID INTEGER DEFAULT NULL
);

CREATE INDEX idxItemsArticle ON Items (ArticleID);

CREATE TABLE ItemGroup (
  ItemGroupID INTEGER PRIMARY KEY,
  ItemGroupName TEXT COLLATE NOCASE,
  PrimaryGroup TEXT,
  UnderGroupID INTEGER,
  UnderGroup TEXT COLLATE NOCASE,
  Tag TEXT
);

CREATE TABLE Unit (
  UnitID INTEGER PRIMARY KEY,
  UnitName TEXT COLLATE NOCASE
);

CREATE TABLE STForm (
  STFormID INTEGER PRIMARY KEY,
  STFormName TEXT COLLATE NOCASE,
  STRegType TEXT
);

-- Purchase and sale tax types: the same sixteen columns after the id and
-- name. TaxPercentage is the rate the type's tax sundry must carry (0: no
-- check).
CREATE TABLE PurchaseType (
  PurchaseTypeID INTEGER PRIMARY KEY,
  PurchaseTypeName TEXT COLLATE NOCASE,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  TaxationType TEXT,
  InputTaxCredit TEXT,
  Region TEXT,
  TypeOfCentralTransaction TEXT,
  IssueSTForm TEXT,
  FormIssuableID INTEGER,
  FormIssuable TEXT,
  ReceiveSTForm TEXT,
  FormReceivableID INTEGER,
  FormReceivable TEXT,
  TaxPercentage REAL,
  BillSundryID INTEGER,
  BillSundryName TEXT COLLATE NOCASE,
  Tag TEXT
);

CREATE TABLE SaleType (
  SaleTypeID INTEGER PRIMARY KEY,
  SaleTypeName TEXT COLLATE NOCASE,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  TaxationType TEXT,
  InputTaxCredit TEXT,
  Region TEXT,
  TypeOfCentralTransaction TEXT,
  IssueSTForm TEXT,
  FormIssuableID INTEGER,
  FormIssuable TEXT,
  ReceiveSTForm TEXT,
  FormReceivableID INTEGER,
  FormReceivable TEXT,
  TaxPercentage REAL,
  BillSundryID INTEGER,
  BillSundryName TEXT COLLATE NOCASE,
  Tag TEXT
);

-- Production processes: their by-products, steps and raw materials.
CREATE TABLE ByProducts (
  ProcessID INTEGER,
  ProcessName TEXT COLLATE NOCASE,
  ItemId INTEGER,
  ItemName TEXT COLLATE NOCASE,
  Qty REAL,
  UnitName TEXT
);

CREATE TABLE Process (
  ProcessID INTEGER,
  ProcessName TEXT COLLATE NOCASE,
  ItemId INTEGER,
  ItemName TEXT COLLATE NOCASE,
  Qty REAL,
  UnitName TEXT
);

CREATE TABLE RawMaterial (
  ProcessID INTEGER,
  ProcessName TEXT COLLATE NOCASE,
  ItemId INTEGER,
  ItemName TEXT COLLATE NOCASE,
  Qty REAL,
  UnitName TEXT
);

-- ---------------------------------------------------------------------------
-- Work tables of the printouts
-- ---------------------------------------------------------------------------

-- Emptied and refilled before every print, one row per printed line, read
-- back in rowid order. The column order matters: some reports write list
-- columns by position. FromDate and ToDate are dates; T, C and M columns text;
-- N columns numbers. Column names compare without regard to case (c1 is C1).
CREATE TABLE Printing (
-- @columns printing_columns.sql
);

-- The sort table that merges a case's dues with its receipts or expense
-- vouchers by date; the same layout as Printing.
CREATE TABLE Printing2 (
-- @columns printing_columns.sql
);

-- ---------------------------------------------------------------------------
-- Indexes of the shared figures. Balances sum one account's lines by side up
-- to a date; case figures sum a case's receipts up to a date; the dues list
-- sums installments by case number; date pickers take the first and last
-- voucher date of a session and the last line date; the ledgers read an
-- account's lines of a period in date, voucher and side order from the index
-- alone, the other side of each from the lines of its voucher (account,
-- side and name) without reading the table, and the narration of each from
-- the voucher columns a narration can show without reading the voucher row.
-- ---------------------------------------------------------------------------

CREATE INDEX idxTranAccountSide ON Tran (AccountID, DC, Date, Amount);
CREATE INDEX idxTranDate ON Tran (Date);
CREATE INDEX idxTranAccountDateVoucher ON Tran (AccountID, Date, VoucherID, DC, TranType, Amount);
CREATE INDEX idxTranVoucherAccount ON Tran (VoucherID, AccountID, DC, AccountName);
CREATE INDEX idxVoucherNarration ON Voucher (VoucherID, TransactionType, VchNo, Date, LongNarration,
  PurchaseBillNo, PurchaseBillDate, DescriptionOfItems, ChequeNo, ChequeDate, BankName);
CREATE INDEX idxVoucherCaseTypeDate ON Voucher (CaseID, TransactionType, Date, TotalAmount);
CREATE INDEX idxVoucherSessionDate ON Voucher (SessionID, Date);
CREATE INDEX idxInstallmentsCaseNo ON Installments (CaseNo, InstallmentDate);
-- The installment figures of many cases at once (dues, hire charges, overdue
-- charges) read a case's installments from this index alone.
CREATE INDEX idxInstallmentsVoucherTypeDate ON Installments
  (VoucherID, TransactionType, InstallmentDate, InstallmentAmt, HireChargesAmt, InstallmentNo);
-- A case's receipt rows by installment, read from the index alone; the few
-- vouchers of a case that name an installment (expense vouchers charging it).
CREATE INDEX idxReceiptCaseFigures ON Receipt (CaseID, InstallmentID, TransactionType, Date, ReceiptAmt);
CREATE INDEX idxVoucherCaseInstallment ON Voucher (CaseID, TransactionType, InstallmentID)
  WHERE InstallmentID IS NOT NULL;

-- Schema version: from 1 the indexes on name columns are ordered by the
-- database layer's NOCASE (the schema upgrade rebuilds older files once).
PRAGMA user_version = 1;
