#pragma once
#include <QString>
#include <QTextDocument>

// The words a tooltip shows: a tooltip reads text that looks like markup as rich text, as Qt decides it.
inline QString shownToolTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}
