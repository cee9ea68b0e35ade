/*
 * Installs an event filter on a grid that fits its columns again at each Show and Resize, provided
 * the grid is visible and has columns.
 */
#include "ui/grid/ColumnFit.h"

#include "ui/grid/RudoDura.h"

#include <QEvent>

namespace {

class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(RudoDura* grid) : QObject(grid), m_grid(grid) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_grid && (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            && m_grid->isVisible() && m_grid->Cols() > 0)
            m_grid->ColForceFit();
        return false;
    }

private:
    RudoDura* m_grid;
};

} // namespace

void keepColumnsFitted(RudoDura* grid)
{
    // The grid is the filter's parent and deletes it.
    if (grid)
        grid->installEventFilter(new ColumnFitter(grid));
}
