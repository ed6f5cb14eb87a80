/*
 * Builds the form that saves a transcript as a meeting or updates a stored one, and carries out
 * the save. The constructor fills three fields from the start values and routes the button, Return
 * in the one-line fields and Ctrl+Return to save(), which starts apply() only while the form can
 * run. apply() copies the fields and start values, waits for the history service and then hands
 * the saved values to the caller's callback.
 */
#include "library/views/SaveMeetingSheet.h"

#include "library/SaveMeeting.h"
#include "platform/UserError.h"
#include "ui/Fonts.h"
#include "ui/KitText.h"
#include "ui/PmButton.h"
#include "ui/PmField.h"
#include "ui/PmTextArea.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
constexpr qreal kWidth = 460;
constexpr int kNotesMinLines = 3;
constexpr int kNotesMaxLines = 6;
} // namespace

// The base is built before the members, so start.existingId is read for its arguments before start
// is moved into m_start.
SaveMeetingSheet::SaveMeetingSheet(NativeHistoryService& history, Start start, OnSaved onSaved, QWidget* parent)
    : FormSheet(start.existingId ? QStringLiteral("Transcript details") : QStringLiteral("Save to History"),
                std::nullopt, false, start.existingId ? QStringLiteral("Update") : QStringLiteral("Save"),
                start.existingId ? QStringLiteral("Update") : QStringLiteral("Save"), parent)
    , m_history(history)
    , m_start(std::move(start))
    , m_onSaved(std::move(onSaved))
{
    setObjectName(QStringLiteral("SaveMeetingSheet"));
    setFixedWidth(int(pt(kWidth)));
    titleText()->setTextFont(Fonts::outfit(18, QFont::DemiBold));

    m_title = new PmInput(QString());
    m_title->setObjectName(QStringLiteral("SaveTitle"));
    m_title->setText(m_start.title);
    m_company = new PmInput(QStringLiteral("Optional"));
    m_company->setObjectName(QStringLiteral("SaveCompany"));
    m_company->setText(m_start.company);
    // Notes grow with what is typed, from three lines to six, then scroll.
    const qreal line = QFontMetricsF(Fonts::figtree(15)).lineSpacing();
    m_notes = new PmTextArea(line * kNotesMinLines + pt(24));
    m_notes->setObjectName(QStringLiteral("SaveNotes"));
    m_notes->setText(m_start.notes);
    m_notes->editor()->setPlaceholderText(QStringLiteral("Optional"));
    // The line count is held between three and six: two typed lines still give three, five give
    // five and nine give six. The height is rounded up to a whole pixel.
    const auto fitNotes = [this, line] {
        const int lines = std::clamp(int(m_notes->editor()->document()->lineCount()), kNotesMinLines, kNotesMaxLines);
        m_notes->setFixedHeight(int(std::ceil(line * lines + pt(24))));
    };
    connect(m_notes->editor(), &QPlainTextEdit::textChanged, this, fitNotes);
    fitNotes();

    addContent(new PmField(QStringLiteral("Title"), m_title));
    addContent(new PmField(QStringLiteral("Company"), m_company));
    addContent(new PmField(QStringLiteral("Notes"), m_notes));
    addErrorLine();

    connect(m_title, &PmInput::textEdited, this, &SaveMeetingSheet::syncPrimary);
    // The title was filled before the connection, so the button's state is worked out once here.
    syncPrimary();
    connect(primaryButton(), &PlainPress::clicked, this, &SaveMeetingSheet::save);
    // Return in a one-line field saves, when saving is possible; in the notes it starts a new line.
    connect(m_title->lineEdit(), &QLineEdit::returnPressed, this, &SaveMeetingSheet::save);
    connect(m_company->lineEdit(), &QLineEdit::returnPressed, this, &SaveMeetingSheet::save);
    auto* saveShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    saveShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(saveShortcut, &QShortcut::activated, this, &SaveMeetingSheet::save);
}

bool SaveMeetingSheet::ready() const
{
    return SaveMeetingValues::canSave(m_title->text());
}

void SaveMeetingSheet::save()
{
    // The shortcut and Return get here without the button, so the check has to be made here.
    if (canRun())
        run(apply());
}

QCoro::Task<> SaveMeetingSheet::apply()
{
    // Everything the save needs is copied: the sheet may be closed and gone before the reply.
    NativeHistoryService& history = m_history;
    const SaveMeetingValues values = SaveMeetingValues::trimmed(m_title->text(), m_company->text(), m_notes->text());
    const OnSaved onSaved = m_onSaved;
    // Copied rather than moved, so that another try after a failure still finds the result in
    // m_start.
    NativeTranscriptionResult result = m_start.result;
    std::optional<QString> minutes = m_start.minutes;
    std::optional<QString> existingId = m_start.existingId;
    QCoro::Task<void> saving
        = saveMeeting(history, values, std::move(result), std::move(minutes), std::move(existingId));
    co_await saving;
    // A failed save throws out of the wait above, so the callback hears only of saves that went
    // through.
    if (onSaved)
        onSaved(values.title, values.company, values.notes);
}
