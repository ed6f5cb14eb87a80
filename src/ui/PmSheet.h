#pragma once
#include <QWidget>
#include <optional>

class FitScrollArea;
class KitText;
class PlainPress;
class QHBoxLayout;
class QVBoxLayout;

// The sheet a company form is shown in: a title bar with a close button, a scrolling body and, when the form gives
// one, a footer bar. 720 wide when wide, else 560; as tall as its parts. Handed to DeskDialogs as the dialog.

class PmSheet : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kWideWidth = 720;
    static constexpr qreal kWidth = 560;
    static constexpr qreal kRadius = 18;

    explicit PmSheet(const QString& title, const std::optional<QString>& sub = std::nullopt, bool wide = false,
                     QWidget* parent = nullptr);

    // The body's column (16 between items); add the form's fields here.
    QVBoxLayout* body() const { return m_body; }
    void addContent(QWidget* widget);
    // The footer bar's row (8 between items); the form brings its own stretch and buttons. Calling it makes the
    // footer bar appear.
    QHBoxLayout* footer();
    bool hasFooter() const { return m_footerBar != nullptr; }
    PlainPress* closeButton() const { return m_close; }
    KitText* titleText() const { return m_title; }
    // The line under the title follows what it describes (a chosen country, say); a sheet made without one gets it.
    void setSubtitle(const QString& sub);
    // For a dialog that holds the sheet (and nothing else) and swaps it as its step changes: the holder casts the
    // shadow instead of the sheet, which would otherwise be cut off at the holder's edge and show in its corners.
    void castShadowFrom(QWidget* holder);
    QString subtitle() const;
    // Scrolls the body so that `widget` (inside it) is in view, as for a field that reports a problem.
    void ensureVisible(QWidget* widget);

signals:
    void closeClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* m_frame = nullptr;
    QWidget* m_titleBar = nullptr;
    QVBoxLayout* m_heading = nullptr;
    KitText* m_title = nullptr;
    KitText* m_sub = nullptr;
    QVBoxLayout* m_column = nullptr;
    QVBoxLayout* m_body = nullptr;
    FitScrollArea* m_scroll = nullptr;
    QWidget* m_footerBar = nullptr;
    QHBoxLayout* m_footer = nullptr;
    PlainPress* m_close = nullptr;
};
