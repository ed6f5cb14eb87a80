// Routes of the minutes layout: the firm's layout and settings, its Word templates, its letterhead (uploaded or
// typed), a meeting's layout choice, the two inspections, and the practice profile and logo the typed letterhead
// is made from. State lives in memory; uploads are read from their multipart bodies.
#include "routes/Routes.h"

#include "FormParts.h"
#include "StandIn.h"
#include "WordPackage.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace standin {

namespace {
// Answers the layout and practice calls from values kept under separate keys of the server's data.
// Handlers read a copy, change it and insert it back under its key. The letterhead is not part of
// the stored layout: letterheadObject works it out at each read, from the uploaded one first, then
// the caller's own practice profile, then none. Uploads pass through readForm and refuseForm
// before their bytes are used, and Word packages are then read by lookOf and partsText.
const QString layoutKey = QStringLiteral("minutes.layout");       // the layout object without its letterhead
const QString uploadedKey = QStringLiteral("minutes.uploaded");   // the uploaded letterhead, or absent
const QString typedKey = QStringLiteral("minutes.typed");         // true while the typed details are the letterhead
const QString choicesKey = QStringLiteral("minutes.choices");     // transcript id -> saved choice
// The number for the next template, kept apart from the layout so that replacing the template list
// does not reset it.
const QString nextIdKey = QStringLiteral("minutes.nextId");
const QString practicePrefix = QStringLiteral("practice.");       // + book owner ("" for the caller's own)

// The shape in which headers and footers are sent, such as {"lines": ["Acme", "London"]}.
// letterheadObject may add "images" beside the lines.
QJsonObject lines(const QStringList& texts)
{
    return QJsonObject{{QStringLiteral("lines"), QJsonArray::fromStringList(texts)}};
}

// Leaves out the letterhead, which wholeLayout adds to each answer.
QJsonObject defaultLayout()
{
    QJsonArray builtins;
    for (const auto& [id, name] : {std::pair{"classic", "Classic"}, std::pair{"modern", "Modern"},
                                   std::pair{"formal", "Formal"}, std::pair{"plain", "Plain"}})
        builtins.append(QJsonObject{{QStringLiteral("id"), QLatin1String(id)}, {QStringLiteral("name"), QLatin1String(name)}});
    return QJsonObject{{QStringLiteral("builtin"), QStringLiteral("classic")},
                       {QStringLiteral("builtins"), builtins},
                       {QStringLiteral("letterhead_mode"), QStringLiteral("auto")},
                       {QStringLiteral("templates"), QJsonArray{}}};
}

// An owner without a stored profile gives an empty object, so callers can read or fill it without
// a check first.
QJsonObject practiceOf(StandIn& server, const QString& owner)
{
    return server.data().value(practicePrefix + owner).toObject();
}

// Stores the default layout on the first call, so even a plain read can write. What comes back is
// a copy; a change to it counts only once it is inserted under layoutKey again.
QJsonObject layoutObject(StandIn& server)
{
    if (!server.data().contains(layoutKey))
        server.data().insert(layoutKey, defaultLayout());
    return server.data().value(layoutKey).toObject();
}

// Picks in a fixed order: the uploaded letterhead if its key exists, else the typed details if the
// flag is set and the firm name is not empty, else "none". As it is worked out on each call, it
// follows a changed profile or logo at once, and removing the upload brings the typed one back.
QJsonObject letterheadObject(StandIn& server)
{
    if (server.data().contains(uploadedKey))
        return server.data().value(uploadedKey).toObject();
    const QJsonObject practice = practiceOf(server, QString());
    const QString firm = practice.value(QStringLiteral("firm_name")).toString();
    if (server.data().value(typedKey).toBool() && !firm.isEmpty()) {
        QStringList detail;
        // Empty details are skipped so that they leave no blank line. The order here is the order
        // of the lines under the firm's name.
        for (const char* key : {"address", "email", "phone"}) {
            const QString value = practice.value(QLatin1String(key)).toString();
            if (!value.isEmpty())
                detail.append(value);
        }
        QJsonObject header = lines(QStringList{firm} + detail);
        if (practice.contains(QStringLiteral("logo")))
            header.insert(QStringLiteral("images"), QJsonArray{practice.value(QStringLiteral("logo"))});
        return QJsonObject{{QStringLiteral("source"), QStringLiteral("typed")},
                           {QStringLiteral("name"), firm},
                           {QStringLiteral("footer"), false},
                           {QStringLiteral("preview"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("typed")},
                                                                    {QStringLiteral("header"), header},
                                                                    {QStringLiteral("footer"), QJsonObject{}}}}};
    }
    return QJsonObject{{QStringLiteral("source"), QStringLiteral("none")}, {QStringLiteral("footer"), false}};
}

