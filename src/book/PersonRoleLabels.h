#pragma once
#include <QList>
#include <QPair>
#include <QString>

// The words shown for the role key of a person on a company's record. Keys match whole and exactly (case and
// spaces count); a key that is not in the table is shown as it stands.
const QList<QPair<QString, QString>>& personRoleLabels();
QString personRoleLabel(const QString& role);
