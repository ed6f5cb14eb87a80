#include "minutes/layout/views/LayoutPagesViews.h"

#include "minutes/layout/LayoutFiles.h"
#include "minutes/layout/LayoutPages.h"
#include "minutes/layout/LayoutResolution.h"
#include "minutes/layout/LayoutSteps.h"
#include "minutes/layout/MinutesLayoutStore.h"
#include "minutes/layout/views/LayoutPreviews.h"
#include "minutes/layout/views/TypedDetailsForm.h"
#include "platform/Detached.h"
#include "ui/BackLink.h"
#include "ui/DSDialog.h"
#include "ui/DeskDialogLayer.h"
#include "ui/DeskDialogs.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/LineButton.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/QuietControls.h"
#include "ui/SymbolBlock.h"
#include "ui/TitledPress.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

LineButtonStyle navy(std::optional<DSIconName> icon = std::nullopt)
{
    return LineButtonStyle{icon, true, false, 40, 15};
}

QWidget* section(const QString& title, const QString& sub, QWidget* content)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (!title.isEmpty()) {
        auto* head = new QVBoxLayout;
        head->setSpacing(2);
        head->addWidget(kitWrapped(title, Fonts::figtree(16, QFont::DemiBold), Palette::ink));
        if (!sub.isEmpty())
            head->addWidget(kitWrapped(sub, Fonts::figtree(13), Palette::muted));
        column->addLayout(head);
    }
    column->addWidget(content);
    return box;
}

QWidget* noteBox(const QString& title, const QString& body, const QColor& fill)
{
    auto* box = new FillBox(fill, 14);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(4);
    column->addWidget(kitWrapped(title, Fonts::figtree(14, QFont::DemiBold), Palette::ink));
    column->addWidget(kitWrapped(body, Fonts::figtree(13), Palette::inkSoft));
    return box;
}

QWidget* defaultTag()
{
    auto* tag = new FillBox(Palette::cobaltSoft, 6);
    auto* layout = new QHBoxLayout(tag);
    layout->setContentsMargins(7, 2, 7, 2);
    KitText* label = kitWrapped(QStringLiteral("Default"), Fonts::figtree(11, QFont::DemiBold), Palette::cobalt);
    label->setWrap(false);
    layout->addWidget(label);
    tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return tag;
}

// A pressable card with the given look: cobalt and 2 points when chosen.
class ChoiceCard : public PlainPress {
public:
    ChoiceCard(bool on, qreal radius) : m_on(on), m_radius(radius) {}

protected:
    void paintContent(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal w = m_on ? 2 : 1;
        painter.setPen(QPen(m_on ? Palette::cobalt : Palette::line, w));
        painter.setBrush(m_on ? Palette::surface::chosen : Palette::white);
        painter.drawRoundedRect(QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2), m_radius, m_radius);
    }

private:
    bool m_on;
    qreal m_radius;
};

QWidget* frameFor(const QString& title, DSDialogOptions options, QWidget* content)
{
    auto* frame = new DSDialog(title, std::move(options));
    frame->setContent(content);
    return frame;
}

void closeOwnDialog(QWidget* inside)
{
    DeskDialogs::Token token = DeskDialogs::kNoDialog;
    if (DeskDialogs* presenter = DeskDialogs::presenterOf(inside, &token))
        presenter->closeIf(token);
}
} // namespace

namespace {
// The frame of a page opened from another: a back link above the body the page rebuilds.
QVBoxLayout* backLinkedBody(QWidget* page, const QString& backTitle, std::function<void()> onBack)
{
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(32, 24, 32, 24);
    outer->setSpacing(0);
    auto* back = new BackLink(backTitle, BackLink::page());
    QObject::connect(back, &PlainPress::clicked, page, [onBack = std::move(onBack)] {
        if (onBack)
            onBack();
    });
    outer->addWidget(back, 0, Qt::AlignLeft);
    outer->addSpacing(14);
    auto* body = new QVBoxLayout;
    outer->addLayout(body);
    outer->addStretch(1);
    return body;
}
} // namespace

// ---- TemplatesPage ----

TemplatesPage::TemplatesPage(const LayoutViewContext& context, std::function<void()> onBack,
                             std::function<void()> onLetterhead, QWidget* parent)
    : QWidget(parent), m_context(context), m_model(new TemplatesPageModel(context.store, this)),
      m_onLetterhead(std::move(onLetterhead))
{
    m_bodyLayout = backLinkedBody(this, QStringLiteral("Profile"), std::move(onBack));
    connect(m_model, &TemplatesPageModel::changed, this, &TemplatesPage::rebuild);
    rebuild();
}