// The letterhead goes into the copy only. Stored in the layout it would be frozen, and later
// changes to the profile would not show.
QJsonObject wholeLayout(StandIn& server)
{
    QJsonObject layout = layoutObject(server);
    layout.insert(QStringLiteral("letterhead"), letterheadObject(server));
    return layout;
}

// The parts of a multipart/form-data body: text fields by name, and the file part.
struct FormParts {
    QHash<QString, QString> fields;
    // Tells a missing file from an empty one, which `fileBytes` alone could not.
    bool hasFile = false;
    QString fileName;
    QByteArray fileType;
    QByteArray fileBytes;
};

// Gives nothing when formParts gives no parts. A part is the file only if it is named "file" and
// has a file name; any other part, even one named "file", becomes a text field. When a name comes
// twice, the last part wins.
std::optional<FormParts> readForm(const Request& request)
{
    const std::optional<QList<FormPart>> parts = formParts(request);
    if (!parts)
        return std::nullopt;
    FormParts form;
    for (const FormPart& part : *parts) {
        if (part.fileName && part.name == QLatin1String("file")) {
            form.hasFile = true;
            form.fileName = *part.fileName;
            form.fileType = part.type;
            form.fileBytes = part.bytes;
        } else {
            form.fields.insert(part.name, QString::fromUtf8(part.bytes));
        }
    }
    return form;
}

// An upload must carry a file part; flag fields must be the texts "true" or "false".
std::optional<Reply> refuseForm(const std::optional<FormParts>& form, const QStringList& flagFields)
{
    // An empty result means that the form is there and has a file, which is why callers use
    // `form->` only after this check.
    if (!form || !form->hasFile)
        return Reply::detail(422, QStringLiteral("No file was sent."));
    for (const QString& flag : flagFields) {
        // A flag that was not sent reads as an empty text and is refused, so the flags named by
        // the caller are required.
        const QString value = form->fields.value(flag);
        if (value != QLatin1String("true") && value != QLatin1String("false"))
            return Reply::detail(422, flag + QStringLiteral(" must be \"true\" or \"false\"."));
    }
    return std::nullopt;
}

// A fixed look for an upload whose bytes are no Word package. Only "placeholder" varies, with the
// file name: "marker.docx" gives true and "board.docx" false.
QJsonObject cannedLook(const QString& fileName)
{
    return QJsonObject{{QStringLiteral("header"), lines({QStringLiteral("Acme Secretarial Ltd"),
                                                         QStringLiteral("1 High Street, London")})},
                       {QStringLiteral("footer"), lines({QStringLiteral("Registered office: 1 High Street, London"),
                                                         QStringLiteral("Tel 020 7946 0000")})},
                       {QStringLiteral("has_letterhead"), true},
                       {QStringLiteral("body_font"), QStringLiteral("Calibri")},
                       {QStringLiteral("numbered"), true},
                       {QStringLiteral("title_align"), QStringLiteral("left")},
                       {QStringLiteral("placeholder"), fileName.contains(QStringLiteral("marker"))},
                       {QStringLiteral("old_minutes"), true}};
}

const QString kNotWordText = QStringLiteral("That file isn\u2019t a Word document. In Word: File \u203a Save As \u203a Word Document (.docx).");
const QString kNotLetterheadText =
    QStringLiteral("We can read a letterhead from a Word document (.docx), a PDF or an image (PNG or JPEG).");

