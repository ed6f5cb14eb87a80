#pragma once
#include <QWidget>
#include <optional>

class KitText;
class QLineEdit;
class QVBoxLayout;

// A label over an input, with an optional hint under it (red when it reports a problem).
class PmField : public QWidget {
    Q_OBJECT
public:
    PmField(const QString& label, QWidget* content, const std::optional<QString>& hint = std::nullopt,
            bool hintRed = false, QWidget* parent = nullptr);

    // Forms change the hint as the user types (a problem, then none).
    void setHint(const std::optional<QString>& hint, bool red = false);
    // A field whose meaning follows another choice ("Appointed on" or "Member since").
    void setLabel(const QString& label);
    QString label() const;
    std::optional<QString> hint() const;
    bool hintIsRed() const { return m_red; }
    QWidget* content() const { return m_content; }
    // A problem with what was typed, said in red in place of the hint (a PmInput inside shows its error look) until
    // the user edits that input again or the form clears it; the usual hint comes back then.
    void showProblem(const QString& problem);
    void clearProblem();
    bool hasProblem() const { return m_usual.has_value(); }

private:
    struct Hint {
        std::optional<QString> text;
        bool red = false;
    };
    void showHint(const Hint& hint);

    QWidget* m_content;
    KitText* m_label;
    KitText* m_hint;
    bool m_red = false;
    std::optional<Hint> m_usual; // the hint a problem stands in for
};

// The field that holds `content` (its label, hint and problem), if one does.
PmField* fieldHolding(QWidget* content);

// A one-line text input with an optional prefix (a currency, "@"), an error look and a focus look. Every edit the
// user makes is reported through textEdited(); setText() from the caller is not.
class PmInput : public QWidget {
    Q_OBJECT
public:
    PmInput(const QString& placeholder = {}, const std::optional<QString>& prefix = std::nullopt, bool large = false,
            QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setInvalid(bool invalid);
    bool isInvalid() const { return m_invalid; }
    bool isFocused() const { return m_focused; }
    QLineEdit* lineEdit() const { return m_edit; }
    // The border colour drawn now: danger when invalid, cobalt while focused, else the hairline colour.
    QColor borderColor() const;

    QSize sizeHint() const override;

signals:
    void textEdited(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLineEdit* m_edit;
    bool m_large;
    bool m_invalid = false;
    bool m_focused = false;
};
