#pragma once
#include "ui/KitText.h"

#include <QScrollArea>
#include <QWidget>
#include <functional>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class RoundIconButton;

// A scroll area that asks for the full height of what it holds, so a card around it grows with its content; when
// the window leaves less room it scrolls instead.
class FitScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit FitScrollArea(QWidget* parent = nullptr);
    // Holds `body` (taking ownership) and follows its layout changes; the card behind shows through it.
    void setBody(QWidget* body);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The body's full height at a given width, so the card's layout sizes it for the width it really gives.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

struct DSDialogOptions {
    std::optional<QString> subtitle;
    qreal width = 480;             // 480 confirmations, up to 760 for the template dialogs
    qreal top = 28;                // padding above the header; 24 tightens the gap above the body too
    std::function<void()> onBack;  // shows a back button when set
    int titleLines = 1;
};

// The frame of the application's own dialogs: a white card with a title, an optional back button, a close button,
// an optional subtitle and a scrolling body. The close button asks the dialog presenter to close whatever is shown.
class DSDialog : public QWidget {
    Q_OBJECT
public:
    using Options = DSDialogOptions;

    static constexpr qreal kRadius = 20;       // card corners
    static constexpr qreal kSide = 28;         // left, right and bottom padding
    static constexpr qreal kShadowBlur = 32;   // card shadow
    static constexpr qreal kShadowDrop = 24;
    static constexpr qreal kShadowAlpha = 0.30;

    explicit DSDialog(const QString& title, Options options = {}, QWidget* parent = nullptr);

    // The dialog's body; the dialog takes ownership. The body takes the full width.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    // What stays under the body when the body scrolls (the dialog's buttons); the dialog takes ownership and deletes
    // the one it replaces. None removes it.
    void setFoot(QWidget* foot);
    QWidget* foot() const { return m_foot; }

    KitText* titleLabel() const { return m_title; }
    RoundIconButton* closeButton() const { return m_close; }
    RoundIconButton* backButton() const { return m_back; }

    // A dialog of several steps keeps its one frame and changes these as its step changes.
    void setTitle(const QString& title);
    void setSubtitle(const std::optional<QString>& subtitle);
    void setDialogWidth(qreal width);
    // Shows the back button while `onBack` is set; none removes it.
    void setBackAction(std::function<void()> onBack);
    // Gap between the header (or subtitle) and the body.
    static qreal bodyGap(qreal top) { return top == 24 ? 18 : 22; }

signals:
    // The header's Close was clicked (after the presenter was asked to close).
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Options m_options;
    QHBoxLayout* m_header = nullptr;
    QWidget* m_subtitleBox = nullptr;
    KitText* m_subtitle = nullptr;
    KitText* m_title = nullptr;
    RoundIconButton* m_close = nullptr;
    RoundIconButton* m_back = nullptr;
    FitScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_foot = nullptr;
    QVBoxLayout* m_column = nullptr;
};

// A section heading inside a dialog: a title and an optional line under it.
class SectionHead : public QWidget {
    Q_OBJECT
public:
    explicit SectionHead(const QString& title, const std::optional<QString>& sub = std::nullopt,
                         QWidget* parent = nullptr);
};

// The bar that ends a dialog: a full-width rule on top and the buttons at the right.
class DialogFoot : public QWidget {
    Q_OBJECT
public:
    explicit DialogFoot(QWidget* parent = nullptr);
    DialogFoot(std::initializer_list<QWidget*> buttons, QWidget* parent = nullptr);
    void addButton(QWidget* button);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_row;
};

// A labelled input frame: the label, a white rounded box holding the input (centred for one-line boxes up to 46
// high, top-aligned with 12 above it for taller ones) and an optional hint.
class FieldBox : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kSingleLineMax = 46;

    FieldBox(const QString& label, QWidget* content, qreal height = 46,
             const std::optional<QString>& hint = std::nullopt, QWidget* parent = nullptr);
    QWidget* box() const { return m_box; }
    QWidget* content() const { return m_content; }
    // A problem with what was typed, in red under the box until the form clears it (none).
    void setProblem(const std::optional<QString>& problem);
    std::optional<QString> problem() const;

private:
    QWidget* m_box;
    QWidget* m_content;
    KitText* m_problem = nullptr;
};
