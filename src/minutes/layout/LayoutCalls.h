#pragma once
#include "minutes/layout/LayoutRecords.h"
#include "net/MinutesAPI.h"

// The typed minutes-layout calls: the firm's style, templates and letterhead, and a meeting's own choice.
namespace minutes {

struct Resolved {
    struct Choice {
        std::optional<QString> templateRef;
        std::optional<QString> letterhead;
        BOARDLYN_JSON_FIELDS(Choice, templateRef, letterhead)
    };
    std::optional<Choice> choice;
    BOARDLYN_JSON_FIELDS(Resolved, choice)
};

// Upload replies of the template and letterhead calls.
struct TemplateOut {
    MinutesTemplateRow templateRow; // wire "template", a keyword here
    static constexpr auto jsonFields() { return std::tuple{json::field("template", &TemplateOut::templateRow)}; }
};
struct TemplateLookOut { MinutesLook look; BOARDLYN_JSON_FIELDS(TemplateLookOut, look) };
struct LetterheadViewOut { LetterheadPreview view; BOARDLYN_JSON_FIELDS(LetterheadViewOut, view) };

// ---- Reads ----
QCoro::Task<std::optional<MinutesLayoutData>> minutesLayout(MinutesAPI& api);
QCoro::Task<std::optional<Resolved>> resolvedLayout(MinutesAPI& api, const QString& transcriptId);

// ---- Writes with a reply ----
// No choice travels as null, never as a missing key.
QCoro::Task<std::optional<Resolved>> saveLayoutChoice(MinutesAPI& api, const QString& transcriptId,
                                                      std::optional<QString> templateRef,
                                                      std::optional<QString> letterhead);
// The firm's built-in style, or its standing letterhead choice.
QCoro::Task<MinutesLayoutData> chooseBuiltinStyle(MinutesAPI& api, const QString& builtin);
QCoro::Task<MinutesLayoutData> setLetterheadMode(MinutesAPI& api, const QString& mode);
// The letterhead page needs the new layout; the typed details form takes a JSON null as nothing to apply.
QCoro::Task<MinutesLayoutData> deleteLetterhead(MinutesAPI& api);
QCoro::Task<std::optional<MinutesLayoutData>> deleteLetterheadIfAny(MinutesAPI& api);

// ---- Uploads (one file part named "file") ----
QCoro::Task<TemplateOut> uploadTemplate(MinutesAPI& api, QString filePath, QString name, QString meetingKind,
                                        bool isDefault);
QCoro::Task<TemplateLookOut> inspectTemplate(MinutesAPI& api, QString filePath);
QCoro::Task<MinutesLayoutData> uploadLetterhead(MinutesAPI& api, QString filePath, bool footer);
QCoro::Task<LetterheadViewOut> inspectLetterhead(MinutesAPI& api, QString filePath);

// ---- Quiet forms: a failure is dropped and the caller keeps what it had ----
// The meeting's saved choice: none on failure or a JSON null; an empty pick when nothing is saved.
QCoro::Task<std::optional<LayoutPick>> resolvePick(MinutesAPI& api, QString transcriptId);
QCoro::Task<void> saveChoice(MinutesAPI& api, QString transcriptId, LayoutPick pick);

// A picked file checked and typed off the GUI thread, ready to be streamed into an upload. Throws FileReadError.
QCoro::Task<MultipartFile> readyFilePart(QString filePath);

// ---- Replies dropped (any 2xx, an empty 204 included) ----
QCoro::Task<void> deleteTemplate(MinutesAPI& api, const QString& templateId);
QCoro::Task<void> updateTemplate(MinutesAPI& api, const QString& templateId, const QString& name,
                                 const QString& meetingKind, bool isDefault);

} // namespace minutes
