#pragma once
#include <QPainterPath>
#include <QStringList>
#include <QStringView>

// Reads SVG path data (the "d" attribute of an SVG path) into an outline. Lenient and silent: a token that is not a
// number counts as 0, unknown command letters are skipped together with the token after them, numbers after a Z are
// skipped, and a command whose numbers run out at the end is dropped. Arcs become cubic curves, at most one per
// quarter turn. Pure: no state between calls, safe on any thread.
QPainterPath parseSVGPath(QStringView data);

// The tokens the reader walks: single letters (except e/E) and number-like runs. Exposed for tests.
QStringList tokenizeSVGPath(QStringView data);
