#pragma once
#include "ui/Card.h"
#include "platform/LatestAction.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <optional>

class DeskNavigator;
class CaptureField;
class Clock;
class DSCheck;
class DateTimeBox;
class ErrorText;
class KitText;
class LiveCaptureService;
class MeetingsStore;
class Segmented;
class StyleButton;

// The card every new capture starts from: "Online meeting" sends the service's notetaker into a meeting now or at a
// chosen time; "In person" records the room through the live capture. It checks the link and the AI data-sharing
// consent, shows a busy state while the notetaker request runs, and tells the outcome in one line under its controls.
class NewCaptureCard : public Card {
    Q_OBJECT
public:
    enum class Mode { Online, InPerson };
    struct Parts {
        DeskNavigator& model;
        LiveCaptureService& capture;
        MeetingsStore& store;
        Clock& clock;
    };
    static constexpr qreal kPadding = 16;
    static constexpr qreal kLaterWidth = 210;

    explicit NewCaptureCard(Parts parts, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    bool isLater() const { return m_later; }
    void setLater(bool later);
    bool isBusy() const { return m_send.busy(); }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> done() const { return m_done; }
    QDateTime starts() const;
    void setStarts(const QDateTime& at);
    bool emailSummary() const { return m_emailSummary; }
    void setEmailSummary(bool on);

    // The controls, for tests and the screens.
    CaptureField* linkField() const { return m_link; }
    CaptureField* onlineTitleField() const { return m_onlineTitle; }
    CaptureField* inPersonTitleField() const { return m_inPersonTitle; }
    StyleButton* submitButton() const { return m_submit; }
    StyleButton* recordButton() const { return m_record; }
    Segmented* modeControl() const { return m_modes; }
    Segmented* laterControl() const { return m_laterControl; }
    DateTimeBox* startsBox() const { return m_starts; }

    // The online button and the in-person button.
    void submitLink();
    void startInPerson();

    static QString modeLabel(Mode mode);

private:
    QWidget* buildOnlinePane();
    QWidget* buildStartsRow();
    QWidget* buildInPersonPane();
    void buildOutcome();
    QCoro::Task<void> sendLink(QString link);
    void setTitleText(const QString& title);
    void setError(std::optional<QString> error);
    void setDone(std::optional<QString> done);
    void syncButtons();
    void followStart();
    void syncOutcome();

    Parts m_parts;
    LatestAction m_send;
    Mode m_mode = Mode::Online;
    bool m_later = false;
    QString m_title;
    bool m_emailSummary = true;
    bool m_titleUntilRecording = false;
    std::optional<QString> m_error;
    std::optional<QString> m_done;

    Segmented* m_modes;
    QWidget* m_onlinePane = nullptr;
    QWidget* m_inPersonPane = nullptr;
    Segmented* m_laterControl;
    CaptureField* m_link;
    CaptureField* m_onlineTitle;
    CaptureField* m_inPersonTitle;
    QWidget* m_startsRow;
    DateTimeBox* m_starts;
    StyleButton* m_submit;
    DSCheck* m_emailCheck;
    StyleButton* m_record;
    ErrorText* m_errorLine;
    QWidget* m_doneLine;
    KitText* m_doneText;
};
