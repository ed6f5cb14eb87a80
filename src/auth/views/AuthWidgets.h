#pragma once
#include "auth/views/AuthScreen.h"
#include "ui/PlainPress.h"
#include "ui/TitledPress.h"

#include <QColor>
#include <QFont>
#include <QUrl>
#include <QWidget>
#include <optional>

class DSIcon;
class KitText;
class QLabel;
class QLayout;
class QLineEdit;
class QTimer;
class QVariantAnimation;
class QVBoxLayout;

// Design values of the sign-in widgets, in points.
namespace AuthStyle {
inline constexpr qreal kFieldHeight = 48;               // entry box
inline constexpr qreal kFieldRadius = 12;
inline constexpr qreal kFieldPadding = 15;              // text inset inside the box
inline constexpr qreal kButtonHeight = 52;              // primary and Google buttons
inline constexpr qreal kButtonRadius = 14;
inline constexpr qreal kDimmedOpacity = 0.55;           // disabled or busy buttons
inline constexpr qreal kLineHeightFactor = 0.35;        // extra line spacing of most texts, times the size
constexpr qreal spacingFor(qreal size) { return size * kLineHeightFactor; }
} // namespace AuthStyle

// A sign-in screen moves the router by emitting navigate().
class AuthScreenView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
Q_SIGNALS:
    void navigate(const AuthScreen& screen);
};

// The round back button at the top of a screen, in a 56-point row.
class AuthBackRow : public QWidget {
    Q_OBJECT
public:
    explicit AuthBackRow(QWidget* parent = nullptr);
    PlainPress* button() const { return m_button; }
Q_SIGNALS:
    void clicked();

private:
    PlainPress* m_button;
};

// The screen's heading with an optional line under it.
class FormTitle : public QWidget {
    Q_OBJECT
public:
    explicit FormTitle(const QString& title, const std::optional<QString>& subtitle = std::nullopt,
                       QWidget* parent = nullptr);
};

// A labelled one-line entry with its own border, focus colouring and error text; password fields get a show/hide
// toggle. blurred() fires whenever the entry loses focus to something else after it was first shown.
class WebField : public QWidget {
    Q_OBJECT
public:
    WebField(const QString& label, const QString& placeholder, bool secure, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setError(const std::optional<QString>& error);
    // Keeps the error line's room while there is no error, so a message appearing after a blur check does not
    // move the fields below under the pointer.
    void reserveErrorLine();
    const std::optional<QString>& error() const { return m_error; }
    QLineEdit* lineEdit() const { return m_edit; }
    PlainPress* revealButton() const { return m_reveal; }
    bool isRevealed() const { return m_revealed; }
    QRect boxRect() const;

Q_SIGNALS:
    void textChanged(const QString& text);
    void blurred();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Box;
    void setRevealed(bool revealed);
    QLineEdit* m_edit;
    Box* m_box;
    PlainPress* m_reveal = nullptr;
    DSIcon* m_revealIcon = nullptr;
    KitText* m_errorText;
    std::optional<QString> m_error;
    bool m_revealed = false;
    bool m_reservesError = false;
};

// The full-width dark button that submits a screen, with a busy spinner. It is the window's default action while
// `scope` shows: Return clicks it, and neither works while it is busy or not enabled.
class PrimaryButton : public PlainPress {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& title, QWidget* parent = nullptr);
    void setBusy(bool busy);
    void setAllowed(bool allowed);
    bool isBusy() const { return m_busy; }
    bool isAllowed() const { return m_allowed; }
    void makeDefault(QWidget* scope);
    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter) override;

private:
    void refresh();
    static QFont titleFont();
    QString m_title;
    bool m_busy = false;
    bool m_allowed = true;
    QTimer* m_spin;
    int m_angle = 0;
};

// The sign-in screens' text buttons: the text centred with half its line spacing above and below, a button to a
// reader; in the placeholder grey while disabled.
TextLink* authTextLink(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

// The centred line under a form: a short question and a link-styled button.
class FormFooter : public QWidget {
    Q_OBJECT
public:
    FormFooter(const QString& prompt, const QString& link, QWidget* parent = nullptr);
    TextLink* link() const { return m_link; }
Q_SIGNALS:
    void clicked();

private:
    TextLink* m_link;
};

// A centred red message under a form, 16 points below what precedes it. Hidden while it has no message. Each
// message set fades in and is announced, so a failure repeating the previous text still shows that it happened.
class ErrorLine : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 220;
    explicit ErrorLine(QWidget* parent = nullptr);
    void setMessage(const std::optional<QString>& message);
    std::optional<QString> message() const;
    KitText* text() const { return m_text; }

private:
    KitText* m_text;
    QVariantAnimation* m_fade;
    std::optional<QString> m_message;
};

// A paragraph with inline links. The text is given as spans: plain runs and links with their address, so no
// outside text can change where a link goes. A click is reported by linkActivated(); the owner opens it with its
// UrlOpener (only http and https open).
class LinkedText : public QWidget {
    Q_OBJECT
public:
    struct Span {
        QString text;
        QUrl link; // empty: plain text
    };
    LinkedText(const QList<Span>& spans, qreal size, const QColor& color, const QColor& linkColor,
               std::optional<qreal> lineHeight = std::nullopt, QWidget* parent = nullptr);
    void setCentered(bool centered);
    QLabel* label() const { return m_label; }
    // The text as shown, without addresses.
    QString plainText() const;
    QList<QUrl> links() const;

Q_SIGNALS:
    void linkActivated(const QUrl& link);

private:
    QLabel* m_label;
    QList<Span> m_spans;
};

// The one column every form screen is built on: the back row and the title, then what the screen adds (fields,
// rows), then the error line, the primary button and an optional footer, each with the space above it the screen
// gives. The column has no spacing of its own.
class AuthFormColumn {
public:
    AuthFormColumn(AuthScreenView* screen, const QString& title, const std::optional<QString>& subtitle = std::nullopt);

    WebField* addField(const QString& label, const QString& placeholder, bool secure, qreal spaceAbove);
    void addWidget(QWidget* widget, qreal spaceAbove = 0);
    void addLayout(QLayout* layout, qreal spaceAbove = 0);
    // The button `spaceAbove` under what precedes it, with the error line in that space; the button is the
    // screen's default action.
    PrimaryButton* addSubmit(const QString& title, qreal spaceAbove);
    FormFooter* addFooter(const QString& prompt, const QString& link, qreal spaceAbove);
    void addSpace(qreal points);

    AuthBackRow* back() const { return m_back; }
    ErrorLine* error() const { return m_error; }

private:
    AuthScreenView* m_screen;
    QVBoxLayout* m_column;
    AuthBackRow* m_back;
    ErrorLine* m_error = nullptr;
};

// A wrapping text that asks its layout for the height its lines need at the width it was given (nested layouts
// do not always ask a child for its height at a width).
KitText* authWrapped(const QString& text, const QFont& font, const QColor& color, qreal lineSpacing = 0,
                     QWidget* parent = nullptr);

// Spacing helpers for the screens' one-column layouts.
void addGap(class QBoxLayout* layout, qreal points);
