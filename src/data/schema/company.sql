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
  VoucherID INTEGER PRIMARY KEY,
  TransactionType TEXT,
  VchNo INTEGER,
  Date TEXT,
  AccountID INTEGER,
  AccountName TEXT COLLATE NOCASE,
  LongNarration TEXT COLLATE NOCASE,
  SessionID INTEGER,
  SessionName TEXT COLLATE NOCASE,
  CaseNo TEXT COLLATE NOCASE,
  AccountID1 INTEGER,
  AccountName1 TEXT COLLATE NOCASE,
  NoOfInstallments INTEGER,
  InterestRate REAL,
  IRR REAL,
  ContingencyRate REAL,
  CostOfVehicle REAL,
  InitialHire REAL,
  Disbursment REAL,
  HireCharges REAL,
  FileCharges REAL,
  ServiceTax TEXT,
  Advance TEXT,
  FOS REAL,
  InsurancePrepaid REAL,
  ContingencyDeposit REAL,
  AgreedValue REAL,
  OverdueHireMoney REAL,
  OverdueLedger REAL,
  InstallmentDueDate TEXT,
  ExpiryDate TEXT,
  InstallmentFirst REAL,
  InstallmentRest REAL,
  HireChargesFirst REAL,
  HireChargesRest REAL,
  FOSFirst REAL,
  FOSRest REAL,
  GName1 TEXT COLLATE NOCASE,
  GAddress1 TEXT COLLATE NOCASE,
  GCity1 TEXT COLLATE NOCASE,
  GOccupation1 TEXT,
  GPhone1 TEXT,
  GMobile1 TEXT,
  GName2 TEXT COLLATE NOCASE,
  GAddress2 TEXT COLLATE NOCASE,
  GCity2 TEXT COLLATE NOCASE,
  GOccupation2 TEXT,
  GPhone2 TEXT,
  GMobile2 TEXT,
  ArticleID INTEGER,
  ArticleName TEXT COLLATE NOCASE,
  NewArticle TEXT,
  RemindClearanceDate TEXT,
  ClearanceDate TEXT,
  Make TEXT COLLATE NOCASE,
  Model TEXT COLLATE NOCASE,
  EngineNo TEXT COLLATE NOCASE,
  ChasisNo TEXT COLLATE NOCASE,
  KeyNo TEXT COLLATE NOCASE,
  VehicleNo TEXT COLLATE NOCASE,
  DealerName TEXT COLLATE NOCASE,
  Endorsed TEXT,
  RemindEndorsedDate TEXT,
  EndorsedDate TEXT,
  RCPosition TEXT,
  Distt TEXT COLLATE NOCASE,
  Parked TEXT,
  RemindReposessionDate TEXT,
  ReposessionDate TEXT,
  RemindReleaseDate TEXT,
  ReleaseDate TEXT,
  InsuranceCompany TEXT COLLATE NOCASE,
  AgentName TEXT COLLATE NOCASE,
  RemindRenewalDate TEXT,
  RenewalDate TEXT,
  InsuranceCoverNote TEXT,
  PolicyNo TEXT COLLATE NOCASE,
  InsuranceAmount REAL,
  Premium REAL,
  PermitNo TEXT COLLATE NOCASE,
  RemindValidUpto TEXT,
  PermitValidUpto TEXT,
  Nature TEXT,
  Route TEXT,
  RemindFitnessPassedUpto TEXT,
  FitnessPassedUpto TEXT,
  RemindRoadTaxPaidUpto TEXT,
  RoadTaxPaidUpto TEXT,
  AccidentDate TEXT,
  ClaimReceivedOn TEXT,
  IncludeDP TEXT,
  GraceDays REAL,
  CalculationMethod TEXT,
  ChequeNo TEXT,
  DealerAddress TEXT COLLATE NOCASE,
  BillNo TEXT,
  BillDate TEXT,
  ProductValue REAL,
  LoanAmount REAL,
  DuePayment REAL,
  TempNo REAL,
  Insurance REAL,
  ProcessingFees REAL,
  SteepniFees REAL,
  RC REAL,
  Coating REAL,
  AlloyWheels REAL,
  ExtendedWarranty REAL,
  Total REAL,
  AdvanceEMI REAL,
  SecurityDeposits REAL,
  SecurityChequeNo TEXT,
  Bank TEXT,
  AdvanceReceipt REAL,
  SlipNo REAL,
  Closed TEXT,
  ClosedOn TEXT,
  ActualBalance REAL,
  ActualDC TEXT,
  CaseBalance REAL,
  CaseDC TEXT,
  BalanceInstallments INTEGER,
  DifferenceAmt REAL,
  DifferenceDC TEXT,
  CaseID INTEGER,
  GRRRNo TEXT COLLATE NOCASE,
  TotalAmount REAL,
  ItemsAmount REAL,
  BillSundryAmount REAL,
  PurchaseBillNo TEXT COLLATE NOCASE,
  PurchaseBillDate TEXT,
  DescriptionOfItems TEXT,
  PurchaseTypeID INTEGER,
  InstallmentID INTEGER DEFAULT NULL,
  InstallmentNo INTEGER,
  PenalCharges REAL,
  BounceCharges REAL,
  CollectionCharges REAL,
  BIAInterest REAL,
  ProcessName TEXT,
  TransactionAccountID INTEGER,
  TransactionAccountName TEXT COLLATE NOCASE,
  Qty REAL,
  FormIssuableAmount REAL,
  FormReceivableAmount REAL,
  ItemName TEXT,
  UnitName TEXT,
  TotalQty TEXT,
  Transport TEXT,
  Station TEXT,
  PaymentTerms TEXT,
  Freight TEXT,
  FormVat36No TEXT,
  Attachment1 TEXT,
  Attachment2 TEXT,
  Attachment3 TEXT,
  Attachment4 TEXT,
  CashDetails1 TEXT,
  CashDetails2 TEXT,
  CashDetails3 TEXT,
  ValueOfGoods REAL,
  NotionalVatPercentage REAL,
  NotionalVatAmount REAL,
  SaleTypeID INTEGER,
  ChequeDate TEXT,
  BankName TEXT,
  ON1 REAL,
  ON2 REAL,
  ON3 REAL,
  ON4 REAL,
  ON5 REAL,
  ON6 REAL,
  ON7 REAL,
  OT1 TEXT COLLATE NOCASE,
  OT2 TEXT,
  OT3 TEXT,
  OT4 TEXT,
  OD1 TEXT,
  OD2 TEXT,
  OM1 TEXT,
  OM2 TEXT,
  OM3 TEXT,
  OM4 TEXT,
  OM5 TEXT
);

