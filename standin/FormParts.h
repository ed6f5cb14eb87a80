#pragma once
#include "StandIn.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace standin {

// One part of a multipart/form-data body.
struct FormPart {
    QString name;
    std::optional<QString> fileName;
    QByteArray type; // the part's own Content-Type, empty when it has none
    QByteArray bytes;
};

// The parts of a multipart/form-data body in order; none when the body is not one or is cut short.
std::optional<QList<FormPart>> formParts(const Request& request);

// Whether the part's file name ends in one of `extensions` (lower case, without the dot), in any case.
bool hasFileExtension(const FormPart& part, const QStringList& extensions);

} // namespace standin
