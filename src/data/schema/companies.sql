-- The company list Companies12.db in the user's data folder.
-- Statements end with ";" at the end of a line.

-- One row per company and financial year. CompanyName is not unique: a new
-- financial year is registered as a further row with the same name. Path is
-- the company's folder; StartDate and EndDate ('yyyy-MM-dd') its financial year.
CREATE TABLE Company (
  CompanyID INTEGER PRIMARY KEY,
  CompanyName TEXT COLLATE NOCASE,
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
  Path TEXT,
  StartDate TEXT,
  EndDate TEXT
);

-- The largest CompanyID ever given (TableName 'Company'), so that the id of a
-- deleted company is never given to another: a window of another copy of the
-- program that still holds it finds no company under it.
CREATE TABLE KeyMark (
  TableName TEXT COLLATE NOCASE PRIMARY KEY,
  LastKey INTEGER NOT NULL
);

-- One row: the default data folder under which company folders are made.
-- The list starts with an empty folder; the first start fills it in.
CREATE TABLE Path (
  DefaultPath TEXT
);

INSERT INTO Path (DefaultPath) VALUES ('');

-- The failed sign-in tries in a row of each company (its database file) and
-- user name (case folded), and the moment (milliseconds since 1970) before
-- which no try of that user at that company is accepted. No row: no failure.
CREATE TABLE SignInTries (
  Company TEXT,
  UserName TEXT,
  Failures INTEGER,
  NotBefore INTEGER
);

-- The printing work table of the case documents and receipts printed from the
-- company list; the same 172 columns in the same order as the company
-- database's Printing.
CREATE TABLE Printing (
-- @columns printing_columns.sql
);

-- A copy of one case row for the case documents: the columns of the company
-- database's Voucher in the same order (the row is copied by position), with
-- no key of its own beyond the copied VoucherID. The sign-in upgrade appends
-- the hirer's personal columns here too.
CREATE TABLE Voucher (
-- @columns voucher_columns.sql
);
