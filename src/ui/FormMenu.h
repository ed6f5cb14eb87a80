#pragma once
#include <QComboBox>

// The pop-up menu of the forms (company type, return year, country of a list, books, policy area): the chosen
// entry and a chevron in a hairline frame. Each entry carries its value as item data; only the user's choices are
// reported.
class FormMenu : public QComboBox {
    Q_OBJECT
public:
    struct Entry {
        QString label;
        QString value;
    };
    static constexpr qreal kHeight = 42;

    explicit FormMenu(QWidget* parent = nullptr);
    // The options as (value, label) pairs, `value` chosen (none when it is no option's).
    explicit FormMenu(const QList<QPair<QString, QString>>& options, const QString& value = {},
                      QWidget* parent = nullptr);

    void setEntries(const QList<Entry>& entries);
    // Shows the entry of `value`; a value of no entry shows an empty menu.
    void setValue(const QString& value);
    QString value() const;
    // Chooses an entry as the user would.
    void choose(const QString& value);

Q_SIGNALS:
    void picked(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Where the chosen entry is drawn, before the chevron.
    QRectF textRoom() const;
    // An entry too long for the box ends in an ellipsis; the whole of it is then in the tooltip.
    void updateToolTip();
};
