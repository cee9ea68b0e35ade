#pragma once
// Reads report layouts from their files: one JSON object per file.
//
//   {
//     "title": "Day Book",
//     "page": {"size": "A4" | [w, h], "orientation": "portrait" | "landscape",
//              "margins": [left, top, right, bottom]},
//     "font": {"family": "DejaVu Sans", "size": 9, "bold": false, "italic": false, "underline": false},
//     "source": {"table": "Printing", "database": "companies", "orderBy": ["N1"]},
//     "pageHeader":   band,  "reportHeader": band,
//     "groups": [{"field": "T1", "newPage": false, "header": band, "footer": band}],
//     "detail": band,
//     "reportFooter": band,  "pageFooter":   band,
//     "autoColumns": {"fields": ["T1-T15", "N2-N12"], "numbers": ["N2-N12"],
//                     "headerTop": 30, "headerHeight": 5, "rowHeight": 5, "footerTop": 1,
//                     "numberFormat": "#,##0.00", "sums": true, "headerFont": {...}}
//   }
//   band:    {"height": 5, "printWhen": "T17", "elements": [element, ...]}
//   element: {"type": "text",  "text": "Page {PAGE} of {PAGES}", "rect": [x, y, w, h], ...}
//            {"type": "field", "field": "N2", "format": "#,##0.00", "rect": [...], ...}
//            {"type": "sum",   "field": "N2", "format": "#,##0.00", "rect": [...], ...}
//            {"type": "count", "rect": [...]}
//            {"type": "line",  "from": [x1, y1], "to": [x2, y2], "width": 0.2}
//            {"type": "box",   "rect": [...], "width": 0.2}
//            {"type": "picture", "rect": [...],
//             "sources": ["field:M1", "param:CasePhotoPath", "file:logo.png"] or objects
//                        {"field": "FileName", "emptyEndsChain": true},
//             "fallback": "ck99.gif"}
//   Text and field elements also take "font", "align" ("left", "center",
//   "right"), "valign" ("top", "middle", "bottom"), "wrap", "grow",
//   "blankWhenZero" and "printWhen". In a text, {COLUMN} or {COLUMN|format}
//   puts in a column of the row, {param:Name} a value handed to the renderer,
//   {sum:COLUMN|format} and {count} the band's sums, {PAGE} and {PAGES} the
//   page numbers, and {{ a brace.

#include "platform/report/Layout.h"

#include <QByteArray>
#include <QString>

namespace report {

// Parses a layout; name is used in error texts. Throws ProgramError with a
// description of the first fault (bad JSON, unknown type, bad format, ...).
Layout parseLayout(const QByteArray& json, const QString& name);

// Reads and parses the file; a missing or unreadable file throws ProgramError.
Layout loadLayout(const QString& path);

// Splits a text with {placeholders} into segments; throws ProgramError on an
// unclosed brace or an unknown format.
QList<Segment> parseText(const QString& text, const QString& name);

// Expands column ranges: "T1-T3" gives T1, T2, T3; a single name stays.
QStringList expandColumnRanges(const QStringList& items);

} // namespace report
