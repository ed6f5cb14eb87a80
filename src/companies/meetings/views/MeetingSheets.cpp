/*
 * Holds the forms that move a meeting on: recording that the notice went out, saving a draft of
 * the minutes and approving them, with the tickable row the approval uses. Each form builds its
 * fields in the constructor, ties the primary button to its own save or approve, and hands the
 * service call and the done callback to run. Whatever ready() depends on has to be followed by
 * syncPrimary. Approval has one more stage: on first showing it reads a preview of the effects,
 * and the positions still ticked in m_kept go with the approval.
 */
#include "companies/meetings/views/MeetingSheets.h"

#include "book/MeetingCalls.h"
#include "book/views/CompanyPageParts.h"
#include "book/CompanyDayTexts.h"
#include "companies/meetings/MeetingTexts.h"
#include "platform/SetIfChanged.h"
#include "ui/QuietControls.h"
#include "platform/Detached.h"
#include "platform/TextTrim.h"
#include "platform/UserError.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/Palette.h"
#include "ui/PlainLabel.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"
#include "ui/Segmented.h"
#include "ui/SystemSymbol.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr qreal kMsText = 13;
constexpr qreal kMsHeading = 13.5;
constexpr qreal kEffectText = 14;
// The label starts 18 + 8 = 26 points from the left, and a row is never lower than 18 + 2 × 4 = 26
// points, the height of the tick box with its padding.
constexpr qreal kTickSide = 18;
constexpr qreal kTickGap = 8;
constexpr qreal kEffectPad = 4;

QList<Segmented::Option> channelOptions()
{
    // The id becomes the option's value, which save sends; the label is only shown.
    QList<Segmented::Option> out;
    for (const auto& [id, label] : meetings::noticeChannels())
        out.append({id, label});
    return out;
}

// The label's wrapped height at `width`.
qreal wrappedHeight(const QString& text, const QFont& font, qreal width)
{
    const QFontMetricsF metrics(font);
    // A very narrow row can ask with a width of zero or less, which is taken as 1. The height of
    // 1e6 is just room to wrap into; the result is the height the text really takes.
    return metrics.boundingRect(QRectF(0, 0, std::max<qreal>(width, 1), 1e6), Qt::TextWordWrap, text).height();
}
} // namespace

// ---- Notice sent ----

