#pragma once
// Which window changes a stored voucher: the voucher types, the window that
// serves each, and the header caption it is given. Plain data; the dispatcher
// (app/Dispatcher.h) opens the windows.

#include <QString>

struct VoucherRoute {
    enum class Kind {
        Unknown,  // not a voucher type of the system (compared exactly)
        NoWindow, // a type no window of the system serves
        Window,   // opens in `window`
    };
    Kind kind = Kind::Unknown;
    QString window;              // e.g. "frmPaymentModify"
    QString header;              // header caption, empty where the window takes none
    bool newWindowEveryCall = false; // the case window: one window per case
    bool followReceiptLink = false;  // 'HP Charges': open the receipt it belongs to
};

// The route of a voucher type (exact, case-sensitive comparison).
VoucherRoute RouteForVoucherType(const QString& transactionType);

// A stored voucher looked up for change.
struct VoucherToOpen {
    enum class Outcome {
        Missing,     // no such voucher (or, for 'HP Charges', no receipt behind it)
        UnknownType, // its type is none of the system's
        NoWindow,    // its type has no window
        Open,        // open `route.window` on `voucherId`
    };
    Outcome outcome = Outcome::Missing;
    QString transactionType;
    qint64 voucherId = 0; // the voucher to show (the receipt of an 'HP Charges' voucher)
    VoucherRoute route;
};

// Reads the voucher and decides where it opens. Throws on a database error.
VoucherToOpen ResolveVoucherForModify(qint64 voucherId);