void TemplatesPage::rebuild()
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_cards.clear();
    m_rows.clear();
    m_upload = nullptr;
    m_letterhead = nullptr;
    m_body = new QWidget;
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(28);
    const std::optional<MinutesLayoutData>& layout = m_context.store.layout();
    column->addLayout(header(layout ? layout->templates.size() : 0));
    if (!layout) {
        column->addWidget(new QuietSpinner(22, Palette::line, Palette::muted), 0, Qt::AlignHCenter);
    } else {
        column->addWidget(layout->templates.isEmpty() ? uploadInvitation() : ownTemplates(layout->templates));
        column->addWidget(builtinLooks(layout->builtins));
        column->addWidget(letterheadSummary(layout->letterhead));
    }
    m_bodyLayout->addWidget(m_body);
}

// The title, and the upload button once there are templates (before that the invitation has it).
QBoxLayout* TemplatesPage::header(qsizetype templateCount)
{
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(kitWrapped(QStringLiteral("Minutes templates"), Fonts::figtree(24, QFont::Bold), Palette::ink));
    titles->addWidget(kitWrapped(QStringLiteral("The Word document your minutes are written into when you download them."),
                           Fonts::figtree(14), Palette::muted));
    header->addLayout(titles, 1);
    if (templateCount > 0) {
        m_upload = new LineButton(QStringLiteral("Upload a Word template"), navy(DSIconName::upload));
        connect(m_upload, &LineButton::clicked, this, &TemplatesPage::openUpload);
        header->addWidget(m_upload, 0, Qt::AlignTop);
    }
    return header;
}

// The uploaded templates, one row each; a row opens its menu.
QWidget* TemplatesPage::ownTemplates(const QList<MinutesTemplateRow>& templates)
{
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const MinutesTemplateRow& row : templates) {
        if (!m_rows.isEmpty())
            rows->addWidget(kitRule(list, Palette::fill));
        auto* card = new QWidget;
        card->setMinimumHeight(66);
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(14, 12, 10, 12);
        line->setSpacing(14);
        line->addWidget(new TemplateIcon(true, QString()));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(8);
        KitText* name = kitWrapped(row.name, Fonts::figtree(15, QFont::DemiBold), Palette::ink);
        name->setWrap(false);
        nameRow->addWidget(name);
        if (row.isDefault)
            nameRow->addWidget(defaultTag());
        nameRow->addStretch(1);
        texts->addLayout(nameRow);
        QString detail = meetingKindLabel(row.meetingKind) + QStringLiteral(" \u00b7 written in this file");
        if (!row.look.hasLetterhead.value_or(false))
            detail += QStringLiteral(", no letterhead in it");
        texts->addWidget(kitWrapped(detail, Fonts::figtree(13), Palette::muted));
        line->addLayout(texts, 1);
        // The row's menu: the edit dialog of this template.
        auto* more = new PlainPress(card);
        more->setFixedSize(int(pt(32)), int(pt(32)));
        const QString help = QStringLiteral("More for ") + row.name;
        more->setToolTip(plainToolTip(help));
        more->setAccessibleName(help);
        pointingHandOnHover(more);
        auto* moreLayout = new QVBoxLayout(more);
        moreLayout->setContentsMargins(0, 0, 0, 0);
        auto* dots = new SymbolBlock({Qt::transparent, std::nullopt, 0, RoundedBlock::Corners::continuous},
                                     SymbolBlock::Symbol{QStringLiteral("ellipsis"), 15, QFont::Bold, Palette::muted},
                                     32, more);
        dots->setAttribute(Qt::WA_TransparentForMouseEvents);
        moreLayout->addWidget(dots);
        line->addWidget(more, 0, Qt::AlignVCenter);
        const QString id = row.id;
        connect(more, &PlainPress::clicked, this, [this, id] { openTemplateMenu(id); });
        m_rows.append(more);
        rows->addWidget(card);
    }
    auto* frame = new FillBox(Palette::white, 14, Palette::line);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(list);
    return section(QStringLiteral("Your templates"),
                   QStringLiteral("Uploaded from Word. Minutes go into the body; your header, footer, "
                                  "fonts and numbering stay."),
                   frame);
}

