-- The printouts' work database of a running program on a company file, beside
-- its work database (work.sql) and made, attached and removed with it
-- (worktables): the printing work tables of the company's printouts, of the
-- columns and in the order of the company file's Printing and Printing2
-- (which stay there, empty), so that no printout takes the company file's
-- write lock. A file of their own: a printout filled beside a long one (whose
-- own table lies in the work database) does not wait for it. Nothing in it
-- outlives the run.
-- Statements end with ";" at the end of a line.

-- One row per printed line, read back in rowid order.
CREATE TABLE Printing (
-- @columns printing_columns.sql
);

-- The sort table that merges a case's dues with its receipts by date.
CREATE TABLE Printing2 (
-- @columns printing_columns.sql
);
