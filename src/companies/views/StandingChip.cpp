/*
 * Turns a company's status into a coloured text chip, either as a widget or painted directly into
 * a list row. The status is first mapped to a standing bucket, whose label gives the words and
 * whose tone gives the colours. Widget and painted row both take their appearance from
 * standingLook, so they match.
 */
#include "companies/views/StandingChip.h"

#include "companies/CompanyText.h"
#include "ui/Palette.h"

#include <QHash>

StandingColours standingColours(companies::Tone tone)
{
    namespace status = Palette::status;
    switch (tone) {
    case companies::Tone::overdue:
        return {status::bad, status::badFill, Palette::danger};
    case companies::Tone::dueSoon:
        return {status::due, status::dueFill, Palette::companies::dueDot};
    case companies::Tone::review:
        return {Palette::cobalt, status::infoWash, Palette::cobalt};
    case companies::Tone::upToDate:
        return {status::good, status::goodFill, status::goodMark};
    // Shares the muted colours below with any value the switch does not list, so the function
    // always returns a full set.
    case companies::Tone::other:
        break;
    }
    return {Palette::muted, Palette::fill, Palette::placeholder};
}

// Two fixed sets of measures: 13, 13 and 32 for the large chip, 10, 12 and 24 for the small one.
// Only the colours depend on the status.
TextChip::Look standingLook(const QString& status, bool large)
{
    const StandingColours colours = standingColours(companies::standingBucket(status).tone);
    return {.ink = colours.text,
            .fill = colours.fill,
            .side = large ? 13.0 : 10.0,
            .size = large ? 13.0 : 12.0,
            .height = large ? 32.0 : 24.0,
            .capsule = true,
            .dot = true};
}

TextChip* standingChip(const QString& status, bool large, QWidget* parent)
{
    auto* chip = new TextChip(companies::standingBucket(status).label, standingLook(status, large), parent);
    chip->setObjectName(QStringLiteral("standingChip"));
    // Clicks and hovering pass through to the widget beneath, so a chip does not block a clickable
    // parent.
    chip->setAttribute(Qt::WA_TransparentForMouseEvents);
    return chip;
}

void showStanding(TextChip* chip, const QString& status, bool large)
{
    // Replaces label and look together. The size must be passed again, because the chip is not
    // asked which one it had.
    chip->set(companies::standingBucket(status).label, standingLook(status, large));
}

QSizeF standingChipSize(const QString& status, bool large)
{
    // Every row of the companies list asks while it is laid out: each of the few labels is measured once (the GUI
    // thread is the only caller).
    static QHash<QString, QSizeF> measured[2];
    // One table per size, keyed by label and not by status: statuses in the same bucket share an
    // entry, while the large and small chip of one label keep separate ones.
    QHash<QString, QSizeF>& sizes = measured[large ? 1 : 0];
    const QString& label = companies::standingBucket(status).label;
    auto found = sizes.constFind(label);
    if (found == sizes.constEnd())
        found = sizes.insert(label, TextChip::sizeFor(label, standingLook(status, large)));
    return *found;
}

// Measures with the same status and size it paints with, so the rectangle fits the label.
void paintStandingChip(QPainter& painter, const QPointF& topLeft, const QString& status, bool large)
{
    paintTextChip(painter, QRectF(topLeft, standingChipSize(status, large)), companies::standingBucket(status).label,
                  standingLook(status, large));
}