NoticeSentSheet::NoticeSentSheet(PelmarAPI& api, PelmarMeeting meeting, Done done, QWidget* parent)
    : FormSheet(QStringLiteral("Notice sent"), QStringLiteral("We record today as the date it went out."), false,
                QStringLiteral("Record"), QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_meeting(std::move(meeting))
    , m_done(std::move(done))
{
    setObjectName(QStringLiteral("noticeSentSheet"));
    // "email" is chosen from the start, so the form can be sent as it opens.
    m_channel = new Segmented(channelOptions(), QStringLiteral("email"), SegmentedLook::company());
    addContent(new PmField(QStringLiteral("Sent by"), m_channel));
    addErrorLine();
    connect(primaryButton(), &PlainPress::clicked, this, &NoticeSentSheet::save);
    syncPrimary();
}

// The busy test keeps a second press from sending the record twice. Only the channel is sent, no
// date.
void NoticeSentSheet::save()
{
    if (busy())
        return;
    const QString id = m_meeting.id;
    run(pelmar::noticeSent(m_api, id, pelmar::NoticeSentBody{m_channel->selection().toString()}), m_done);
}

// ---- Minutes ----

MinutesTextSheet::MinutesTextSheet(PelmarAPI& api, PelmarMeeting meeting, Done done, QWidget* parent)
    : FormSheet(QStringLiteral("Minutes \u2014 ") + meetings::kindLabel(meeting.kind) + QStringLiteral(", ")
                    + company::dayMonthYearText(meeting.meetingDate),
                std::nullopt, true, QStringLiteral("Save draft"), QStringLiteral("Saving\u2026"), parent)
    , m_api(api)
    , m_meeting(std::move(meeting))
    , m_done(std::move(done))
{
    // The title above may still read `meeting`: the base class is built first, and the parameter
    // is moved into m_meeting only after that.
    setObjectName(QStringLiteral("minutesTextSheet"));
    addContent(kitWrapped(QStringLiteral("Paste the minutes \u2014 or generate them from the recording in the Minutes tab "
                                         "first. Write resolutions in your usual style; before approval you'll see "
                                         "what each one changes on the record."),
                          Fonts::figtree(kMsText), Palette::muted, 3));
    m_text = new PmTextArea(320, true);
    nameInputsAfter(m_text, QStringLiteral("Minutes"));
    m_text->setText(m_meeting.minutes.value_or(QString()));
    addContent(m_text);
    addErrorLine();
    connect(m_text, &PmTextArea::textEdited, this, [this] { syncPrimary(); });
    connect(primaryButton(), &PlainPress::clicked, this, &MinutesTextSheet::save);
    // Needed once by hand, as the text was set before textEdited was connected: a stored draft can
    // be saved at once, while a blank sheet waits for words.
    syncPrimary();
}

// Text of nothing but spaces and blank lines doesn't count. The trimming is for this test alone.
bool MinutesTextSheet::ready() const
{
    return !m_text->text().trimmed().isEmpty();
}

void MinutesTextSheet::save()
{
    if (busy() || !ready())
        return;
    const QString id = m_meeting.id;
    // Sent as typed: the blank lines and spaces are the writer's.
    run(pelmar::saveMinutes(m_api, id, pelmar::MinutesBody{m_text->text()}), m_done);
}

// ---- Effect rows ----

EffectRow::EffectRow(const QString& label, bool ticked, QWidget* parent)
    : PlainPress(parent), m_label(label), m_ticked(ticked)
{
    // The label is painted, not a child widget, so the role and the name have to be set for
    // assistive tools to find a check box here. The row doesn't toggle itself on a press; its
    // owner listens to clicked and calls setTicked.
    setAccessibleRole(QAccessible::CheckBox);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void EffectRow::setTicked(bool ticked)
{
    if (setIfChanged(m_ticked, ticked))
        update();
}

QSize EffectRow::sizeHint() const
{
    return QSize(int(pt(320)), heightForWidth(int(pt(320))));
}

// The label wraps in what the tick box and the gap leave. With pt() at 1 and a width of 320, that
// is 320 - 18 - 8 = 294; a label 34 high gives 34 + 2 × 4 = 42, and one 17 high gives 26, as the
// tick box is taller. Rounded up so the last line isn't cut.
int EffectRow::heightForWidth(int width) const
{
    const qreal textWidth = width - pt(kTickSide) - pt(kTickGap);
    return int(std::ceil(std::max(pt(kTickSide), wrappedHeight(m_label, Fonts::figtree(kEffectText), textWidth))
                         + 2 * pt(kEffectPad)));
}

// Used for painting and for paintedTexts alike, so the place reported for the label is the place
// it is drawn. Sizes stop at 0 when the row is smaller than its tick box and padding.
QRectF EffectRow::labelRect() const
{
    const qreal left = pt(kTickSide) + pt(kTickGap);
    return QRectF(left, pt(kEffectPad), std::max<qreal>(0, width() - left),
                  std::max<qreal>(0, height() - 2 * pt(kEffectPad)));
}

QList<PaintedText> EffectRow::paintedTexts() const
{
    // toAlignedRect rounds outwards and may pass the row's edge by a pixel; the intersection keeps
    // it inside.
    return {{labelRect().toAlignedRect() & rect(), m_label, Fonts::figtree(kEffectText), true}};
}

void EffectRow::paintContent(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Placed from the top and not centred, so the box stays beside the first line of a label that
    // wraps.
    const QRectF box(0, pt(kEffectPad), pt(kTickSide), pt(kTickSide));
    SystemSymbol::paint(painter, m_ticked ? QStringLiteral("checkmark.square.fill") : QStringLiteral("square"), box,
                        15, QFont::Normal, m_ticked ? Palette::ink : Palette::muted);
    painter.setFont(Fonts::figtree(kEffectText));
    painter.setPen(Palette::muted);
    painter.drawText(labelRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_label);
}

// ---- Approval ----

ApproveMinutesSheet::ApproveMinutesSheet(PelmarAPI& api, PelmarMeeting meeting, Done done, QWidget* parent)
    : FormSheet(QStringLiteral("Approve the minutes"), std::nullopt, false, QStringLiteral("Approve"),
                QStringLiteral("Approving\u2026"), parent)
    , m_api(api)
    , m_meeting(std::move(meeting))
    , m_done(std::move(done))
    // Its failure has no words to show: the note stands in for the preview.
    , m_reading(
          LatestAction::Options{[this] { syncPrimary(); }, {}, [this](const QString&) { previewRead(std::nullopt); }})
{
    setObjectName(QStringLiteral("approveMinutesSheet"));
    m_by = new PmInput();
    addContent(new PmField(QStringLiteral("Approved by"), m_by, QStringLiteral("Usually the chair of the meeting")));

    // Visible from the start; previewRead hides it and puts either the note or the preview in its
    // stead.
    m_readingLine = new QWidget;
    auto* readingRow = new QHBoxLayout(m_readingLine);
    readingRow->setContentsMargins(0, 0, 0, 0);
    readingRow->setSpacing(int(pt(8)));
    readingRow->addWidget(new QuietSpinner(14, Palette::line, Palette::muted));
    readingRow->addWidget(kitLine(QStringLiteral("Reading the resolutions\u2026"), Fonts::figtree(kMsText), Palette::muted));
    readingRow->addStretch(1);
    addContent(m_readingLine);

    m_failedNote = warningNote(QStringLiteral("Couldn't read the resolutions just now. You can still approve \u2014 they "
                                              "will be read on approval."));
    m_failedNote->hide();
    addContent(m_failedNote);

    auto* previewHolder = new QWidget;
    // An empty slot that holds the preview's place above the error line, since the preview is
    // built only after the rest of the form.
    m_previewSlot = new QVBoxLayout(previewHolder);
    m_previewSlot->setContentsMargins(0, 0, 0, 0);
    addContent(previewHolder);
    addErrorLine();

    connect(m_by, &PmInput::textEdited, this, [this] { syncPrimary(); });
    connect(primaryButton(), &PlainPress::clicked, this, &ApproveMinutesSheet::approve);
    syncPrimary();
}

// Approval waits for the preview and for a name that is more than spaces and tabs.
bool ApproveMinutesSheet::ready() const
{
    return !reading() && !trimSpacesAndTabs(m_by->text()).isEmpty();
}

void ApproveMinutesSheet::showEvent(QShowEvent* event)
{
    FormSheet::showEvent(event);
    // A widget can be shown more than once. The flag keeps the preview to one reading; a second
    // would add another block and more rows below the first.
    if (!m_started) {
        m_started = true;
        readPreview();
    }
}

void ApproveMinutesSheet::readPreview()
{
    // The service reads the resolutions on approval whatever comes of this.
    auto call = [](PelmarAPI& api, QString id) -> QCoro::Task<PelmarApprovalPreview> {
        // The lambda captures nothing and takes the id by value, so the coroutine keeps its own
        // copy for as long as the call runs.
        QCoro::Task<PelmarApprovalPreview> reading = pelmar::approvalPreview(api, id);
        co_return co_await reading;
    };
    detached(this,
             m_reading.run(this, call(m_api, m_meeting.id),
                           [this](PelmarApprovalPreview preview) { previewRead(std::move(preview)); }),
             "approval preview");
}

// Both outcomes of the reading end here: a preview, or none when it failed. In either case
// syncPrimary has to run, since ready() was holding the button back while the reading went on.
void ApproveMinutesSheet::previewRead(std::optional<PelmarApprovalPreview> preview)
{
    m_readingLine->hide();
    if (!preview) {
        m_readFailed = true;
        m_failedNote->show();
    } else {
        m_preview = std::move(preview);
        // Every effect starts out kept, in agreement with the rows, which buildPreview draws
        // ticked. Three effects give {0, 1, 2}; unticking the second leaves {0, 2}.
        for (qsizetype i = 0; i < m_preview->effects.size(); ++i)
            m_kept.insert(i);
        buildPreview();
    }
    syncPrimary();
}

// Draws m_preview, so it must be set first. The heading shows even for no resolutions; the list
// under it is then left out.
void ApproveMinutesSheet::buildPreview()
{
    const QFont heading = Fonts::figtree(kMsHeading, QFont::DemiBold);
    const QFont text = Fonts::figtree(kMsText);
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("approvalPreview"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(pt(8)));
    auto* first = kitLine(meetings::resolutionsHeading(m_preview->resolutions.size()), heading, Palette::ink);
    first->setObjectName(QStringLiteral("resolutionsHeading"));
    column->addWidget(first);
    if (!m_preview->resolutions.isEmpty()) {
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(int(pt(6)), 0, 0, 0);
        rows->setSpacing(int(pt(4)));
        for (qsizetype i = 0; i < m_preview->resolutions.size(); ++i) {
            // Numbered from 1 for the reader, while positions in the code count from 0.
            auto* row = kitWrapped(QString::number(i + 1) + QStringLiteral(". ") + m_preview->resolutions.at(i), text,
                                   Palette::muted, 0);
            row->setObjectName(QStringLiteral("resolution"));
            rows->addWidget(row);
        }
        column->addWidget(list);
    }
    column->addSpacing(int(pt(8))); // two sections, not one list
    column->addWidget(kitLine(QStringLiteral("On approval this will change"), heading, Palette::ink));
    const bool agm = m_meeting.kind == QLatin1String("agm");
    // An AGM has something to show even with no effects, namely its date row. The "nothing" text
    // is left for other kinds of meeting with an empty list.
    if (!m_preview->effects.isEmpty() || agm) {
        for (qsizetype i = 0; i < m_preview->effects.size(); ++i) {
            auto* row = new EffectRow(m_preview->effects.at(i).label, true);
            row->setObjectName(QStringLiteral("effectRow"));
            // The row stands for its effect's position in the preview. m_kept is changed first and
            // the tick drawn from it, so what is shown can't drift from what is sent.
            connect(row, &PlainPress::clicked, this, [this, row, i] {
                if (m_kept.contains(i))
                    m_kept.remove(i);
                else
                    m_kept.insert(i);
                row->setTicked(m_kept.contains(i));
            });
            m_rows.append(row);
            column->addWidget(row);
        }
        if (agm) {
            // Comes with every AGM's approval; shown, never sent, never unticked.
            m_agmRow = new EffectRow(QStringLiteral("Set the last AGM date to ")
                                         + company::dayMonthYearText(m_meeting.meetingDate),
                                     true);
            m_agmRow->setObjectName(QStringLiteral("agmRow"));
            m_agmRow->setEnabled(false);
            // paintContent draws a disabled row like any other, so the fading has to come from an
            // effect. setGraphicsEffect makes the row its owner.
            auto* faded = new QGraphicsOpacityEffect(m_agmRow);
            faded->setOpacity(0.7);
            m_agmRow->setGraphicsEffect(faded);
            column->addWidget(m_agmRow);
        }
    } else {
        auto* nothing = kitWrapped(QStringLiteral("Nothing on the record \u2014 the resolutions are kept with the minutes."),
                                   text, Palette::muted, 0);
        nothing->setObjectName(QStringLiteral("nothingOnRecord"));
        column->addWidget(nothing);
    }
    column->addWidget(
        kitWrapped(QStringLiteral("Untick anything that's wrong \u2014 only ticked changes are made. Filing "
                                  "packs are prepared, never filed."),
                   Fonts::figtree(12), Palette::placeholder, 0));
    m_previewSlot->addWidget(block);
}

// Hands over the name, the preview and the kept positions. After a failed reading m_preview is
// empty and so is m_kept; when the user has unticked everything m_kept is empty too, but m_preview
// is there, which tells the two cases apart. The AGM row has no position in m_kept and so plays no
// part here.
void ApproveMinutesSheet::approve()
{
    if (busy() || !ready())
        return;
    const QString id = m_meeting.id;
    pelmar::ApproveBody body = meetings::approveBody(m_by->text(), m_preview, m_kept);
    run(pelmar::approveMinutes(m_api, id, std::move(body)), m_done);
}
