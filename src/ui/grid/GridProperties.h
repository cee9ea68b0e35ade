/*
 * Holds the grid's settings as plain public fields whose in-class defaults make a newly built
 * object complete at once. GridModel carries one as its public member p, so a setting is read and
 * written directly. Writing a field only stores the value: there is no range check and no notice
 * to anyone, so whatever depends on a changed setting has to be brought up to date by the writer.
 */
#pragma once
// The appearance and behaviour settings of the grid control, one field per
// property, with the values a grid placed on a window starts with.

#include "ui/grid/GridTypes.h"

#include <QString>

namespace grid {

// A new int or bool field needs an initialiser of its own; without one its value is indeterminate
// in a default-built object.
struct GridProperties {
    bool AllowColumnDrag = false;
    bool AllowColumnHover = true;
    bool AllowColumnResizing = true;
    bool AllowColumnSort = false;
    bool AllowColumnSwap = false;
    bool AllowDelete = false;
    bool AllowEdit = false;
    bool AllowInsert = false;
    bool AllowRowResizing = false;
    bool AllowWordWrap = false;
    bool AlphaBlendSelection = false;
    int Appearance = 1;
    bool ApplySelectionToImages = false;
    bool AutoToolTips = true;
    OleColor BackColor = systemColor(SysWindow);
    OleColor BackColorBkg = systemColor(SysAppWorkspace);
    OleColor BackColorEdit = systemColor(SysInfoBackground);
    OleColor BackColorEvenRows = rgb(224, 235, 237);
    // The switch is separate from the colour above, so turning it off leaves the chosen colour
    // stored.
    bool BackColorEvenRowsEnabled = true;
    OleColor BackColorSel = systemColor(SysHighlight);
    int BorderStyle = 1;
    int CacheIncrement = 10;
    QString Caption;
    int CaptionAlignment = 5;
    OleColor CellProgressBarColor = rgb(255, 128, 128);
    bool CenterRowImage = true;
    int ColumnHeaderLines = 1;
    bool ColumnHeaders = true;
    bool ColumnHeaderSmall = false;
    bool DisplayEllipsis = true;
    int EditMove = 0;
    int EditTrigger = 52;
    bool EnabledValue = true;
    int ExpandRowImage = 0;
    OleColor FocusRectColor = rgb(255, 255, 0);
    bool FocusRectHide = false;
    int FocusRectMode = 0;
    int FocusRectStyle = 1;
    bool FocusRowHighlight = true;
    bool FocusRowHighlightKeepTextForecolor = false;
    int FocusRowHighlightStyle = 0;
    OleColor ForeColor = systemColor(SysWindowText);
    OleColor ForeColorEdit = systemColor(SysInfoText);
    OleColor ForeColorHdr = systemColor(SysWindowText);
    OleColor ForeColorSel = systemColor(SysHighlightText);
    // By the control's index convention -1 names no column, while 0 would be the first one.
    int FreezeAtCol = -1;
    OleColor GridColor = rgb(192, 192, 192);
    int GridLines = 1;
    int GridLineWidth = 1;
    int MaxLineCount = 0;
    int MinRowHeight = 0;
    int MinVerticalOffset = 2;
    int MultiSelect = 0;
    bool RowCheckBoxes = false;
    int ScaleUnits = 1;
    int ScrollBars = 2;
    int ScrollBarStyle = 0;
    bool ScrollTrack = true;
    int SearchColumn = 0;
    bool ShowRowNumbers = false;
    bool ShowRowNumbersVary = false;
    int ThemeColor = 6;
    OleColor ThemeCustomColorFrom = rgb(128, 64, 64);
    OleColor ThemeCustomColorTo = rgb(255, 224, 192);
    int ThemeStyle = 2;
    bool TotalsLineShow = false;
};

} // namespace grid
