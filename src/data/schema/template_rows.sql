-- The pre-defined rows of a blank company: the contents of the template that
-- every new company and financial year starts from. No user, session,
-- financial year or company row: company creation writes those. Group 98
-- "Salesman" is not here either: the schema upgrade at sign-in adds it.
-- Statements end with ";" at the end of a line.

-- ---------------------------------------------------------------------------
-- Account groups. The program uses these ids as constants: 1 capital; 2, 4
-- and 5 assets (4 fixed assets); 3, 6 and 7 liabilities; 9 profit and loss;
-- 11 cash, 12 and 28 bank; 15 stock; 16 debtors (the hirers); 17 creditors;
-- 22, 23, 24 and 26 the trading groups under 9. The other rows are ordinary
-- pre-defined groups. Figures, lists and finders follow a group tree to any
-- depth.
-- ---------------------------------------------------------------------------

INSERT INTO AccountsGroup (AccountsGroupID, AccountsGroupName, PrimaryGroup, UnderGroupID, UnderGroup, DC, Tag) VALUES
  (1, 'Capital Account', 'Y', 0, '', 'C', 'N'),
  (2, 'Current Assets', 'Y', 0, '', 'D', 'N'),
  (3, 'Loans (Liability)', 'Y', 0, '', 'C', 'N'),
  (4, 'Fixed Assets', 'Y', 0, '', 'D', 'N'),
  (5, 'Investments', 'Y', 0, '', 'D', 'N'),
  (6, 'Current Liabilities', 'Y', 0, '', 'C', 'N'),
  (7, 'Provisions', 'Y', 0, '', 'C', 'N'),
  (8, 'Duties & Taxes', 'N', 6, 'Current Liabilities', 'C', 'N'),
  (9, 'Profit & Loss', 'Y', 0, '', 'D', 'N'),
  (10, 'Loans & Advances (Asset)', 'N', 2, 'Current Assets', 'D', 'N'),
  (11, 'Cash-in-Hand', 'N', 2, 'Current Assets', 'D', 'N'),
  (12, 'Bank Accounts', 'N', 2, 'Current Assets', 'D', 'N'),
  (13, 'Deposits (Asset)', 'N', 2, 'Current Assets', 'D', 'N'),
  (14, 'Secured Loans', 'N', 3, 'Loans (Liability)', 'C', 'N'),
  (15, 'Stock-in-Hand', 'N', 2, 'Current Assets', 'D', 'N'),
  (16, 'Sundry Debtors', 'Y', 0, '', 'D', 'N'),
  (17, 'Sundry Creditors', 'Y', 0, '', 'C', 'N'),
  (18, 'Indirect Expenses', 'N', 9, 'Profit & Loss', 'D', 'N'),
  (19, 'Indirect Incomes', 'N', 9, 'Profit & Loss', 'C', 'N'),
  (20, 'Unsecured Loans', 'N', 3, 'Loans (Liability)', 'C', 'N'),
  (21, 'Reserves & Surplus', 'N', 1, 'Capital Account', 'C', 'N'),
  (22, 'Purchase Accounts', 'N', 9, 'Profit & Loss', 'D', 'N'),
  (23, 'Sales Accounts', 'N', 9, 'Profit & Loss', 'C', 'N'),
  (24, 'Direct Expenses', 'N', 9, 'Profit & Loss', 'D', 'N'),
  (26, 'Direct Incomes', 'N', 9, 'Profit & Loss', 'C', 'N'),
  (28, 'Bank OD Accounts', 'N', 3, 'Loans (Liability)', 'C', 'N');

-- ---------------------------------------------------------------------------
-- Accounts with fixed ids. The names of 26 and 59 to 62 are the texts the
-- case opening entries write on their lines, 57 and 58 those of the purchase
-- bill, so ledgers agree with the lines. Opening balances 0.
-- ---------------------------------------------------------------------------

INSERT INTO Account (AccountID, AccountName, PrintName, AccountsGroupID, AccountsGroupName, OpBal, DC, Address, Address2, City, State, Phone, CSTNo, ITPAN, TINNo, Tag, TDSCategoryID, TDSCategoryName, PayeeID, PayeeName, AnnualDR, HalfYearlyDR) VALUES
  (1, 'Cash', 'Cash', 11, 'Cash-in-Hand', 0, 'D', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (2, 'Stock', 'Stock', 15, 'Stock-in-Hand', 0, 'D', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (14, 'Salesman Commission', 'Salesman Commission', 18, 'Indirect Expenses', 0, 'D', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (19, 'Penal Charges', 'Penal Charges', 19, 'Indirect Incomes', 0, 'C', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (20, 'Cheque Bounce Charges', 'Cheque Bounce Charges', 19, 'Indirect Incomes', 0, 'C', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (21, 'Collection Charges', 'Collection Charges', 19, 'Indirect Incomes', 0, 'C', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (22, 'B.I.A. Interest', 'B.I.A. Interest', 19, 'Indirect Incomes', 0, 'C', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (26, 'Hire Charges', 'Hire Charges', 26, 'Direct Incomes', 0, 'C', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (42, 'Rebate', 'Rebate', 18, 'Indirect Expenses', 0, 'D', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (57, 'Notional VAT', 'Notional VAT', 8, 'Duties & Taxes', 0, 'D', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (58, 'Purchase From Exempted Unit', 'Purchase From Exempted Unit', 22, 'Purchase Accounts', 0, 'D', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (59, 'File Charges', 'File Charges', 26, 'Direct Incomes', 0, 'C', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (60, 'FOS', 'FOS', 26, 'Direct Incomes', 0, 'C', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (61, 'Insurance Prepaid', 'Insurance Prepaid', 6, 'Current Liabilities', 0, 'C', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0),
  (62, 'Contingency Deposit', 'Contingency Deposit', 6, 'Current Liabilities', 0, 'C', '', '', '', '', '', '', '', '', 'N', 0, '', 0, '', 0, 0);

-- ---------------------------------------------------------------------------
-- Settings: one Options row and one VoucherNumbering row.
-- ---------------------------------------------------------------------------

INSERT INTO Options (ClosingStockValuation, AllowRestrictedEntries, MaintainBillingDetails, AskForBillPrinting, PrintWhat, PrintCompanyName, MaintainAttachments, PartyLastPrice, ItemValuationPrice, BillFooter1, BillFooter2, BillFooter3, BillFooter4) VALUES
  ('Automatic', 'N', '30 Days', 'Y', 'Bill', 'N', 'N', 'Standard', 'N', 'Automatic', '0', '0', 'N');

INSERT INTO VoucherNumbering (Purchase, Sale, PurchaseReturn, SaleReturn, Payment, Receipt, Journal, Contra, DebitNote, CreditNote, TDSDeduction, TDSChallan, PurchaseChallan) VALUES
  ('Automatic', 'Automatic', 'Automatic', 'Automatic', 'Automatic', 'Automatic', 'Automatic', 'Automatic', 'Automatic', 'Automatic', 'Automatic', 'Automatic', 'Automatic');

-- ---------------------------------------------------------------------------
-- Month-end closing stock, one row per calendar month.
-- ---------------------------------------------------------------------------

INSERT INTO ClosingStock (Month, ClosingStockValue, DC) VALUES
  (1, 0, 'D'), (2, 0, 'D'), (3, 0, 'D'), (4, 0, 'D'), (5, 0, 'D'), (6, 0, 'D'),
  (7, 0, 'D'), (8, 0, 'D'), (9, 0, 'D'), (10, 0, 'D'), (11, 0, 'D'), (12, 0, 'D');