// The non-empty paragraphs of every part named "word/<kind>N.xml" (headers or footers), and whether one has a picture.
WordText partsText(const QHash<QString, QByteArray>& parts, const QString& kind)
{
    WordText out;
    QStringList names;
    // Takes "word/header1.xml" but not "word/_rels/header1.xml.rels", which lies in another folder
    // and ends differently.
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        if (it.key().startsWith(QStringLiteral("word/") + kind) && it.key().endsWith(QLatin1String(".xml")))
            names.append(it.key());
    // A QHash has no fixed order, so the names are sorted to give the same result on each run. The
    // sort goes by text: "header10.xml" comes before "header2.xml".
    names.sort();
    for (const QString& name : names) {
        const WordText text = wordText(parts.value(name));
        // A document can repeat one text in several headers, such as those of first and other
        // pages; each text is kept once, at its first place.
        for (const QString& paragraph : text.paragraphs)
            if (!paragraph.isEmpty() && !out.paragraphs.contains(paragraph))
                out.paragraphs.append(paragraph);
        out.drawing = out.drawing || text.drawing;
    }
    return out;
}

// What the service reads from a Word template: its header and footer, fonts, numbering, title alignment, a
// {{MINUTES}} marker, and old minutes left in the body.
QJsonObject lookOf(const QHash<QString, QByteArray>& parts)
{
    const WordText body = wordText(parts.value(QStringLiteral("word/document.xml")));
    const WordText header = partsText(parts, QStringLiteral("header"));
    const WordText footer = partsText(parts, QStringLiteral("footer"));
    const QByteArray styles = parts.value(QStringLiteral("word/styles.xml"));
    QStringList said;
    // Blank paragraphs are left out because the number of the others helps decide "old_minutes"
    // below.
    for (const QString& paragraph : body.paragraphs)
        if (!paragraph.isEmpty())
            said.append(paragraph);
    // The line break between paragraphs keeps a marker from being made out of two of them:
    // "{{MINU" and "TES}}" in separate paragraphs do not count.
    const bool placeholder = said.join(u'\n').contains(QLatin1String("{{MINUTES}}"));
    // Numbering counts whether the body or the styles have it. For "old_minutes" the marker is
    // taken off the number of paragraphs first: the marker and two others give 3 - 1 = 2, below
    // the 3 needed, while three paragraphs without a marker are enough if one of them mentions
    // minutes.
    QJsonObject look{{QStringLiteral("has_letterhead"), !header.paragraphs.isEmpty() || header.drawing},
                     {QStringLiteral("numbered"), body.numbered || wordText(styles).numbered},
                     {QStringLiteral("title_align"), body.firstAlign.isEmpty() ? QStringLiteral("left") : body.firstAlign},
                     {QStringLiteral("placeholder"), placeholder},
                     {QStringLiteral("old_minutes"), said.size() - (placeholder ? 1 : 0) >= 3 &&
                                                         said.join(u' ').contains(QLatin1String("minutes"), Qt::CaseInsensitive)}};
    // A header with only a picture still counts and gives an empty list of lines; a footer counts
    // only when it has text. Without them the keys are left out, not sent empty.
    if (!header.paragraphs.isEmpty() || header.drawing)
        look.insert(QStringLiteral("header"), lines(header.paragraphs));
    if (!footer.paragraphs.isEmpty())
        look.insert(QStringLiteral("footer"), lines(footer.paragraphs));
    const QString font = wordDefaultFont(styles);
    if (!font.isEmpty())
        look.insert(QStringLiteral("body_font"), font);
    return look;
}

// Looks at the first bytes only, so the answer does not depend on the file's name. Bytes shorter
// than `magic` do not match.
bool hasMagic(const QByteArray& bytes, const QByteArray& magic)
{
    return bytes.startsWith(magic);
}

// Starts at 1 and saves the raised counter at once. A deleted template's number is not given out
// again, as it could be if the number came from the list's length.
int nextId(StandIn& server)
{
    const int id = server.data().value(nextIdKey).toInt(1);
    server.data().insert(nextIdKey, id + 1);
    return id;
}

// Counts from 0, so in "/minutes/templates/tpl-1" the id is at index 2. An index past the end
// gives an empty text instead of failing, because QList::value falls back to a default.
QString segmentAt(const Request& request, int index)
{
    return QUrl::fromPercentEncoding(request.pathSegments().value(index));
}
} // namespace

