#pragma once
#include "json/Json.h"
#include "json/RecordHash.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

// The firm's minutes layout as the layout calls reply: built-in styles, uploaded Word templates with what the
// inspection found in them, and the saved letterhead. Replies only.

// One header or footer. A band, when present, is drawn as one picture in place of the images and lines.
struct LetterheadPart {
    std::optional<QString> band; // an image reference: a data: URL or an image address
    std::optional<QList<QString>> images;
    std::optional<QList<QString>> lines;

    // A present band, even an empty one, has something to show.
    bool isEmpty() const;

    bool operator==(const LetterheadPart&) const = default;
    BOARDLYN_JSON_FIELDS(LetterheadPart, band, images, lines)
};
BOARDLYN_RECORD_HASH(LetterheadPart)

struct LetterheadPreview {
    QString kind; // "template" when built from a Word template; other values pass through
    LetterheadPart header;
    LetterheadPart footer;

    bool operator==(const LetterheadPreview&) const = default;
    BOARDLYN_JSON_FIELDS(LetterheadPreview, kind, header, footer)
};
BOARDLYN_RECORD_HASH(LetterheadPreview)

// What an inspection found in a Word template; an absent field means it said nothing about it. All absent is the
// empty look, used wherever no Word template applies.
struct MinutesLook {
    std::optional<LetterheadPart> header;
    std::optional<LetterheadPart> footer;
    std::optional<bool> hasLetterhead;
    std::optional<QString> bodyFont;
    std::optional<QString> headingFont;
    std::optional<bool> numbered;
    std::optional<QString> titleAlign; // "left"; anything else is centred
    std::optional<bool> placeholder;   // the file marks where the minutes go
    std::optional<bool> oldMinutes;

    bool operator==(const MinutesLook&) const = default;
    BOARDLYN_JSON_FIELDS(MinutesLook, header, footer, hasLetterhead, bodyFont, headingFont, numbered, titleAlign,
                         placeholder, oldMinutes)
};
BOARDLYN_RECORD_HASH(MinutesLook)

struct MinutesTemplateRow {
    QString id;  // goes into the template's own call paths
    QString ref; // "own:" + the service's reference; layout choices name the template by it
    QString name;
    std::optional<QString> fileName;
    QString meetingKind; // "all", "board", "committee", "general" or "summary"
    bool isDefault = false;
    MinutesLook look;

    const QString& key() const { return id; }
    bool operator==(const MinutesTemplateRow&) const = default;
    BOARDLYN_JSON_FIELDS(MinutesTemplateRow, id, ref, name, fileName, meetingKind, isDefault, look)
};
BOARDLYN_RECORD_HASH(MinutesTemplateRow)

struct MinutesLayoutData {
    struct Builtin {
        QString id; // "classic", "modern", "formal", "plain"; others pass through
        QString name;

        bool operator==(const Builtin&) const = default;
        BOARDLYN_JSON_FIELDS(Builtin, id, name)
    };
    struct Letterhead {
        QString source; // "uploaded", "typed" or "none"
        std::optional<QString> name;
        bool footer = false; // the footer is used as well as the header
        std::optional<LetterheadPreview> preview;

        bool operator==(const Letterhead&) const = default;
        BOARDLYN_JSON_FIELDS(Letterhead, source, name, footer, preview)
    };

    QString builtin;
    QList<Builtin> builtins;
    QString letterheadMode; // "own", "template", "none" or "auto"
    QList<MinutesTemplateRow> templates;
    Letterhead letterhead;

    bool operator==(const MinutesLayoutData&) const = default;
    BOARDLYN_JSON_FIELDS(MinutesLayoutData, builtin, builtins, letterheadMode, templates, letterhead)
};
BOARDLYN_RECORD_HASH(MinutesLayoutData::Builtin)
BOARDLYN_RECORD_HASH(MinutesLayoutData::Letterhead)
BOARDLYN_RECORD_HASH(MinutesLayoutData)

// One meeting's layout choice as the app keeps it; absent fields leave the decision to the firm's defaults.
struct LayoutPick {
    std::optional<QString> templateRef; // a firm template's ref ("own:…") or "builtin:" + a style id
    std::optional<QString> letterhead;  // "own", "template" or "none"

    bool operator==(const LayoutPick&) const = default;
    BOARDLYN_JSON_FIELDS(LayoutPick, templateRef, letterhead)
};
BOARDLYN_RECORD_HASH(LayoutPick)

enum class MinutesFormat { committee, board, agm, summary };

inline constexpr std::array<MinutesFormat, 4> allMinutesFormats{MinutesFormat::committee, MinutesFormat::board,
                                                                 MinutesFormat::agm, MinutesFormat::summary};
// The name the get-minutes dialog offers and the minutes request sends as its template name.
QString minutesFormatName(MinutesFormat format);
// The meeting kind a template for such meetings carries.
QString minutesFormatMeetingKind(MinutesFormat format);
