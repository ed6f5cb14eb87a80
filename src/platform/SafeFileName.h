#pragma once
#include <QString>

// The name a download is saved under, made from a title the program does not control (a meeting's, a document's,
// a board pack's): the characters desktop file systems refuse or read as a path (\ / : * ? " < > |) and control
// characters are dropped, and so are blanks at both ends and dots at the start (a hidden file, "." or ".."); a
// title with nothing visible left gets `fallback`. At most 120 characters, and with "." and `extension` at most
// 255 bytes of UTF-8, cut at a whole character.
QString safeFileName(const QString& title, const QString& extension, const QString& fallback);
// As above with `tail` (a mark of the program's own, " (2)") after the title: the title is cut so that the tail is
// kept whole within the same limits.
QString safeFileName(const QString& title, const QString& tail, const QString& extension, const QString& fallback);
