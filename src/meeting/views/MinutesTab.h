#pragma once
#include "minutes/layout/LayoutRecords.h"
#include "meeting/MeetingSeams.h"
#include "ui/TitledPress.h"
#include "meeting/views/MeetingTabs.h"
#include "ui/PlainPress.h"

#include <QScrollArea>
#include <functional>

class KitText;
class LayoutImages;
class LeadTrailLayout;
class MeetingEditingBanner;
class MinutesLayoutStore;
class MinutesPaperView;
class QLayout;
class TextLink;

// The minutes tab: an invitation when there are none, the minutes while they are written (with Stop), and the
// finished draft with its layout line, where the user writes them again or opens them in the editor. Above it the
// notices of the editing lock.
class MinutesTab : public QWidget {
    Q_OBJECT
public:
    enum class State { empty, writing, finished };

    // `openLayout` opens the layout dialog at its template (true) or letterhead (false) step.
    MinutesTab(const MeetingTabContext& context, MinutesLayoutStore& layouts, std::function<void(bool)> openLayout,
               QWidget* parent = nullptr);

    State state() const { return m_state; }
    void setSide(int side);
    QString titleLine() const;
    QString stageLine() const;
    QString letterheadLine() const;
    MinutesPaperView* paper() const { return m_paper; }
    // Where the letterhead's pictures come from; none: the header shows its lines only.
    void setLayoutImages(LayoutImages* images);
    // The letterhead header drawn on the sheet, if any.
    QWidget* letterheadHeader() const { return m_head->isHidden() ? nullptr : m_headPart; }
    MeetingEditingBanner* editingBanner() const { return m_banner; }
    // "<first name> is editing" in place of Edit while someone else holds the lock; empty when not shown.
    QString editingPill() const;
    DSButton* getMinutesButton() const { return m_getMinutes; }
    QWidget* editButton() const { return m_edit; }
    QWidget* stopButton() const { return m_stop; }
    QWidget* writeAgainButton() const { return m_writeAgain; }

private:
    QWidget* buildNotices();
    QWidget* buildFreeNote();
    QWidget* buildHeader();
    QLayout* buildTitleRow();
    QWidget* buildLetterhead();
    QWidget* buildEmpty(QWidget* parent);
    QWidget* buildSheet(QWidget* parent);
    QWidget* buildStageRow(QWidget* parent);
    void refresh();
    void prefetch();

    MeetingTabContext m_context;
    MeetingModel& m_model;
    MinutesLayoutStore& m_layouts;
    std::function<void(bool)> m_openLayout;
    State m_state = State::empty;
    int m_side = 40;
    QString m_prefetched;

    QWidget* m_notices = nullptr;
    KitText* m_note = nullptr;
    QWidget* m_noteRow = nullptr;
    MeetingEditingBanner* m_banner = nullptr;
    KitText* m_lockError = nullptr;

    QWidget* m_header = nullptr;
    KitText* m_title = nullptr;
    LeadTrailLayout* m_titleRow = nullptr;
    TextLink* m_writeAgain = nullptr;
    class EditingPill* m_pill = nullptr;
    DSButton* m_edit = nullptr;
    QWidget* m_letterhead = nullptr;
    TextLink* m_template = nullptr;
    KitText* m_joiner = nullptr;
    TextLink* m_letterheadLink = nullptr;

    QWidget* m_empty = nullptr;
    KitText* m_streamError = nullptr;
    DSButton* m_getMinutes = nullptr;
    QScrollArea* m_scroll = nullptr; // the notices, the header and the body
    QWidget* m_sheetPart = nullptr;
    QWidget* m_stageRow = nullptr;
    KitText* m_stage = nullptr;
    TextLink* m_stop = nullptr;
    MinutesPaperView* m_paper = nullptr;
    QWidget* m_head = nullptr; // the letterhead's header on top of the sheet
    QWidget* m_headPart = nullptr;
    std::optional<LetterheadPart> m_headShown;
    LayoutImages* m_images = nullptr;
};

// The full-window editor of the minutes: back, the meeting's name, whether the minutes are saved, Save, and the
// editor below. The editor itself comes from `editorView`, which is handed the retry of a failed opening.
class MinutesWordWindow : public QWidget {
    Q_OBJECT
public:
    // `oneDrive`, when given, makes the OneDrive button of the header (and its card over this window).
    using EditorView = std::function<QWidget*(MinutesEditor&, std::function<void()> retry)>;
    MinutesWordWindow(MeetingPageState& state, EditorView editorView,
                      QWidget* parent = nullptr, std::function<QWidget*(QWidget&, MeetingModel&)> oneDrive = {});
    static QString saveStateText(const MinutesEditor* editor);
    QString shownSaveState() const;
    PlainPress* backButton() const { return m_back; }
    DSButton* saveButton() const { return m_save; }
    // Why the user can no longer save, when the editing lock was lost; empty otherwise.
    QString lockLostLine() const;
    // Where an earlier unsaved edit of replaced minutes was kept, when the open kept one aside; empty otherwise.
    QString keptAsideLine() const;
    // The file the last edit kept aside went to; empty when none was.
    QString keptAsidePath() const;
    TextLink* showKeptAsideLink() const { return m_showKept; }

protected:
    void showEvent(QShowEvent* event) override;
    // Tab and Shift+Tab go round the window's own controls: the page and sidebar it covers are out of reach.
    bool focusNextPrevChild(bool next) override;
    // F6 and Shift+F6 (also with Ctrl) from the header go on to the editor's ribbon, or back to its document.
    void keyPressEvent(QKeyEvent* event) override;
    // The focus given to the window itself (as it opens) goes on to the document.
    void focusInEvent(QFocusEvent* event) override;

private:
    void refresh();
    void openDocument();
    // Opens the document the model gives now, also when it is the one opened before (the retry of a failure).
    void openNow();
    void sendMeetingIfReady();
    // Gives the keyboard to the editor's page, at `part`.
    void focusEditor(MinutesEditor::PagePart part);

    MeetingPageState& m_state;
    MeetingModel& m_model;
    PlainPress* m_back = nullptr;
    KitText* m_name = nullptr;
    KitText* m_saveState = nullptr;
    DSButton* m_save = nullptr;
    KitText* m_lockLost = nullptr;
    QWidget* m_keptRow = nullptr;
    KitText* m_kept = nullptr;
    TextLink* m_showKept = nullptr;
    QWidget* m_editor = nullptr; // the editor's view, or the notice that it could not start
    QString m_opened;
    std::optional<int> m_lastStatus;
};
