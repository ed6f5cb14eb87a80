#pragma once
#include "transcription/TranscriptRecord.h"
#include "meeting/MeetingSeams.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <memory>

template<class Row> class KeyedRows;
class Clipboard;
class Clock;
class DSButton;
class KitText;
class LeadTrailLayout;
class MeetingModel;
class MeetingPageState;
class QLabel;
class QMenu;
class QVBoxLayout;
class UrlOpener;

// What the tabs share: copying, the e-mail links, and who the user is on this meeting.
struct MeetingTabContext {
    MeetingPageState& state;
    Clipboard& clipboard;
    UrlOpener& opener;
    const Clock& clock;
    bool hasTeam = false;
};

// A Share menu for one text (Copy, and an e-mail carrying it), opened under `button` when it is clicked.
QMenu* shareMenu(DSButton* button, Clipboard& clipboard, UrlOpener& opener, std::function<QString()> subject,
                 std::function<QString()> body);

// The summary tab: the summary with Copy and Share, or an invitation to write one, and the open action items.
class SummaryTab : public QScrollArea {
    Q_OBJECT
public:
    SummaryTab(const MeetingTabContext& context, QWidget* parent = nullptr);
    DSButton* writeButton() const { return m_write; }
    DSButton* copyButton() const { return m_copy; }
    QLabel* summaryText() const { return m_summary; }
    // The failure of an analysis started here, or of saving what it wrote.
    KitText* errorLine() const { return m_error; }
    QStringList openItems() const;

private:
    void refresh();

    MeetingTabContext m_context;
    MeetingModel& m_model;
    QWidget* m_controls = nullptr;
    DSButton* m_copy = nullptr;
    QLabel* m_summary = nullptr;
    KitText* m_error = nullptr;
    QWidget* m_empty = nullptr;
    DSButton* m_write = nullptr;
    QWidget* m_openSection = nullptr;
    QVBoxLayout* m_openRows = nullptr;
};

// The actions tab: each item with its check box, owner, due day, time and latest note; Share; find items.
class ActionsTab : public QScrollArea {
    Q_OBJECT
public:
    // What a click on the grey Add says, in a tip under it.
    static const QString kAddNote;

    ActionsTab(const MeetingTabContext& context, QWidget* parent = nullptr);
    ~ActionsTab() override;
    KitText* countLine() const { return m_count; }
    DSButton* findButton() const { return m_find; }
    // Over the list: the failure of saving the items found here, an assignment or a tick.
    KitText* listErrorLine() const { return m_listError; }
    DSButton* addButton() const { return m_add; }
    QList<QWidget*> checkBoxes() const;
    QWidget* shareButton() const { return m_share; }
    // Whether the rows offer assigning: a team, write access, a stored meeting and someone to choose.
    bool canAssign() const;
    void setHasTeam(bool hasTeam);

private:
    void refresh();

    MeetingTabContext m_context;
    MeetingModel& m_model;
    KitText* m_count = nullptr;
    LeadTrailLayout* m_headerRow = nullptr;
    QWidget* m_share = nullptr;
    DSButton* m_add = nullptr;
    KitText* m_listError = nullptr;
    QWidget* m_listFrame = nullptr;
    // By item: the row, its check and its owner chip stay through a tick or an assignment.
    std::unique_ptr<KeyedRows<QWidget>> m_rows;
    QWidget* m_empty = nullptr;
    KitText* m_error = nullptr;
    DSButton* m_find = nullptr;
    // What the rows were built from: the model announces every change (a minutes stream too).
    QList<NativeActionItem> m_builtItems;
    bool m_builtViewer = false;
    QList<MeetingPeople::Assignee> m_builtTeam;
    bool m_builtCanAssign = false;
    bool m_built = false;
};
