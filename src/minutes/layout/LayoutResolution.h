#pragma once
#include "platform/TextTrim.h"
#include "minutes/layout/LayoutRecords.h"

#include <QList>
#include <QString>
#include <optional>

// The layout that applies to one meeting's minutes. Made only by resolveLayout.
struct LayoutResult {
    QString templateRef;  // the firm template's ref, or "builtin:" + a style id
    QString templateName;
    bool own = false;     // a firm Word template applies
    QString builtin;      // the style that applies; "classic" when a firm template does
    MinutesLook look;     // the firm template's look, or the empty look
    bool templateHead = false; // the firm template has a header with content
    QString letterhead;   // "own", "template", "none", or an unknown value carried through
    std::optional<LetterheadPreview> head; // drawn on top of the minutes; none when no letterhead applies
};

// Pure: the same inputs always give the same result, cheap enough to run on every redraw.
LayoutResult resolveLayout(const MinutesLayoutData& layout, const std::optional<QString>& templateRef,
                           const std::optional<QString>& letterhead, const std::optional<QString>& formatName);

// Exactly one of the four format names, else none.
std::optional<MinutesFormat> minutesFormatForTemplate(const std::optional<QString>& name);

// The label of a meeting-kind key; an unknown key reads as all meetings.
QString meetingKindLabel(const QString& key);

struct TemplateKindOption {
    QString key;
    QString label;
};
// The meeting kinds a template can be for, in the order they are offered.
const QList<TemplateKindOption>& templateKindOptions();

// The head of a template with a letterhead of its own: its header and footer, an empty part for a missing one.
std::optional<LetterheadPreview> templateOwnHead(const MinutesLook& look);

// The first name a template gets from its file: "board-minutes_2024.docx" is "Board minutes 2024".
QString templateNameFromFile(const QString& filePath);