CREATE INDEX idxVoucherTypeDate ON Voucher (TransactionType, Date);
CREATE INDEX idxVoucherTypeNo ON Voucher (TransactionType, VchNo);
CREATE INDEX idxVoucherCase ON Voucher (CaseID, TransactionType);
CREATE INDEX idxVoucherCaseNo ON Voucher (CaseNo);
CREATE INDEX idxVoucherSession ON Voucher (SessionID);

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

CREATE INDEX idxTranVoucher ON Tran (VoucherID);
CREATE INDEX idxTranAccountDate ON Tran (AccountID, Date);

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
  FromDate TEXT,
  ToDate TEXT,
  T1 TEXT,
  T2 TEXT,
  T3 TEXT,
  T4 TEXT,
  T5 TEXT,
  T6 TEXT,
  T7 TEXT,
  T8 TEXT,
  T9 TEXT,
  T10 TEXT,
  T11 TEXT,
  T12 TEXT,
  T13 TEXT,
  T14 TEXT,
  T15 TEXT,
  T16 TEXT,
  T17 TEXT,
  T18 TEXT,
  T19 TEXT,
  T20 TEXT,
  T21 TEXT,
  T22 TEXT,
  T23 TEXT,
  T24 TEXT,
  T25 TEXT,
  T26 TEXT,
  T27 TEXT,
  T28 TEXT,
  T29 TEXT,
  T30 TEXT,
  T31 TEXT,
  T32 TEXT,
  T33 TEXT,
  T34 TEXT,
  T35 TEXT,
  N1 REAL,
  N2 REAL,
  N3 REAL,
  N4 REAL,
  N5 REAL,
  N6 REAL,
  N7 REAL,
  N8 REAL,
  N9 REAL,
  N10 REAL,
  N11 REAL,
  N12 REAL,
  C1 TEXT,
  C2 TEXT,
  C3 TEXT,
  C4 TEXT,
  C5 TEXT,
  C6 TEXT,
  C7 TEXT,
  C8 TEXT,
  C9 TEXT,
  C10 TEXT,
  C11 TEXT,
  C12 TEXT,
  C13 TEXT,
  C14 TEXT,
  C15 TEXT,
  C16 TEXT,
  C17 TEXT,
  C18 TEXT,
  C19 TEXT,
  C20 TEXT,
  C21 TEXT,
  C22 TEXT,
  C23 TEXT,
  C24 TEXT,
  C25 TEXT,
  C26 TEXT,
  C27 TEXT,
  C28 TEXT,
  C29 TEXT,
  C30 TEXT,
  C31 TEXT,
  C32 TEXT,
  C33 TEXT,
  C34 TEXT,
  C35 TEXT,
  C36 TEXT,
  C37 TEXT,
  C38 TEXT,
  C39 TEXT,
  C40 TEXT,
  N13 REAL,
  N14 REAL,
  N15 REAL,
  N16 REAL,
  N17 REAL,
  N18 REAL,
  N19 REAL,
  N20 REAL,
  N21 REAL,
  N22 REAL,
  N23 REAL,
  N24 REAL,
  N25 REAL,
  N26 REAL,
  N27 REAL,
  N28 REAL,
  N29 REAL,
  N30 REAL,
  N31 REAL,
  N32 REAL,
  N33 REAL,
  N34 REAL,
  N35 REAL,
  N36 REAL,
  N37 REAL,
  N38 REAL,
  N39 REAL,
  N40 REAL,
  T36 TEXT,
  T37 TEXT,
  T38 TEXT,
  T39 TEXT,
  T40 TEXT,
  T41 TEXT,
  T42 TEXT,
  T43 TEXT,
  T44 TEXT,
  T45 TEXT,
  T46 TEXT,
  T47 TEXT,
  T48 TEXT,
  T49 TEXT,
  T50 TEXT,
  M1 TEXT,
  M2 TEXT,
  M3 TEXT,
  M4 TEXT,
  M5 TEXT,
  M6 TEXT,
  M7 TEXT,
  M8 TEXT,
  M9 TEXT,
  M10 TEXT,
  M11 TEXT,
  M12 TEXT,
  M13 TEXT,
  M14 TEXT,
  M15 TEXT,
  M16 TEXT,
  M17 TEXT,
  M18 TEXT,
  M19 TEXT,
  M20 TEXT,
  M21 TEXT,
  M22 TEXT,
  M23 TEXT,
  M24 TEXT,
  M25 TEXT,
  M26 TEXT,
  M27 TEXT,
  M28 TEXT,
  M29 TEXT,
  M30 TEXT,
  M31 TEXT,
  M32 TEXT,
  M33 TEXT,
  M34 TEXT,
  M35 TEXT,
  M36 TEXT,
  M37 TEXT,
  M38 TEXT,
  M39 TEXT,
  M40 TEXT
);

