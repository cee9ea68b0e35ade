#pragma once
// An error the program raises itself (the coder, file steps): a number, a
// source naming the class and operation, and a description.

#include <QString>
#include <stdexcept>

class ProgramError : public std::runtime_error {
public:
    // The number of errors the program raises itself (hexadecimal 80040000).
    static constexpr long kOwnError = -2147221504L;

    ProgramError(const QString& source, const QString& description, long number = kOwnError)
        : std::runtime_error(description.toStdString()), m_number(number), m_source(source),
          m_description(description)
    {
    }
    long number() const { return m_number; }
    QString source() const { return m_source; }
    QString description() const { return m_description; }

private:
    long m_number;
    QString m_source;
    QString m_description;
};
