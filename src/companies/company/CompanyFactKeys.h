#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The vocabulary of a company's facts: the keys every company screen reads and writes, and the value kind each one
// carries on the wire. Keys compare exactly (lower case with underscores).
namespace company {

// The facts the overview's details card lists, in its order, with the label it shows them under.
const QList<QPair<QString, QString>>& factLabels();
// The label of a key in factLabels(); empty for a key the card does not list.
QString factLabel(const QString& key);

// Keys the details editor sends as flags, as numbers, and the text keys it reads at start (in this order).
const QStringList& flagKeys();
const QStringList& numberKeys();
const QStringList& editorTextKeys();

} // namespace company
