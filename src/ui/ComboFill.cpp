/*
 * Fills combo boxes and tree lists from query rows or plain texts, finds keys again, and paints
 * row lines behind a list. Both SQL combo fillers share fill(), which puts the key in the item
 * data or leaves it out; the list filler keeps it as text in a second column of zero width.
 * GetComboItemData and FindComboIndexByItemData read that item data, so they suit only combos
 * filled with keys. A std::exception from a query ends in a message box here and does not reach
 * the caller.
 */
#include "ui/ComboFill.h"

#include "data/Lists.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTreeWidget>

namespace {

void fill(QComboBox* combo, const QString& sql, bool addNotApplicable, const QVariantList& values, bool withKeys)
{
    combo->clear();
    if (addNotApplicable) {
        // Key 0 is also what GetComboItemData returns with no row selected, so a caller cannot
        // tell the two apart by key.
        if (withKeys)
            combo->addItem(kNotApplicable, QVariant::fromValue<qint64>(0));
        else
            combo->addItem(kNotApplicable);
    }
    try {
        ReadKeyTextRows(sql, values, {}, [&](const QVariant& key, const QVariant& text) {
            if (!withKeys) {
                // Without keys, column 0 is the text, so a Null there drops the row and column 1
                // is not looked at.
                if (!key.isNull())
                    combo->addItem(key.toString());
                return;
            }
            if (text.isNull())
                return;
            // A Null key is stored as 0, the same key as the "N.A." row.
            combo->addItem(text.toString(), QVariant::fromValue<qint64>(key.toLongLong()));
        });
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
    // A freshly filled combo has no row chosen until its window picks one.
    combo->setCurrentIndex(-1);
}

} // namespace

// The fillers' own box: no icon and the program's title.
void ShowFillError(const std::exception& e)
{
    msg::show(QString::number(msg::errorNumber(e)) + QLatin1Char('\r') + msg::errorDescription(e));
}

void FillComboTexts(QComboBox* combo, const QStringList& texts)
{
    combo->clear();
    combo->addItems(texts);
    // A freshly filled combo has no row chosen until its window picks one.
    combo->setCurrentIndex(-1);
}

void FillComboFromSql(QComboBox* combo, const QString& sql, bool addNotApplicable, const QVariantList& values)
{
    fill(combo, sql, addNotApplicable, values, true);
}

void FillComboTextFromSql(QComboBox* combo, const QString& sql, bool addNotApplicable, const QVariantList& values)
{
    fill(combo, sql, addNotApplicable, values, false);
}

void FillListFromSql(QTreeWidget* list, const QString& sql, bool addNotApplicable, const QVariantList& values)
{
    list->clear();
    // Columns, headings and the "N.A." row come with the field names, so a query that fails before
    // giving them leaves the list without columns or rows.
    list->setColumnCount(0);
    try {
        ReadKeyTextRows(
            sql, values,
            [&](const QString& keyField, const QString& textField) {
                list->setColumnCount(2);
                list->setHeaderLabels({textField, keyField});
                // A list 200 pixels wide gets a text column of 176; one narrower than the margin
                // gets 0, not a negative width.
                list->setColumnWidth(0, qMax(0, list->width() - kListKeyMargin));
                list->setColumnWidth(1, 0);
                if (addNotApplicable)
                    list->addTopLevelItem(new QTreeWidgetItem({kNotApplicable, QStringLiteral("0")}));
            },
            [&](const QVariant& key, const QVariant& text) {
                if (text.isNull())
                    return;
                list->addTopLevelItem(new QTreeWidgetItem({text.toString(), key.toString()}));
            });
    } catch (const std::exception& e) {
        ShowFillError(e);
    }
}

qint64 GetComboItemData(const QComboBox* combo)
{
    if (combo->currentIndex() < 0)
        return 0;
    return combo->itemData(combo->currentIndex()).toLongLong();
}

int FindComboIndexByItemData(const QComboBox* combo, qint64 key)
{
    int found = 0;
    // The isValid test keeps rows without a key from matching key 0, since missing data also
    // converts to 0.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toLongLong() == key && combo->itemData(i).isValid())
            found = i;
    return found;
}

void DrawListRowLines(QTreeWidget* list, bool band, const QColor& colour)
{
    QPalette pal = list->palette();
    // Taken from the application, as the list's own Base may still hold the tile of an earlier
    // call.
    const QColor base = QApplication::palette(list).color(QPalette::Base);
    if (list->topLevelItemCount() == 0) {
        pal.setBrush(QPalette::Base, base);
        list->setPalette(pal);
        return;
    }
    const QColor c = colour.isValid() ? colour : list->palette().color(QPalette::Highlight);
    // The first row's height stands for all rows, so call this after filling. With rows 18 high
    // the tile is 36 high, its line at 18 and repeated at 54.
    const int h = qMax(1, list->visualItemRect(list->topLevelItem(0)).height());
    QPixmap tile(10, 2 * h);
    tile.fill(base);
    {
        // The inner block ends the painter before the pixmap goes into the brush.
        QPainter p(&tile);
        p.setPen(c);
        if (band)
            p.drawRect(0, 0, tile.width() - 1, h - 1);
        else
            p.drawLine(0, h, tile.width(), h);
    }
    pal.setBrush(QPalette::Base, QBrush(tile));
    list->setPalette(pal);
    list->viewport()->update();
}
