/*
 * Gives a meeting page the services the test passed in and settings the test can change at any
 * time. Requests to close or to follow the Ask dock are recorded, while saving, choosing a layout
 * and inviting do nothing.
 */
#pragma once
#include "meeting/MeetingPageState.h"
#include "meeting/MeetingServices.h"

#include <QList>

// A meeting page's services that keep what the page asked of the shell (going back, the Ask dock's state) and open
// no dialogs.
class RecordingMeetingServices final : public MeetingServices {
public:
    // The four services are kept by reference, so they must outlive this object.
    RecordingMeetingServices(UrlOpener& opener, Clipboard& clipboard, const Clock& clock, MinutesLayoutStore& layouts)
        : m_opener(opener)
        , m_clipboard(clipboard)
        , m_clock(clock)
        , m_layouts(layouts)
    {
    }

    UrlOpener& urlOpener() override { return m_opener; }
    Clipboard& clipboard() override { return m_clipboard; }
    const Clock& clock() override { return m_clock; }
    MinutesLayoutStore& minutesLayout() override { return m_layouts; }
    LayoutImages* layoutImages() override { return images; }
    bool hasTeam() override { return team; }
    void closeMeeting() override { ++closed; }
    void followAsk(const MeetingAskState& state) override { asks.append(state); }
    void saveMeeting(MeetingModel&) override {}
    void chooseLayout(MeetingModel&, bool) override {}
    bool canInvite() override { return inviting; }
    void invite() override {}

    // Not owned; while it is null, layoutImages() returns null to the page.
    LayoutImages* images = nullptr;
    bool team = false;
    bool inviting = false;
    int closed = 0;
    QList<MeetingAskState> asks;

private:
    UrlOpener& m_opener;
    Clipboard& m_clipboard;
    const Clock& m_clock;
    MinutesLayoutStore& m_layouts;
};
