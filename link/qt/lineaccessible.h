#pragma once
// What assistive technology (a screen reader, over AT-SPI) meets in a line
// view: a list whose items are its lines, each named by its columns' texts,
// selected and focused as the view shows them. Installed once, by the first
// line view made.
class lineview;

void installlineaccessibility();
