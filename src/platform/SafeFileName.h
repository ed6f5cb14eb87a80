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
// Where an edit that can't go where it belongs is kept in `folder`: "<stem> (unsaved changes).<extension>", numbered
// " (unsaved changes 2)" and on past the copies already there (also those an earlier version named `stem` unmade
// safe), so the newest copy has the highest number. Blocking: it looks at the folder.
QString keptAsidePath(const QString& folder, const QString& stem, const QString& extension, const QString& fallback);
