#pragma once
#include "minutes/generation/GetMinutesForm.h"
#include "minutes/layout/views/LayoutViewContext.h"
#include "ui/KeyedRows.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class AddTranscriptView;
class Clock;
class DSDialog;
class DSSwitch;
class FormatChip;
class InstructionChip;
class LayoutSteps;
class LayoutStepsView;
class NativeHistoryService;
class LineButton;
class PillButton;
class QLineEdit;
class QVBoxLayout;
class RuledCard;
class SourceRowView;
class SquareIconButton;
class FlowLayout;

// What the get-minutes dialog is built with: the meeting's minutes side, the layout views' context, the history
// for the saved-meeting picker and the clock of the date labels.
struct GetMinutesContext {
    MeetingMinutes& minutes;
    LayoutViewContext layout;
    NativeHistoryService& history;
    const Clock& clock;
};

// The get-minutes dialog: the transcripts to write up, the format, the template and letterhead, the brief and the
// switches, with the saved-meeting picker and the layout steps shown in place. "Write minutes" closes it and hands
// the choice, copied first, to the meeting's minutes.
class GetMinutesDialog : public QWidget {
    Q_OBJECT
public:
    explicit GetMinutesDialog(const GetMinutesContext& context, QWidget* parent = nullptr);
    ~GetMinutesDialog() override;

    GetMinutesForm& form() const { return *m_form; }
    DSDialog* frame() const { return m_frame; }

    // The main step's controls (null on the other steps).
    PillButton* addTranscriptButton() const { return m_addTranscript; }
    const QList<FormatChip*>& formatChips() const { return m_chips; }
    QLineEdit* briefField() const { return m_briefField; }
    PillButton* briefAddButton() const { return m_briefAdd; }
    QList<InstructionChip*> instructionChips() const;
    QList<PillButton*> suggestionChips() const;
    QList<SquareIconButton*> moveUpButtons() const;
    QList<SquareIconButton*> removeButtons() const;
    DSSwitch* attendanceSwitch() const { return m_attendance; }
    DSSwitch* actionsSwitch() const { return m_actions; }
    DSSwitch* appendixSwitch() const { return m_appendix; }
    LineButton* writeButton() const { return m_write; }
    PillButton* templateChangeButton() const { return m_templateChange; }
    PillButton* letterheadButton() const { return m_letterheadButton; }
    QWidget* layoutCard() const { return m_layoutCard; }
    // The other steps.
    AddTranscriptView* addView() const { return m_addView; }
    LayoutStepsView* stepsView() const { return m_stepsView; }

    void write();

private:
    enum class Framed { none, main, add, layout };
    void sync();
    void frameFor(GetMinutesForm::Shown shown);
    // The main step, one visible part at a time: the transcripts, the format, the brief and the switches (the
    // template and letterhead card comes in later, in refreshLayoutCard()).
    QWidget* buildMain();
    QWidget* buildSources();
    QWidget* buildFormat();
    QWidget* buildBrief();
    QWidget* buildSwitches();
    void refreshMain();
    void refreshSources();
    void refreshLayoutCard();
    void refreshBrief();
    void clearMainPointers();

    GetMinutesContext m_context;
    GetMinutesForm* m_form;
    QVBoxLayout* m_outer;
    QPointer<DSDialog> m_frame;
    Framed m_framed = Framed::none;
    std::optional<LayoutStep> m_framedStep;

    RuledCard* m_sources = nullptr;
    std::unique_ptr<KeyedRows<SourceRowView>> m_sourceRows;
    PillButton* m_addTranscript = nullptr;
    QList<FormatChip*> m_chips;
    QWidget* m_layoutHolder = nullptr;
    QWidget* m_layoutCard = nullptr;
    PillButton* m_templateChange = nullptr;
    PillButton* m_letterheadButton = nullptr;
    QWidget* m_briefChips = nullptr;
    QWidget* m_suggestions = nullptr;
    QLineEdit* m_briefField = nullptr;
    PillButton* m_briefAdd = nullptr;
    DSSwitch* m_attendance = nullptr;
    DSSwitch* m_actions = nullptr;
    DSSwitch* m_appendix = nullptr;
    LineButton* m_write = nullptr;

    QString m_sourcesKey;
    QString m_layoutKey;
    QString m_briefKey;
    bool m_briefBuilt = false;

    AddTranscriptView* m_addView = nullptr;
    LayoutSteps* m_steps = nullptr;
    LayoutStepsView* m_stepsView = nullptr;
};
