-- The scratch database dbCake.db in the user's data folder: a copy of one case
-- row for the case catalogue.
-- Statements end with ";" at the end of a line.

-- The columns of the company database's Voucher in the same order, including
-- the hirer's personal columns (Age to FullName) that the sign-in upgrade
-- appends there, and then Filename, the path of the hirer's photo. The case
-- row is copied in by position. Nothing upgrades this database, so it is made
-- with every column from the start.
CREATE TABLE Voucher (
-- @columns voucher_columns.sql
  , Age TEXT,
  Occupation TEXT,
  FatherName TEXT,
  ResiAddress TEXT,
  ResiPhone TEXT,
  ResiMobile TEXT,
  BusiAddress TEXT,
  BusiPhone TEXT,
  BusiMobile TEXT,
  TeleOffice TEXT,
  PO TEXT,
  PoliceStn TEXT,
  RailwayStn TEXT,
  MaritalStatus TEXT,
  Dependents TEXT,
  Language TEXT,
  BusinessExp TEXT,
  FullName TEXT,
  Filename TEXT
);
