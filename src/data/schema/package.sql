-- Package.db: the pictures of the splash screen and the main window.
CREATE TABLE Develop (
  SplashPicture BLOB,
  MainPicture BLOB
);
