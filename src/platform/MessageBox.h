#pragma once
// Every message box of the program goes through here, so that the texts are
// built in one place and tests can answer boxes without a display.

#include <QString>
#include <exception>
#include <functional>

namespace msg {

enum class Icon { None, Information, Exclamation, Critical, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

// The application's name: the title of every box that has none of its own.
QString appTitle();

// Shows a box and returns the button pressed. An empty title shows appTitle().
Answer show(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
    const QString& title = {});

// Shows a box once the events waiting now have run and, where a box is open
// then (the confirmation its caller shows next), once that box has closed.
void showAfterTheNextBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
    const QString& title = {});

inline void info(const QString& text, const QString& title = {})
{
    show(text, Buttons::Ok, Icon::Information, title);
}
inline bool askYesNo(const QString& text, const QString& title = {}, Icon icon = Icon::Question)
{
    return show(text, Buttons::YesNo, icon, title) == Answer::Yes;
}

// The three stored forms of the standard error box's last sentence.
enum class Tail { Standard, TrailingBlank, NoFullStop };

// "Error No. : <n>\r<description>\r\r<tail sentence>"
QString standardErrorText(long number, const QString& description, Tail tail = Tail::Standard);
// "Error No. : <n>\r<description>"
QString shortErrorText(long number, const QString& description);

void standardError(long number, const QString& description, Tail tail = Tail::Standard);
// Shows any exception: an SqlError or a coder error keeps its number; anything
// else is shown with number 0.
void standardError(const std::exception& e, Tail tail = Tail::Standard);
void shortError(long number, const QString& description);
// The number and description of an exception, as the boxes show them.
long errorNumber(const std::exception& e);
QString errorDescription(const std::exception& e);

// What a box would show; handed to a responder.
struct Shown {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
};
using Responder = std::function<Answer(const Shown&)>;

// Replaces the real boxes (tests); an empty responder restores them.
void setResponder(Responder responder);

} // namespace msg
