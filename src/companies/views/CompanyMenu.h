#pragma once
#include <QComboBox>

// The pop-up menu of the company forms (company type, return year, country of a list, books): the chosen entry and a
// chevron in a hairline frame. Each entry carries its value as item data; only the user's choices are reported.
class CompanyMenu : public QComboBox {
    Q_OBJECT
public:
    struct Entry {
        QString label;
        QString value;
    };
    static constexpr qreal kHeight = 42;

    explicit CompanyMenu(QWidget* parent = nullptr);

    void setEntries(const QList<Entry>& entries);
    // Shows the entry of `value`; a value of no entry shows an empty menu.
    void setValue(const QString& value);
    QString value() const;
    // Chooses an entry as the user would.
    void choose(const QString& value);

Q_SIGNALS:
    void valueChosen(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;
};
