#pragma once
// The large-company generator: writes a large, consistent company database
// for one financial year, and registers it in the company list with a user
// so that the program lists it and a newcomer can sign in. Progress goes to
// stdout; a failure's reason goes to stderr.

#include <QString>
#include <QtGlobal>

namespace gencompany {

struct Options {
    int cases = 10000;
    qint64 tranRows = 1000000;
    quint64 seed = 20240401;
    QString companyName = QStringLiteral("Large Finance Company");
};

// Writes the company database to file (made under a temporary name beside it
// and put in place only when complete, replacing what was there). It has no
// user and is in no company list. False on a failure, file left as it was.
bool generate(const Options& options, const QString& file);

// The user names the users window takes: at most as long as its box allows,
// not empty, no blanks at the ends.
inline constexpr int kMaxUserNameLength = 15;
bool isUsableUserName(const QString& userName);

// A password of kPasswordLength readable characters (no look-alikes such as
// 0 and O, 1 and l), drawn with libsodium's random bytes; it fits the users
// window's password box. Empty when the library cannot start.
inline constexpr int kPasswordLength = 14;
QString newPassword();

// The name itself when the company list has no company of that name, else
// the first of "name 2", "name 3", ... that it has not.
QString freeCompanyName(const QString& name);

// What the generator registered.
struct Registered {
    qint64 companyId = 0;
    QString companyName;
    QString folder;    // the company's folder; its database is Quillary12.db in it
    QString userName;
    QString password;  // shown once, stored only as a hash
};

// Generates the company as generate() does, gives it the user userName with a
// new password through the users window's routine, and registers it as
// Company > New registers a company: in a new "Data N" folder under the
// default data folder, with its row in the company list. The company takes a
// free name (freeCompanyName of the options' name). Needs the company list
// open; the boxes of the program's routines go to msg's responder. False on
// a failure, with nothing left in the list or the data folder.
bool generateRegistered(Options options, const QString& userName, Registered* registered);

} // namespace gencompany
