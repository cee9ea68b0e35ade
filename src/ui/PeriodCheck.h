#pragma once
// The one check of a period that every window with a From and a To date makes
// before it builds, lists or prints: a period whose start is after its end is
// refused with a message, the focus goes back to the From date and nothing is
// built (the list keeps what it showed). Equal dates pass.

#include <QString>

class QDateEdit;

inline const QString kPeriodOrderText = QStringLiteral("Start Date Can not be greater than end Date");
inline const QString kPeriodOrderTitle = QStringLiteral("Invalid Date Selection");

// True when the period is in order (or a box is missing); otherwise shows the
// refusal and returns false.
bool PeriodInOrder(QDateEdit* from, QDateEdit* to);
// The same test without a word: for a rebuild the window makes by itself (on
// its activation), which passes over a period out of order, so that the box
// closing does not bring the refusal back.
bool PeriodOrdered(const QDateEdit* from, const QDateEdit* to);
