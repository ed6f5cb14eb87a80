#pragma once
#include "meeting/MeetingModel.h"
#include "meeting/views/MeetingTabs.h"

#include <QWidget>
#include <functional>

class ActionsTab;
class HeadButton;
class KitText;
class LayoutImages;
class MeetingPeopleBar;
class MeetingPageState;
class MeetingServices;
struct MeetingAskState;
class MinutesLayoutStore;
class MinutesTab;
class MinutesWordWindow;
class QLayout;
class QStackedLayout;
class StackingRow;
class TextLink;
class TranscriptTab;

// The page of one open meeting: loading, a load error, or the meeting with its header, tabs and the tab in view.
// While the minutes are edited the shell lays the editor window over the whole window.
class MeetingPage : public QWidget {
    Q_OBJECT
public:
    // Takes `state` over; when the page goes, the state saves the editor's edits and gives up the lock on its own.
    // `services` outlive the page.
    MeetingPage(MeetingPageState* state, MeetingServices& services, QWidget* parent = nullptr);
    ~MeetingPage() override;

    MeetingPageState& state() const { return *m_state; }
    MeetingModel& model() const;
    QString shownState() const; // "loading", "error", "loaded", "editor" (its minutes are in the editor window)
    int sidePadding() const;
    TextLink* tabButton(MeetingTab tab) const;
    HeadButton* shareButton() const { return m_share; }
    HeadButton* saveButton() const { return m_save; }
    QMenu* shareMenu() const { return m_shareMenu; }
    QWidget* currentTab() const;
    MinutesTab* minutesTab() const { return m_minutesTab; }
    TranscriptTab* transcriptTab() const { return m_transcriptTab; }
    ActionsTab* actionsTab() const { return m_actionsTab; }
    QString exportFailure() const;
    // The words of a failed load while the page shows them; empty otherwise.
    QString loadFailure() const;
    // "board.docx in /home/ann/Documents" while the saved-export line shows; empty otherwise.
    QString exportSavedLine() const;
    QWidget* exportSavedRow() const { return m_savedAlert; }
    QString sharingLine() const;
    // The faces of the people with access; none when the page shows no bar.
    MeetingPeopleBar* peopleBar() const;
    // The user joined or left a team while the page is open: the people bar, Invite and assigning follow.
    void setHasTeam(bool hasTeam);
    // In a narrow page the title sits above the detail and the buttons rather than be cut, and the detail above the
    // buttons where the three do not fit in one row.
    bool titleAbove() const;
    KitText* titleText() const { return m_title; }
    KitText* detailText() const { return m_detail; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildLoading();
    QWidget* buildError();
    QWidget* buildLoaded();
    QWidget* buildHeader();
    QLayout* buildCrumbs();
    QLayout* buildTitleLine();
    QWidget* buildTabBar();
    QWidget* buildSharingRow();
    QWidget* buildExportAlert();
    QWidget* buildSavedAlert();
    QWidget* buildTabs();
    void refresh();
    void applyAsk();
    void buildMenu();

    MeetingPageState* m_state;
    MeetingServices& m_services;
    bool m_hasTeam = false;
    bool m_appeared = false;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_loadingPane = nullptr;
    QWidget* m_errorPane = nullptr;
    KitText* m_errorText = nullptr;
    QWidget* m_loadedPane = nullptr;
    QWidget* m_header = nullptr;
    KitText* m_crumbTitle = nullptr;
    StackingRow* m_titleLine = nullptr;
    KitText* m_title = nullptr;
    KitText* m_detail = nullptr;
    MeetingPeopleBar* m_peopleBar = nullptr;
    HeadButton* m_save = nullptr;
    HeadButton* m_share = nullptr;
    QMenu* m_shareMenu = nullptr;
    QWidget* m_tabBar = nullptr;
    QList<TextLink*> m_tabButtons;
    QWidget* m_sharingRow = nullptr;
    KitText* m_sharing = nullptr;
    QWidget* m_exportAlert = nullptr;
    KitText* m_exportText = nullptr;
    QWidget* m_savedAlert = nullptr;
    KitText* m_savedText = nullptr;
    QStackedLayout* m_tabs = nullptr;
    QWidget* m_summaryTab = nullptr;
    TranscriptTab* m_transcriptTab = nullptr;
    MinutesTab* m_minutesTab = nullptr;
    ActionsTab* m_actionsTab = nullptr;
    int m_side = 0;
};
