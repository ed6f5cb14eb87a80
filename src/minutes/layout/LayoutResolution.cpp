/*
 * Works out which template and which letterhead one meeting's minutes get, from the firm's layout,
 * the meeting's own choice and the minutes format. resolveLayout settles the template first,
 * because the letterhead depends on whether that template has a header with content. Choices that
 * cannot be met fall back to another one instead of failing. The other functions turn format
 * names, meeting kinds and file names into keys and labels. Nothing here keeps changing state
 * between calls.
 */
#include "minutes/layout/LayoutResolution.h"
#include "platform/TextTrim.h"

namespace {
const QString ownPrefix = QStringLiteral("own:");
const QString builtinPrefix = QStringLiteral("builtin:");
} // namespace

std::optional<MinutesFormat> minutesFormatForTemplate(const std::optional<QString>& name)
{
    if (!name)
        return std::nullopt;
    for (MinutesFormat format : allMinutesFormats) {
        if (minutesFormatName(format) == *name)
            return format;
    }
    return std::nullopt;
}

const QList<TemplateKindOption>& templateKindOptions()
{
    static const QList<TemplateKindOption> options{
        {QStringLiteral("all"), QStringLiteral("All meetings")},
        {QStringLiteral("board"), QStringLiteral("Board meetings")},
        {QStringLiteral("committee"), QStringLiteral("Committee meetings")},
        {QStringLiteral("general"), QStringLiteral("AGMs and EGMs")},
        {QStringLiteral("summary"), QStringLiteral("Summary minutes")},
    };
    return options;
}

QString meetingKindLabel(const QString& key)
{
    for (const TemplateKindOption& option : templateKindOptions()) {
        if (option.key == key)
            return option.label;
    }
    return templateKindOptions().first().label;
}

std::optional<LetterheadPreview> templateOwnHead(const MinutesLook& look)
{
    // Only presence counts here: a header that is present but empty still gives a head, while
    // templateHead in resolveLayout needs content.
    if (!look.header)
        return std::nullopt;
    return LetterheadPreview{QStringLiteral("template"), *look.header, look.footer.value_or(LetterheadPart{})};
}

LayoutResult resolveLayout(const MinutesLayoutData& layout, const std::optional<QString>& templateRef,
                           const std::optional<QString>& letterhead, const std::optional<QString>& formatName)
{
    std::optional<QString> kind;
    if (const std::optional<MinutesFormat> format = minutesFormatForTemplate(formatName))
        kind = minutesFormatMeetingKind(*format);

    const MinutesTemplateRow* chosen = nullptr;
    QString builtinId;
    if (templateRef && templateRef->startsWith(ownPrefix)) {
        for (const MinutesTemplateRow& row : layout.templates) {
            if (row.ref == *templateRef) {
                chosen = &row;
                break;
            }
        }
    } else if (templateRef && templateRef->startsWith(builtinPrefix)) {
        builtinId = templateRef->mid(builtinPrefix.size());
    }

    // Reached with no pick, with an "own:" ref that matches no template, or with a bare
    // "builtin:". A template for the meeting kind wins over the default one, and within each
    // search the first match in list order wins. Rows of kind "all" match no format, so here they
    // come in only as the default.
    if (!chosen && builtinId.isEmpty()) {
        if (kind) {
            for (const MinutesTemplateRow& row : layout.templates) {
                if (row.meetingKind == *kind) {
                    chosen = &row;
                    break;
                }
            }
        }
        if (!chosen) {
            for (const MinutesTemplateRow& row : layout.templates) {
                if (row.isDefault) {
                    chosen = &row;
                    break;
                }
            }
        }
    }

    const MinutesLayoutData::Builtin* style = nullptr;
    if (!chosen) {
        for (const MinutesLayoutData::Builtin& entry : layout.builtins) {
            if (entry.id == builtinId) {
                style = &entry;
                break;
            }
        }
        // A built-in id not in the list falls back to the firm's own style: "builtin:xyz" with
        // layout.builtin "modern" gives "builtin:modern". If that is not listed either, style
        // stays null and the name below reads Classic.
        if (!style) {
            builtinId = layout.builtin;
            for (const MinutesLayoutData::Builtin& entry : layout.builtins) {
                if (entry.id == builtinId) {
                    style = &entry;
                    break;
                }
            }
        }
    }

    LayoutResult result;
    result.own = chosen != nullptr;
    result.look = chosen ? chosen->look : MinutesLook{};
    result.templateHead = chosen && result.look.header && !result.look.header->isEmpty();
    result.templateRef = chosen ? chosen->ref : builtinPrefix + builtinId;
    result.templateName = chosen ? chosen->name : (style ? style->name : QStringLiteral("Classic"));
    result.builtin = chosen ? QStringLiteral("classic") : builtinId;

    const std::optional<LetterheadPreview>& preview = layout.letterhead.preview;
    const auto ownOrTemplateOrNone = [&] {
        if (preview)
            return QStringLiteral("own");
        return result.templateHead ? QStringLiteral("template") : QStringLiteral("none");
    };
    QString choice;
    if (letterhead) {
        choice = *letterhead;
    } else {
        choice = layout.letterheadMode;
        if (choice == QLatin1String("auto"))
            choice = ownOrTemplateOrNone();
    }
    // Applies to the meeting's choice as well as the firm's mode, so neither names a letterhead
    // that does not exist. With no preview and a template whose header is empty, "own" becomes
    // "none"; with a preview, "template" on that same template becomes "own". Other values pass
    // through and leave head unset.
    if (choice == QLatin1String("own") && !preview)
        choice = result.templateHead ? QStringLiteral("template") : QStringLiteral("none");
    else if (choice == QLatin1String("template") && !result.templateHead)
        choice = preview ? QStringLiteral("own") : QStringLiteral("none");
    result.letterhead = choice;

    if (choice == QLatin1String("own"))
        result.head = preview;
    else if (choice == QLatin1String("template"))
        result.head = LetterheadPreview{QStringLiteral("template"), result.look.header.value_or(LetterheadPart{}),
                                        result.look.footer.value_or(LetterheadPart{})};
    return result;
}

QString templateNameFromFile(const QString& filePath)
{
    QString name = filePath.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot in first place is kept, so ".docx" stays whole. Only the last extension goes:
    // "agm_notes.v2.docx" becomes "agm_notes.v2" and ends as "Agm notes.v2".
    if (dot > 0)
        name.truncate(dot);
    name.replace(QLatin1Char('-'), QLatin1Char(' ')).replace(QLatin1Char('_'), QLatin1Char(' '));
    name = trimSpacesAndTabs(name);
    // A name made only of separators, such as "--.docx", is empty by now.
    if (name.isEmpty())
        return QStringLiteral("My template");
    return name.left(1).toUpper() + name.mid(1);
}
