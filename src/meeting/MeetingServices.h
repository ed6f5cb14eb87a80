#pragma once

class Clipboard;
class Clock;
class LayoutImages;
class MeetingModel;
class MinutesLayoutStore;
class UrlOpener;
struct MeetingAskState;

// What a meeting page takes from the application around it (its dialogs, the shell, the Ask dock), so that it sits
// below the app; the app fills it for each page it opens.
class MeetingServices {
public:
    virtual ~MeetingServices() = default;

    virtual UrlOpener& urlOpener() = 0;
    virtual Clipboard& clipboard() = 0;
    virtual const Clock& clock() = 0;
    virtual MinutesLayoutStore& minutesLayout() = 0;
    // The letterhead's pictures on the minutes sheet; none: the sheet shows no pictures.
    virtual LayoutImages* layoutImages() = 0;
    // When the page opens; then MeetingPage::setHasTeam().
    virtual bool hasTeam() = 0;
    // Back to the section's page.
    virtual void closeMeeting() = 0;
    // The Ask dock follows the meeting; an empty state when the page goes.
    virtual void followAsk(const MeetingAskState& state) = 0;
    virtual void saveMeeting(MeetingModel& meeting) = 0;
    virtual void chooseLayout(MeetingModel& meeting, bool templateStep) = 0;
    // Whether the people bar offers Invite, and the invite dialog it opens.
    virtual bool canInvite() = 0;
    virtual void invite() = 0;
};
