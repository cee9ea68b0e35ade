#pragma once
// The window of a small master (payee category, TDS category, article,
// paper): the frame's window over a key box, a name box and the master's
// further boxes, all typed boxes quote-free.

#include "masters/windows/MasterWindow.h"

#include <QList>
#include <QPair>

class SimpleMasterWindow : public MasterWindow {
    Q_OBJECT
public:
    using MasterWindow::MasterWindow;

protected:
    // boxes: the key box first, then the name box and the further boxes, in
    // the columns' order; widths: of lv1's columns in pixels (0 hides one).
    void setupSimple(const masters::SimpleMasterDef& def, const QList<QLineEdit*>& boxes,
        const QList<int>& widths, bool selectOnFocus);
};
