-- The work database of a running program on a company file: a private file
-- in the user's data folder, made anew for each run (worktables), attached to
-- every connection of the program on that company file. It holds the own work
-- tables of long printouts, each of only the columns its layout reads (named
-- and typed as in Printing), filled and emptied as Printing is (Printing and
-- Printing2 of the company: printouts.sql). Nothing in it outlives the run.
-- Statements end with ";" at the end of a line.

-- The day book (report 9), with the order key its fill writes (N1).
CREATE TABLE PrintingDayBook (
  N1 REAL, T1 TEXT, T2 TEXT, T3 TEXT, T4 TEXT, T5 TEXT, T6 TEXT, T11 TEXT, T12 TEXT, T16 TEXT, T17 TEXT,
  C1 TEXT, C2 TEXT, C3 TEXT, C4 TEXT, C5 TEXT, C6 TEXT, C7 TEXT
);

-- The continuous ledger, in one run or an account a page (reports 38 and 91).
CREATE TABLE PrintingLedgers (
  T1 TEXT, T2 TEXT, T3 TEXT, T6 TEXT, T7 TEXT, T16 TEXT, T17 TEXT,
  T23 TEXT, T24 TEXT, T25 TEXT, T26 TEXT, T27 TEXT, T28 TEXT,
  N2 REAL, N3 REAL, N4 REAL,
  C1 TEXT, C2 TEXT, C3 TEXT, C4 TEXT, C5 TEXT, C6 TEXT, C7 TEXT
);

-- The payment, receipt and journal registers (report 12), with the order key
-- their fill writes (N1) as the day book's.
CREATE TABLE PrintingVoucherRegister (
  N1 REAL, T1 TEXT, T3 TEXT, T4 TEXT, T5 TEXT, T6 TEXT, T7 TEXT, T8 TEXT, T16 TEXT,
  C1 TEXT, C2 TEXT, C3 TEXT, C4 TEXT
);

-- The inventory day book (report 17), with the order key its fill writes (N1).
CREATE TABLE PrintingInventoryDayBook (
  N1 REAL, T1 TEXT, T2 TEXT, T3 TEXT, T4 TEXT, T5 TEXT, T6 TEXT, T7 TEXT, T8 TEXT, T16 TEXT, T17 TEXT,
  C1 TEXT, C2 TEXT, C3 TEXT, C4 TEXT, C5 TEXT, C6 TEXT, C7 TEXT
);

-- The simple interest of an account (report 48), with the order key its fill
-- writes (N1).
CREATE TABLE PrintingSimpleInterest (
  N1 REAL, T1 TEXT, T2 TEXT, T3 TEXT, T4 TEXT, T5 TEXT, T6 TEXT, T7 TEXT, T8 TEXT,
  T11 TEXT, T12 TEXT, T13 TEXT, T14 TEXT, T15 TEXT, T16 TEXT, T17 TEXT,
  T23 TEXT, T24 TEXT, T25 TEXT, T26 TEXT, T27 TEXT, T28 TEXT, T29 TEXT, T30 TEXT,
  C1 TEXT, C2 TEXT, C3 TEXT, C4 TEXT, C5 TEXT, C6 TEXT, C7 TEXT
);

-- The cash and bank book of an account (report 47), with the order key its
-- fill writes (N1).
CREATE TABLE PrintingCashBook (
  FromDate TEXT, N1 REAL, N2 REAL, N3 REAL, N6 REAL, N7 REAL,
  T2 TEXT, T3 TEXT, T4 TEXT, T6 TEXT, T8 TEXT, T11 TEXT, T16 TEXT,
  C1 TEXT, C2 TEXT, C3 TEXT, C4 TEXT
);

-- The account statement (report 15), with the order key its fill writes
-- (N1, the row's voucher).
CREATE TABLE PrintingAccountStatement (
  N1 REAL, T1 TEXT, T2 TEXT, T3 TEXT, T4 TEXT, T5 TEXT, T7 TEXT, T9 TEXT, T10 TEXT, T11 TEXT, T12 TEXT,
  T16 TEXT, T17 TEXT, M6 TEXT, M7 TEXT,
  C1 TEXT, C2 TEXT, C3 TEXT, C4 TEXT
);

-- The daily cash book (report 93).
CREATE TABLE PrintingDailyCashBook (
  T1 TEXT, T2 TEXT, T3 TEXT, T4 TEXT, T5 TEXT, T6 TEXT, T7 TEXT, T8 TEXT, T9 TEXT, T12 TEXT, T15 TEXT, T16 TEXT,
  M2 TEXT, M3 TEXT, M6 TEXT, M7 TEXT,
  C1 TEXT, C2 TEXT, C3 TEXT, C4 TEXT
);