// Handlers that read or change state hold `server` by reference, so it must outlive the routes.
void installTemplatesRoutes(StandIn& server)
{
    server.route("GET", QStringLiteral("/minutes/layout"), [&server](const Request&) { return Reply::json(wholeLayout(server)); });

    server.route("GET", QStringLiteral("/minutes/layout/resolve"), [&server](const Request& request) {
        // Fully decoded to match the keys that PUT /minutes/choice/<id> saves, since segmentAt
        // decodes them too; otherwise an id with an escaped character would not be found.
        const QString id = request.query().queryItemValue(QStringLiteral("transcriptId"), QUrl::FullyDecoded);
        const QJsonObject choices = server.data().value(choicesKey).toObject();
        // With no saved choice the "choice" key is missing; after a choice of two nulls it is
        // there with an empty object.
        if (!choices.contains(id))
            return Reply::json(QJsonObject{});
        return Reply::json(QJsonObject{{QStringLiteral("choice"), choices.value(id)}});
    });

    server.route("PUT", QStringLiteral("/minutes/choice/*"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        // Both keys must be sent, but either may be null, and a null is left out of what is saved:
        // {"templateRef": "own:1", "letterhead": null} becomes {"template_ref": "own:1"}.
        if (!body.contains(QStringLiteral("templateRef")) || !body.contains(QStringLiteral("letterhead")))
            return Reply::detail(422, QStringLiteral("templateRef and letterhead are both required."));
        QJsonObject choice;
        for (const auto& [from, to] : {std::pair{"templateRef", "template_ref"}, std::pair{"letterhead", "letterhead"}}) {
            if (!body.value(QLatin1String(from)).isNull())
                choice.insert(QLatin1String(to), body.value(QLatin1String(from)));
        }
        QJsonObject choices = server.data().value(choicesKey).toObject();
        // Replaces the meeting's earlier choice whole; nothing of it is merged in.
        choices.insert(segmentAt(request, 2), choice);
        server.data().insert(choicesKey, choices);
        return Reply::json(QJsonObject{{QStringLiteral("choice"), choice}});
    });

    server.route("PUT", QStringLiteral("/minutes/settings"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        QJsonObject layout = layoutObject(server);
        // A value that is missing or not a text leaves the stored setting alone, so each of the
        // two can be changed by itself.
        if (body.value(QStringLiteral("builtin")).isString())
            layout.insert(QStringLiteral("builtin"), body.value(QStringLiteral("builtin")));
        if (body.value(QStringLiteral("letterheadMode")).isString())
            layout.insert(QStringLiteral("letterhead_mode"), body.value(QStringLiteral("letterheadMode")));
        server.data().insert(layoutKey, layout);
        return Reply::json(wholeLayout(server));
    });

    // The file is read as the service reads it: a Word template must be a Word package.
    server.route("POST", QStringLiteral("/minutes/templates/inspect"), [](const Request& request) {
        // This handler holds no server, so an inspection stores nothing; the look is only sent
        // back.
        const std::optional<FormParts> form = readForm(request);
        if (const std::optional<Reply> refused = refuseForm(form, {}))
            return *refused;
        const std::optional<QHash<QString, QByteArray>> parts = wordPackageParts(form->fileBytes);
        if (!parts)
            return Reply::detail(422, kNotWordText);
        return Reply::json(QJsonObject{{QStringLiteral("look"), lookOf(*parts)}});
    });

    // A Word letterhead is read from its header and footer; a PDF or an image is taken whole (the stand-in reads no
    // pictures: its details are made up from the file's name); anything else is refused.
    server.route("POST", QStringLiteral("/minutes/letterhead/inspect"), [](const Request& request) {
        const std::optional<FormParts> form = readForm(request);
        if (const std::optional<Reply> refused = refuseForm(form, {}))
            return *refused;
        // The content decides, not the file name, and reading as Word is tried first. A package
        // whose header has neither text nor picture is refused here and does not go on to the
        // checks for a PDF or an image.
        if (const std::optional<QHash<QString, QByteArray>> parts = wordPackageParts(form->fileBytes)) {
            const WordText header = partsText(*parts, QStringLiteral("header"));
            const WordText footer = partsText(*parts, QStringLiteral("footer"));
            if (header.paragraphs.isEmpty() && !header.drawing)
                return Reply::detail(422, QStringLiteral("That Word document has no letterhead in its header."));
            return Reply::json(QJsonObject{{QStringLiteral("view"),
                                            QJsonObject{{QStringLiteral("kind"), QStringLiteral("docx")},
                                                        {QStringLiteral("header"), lines(header.paragraphs)},
                                                        {QStringLiteral("footer"), footer.paragraphs.isEmpty()
                                                                                       ? QJsonObject{}
                                                                                       : lines(footer.paragraphs)}}}});
        }
        const QByteArray& bytes = form->fileBytes;
        if (!hasMagic(bytes, "%PDF") && !hasMagic(bytes, "\x89PNG") && !hasMagic(bytes, "\xFF\xD8\xFF"))
            return Reply::detail(422, kNotLetterheadText);
        // The stem is the name up to its last dot: "acme.v2.PDF" gives "acme.v2" here and the kind
        // "pdf" below. The kind thus follows the name, while the check above goes by the bytes.
        const QString stem = QFileInfo(form->fileName).completeBaseName();
        // A file name that contains "nofooter" gives an empty footer; other names get a fixed
        // line.
        const QJsonObject view{{QStringLiteral("kind"), QFileInfo(form->fileName).suffix().toLower()},
                               {QStringLiteral("header"), lines({stem, QStringLiteral("1 High Street, London")})},
                               {QStringLiteral("footer"), form->fileName.contains(QStringLiteral("nofooter"))
                                                              ? QJsonObject{}
                                                              : lines({QStringLiteral("Registered in England")})}};
        return Reply::json(QJsonObject{{QStringLiteral("view"), view}});
    });

    server.route("POST", QStringLiteral("/minutes/templates"), [&server](const Request& request) {
        const std::optional<FormParts> form = readForm(request);
        if (const std::optional<Reply> refused = refuseForm(form, {QStringLiteral("isDefault")}))
            return *refused;
        // The look is read again from the file, as the service does; bytes that are no Word package (calls tested
        // without one) get a made-up look.
        const std::optional<QHash<QString, QByteArray>> parts = wordPackageParts(form->fileBytes);
        const QJsonObject look = parts ? lookOf(*parts) : cannedLook(form->fileName);
        // Taken after the refusals, so a refused upload uses up no number. The first template gets
        // the id "tpl-1" and the ref "own:1".
        const int id = nextId(server);
        const bool isDefault = form->fields.value(QStringLiteral("isDefault")) == QLatin1String("true");
        const QJsonObject row{{QStringLiteral("id"), QStringLiteral("tpl-%1").arg(id)},
                              {QStringLiteral("ref"), QStringLiteral("own:%1").arg(id)},
                              {QStringLiteral("name"), form->fields.value(QStringLiteral("name"))},
                              {QStringLiteral("file_name"), form->fileName},
                              {QStringLiteral("meeting_kind"), form->fields.value(QStringLiteral("meetingKind"))},
                              {QStringLiteral("is_default"), isDefault},
                              {QStringLiteral("look"), look}};
        QJsonObject layout = layoutObject(server);
        QJsonArray templates;
        // The rows are copied over, losing their default mark if the new template is the default,
        // so the upload does not leave two defaults. With isDefault false they keep their marks.
        for (const QJsonValue& existing : layout.value(QStringLiteral("templates")).toArray()) {
            QJsonObject kept = existing.toObject();
            if (isDefault)
                kept.insert(QStringLiteral("is_default"), false);
            templates.append(kept);
        }
        templates.append(row);
        layout.insert(QStringLiteral("templates"), templates);
        server.data().insert(layoutKey, layout);
        return Reply::json(QJsonObject{{QStringLiteral("template"), row}});
    });

    server.route("PATCH", QStringLiteral("/minutes/templates/*"), [&server](const Request& request) {
        const QJsonObject body = request.json().toObject();
        // Both must be sent even when only one of them changes, because both are written to the
        // row.
        if (!body.value(QStringLiteral("isDefault")).isBool() || !body.value(QStringLiteral("name")).isString())
            return Reply::detail(422, QStringLiteral("name and a boolean isDefault are required."));
        const QString id = segmentAt(request, 2);
        QJsonObject layout = layoutObject(server);
        QJsonArray templates = layout.value(QStringLiteral("templates")).toArray();
        bool found = false;
        const bool isDefault = body.value(QStringLiteral("isDefault")).toBool();
        // Works on a copy: other rows may lose their default mark before the id turns out to be
        // unknown, but the 404 then returns before the insert and the stored list is as it was.
        // Taking the mark from the default template gives it to no other row.
        for (qsizetype i = 0; i < templates.size(); ++i) {
            QJsonObject row = templates.at(i).toObject();
            if (row.value(QStringLiteral("id")).toString() == id) {
                found = true;
                row.insert(QStringLiteral("name"), body.value(QStringLiteral("name")));
                // A missing meetingKind is an undefined value, and inserting that removes
                // "meeting_kind" from the row.
                row.insert(QStringLiteral("meeting_kind"), body.value(QStringLiteral("meetingKind")));
                row.insert(QStringLiteral("is_default"), isDefault);
            } else if (isDefault) {
                row.insert(QStringLiteral("is_default"), false);
            }
            templates[i] = row;
        }
        if (!found)
            return Reply::detail(404, QStringLiteral("No such template."));
        layout.insert(QStringLiteral("templates"), templates);
        server.data().insert(layoutKey, layout);
        return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
    });

    server.route("DELETE", QStringLiteral("/minutes/templates/*"), [&server](const Request& request) {
        const QString id = segmentAt(request, 2);
        QJsonObject layout = layoutObject(server);
        QJsonArray kept;
        for (const QJsonValue& row : layout.value(QStringLiteral("templates")).toArray()) {
            if (row.toObject().value(QStringLiteral("id")).toString() != id)
                kept.append(row);
        }
        // Equal sizes mean that no row had the id. Deleting the default template passes its mark
        // to no other row.
        if (kept.size() == layout.value(QStringLiteral("templates")).toArray().size())
            return Reply::detail(404, QStringLiteral("No such template."));
        layout.insert(QStringLiteral("templates"), kept);
        server.data().insert(layoutKey, layout);
        return Reply::empty(204);
    });

    server.route("PUT", QStringLiteral("/minutes/letterhead"), [&server](const Request& request) {
        const std::optional<FormParts> form = readForm(request);
        if (const std::optional<Reply> refused = refuseForm(form, {QStringLiteral("footer")}))
            return *refused;
        const QString stem = QFileInfo(form->fileName).completeBaseName();
        // The preview is made from the file's name, and the bytes are not kept. The typed flag is
        // left as it is, but this entry outranks it in letterheadObject. The "footer" flag is
        // stored beside the preview, which has its footer line either way.
        server.data().insert(uploadedKey,
                             QJsonObject{{QStringLiteral("source"), QStringLiteral("uploaded")},
                                         {QStringLiteral("name"), form->fileName},
                                         {QStringLiteral("footer"), form->fields.value(QStringLiteral("footer")) == QLatin1String("true")},
                                         {QStringLiteral("preview"),
                                          QJsonObject{{QStringLiteral("kind"), QStringLiteral("uploaded")},
                                                      {QStringLiteral("header"), lines({stem, QStringLiteral("1 High Street, London")})},
                                                      {QStringLiteral("footer"), lines({QStringLiteral("Registered in England")})}}}});
        return Reply::json(wholeLayout(server));
    });

    // Removes the uploaded file only: the typed details stay, and are the letterhead again when there were some (a
    // save of typed details is followed by this call to drop any file).
    server.route("DELETE", QStringLiteral("/minutes/letterhead"), [&server](const Request&) {
        server.data().remove(uploadedKey);
        return Reply::json(wholeLayout(server));
    });

    server.route("GET", QStringLiteral("/practice/profile"), [&server](const Request& request) {
        return Reply::json(QJsonObject{{QStringLiteral("practice"), practiceOf(server, bookOwner(request))}});
    });

    // The logo has calls of its own: a logo in the profile body is not taken.
    server.route("PUT", QStringLiteral("/practice/profile"), [&server](const Request& request) {
        const QString owner = bookOwner(request);
        QJsonObject practice = practiceOf(server, owner);
        const QJsonObject body = request.json().toObject();
        // Merges the body into the stored profile: a key that was not sent keeps its value, and
        // the logo outlasts a save of the details.
        for (auto it = body.begin(); it != body.end(); ++it) {
            if (it.key() != QLatin1String("logo"))
                practice.insert(it.key(), it.value());
        }
        server.data().insert(practicePrefix + owner, practice);
        // letterheadObject reads only the profile with the empty owner, so saving the profile of
        // another book must not make typed details the caller's letterhead.
        if (owner.isEmpty())
            server.data().insert(typedKey, true);
        return Reply::json(QJsonObject{{QStringLiteral("practice"), practice}});
    });

    server.route("PUT", QStringLiteral("/practice/logo"), [&server](const Request& request) {
        const std::optional<FormParts> form = readForm(request);
        if (const std::optional<Reply> refused = refuseForm(form, {}))
            return *refused;
        const QString owner = bookOwner(request);
        QJsonObject practice = practiceOf(server, owner);
        // Stored as a data URI, starting "data:image/png;base64," for a file sent with that type,
        // so the picture travels inside the profile and the letterhead. The arg() with two texts
        // fills both places in one pass, so a "%2" within the type would not be replaced.
        practice.insert(QStringLiteral("logo"), QStringLiteral("data:%1;base64,%2")
                                                    .arg(QString::fromUtf8(form->fileType),
                                                         QString::fromLatin1(form->fileBytes.toBase64())));
        server.data().insert(practicePrefix + owner, practice);
        return Reply::json(QJsonObject{{QStringLiteral("practice"), practice}});
    });

    server.route("DELETE", QStringLiteral("/practice/logo"), [&server](const Request& request) {
        const QString owner = bookOwner(request);
        QJsonObject practice = practiceOf(server, owner);
        // The key is removed, not set to null, because letterheadObject adds an image whenever the
        // key exists.
        practice.remove(QStringLiteral("logo"));
        server.data().insert(practicePrefix + owner, practice);
        return Reply::json(QJsonObject{{QStringLiteral("practice"), practice}});
    });
}