-- The sort table that merges a case's dues with its receipts or expense
-- vouchers by date; the same layout as Printing.
CREATE TABLE Printing2 (
  FromDate TEXT,
  ToDate TEXT,
  T1 TEXT,
  T2 TEXT,
  T3 TEXT,
  T4 TEXT,
  T5 TEXT,
  T6 TEXT,
  T7 TEXT,
  T8 TEXT,
  T9 TEXT,
  T10 TEXT,
  T11 TEXT,
  T12 TEXT,
  T13 TEXT,
  T14 TEXT,
  T15 TEXT,
  T16 TEXT,
  T17 TEXT,
  T18 TEXT,
  T19 TEXT,
  T20 TEXT,
  T21 TEXT,
  T22 TEXT,
  T23 TEXT,
  T24 TEXT,
  T25 TEXT,
  T26 TEXT,
  T27 TEXT,
  T28 TEXT,
  T29 TEXT,
  T30 TEXT,
  T31 TEXT,
  T32 TEXT,
  T33 TEXT,
  T34 TEXT,
  T35 TEXT,
  N1 REAL,
  N2 REAL,
  N3 REAL,
  N4 REAL,
  N5 REAL,
  N6 REAL,
  N7 REAL,
  N8 REAL,
  N9 REAL,
  N10 REAL,
  N11 REAL,
  N12 REAL,
  C1 TEXT,
  C2 TEXT,
  C3 TEXT,
  C4 TEXT,
  C5 TEXT,
  C6 TEXT,
  C7 TEXT,
  C8 TEXT,
  C9 TEXT,
  C10 TEXT,
  C11 TEXT,
  C12 TEXT,
  C13 TEXT,
  C14 TEXT,
  C15 TEXT,
  C16 TEXT,
  C17 TEXT,
  C18 TEXT,
  C19 TEXT,
  C20 TEXT,
  C21 TEXT,
  C22 TEXT,
  C23 TEXT,
  C24 TEXT,
  C25 TEXT,
  C26 TEXT,
  C27 TEXT,
  C28 TEXT,
  C29 TEXT,
  C30 TEXT,
  C31 TEXT,
  C32 TEXT,
  C33 TEXT,
  C34 TEXT,
  C35 TEXT,
  C36 TEXT,
  C37 TEXT,
  C38 TEXT,
  C39 TEXT,
  C40 TEXT,
  N13 REAL,
  N14 REAL,
  N15 REAL,
  N16 REAL,
  N17 REAL,
  N18 REAL,
  N19 REAL,
  N20 REAL,
  N21 REAL,
  N22 REAL,
  N23 REAL,
  N24 REAL,
  N25 REAL,
  N26 REAL,
  N27 REAL,
  N28 REAL,
  N29 REAL,
  N30 REAL,
  N31 REAL,
  N32 REAL,
  N33 REAL,
  N34 REAL,
  N35 REAL,
  N36 REAL,
  N37 REAL,
  N38 REAL,
  N39 REAL,
  N40 REAL,
  T36 TEXT,
  T37 TEXT,
  T38 TEXT,
  T39 TEXT,
  T40 TEXT,
  T41 TEXT,
  T42 TEXT,
  T43 TEXT,
  T44 TEXT,
  T45 TEXT,
  T46 TEXT,
  T47 TEXT,
  T48 TEXT,
  T49 TEXT,
  T50 TEXT,
  M1 TEXT,
  M2 TEXT,
  M3 TEXT,
  M4 TEXT,
  M5 TEXT,
  M6 TEXT,
  M7 TEXT,
  M8 TEXT,
  M9 TEXT,
  M10 TEXT,
  M11 TEXT,
  M12 TEXT,
  M13 TEXT,
  M14 TEXT,
  M15 TEXT,
  M16 TEXT,
  M17 TEXT,
  M18 TEXT,
  M19 TEXT,
  M20 TEXT,
  M21 TEXT,
  M22 TEXT,
  M23 TEXT,
  M24 TEXT,
  M25 TEXT,
  M26 TEXT,
  M27 TEXT,
  M28 TEXT,
  M29 TEXT,
  M30 TEXT,
  M31 TEXT,
  M32 TEXT,
  M33 TEXT,
  M34 TEXT,
  M35 TEXT,
  M36 TEXT,
  M37 TEXT,
  M38 TEXT,
  M39 TEXT,
  M40 TEXT
);

-- ---------------------------------------------------------------------------
-- Indexes of the shared figures. Balances sum one account's lines by side up
-- to a date; case figures sum a case's receipts up to a date; the dues list
-- sums installments by case number; date pickers take the first and last
-- voucher date of a session and the last line date.
-- ---------------------------------------------------------------------------

CREATE INDEX idxTranAccountSide ON Tran (AccountID, DC, Date, Amount);
CREATE INDEX idxTranDate ON Tran (Date);
CREATE INDEX idxVoucherCaseTypeDate ON Voucher (CaseID, TransactionType, Date, TotalAmount);
CREATE INDEX idxVoucherSessionDate ON Voucher (SessionID, Date);
CREATE INDEX idxInstallmentsCaseNo ON Installments (CaseNo, InstallmentDate);
