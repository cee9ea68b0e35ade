#pragma once
// Applies one of the key-press filters to a text box: a typed character whose
// code the filter sets to 0 never reaches the box. Enter and Escape are not
// characters a box takes, so they always reach the window's own handlers.

#include <QObject>

class QWidget;

class KeyFilter : public QObject {
    Q_OBJECT
public:
    using Filter = int (*)(int);
    // Installs the filter on the box; the filter object is owned by the box.
    static void install(QWidget* box, Filter filter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyFilter(QObject* parent, Filter filter) : QObject(parent), m_filter(filter) {}
    Filter m_filter;
};
