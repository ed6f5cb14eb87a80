#pragma once
#include "minutes/generation/MeetingMinutes.h"
#include "minutes/layout/LayoutSteps.h"

#include <QObject>
#include <QStringList>
#include <optional>

class Clock;

// The state of one get-minutes dialog: made from the meeting's last request, changed by the dialog, and handed over
// as a GetMinutesChoice by "Write minutes". Only the list of sources is the meeting's own and changes at once.
class GetMinutesForm : public QObject {
    Q_OBJECT
public:
    enum class Shown { main, add, layout };

    struct SourceRow {
        QString name;
        QString detail;
        bool thisMeeting = false;
        std::optional<QString> id; // an added meeting's id
    };

    // The letterhead line after "Letterhead: ": the value word (shown strong) and the rest.
    struct LetterheadText {
        QString value;
        QString rest;
        bool operator==(const LetterheadText&) const = default;
    };

    GetMinutesForm(MeetingMinutes& minutes, const Clock& clock, QObject* parent = nullptr);

    MeetingMinutes& minutes() const { return m_minutes; }

    // The two suggested brief lines, fixed at their first use in a run.
    static const QStringList& suggestedInstructions();

    Shown shown() const;
    bool adding() const { return m_adding; }
    void setAdding(bool adding);
    const std::optional<LayoutStep>& step() const { return m_step; }
    void setStep(std::optional<LayoutStep> step);
    // Where the back arrow of a layout step leads: none is the main step.
    static std::optional<LayoutStep> backStep(LayoutStep step);

    const QString& format() const { return m_format; }
    void setFormat(const QString& format);
    const LayoutPick& pick() const { return m_pick; }
    void setPick(const LayoutPick& pick);

    const QStringList& brief() const { return m_brief; }
    const QString& draft() const { return m_draft; }
    void setDraft(const QString& draft);
    bool canAddDraft() const;
    void addInstruction(const QString& text);
    void addDraft() { addInstruction(m_draft); }
    void removeInstruction(const QString& text);
    QStringList suggestions() const;

    bool attendance() const { return m_attendance; }
    void setAttendance(bool on);
    bool actions() const { return m_actions; }
    void setActions(bool on);
    bool appendix() const { return m_appendix; }
    void setAppendix(bool on);

    QList<SourceRow> sourceRows() const;
    void moveUp(qsizetype position) { m_minutes.moveUp(position); }
    QString writeTitle() const;

    // The firm's layout for this dialog's pick and format; none until the layout is loaded.
    std::optional<LayoutResult> resolved() const;
    static LetterheadText letterheadText(const LayoutResult& result);

    // The dialog's state now, as the meeting receives it.
    GetMinutesChoice choice() const;

Q_SIGNALS:
    void changed();

private:
    MeetingMinutes& m_minutes;
    const Clock& m_clock;
    bool m_adding = false;
    std::optional<LayoutStep> m_step;
    LayoutPick m_pick;
    QString m_format;
    QStringList m_brief;
    QString m_draft;
    bool m_attendance = true;
    bool m_actions = true;
    bool m_appendix = false;
};
