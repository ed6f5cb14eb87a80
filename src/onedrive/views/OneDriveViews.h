#pragma once
#include "onedrive/OneDrive.h"
#include "platform/LatestAction.h"
#include "ui/PlainPress.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class KitText;
class TextDisc;
template<class Row> class KeyedRows;

// What the hosting window owns and hands to the button and the card: the card's open flag, the text of the last
// failed connection attempt, and the window's connect and retry actions.
class OneDriveHostBinding : public QObject {
    Q_OBJECT
public:
    explicit OneDriveHostBinding(QObject* parent = nullptr);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    const std::optional<QString>& connectError() const { return m_connectError; }
    void setConnectError(const std::optional<QString>& error);
    // Runs a connection attempt; a failure's words show in the card, opened again. A newer attempt drops the reply
    // of an older one.
    QCoro::Task<void> runConnect(QCoro::Task<void> attempt);

    std::function<void()> connectAction;
    std::function<void()> retryAction;

Q_SIGNALS:
    void changed();

private:
    bool m_open = false;
    std::optional<QString> m_connectError;
    LatestAction m_connect;
};

// The facts both views derive from OneDrive for one document.
struct OneDriveFacts {
    std::optional<OneDrive::FileState> file;
    std::optional<OneDrive::Item> item;
    bool trouble = false;
    bool signInNeeded = false;
    bool uploading = false;

    static OneDriveFacts of(const OneDrive& drive, const QString& fileKey);
};

// The header button: connecting, not updated, connected, not connected, save to OneDrive (and, before anything
// opens, not configured). Its action connects, toggles the card or cancels a sign-in in progress.
class OneDriveButton : public PlainPress {
    Q_OBJECT
public:
    enum class State { loading, notConfigured, connecting, notUpdated, connected, notConnected, saveTo };

    OneDriveButton(OneDrive& drive, OneDriveHostBinding& binding, QWidget* parent = nullptr);
    void setFileKey(const QString& key);
    State state() const { return m_state; }
    QString title() const;
    static State stateFor(const OneDrive& drive, const QString& fileKey, const std::optional<QString>& connectError);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter& painter) override;

private:
    void refresh();
    void act();
    QRectF titleRect() const;

    OneDrive& m_drive;
    OneDriveHostBinding& m_binding;
    QString m_fileKey;
    State m_state = State::loading;
};

// The card that drops down from the button: a layer over the whole host that closes on a click outside or Escape,
// holding the details and actions for the state.
class OneDriveCard : public QWidget {
    Q_OBJECT
public:
    OneDriveCard(OneDrive& drive, OneDriveHostBinding& binding, const Clock& clock, QWidget* host);
    ~OneDriveCard() override;
    void setFileKey(const QString& key);
    void setFileName(const QString& name);
    // The button's frame in the host's coordinates.
    void setButtonRect(const QRect& rect);
    QWidget* panel() const { return m_panel; }
    // The shown title, for tests.
    QString heading() const;
    // The card's shown action buttons by title, for tests.
    PlainPress* action(const QString& title) const;
    // The shown texts, for tests.
    QStringList texts() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A button of the card's action row.
    struct Action {
        QString title;
        bool navy = false;
        std::function<void()> run;
    };

    // Shows the state in the parts built once: the texts set, the parts of other states hidden, the action row's
    // buttons kept by title.
    void showState();
    void showActions(const QList<Action>& actions);
    void showConnected(const OneDriveFacts& facts);
    QWidget* buildConnected();
    void place();

    OneDrive& m_drive;
    OneDriveHostBinding& m_binding;
    const Clock& m_clock;
    QString m_fileKey;
    QString m_fileName;
    QRect m_button;
    QWidget* m_panel = nullptr;
    KitText* m_heading = nullptr;
    QWidget* m_onDot = nullptr;
    KitText* m_onText = nullptr;
    KitText* m_message = nullptr;
    std::unique_ptr<KeyedRows<PlainPress>> m_actionRows;
    QList<Action> m_shownActions;
    // The connected state's file box, account and footer.
    QWidget* m_connected = nullptr;
    KitText* m_itemName = nullptr;
    KitText* m_fileStatus = nullptr;
    TextDisc* m_disc = nullptr;
    KitText* m_accountName = nullptr;
    KitText* m_accountKind = nullptr;
    PlainPress* m_open = nullptr;
    PlainPress* m_stop = nullptr;
};

// Places the button and card in a window: the window gives the document key, the name and its last saved document.
class OneDriveHost : public QObject {
    Q_OBJECT
public:
    struct Sources {
        std::function<std::optional<QString>()> fileKey;
        std::function<QString()> fileName;
        // The editor's last saved document (read from its cache); none while nothing was saved.
        using Saved = std::function<QCoro::Task<std::optional<OneDrive::Document>>()>;
        Saved savedDocument;
    };

    OneDriveHost(OneDrive& drive, const Clock& clock, QWidget& window, Sources sources);
    OneDriveButton* button() const { return m_button; }
    OneDriveCard* card() const { return m_card; }
    OneDriveHostBinding& binding() { return m_binding; }
    // Reads the key and name again (the editor's document changed).
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectAccount();
    void retry();
    void placeCard();

    OneDrive& m_drive;
    QWidget& m_window;
    Sources m_sources;
    OneDriveHostBinding m_binding;
    OneDriveButton* m_button;
    OneDriveCard* m_card;
};
