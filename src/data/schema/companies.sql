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

-- One row: the default data folder under which company folders are made.
-- The list starts with an empty folder; the first start fills it in.
CREATE TABLE Path (
  DefaultPath TEXT
);

INSERT INTO Path (DefaultPath) VALUES ('');