// Gives the letterhead as the layout calls send it, without going through a request.
QJsonObject minutesLetterhead(StandIn& server)
{
    return letterheadObject(server);
}

QJsonObject practiceProfile(StandIn& server, const QString& owner)
{
    return practiceOf(server, owner);
}

// Replaces the whole profile, logo included, where PUT /practice/profile merges. It does not set
// the typed flag, so by itself it does not turn the details into a letterhead.
void setPractice(StandIn& server, const QString& owner, const QJsonObject& practice)
{
    server.data().insert(practicePrefix + owner, practice);
}

// Replaces the list but not the id counter: a row given here as "tpl-1" would share its id with
// the first upload, so ids of another form are the better choice.
void setMinutesTemplates(StandIn& server, const QJsonArray& templates)
{
    QJsonObject layout = layoutObject(server);
    layout.insert(QStringLiteral("templates"), templates);
    server.data().insert(layoutKey, layout);
}

// Takes the object as it is, so it needs the keys that PUT /minutes/letterhead stores. Even an
// empty object counts as uploaded, since only the key is tested; DELETE /minutes/letterhead drops
// it again.
void setUploadedLetterhead(StandIn& server, const QJsonObject& letterhead)
{
    server.data().insert(uploadedKey, letterhead);
}

// Replaces the caller's own profile with one that has no logo. Its typed letterhead is four lines
// without a picture: firm name, address, e-mail and phone. The secretary's name stays in the
// profile and does not appear there. An uploaded letterhead, if there is one, still comes first.
void seedDemoTemplates(StandIn& server)
{
    setPractice(server, QString(),
                QJsonObject{{QStringLiteral("firm_name"), QStringLiteral("Demo Secretarial Ltd")},
                            {QStringLiteral("address"), QStringLiteral("1 High Street, London EC1A 1AA")},
                            {QStringLiteral("secretary_name"), QStringLiteral("Dana Demo")},
                            {QStringLiteral("email"), QStringLiteral("office@demo.test")},
                            {QStringLiteral("phone"), QStringLiteral("020 7946 0000")}});
    // The demo firm saved its details, so they are its letterhead, as they would be on the service.
    server.data().insert(typedKey, true);
}

} // namespace standin
