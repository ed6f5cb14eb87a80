#pragma once
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringView>

// The two key conversions between record field names and the service's snake_case keys.
namespace json {

// Field name -> wire key. Cut before each capital after the first character; a run of capitals stays one word up
// to (not including) a last capital followed by a lower-case letter; words lower-cased and joined with "_".
// "companyId" -> "company_id", "myURLValue" -> "my_url_value", "pdfURL" -> "pdf_url", "line2" -> "line2".
QString camelToSnake(QStringView name);

// Reply key -> field name. Leading and trailing "_" are set aside and put back; the rest is cut at "_" (empty pieces
// dropped); with more than one piece the first is lower-cased and each further piece gets an upper-case first
// character and a lower-case rest. A key without an inner "_" is returned unchanged.
// "company_id" -> "companyId", "_private_key_" -> "_privateKey_", "address_line_2" -> "addressLine2".
QString snakeToCamel(QStringView key);

enum class KeyConversion : quint8 { ToSnakeCase, FromSnakeCase };

// Converts every object key of a free-form value, at every depth. The value of a member whose (unconverted) key is
// in verbatimMembers keeps its own keys as they are, at every depth below it (map-like members such as "facts" or
// "meta"); the member's own key is still converted.
QJsonValue convertKeys(const QJsonValue& value, KeyConversion conversion, const QSet<QString>& verbatimMembers = {});

} // namespace json