QWidget* TemplatesPage::uploadInvitation()
{
    auto* invite = new FillBox(Palette::white, 16, Palette::line);
    auto* row = new QHBoxLayout(invite);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(16);
    row->addWidget(new TemplateIcon(true, QString()), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(kitWrapped(QStringLiteral("Use your own Word template"), Fonts::figtree(15, QFont::DemiBold), Palette::ink));
    texts->addWidget(kitWrapped(QStringLiteral("Upload the minutes document you already use. Every meeting\u2019s minutes are "
                                         "written into it, in your fonts."),
                          Fonts::figtree(13), Palette::muted));
    row->addLayout(texts, 1);
    auto* upload = new LineButton(QStringLiteral("Upload a Word template"), navy(DSIconName::upload));
    connect(upload, &LineButton::clicked, this, &TemplatesPage::openUpload);
    row->addWidget(upload, 0, Qt::AlignVCenter);
    return invite;
}

// The built-in looks side by side, the chosen one marked; choosing one may fail, shown under the cards.
QWidget* TemplatesPage::builtinLooks(const QList<MinutesLayoutData::Builtin>& looks)
{
    auto* cards = new QWidget;
    auto* cardRow = new QHBoxLayout(cards);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(12);
    const std::optional<QString> selected = m_model->selectedBuiltin();
    for (const MinutesLayoutData::Builtin& style : looks) {
        const bool on = selected == style.id;
        auto* card = new ChoiceCard(on, 14);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(12, 14, 12, 12);
        inner->setSpacing(8);
        inner->addWidget(new BuiltinThumb(style.id, 1), 0, Qt::AlignHCenter);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(6);
        nameRow->addWidget(kitWrapped(style.name, Fonts::figtree(14, QFont::DemiBold), Palette::ink));
        if (on)
            nameRow->addWidget(defaultTag());
        nameRow->addStretch(1);
        inner->addLayout(nameRow);
        inner->addWidget(kitWrapped(builtinDescription(style.id), Fonts::figtree(12), Palette::muted));
        inner->addStretch(1);
        card->setAccessibleName(style.name);
        const QString id = style.id;
        connect(card, &PlainPress::clicked, this, [this, id] { detached(m_model, m_model->chooseBuiltin(id), "built-in look"); });
        m_cards.append(card);
        cardRow->addWidget(card, 1);
    }
    auto* builtins = new QWidget;
    auto* builtinColumn = new QVBoxLayout(builtins);
    builtinColumn->setContentsMargins(0, 0, 0, 0);
    builtinColumn->setSpacing(10);
    builtinColumn->addWidget(cards);
    KitText* error = errorLine();
    showMessageLine(error, m_model->error());
    builtinColumn->addWidget(error);
    return section(QStringLiteral("Boardlyn templates"), m_model->builtinSubtitle(), builtins);
}

// The letterhead in one row: its header at full size (or a line saying none), its kind and name, and the way to it.
QWidget* TemplatesPage::letterheadSummary(const MinutesLayoutData::Letterhead& letterhead)
{
    const bool none = letterhead.source == QLatin1String("none");
    auto* summary = new FillBox(Palette::white, 14, Palette::line);
    auto* summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(16, 14, 16, 14);
    summaryRow->setSpacing(14);
    // The preview box takes the row's free width.
    auto* preview = new FillBox(Palette::canvas, 10);
    preview->setObjectName(QStringLiteral("LetterheadPreview"));
    preview->setMinimumHeight(74);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(14, 12, 14, 12);
    if (letterhead.preview)
        previewLayout->addWidget(new HeadPartView(letterhead.preview->header, 11, m_context.images));
    else
        previewLayout->addWidget(kitLine(QStringLiteral("No letterhead added."), Fonts::figtree(13), Palette::muted), 0,
                                 Qt::AlignCenter);
    summaryRow->addWidget(preview, 1);
    if (!none) {
        // The two lines stay together, centred in the row.
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addStretch(1);
        texts->addWidget(kitLine(letterhead.source == QLatin1String("uploaded") ? QStringLiteral("Uploaded")
                                                                            : QStringLiteral("Typed details"),
                                 Fonts::figtree(14, QFont::Bold), Palette::ink));
        texts->addWidget(kitLine(letterhead.name.value_or(QString()), Fonts::figtree(13), Palette::muted));
        texts->addStretch(1);
        summaryRow->addLayout(texts);
    }
    m_letterhead = new LineButton(none ? QStringLiteral("Add letterhead") : QStringLiteral("Change"), plainLineStyle());
    connect(m_letterhead, &LineButton::clicked, this, [this] {
        if (m_onLetterhead)
            m_onLetterhead();
    });
    summaryRow->addWidget(m_letterhead);
    return section(QStringLiteral("Letterhead"),
                   none ? QStringLiteral("Optional. Without one, minutes use the letterhead inside your Word "
                                         "template, or the Boardlyn template\u2019s own heading.")
                        : QStringLiteral("Goes on top of every minutes download and company document, in place "
                                         "of any letterhead inside your Word templates."),
                   summary);
}

void TemplatesPage::openUpload()
{
    m_context.dialogs.open(new UploadTemplateDialog(m_context));
}

void TemplatesPage::openTemplateMenu(const QString& templateId)
{
    if (!m_context.store.layout())
        return;
    for (const MinutesTemplateRow& row : m_context.store.layout()->templates) {
        if (row.id == templateId) {
            m_context.dialogs.open(new TemplateMenuDialog(m_context, row));
            return;
        }
    }
}

// ---- UploadTemplateDialog ----

UploadTemplateDialog::UploadTemplateDialog(const LayoutViewContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_model(new TemplateUpload(context.store, this)), m_outer(new QVBoxLayout(this))
{
    m_outer->setContentsMargins(0, 0, 0, 0);
    connect(m_model, &TemplateUpload::changed, this, &UploadTemplateDialog::rebuild);
    connect(m_model, &TemplateUpload::saved, this, [this] { closeOwnDialog(this); });
    rebuild();
}

void UploadTemplateDialog::rebuild()
{
    LayoutFiles& files = m_model->files();
    const bool check = files.hasTemplate();
    if (m_frame && check == m_framedCheck) {
        // Same step: only the changing parts follow.
        if (m_check) {
            m_check->setSaving(m_model->saving());
            m_check->setError(files.error());
        }
        if (m_drop) {
            m_drop->setBusy(files.busy());
            showMessageLine(m_dropError, files.error());
        }
        return;
    }
    if (m_frame)
        m_frame->deleteLater();
    m_framedCheck = check;
    m_check = nullptr;
    m_drop = nullptr;
    DSDialogOptions options;
    if (check) {
        const QString file = files.templateFile()->section(QLatin1Char('/'), -1);
        options.subtitle = QStringLiteral("A sample meeting, written into ") + file + QStringLiteral(".");
        options.width = 760;
        const std::optional<MinutesLayoutData>& layout = m_context.store.layout();
        m_check = new TemplateCheck(*files.templateFile(), *files.templateLook(),
                                    layout ? layout->letterhead.preview : std::nullopt, m_context.images);
        m_check->setSaving(m_model->saving());
        m_check->setError(files.error());
        connect(m_check, &TemplateCheck::back, this, [this] { m_model->files().clear(); });
        connect(m_check, &TemplateCheck::save, this, [this](const QString& name, const QString& kind, bool isDefault) {
            detached(m_model, m_model->save(name, kind, isDefault), "template upload");
        });
        m_frame = frameFor(QStringLiteral("Check your template"), options, m_check);
    } else {
        options.subtitle = QStringLiteral("Minutes are written into it, keeping your header, footer, fonts and numbering.");
        options.width = 600;
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(14);
        m_drop = new FileDrop(QStringLiteral("Drop your Word file here"), QStringLiteral("Word .docx, up to 5 MB"),
                              QStringLiteral("Choose a .docx file"), LayoutTexts::wordFilters, 210, m_context.panels);
        m_drop->setBusy(files.busy());
        connect(m_drop, &FileDrop::picked, this, [this](const QString& path) {
            detached(&m_model->files(), m_model->files().inspectTemplate(path), "template inspection");
        });
        column->addWidget(m_drop);
        m_dropError = errorLine();
        showMessageLine(m_dropError, files.error());
        column->addWidget(m_dropError);
        m_frame = frameFor(QStringLiteral("Upload a Word template"), options, body);
    }
    m_outer->addWidget(m_frame);
    adjustSize();
}

// ---- TemplateMenuDialog ----

TemplateMenuDialog::TemplateMenuDialog(const LayoutViewContext& context, const MinutesTemplateRow& row, QWidget* parent)
    : QWidget(parent), m_editor(new TemplateEditor(context.store, row, this))
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    const std::optional<MinutesLayoutData>& layout = context.store.layout();
    std::optional<LetterheadPreview> head =
        layout && layout->letterhead.preview ? layout->letterhead.preview : templateOwnHead(row.look);
    addPageCard(top, new LayoutPagePreview(head, row.look, QStringLiteral("classic"), true, 7.5, context.images));
    auto* side = new QVBoxLayout;
    side->setSpacing(12);
    m_name = new QLineEdit(row.name);
    m_name->setFrame(false);
    side->addWidget(new FieldBox(QStringLiteral("Name"), m_name, 46));
    m_kind = new QComboBox;
    for (const TemplateKindOption& option : templateKindOptions())
        m_kind->addItem(option.label, option.key);
    m_kind->setCurrentIndex(m_kind->findData(row.meetingKind));
    side->addWidget(new FieldBox(QStringLiteral("Use it for"), m_kind, 46));
    m_default = new LayoutCheckRow(QStringLiteral("My default template"), row.isDefault);
    side->addWidget(m_default);
    m_remove = new PlainPress;
    auto* removeLayout = new QHBoxLayout(m_remove);
    removeLayout->setContentsMargins(0, 0, 0, 0);
    m_removeText = kitWrapped(QStringLiteral("Remove template"), Fonts::figtree(14, QFont::DemiBold), Palette::danger);
    removeLayout->addWidget(m_removeText);
    side->addWidget(m_remove, 0, Qt::AlignLeft);
    m_confirm = new ConfirmStrip;
    side->addWidget(m_confirm);
    m_error = errorLine();
    side->addWidget(m_error);
    side->addStretch(1);
    top->addLayout(side, 1);
    column->addLayout(top);
    auto* cancel = new LineButton(QStringLiteral("Cancel"), plainLineStyle());
    m_save = new LineButton(QStringLiteral("Save"), navy());
    column->addWidget(new DialogFoot({cancel, m_save}));

    DSDialogOptions options;
    options.subtitle = row.fileName;
    options.width = 720;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frameFor(row.name, options, body));

    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& value) {
        m_editor->name = value;
        sync();
    });
    connect(m_kind, &QComboBox::activated, this, [this] { m_editor->kind = m_kind->currentData().toString(); });
    connect(m_default, &LayoutCheckRow::clicked, this, [this] {
        m_editor->isDefault = !m_editor->isDefault;
        m_default->setOn(m_editor->isDefault);
    });
    connect(cancel, &LineButton::clicked, this, [this] {
        if (DeskDialogs* presenter = DeskDialogs::presenterOf(this))
            presenter->close();
    });
    connect(m_save, &LineButton::clicked, this, [this] { detached(m_editor, m_editor->save(), "template edit"); });
    connect(m_remove, &PlainPress::clicked, this, [this] {
        m_confirm->ask(QStringLiteral("Remove \u201c") + m_editor->row().name +
                       QStringLiteral("\u201d? Minutes will no longer be written into it."));
    });
    connect(m_confirm, &ConfirmStrip::confirmed, this, [this] { detached(m_editor, m_editor->remove(), "template removal"); });
    connect(m_editor, &TemplateEditor::changed, this, &TemplateMenuDialog::sync);
    connect(m_editor, &TemplateEditor::finished, this, [this] { closeOwnDialog(this); });
    sync();
}

