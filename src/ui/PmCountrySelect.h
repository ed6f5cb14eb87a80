#pragma once
#include "ui/PmField.h"

#include <QComboBox>
#include <QList>

// The "Country of registration" field: a pop-up menu of the company book's jurisdictions in the order given (the
// jurisdictions store keeps them sorted by name). Only a choice the user makes is reported; refilling the list or
// setting the country from the caller writes nothing, and a country that matches no entry shows an empty menu. The
// screen that owns the jurisdictions store hands its list in with setJurisdictions() whenever it changes.

class PmCountrySelect : public PmField {
    Q_OBJECT
public:
    struct Jurisdiction {
        QString code;
        QString name;
    };

    explicit PmCountrySelect(const QString& country = {}, QWidget* parent = nullptr);

    // The menu entry of a jurisdiction: its name, tagged with its code.
    static QString optionLabel(const Jurisdiction& jurisdiction) { return jurisdiction.name; }

    void setJurisdictions(const QList<Jurisdiction>& list);
    QString country() const { return m_country; }
    void setCountry(const QString& code);
    QComboBox* menu() const { return m_menu; }

signals:
    void countryPicked(const QString& code);

private:
    void showCountry();

    QComboBox* m_menu;
    QString m_country;
};
