#pragma once
// Combo boxes and lists filled from a query on the company database (key in
// column 0, text in column 1; values bound), the key kept with each row, and
// the row lines painted behind a list.
//
// A failing query shows a box with the bare error number, a carriage return
// and the description; rows already added stay.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <exception>

class QComboBox;
class QTreeWidget;

// The text of the "no choice" row, key 0.
inline const QString kNotApplicable = QStringLiteral("N.A.");

// Clears the combo and fills it: text from column 1, key from column 0; a row
// whose text is Null is skipped. addNotApplicable puts "N.A." (key 0) first.
// No row is selected afterwards.
void FillComboFromSql(QComboBox* combo, const QString& sql, bool addNotApplicable, const QVariantList& values = {});
// The same with column 0 as the text and no keys.
void FillComboTextFromSql(QComboBox* combo, const QString& sql, bool addNotApplicable, const QVariantList& values = {});
// Clears the combo and fills it with the texts, no keys. No row is selected
// afterwards.
void FillComboTexts(QComboBox* combo, const QStringList& texts);
// The box of a fill that failed: the bare error number, a carriage return and
// the description.
void ShowFillError(const std::exception& e);
// Clears the list and fills two columns: the text (headed by column 1's name,
// as wide as the list less 24 pixels) and the hidden key (column 0's name).
void FillListFromSql(QTreeWidget* list, const QString& sql, bool addNotApplicable, const QVariantList& values = {});

// The key of the selected row; 0 when no row is selected.
qint64 GetComboItemData(const QComboBox* combo);
// The index of the last row holding the key; 0 when none does.
int FindComboIndexByItemData(const QComboBox* combo, qint64 key);

// Paints, behind the rows of the list, a line of the colour under every
// second row (band: a band over every second row instead); an invalid colour
// takes the list's highlight colour. A list without items loses its picture.
void DrawListRowLines(QTreeWidget* list, bool band, const QColor& colour = {});

// The width taken from the first column of FillListFromSql (360 twips).
inline constexpr int kListKeyMargin = 24;