void TemplateMenuDialog::sync()
{
    const QString& busy = m_editor->busy();
    m_save->setTitle(busy == QLatin1String("save") ? QStringLiteral("Saving\u2026") : QStringLiteral("Save"));
    m_save->setEnabled(m_editor->canSave());
    m_removeText->setText(busy == QLatin1String("remove") ? QStringLiteral("Removing\u2026") : QStringLiteral("Remove template"));
    m_remove->setEnabled(busy.isEmpty());
    showMessageLine(m_error, m_editor->error());
}

// ---- LetterheadPage ----

LetterheadPage::LetterheadPage(const LayoutViewContext& context, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_context(context), m_model(new LetterheadPageModel(context.store, context.ownPractice, this))
{
    m_bodyLayout = backLinkedBody(this, QStringLiteral("Minutes templates"), std::move(onBack));
    connect(m_model, &LetterheadPageModel::changed, this, &LetterheadPage::rebuild);
    rebuild();
}

LineButton* LetterheadPage::button(const QString& title) const
{
    for (LineButton* b : m_buttons) {
        if (b && b->title() == title)
            return b;
    }
    return nullptr;
}

void LetterheadPage::rebuild()
{
    const std::optional<MinutesLayoutData>& layout = m_context.store.layout();
    // The typed details are fetched for each new letterhead name.
    const std::optional<QString> key = layout ? layout->letterhead.name : std::nullopt;
    if (layout && (!m_practiceAsked || key != m_practiceKey)) {
        m_practiceAsked = true;
        m_practiceKey = key;
        detached(m_model, m_model->loadPractice(), "typed details for the letterhead page");
    }
    const bool confirming = m_confirm && !m_confirm->isHidden();
    const QString question = m_confirm ? m_confirm->question() : QString();
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_buttons.clear();
    m_body = new QWidget;
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    const QString source = layout ? layout->letterhead.source : QString();

    column->addLayout(header(source));
    m_confirm = new ConfirmStrip;
    connect(m_confirm, &ConfirmStrip::confirmed, this, [this] { detached(m_model, m_model->remove(), "letterhead removal"); });
    column->addWidget(m_confirm);
    if (confirming)
        m_confirm->ask(question);

    if (!layout) {
        column->addSpacing(40);
        column->addWidget(new QuietSpinner(22, Palette::line, Palette::muted), 0, Qt::AlignHCenter);
        column->addSpacing(40);
    } else if (source == QLatin1String("none")) {
        column->addLayout(ways());
        column->addWidget(noteBox(QStringLiteral("Until you add one"),
                                  QStringLiteral("Minutes use the letterhead inside your Word template if it has one. "
                                                 "Otherwise they use the Boardlyn template\u2019s own heading, and company "
                                                 "documents say \u201cPrepared by Boardlyn\u201d."),
                                  Palette::canvas));
    } else {
        auto* pageBox = new FillBox(Palette::fillSoft, 18);
        auto* pageLayout = new QVBoxLayout(pageBox);
        pageLayout->setContentsMargins(24, 24, 24, 24);
        auto* page = new LayoutPagePreview(layout->letterhead.preview, std::nullopt, QStringLiteral("classic"), false, 10,
                                           m_context.images);
        page->setMaximumWidth(520);
        pageLayout->addWidget(page, 0, Qt::AlignHCenter);
        column->addWidget(pageBox);
        if (QWidget* details = source == QLatin1String("uploaded") ? uploadedFile(layout->letterhead) : typedDetails())
            column->addWidget(details);
        column->addWidget(noteBox(QStringLiteral("Where it appears"),
                                  QStringLiteral("Every minutes download, in place of any letterhead inside your Word "
                                                 "templates, and company documents (filing packs, resolutions, notices, "
                                                 "registers, certificates)."),
                                  Palette::cobaltSoft));
        // The other kind of letterhead; the one in place stays until the new one is saved.
        const bool uploaded = source == QLatin1String("uploaded");
        auto* swap = new TextLink(uploaded ? QStringLiteral("Type your details instead")
                                           : QStringLiteral("Upload a letterhead file instead"),
                                  Fonts::figtree(14, QFont::DemiBold), Palette::cobalt);
        swap->setObjectName(QStringLiteral("SwitchLetterhead"));
        connect(swap, &TextLink::clicked, this, uploaded ? &LetterheadPage::openTyped : &LetterheadPage::openAdd);
        column->addWidget(swap, 0, Qt::AlignLeft);
    }
    KitText* error = errorLine();
    showMessageLine(error, m_model->error());
    column->addWidget(error);
    m_bodyLayout->addWidget(m_body);
}

LineButton* LetterheadPage::addButton(QBoxLayout* into, const QString& title, LineButtonStyle style, Qt::Alignment align)
{
    auto* b = new LineButton(title, style);
    into->addWidget(b, 0, align);
    m_buttons.append(b);
    return b;
}

// The title, and for a letterhead in place the way to change it (removing it is the file row's).
QBoxLayout* LetterheadPage::header(const QString& source)
{
    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(kitWrapped(QStringLiteral("Letterhead"), Fonts::figtree(24, QFont::Bold), Palette::ink));
    titles->addWidget(kitWrapped(source == QLatin1String("none")
                                     ? QStringLiteral("Optional. Goes on top of your minutes and company documents.")
                                     : QStringLiteral("On top of every minutes download and company document."),
                                 Fonts::figtree(14), Palette::muted));
    header->addLayout(titles, 1);
    if (source == QLatin1String("uploaded") || source == QLatin1String("typed")) {
        const bool uploaded = source == QLatin1String("uploaded");
        LineButton* change = addButton(header, uploaded ? QStringLiteral("Replace") : QStringLiteral("Edit"),
                                       plainLineStyle(uploaded ? DSIconName::upload : DSIconName::edit), Qt::AlignTop);
        connect(change, &LineButton::clicked, this, uploaded ? &LetterheadPage::openAdd : &LetterheadPage::openTyped);
    }
    return header;
}

// No letterhead yet: the two ways to add one, side by side.
QBoxLayout* LetterheadPage::ways()
{
    auto* options = new QHBoxLayout;
    options->setSpacing(16);
    struct Option {
        DSIconName icon;
        QString title;
        QString body;
        QString button;
        bool navy;
    };
    const QList<Option> cards{
        {DSIconName::upload, QStringLiteral("Upload your letterhead"),
         QStringLiteral("The one you already use, as a Word file, a PDF or an image. We take the header (and footer, "
                        "if it has one) exactly as designed."),
         QStringLiteral("Upload letterhead"), true},
        {DSIconName::edit, QStringLiteral("Type your details"),
         QStringLiteral("No letterhead file? Enter your firm\u2019s name, address and logo, and we lay them out for you."),
         QStringLiteral("Type your details"), false},
    };
    for (const Option& option : cards) {
        auto* card = new FillBox(Palette::white, 16, Palette::line);
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(20, 20, 20, 20);
        inner->setSpacing(10);
        auto* icon = new DSIcon(option.icon, 22, 2);
        icon->setColor(Palette::cobalt);
        inner->addWidget(icon);
        inner->addWidget(kitWrapped(option.title, Fonts::figtree(16, QFont::DemiBold), Palette::ink));
        inner->addWidget(kitWrapped(option.body, Fonts::figtree(13), Palette::muted));
        inner->addStretch(1);
        LineButton* b = addButton(inner, option.button, option.navy ? navy(DSIconName::upload) : plainLineStyle(), Qt::AlignLeft);
        connect(b, &LineButton::clicked, this, option.navy ? &LetterheadPage::openAdd : &LetterheadPage::openTyped);
        options->addWidget(card, 1);
    }
    return options;
}

// The uploaded file: its name, what the service kept from it, and the way to remove it (asked first).
QWidget* LetterheadPage::uploadedFile(const MinutesLayoutData::Letterhead& letterhead)
{
    auto* fileRow = new FillBox(Palette::white, 14, Palette::line);
    fileRow->setObjectName(QStringLiteral("LetterheadFile"));
    fileRow->setMinimumHeight(66);
    auto* row = new QHBoxLayout(fileRow);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(14);
    row->addWidget(new SymbolBlock({Palette::cobaltSoft, std::nullopt, 10, RoundedBlock::Corners::continuous},
                                   SymbolBlock::LineIcon{DSIconName::file, 22, 1.75, Palette::cobalt}, 40, fileRow),
                   0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = letterhead.name.value_or(QStringLiteral("Letterhead"));
    texts->addWidget(kitWrapped(name, Fonts::figtree(15, QFont::DemiBold), Palette::ink));
    // What the service kept from the file, not what was asked for at the upload.
    const std::optional<LetterheadPreview>& kept = letterhead.preview;
    const bool footer = kept && !kept->footer.isEmpty();
    texts->addWidget(kitWrapped(footer ? QStringLiteral("Uploaded \u00b7 header and footer used")
                                       : QStringLiteral("Uploaded \u00b7 header used"),
                          Fonts::figtree(13), Palette::muted));
    row->addLayout(texts, 1);
    auto* remove = new TextLink(QStringLiteral("Remove"), Fonts::figtree(14, QFont::DemiBold), Palette::danger, fileRow);
    remove->setObjectName(QStringLiteral("RemoveLetterhead"));
    const QString what = QStringLiteral("Remove the letterhead \u201c%1\u201d?").arg(name);
    connect(remove, &TextLink::clicked, this, [this, what] { m_confirm->ask(what); });
    row->addWidget(remove, 0, Qt::AlignVCenter);
    return fileRow;
}

// The typed details, label beside value, a rule between rows; nothing until the details are known, nor when none
// are filled in.
QWidget* LetterheadPage::typedDetails()
{
    const QList<QPair<QString, QString>> details = m_model->detailRows();
    const std::optional<PelmarPractice>& practice = m_model->practice();
    if (!practice || (details.isEmpty() && !practice->logo))
        return nullptr;
    auto* card = new FillBox(Palette::white, 14, Palette::line);
    card->setObjectName(QStringLiteral("LetterheadDetails"));
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    const auto addRow = [&](const QString& label, QWidget* value, Qt::Alignment align) {
        if (rows->count() > 0)
            rows->addWidget(kitRule(card, Palette::fill));
        auto* line = new QHBoxLayout;
        line->setContentsMargins(16, 12, 16, 12);
        line->setSpacing(0);
        KitText* labelText = kitWrapped(label, Fonts::figtree(14), Palette::muted);
        labelText->setFixedWidth(220);
        line->addWidget(labelText, 0, align);
        line->addWidget(value, 1, align);
        rows->addLayout(line);
    };
    for (const auto& [label, value] : details)
        addRow(label, kitWrapped(value, Fonts::figtree(14), Palette::ink), Qt::AlignTop);
    if (practice->logo)
        addRow(QStringLiteral("Logo"), new LayoutImage(*practice->logo, m_context.images, QSize(120, 40)),
               Qt::AlignVCenter);
    return card;
}

void LetterheadPage::openAdd()
{
    QPointer<LetterheadPage> self(this);
    m_context.dialogs.open(new AddLetterheadDialog(m_context, [self] {
        if (self)
            self->openTyped();
    }));
}

void LetterheadPage::openTyped()
{
    // The uploaded letterhead stays until the typed details are saved: the save replaces it.
    auto* dialog = new TypedDetailsDialog(m_context);
    QPointer<LetterheadPage> self(this);
    connect(dialog, &TypedDetailsDialog::saved, this, [self] {
        if (self)
            detached(self->m_model, self->m_model->loadPractice(), "typed details after a save");
    });
    m_context.dialogs.open(dialog);
}

// ---- AddLetterheadDialog ----

AddLetterheadDialog::AddLetterheadDialog(const LayoutViewContext& context, std::function<void()> onTyped, QWidget* parent)
    : QWidget(parent), m_context(context), m_model(new LetterheadUpload(context.store, this)), m_onTyped(std::move(onTyped))
{
    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    DSDialogOptions options;
    options.width = 640;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frameFor(QStringLiteral("Add a letterhead"), options, body));
    connect(m_model, &LetterheadUpload::changed, this, &AddLetterheadDialog::rebuild);
    connect(m_model, &LetterheadUpload::saved, this, [this] { closeOwnDialog(this); });
    rebuild();
}

void AddLetterheadDialog::rebuild()
{
    LayoutFiles& files = m_model->files();
    const bool check = files.hasLetterhead();
    if (m_content && check == m_showsCheck && check) {
        m_check->setSaving(m_model->saving());
        m_check->setError(files.error());
        return;
    }
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_showsCheck = check;
    m_check = nullptr;
    if (check) {
        m_check = new LetterheadCheck(*files.letterheadView(), m_model->footer, std::nullopt, m_context.images);
        m_check->setSaving(m_model->saving());
        m_check->setError(files.error());
        connect(m_check, &LetterheadCheck::footerChanged, this, [this](bool on) { m_model->footer = on; });
        connect(m_check, &LetterheadCheck::back, this, [this] { m_model->files().clear(); });
        connect(m_check, &LetterheadCheck::use, this, [this] { detached(m_model, m_model->save(), "letterhead upload"); });
        m_content = m_check;
    } else {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(14);
        auto* drop = new FileDrop(QStringLiteral("Drop your letterhead here"),
                                  QStringLiteral("Word, PDF or an image (PNG, JPEG). We use the header, and the footer if "
                                                 "it has one."),
                                  QStringLiteral("Choose a file"), LayoutTexts::letterheadFilters, 225, m_context.panels);
        drop->setBusy(files.busy());
        connect(drop, &FileDrop::picked, this, [this](const QString& path) {
            detached(&m_model->files(), m_model->files().inspectLetterhead(path), "letterhead inspection");
        });
        layout->addWidget(drop);
        KitText* error = errorLine();
        showMessageLine(error, files.error());
        layout->addWidget(error);
        layout->addLayout(orDivider());
        auto* typed = new LineButton(QStringLiteral("Type your firm\u2019s details instead"),
                                     LineButtonStyle{DSIconName::edit, false, true, 40, 15});
        connect(typed, &LineButton::clicked, this, [this] {
            if (m_onTyped)
                m_onTyped();
        });
        layout->addWidget(typed);
        m_content = column;
    }
    m_body->addWidget(m_content);
}

// ---- TypedDetailsDialog ----

TypedDetailsDialog::TypedDetailsDialog(const LayoutViewContext& context, QWidget* parent)
    : QWidget(parent), m_form(new TypedDetailsForm(context))
{
    DSDialogOptions options;
    options.subtitle = QStringLiteral("Printed at the top of your minutes and company documents.");
    options.width = 560;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frameFor(QStringLiteral("Your letterhead details"), options, m_form));
    connect(m_form, &TypedDetailsForm::cancelled, this, [this] {
        if (DeskDialogs* presenter = DeskDialogs::presenterOf(this))
            presenter->close();
    });
    connect(m_form, &TypedDetailsForm::saved, this, [this] {
        Q_EMIT saved();
        closeOwnDialog(this);
    });
}

