#pragma once
// Keeps a grid's columns fitted to its width (ColForceFit) whenever the grid
// is shown or resized. A fit made while the grid is hidden (on a tab not
// shown yet) takes the width of a grid that was never laid out, and a window
// grown to its size would otherwise keep the narrow columns.

class RudoDura;

void keepColumnsFitted(RudoDura* grid);
