#pragma once
// The key map the receipt windows share for their party box, payment-mode
// box, narration box and Save button: each window hands over its own boxes
// and the source of the key.
//
//   key     party (1)          payment mode (2)      spare (3)   narration (4)      Save (5)
//   Down    into the pick list when it is on the screen, from every source
//   Enter   empty box: search, then to the payment mode / the date; else nothing
//   F2      narration          party                 narration   Save               press Save
//   F3      account master     account master        -           -                  -
//   F4      -                  -                     -           narration list     -

#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace receiptkeys {

enum class EntryKeySource { Party = 1, PaymentMode = 2, Spare = 3, Narration = 4, Save = 5 };

struct EntryKeyBoxes {
    QWidget* window = nullptr;
    QLineEdit* party = nullptr;
    QWidget* paymentMode = nullptr;
    QLineEdit* paymentModeText = nullptr; // the payment-mode search text, when the window has a box for it
    QWidget* afterPaymentMode = nullptr;  // where Enter in the empty payment-mode box goes
    QLineEdit* narration = nullptr;
    QAbstractButton* save = nullptr;
    QWidget* pickList = nullptr;
    // Enter in an empty name box leaves the window's own move to the next
    // control after the focus is placed (the focus ends one control further).
    bool moveOnAfterEnter = false;
    std::function<void()> partySearch;
    std::function<void()> paymentModeSearch;
};

// True when the key is used up (the focus was placed or a window opened).
bool HandleEntryKey(int key, EntryKeySource source, const EntryKeyBoxes& boxes);

} // namespace receiptkeys