// ---- MinutesLayoutWindow ----

MinutesLayoutWindow::MinutesLayoutWindow(MinutesLayoutStore& store, PelmarAPI& ownPractice, LayoutImages* images,
                                         FilePanels& panels, QWidget* parent)
    : QWidget(parent), m_dialogs(new DeskDialogs(this)), m_stack(new QStackedWidget)
{
    setWindowTitle(QStringLiteral("Minutes templates"));
    resize(980, 760);
    const LayoutViewContext context{store, ownPractice, images, panels, *m_dialogs};
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const auto scrolled = [](QWidget* page) {
        auto* scroll = new QScrollArea;
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(page);
        return scroll;
    };
    m_templates = new TemplatesPage(context, [this] { close(); }, [this] { showLetterhead(); });
    m_letterhead = new LetterheadPage(context, [this] { showTemplates(); });
    m_stack->addWidget(scrolled(m_templates));
    m_stack->addWidget(scrolled(m_letterhead));
    outer->addWidget(m_stack);
    new DeskDialogLayer(this, *m_dialogs);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Palette::canvas);
    setPalette(colours);
}

MinutesLayoutWindow::~MinutesLayoutWindow() = default;

void MinutesLayoutWindow::showLetterhead()
{
    m_stack->setCurrentIndex(1);
}

void MinutesLayoutWindow::showTemplates()
{
    m_stack->setCurrentIndex(0);
}

void MinutesLayoutWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    MinutesLayoutStore& store = m_templates->model().store();
    if (!store.layout())
        detached(this, store.load(), "layout load for the templates window");
}
